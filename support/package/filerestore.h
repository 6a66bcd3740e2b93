// Keeps backup copies of the files an installation replaces, to put them back if it fails.
#pragma once

#include <QString>
#include <QStringList>

class FileRestore
{
public:
    // Sets backupDir to "zfrtemp" in the temporary folder and creates it privately (mode 0700).
    // An existing "zfrtemp" that is a symbolic link, not a folder or not ours is not used; a
    // fresh private folder takes its place.
    FileRestore();
    // removeAllBackups, then removes backupDir when it is empty.
    ~FileRestore();
    FileRestore(const FileRestore &) = delete;
    FileRestore &operator=(const FileRestore &) = delete;

    // Records a backup copy of filePath. True when a backup name was obtained, also when the
    // copy itself failed (a file that did not exist yet); false when no name could be made.
    bool storeFile(const QString &filePath);
    // Puts every stored file back (deleting what stands at its path first). True when every
    // copy-back succeeded; a file that had no backup copy is then deleted and counts as failed.
    bool restoreAllFiles();
    // Deletes every backup copy and empties both lists.
    void removeAllBackups();

    const QString &backupDirPath() const { return backupDir; }
    const QStringList &storedFilePaths() const { return storedFiles; }
    const QStringList &backupPaths() const { return backups; }

private:
    QString backupDir;
    QStringList storedFiles;
    QStringList backups;
};
