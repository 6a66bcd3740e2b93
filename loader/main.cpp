// Orvisto, the setup wizard: one running copy, the Download Manager's cleanup, the language,
// then the wizard until the user closes it.
#include "appidentity.h"
#include "dainterface.h"
#include "hzandrelsysinfo.h"
#include "installrights.h"
#include "installwizard.h"
#include "languagecontext.h"
#include "languageenumerator.h"
#include "logging.h"
#include "singleinstancelock.h"
#include "terminationwatcher.h"
#include "wizardlog.h"

#include <QApplication>
#include <QDebug>
#include <QProcess>

#include <memory>
#include <vector>

namespace {

const QLatin1String InstanceKey("__ZANDREL_DALOADER_APP__");

enum ExitCode {
    OtherInstanceRunning = 1,
    NoLanguageFound = 2,
    NoInstallRights = 1,
    // SIGTERM, SIGHUP or SIGINT: the setup did not complete, so the launcher starts no monitor.
    EndedBySignal = 3,
};

// An installed Download Manager gets to tidy up before anything is shown; the wizard waits
// for it. Its output goes to Orvisto's own channels and its exit code does not matter.
void runDownloadManagerCleanup()
{
    QString versionName;
    QString versionNumber;
    if (!HZandrelSysInfo::get_system_version(versionName, versionNumber))
        return;
    // The folder comes from the install-path record, so it is passed as the program itself
    // and never re-split from a command string, where a quote in it could add arguments.
    const QString program = HZandrelSysInfo::get_install_path() + QLatin1Char('/')
        + QLatin1String(DAInterface::SystemFolder) + QLatin1Char('/')
        + QLatin1String(DAInterface::CleanupToolName);
    QProcess::execute(program, QStringList(QString::fromLatin1(DAInterface::CleanupArguments).trimmed()));
}

} // namespace

int main(int argc, char *argv[])
{
    std::vector<char *> arguments = AppIdentity::applicationArguments(argc, argv);
    int argumentCount = int(arguments.size()) - 1;
    QApplication app(argumentCount, arguments.data());
    AppIdentity::apply();

    SingleInstanceLock instanceLock(InstanceKey);
    if (!instanceLock.tryLock()) {
        qWarning() << quoted(QCoreApplication::applicationFilePath()) << "[main] Other instance is already running!";
        return OtherInstanceRunning;
    }
    // Every message of the run also lands in the user's own log file, which the failure pages
    // name: started from a file manager, standard error reaches no one. Only the one running
    // copy starts it afresh.
    WizardLog::start();

    runDownloadManagerCleanup();

    const LanguageRecord language = LanguageEnumerator::instance()->current();
    if (!language.valid) {
        qWarning() << quoted(QCoreApplication::applicationFilePath()) << "[main] Failed to find a valid language!";
        instanceLock.release();
        return NoLanguageFound;
    }
    LanguageContext::setLanguage(language);
    if (!InstallRights::confirmOrExplain()) {
        instanceLock.release();
        return NoInstallRights;
    }

    auto wizard = std::make_unique<InstallWizard>(nullptr);
    TerminationWatcher termination;
    QObject::connect(&termination, &TerminationWatcher::terminationRequested, wizard.get(), [&wizard] {
        wizard->stopBeforeExit();
        QCoreApplication::exit(EndedBySignal);
    });
    termination.watch();
    wizard->show();
    qDebug() << "[main] Run the install wizard";
    const int result = app.exec();
    instanceLock.release();
    wizard.reset();
    return result;
}
