#include "packageinstaller.h"

#include "filechecksumhelper.h"
#include "filedescriptor.h"
#include "filerestore.h"
#include "fshelper.h"
#include "hdasysconfigreader.h"
#include "hzandrelsysinfo.h"
#include "inflatingdevice.h"
#include "installstop.h"
#include "logging.h"
#include "ntreenode.h"
#include "ntreeutil.h"
#include "packagesource.h"
#include "packagestream.h"
#include "paralleluncompress.h"
#include "platform.h"
#include "stagedfilewriter.h"
#include "temporarydir.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <QXmlStreamWriter>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

const char InstallTarget[] = "$install";
const char TempTarget[] = "$temp";

void discardMessage(QtMsgType, const QMessageLogContext &, const QString &)
{
}

// Holds back the messages of a look-up whose failures another step reports.
class QuietLog
{
public:
    QuietLog()
        : m_previous(qInstallMessageHandler(discardMessage))
    {
    }
    ~QuietLog() { qInstallMessageHandler(m_previous); }
    QuietLog(const QuietLog &) = delete;
    QuietLog &operator=(const QuietLog &) = delete;

private:
    QtMessageHandler m_previous;
};

// The uncompressed tree file, read once it is whole: its size is asked once, not for every
// field of every record (reading a tree of a million entries would otherwise ask the file
// system millions of times).
class TreeFile : public QFile
{
public:
    void freezeSize()
    {
        m_size = QFile::size();
        m_frozen = true;
    }
    qint64 size() const override { return m_frozen ? m_size : QFile::size(); }

private:
    qint64 m_size = 0;
    bool m_frozen = false;
};

// A file for the tree in the temporary folder that has no name there: a kill or a power cut
// leaves nothing behind. Where the file system cannot make one, a named file is unlinked at
// once. -1 on failure.
int openUnnamedFile(const QString &folder)
{
    const QByteArray path = QFile::encodeName(folder);
    const int fd = ::open(path.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL))
        return fd;
    QByteArray name = path + "/qt_temp.XXXXXX";
    const int named = ::mkostemp(name.data(), O_CLOEXEC);
    if (named >= 0 && ::unlink(name.constData()) != 0) {
        ::close(named);
        return -1;
    }
    return named;
}

// The Download Manager's folder the install-path record names, or an empty string. Its
// problems (no record, no Common.cfg) are getTargetFolder's to report, once, and only when
// the package installs there.
QString recordedInstallFolder()
{
    QuietLog quiet;
    const QString record = HZandrelSysInfo::get_install_path_record_file_path();
    if (record.isEmpty() || !QFileInfo::exists(record))
        return QString();
    return HZandrelSysInfo::get_install_path();
}

} // namespace

PackageInstaller::PackageInstaller() = default;

PackageInstaller::~PackageInstaller() = default;

int PackageInstaller::run()
{
    int exitCode = Success;
    // A termination request is honoured at the next file, by rolling back, never halfway.
    InstallStop::watchTermination();
    // Before anything that can fail: a run that was killed while installing is rolled back
    // first, and nothing is installed over one that cannot be.
    if (!recoverInterruptedInstallation()) {
        exitCode = ExtractFilesFailed;
    } else if (Platform::tempPath().isEmpty()) {
        // The tree file and a "$temp" target need it; without one nothing of the run may land
        // at "/" instead.
        qWarning() << "[Molvane.exe main] Failed to find a usable temporary folder!";
        exitCode = TargetFolderFailed;
    } else if (!openDataFile())
        exitCode = OpenDataFileFailed;
    else if (!readData())
        exitCode = ReadDataFailed;
    else if (!countDataCheckSum())
        exitCode = CheckSumFailed;
    else if (!detachData())
        exitCode = DetachDataFailed;
    else if (!getTargetFolder())
        exitCode = payloadTurnedOutDamaged() ? DetachDataFailed : TargetFolderFailed;
    else if (!extractFiles())
        exitCode = payloadTurnedOutDamaged() ? DetachDataFailed : ExtractFilesFailed;
    else
        execTheAuto(exitCode);

    cleanUp();
    return exitCode;
}

void PackageInstaller::cleanUp()
{
    // The tree file has no name: closing it is all that its removal takes.
    m_treeFile.reset();
    m_inflated.reset();

    if (m_info.targetFolder == QLatin1String(TempTarget) && !m_targetDir.isEmpty()) {
        // Gives the auto-executed program's own children a moment to let go of their files.
        QThread::msleep(200);
        // dir_rm_sub logs its own failures; a folder it could not empty stays behind.
        FSHelper::dir_rm_sub(m_targetDir);
        QDir().rmdir(m_targetDir);
    }
    m_restore.reset();
}

bool PackageInstaller::recoverInterruptedInstallation() const
{
    // Only the folder the record names can hold an installation of ours.
    const QString folder = recordedInstallFolder();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return true;
    return FileRestore::recover(folder);
}

QString PackageInstaller::getExePath() const
{
    qDebug() << "[Molvane.exe] Enter getExePath()";
    const QString path = QCoreApplication::applicationFilePath();
    qDebug() << "[Molvane.exe] Leave getExePath()";
    return path;
}

bool PackageInstaller::openDataFile()
{
    qDebug() << "[Molvane.exe] Enter openDataFile()";
    const QString dataFile = QFileInfo(getExePath()).absolutePath() + QLatin1String("/data.bin");
    // A "data.bin" that another user may have put beside the program (a setup program in a
    // shared folder) would choose what runs with the starter's rights; one that is no plain
    // file counts as none, and the package appended to the program itself is read instead.
    m_packageFile.setFileName(dataFile);
    if (Platform::openFileBeside(m_packageFile, "[Molvane.exe openDataFile] Ignoring the package file of another user:")
        != Platform::BesideFile::Opened) {
        m_packageFile.setFileName(getExePath());
        // Only a plain file is read: opening a named pipe would wait for a writer for ever.
        if (!Platform::openRegularFile(m_packageFile, QIODevice::ReadOnly)) {
            qWarning() << "[Molvane.exe openDataFile] Failed to open the data file!";
            return false;
        }
    }
    qDebug() << "[Molvane.exe] Leave openDataFile()";
    return true;
}

bool PackageInstaller::readData()
{
    qDebug() << "[Molvane.exe] Enter readData()";
    // Only the header's place is looked for here; the package is read from it as a stream by
    // the steps that follow, so memory does not grow with the package.
    switch (PackageSource::find_marker(m_packageFile, package_marker(), m_packageStart)) {
    case PackageSource::MarkerSearch::ReadFailed:
        qWarning() << "[Molvane.exe readData] Failed to read data from the Molvane package file!";
        return false;
    case PackageSource::MarkerSearch::NotFound:
        qWarning() << "[Molvane.exe readData] Failed to find the data!";
        return false;
    case PackageSource::MarkerSearch::Found:
        break;
    }
    qDebug() << "[Molvane.exe] Leave readData()";
    return true;
}

bool PackageInstaller::countDataCheckSum()
{
    qDebug() << "[Molvane.exe] Enter countDataCheckSum()";
    // Opening the window only fails without memory for its chunk: the sum cannot be had.
    PackageSource package(m_packageFile, m_packageStart);
    if (!package.open(QIODevice::ReadOnly)) {
        qWarning() << "[Molvane.exe countDataCheckSum] Failed to count the data checksum!";
        return false;
    }
    QDataStream stream(&package);
    PackageStream::prepare(stream);
    read_package_info(stream, m_info);

    quint64 sum = 0;
    if (!FileCheckSumHelper::countCheckSum(stream, m_info.dataLength, sum)) {
        qWarning() << "[Molvane.exe countDataCheckSum] Failed to count the data checksum!";
        return false;
    }
    if (sum != m_info.checkSum) {
        qWarning() << "[Molvane.exe countDataCheckSum] The Molvane package file checksum error!";
        return false;
    }
    qDebug() << "[Molvane.exe] Leave countDataCheckSum()";
    return true;
}

bool PackageInstaller::detachData()
{
    qDebug() << "[Molvane.exe] Enter detachData()";
    auto package = std::make_unique<PackageSource>(m_packageFile, m_packageStart);
    if (!package->open(QIODevice::ReadOnly)) {
        qWarning() << "[Molvane.exe detachData] Failed to uncompress the data!";
        return false;
    }
    QDataStream in(package.get());
    PackageStream::prepare(in);
    read_package_info(in, m_info);

    if (m_info.targetFolder == QLatin1String(InstallTarget)) {
        // The extraction reads the tree as it is inflated. Nothing in the Download Manager's
        // folder is replaced before the whole payload proved sound (payloadIsSound); damage
        // found there rolls the staged files back and ends the run as damage found here.
        // The inflater reads the payload straight from the package file, in large pieces
        // that need no copy through the window's chunk; nothing else reads the file now.
        auto inflated = std::make_unique<InflatingDevice>(&m_packageFile, m_info.dataLength);
        if (!m_packageFile.seek(m_packageStart + package->pos()) || !inflated->open(QIODevice::ReadOnly)) {
            qWarning() << "[Molvane.exe detachData] Failed to uncompress the data!";
            return false;
        }
        m_inflated = std::move(inflated);
        qDebug() << "[Molvane.exe] Leave detachData()";
        return true;
    }

    // Into a plain folder the tree goes through a file, whole and checked before the first
    // file is made: the auto-executed program must never find a part of a damaged tree.
    const QString tempFolder = Platform::tempPath();
    auto treeFile = std::make_unique<TreeFile>();
    const int fd = tempFolder.isEmpty() ? -1 : openUnnamedFile(tempFolder);
    if (fd < 0 || !treeFile->open(fd, QIODevice::ReadWrite, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0)
            ::close(fd);
        qWarning() << "[Molvane.exe detachData] Failed to open a temporary data file!";
        return false;
    }
    QDataStream out(treeFile.get());
    PackageStream::prepare(out);
    // Blocks that stand alone inflate on every core; any other payload as one stream.
    if (!ParallelUncompress::uncompress(out, in, m_info.dataLength)) {
        qWarning() << "[Molvane.exe detachData] Failed to uncompress the data!";
        return false;
    }
    treeFile->freezeSize();
    m_treeFile = std::move(treeFile);
    qDebug() << "[Molvane.exe] Leave detachData()";
    return true;
}

bool PackageInstaller::getTargetFolder()
{
    qDebug() << "[Molvane.exe] Enter getTargetFolder()";
    qDebug() << "[Molvane.exe] targetDirPath: " << quoted(m_info.targetFolder);

    if (m_info.targetFolder == QLatin1String(InstallTarget)) {
        if (m_info.versionName.isEmpty() || m_info.versionNumber.isEmpty() || m_info.configFile.isEmpty()) {
            qWarning() << "[Molvane.exe getTargetFolder] Missing some information for the package!";
            return false;
        }
        if (!autoExecFileStaysInside())
            return false;
        m_targetDir = HZandrelSysInfo::get_install_path();
        if (m_targetDir.isEmpty()) {
            qWarning() << "[Molvane.exe getTargetFolder] Failed to get the installation path!";
            return false;
        }
        qDebug() << "[Molvane.exe getTargetFolder] Installation path is" << quoted(m_targetDir);

        QString installedName;
        QString installedNumber;
        if (!HDASysConfigReader::get_app_version(m_targetDir + QLatin1Char('/') + m_info.configFile,
                                                 installedName, installedNumber)) {
            qDebug() << "[Molvane.exe getTargetFolder] Failed to get the current config!";
        } else {
            qWarning() << "[Molvane.exe getTargetFolder] The current version [" << quoted(installedName)
                       << ":" << quoted(installedNumber) << "], the package version ["
                       << quoted(m_info.versionName) << ":" << quoted(m_info.versionNumber)
                       << "].";
            if (installedName == m_info.versionName
                && HDASysConfigReader::version_number(installedNumber)
                       > HDASysConfigReader::version_number(m_info.versionNumber)) {
                qWarning() << "[Molvane.exe getTargetFolder] The current version [" << quoted(installedName)
                           << ":" << quoted(installedNumber) << "] is larger than the package version ["
                           << quoted(m_info.versionName) << ":"
                           << quoted(m_info.versionNumber) << "]!";
                return false;
            }
        }
        qDebug() << "[Molvane.exe] Leave getTargetFolder()";
        return true;
    }

    if (m_info.targetFolder == QLatin1String(TempTarget)) {
        if (m_info.autoExecFile.isEmpty()) {
            qWarning() << "[Molvane.exe getTargetFolder] Missing the auto-executable file!";
            return false;
        }
        if (!autoExecFileStaysInside())
            return false;
        m_targetDir = TemporaryDir::open();
        if (m_targetDir.isEmpty()) {
            qWarning() << "[Molvane.exe getTargetFolder] Failed to get the temporary directory!";
            return false;
        }
        WritePidToRelatePath(m_targetDir);
        return true;
    }

    qWarning() << "[Molvane.exe getTargetFolder] Missing target folder!";
    return false;
}

bool PackageInstaller::autoExecFileStaysInside() const
{
    if (isInsideRelativePath(m_info.autoExecFile))
        return true;
    qWarning() << "[Molvane.exe getTargetFolder] The auto-executable file leaves the target folder: "
               << quoted(m_info.autoExecFile);
    return false;
}

bool PackageInstaller::isInsideRelativePath(const QString &path)
{
    // Tree names never hold "..", so a file the extraction wrote is never named through one.
    if (path.startsWith(QLatin1Char('/')) || path.contains(QChar(0)))
        return false;
    const QStringList parts = path.split(QLatin1Char('/'));
    return !parts.contains(QLatin1String(".."));
}

bool PackageInstaller::WritePidToRelatePath(const QString &folder) const
{
    qDebug() << "WritePidToRelatePath::sFullPath=" << quoted(folder);
    // The program's path is taken directly here: no getExePath lines between these two.
    const QString exePath = QCoreApplication::applicationFilePath().toLower();
    qDebug() << "sExePath=" << quoted(exePath);

    const qsizetype pidMark = exePath.lastIndexOf(QLatin1String("_pid_"));
    const qsizetype dot = exePath.lastIndexOf(QLatin1Char('.'));
    QString pidText;
    if (pidMark >= 0 && pidMark < dot) {
        const qsizetype start = pidMark + 5;
        pidText = exePath.mid(start, dot - start);
    }
    if (pidText.isEmpty()) {
        qWarning() << "pid is empty.";
        return false;
    }

    bool isNumber = false;
    const int pid = pidText.toInt(&isNumber, 10);
    qDebug() << "pid :=" << pid;
    if (!isNumber) {
        qWarning() << "pid is not diagit.";
        return false;
    }

    QFile file(folder + QLatin1String("/CurrentPid.cfg"));
    constexpr QFileDevice::Permissions Readable = QFileDevice::ReadOwner | QFileDevice::WriteOwner
        | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate, Readable) || !file.setPermissions(Readable))
        return false;
    QXmlStreamWriter writer(&file);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(4);
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("Product"));
    writer.writeTextElement(QStringLiteral("ProductId"), pidText);
    writer.writeEndElement();
    writer.writeEndDocument();
    return !writer.hasError();
}

bool PackageInstaller::extractFiles()
{
    qDebug() << "[Molvane.exe] Enter extractFiles()";
    QIODevice *const contents = m_inflated ? static_cast<QIODevice *>(m_inflated.get()) : m_treeFile.get();
    if (!contents || (m_treeFile && !m_treeFile->seek(0))) {
        qWarning() << "[Molvane.exe extractFiles] Failed to open the uncompressed data file!";
        return false;
    }
    QDataStream stream(contents);
    PackageStream::prepare(stream);
    m_tree = NTreeUtil::build_tree(stream);
    if (!m_tree) {
        qWarning() << "[Molvane.exe extractFiles] Failed to build the tree!";
        return false;
    }
    if (!makeTargetFolder()) {
        qWarning() << "[Molvane.exe extractFiles] Failed to make the destination directory: "
                   << quoted(m_targetDir);
        removeMadeFolders();
        return false;
    }

    const bool needRestore = m_info.targetFolder == QLatin1String(InstallTarget);
    qDebug() << "[Molvane.exe] needRestore: " << needRestore;
    if (needRestore) {
        if (!installIntoDownloadManager(*contents)) {
            // A first installation that failed leaves no folder of its own behind either.
            removeMadeFolders();
            return false;
        }
        qDebug() << "[Molvane.exe] Leave extractFiles()";
        return true;
    }

    QDir current(m_targetDir);
    if (!NTreeUtil::export_tree(m_tree.get(), stream, current)) {
        qWarning() << "[Molvane.exe extractFiles] Failed to export the tree!";
        return false;
    }
    qDebug() << "[Molvane.exe] Leave extractFiles()";
    return true;
}

bool PackageInstaller::installIntoDownloadManager(QIODevice &contents)
{
    // Two debug lines for every entry and more for every file put back: written in batches,
    // with every warning reaching the file at once.
    const LogBatch batch;
    m_restore = std::make_unique<FileRestore>(m_targetDir);
    if (!m_restore->begin()) {
        qWarning() << "[Molvane.exe extractFiles] Failed to back up the files that the package replaces!";
        removeBackup();
        return false;
    }
    // One walk enters each file in the journal and creates it beside its target; the writers
    // fill, stamp and close it while the walk goes on, and are through before anything else
    // happens, failed or not. Then the payload must have ended sound, the written files and
    // the journal reach the disk, and only then is each file renamed over its target, so a
    // file is always either its old or its new version.
    m_writer = std::make_unique<StagedFileWriter>();
    const bool installed = backupFiles(m_targetDir, m_tree.get(), contents) && m_writer->finish()
        && payloadIsSound() && m_restore->flushStaged() && m_restore->commit()
        && m_restore->replaceAll(&InstallStop::requested) && removeBackup();
    if (!installed) {
        // No staged file is still being written when the rollback removes them.
        m_writer->finish();
        if (InstallStop::requested())
            qWarning() << "[Molvane.exe extractFiles] Stopped by a request to end: the installation is rolled back!";
        // A damaged payload is reported as such once the files are rolled back.
        if (!m_inflated || !m_inflated->hasFailed())
            qWarning() << "[Molvane.exe extractFiles] Failed to export the tree!";
        restoreFiles();
        return false;
    }
    return true;
}

bool PackageInstaller::payloadIsSound()
{
    return !m_inflated || m_inflated->finish();
}

bool PackageInstaller::payloadTurnedOutDamaged()
{
    if (!m_inflated)
        return false;
    // A later step failed while the tree was still being inflated: the payload is read to its
    // end, as it was before that step began, so that a damaged one gives its own exit code.
    // Not when the run was asked to end: then it ends now.
    if (!m_inflated->hasFailed() && !InstallStop::requested())
        m_inflated->finish();
    if (!m_inflated->hasFailed())
        return false;
    qWarning() << "[Molvane.exe detachData] Failed to uncompress the data!";
    return true;
}

bool PackageInstaller::makeTargetFolder()
{
    m_madeFolders.clear();
    QStringList missing;
    for (QString folder = QDir::cleanPath(m_targetDir); !QFileInfo::exists(folder);
         folder = QFileInfo(folder).absolutePath()) {
        missing.prepend(folder);
        if (folder == QFileInfo(folder).absolutePath())
            break;
    }
    for (const QString &folder : std::as_const(missing)) {
        if (!Platform::makeFolder(folder))
            break;
        m_madeFolders.prepend(folder);
    }
    return QFileInfo(m_targetDir).isDir();
}

void PackageInstaller::removeMadeFolders()
{
    for (const QString &folder : std::as_const(m_madeFolders)) {
        if (!QDir().rmdir(folder))
            break;
    }
    m_madeFolders.clear();
}

bool PackageInstaller::backupFiles(const QString &folder, const NTreeNode *node, QIODevice &contents, bool isRoot)
{
    // Files that follow each other in a folder are entered in the journal together, which
    // then reaches the disk's cache in one write before the first of them is made.
    constexpr size_t MaxFilesAtOnce = 1024;
    // The sibling chain is walked in a loop rather than by recursion, so that a folder with
    // many thousands of entries cannot exhaust the stack; the leave lines still close the
    // nested entries in the order a recursive walk gives them.
    int entered = 0;
    bool done = true;
    std::vector<std::pair<const NTreeNode *, QString>> files;
    const NTreeNode *current = node;
    while (current && done) {
        if (InstallStop::requested()) {
            done = false;
            break;
        }
        if (!current->isDir) {
            files.clear();
            for (; current && !current->isDir && files.size() < MaxFilesAtOnce && done; current = current->next.get()) {
                qDebug() << "[Molvane.exe] Enter backupFiles()";
                ++entered;
                const QString path = folder + QLatin1Char('/') + current->name;
                done = !InstallStop::requested() && m_restore->storeFile(path);
                if (done)
                    files.emplace_back(current, path);
            }
            for (const auto &[file, path] : files) {
                if (!done)
                    break;
                done = writeStagedFile(path, *file, contents);
            }
            continue;
        }
        qDebug() << "[Molvane.exe] Enter backupFiles()";
        ++entered;
        const bool startsHere = isRoot && current == node;
        const QString path = folder + QLatin1Char('/') + current->name;
        if (!startsHere)
            done = m_restore->makeFolder(path);
        if (done && current->firstChild)
            done = backupFiles(startsHere ? folder : path, current->firstChild.get(), contents, false);
        current = current->next.get();
    }
    for (int i = 0; i < entered; ++i)
        qDebug() << "[Molvane.exe] Leave backupFiles()";
    return done;
}

bool PackageInstaller::writeStagedFile(const QString &path, const NTreeNode &node, QIODevice &contents)
{
    const int fd = m_restore->createStagedFile(path);
    if (fd < 0)
        return false;
    // The writers write, stamp and close the file while the next one is read.
    return m_writer->add(fd, contents, node.fileSize, node.modifiedTime, node.accessedTime, path);
}

void PackageInstaller::restoreFiles()
{
    qDebug() << "[Molvane.exe] Enter restoreFiles()";
    if (m_restore)
        m_restore->restoreAllFiles();
    qDebug() << "[Molvane.exe] Leave restoreFiles()";
}

bool PackageInstaller::removeBackup()
{
    qDebug() << "[Molvane.exe] Enter removeBackup()";
    const bool removed = !m_restore || m_restore->removeAllBackups();
    qDebug() << "[Molvane.exe] Leave removeBackup()";
    return removed;
}

QString PackageInstaller::autoExecCommandLine(const QString &path, const QString &autoExecFile,
                                              const QString &autoExecArgs)
{
    QString commandLine;
    if (QFileInfo(autoExecFile).suffix().compare(QLatin1String("msi"), Qt::CaseInsensitive) == 0) {
        QString windowsPath = path;
        windowsPath.replace(QLatin1Char('/'), QLatin1Char('\\'));
        commandLine = QLatin1String("msiexec /package \"") + windowsPath + QLatin1Char('"');
    } else {
        commandLine = QLatin1Char('"') + path + QLatin1Char('"');
    }
    if (!autoExecArgs.isEmpty())
        commandLine += QLatin1Char(' ') + autoExecArgs;
    return commandLine;
}

int PackageInstaller::autoExecExitCode(int childExitCode)
{
    if (childExitCode < 0 || childExitCode > HighestExitCode - AutoExecFailedBase)
        return HighestExitCode;
    return AutoExecFailedBase + childExitCode;
}

void PackageInstaller::execTheAuto(int &exitCode)
{
    qDebug() << "[Molvane.exe] Enter execTheAuto()";
    if (m_info.autoExecFile.isEmpty()) {
        qDebug() << "[Molvane.exe] Leave execTheAuto(): No auto-executed file!";
        return;
    }
    const QString path = m_targetDir + QLatin1Char('/') + m_info.autoExecFile;
    if (!QFileInfo::exists(path)) {
        qWarning() << "[Molvane.exe extractFiles] Can not find the auto-executable file: " << quoted(path);
        return;
    }
    FSHelper::set_all_permissions(path);

    const QString commandLine = autoExecCommandLine(path, m_info.autoExecFile, m_info.autoExecArgs);
    // Split as the toolkit splits one command string: double quotes group, three in a row
    // stand for one literal quote, a backslash is an ordinary character.
    QStringList arguments = QProcess::splitCommand(commandLine);
    const QString program = arguments.isEmpty() ? QString() : arguments.takeFirst();

    QProcess process;
    // Nothing reads the program's output, so it must not pile up in memory; and nothing
    // writes to its input, so a program that reads it gets an end of file, not a wait.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, arguments);
    const bool started = process.waitForStarted(-1);
    if (started)
        process.waitForFinished(-1);
    if (started && process.state() == QProcess::NotRunning && process.exitStatus() == QProcess::CrashExit) {
        // An exit code of its own: a program that exits with the signal's number must not
        // read the same. The toolkit reports the signal in place of the exit code.
        qWarning() << "Molvane.exe execTheAuto,cmdLine:" << quoted(commandLine);
        qWarning() << "[Molvane.exe extractFiles] Auto-Exec file crashed, signal" << process.exitCode();
        exitCode = AutoExecCrashed;
        return;
    }
    const bool finishedNormally = started && process.state() == QProcess::NotRunning;
    const int childExitCode = started ? process.exitCode() : 0;

    if (!finishedNormally || childExitCode != 0) {
        qWarning() << "Molvane.exe execTheAuto,cmdLine:" << quoted(commandLine);
        qWarning() << "[Molvane.exe extractFiles] Auto-Exec file failed, exit code" << childExitCode;
        exitCode = autoExecExitCode(childExitCode);
        return;
    }
    qDebug() << "[Molvane.exe] Execute: " << quoted(commandLine) << " successfully!";
    qDebug() << "[Molvane.exe] Leave execTheAuto()";
}
