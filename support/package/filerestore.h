// Keeps what an installation into a folder replaces, so that a failed or interrupted
// installation can be rolled back, even by a later run after a kill or a power cut.
//
// Everything lives on the target's own file system, in the private folder ".zfrtemp" inside
// the target folder: the old copy of each replaced file is a hard link to it (named by the
// file's number), and the journal lists every file the installation writes (replaced or new)
// and every folder it creates. The installation writes each file beside its target under a
// staging name, flushes them all, puts the journal on disk, and only then renames them over
// their targets.
//
// The target folder is opened once; everything below it is reached from that descriptor one
// name at a time, never through a symbolic link: a link on the way stops the installation
// before anything is replaced. Run as root, a target folder that another user owns or may
// write to (or that lies in a folder another user may write to, sticky folders aside) is
// refused the same way.
//
// Order of use, in one walk over the tree: begin; for each folder makeFolder, for each file
// storeFile then createStagedFile (the journal record is written before the staged file is
// made, so that a kill leaves nothing the next run cannot find); then flushStaged, commit (the
// journal is on disk from then on), replaceAll; then removeAllBackups on success or
// restoreAllFiles on failure. recover rolls back what a killed run left.
#pragma once

#include "filedescriptor.h"

#include <QByteArray>
#include <QSet>
#include <QString>

#include <deque>
#include <memory>

class FolderCache;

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

    // Opens the target folder, makes the private backup folder (mode 0700) in it and starts
    // the journal. False, with a warning, when that is not possible, a backup folder is
    // already there, or (run as root) another user could change the target folder.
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
    // Makes the folder at folderPath (inside the target folder) unless it is there: recorded
    // first, then made. False, with a warning, when a link or anything but a folder stands
    // there (a file does not turn into a folder).
    bool makeFolder(const QString &folderPath);
    // Puts the journal on disk under its final name; from then on a later run rolls back.
    bool commit();

    // Where the extraction writes the next file, in the order storeFile recorded them: a name
    // beside filePath that only this installation uses; empty, with a warning, when filePath
    // is not the next file recorded (nothing may be staged out of the journal's order).
    QString nextStagingPath(const QString &filePath);
    // Creates the next staged file (the name nextStagingPath gives) through the descriptor of
    // its folder, new and never through a link, with mode 0755, and returns its open
    // descriptor, which the caller owns; -1, with a warning, on failure.
    int createStagedFile(const QString &filePath);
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
    // journal (on disk too), then the old copies and the backup folder. False, with a warning,
    // when the replacement or the journal's removal could not be flushed: the journal is then
    // in place again (or, failing that, the warning says so) and restoreAllFiles rolls the
    // installation back.
    bool removeAllBackups();

    // Looks for what an installation into targetDir left behind when it was killed and
    // rolls it back (or only removes leftovers when it had not started replacing or had
    // finished). True when nothing is left; false when the rollback could not finish, with
    // the journal and old copies kept where the log says.
    static bool recover(const QString &targetDir);

    QString backupDirPath() const { return m_backupDir; }
    QString journalPath() const;

private:
    enum class Stage { Idle, Recording, Committed, Finished };
    // What a rollback undoes: a committed journal everything, an unfinished one (nothing was
    // replaced yet) only the staged files and the folders it made.
    enum class Undo { Committed, Unfinished };

    bool openTarget();
    bool targetIsSafe() const;
    QString relativePath(const QString &filePath) const;
    QString stagingPath(const QString &relative, quint64 index) const;
    QString oldCopyPath(quint64 index) const;
    // The open folder that holds relative (a path below the target), or -1 with a warning
    // naming the link or the failure when that folder cannot be reached.
    int folderOf(const QByteArray &relative, const char *origin, bool quietWhenMissing = false);
    void writeRecord(char kind, quint64 index, const QByteArray &relative);
    bool writePendingRecords();
    bool takeNextToStage(const QString &relative);
    bool rollBack(Undo undo);
    bool reinstateJournal(int journalFd);
    bool removeBackupFolder();
    // Removes every file in the backup folder.
    void removeOldCopies();

    QString m_targetDir;
    QString m_backupDir;
    QByteArray m_token;
    Stage m_stage = Stage::Idle;
    Platform::FileDescriptor m_root{-1};
    Platform::FileDescriptor m_backup{-1};
    Platform::FileDescriptor m_journal{-1};
    std::unique_ptr<FolderCache> m_folders;
    // Records not yet written to the journal; written before the next item is made on disk.
    QByteArray m_pending;
    // The folders this installation made, below the target.
    QSet<QByteArray> m_madeFolders;
    // Files entered in the journal and not yet staged, in journal order.
    std::deque<QString> m_toStage;
    bool m_journalFailed = false;
    quint64 m_recorded = 0;
    quint64 m_staged = 0;
};
