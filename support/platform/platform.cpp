#include "platform.h"

#include "fileguard.h"
#include "logging.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace Platform {

namespace {

QString folderFromEnvironment(const char *name, const char *fallback)
{
    QString path = qEnvironmentVariable(name);
    if (path.isEmpty())
        path = QString::fromLatin1(fallback);
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

// A folder in which files can be created: it exists (through a link is fine) and grants
// write and search access; a read-only mount refuses even root.
bool isUsableFolder(const QString &path)
{
    const QByteArray encoded = QFile::encodeName(path);
    struct stat info;
    return ::stat(encoded.constData(), &info) == 0 && S_ISDIR(info.st_mode)
        && ::access(encoded.constData(), W_OK | X_OK) == 0;
}

// Seconds and nanoseconds for futimens; an invalid date-time leaves the time alone.
timespec toTimespec(const QDateTime &time)
{
    timespec spec{};
    if (!time.isValid()) {
        spec.tv_nsec = UTIME_OMIT;
        return spec;
    }
    const qint64 ms = time.toMSecsSinceEpoch();
    spec.tv_sec = static_cast<time_t>(ms / 1000);
    spec.tv_nsec = static_cast<long>((ms % 1000) * 1000000);
    if (spec.tv_nsec < 0) {
        spec.tv_sec -= 1;
        spec.tv_nsec += 1000000000;
    }
    return spec;
}

} // namespace

QString commonAppDataPath()
{
    return folderFromEnvironment("ZANDREL_COMMON_APPDATA", "/var/lib");
}

QString programFilesPath()
{
    return folderFromEnvironment("ZANDREL_PROGRAM_FILES", "/opt");
}

QString tempPath()
{
    // Every temporary item of a run depends on this one answer: a TMPDIR that names a
    // missing folder falls back exactly as an unset one does.
    const QString fromEnvironment = folderFromEnvironment("TMPDIR", "/tmp");
    if (isUsableFolder(fromEnvironment))
        return fromEnvironment;
    const QString fallback = QStringLiteral("/tmp");
    return isUsableFolder(fallback) ? fallback : QString();
}

QString privateRuntimePath()
{
    if (::geteuid() == 0) {
        QString run = qEnvironmentVariable("ZANDREL_TEST_RUN_DIR");
        if (run.isEmpty())
            run = QStringLiteral("/run");
        // Only root may create in /run, so the folder is root's own once it is there; one
        // found in another state (a link, writable by others) is not used.
        const QString folder = run + QStringLiteral("/zandrel");
        const QByteArray encoded = QFile::encodeName(folder);
        if (isPrivateFolder(run)) {
            const bool made = ::mkdir(encoded.constData(), 0755) == 0;
            const bool there = made || errno == EEXIST;
            if (made)
                ::chmod(encoded.constData(), 0755); // whatever the umask took away
            if (there && isPrivateFolder(folder))
                return folder;
        }
    } else {
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        if (!runtime.isEmpty() && isPrivateFolder(runtime))
            return runtime;
    }
    return tempPath();
}

bool isPrivateFolder(const QString &path)
{
    struct stat info;
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

QString runningProgramPath()
{
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0)
        return QString();
    return QFile::decodeName(QByteArray(buffer, int(length)));
}

bool diskFreeSpace(const QString &folder, quint64 *bytes, int *error)
{
    struct statvfs info;
    if (::statvfs(QFile::encodeName(folder).constData(), &info) != 0) {
        if (error)
            *error = errno;
        return false;
    }
    if (bytes)
        *bytes = quint64(info.f_bavail) * quint64(info.f_frsize);
    return true;
}

bool setFileTimes(const QString &path, const QDateTime &lastAccess, const QDateTime &lastWrite,
                  int *openError)
{
    if (openError)
        *openError = 0;
    // Read-only is enough to set times, so a read-only file keeps working.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (openError)
            *openError = errno;
        return false;
    }
    const timespec times[2] = {toTimespec(lastAccess), toTimespec(lastWrite)};
    const bool ok = ::futimens(fd, times) == 0;
    ::close(fd);
    return ok;
}

int openForAppendNoFollow(const QString &path)
{
    return FileGuard::openRegularFile(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW,
                                      0600);
}

bool openRegularFile(QFile &file, QIODevice::OpenMode mode)
{
    // A file built into the program (":/ProdCfg.xml") is always a plain one.
    if (file.fileName().startsWith(QLatin1Char(':')))
        return file.open(mode);
    const bool writing = mode & QIODevice::WriteOnly;
    // 0666 less the umask, as QFile creates files.
    const int fd = FileGuard::openRegularFile(QFile::encodeName(file.fileName()).constData(),
                                              writing ? O_WRONLY | O_CREAT : O_RDONLY, 0666);
    if (fd < 0)
        return false;
    // Truncated only once it is known to be a regular file.
    if (writing && (mode & QIODevice::Truncate) && ::ftruncate(fd, 0) != 0) {
        ::close(fd);
        return false;
    }
    if (!file.open(fd, mode & ~QIODevice::Truncate, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

void useStandardCreationMask()
{
    ::umask(S_IWGRP | S_IWOTH);
}

bool makeFolder(const QString &folder)
{
    const QByteArray encoded = QFile::encodeName(folder);
    if (::mkdir(encoded.constData(), 0755) != 0)
        return false;
    // Whatever the mask took away, and nothing more; a folder that is not there any more (or is
    // another one by now) is not this call's.
    struct stat info;
    if (::lstat(encoded.constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid()
        && (info.st_mode & 07777) != 0755)
        ::chmod(encoded.constData(), 0755);
    return true;
}

bool makeFolderPath(const QString &folder)
{
    const QString clean = QDir::cleanPath(QDir(folder).absolutePath());
    if (QFileInfo(clean).isDir())
        return true;
    // From the nearest folder that is there down to the last one.
    QStringList missing;
    for (QString path = clean; !QFileInfo::exists(path) && path != QLatin1String("/");
         path = QFileInfo(path).absolutePath())
        missing.prepend(path);
    for (const QString &path : std::as_const(missing)) {
        if (!makeFolder(path) && errno != EEXIST)
            return false;
    }
    return QFileInfo(clean).isDir();
}

QString makePrivateTempDir(const QString &prefix)
{
    const QString folder = tempPath();
    if (folder.isEmpty())
        return QString();
    QByteArray pattern = QFile::encodeName(folder + QLatin1Char('/') + prefix) + "XXXXXX";
    if (!::mkdtemp(pattern.data()))
        return QString();
    return QFile::decodeName(pattern);
}

bool isOwnedPrivateDir(const QString &path)
{
    struct stat info;
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid();
}

BesideFile openFileBeside(QFile &file)
{
    BesideFile found = BesideFile::Absent;
    const int fd = FileGuard::openFileBeside(QFile::encodeName(file.fileName()).constData(), &found);
    if (fd < 0)
        return found;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return BesideFile::Absent;
    }
    return BesideFile::Opened;
}

BesideFile openFileBeside(QFile &file, const char *ignoredWarning)
{
    const BesideFile found = openFileBeside(file);
    if (found == BesideFile::OtherUsers)
        qWarning() << ignoredWarning << quoted(file.fileName());
    return found;
}

bool isFileBeside(const QString &path, const char *ignoredWarning)
{
    QFile file(path);
    return openFileBeside(file, ignoredWarning) == BesideFile::Opened;
}

bool readFileBeside(const QString &path, const char *ignoredWarning, QByteArray *bytes)
{
    QFile file(path);
    if (openFileBeside(file, ignoredWarning) != BesideFile::Opened)
        return false;
    *bytes = file.readAll();
    // A file that shrank while it was read is not the one that was checked.
    return file.error() == QFileDevice::NoError && bytes->size() == file.size();
}

} // namespace Platform
