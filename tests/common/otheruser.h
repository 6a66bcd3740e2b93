// A second local user for tests about what other users can do: user and group 65534
// ("nobody"), reached through setpriv. Only root can become another user; tests skip
// without it.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace OtherUser {

constexpr int Id = 65534;

inline bool available()
{
    return ::geteuid() == 0 && QFileInfo(QStringLiteral("/usr/bin/setpriv")).isExecutable();
}

inline const char *skipReason()
{
    return "acting as a second user needs root and setpriv";
}

// The command line that runs program with arguments as the other user.
inline QStringList asOtherUser(const QStringList &command)
{
    return QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                       QStringLiteral("--clear-groups")}
        + command;
}

// Starts a shell command as the other user, not waiting for it.
inline std::unique_ptr<QProcess> start(const QString &shellCommand)
{
    auto process = std::make_unique<QProcess>();
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->start(QStringLiteral("/usr/bin/setpriv"),
                   asOtherUser({QStringLiteral("/bin/sh"), QStringLiteral("-c"), shellCommand}));
    return process;
}

// Runs a shell command as the other user: its exit code, or -1 when it did not end on its
// own within a minute. Its output goes to *output when given.
inline int run(const QString &shellCommand, QByteArray *output = nullptr)
{
    const auto process = start(shellCommand);
    if (!process->waitForFinished(60000)) {
        process->kill();
        process->waitForFinished();
        return -1;
    }
    if (output)
        *output = process->readAll();
    return process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
}

// Makes folder one that every user may create files in, as /tmp is (mode 01777 unless told
// otherwise), and lets every user pass through the folders from it up to root (a test's own
// temporary folder). False when a folder above root keeps others out.
inline bool makeShared(const QString &folder, const QString &root, mode_t mode = 01777)
{
    if (::chmod(QFile::encodeName(folder).constData(), mode) != 0)
        return false;
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    for (QString above = QFileInfo(QFileInfo(folder).canonicalFilePath()).absolutePath();
         above != QLatin1String("/"); above = QFileInfo(above).absolutePath()) {
        const QByteArray path = QFile::encodeName(above);
        struct stat info;
        if (::stat(path.constData(), &info) != 0)
            return false;
        if (info.st_mode & S_IXOTH)
            continue;
        if (!above.startsWith(canonicalRoot) || ::chmod(path.constData(), (info.st_mode & 07777) | 0055) != 0)
            return false;
    }
    return true;
}

// The shell's way of writing text: single quotes, and a single quote closed, escaped and
// reopened.
inline QString shellQuoted(const QString &text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// A folder everyone may create files in (sticky, as /tmp) for the life of the object, such as
// the folder the program under test runs from; it gets its mode back afterwards.
class SharedFolder
{
public:
    explicit SharedFolder(const QString &folder)
        : m_path(QFile::encodeName(folder))
    {
        struct stat info;
        m_shared = ::stat(m_path.constData(), &info) == 0;
        m_mode = info.st_mode & 07777;
        m_shared = m_shared && ::chmod(m_path.constData(), 01777) == 0;
    }
    ~SharedFolder()
    {
        if (m_shared)
            ::chmod(m_path.constData(), m_mode);
    }
    SharedFolder(const SharedFolder &) = delete;
    SharedFolder &operator=(const SharedFolder &) = delete;

    bool isShared() const { return m_shared; }

private:
    QByteArray m_path;
    mode_t m_mode = 0;
    bool m_shared = false;
};

// A file of the other user's at path, as if they had put it there.
inline bool plantFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size()
        && file.flush() && ::chown(QFile::encodeName(path).constData(), Id, Id) == 0;
}

} // namespace OtherUser
