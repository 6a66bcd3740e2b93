#include "packageinstaller.h"

#include "compresshelper.h"
#include "filechecksumhelper.h"
#include "filerestore.h"
#include "fshelper.h"
#include "hdasysconfigreader.h"
#include "hzandrelsysinfo.h"
#include "installstop.h"
#include "logging.h"
#include "ntreenode.h"
#include "ntreeutil.h"
#include "packagesource.h"
#include "packagestream.h"
#include "platform.h"
#include "temporarydir.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryFile>
#include <QThread>
#include <QXmlStreamWriter>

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

// The uncompressed tree file, read while nothing writes it: its size is asked once, not for
// every field of every record (reading a tree of a million entries would otherwise ask the
// file system millions of times).
class TreeFile : public QFile
{
public:
    using QFile::QFile;

    bool open(OpenMode mode) override
    {
        if (!QFile::open(mode))
            return false;
        m_size = QFile::size();
        return true;
    }
    qint64 size() const override { return m_size; }

private:
    qint64 m_size = 0;
};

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
        exitCode = TargetFolderFailed;
    else if (!extractFiles())
        exitCode = ExtractFilesFailed;
    else
        execTheAuto(exitCode);

    cleanUp();
    return exitCode;
}

void PackageInstaller::cleanUp()
{
    if (!m_uncompressedFile.isEmpty())
        QFile::remove(m_uncompressedFile);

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
    const Platform::BesideFile found = Platform::openFileBeside(m_packageFile);
    if (found == Platform::BesideFile::OtherUsers)
        qWarning() << "[Molvane.exe openDataFile] Ignoring the package file of another user:" << quoted(dataFile);
    if (found != Platform::BesideFile::Opened) {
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
    PackageSource package(m_packageFile, m_packageStart);
    if (!package.open(QIODevice::ReadOnly)) {
        qWarning() << "[Molvane.exe detachData] Failed to uncompress the data!";
        return false;
    }
    QDataStream in(&package);
    PackageStream::prepare(in);
    read_package_info(in, m_info);

    // Named as the toolkit always named its temporary files; without a template it would
    // take the program's name instead.
    const QString tempFolder = Platform::tempPath();
    QTemporaryFile treeFile(tempFolder + QLatin1String("/qt_temp.XXXXXX"));
    treeFile.setAutoRemove(false);
    if (tempFolder.isEmpty() || !treeFile.open()) {
        qWarning() << "[Molvane.exe detachData] Failed to open a temporary data file!";
        return false;
    }
    // Asking for the name links the file into the folder at once.
    const QString treeFileName = treeFile.fileName();
    QDataStream out(&treeFile);
    PackageStream::prepare(out);
    if (!CompressHelper::uncompress(out, in, m_info.dataLength)) {
        qWarning() << "[Molvane.exe detachData] Failed to uncompress the data!";
        // A part of a tree is of no use to anyone, and it may fill the temporary disk.
        treeFile.remove();
        return false;
    }
    m_uncompressedFile = treeFileName;
    treeFile.close();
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
    TreeFile treeFile(m_uncompressedFile);
    if (!treeFile.open(QIODevice::ReadOnly)) {
        qWarning() << "[Molvane.exe extractFiles] Failed to open the uncompressed data file!";
        return false;
    }
    QDataStream stream(&treeFile);
    PackageStream::prepare(stream);
    m_tree = NTreeUtil::build_tree(stream);
    if (!m_tree) {
        qWarning() << "[Molvane.exe extractFiles] Failed to build the tree!";
        return false;
    }
    if (!Platform::makeFolderPath(m_targetDir)) {
        qWarning() << "[Molvane.exe extractFiles] Failed to make the destination directory: "
                   << quoted(m_targetDir);
        return false;
    }

    const bool needRestore = m_info.targetFolder == QLatin1String(InstallTarget);
    qDebug() << "[Molvane.exe] needRestore: " << needRestore;
    if (needRestore) {
        // Everything the installation replaces or creates is in the journal on disk before
        // the first file is written; a file that exists and has no old copy is not touched.
        m_restore = std::make_unique<FileRestore>(m_targetDir);
        if (!m_restore->begin() || !backupFiles(m_targetDir, m_tree.get()) || !m_restore->commit()) {
            qWarning() << "[Molvane.exe extractFiles] Failed to back up the files that the package replaces!";
            removeBackup();
            return false;
        }
    }

    // Each file is written beside its target; all of them reach the disk before the first
    // one is renamed over its target, so a file is always either its old or its new version.
    QDir current(m_targetDir);
    std::function<QString(const QString &)> writePathFor;
    if (needRestore) {
        writePathFor = [this](const QString &path) {
            return InstallStop::requested() ? QString() : m_restore->nextStagingPath(path);
        };
    }
    const bool exported = NTreeUtil::export_tree(m_tree.get(), stream, current, writePathFor)
        && (!needRestore || (m_restore->flushStaged() && m_restore->replaceAll(&InstallStop::requested)));
    if (!exported) {
        if (InstallStop::requested())
            qWarning() << "[Molvane.exe extractFiles] Stopped by a request to end: the installation is rolled back!";
        qWarning() << "[Molvane.exe extractFiles] Failed to export the tree!";
        if (needRestore)
            restoreFiles();
        return false;
    }
    if (needRestore)
        removeBackup();
    qDebug() << "[Molvane.exe] Leave extractFiles()";
    return true;
}

bool PackageInstaller::backupFiles(const QString &folder, const NTreeNode *node, bool isRoot)
{
    // The sibling chain is walked in a loop rather than by recursion, so that a folder with
    // many thousands of entries cannot exhaust the stack; the leave lines still close the
    // nested entries in the order a recursive walk gives them.
    int entered = 0;
    bool stored = true;
    for (const NTreeNode *current = node; current && stored; current = current->next.get()) {
        qDebug() << "[Molvane.exe] Enter backupFiles()";
        ++entered;
        const bool startsHere = isRoot && current == node;
        const QString path = folder + QLatin1Char('/') + current->name;
        if (InstallStop::requested()) {
            qWarning() << "[Molvane.exe extractFiles] Stopped by a request to end: the installation is rolled back!";
            stored = false;
            break;
        }
        if (m_restore && !current->isDir) {
            stored = m_restore->storeFile(path);
        } else if (m_restore && !startsHere && !QFileInfo::exists(path)) {
            // A folder the extraction creates goes again with a failed one.
            m_restore->storeNewFolder(path);
        }
        if (stored && current->firstChild)
            stored = backupFiles(startsHere ? folder : path, current->firstChild.get(), false);
    }
    for (int i = 0; i < entered; ++i)
        qDebug() << "[Molvane.exe] Leave backupFiles()";
    return stored;
}

void PackageInstaller::restoreFiles()
{
    qDebug() << "[Molvane.exe] Enter restoreFiles()";
    if (m_restore)
        m_restore->restoreAllFiles();
    qDebug() << "[Molvane.exe] Leave restoreFiles()";
}

void PackageInstaller::removeBackup()
{
    qDebug() << "[Molvane.exe] Enter removeBackup()";
    if (m_restore)
        m_restore->removeAllBackups();
    qDebug() << "[Molvane.exe] Leave removeBackup()";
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
