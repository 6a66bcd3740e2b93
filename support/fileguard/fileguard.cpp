/*
 * Opens, reads, writes and flushes files through POSIX descriptors. The functions that open a
 * given path end in keepRegularFile, which checks the type on the open descriptor and not on the
 * path, so the answer holds for the very file that is then used. A refused descriptor is closed
 * before -1 is returned, so the caller owns only what it receives. Whole writes share one loop,
 * which differs only in the call that moves the bytes.
 */
#include "fileguard.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FileGuard {

namespace {

// Hands the bytes to writeSome (the part left, its length, the count already written) until
// all are written, going on after a partial or interrupted write.
template<typename WriteSome>
bool writeWhole(const char *data, std::size_t size, WriteSome writeSome)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t written = writeSome(data + done, size - done, done);
        // errno has a meaning only after a negative result; an interrupted call wrote nothing, so
        // the same part is offered again.
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            // A count of 0 sets no errno, so the caller would otherwise read a stale one.
            if (written == 0)
                errno = ENOSPC;
            return false;
        }
        // For 10 bytes of which the first call takes 4, the next call gets data + 4, length 6 and
        // done 4.
        done += std::size_t(written);
    }
    return true;
}

} // namespace

void FileDescriptor::reset(int fd)
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = fd;
}

int FileDescriptor::release()
{
    const int fd = m_fd;
    m_fd = -1;
    return fd;
}

bool FileDescriptor::close()
{
    // Released before closing, so that the destructor cannot close the same number again, which by
    // then may belong to another file.
    const int fd = release();
    return fd >= 0 && ::close(fd) == 0;
}

bool writeAll(int fd, const char *data, std::size_t size)
{
    return writeWhole(data, size, [fd](const char *part, std::size_t length, std::size_t) {
        return ::write(fd, part, length);
    });
}

bool writeAllAt(int fd, const char *data, std::size_t size, off_t offset)
{
    return writeWhole(data, size, [fd, offset](const char *part, std::size_t length, std::size_t done) {
        // pwrite does not move the file position, so each further part has to add the bytes
        // already written.
        return ::pwrite(fd, part, length, offset + off_t(done));
    });
}

ssize_t readAllAt(int fd, char *data, std::size_t size, off_t offset)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::pread(fd, data + done, size - done, offset + off_t(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        // The file ended early: the caller gets the shorter count and must compare it with size.
        if (got == 0)
            break;
        done += std::size_t(got);
    }
    return ssize_t(done);
}

bool flushFolder(int folder)
{
    return folder >= 0 && ::fsync(folder) == 0;
}

bool flushFolderOf(const char *path)
{
    // A failed open leaves -1 here, which flushFolder turns into false.
    const FileDescriptor folder(::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return flushFolder(folder.get());
}

std::string folderOf(const char *path)
{
    const std::string whole(path);
    const std::size_t separator = whole.rfind('/');
    if (separator == std::string::npos)
        return ".";
    // "/a/b" gives "/a"; for "/a" the separator is at 0, and one character is kept so that the
    // result is "/" and not empty.
    return whole.substr(0, separator == 0 ? 1 : separator);
}

bool isOwnRegularFile(int fd)
{
    struct stat info;
    return ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid();
}

int keepRegularFile(int fd)
{
    if (fd < 0)
        return -1;
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return -1;
    }
    // Only O_NONBLOCK is taken out; the other status flags, such as O_APPEND, stay as the file was
    // opened.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

int openRegularFile(const char *path, int flags, mode_t mode)
{
    // Without O_NONBLOCK, opening a named pipe would wait for the other end for ever.
    return keepRegularFile(::open(path, flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, mode));
}

int openOwnRegularFile(const char *path, int flags)
{
    const int fd = ::open(path, flags | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd >= 0 && !isOwnRegularFile(fd)) {
        ::close(fd);
        return -1;
    }
    return keepRegularFile(fd);
}

int createPrivateFileBeside(const char *path, std::string *made)
{
    // mkostemp replaces the six X characters in place, so it needs a writable copy, which
    // afterwards holds the real name.
    std::string pattern = std::string(path) + ".XXXXXX";
    const int fd = ::mkostemp(&pattern[0], O_APPEND | O_CLOEXEC);
    if (fd < 0)
        return -1;
    ::fchmod(fd, 0600);
    *made = pattern;
    return fd;
}

bool isSharedFolder(const char *folder)
{
    struct stat info;
    // The group's or everyone's write bit is enough: mode 1777 or 0775 gives true, 0755 false.
    return ::stat(folder, &info) == 0 && (info.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

int openFileBeside(const char *path, BesideFile *found)
{
    const bool shared = isSharedFolder(folderOf(path).c_str());
    // Not through a link where anyone may have made it.
    const int fd = openRegularFile(path, O_RDONLY | (shared ? O_NOFOLLOW : 0));
    if (fd < 0) {
        *found = BesideFile::Absent;
        return -1;
    }
    // The owner comes from the open file, so a file swapped in after the check cannot pass
    // for the one that was checked.
    struct stat file;
    // In a folder that is not shared the owner is not looked at, so a file of another user there
    // is still opened.
    if (shared && (::fstat(fd, &file) != 0 || file.st_uid != ::geteuid())) {
        ::close(fd);
        *found = BesideFile::OtherUsers;
        return -1;
    }
    *found = BesideFile::Opened;
    return fd;
}

} // namespace FileGuard
