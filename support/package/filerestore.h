// Keeps backup copies of the files an installation replaces, to put them back if it fails.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <sys/types.h>
#include <time.h>

class FileRestore
{
public:
    // Sets backupDir to "zfrtemp" in the temporary folder and creates it privately (mode 0700).
    // An existing "zfrtemp" that is a symbolic link, not a folder or not ours is not used; a
    // fresh private folder takes its place. Without a temporary folder backupDir stays empty
    // and nothing can be stored.
    FileRestore();
    // removeAllBackups, then removes backupDir when it is empty (kept backups keep it).
    ~FileRestore();
    FileRestore(const FileRestore &) = delete;
    FileRestore &operator=(const FileRestore &) = delete;

    // Records filePath before the installation writes it. An existing file is copied whole
    // to its backup (mode, owner and times are remembered). Nothing at the path (or a folder,
    // which the installation cannot write over) is recorded without a copy, so that a
    // restore deletes what the installation creates there; that case still returns true.
    // False, with nothing recorded, when no backup name could be made, when an existing file
    // could not be copied whole (a full disk) or is not a regular file (a link would be
    // written through): the caller must then not write that path.
    bool storeFile(const QString &filePath);
    // Records a folder the installation is about to create; a restore removes it again when
    // it is empty by then.
    void storeNewFolder(const QString &folderPath);
    // Puts every stored file back: first deletes the files that had no backup (on a full
    // disk their space is what the restored files need), then writes each backup to a
    // temporary file beside its file and renames it over. A file whose bytes, mode and
    // owner are still the old ones is left as it is. True when every stored file had a
    // backup and got it back; a file that still cannot be restored keeps its backup (named
    // in the log), which removeAllBackups then leaves in place.
    bool restoreAllFiles();
    // Deletes every backup copy except those a failed restore keeps, and empties the lists.
    void removeAllBackups();

    const QString &backupDirPath() const { return backupDir; }
    const QStringList &storedFilePaths() const { return storedFiles; }
    const QStringList &backupPaths() const { return backups; }
    // Backups of files that could not be restored; they outlive this object.
    const QStringList &keptBackupPaths() const { return keptBackups; }

    // What a restore gives back besides the bytes.
    struct FileState
    {
        bool copied = false;
        mode_t mode = 0;
        uid_t owner = 0;
        gid_t group = 0;
        timespec accessed{};
        timespec modified{};
    };

private:
    bool restoreFile(qsizetype index) const;

    QString backupDir;
    QStringList storedFiles;
    QStringList backups;
    QList<FileState> states;
    QStringList newFolders;
    QStringList keptBackups;
};
