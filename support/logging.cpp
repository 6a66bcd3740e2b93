#include "logging.h"

#include "fileguard.h"
#include "platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The log of the run: open from install_log_file to the end of the process. -1 while there
// is none; the lines then go to standard error (no temporary folder) or nowhere.
int g_logFd = -1;
bool g_toStandardError = false;
QtMessageHandler g_previousHandler = nullptr;
bool g_installed = false;
// The tree's writing thread may log while the main thread does.
std::mutex g_logMutex;

// Debug lines held back while a LogBatch lives, written with the next line of a higher level,
// when the batch ends, when they fill the buffer, or at exit.
constexpr qsizetype BatchBufferSize = 64 * 1024;
int g_batchDepth = 0;
QByteArray g_batched;
bool g_flushAtExitRegistered = false;

// The copy of Orvisto's messages: its file and the handler the messages go on to.
int g_copyFd = -1;
QtMessageHandler g_copyNext = nullptr;

// Someone who keeps re-creating the file at the log's name gets this many tries to lose the
// race before the run goes on without a log.
constexpr int CreateAttempts = 16;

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

// Starts the log at path afresh. Whatever lies there is removed, never followed, and the
// file is created exclusively, so that nobody else's file, link or pipe ever receives a
// line. Only when the old file cannot be removed and is the writer's own regular file are
// the lines appended to it, as they always were after a failed deletion.
int startLogFile(const QByteArray &path)
{
    for (int attempt = 0; attempt < CreateAttempts; ++attempt) {
        const bool removed = ::unlink(path.constData()) == 0 || errno == ENOENT;
        const int fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                              0600);
        if (fd >= 0) {
            ::fchmod(fd, 0600); // whatever the umask took away, and nothing more
            return fd;
        }
        if (errno != EEXIST)
            return -1;
        // Only the writer's own regular file may go on receiving the log.
        if (!removed)
            return FileGuard::openOwnRegularFile(path.constData(), O_WRONLY | O_APPEND);
        // Removed, and there again before the file could be made: someone races for it.
    }
    return -1;
}

// Written straight to standard error: no handler is in place while the log is being chosen.
void warnOnStandardError(const QByteArray &line)
{
    const QByteArray text = line + '\n';
    FileGuard::writeAll(STDERR_FILENO, text.constData(), size_t(text.size()));
}

int logTarget()
{
    return g_toStandardError ? STDERR_FILENO : g_logFd;
}

// Called with g_logMutex held.
void writeBatchedLines()
{
    if (g_batched.isEmpty())
        return;
    const int fd = logTarget();
    if (fd >= 0)
        FileGuard::writeAll(fd, g_batched.constData(), size_t(g_batched.size()));
    g_batched.clear();
}

extern "C" void writeBatchedLinesAtExit()
{
    const std::lock_guard<std::mutex> lock(g_logMutex);
    writeBatchedLines();
}

// "hh:mm:ss" in local time, as QTime::currentTime() gives it. A walk logs hundreds of
// thousands of lines a second, so the text is made once per second. Called with
// g_logMutex held.
QByteArray currentTimeText()
{
    static time_t shownSecond = -1;
    static QByteArray shown;
    const time_t now = ::time(nullptr);
    if (now != shownSecond) {
        struct tm local {};
        ::localtime_r(&now, &local);
        char text[16];
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
        shown = QByteArray(text);
        shownSecond = now;
    }
    return shown;
}

// One line of a log file: "hh:mm:ss", the level tag, the message and one blank.
QByteArray logLine(QtMsgType type, const QString &message)
{
    // Qt 6's stream drops the blank after the last item; the line keeps it.
    QByteArray line = currentTimeText();
    line += levelTag(type);
    line += log_safe_text(message).toLocal8Bit();
    line += " \n";
    return line;
}

void log_copy_handler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    {
        const std::lock_guard<std::mutex> lock(g_logMutex);
        if (g_copyFd >= 0) {
            const QByteArray line = logLine(type, message);
            FileGuard::writeAll(g_copyFd, line.constData(), size_t(line.size()));
        }
    }
    // The handler before (standard error, or a test's) decides what a fatal message does.
    if (g_copyNext)
        g_copyNext(type, context, message);
}

} // namespace

QString log_safe_text(const QString &text)
{
    static const char hexDigits[] = "0123456789abcdef";
    const auto isControl = [](QChar c) {
        const char16_t unit = c.unicode();
        return (unit < 0x20 && unit != u'\t') || (unit >= 0x7f && unit <= 0x9f);
    };
    // Nearly every line has nothing to escape: it is used as it is, without a copy.
    if (std::none_of(text.begin(), text.end(), isControl))
        return text;
    QString safe;
    safe.reserve(text.size());
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        // The C0 controls, DEL and the C1 controls: everything that can end a line, move
        // the cursor back or start a terminal's escape sequence. A tab does none of that, and
        // the extension tool's command line has always been logged with its tab.
        const bool control = (unit < 0x20 && unit != u'\t') || (unit >= 0x7f && unit <= 0x9f);
        if (!control) {
            safe += c;
            continue;
        }
        switch (unit) {
        case u'\n':
            safe += QLatin1String("\\n");
            break;
        case u'\r':
            safe += QLatin1String("\\r");
            break;
        default:
            safe += QLatin1String("\\x");
            safe += QLatin1Char(hexDigits[(unit >> 4) & 0xf]);
            safe += QLatin1Char(hexDigits[unit & 0xf]);
        }
    }
    return safe;
}

void install_log_file(const QString &fileName)
{
    const std::lock_guard<std::mutex> lock(g_logMutex);
    if (g_installed) {
        qInstallMessageHandler(g_previousHandler);
        g_previousHandler = nullptr;
        g_installed = false;
    }
    // Lines held back belong to the file they were logged for.
    writeBatchedLines();
    if (g_logFd >= 0)
        ::close(g_logFd);
    g_logFd = -1;
    // Without a temporary folder the lines go to standard error rather than to "/".
    const QString folder = Platform::tempPath();
    g_toStandardError = folder.isEmpty();
    if (!g_toStandardError) {
        const QByteArray path = QFile::encodeName(folder + QLatin1Char('/') + fileName);
        g_logFd = startLogFile(path);
        if (g_logFd < 0) {
            // Never a run without a log: a private file beside it (another user's file or
            // folder stays at the name), or else standard error, named there.
            std::string made;
            g_logFd = FileGuard::createPrivateFileBeside(path.constData(), &made);
            const QByteArray fallback = QByteArray::fromStdString(made);
            g_toStandardError = g_logFd < 0;
            warnOnStandardError("[install_log_file] Cannot start the log file \"" + path + "\"; writing the log to "
                                + (g_toStandardError ? QByteArray("standard error") : '"' + fallback + '"'));
        }
    }
    g_previousHandler = qInstallMessageHandler(log_file_handler);
    g_installed = true;
}

void log_file_handler(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    {
        const std::lock_guard<std::mutex> lock(g_logMutex);
        const int fd = logTarget();
        if (fd >= 0 && g_batchDepth > 0) {
            // A debug line waits for company; anything else goes out at once, with the
            // lines before it, in one write.
            g_batched += logLine(type, message);
            if (type != QtDebugMsg || g_batched.size() >= BatchBufferSize)
                writeBatchedLines();
        } else if (fd >= 0) {
            const QByteArray line = logLine(type, message);
            // One write per line on the open file: each line is in the file, after the ones
            // before it, when the handler returns.
            FileGuard::writeAll(fd, line.constData(), size_t(line.size()));
        }
    }
    if (type == QtFatalMsg)
        std::abort();
}

LogBatch::LogBatch()
{
    const std::lock_guard<std::mutex> lock(g_logMutex);
    if (!g_flushAtExitRegistered)
        g_flushAtExitRegistered = std::atexit(writeBatchedLinesAtExit) == 0;
    if (g_batchDepth++ == 0)
        g_batched.reserve(BatchBufferSize + 1024);
}

LogBatch::~LogBatch()
{
    const std::lock_guard<std::mutex> lock(g_logMutex);
    if (--g_batchDepth == 0) {
        writeBatchedLines();
        g_batched = QByteArray();
    }
}

bool install_log_copy(const QString &path)
{
    const QFileInfo file(path);
    // A folder made here holds nothing but the user's own logs: nobody else may read them.
    const QString folder = file.absolutePath();
    const bool folderExisted = QFileInfo::exists(folder);
    if (!QDir().mkpath(folder))
        return false;
    if (!folderExisted)
        ::chmod(QFile::encodeName(folder).constData(), 0700);
    const std::lock_guard<std::mutex> lock(g_logMutex);
    if (g_copyFd >= 0)
        ::close(g_copyFd);
    g_copyFd = startLogFile(QFile::encodeName(file.absoluteFilePath()));
    if (g_copyFd < 0)
        return false;
    if (!g_copyNext)
        g_copyNext = qInstallMessageHandler(log_copy_handler);
    return true;
}
