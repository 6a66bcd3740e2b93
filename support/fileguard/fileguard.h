// The rules for files at the level of descriptors, in plain POSIX C++ without Qt, so that
// every program keeps them the same way: the launcher, which links no Qt, and the support
// library, whose Platform layer wraps them for Qt's types.
#pragma once

#include <cstddef>
#include <string>
#include <sys/types.h>

namespace FileGuard {

// Owns an open descriptor (or -1) and closes it when the scope ends.
class FileDescriptor
{
public:
    explicit FileDescriptor(int fd = -1)
        : m_fd(fd)
    {
    }
    ~FileDescriptor() { reset(); }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;

    int get() const { return m_fd; }

    // Takes fd in place of the one held, which is closed.
    void reset(int fd = -1);

    // Gives the descriptor up to the caller, who closes it.
    int release();

    // Closes now: a write error that shows only at closing counts.
    bool close();

private:
    int m_fd;
};

// Writes all size bytes at data, going on after a partial or interrupted write. False on
// any error, with errno telling which (ENOSPC for a full disk, also when the file system
// takes no byte at all).
bool writeAll(int fd, const char *data, std::size_t size);

// The same at offset, leaving the file position as it is.
bool writeAllAt(int fd, const char *data, std::size_t size, off_t offset);

// Reads up to size bytes at offset, going on after a partial or interrupted read; fewer only
// where the file ends. The count read, or -1 on an error.
ssize_t readAllAt(int fd, char *data, std::size_t size, off_t offset);

// Puts the entries of the open folder (a file made, renamed or removed in it) on disk.
bool flushFolder(int folder);

// The same for the folder that holds path.
bool flushFolderOf(const char *path);

// The folder that holds path as written: "." for a bare name, "/" for an entry of the root.
std::string folderOf(const char *path);

// True when fd is a regular file of the running user.
bool isOwnRegularFile(int fd);

// Keeps fd when it is a regular file, and makes it block again as files normally do (it was
// opened without blocking so that a named pipe there could not stall the caller). Anything
// else is closed: returns -1.
int keepRegularFile(int fd);

// Opens path with flags (O_CLOEXEC and, while it opens, O_NONBLOCK added) and keeps it only
// when it is a regular file: a folder or a named pipe is no file. The descriptor, or -1.
int openRegularFile(const char *path, int flags, mode_t mode = 0);

// Opens path with flags, never through a link, and keeps it only when it is the running
// user's own regular file. The descriptor, or -1.
int openOwnRegularFile(const char *path, int flags);

// Makes a fresh private file beside path, named path, "." and six random characters:
// exclusively, never through a link, mode 0600 whatever the mask, opened for appending. The
// descriptor, its name in *made; -1 when it cannot be made.
int createPrivateFileBeside(const char *path, std::string *made);

// True when others than its owner may create files in folder (the shared temporary folder).
bool isSharedFolder(const char *folder);

// What a program finds at a file that it reads from its own folder (its settings, its
// package, its languages).
enum class BesideFile {
    Opened,     // a regular file the program may take, now open for reading
    Absent,     // nothing there, or nothing that is a regular file
    OtherUsers, // a file of another user in a folder where others may create files
};

// Opens path read-only when it is a file the running program may take from beside itself:
// the descriptor, or -1 with *found telling why not. Anything that is not a regular file
// counts as absent, and so does a symbolic link in a shared folder (it is not followed
// there). A file of another user in a shared folder gives OtherUsers; the caller warns.
int openFileBeside(const char *path, BesideFile *found);

} // namespace FileGuard
