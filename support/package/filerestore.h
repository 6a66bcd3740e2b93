// Keeps what an installation into a folder replaces, so that a failed or interrupted
// installation can be rolled back, even by a later run after a kill or a power cut.
//
// Everything lives on the target's own file system, in the private folder ".zfrtemp" inside
// the target folder: the old copy of each replaced file is a hard link to it (named by the
// file's number), and the journal lists every file the installation writes (replaced or new)
// and every folder it creates. The installation writes each file beside its target under a
// staging name, flushes them all, and only then renames them over their targets.
//
// Order of use: begin, storeFile / storeNewFolder for every item in the order the extraction
// writes them, commit (the journal is on disk from then on), the extraction through
// nextStagingPath, flushStaged, replaceAll; then removeAllBackups on success or
// restoreAllFiles on failure. recover rolls back what a killed run left.
#pragma once

#include <QFile>
#include <QString>

#include <memory>

class QDataStream;

class FileRestore
{
public:
    // Name of the backup folder inside the target folder.
    static const char BackupFolderName[];

    // Nothing happens on disk until begin.
    explicit FileRestore(const QString &targetDir);
    // Before commit: removes the old copies and the unfinished journal (nothing was replaced
    // yet). After commit: leaves the journal and the old copies for the next run.
    ~FileRestore();
    FileRestore(const FileRestore &) = delete;
    FileRestore &operator=(const FileRestore &) = delete;

    // Makes the private backup folder (mode 0700) and starts the journal. False, with a
    // warning, when that is not possible or a backup folder is already there.
    bool begin();
    // Records filePath (inside the target folder) before the installation writes it. An
    // existing regular file gets its old copy now, a hard link that costs no space. Nothing at
    // the path (or a folder in the way) is recorded as new, with the warning that nothing
    // could be stored, so that a rollback deletes what the installation creates there.
    // False, with nothing recorded, when the old copy could not be made or the path is neither
    // a regular file nor missing: the caller must then not write that path.
    bool storeFile(const QString &filePath);
    // Records a folder the installation is about to create; a rollback removes it again when
    // it is empty by then.
    void storeNewFolder(const QString &folderPath);
    // Puts the journal on disk under its final name; from then on a later run rolls back.
    bool commit();

    // Where the extraction writes the next file, in the order storeFile recorded them: a name
    // beside filePath that only this installation uses.
    QString nextStagingPath(const QString &filePath);
    // Flushes every staged file and created folder to disk (one syncfs on the target's file
    // system).
    bool flushStaged();
    // Renames every staged file over its target, in journal order. stopRequested is asked
    // before each file; a true answer stops the replacement (false is returned, nothing
    // logged).
    bool replaceAll(bool (*stopRequested)() = nullptr);

    // Rolls back by the journal: every replaced file gets its old copy back (bytes, mode,
    // owner and times: the same file), every file and folder the installation created goes.
    // Each step is logged. True when the rollback finished and the journal and old copies are
    // gone; false when something could not be put back: the journal and the old copies stay,
    // and the log says where.
    bool restoreAllFiles();
    // After a successful installation: waits until the replacement is on disk, removes the
    // journal, then the old copies and the backup folder.
    void removeAllBackups();

    // Looks for what an installation into targetDir left behind when it was killed and
    // rolls it back (or only removes leftovers when it had not started replacing or had
    // finished). True when nothing is left; false when the rollback could not finish, with
    // the journal and old copies kept where the log says.
    static bool recover(const QString &targetDir);

    QString backupDirPath() const { return m_backupDir; }
    QString journalPath() const;

private:
    enum class Stage { Idle, Recording, Committed, Finished };

    QString relativePath(const QString &filePath) const;
    QString stagingPath(const QString &relative, quint64 index) const;
    QString oldCopyPath(quint64 index) const;
    void writeRecord(char kind, quint64 index, const QString &relative);
    bool rollBack(bool recovering);
    void removeBackupFolder();

    QString m_targetDir;
    QString m_backupDir;
    QByteArray m_token;
    Stage m_stage = Stage::Idle;
    QFile m_journal;
    std::unique_ptr<QDataStream> m_stream;
    quint64 m_recorded = 0;
    quint64 m_staged = 0;
};
