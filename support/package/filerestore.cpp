#include "filerestore.h"

#include "logging.h"
#include "platform.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QTemporaryFile>

#include <sys/stat.h>

namespace {

// The shared backup folder when it is safe to use: made private (mode 0700) when missing,
// refused when it is a symbolic link, not a folder or someone else's. A fresh private folder
// stands in then; an empty string when not even that can be made.
QString privateBackupFolder()
{
    const QString shared = QDir::tempPath() + QLatin1String("/zfrtemp");
    QDir().mkpath(QDir::tempPath());
    ::mkdir(QFile::encodeName(shared).constData(), 0700);
    if (Platform::isOwnedPrivateDir(shared))
        return shared;
    return Platform::makePrivateTempDir(QStringLiteral("zfrtemp."));
}

} // namespace

FileRestore::FileRestore()
    : backupDir(privateBackupFolder())
{
}

FileRestore::~FileRestore()
{
    removeAllBackups();
    // Copies a killed run left behind keep the folder; removing it then fails quietly.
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
    // A file the installation creates anew has nothing to copy; it is still recorded, so
    // that a failed installation deletes it again.
    if (!QFile::copy(filePath, backup))
        qWarning() << "[FileRestore::storeFile] Failed to store the file" << quoted(filePath);
    storedFiles.append(filePath);
    backups.append(backup);
    return true;
}

bool FileRestore::restoreAllFiles()
{
    bool allRestored = true;
    for (qsizetype i = 0; i < storedFiles.size(); ++i) {
        QFile::remove(storedFiles.at(i));
        if (!QFile::copy(backups.at(i), storedFiles.at(i))) {
            qWarning() << "[FileRestore::restoreAllFiles] Failed to restore the file" << quoted(storedFiles.at(i));
            allRestored = false;
        }
    }
    return allRestored;
}

void FileRestore::removeAllBackups()
{
    for (const QString &backup : std::as_const(backups))
        QFile::remove(backup);
    storedFiles.clear();
    backups.clear();
}
