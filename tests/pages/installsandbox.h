// A throw-away machine for the installation pages' tests: common application data with the
// Download Manager's install-path record, a Download Manager folder whose name holds a blank,
// a private temporary folder, and the stand-in programs (tests/pages/fixtures/toolrecorder.cpp)
// steered and read through the files beside them. A small tmpfs gives a real full disk.
#pragma once

#include "packagewriter.h"
#include "scopedenvironment.h"
#include "smalldisk.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace InstallTest {

using TestFiles::readFile;
using TestFiles::writeFile;

class Sandbox
{
public:
    Sandbox()
    {
        if (!root.isValid())
            return;
        QDir(root.path()).mkpath(QStringLiteral("appdata"));
        QDir(root.path()).mkpath(QStringLiteral("tmp"));
        environment.set("ZANDREL_COMMON_APPDATA", QFile::encodeName(appData()));
        environment.set("TMPDIR", QFile::encodeName(tempDir()));
        // Reboot is never asked of the real system.
        environment.set("ZANDREL_TEST_REBOOT_FILE", QFile::encodeName(path(QStringLiteral("reboot.txt"))));
        valid = true;
    }

    Sandbox(const Sandbox &) = delete;
    Sandbox &operator=(const Sandbox &) = delete;

    bool isValid() const { return valid; }
    QString path(const QString &relative) const { return root.filePath(relative); }
    QString appData() const { return path(QStringLiteral("appdata")); }
    QString tempDir() const { return path(QStringLiteral("tmp")); }
    QString daFolder() const { return path(QStringLiteral("programs/Zandrel Download Manager")); }
    QString recordPath() const { return appData() + QStringLiteral("/Zandrel/DA/InstallPath/DAInstallationPath.xml"); }

    // Points the install-path record at folder and makes the folder.
    bool install(const QString &folder) const
    {
        return QDir().mkpath(folder)
            && writeFile(recordPath(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DAInstallationPath>"
                                           + folder.toUtf8() + "</DAInstallationPath>\n");
    }

private:
    QTemporaryDir root;
    // Put back before root goes: the next sandbox's own folder is made below the temporary
    // folder this one found; left pointing at this removed folder, it would land at the root
    // of the file system.
    ScopedEnvironment environment;
    bool valid = false;
};

// A package whose header names configFile and the version; its tree holds plugin/readme.txt.
inline QByteArray package(const QString &configFile, const QString &versionName = QStringLiteral("1.0"),
                          const QString &versionNumber = QStringLiteral("5"))
{
    QTemporaryDir source;
    QByteArray tree;
    QString error;
    if (!source.isValid() || !writeFile(source.filePath(QStringLiteral("plugin/readme.txt")), "plug-in file\n")
        || !PackageWriter::serialize_folder(source.path(), tree, &error))
        return QByteArray();
    PackageInfo info;
    info.targetFolder = QStringLiteral("$install");
    info.versionName = versionName;
    info.versionNumber = versionNumber;
    info.configFile = configFile;
    return PackageWriter::build_package(info, tree, 6);
}

// A configuration file with the version item under root.
inline QByteArray configuration(const QByteArray &root, const QByteArray &name, const QByteArray &number)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + root + ">\n    <AppVersion>\n        <key name=\"" + name
        + "\">\n            <integer>" + number + "</integer>\n        </key>\n    </AppVersion>\n</" + root + ">\n";
}

// The stand-in program at path: the recorder's bytes, then appended, padded with zero bytes
// to size when that is larger. Earlier records beside it are removed.
inline bool placeTool(const QString &path, const QByteArray &appended = QByteArray(), qint64 size = 0)
{
    for (const char *suffix : {".args", ".pid", ".mode", ".cwd", ".peeked", ".hold", ".exit", ".peek", ".signal", ".term"})
        QFile::remove(path + QLatin1String(suffix));
    QByteArray bytes = readFile(QStringLiteral(TOOL_RECORDER_PATH)) + appended;
    if (bytes.size() < size)
        bytes.append(QByteArray(size - bytes.size(), '\0'));
    QFile::remove(path);
    return writeFile(path, bytes)
        && QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                           | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
}

inline bool setExit(const QString &tool, const QByteArray &code) { return writeFile(tool + ".exit", code); }
inline bool hold(const QString &tool) { return writeFile(tool + ".hold", QByteArray()); }
inline bool release(const QString &tool) { return QFile::remove(tool + ".hold"); }
inline bool peek(const QString &tool, const QString &file) { return writeFile(tool + ".peek", file.toUtf8()); }
inline bool hasRun(const QString &tool) { return QFile::exists(tool + ".args"); }
// The tool records SIGTERM and goes on; only the hold's end or SIGKILL ends it.
inline bool ignoreTerm(const QString &tool) { return writeFile(tool + ".term", "ignore"); }
// Whether the tool was asked to end with SIGTERM.
inline bool gotTerm(const QString &tool) { return readFile(tool + ".signal") == "TERM\n"; }

// The arguments the tool got, after the program; a marker when it never ran.
inline QStringList arguments(const QString &tool)
{
    if (!hasRun(tool))
        return {QStringLiteral("<never ran>")};
    QStringList lines = QString::fromUtf8(readFile(tool + ".args")).split(QLatin1Char('\n'));
    lines.removeLast();
    return lines;
}

// True when the process the tool recorded is gone and reaped: a zombie still answers signal 0.
inline bool isGone(const QString &tool)
{
    const pid_t pid = pid_t(readFile(tool + ".pid").toLongLong());
    return pid > 0 && ::kill(pid, 0) == -1 && errno == ESRCH;
}

using TestFiles::SmallDisk;

// Fills the disk of folder with one file until exactly freeBytes are left for the caller;
// false when that cannot be done.
inline bool leaveFree(const QString &folder, quint64 freeBytes)
{
    const auto available = [&folder]() {
        struct statvfs info;
        return ::statvfs(QFile::encodeName(folder).constData(), &info) == 0 ? quint64(info.f_bavail) * info.f_frsize
                                                                              : quint64(0);
    };
    const quint64 now = available();
    if (now < freeBytes)
        return false;
    if (now > freeBytes && !writeFile(folder + "/filler", QByteArray(qsizetype(now - freeBytes), 'f')))
        return false;
    return available() == freeBytes;
}

} // namespace InstallTest
