#include "singleinstancelock.h"

#include "fileguard.h"
#include "platform.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

SingleInstanceLock::SingleInstanceLock(const QString &key)
    : m_key(key)
{
}

SingleInstanceLock::~SingleInstanceLock()
{
    release();
}

QString SingleInstanceLock::lockFilePath(const QString &key)
{
    // A folder only the running user can write to: in the shared temporary folder another
    // user could create the file first and hold a lock on it, and no copy would ever start.
    // No folder at all gives no path (and no lock), never a file at "/".
    const QString folder = Platform::privateRuntimePath();
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + key;
}

namespace {

// Opens the lock file read-only, never through a symbolic link, and only when it is a regular
// file (a named pipe would block): without a private folder it lies in the shared temporary
// folder. A file that is there already is opened without O_CREAT: the kernel may refuse
// O_CREAT on another user's file in a sticky folder (fs.protected_regular), though that
// user's copy is long gone. A new file is readable by all; flock needs no write access. The
// descriptor stays out of the programs Orvisto starts, or a child that outlives Orvisto would
// keep the lock.
int openLockFile(const QByteArray &path)
{
    constexpr int flags = O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
    for (int attempt = 0; attempt < 2; ++attempt) {
        int fd = ::open(path.constData(), flags);
        if (fd < 0 && errno == ENOENT) {
            fd = ::open(path.constData(), flags | O_CREAT | O_EXCL, 0644);
            if (fd < 0 && errno == EEXIST)
                continue; // another copy made it meanwhile: open that one
            if (fd >= 0)
                ::fchmod(fd, 0644); // whatever the umask took away
        }
        return FileGuard::keepRegularFile(fd);
    }
    return -1;
}

} // namespace

bool SingleInstanceLock::tryLock()
{
    if (m_fd >= 0)
        return true;
    const int fd = openLockFile(QFile::encodeName(lockFilePath(m_key)));
    if (fd < 0)
        return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

void SingleInstanceLock::release()
{
    if (m_fd < 0)
        return;
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
    m_fd = -1;
}
