#include "platform.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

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

std::function<bool()> &rebootHandler()
{
    static std::function<bool()> handler;
    return handler;
}

// How long a restart request may keep the wizard waiting for its answer: a session manager
// answers at once and asks its questions afterwards; logind answers once polkit has had the
// user's password, which takes a person a while.
constexpr int RebootCallTimeoutMs = 10000;
constexpr int InteractiveRebootTimeoutMs = 60000;

// A desktop's session manager and the call that asks it to restart the computer, in the
// order they are tried.
struct SessionManagerReboot
{
    const char *service;
    const char *path;
    const char *interface;
    const char *method;
    QVariantList arguments;
};

QList<SessionManagerReboot> sessionManagerReboots()
{
    return {
        // KDE Plasma 5.25 and later: the desktop's own logout screen, set to restart.
        {"org.kde.LogoutPrompt", "/LogoutPrompt", "org.kde.LogoutPrompt", "promptReboot", {}},
        // GNOME, and the desktops built on its session manager: the end-session dialog.
        {"org.gnome.SessionManager", "/org/gnome/SessionManager", "org.gnome.SessionManager", "Reboot", {}},
        // Older KDE Plasma: confirm always (1), then log out and restart (1), interactively (3).
        {"org.kde.ksmserver", "/KSMServer", "org.kde.KSMServerInterface", "logout", {1, 1, 3}},
        // Xfce: restart after the session has been saved.
        {"org.xfce.SessionManager", "/org/xfce/SessionManager", "org.xfce.Session.Manager", "Restart", {true}},
    };
}

// True when the name has an owner on the bus or the bus can start one.
bool isAvailable(const QDBusConnection &bus, const QString &service, const QStringList &activatable)
{
    const QDBusConnectionInterface *const names = bus.interface();
    return (names && names->isServiceRegistered(service).value()) || activatable.contains(service);
}

bool askSessionManagerToReboot()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    const QDBusMessage listCall = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ListActivatableNames"));
    const QDBusMessage listReply = bus.call(listCall, QDBus::Block, RebootCallTimeoutMs);
    const QStringList activatable = listReply.type() == QDBusMessage::ReplyMessage && !listReply.arguments().isEmpty()
        ? listReply.arguments().first().toStringList()
        : QStringList();
    for (const SessionManagerReboot &manager : sessionManagerReboots()) {
        const QString service = QLatin1String(manager.service);
        if (!isAvailable(bus, service, activatable))
            continue;
        QDBusMessage call = QDBusMessage::createMethodCall(service, QLatin1String(manager.path),
                                                           QLatin1String(manager.interface),
                                                           QLatin1String(manager.method));
        call.setArguments(manager.arguments);
        // The desktop's confirmation may ask for a password before it restarts.
        call.setInteractiveAuthorizationAllowed(true);
        if (bus.call(call, QDBus::Block, RebootCallTimeoutMs).type() == QDBusMessage::ReplyMessage)
            return true;
    }
    return false;
}

bool askLogindToReboot()
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("Reboot"));
    // Interactive: polkit asks the user for an administrator's password where one is needed.
    call << true;
    call.setInteractiveAuthorizationAllowed(true);
    return bus.call(call, QDBus::Block, InteractiveRebootTimeoutMs).type() == QDBusMessage::ReplyMessage;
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

void setRebootHandler(std::function<bool()> handler)
{
    rebootHandler() = std::move(handler);
}

bool requestReboot()
{
    if (rebootHandler())
        return rebootHandler()();

    const QString testFile = qEnvironmentVariable("ZANDREL_TEST_REBOOT_FILE");
    if (!testFile.isEmpty()) {
        QFile file(testFile);
        if (!file.open(QIODevice::Append | QIODevice::Text))
            return false;
        return file.write("reboot\n") > 0;
    }

    // As the desktop restarts: its session manager lets running programs save their work and
    // shows its own confirmation. Only without one is logind asked, allowed to ask for the
    // user's authorisation, so that nothing restarts behind the user's back.
    return askSessionManagerToReboot() || askLogindToReboot();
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

int keepRegularFile(int fd)
{
    if (fd < 0)
        return -1;
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return -1;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

int openForAppendNoFollow(const QString &path)
{
    // Without O_NONBLOCK a named pipe planted here would wait for a reader for ever.
    return keepRegularFile(::open(QFile::encodeName(path).constData(),
                                  O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK,
                                  0600));
}

bool openRegularFile(QFile &file, QIODevice::OpenMode mode)
{
    // A file built into the program (":/ProdCfg.xml") is always a plain one.
    if (file.fileName().startsWith(QLatin1Char(':')))
        return file.open(mode);
    const bool writing = mode & QIODevice::WriteOnly;
    // 0666 less the umask, as QFile creates files.
    const int fd = keepRegularFile(::open(QFile::encodeName(file.fileName()).constData(),
                                          (writing ? O_WRONLY | O_CREAT : O_RDONLY) | O_CLOEXEC | O_NONBLOCK,
                                          0666));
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

bool isFromOtherUserInSharedFolder(int descriptor, const QString &path)
{
    // The owner is taken from the open descriptor, so a file swapped in after the check
    // cannot pass for the one that was checked.
    struct stat file;
    struct stat folder;
    if (::fstat(descriptor, &file) != 0)
        return false;
    const QByteArray folderPath = QFile::encodeName(QFileInfo(path).absolutePath());
    if (::stat(folderPath.constData(), &folder) != 0)
        return false;
    return file.st_uid != ::geteuid() && (folder.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

BesideFile openFileBeside(QFile &file)
{
    const QString path = file.fileName();
    struct stat folder;
    const bool shared = ::stat(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), &folder) == 0
        && (folder.st_mode & (S_IWGRP | S_IWOTH)) != 0;
    // Not through a link where anyone may have made it; never waiting on a named pipe.
    const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | (shared ? O_NOFOLLOW : 0);
    const int fd = keepRegularFile(::open(QFile::encodeName(path).constData(), flags));
    if (fd < 0)
        return BesideFile::Absent;
    if (isFromOtherUserInSharedFolder(fd, path)) {
        ::close(fd);
        return BesideFile::OtherUsers;
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return BesideFile::Absent;
    }
    return BesideFile::Opened;
}

QStringList splitCommandLine(const QString &commandLine)
{
    QStringList parts;
    const int length = commandLine.size();
    int i = 0;

    // The program path: up to the closing quote when quoted, else up to the first blank.
    // Backslashes are plain characters in it.
    QString program;
    if (i < length && commandLine.at(i) == QLatin1Char('"')) {
        ++i;
        while (i < length && commandLine.at(i) != QLatin1Char('"'))
            program += commandLine.at(i++);
        if (i < length)
            ++i;
    } else {
        while (i < length && commandLine.at(i) != QLatin1Char(' ')
               && commandLine.at(i) != QLatin1Char('\t'))
            program += commandLine.at(i++);
    }
    if (program.isEmpty() && i == 0)
        return parts;
    parts << program;

    // Arguments: 2n backslashes before a quote give n and the quote toggles quoting;
    // 2n+1 give n and a literal quote; "" inside quotes is a literal quote.
    while (i < length) {
        while (i < length && (commandLine.at(i) == QLatin1Char(' ') || commandLine.at(i) == QLatin1Char('\t')))
            ++i;
        if (i >= length)
            break;
        QString argument;
        bool quoted = false;
        while (i < length) {
            const QChar c = commandLine.at(i);
            if (!quoted && (c == QLatin1Char(' ') || c == QLatin1Char('\t')))
                break;
            if (c == QLatin1Char('\\')) {
                int backslashes = 0;
                while (i < length && commandLine.at(i) == QLatin1Char('\\')) {
                    ++backslashes;
                    ++i;
                }
                if (i < length && commandLine.at(i) == QLatin1Char('"')) {
                    argument += QString(backslashes / 2, QLatin1Char('\\'));
                    if (backslashes % 2) {
                        argument += QLatin1Char('"');
                        ++i;
                    }
                } else {
                    argument += QString(backslashes, QLatin1Char('\\'));
                }
                continue;
            }
            if (c == QLatin1Char('"')) {
                if (quoted && i + 1 < length && commandLine.at(i + 1) == QLatin1Char('"')) {
                    argument += QLatin1Char('"');
                    i += 2;
                    continue;
                }
                quoted = !quoted;
                ++i;
                continue;
            }
            argument += c;
            ++i;
        }
        parts << argument;
    }
    return parts;
}

bool startDetached(const QString &commandLine)
{
    QStringList parts = splitCommandLine(commandLine);
    if (parts.isEmpty() || parts.first().isEmpty())
        return false;
    const QString program = parts.takeFirst();
    return QProcess::startDetached(program, parts);
}

int runAndWait(const QString &program, const QStringList &arguments)
{
    QList<QByteArray> encoded;
    encoded << QFile::encodeName(program);
    for (const QString &argument : arguments)
        encoded << argument.toLocal8Bit();
    std::vector<char *> argv;
    for (QByteArray &item : encoded)
        argv.push_back(item.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    pid_t waited;
    do {
        waited = ::waitpid(pid, &status, 0);
    } while (waited < 0 && errno == EINTR);
    if (waited != pid)
        return -2;
    if (!WIFEXITED(status))
        return -3;
    return WEXITSTATUS(status);
}

} // namespace Platform
