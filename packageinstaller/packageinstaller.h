// Brevanta's run: finds its package, verifies and unpacks it, installs the file tree into the
// Download Manager's folder (with backups of replaced files) or into a fresh temporary folder,
// and runs the package's auto-executed program. Every step logs its entry and exit under the
// "[Molvane.exe]" origin; the first failed step decides the exit code.
#pragma once

#include "packageinfo.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <memory>

class FileRestore;
class InflatingDevice;
class NTreeNode;
class QIODevice;
class StagedFileWriter;

class PackageInstaller
{
public:
    // Exit codes of the run, one per step that can fail; 10 + N when the auto-executed
    // program ended with N.
    enum ExitCode {
        Success = 0,
        OpenDataFileFailed = 1,
        ReadDataFailed = 2,
        CheckSumFailed = 3,
        DetachDataFailed = 4,
        TargetFolderFailed = 5,
        ExtractFilesFailed = 6,
        // The auto-executed program was ended by a signal (a crash or a kill): no ordinary
        // exit gives this code, as 10 + N starts above it.
        AutoExecCrashed = 7,
        AutoExecFailedBase = 10,
        // A process exit status holds 8 bits: larger codes are capped here so that a
        // failed program can never read as success or as one of the steps above.
        HighestExitCode = 255,
    };

    PackageInstaller();
    ~PackageInstaller();

    PackageInstaller(const PackageInstaller &) = delete;
    PackageInstaller &operator=(const PackageInstaller &) = delete;

    // Rolls back an interrupted installation first, runs every step, cleans up the temporary
    // items of the run and returns the exit code. An interrupted installation that cannot be
    // rolled back gives ExtractFilesFailed, without a usable temporary folder the code is
    // TargetFolderFailed; no step runs then. Call it once.
    int run();

    // The steps, in the order run() calls them.
    QString getExePath() const;
    bool openDataFile();
    bool readData();
    bool countDataCheckSum();
    bool detachData();
    bool getTargetFolder();
    bool WritePidToRelatePath(const QString &folder) const;
    bool extractFiles();
    void execTheAuto(int &exitCode);

    // The one walk of an installation into the Download Manager's folder: for each node, in
    // tree order, the folder is made, or the file is entered in the journal (with the old
    // copy of a file it replaces) and written beside its target, its bytes pulled in order
    // from contents. False, at the first node, when that fails (the walk stops there).
    bool backupFiles(const QString &folder, const NTreeNode *node, QIODevice &contents, bool isRoot = true);
    void restoreFiles();
    // False when the installation could not be made lasting (the journal is then in place
    // again and restoreFiles rolls it back).
    bool removeBackup();

    // The command line that runs the auto-executed file at path: the quoted path, or for a
    // Windows Installer package "msiexec /package " and the quoted path with backslashes;
    // then one blank and the arguments when there are any.
    static QString autoExecCommandLine(const QString &path, const QString &autoExecFile,
                                       const QString &autoExecArgs);

    // True when path, taken relative to a folder, names something inside it: not absolute,
    // no ".." step, no NUL. The empty path (nothing to run) passes.
    static bool isInsideRelativePath(const QString &path);

    // Exit code of a run whose auto-executed program ended with childExitCode.
    static int autoExecExitCode(int childExitCode);

private:
    void cleanUp();
    // Rolls back an installation into the recorded Download Manager's folder that a killed
    // run left; false when that could not finish (its journal and old copies stay).
    bool recoverInterruptedInstallation() const;
    // Refuses, with a warning, an autoExecFile that could name a file outside the target.
    bool autoExecFileStaysInside() const;
    // Makes the target folder with every missing parent, remembering which it made.
    bool makeTargetFolder();
    // Removes, deepest first, the folders makeTargetFolder made (when they are empty again).
    void removeMadeFolders();
    bool installIntoDownloadManager(QIODevice &contents);
    // True when the tree was read from a file, or its payload inflated to the end, sound.
    bool payloadIsSound();
    // After a failed step: true, with detachData's warning, when the payload that the
    // extraction reads as it inflates turns out damaged or unreadable.
    bool payloadTurnedOutDamaged();
    // Writes node's bytes from contents into the next staged file for path.
    bool writeStagedFile(const QString &path, const NTreeNode &node, QIODevice &contents);

    std::unique_ptr<FileRestore> m_restore;
    std::unique_ptr<StagedFileWriter> m_writer; // writes the staged files of $install
    QFile m_packageFile;
    // Where the header starts in the package file; read from there on as a stream.
    qint64 m_packageStart = 0;
    PackageInfo m_info;
    // The uncompressed tree: a file with no name in the temporary folder, so that nothing of
    // it stays there whatever ends the run.
    std::unique_ptr<QFile> m_treeFile;
    // Or, for the Download Manager's folder, the tree as it is inflated from the payload in
    // the package file.
    std::unique_ptr<InflatingDevice> m_inflated;
    QString m_targetDir;
    QStringList m_madeFolders;
    std::unique_ptr<NTreeNode> m_tree;
};
