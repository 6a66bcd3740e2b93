// Real full disks and read-only folders for tests: small tmpfs and read-only bind mounts in a
// mount table private to the test process (its child processes see it too), so that no mount
// outlives the test, even one that crashes. Mounting needs root; tests skip without it.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace PrivateMounts {

inline bool canMount()
{
    return ::geteuid() == 0;
}

// Moves the process into a mount table of its own, once. An empty string when that worked,
// else the reason.
inline QString usePrivateMountTable()
{
    static const QString failure = [] {
        if (::unshare(CLONE_NEWNS) != 0)
            return QStringLiteral("unshare(CLONE_NEWNS): ") + QString::fromLocal8Bit(std::strerror(errno));
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return QStringLiteral("making / private: ") + QString::fromLocal8Bit(std::strerror(errno));
        return QString();
    }();
    return failure;
}

// One mount on an existing folder, undone when the object goes.
class Mount
{
public:
    enum Kind {
        Tmpfs,        // an empty tmpfs with the given options ("size=64k", "nr_inodes=1")
        ReadOnlyView, // the folder's own contents, read-only even for root
    };

    Mount(Kind kind, const QString &folder, const QByteArray &tmpfsOptions = QByteArray())
        : m_folder(QFile::encodeName(folder))
    {
        m_error = usePrivateMountTable();
        if (!m_error.isEmpty())
            return;
        const char *path = m_folder.constData();
        bool ok = false;
        if (kind == Tmpfs) {
            const QByteArray options = "mode=0755," + tmpfsOptions;
            ok = ::mount("zandrel-test", path, "tmpfs", 0, options.constData()) == 0;
        } else {
            ok = ::mount(path, path, nullptr, MS_BIND, nullptr) == 0;
            if (ok && ::mount(nullptr, path, nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
                m_error = QString::fromLocal8Bit(std::strerror(errno));
                ::umount2(path, MNT_DETACH);
                return;
            }
        }
        if (!ok)
            m_error = QStringLiteral("mount on %1: %2").arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
    }
    ~Mount()
    {
        if (isMounted())
            ::umount2(m_folder.constData(), MNT_DETACH);
    }
    Mount(const Mount &) = delete;
    Mount &operator=(const Mount &) = delete;

    bool isMounted() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }

private:
    QByteArray m_folder;
    QString m_error;
};

// Writes a file of zero bytes at path until the disk refuses more; true when it did refuse
// with "no space left".
inline bool fillDisk(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    static const char block[4096] = {};
    bool full = false;
    while (true) {
        const ssize_t written = ::write(fd, block, sizeof block);
        if (written < 0) {
            full = errno == ENOSPC;
            break;
        }
    }
    // A last partial page may still fit.
    while (::write(fd, block, 1) == 1) {
    }
    ::close(fd);
    return full;
}

} // namespace PrivateMounts
