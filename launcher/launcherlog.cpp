#include "launcherlog.h"

#include "launcherplatform.h"
#include "textbuffer.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char LogFileName[] = "__owlog.txt";
// Someone who keeps re-creating the file at the log's name gets this many tries to lose the
// race before the launcher goes on without a log.
constexpr int CreateAttempts = 16;

// Keeps an existing log only when it is the running user's own regular file. Never through
// a link, and without blocking on a named pipe (with nobody reading, it fails at once).
int openOwnLog(const char *path)
{
    const int fd = ::open(path, O_WRONLY | O_APPEND | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return -1;
    struct stat info;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid()) {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        return fd;
    }
    ::close(fd);
    return -1;
}

// The log file in the shared temporary folder: the user's own file from an earlier run is
// kept as it is; anything else at the name (another user's file, a link, a pipe) is removed
// and the file created anew, exclusively, so that nobody else's file receives a line.
int openLog(const char *path)
{
    for (int attempt = 0; attempt < CreateAttempts; ++attempt) {
        const int own = openOwnLog(path);
        if (own >= 0)
            return own;
        // The user's own file that cannot be written to (read-only) stays as it is.
        struct stat info;
        if (::lstat(path, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid())
            return -1;
        if (::unlink(path) != 0 && errno != ENOENT)
            return -1; // not the user's, and it cannot be removed: no log
        const int fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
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

    m_fd = openLog(path.c_str());
}

LauncherLog::~LauncherLog()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void LauncherLog::log([[maybe_unused]] const char *format, ...) const
{
    // Messages are accepted and dropped; the callers keep their texts for readers of the code.
}
