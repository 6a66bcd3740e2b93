/*
 * Collects the output in a temporary file and gives it the final name as the last step. The calls
 * run open, then write and rewrite, then commit; a false from any of them leaves its reason in
 * errorString. Until commit succeeds, the destructor closes and deletes the temporary file, so a
 * caller can give up at any point by dropping the object.
 */
#include "outputfile.h"

#include "fileguard.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

OutputFile::OutputFile(const QString &path)
    : m_path(path)
{
}

OutputFile::~OutputFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_committed && !m_temporary.isEmpty())
        ::unlink(m_temporary.constData());
}

bool OutputFile::fail(const QString &what, int error)
{
    m_error = QStringLiteral("%1 %2: %3").arg(what, m_path, QString::fromLocal8Bit(std::strerror(error)));
    return false;
}

bool OutputFile::open()
{
    // The same folder means the same file system, which rename needs. mkostemp replaces the X's in
    // this buffer, so m_temporary then holds the real name.
    m_temporary = QFile::encodeName(m_path) + ".zpack-XXXXXX";
    m_fd = ::mkostemp(m_temporary.data(), O_CLOEXEC);
    if (m_fd < 0) {
        const int error = errno;
        // Nothing was created, so the destructor must have no name to delete. errno is saved first
        // because later calls may change it.
        m_temporary.clear();
        return fail(QStringLiteral("cannot write"), error);
    }
    return true;
}

bool OutputFile::write(const char *data, qint64 size)
{
    if (!FileGuard::writeAll(m_fd, data, size_t(size)))
        return fail(QStringLiteral("cannot write"), errno);
    // rewrite leaves this count alone, since it replaces bytes that are already counted.
    m_size += size;
    return true;
}

bool OutputFile::rewrite(qint64 offset, const QByteArray &bytes)
{
    if (!FileGuard::writeAllAt(m_fd, bytes.constData(), size_t(bytes.size()), off_t(offset)))
        return fail(QStringLiteral("cannot write"), errno);
    return true;
}

bool OutputFile::commit(mode_t mode)
{
    // mkostemp creates the file with access for its owner only, so the wanted mode is set before
    // the file appears under its final name.
    if (::fchmod(m_fd, mode) != 0)
        return fail(QStringLiteral("cannot set the mode of"), errno);
    const int fd = m_fd;
    // Cleared before close so that the destructor does not close the same number again, even when
    // close fails.
    m_fd = -1;
    // The file system reports a late write failure (a full disk on a network share) here.
    if (::close(fd) != 0)
        return fail(QStringLiteral("cannot write"), errno);
    // Replaces an existing file of that name in one step. If it fails, m_committed is still false
    // and the destructor removes the temporary file.
    if (::rename(m_temporary.constData(), QFile::encodeName(m_path).constData()) != 0)
        return fail(QStringLiteral("cannot write"), errno);
    m_committed = true;
    return true;
}
