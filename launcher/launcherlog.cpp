#include "launcherlog.h"

#include "fileguard.h"
#include "launcherplatform.h"
#include "textbuffer.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char LogFileName[] = "__owlog.txt";
constexpr char TestLogVariable[] = "ZANDREL_TEST_LAUNCHER_LOG";
// Someone who keeps re-creating the file at the log's name gets this many tries to lose the
// race before the launcher goes on without a log.
constexpr int CreateAttempts = 16;

// What became of the log at its name.
enum class LogName {
    Opened,  // the descriptor is the log
    Unusable, // nothing usable at the name and nothing can be made there (no such folder, no
              // rights in it), or the user's own file there cannot be written to: no log
    Taken,   // something not the user's stays at the name (another user's file or folder
             // in a sticky folder, or one put back each time it was removed)
};

// The log file in the shared temporary folder: the user's own file from an earlier run is
// kept as it is; anything else at the name (another user's file, a link, a pipe) is removed
// and the file created anew, exclusively, so that nobody else's file receives a line.
LogName openLog(const char *path, int *fd)
{
    for (int attempt = 0; attempt < CreateAttempts; ++attempt) {
        // An existing log is kept only when it is the user's own regular file, never
        // through a link, and without blocking on a named pipe.
        *fd = FileGuard::openOwnRegularFile(path, O_WRONLY | O_APPEND);
        if (*fd >= 0)
            return LogName::Opened;
        // The user's own file that cannot be written to (read-only) stays as it is.
        struct stat info;
        if (::lstat(path, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid())
            return LogName::Unusable;
        if (::unlink(path) != 0 && errno != ENOENT)
            return LogName::Taken; // not the user's, and it cannot be removed
        *fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (*fd >= 0)
            return LogName::Opened;
        if (errno != EEXIST)
            return LogName::Unusable;
    }
    return LogName::Taken;
}

// Opened before main so that the file exists even when the launcher ends early.
[[maybe_unused]] const LauncherLog &g_openedBeforeMain = LauncherLog::instance();

} // namespace

LauncherLog &LauncherLog::instance()
{
    static LauncherLog log;
    return log;
}

LauncherLog::LauncherLog()
{
    PathBuffer path;
    LauncherPlatform::tempFolder(path);
    if (!path.appendSeparatorWhenMissing(PathSeparator) || !path.append(LogFileName))
        return; // no room for the name: the log simply stays closed

    if (openLog(path.c_str(), &m_fd) == LogName::Taken) {
        // Never a run without its log file: one beside it, named on standard error.
        std::string fallback;
        m_fd = FileGuard::createPrivateFileBeside(path.c_str(), &fallback);
        if (m_fd >= 0)
            std::fprintf(stderr, "[OrvistoWrapper] Cannot start the log file \"%s\"; using \"%s\"\n", path.c_str(),
                         fallback.c_str());
        else
            std::fprintf(stderr, "[OrvistoWrapper] Cannot start the log file \"%s\"; no log file\n", path.c_str());
        std::fflush(stderr);
    }

    const char *testLog = std::getenv(TestLogVariable);
    if (testLog && *testLog)
        m_testFd = FileGuard::openRegularFile(testLog, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW, 0600);
}

LauncherLog::~LauncherLog()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (m_testFd >= 0)
        ::close(m_testFd);
}

void LauncherLog::log(const char *format, ...) const
{
    // Messages are accepted and dropped; the callers keep their texts for readers of the code.
    if (m_testFd < 0)
        return;
    char line[2 * MaxPath + 128];
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(line, sizeof line - 1, format, arguments);
    va_end(arguments);
    if (length < 0)
        return;
    const std::size_t size = std::min(static_cast<std::size_t>(length), sizeof line - 2);
    line[size] = '\n';
    FileGuard::writeAll(m_testFd, line, size + 1);
}
