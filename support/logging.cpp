#include "logging.h"

#include "filedescriptor.h"
#include "platform.h"

#include <QFile>
#include <QFileInfo>
#include <QTime>

#include <cstdlib>
#include <unistd.h>

namespace {

QString g_logPath;
QtMessageHandler g_previousHandler = nullptr;
bool g_installed = false;

const char *levelTag(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return " Debug: ";
    case QtWarningMsg:
        return " Warning: ";
    case QtCriticalMsg:
        return " Critical: ";
    case QtFatalMsg:
        return " Fatal: ";
    default:
        return "";
    }
}

} // namespace

void install_log_file(const QString &fileName)
{
    if (g_installed) {
        qInstallMessageHandler(g_previousHandler);
        g_previousHandler = nullptr;
        g_installed = false;
    }
    // Without a temporary folder the lines go to standard error rather than to "/".
    const QString folder = Platform::tempPath();
    g_logPath = folder.isEmpty() ? QString() : folder + QLatin1Char('/') + fileName;
    // A link planted at the path is removed, not followed.
    if (!g_logPath.isEmpty() && (QFileInfo::exists(g_logPath) || QFileInfo(g_logPath).isSymLink()))
        QFile::remove(g_logPath);
    g_previousHandler = qInstallMessageHandler(log_file_handler);
    g_installed = true;
}

void log_file_handler(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    const int fd = g_logPath.isEmpty() ? ::dup(STDERR_FILENO) : Platform::openForAppendNoFollow(g_logPath);
    if (fd >= 0) {
        // Qt 6's stream drops the blank after the last item; the line keeps it.
        QByteArray line = QTime::currentTime().toString(Qt::TextDate).toLocal8Bit();
        line += levelTag(type);
        line += message.toLocal8Bit();
        line += " \n";
        Platform::writeAll(fd, line.constData(), size_t(line.size()));
        ::close(fd);
    }
    if (type == QtFatalMsg)
        std::abort();
}
