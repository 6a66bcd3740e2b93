// Brevanta's run: finds its package, verifies and unpacks it, installs the file tree into the
// Download Manager's folder (with backups of replaced files) or into a fresh temporary folder,
// and runs the package's auto-executed program. Every step logs its entry and exit under the
// "[Molvane.exe]" origin; the first failed step decides the exit code.
#pragma once

#include "packageinfo.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <memory>

class FileRestore;
class NTreeNode;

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

    // Backups of the files that an installation into the Download Manager's folder replaces,
    // at the paths the extraction writes. False, at the first file, when an existing file could
    // not be backed up (the walk stops there).
    bool backupFiles(const QString &folder, const NTreeNode *node, bool isRoot = true);
    void restoreFiles();
    void removeBackup();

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

    std::unique_ptr<FileRestore> m_restore;
    QFile m_packageFile;
    // Where the header starts in the package file; read from there on as a stream.
    qint64 m_packageStart = 0;
    PackageInfo m_info;
    QString m_uncompressedFile;
    QString m_targetDir;
    std::unique_ptr<NTreeNode> m_tree;
};
