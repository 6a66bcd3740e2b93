/*
 * Writes a body straight to a file descriptor and, when asked, feeds the same blocks to an OpenSSL
 * digest. A block enters the hash and the byte count only after its write succeeded, and clear()
 * resets file, count and hash together. Once finish() has closed the descriptor no more bytes are
 * taken, but size and digest can still be read.
 */
#include "filebodysink.h"

#include "filedescriptor.h"

#include <QFile>

#include <openssl/evp.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

struct FileBodySink::Sha256
{
    Sha256() { reset(); }
    ~Sha256() { EVP_MD_CTX_free(context); }
    Sha256(const Sha256 &) = delete;
    Sha256 &operator=(const Sha256 &) = delete;

    void reset() { ok = context && EVP_DigestInit_ex(context, EVP_sha256(), nullptr) == 1; }
    // A failed step leaves ok false until reset(), so later blocks cannot hide it.
    void add(const char *bytes, std::size_t length) { ok = ok && EVP_DigestUpdate(context, bytes, length) == 1; }
    // Empty when a step failed: no digest matches it.
    QByteArray result() const
    {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        // Finalising ends a context, so it is done on a copy: the running hash can take more
        // blocks and result() can be called again.
        EVP_MD_CTX *const copy = EVP_MD_CTX_new();
        const bool done = ok && copy && EVP_MD_CTX_copy_ex(copy, context) == 1
            && EVP_DigestFinal_ex(copy, digest, &length) == 1;
        EVP_MD_CTX_free(copy);
        return done ? QByteArray(reinterpret_cast<const char *>(digest), int(length)) : QByteArray();
    }

    EVP_MD_CTX *const context = EVP_MD_CTX_new();
    bool ok = false;
};

FileBodySink::FileBodySink(const QString &path, Digest digest)
    : m_path(path)
{
    if (digest == Digest::Sha256)
        m_hash = std::make_unique<Sha256>();
    // An empty path, like a failed open, leaves m_fd at -1, which the writing methods answer with
    // false.
    if (!path.isEmpty())
        m_fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                      0600);
}

FileBodySink::~FileBodySink()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool FileBodySink::isOpen() const
{
    return m_fd >= 0;
}

QString FileBodySink::path() const
{
    return m_path;
}

bool FileBodySink::append(const char *bytes, std::size_t length)
{
    if (m_fd < 0 || !Platform::writeAll(m_fd, bytes, length))
        return false;
    if (m_hash)
        m_hash->add(bytes, length);
    m_size += length;
    return true;
}

quint64 FileBodySink::size() const
{
    return m_size;
}

bool FileBodySink::clear()
{
    // ftruncate does not move the file offset: without the seek, a restart after 100 bytes would
    // write at offset 100, behind a hole of zeros.
    if (m_fd < 0 || ::ftruncate(m_fd, 0) != 0 || ::lseek(m_fd, 0, SEEK_SET) != 0)
        return false;
    m_size = 0;
    if (m_hash)
        m_hash->reset();
    return true;
}

bool FileBodySink::prepareFor(quint64 bytes)
{
    return diskHasRoom(m_fd, bytes);
}

bool FileBodySink::diskHasRoom(int fd, quint64 bytes)
{
    struct statvfs disk;
    if (fd < 0 || ::fstatvfs(fd, &disk) != 0)
        return false;
    // f_bavail counts the blocks open to unprivileged users, in units of f_frsize: 1000 blocks of
    // 4096 hold 4096000 bytes, and a body of just that size passes.
    return quint64(disk.f_bavail) * quint64(disk.f_frsize) >= bytes;
}

bool FileBodySink::finish()
{
    if (m_fd < 0)
        return false;
    // The close runs even when the flush failed, and m_fd becomes -1 so that the destructor does
    // not close it again.
    const bool flushed = ::fdatasync(m_fd) == 0;
    const bool closed = ::close(m_fd) == 0;
    m_fd = -1;
    return flushed && closed;
}

QString FileBodySink::sha256Hex() const
{
    return m_hash ? QString::fromLatin1(m_hash->result().toHex()) : QString();
}
