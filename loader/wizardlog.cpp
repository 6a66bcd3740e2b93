/*
 * Names the two log files, starts the copying into the first and lists those that exist in a
 * label. start() and showIn() both take the location from path(), so they cannot disagree about
 * it.
 */
#include "wizardlog.h"

#include "languagecontext.h"
#include "logging.h"
#include "platform.h"

#include <QFileInfo>
#include <QLabel>
#include <QStandardPaths>

namespace {

// A path is read left to right also in a right-to-left text: a left-to-right isolate keeps
// its separators and names in their order.
QString isolated(const QString &text)
{
    // U+2066 opens the isolate and U+2069 closes it; unclosed, it would run on to the end of the
    // paragraph.
    return QChar(0x2066) + text + QChar(0x2069);
}

} // namespace

QString WizardLog::path()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
        + QLatin1String("/Zandrel/Orvisto.log");
}

QString WizardLog::installerLogPath()
{
    return Platform::tempPath() + QLatin1String("/__mvlog.txt");
}

bool WizardLog::start()
{
    return install_log_copy(path());
}

void WizardLog::showIn(QLabel *label, Logs logs)
{
    if (!label)
        return;
    QStringList candidates{path()};
    if (logs == Logs::WizardAndInstaller)
        candidates << installerLogPath();
    QStringList lines;
    for (const QString &candidate : std::as_const(candidates)) {
        if (QFileInfo(candidate).isFile())
            lines << isolated(candidate);
    }
    if (lines.isEmpty()) {
        label->clear();
        label->hide();
        return;
    }
    lines.prepend(tr("The log files tell what went wrong:"));
    // Keeps a path with markup characters in its name from being taken for rich text.
    label->setTextFormat(Qt::PlainText);
    label->setLayoutDirection(LanguageContext::layoutDirection());
    label->setText(lines.join(QLatin1Char('\n')));
    label->show();
}
