#include "atomicsave.h"

#include "fileguard.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

namespace {

// What is known about the file about to be replaced.
struct Existing
{
    QByteArray path; // the file itself, a link at the caller's path resolved
    bool exists = false;
    struct stat info {};
};

bool inspect(const QString &path, Existing &existing)
{
    existing.path = QFile::encodeName(path);
    if (::lstat(existing.path.constData(), &existing.info) != 0)
        return errno == ENOENT;
    if (S_ISLNK(existing.info.st_mode)) {
        char resolved[PATH_MAX];
        if (!::realpath(existing.path.constData(), resolved))
            return false;
        existing.path = QByteArray(resolved);
        if (::lstat(existing.path.constData(), &existing.info) != 0)
            return false;
    }
    // Rewriting in place refused a file the caller could not write; replacing it must too.
    if (!S_ISREG(existing.info.st_mode) || ::access(existing.path.constData(), W_OK) != 0)
        return false;
    existing.exists = true;
    return true;
}

// A new file beside target, made exclusively (never through a link planted under the name).
// Returns the descriptor, its name in *name.
int createBeside(const QByteArray &target, QByteArray *name)
{
    const QFileInfo info(QFile::decodeName(target));
    const QByteArray prefix = QFile::encodeName(info.absolutePath() + QLatin1String("/.") + info.fileName());
    for (int attempt = 0; attempt < 100; ++attempt) {
        *name = prefix + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        const int fd = ::open(name->constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// The old file's owner, set before its permissions, as changing the owner clears set-id bits.
// Only root may give a file away: for anyone else the new file stays theirs.
void keepOwner(int fd, const Existing &existing)
{
    if (existing.info.st_uid != ::geteuid() || existing.info.st_gid != ::getegid()) {
        if (::fchown(fd, existing.info.st_uid, existing.info.st_gid) != 0)
            (void)::fchown(fd, static_cast<uid_t>(-1), existing.info.st_gid);
    }
}

} // namespace

SaveResult saveFileAtomically(const QString &path, const QByteArray &bytes)
{
    Existing existing;
    if (!inspect(path, existing))
        return SaveResult::NotOpened;
    QByteArray temporary;
    const int fd = createBeside(existing.path, &temporary);
    if (fd < 0)
        return SaveResult::NotOpened;

    bool ok = FileGuard::writeAll(fd, bytes.constData(), size_t(bytes.size()));
    if (ok && existing.exists) {
        keepOwner(fd, existing);
        ok = ::fchmod(fd, existing.info.st_mode & 07777) == 0;
    } else if (ok) {
        // A file made anew is readable by all and writable by its owner, whatever the mask.
        ok = ::fchmod(fd, 0644) == 0;
    }
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temporary.constData(), existing.path.constData()) == 0;
    if (!ok) {
        ::unlink(temporary.constData());
        return SaveResult::NotWritten;
    }
    // The rename is only lasting once the folder's entry is on disk as well.
    FileGuard::flushFolderOf(existing.path.constData());
    return SaveResult::Saved;
}

} // namespace Platform
