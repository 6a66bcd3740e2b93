/*
 * Builds a private folder tree for one run of the program, starts a copy of the program in it and
 * reads back what the run left. The constructor makes the folders; the write and install methods
 * fill them and must come before start() or run(), which hand the folders to the child through
 * environment variables. The log methods then read __mvlog.txt from the temporary folder, so they
 * need a run to have written it. The tree belongs to m_root and goes away with the object.
 */
#include "brevantasandbox.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

using TestFiles::readFile;
using TestFiles::writeFile;

BrevantaSandbox::BrevantaSandbox()
{
    // One folder that cannot be made leaves the whole sandbox invalid, so a test checks isValid()
    // before anything else.
    m_valid = m_root.isValid() && QDir().mkpath(tempDir()) && QDir().mkpath(appDataDir())
        && QDir().mkpath(programDir()) && QDir().mkpath(downloadManagerDir());
}

QString BrevantaSandbox::recordPath() const
{
    return appDataDir() + QLatin1String("/Zandrel/DA/InstallPath/DAInstallationPath.xml");
}

bool BrevantaSandbox::writeInstallRecord(const QString &folder) const
{
    const QString target = folder.isEmpty() ? downloadManagerDir() : folder;
    return QDir().mkpath(QFileInfo(recordPath()).absolutePath())
        && writeFile(recordPath(), "<?xml version=\"1.0\"?>\n<DAInstallationPath>" + target.toUtf8()
                                       + "</DAInstallationPath>\n");
}

bool BrevantaSandbox::writeProductConfig(const QString &relativePath, const QString &name,
                                         const QString &number) const
{
    const QString path = downloadManagerDir() + QLatin1Char('/') + relativePath;
    return QDir().mkpath(QFileInfo(path).absolutePath())
        && writeFile(path, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DAAppConfiguration>\n"
                           "    <AppVersion>\n        <key name=\"" + name.toUtf8() + "\">\n"
                           "            <integer>" + number.toUtf8() + "</integer>\n        </key>\n"
                           "    </AppVersion>\n</DAAppConfiguration>\n");
}

bool BrevantaSandbox::installProgram(const QString &fileName, const QByteArray &appended) const
{
    const QString path = programDir() + QLatin1Char('/') + fileName;
    QByteArray program = readFile(QStringLiteral(BREVANTA_PATH));
    // An empty read counts as a failure, so a missing program is reported here and not as a run
    // that cannot start.
    if (program.isEmpty() || !writeFile(path, program + appended))
        return false;
    return QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

bool BrevantaSandbox::writeDataFile(const QByteArray &package) const
{
    return writeFile(programDir() + QLatin1String("/data.bin"), package);
}

bool BrevantaSandbox::prepareInstallation(const QByteArray &package) const
{
    return installProgram(QStringLiteral("Brevanta.exe")) && writeDataFile(package) && writeInstallRecord();
}

QProcessEnvironment BrevantaSandbox::environment(const QProcessEnvironment &extra) const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), tempDir());
    environment.insert(QStringLiteral("ZANDREL_COMMON_APPDATA"), appDataDir());
    environment.insert(QStringLiteral("ZANDREL_PROGRAM_FILES"), root() + QLatin1String("/programs"));
    environment.insert(QStringLiteral("ZANDREL_TEST_AUTOEXEC_RECORD"), autoExecRecordPath());
    // Inserted last, so a test's own value replaces the sandbox's, as with TMPDIR for a run
    // without a temporary folder.
    environment.insert(extra);
    return environment;
}

void BrevantaSandbox::start(QProcess &process, const QString &fileName, const QProcessEnvironment &extra) const
{
    process.setProcessEnvironment(environment(extra));
    process.setWorkingDirectory(root());
    process.start(programDir() + QLatin1Char('/') + fileName, QStringList());
}

int BrevantaSandbox::run(const QString &fileName, const QProcessEnvironment &extra,
                         QByteArray *standardError) const
{
    QProcess process;
    start(process, fileName, extra);
    const bool finished = process.waitForFinished(120000);
    // After two minutes the child is killed and then waited for without a limit, so that it has
    // ended before its output is read and process is destroyed.
    if (!finished) {
        process.kill();
        process.waitForFinished(-1);
    }
    // Read ahead of the early return, so a caller gets the text of a run that ended with -1 too.
    if (standardError)
        *standardError = process.readAllStandardError();
    if (!finished || process.exitStatus() != QProcess::NormalExit)
        return -1;
    return process.exitCode();
}

QStringList BrevantaSandbox::logMessages() const
{
    QStringList messages;
    const QList<QByteArray> lines = readFile(tempDir() + QLatin1String("/__mvlog.txt")).split('\n');
    // Nine bytes of time stamp are cut off: "05:06:07 Debug: x " becomes "Debug: x ". The final
    // newline leaves an empty last piece, which is skipped.
    for (const QByteArray &line : lines) {
        if (!line.isEmpty())
            messages << QString::fromLocal8Bit(line.mid(9));
    }
    return messages;
}

bool BrevantaSandbox::logHas(const QString &level, const QString &message) const
{
    return logCount(level, message) > 0;
}

int BrevantaSandbox::logCount(const QString &level, const QString &message) const
{
    // Compares whole lines, not parts. A logged message ends in a blank, which is added here so
    // that callers leave it out.
    return int(logMessages().count(level + QLatin1String(": ") + message + QLatin1Char(' ')));
}

QString BrevantaSandbox::logText() const
{
    return QString::fromLocal8Bit(readFile(tempDir() + QLatin1String("/__mvlog.txt")));
}

QStringList BrevantaSandbox::tempEntries() const
{
    // Hidden and System bring in dot files, pipes and dangling links, which would otherwise escape
    // a check for leftovers.
    QStringList entries = QDir(tempDir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                    | QDir::NoDotAndDotDot);
    entries.removeAll(QStringLiteral("__mvlog.txt"));
    return entries;
}
