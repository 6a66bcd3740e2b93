#include "singleinstancelock.h"

#include "platform.h"

#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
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
    // No temporary folder gives no path (and no lock), never a file at "/".
    const QString folder = Platform::tempPath();
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + key;
}

bool SingleInstanceLock::tryLock()
{
    if (m_fd >= 0)
        return true;
    const QByteArray path = QFile::encodeName(lockFilePath(m_key));
    // The temporary folder is shared: never follow a link someone planted there, create the
    // file private to us, and keep the descriptor out of the programs Orvisto starts, or a
    // child that outlives Orvisto would keep the lock.
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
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
