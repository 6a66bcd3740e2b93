// A real disk that runs full: a small tmpfs that the test mounts on a folder of its own and
// unmounts again when the object goes. Mounting needs root; a test without it skips with
// the message of skipReason().
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cerrno>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace TestFiles {

class SmallDisk
{
public:
    // Mounts a tmpfs of bytes (rounded up to whole pages by the kernel) on mountPoint, which
    // is made when missing; with inodes, at most that many files and folders, its own root
    // folder counted. Check isMounted() before use.
    SmallDisk(const QString &mountPoint, qint64 bytes, int inodes = 0)
        : m_path(mountPoint)
    {
        if (!canMount() || !QDir().mkpath(mountPoint))
            return;
        QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0755";
        if (inodes > 0)
            options += ",nr_inodes=" + QByteArray::number(inodes);
        m_mounted = ::mount("tmpfs", QFile::encodeName(mountPoint).constData(), "tmpfs",
                            MS_NOSUID | MS_NODEV, options.constData())
            == 0;
    }
    ~SmallDisk()
    {
        // Detached even while something still holds a file there, so no mount outlives the test.
        if (m_mounted)
            ::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    static bool canMount() { return ::geteuid() == 0; }
    static const char *skipReason() { return "mounting a small tmpfs needs root"; }

    bool isMounted() const { return m_mounted; }
    QString path() const { return m_path; }

    // Takes every free byte left with the file name (below the disk's folder), so that the
    // next block anyone asks for is refused. True when the disk ended up full.
    bool fill(const QString &name = QStringLiteral(".filler")) const
    {
        const int fd = ::open(QFile::encodeName(m_path + QLatin1Char('/') + name).constData(),
                              O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        const QByteArray block(4096, 'f');
        ssize_t written = 0;
        errno = 0;
        do {
            written = ::write(fd, block.constData(), size_t(block.size()));
        } while (written > 0 || (written < 0 && errno == EINTR));
        const bool full = errno == ENOSPC;
        ::close(fd);
        return full;
    }

private:
    QString m_path;
    bool m_mounted = false;
};

} // namespace TestFiles
