#include "filerestore.h"

#include "filedescriptor.h"
#include "logging.h"
#include "platform.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t BlockSize = 65536;

// The shared backup folder when it is safe to use: made private (mode 0700) when missing,
// refused when it is a symbolic link, not a folder or someone else's. A fresh private folder
// stands in then; an empty string when not even that can be made, or when there is no
// temporary folder at all.
QString privateBackupFolder()
{
    const QString temp = Platform::tempPath();
    if (temp.isEmpty())
        return QString();
    const QString shared = temp + QLatin1String("/zfrtemp");
    ::mkdir(QFile::encodeName(shared).constData(), 0700);
    if (Platform::isOwnedPrivateDir(shared))
        return shared;
    return Platform::makePrivateTempDir(QStringLiteral("zfrtemp."));
}

// Copies everything from in to out; false on any read or write error (ENOSPC included).
bool copyContents(int in, int out)
{
    char block[BlockSize];
    while (true) {
        const ssize_t got = ::read(in, block, sizeof block);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        if (!Platform::writeAll(out, block, size_t(got)))
            return false;
    }
}

// Copies the regular file at source into a new file target (never through a link), flushed
// to disk: the copy may become the only one. A partial copy is removed.
bool copyToNewFile(const QByteArray &source, const QByteArray &target)
{
    Platform::FileDescriptor in(::open(source.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (in.get() < 0)
        return false;
    Platform::FileDescriptor out(::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (out.get() < 0)
        return false;
    if (copyContents(in.get(), out.get()) && ::fsync(out.get()) == 0 && out.close())
        return true;
    ::unlink(target.constData());
    return false;
}

bool sameBytes(int first, int second)
{
    char a[BlockSize];
    char b[BlockSize];
    while (true) {
        const ssize_t gotA = ::read(first, a, sizeof a);
        if (gotA < 0)
            return false;
        ssize_t gotB = 0;
        // A regular file gives full blocks until its end; a short read ends both or neither.
        while (gotB < gotA) {
            const ssize_t more = ::read(second, b + gotB, size_t(gotA - gotB));
            if (more <= 0)
                return false;
            gotB += more;
        }
        if (gotA == 0)
            return true;
        if (::memcmp(a, b, size_t(gotA)) != 0)
            return false;
    }
}

// True when path still is the stored file: a regular file with the old mode, owner and bytes.
bool isUnchanged(const QByteArray &path, const QByteArray &backup, const FileRestore::FileState &state)
{
    struct stat info;
    if (::lstat(path.constData(), &info) != 0 || !S_ISREG(info.st_mode)
        || (info.st_mode & 07777) != (state.mode & 07777) || info.st_uid != state.owner
        || info.st_gid != state.group)
        return false;
    struct stat saved;
    if (::stat(backup.constData(), &saved) != 0 || saved.st_size != info.st_size)
        return false;
    Platform::FileDescriptor current(::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    Platform::FileDescriptor old(::open(backup.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    return current.get() >= 0 && old.get() >= 0 && sameBytes(old.get(), current.get());
}

// Writes the backup to a fresh file beside path, gives it the old mode, owner and times,
// flushes it and renames it over path: path holds either what it held or the old file whole.
bool writeBesideAndRename(const QByteArray &path, const QByteArray &backup, const FileRestore::FileState &state)
{
    // A short name of its own: the file's name may already be as long as a name can be.
    QByteArray pattern = QFile::encodeName(QFileInfo(QFile::decodeName(path)).absolutePath()
                                           + QLatin1String("/.zfr."))
        + "XXXXXX";
    Platform::FileDescriptor out(::mkostemp(pattern.data(), O_CLOEXEC));
    if (out.get() < 0)
        return false;
    Platform::FileDescriptor in(::open(backup.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    bool written = in.get() >= 0 && copyContents(in.get(), out.get());
    if (written) {
        // Only root can hand the file to its old owner; anyone else owned it already.
        if (::geteuid() == 0)
            written = ::fchown(out.get(), state.owner, state.group) == 0;
        const timespec times[2] = {state.accessed, state.modified};
        written = written && ::fchmod(out.get(), state.mode & 07777) == 0
            && ::futimens(out.get(), times) == 0 && ::fsync(out.get()) == 0;
    }
    written = out.close() && written;
    if (written && ::rename(pattern.constData(), path.constData()) == 0)
        return true;
    ::unlink(pattern.constData());
    return false;
}

} // namespace

FileRestore::FileRestore()
    : backupDir(privateBackupFolder())
{
}

FileRestore::~FileRestore()
{
    removeAllBackups();
    // Copies a killed run left behind, or kept ones, keep the folder; removing it then fails
    // quietly.
    if (!backupDir.isEmpty())
        QDir().rmdir(backupDir);
}

bool FileRestore::storeFile(const QString &filePath)
{
    // The placeholder only reserves a unique name; it goes when this function returns.
    QTemporaryFile placeholder(backupDir + QLatin1String("/zfr.XXXXXX"));
    if (backupDir.isEmpty() || !placeholder.open()) {
        qWarning() << "[FileRestore::storeFile] Failed to open a temporary file!";
        return false;
    }
    const QString backup = placeholder.fileName() + QLatin1String("_t");
    const QByteArray path = QFile::encodeName(filePath);

    FileState state;
    struct stat info;
    const bool found = ::lstat(path.constData(), &info) == 0;
    const int error = errno;
    if (found && S_ISREG(info.st_mode)) {
        if (!copyToNewFile(path, QFile::encodeName(backup))) {
            qWarning() << "[FileRestore::storeFile] Failed to back up the existing file" << quoted(filePath);
            return false;
        }
        state.copied = true;
        state.mode = info.st_mode;
        state.owner = info.st_uid;
        state.group = info.st_gid;
        state.accessed = info.st_atim;
        state.modified = info.st_mtim;
    } else if (found && !S_ISDIR(info.st_mode)) {
        // Writing a file over a link writes its target, which no restore would put back.
        qWarning() << "[FileRestore::storeFile] Refused to replace what is not a regular file:" << quoted(filePath);
        return false;
    } else if (!found && error != ENOENT && error != ENOTDIR) {
        qWarning() << "[FileRestore::storeFile] Failed to back up the existing file" << quoted(filePath);
        return false;
    } else {
        // A file the installation creates anew has nothing to copy; it is still recorded,
        // so that a failed installation deletes it again. A folder in the way cannot be
        // written over, so it needs no copy either.
        qWarning() << "[FileRestore::storeFile] Failed to store the file" << quoted(filePath);
    }
    storedFiles.append(filePath);
    backups.append(backup);
    states.append(state);
    return true;
}

void FileRestore::storeNewFolder(const QString &folderPath)
{
    newFolders.append(folderPath);
}

bool FileRestore::restoreFile(qsizetype index) const
{
    const QByteArray path = QFile::encodeName(storedFiles.at(index));
    const QByteArray backup = QFile::encodeName(backups.at(index));
    const FileState &state = states.at(index);
    if (isUnchanged(path, backup, state) || writeBesideAndRename(path, backup, state))
        return true;
    // What stands at the path now is the package's, and its space may be what the old file
    // needs; the old bytes stay safe in the backup.
    ::unlink(path.constData());
    return writeBesideAndRename(path, backup, state);
}

bool FileRestore::restoreAllFiles()
{
    bool allRestored = true;
    for (qsizetype i = 0; i < storedFiles.size(); ++i) {
        if (states.at(i).copied)
            continue;
        // Only a file goes: a folder that stood in the way before the run stays.
        ::unlink(QFile::encodeName(storedFiles.at(i)).constData());
        qWarning() << "[FileRestore::restoreAllFiles] Failed to restore the file" << quoted(storedFiles.at(i));
        allRestored = false;
    }
    for (qsizetype i = 0; i < storedFiles.size(); ++i) {
        if (!states.at(i).copied || restoreFile(i))
            continue;
        qWarning() << "[FileRestore::restoreAllFiles] Failed to restore the file" << quoted(storedFiles.at(i));
        qWarning() << "[FileRestore::restoreAllFiles] Kept the backup" << quoted(backups.at(i))
                   << "of the file" << quoted(storedFiles.at(i));
        if (!keptBackups.contains(backups.at(i)))
            keptBackups.append(backups.at(i));
        allRestored = false;
    }
    // Deepest first; a folder that still holds something stays.
    for (qsizetype i = newFolders.size() - 1; i >= 0; --i)
        ::rmdir(QFile::encodeName(newFolders.at(i)).constData());
    return allRestored;
}

void FileRestore::removeAllBackups()
{
    for (const QString &backup : std::as_const(backups)) {
        if (!keptBackups.contains(backup))
            QFile::remove(backup);
    }
    storedFiles.clear();
    backups.clear();
    states.clear();
    newFolders.clear();
}
