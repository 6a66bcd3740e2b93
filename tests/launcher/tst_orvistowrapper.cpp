// Runs the real OrvistoWrapper.exe in a sandbox: beside it a stand-in Orvisto.exe that
// records its command line and exits with the code the test asks for, and a stand-in
// monitor in the Download Manager's System folder that records its command line.
//
// The test process makes itself the reaper of orphaned descendants. The launcher starts the
// monitor as an orphan, so after the launcher has ended the test waits for every orphan:
// from then on the monitor has certainly written its record (or was never started), and
// the number of orphans shows that the launcher reaped its own children.
#include "otheruser.h"
#include "testfiles.h"

#include <QtTest>

#include <cerrno>
#include <grp.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

// Relative to the folder the launcher is given in ZANDREL_COMMON_APPDATA. It holds unless
// Common.cfg names another record path.
const QString DefaultRecord = QStringLiteral("Zandrel/DA/InstallPath/DAInstallationPath.xml");
// Ends one run in a record file. recordedRuns adds a run to its result on meeting this line, so
// arguments with no end line after them are not reported.
const QString EndOfRun = QStringLiteral("--end--");

// The folder goes in without any escaping, so callers pass only names free of markup characters.
// The test with such characters in the name has its record written by the probe program instead.
QByteArray recordXml(const QString &folder)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DAInstallationPath>"
        + QFile::encodeName(folder) + "</DAInstallationPath>\n";
}

using TestFiles::writeFile;

// QFile::copy makes no folders and refuses to replace an existing file, so the target's folder is
// made first and a second copy to the same place gives false. The permissions are copied too,
// which keeps the copy executable.
bool copyProgram(const QString &from, const QString &to)
{
    return QDir().mkpath(QFileInfo(to).absolutePath()) && QFile::copy(from, to);
}

// One list of arguments per run, argv[0] first.
QList<QStringList> recordedRuns(const QString &recordPath)
{
    // A record file that cannot be opened gives an empty list, the same as a program that was
    // never started, so callers that expect one run fail on the size.
    QList<QStringList> runs;
    QFile file(recordPath);
    if (!file.open(QIODevice::ReadOnly))
        return runs;
    QStringList current;
    // The text "a", "b", "--end--", each on its own line, gives one run of two arguments. The
    // split also yields an empty piece after the last line break, and skipping blank lines keeps
    // it from counting as an argument.
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (QString::fromLocal8Bit(line) == EndOfRun) {
            runs << current;
            current.clear();
        } else if (!line.isEmpty()) {
            current << QString::fromLocal8Bit(line);
        }
    }
    return runs;
}

// Waits for every orphan handed to this process; returns how many there were.
int reapOrphans()
{
    // Blocks until waitpid fails because no child is left. This relies on initTestCase having made
    // this process the one that inherits orphans, and it must run after QProcess has collected the
    // launcher, since waiting for any child would take the launcher's status as well.
    int count = 0;
    for (;;) {
        int status = 0;
        // Without WNOHANG the result is either a process id or -1, so errno is read just after a
        // failure. An interrupted wait is tried again; any other error ends the count.
        const pid_t pid = ::waitpid(-1, &status, 0);
        if (pid > 0)
            ++count;
        else if (errno != EINTR)
            return count;
    }
}

// A path below base, padded with folder names of at most 200 characters, so that
// base/<padding>tail is exactly length characters long. Empty when that cannot be done.
QString paddedPath(const QString &base, const QString &tail, int length)
{
    QString path = base;
    // The characters left for the padding. With a base of 20, a tail of 10 and a length of 259
    // that is 229: one slash and 200 letters leave 28, then one slash and 27 letters leave 0.
    int remaining = length - int(base.size()) - int(tail.size());
    while (remaining > 1) {
        int name = std::min(remaining - 1, 200);
        // A single character left over could not hold a slash and a letter. With 202 remaining, a
        // name of 200 would leave 1; shortened to 199 it leaves 2, which the next round fills with
        // "/p".
        if (remaining - 1 - name == 1)
            --name; // "/" and one more name must still fit
        path += QLatin1Char('/') + QString(name, QLatin1Char('p'));
        remaining -= name + 1;
    }
    // Zero at the start needs no padding and also succeeds. A remainder of 1, or a negative one
    // because base and tail are already too long, gives the empty string.
    return remaining == 0 ? path + tail : QString();
}

} // namespace

class TestOrvistoWrapper : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void linksNoQt();

    // Qt Test pairs a slot with the one of the same name ending in _data and runs it once for each
    // row, with init before each of them.
    void startsMonitorAfterWizard_data();
    void startsMonitorAfterWizard();
    void startsTheMonitorWhereOrvistoRecorded_data();
    void startsTheMonitorWhereOrvistoRecorded();
    void failedWizardStartsNoMonitor_data();
    void failedWizardStartsNoMonitor();
    void unusableRecordStartsNoMonitor_data();
    void unusableRecordStartsNoMonitor();
    void settingsThatAreNoFiles_data();
    void settingsThatAreNoFiles();
    void pathLimits_data();
    void pathLimits();
    void ignoredChildSignalInherited();
    void childrenStartInLaunchersCurrentFolder();
    void logFileLeftUnchanged_data();
    void logFileLeftUnchanged();
    void logFileFailureChangesNothing_data();
    void logFileFailureChangesNothing();
    void logOfAnotherUserIsReplaced();
    void logNameThatStaysTakenGoesBesideIt();
    void logOfAnotherUserThatStaysGoesBesideIt();
    void commonCfgOfAnotherUserIsIgnored_data();
    void commonCfgOfAnotherUserIsIgnored();

private:
    // The values of -1 stay when the launcher does not start, runs for more than a minute or ends
    // by a signal. No test expects -1, so comparing exitCode catches all three.
    struct Run
    {
        int exitCode = -1;
        // One when the monitor alone was left behind, zero when it was not started. A child that
        // the launcher failed to collect would raise the number.
        int orphans = -1;
        QByteArray errors; // standard error
    };

    QString appFolder() const { return m_dir->path() + QStringLiteral("/app"); }
    // The blank in the name is deliberate test data: the monitor's path must still arrive as a
    // single argument.
    QString daFolder() const { return m_dir->path() + QStringLiteral("/Down Manager"); }
    QString wizardRecord() const { return m_dir->path() + QStringLiteral("/wizard.txt"); }
    QString monitorRecord() const { return m_dir->path() + QStringLiteral("/monitor.txt"); }
    QString wizardFolderRecord() const { return m_dir->path() + QStringLiteral("/wizard-folder.txt"); }
    QString monitorFolderRecord() const { return m_dir->path() + QStringLiteral("/monitor-folder.txt"); }
    // Lies in the folder passed as TMPDIR, so this is where the launcher is expected to open its
    // log.
    QString logPath() const { return m_tempFolder + QStringLiteral("/__owlog.txt"); }
    // Separate from the log in the temporary folder: the launcher's messages are read from here,
    // while the tests expect the other file to get no text from a run.
    QString testLogPath() const { return m_dir->path() + QStringLiteral("/launcher-messages.txt"); }

    bool installLauncher(const QString &folder) const;
    bool installMonitor(const QString &daFolder, const QString &fileName) const;
    bool writeRecord(const QString &daFolder, const QString &relative = DefaultRecord) const;
    Run runLauncher(const QString &folder, bool ignoreChildSignal = false) const;
    void expectWizardRan(const QString &folder) const;
    void expectMonitor(const QString &monitorPath) const;

    // Destroying the object deletes its folder, so replacing it in init also removes the sandbox
    // of the test before.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_tempFolder;
    // Root of the installation records. pathLimits points it at a padded folder to bring the
    // record's path to a chosen length.
    QString m_appData;
    QString m_wizardExit;
};

void TestOrvistoWrapper::initTestCase()
{
    // Without this, orphans would go to another process. reapOrphans would then count none and
    // return before the monitor had written its record.
    QVERIFY2(::prctl(PR_SET_CHILD_SUBREAPER, 1) == 0, "cannot collect the launcher's orphans");
    // A failure here makes Qt Test skip all the test functions, so a wrong build path shows up
    // once and not as a failure in every test.
    QVERIFY(QFileInfo(QStringLiteral(LAUNCHER_PATH)).isExecutable());
}

void TestOrvistoWrapper::init()
{
    // The pattern lasts for one test function, so it is set again before each. It covers warnings
    // of the test process itself, such as Qt's own; the launcher's messages come from another
    // process.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    // Comes before the paths below, which are built from this folder.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_tempFolder = m_dir->path() + QStringLiteral("/tmp");
    m_appData = m_dir->path() + QStringLiteral("/appdata");
    // Set again each time so that a failing exit code chosen by one test does not reach the next.
    m_wizardExit = QStringLiteral("0");
    QVERIFY(QDir().mkpath(m_tempFolder));
    QVERIFY(QDir().mkpath(m_appData));
}

bool TestOrvistoWrapper::installLauncher(const QString &folder) const
{
    return copyProgram(QStringLiteral(LAUNCHER_PATH), folder + QStringLiteral("/OrvistoWrapper.exe"))
        && copyProgram(QStringLiteral(WIZARD_FIXTURE_PATH), folder + QStringLiteral("/Orvisto.exe"));
}

bool TestOrvistoWrapper::installMonitor(const QString &daFolder, const QString &fileName) const
{
    // The file name is left to the caller because Common.cfg can change it: a MonitorName of Guard
    // calls for Guard.exe.
    return copyProgram(QStringLiteral(MONITOR_FIXTURE_PATH), daFolder + QStringLiteral("/System/") + fileName);
}

bool TestOrvistoWrapper::writeRecord(const QString &daFolder, const QString &relative) const
{
    // Only the text is written. The folder it names need not exist, and installMonitor has to be
    // called separately to put a program there.
    return writeFile(m_appData + QLatin1Char('/') + relative, recordXml(daFolder));
}

TestOrvistoWrapper::Run TestOrvistoWrapper::runLauncher(const QString &folder, bool ignoreChildSignal) const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), m_tempFolder);
    environment.insert(QStringLiteral("ZANDREL_COMMON_APPDATA"), m_appData);
    environment.insert(QStringLiteral("ZANDREL_FIXTURE_WIZARD_RECORD"), wizardRecord());
    environment.insert(QStringLiteral("ZANDREL_FIXTURE_WIZARD_EXIT"), m_wizardExit);
    environment.insert(QStringLiteral("ZANDREL_FIXTURE_MONITOR_RECORD"), monitorRecord());
    environment.insert(QStringLiteral("ZANDREL_FIXTURE_WIZARD_FOLDER"), wizardFolderRecord());
    environment.insert(QStringLiteral("ZANDREL_FIXTURE_MONITOR_FOLDER"), monitorFolderRecord());
    environment.insert(QStringLiteral("ZANDREL_TEST_LAUNCHER_LOG"), testLogPath());

    QProcess process;
    process.setProcessEnvironment(environment);
    // The sandbox's root, which is neither the launcher's folder nor the Download Manager's.
    // childrenStartInLaunchersCurrentFolder depends on the three being different.
    process.setWorkingDirectory(m_dir->path());
    // Standard output is dropped, while standard error stays on its pipe and is returned in
    // Run::errors.
    process.setStandardOutputFile(QProcess::nullDevice());
    // Runs in the child between fork and exec. An ignored signal stays ignored across exec,
    // whereas a handler would be reset, so the launcher starts with SIGCHLD ignored and the test
    // process keeps its own setting.
    if (ignoreChildSignal)
        process.setChildProcessModifier([] { ::signal(SIGCHLD, SIG_IGN); });
    process.start(folder + QStringLiteral("/OrvistoWrapper.exe"), QStringList());

    Run run;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    // waitForFinished has already collected the launcher, so reapOrphans meets just the processes
    // it left behind. Once that returns, the record files are complete, and a missing one proves
    // that the program did not run.
    run.exitCode = process.exitCode();
    run.errors = process.readAllStandardError();
    run.orphans = reapOrphans();
    return run;
}

// A failed comparison leaves this helper but not the test that called it. The test is still marked
// as failed, and its remaining checks run too.
void TestOrvistoWrapper::expectWizardRan(const QString &folder) const
{
    // Started once, with no arguments.
    const QList<QStringList> runs = recordedRuns(wizardRecord());
    // Also guards the next line, as first() must not be called on an empty list.
    QCOMPARE(runs.size(), 1);
    QCOMPARE(runs.first(), QStringList{folder + QStringLiteral("/Orvisto.exe")});
}

void TestOrvistoWrapper::expectMonitor(const QString &monitorPath) const
{
    const QList<QStringList> runs = recordedRuns(monitorRecord());
    QCOMPARE(runs.size(), 1);
    // The argument must match to the letter, in this spelling. The extra parentheses are needed
    // because the preprocessor would take the comma between the braces as one between macro
    // arguments.
    QCOMPARE(runs.first(), (QStringList{monitorPath, QStringLiteral("lauch")}));
}

void TestOrvistoWrapper::linksNoQt()
{
    // The launcher must start on a machine without the toolkit's libraries.
    QFile launcher(QStringLiteral(LAUNCHER_PATH));
    QVERIFY(launcher.open(QIODevice::ReadOnly));
    const QByteArray program = launcher.readAll();
    // A dynamically linked program holds the names of the libraries it needs as plain text.
    // Finding this one shows that the search sees such names, so that not finding libQt means
    // something.
    QVERIFY(program.contains("libtinyxml"));
    QVERIFY(!program.contains("libQt"));
}

void TestOrvistoWrapper::startsMonitorAfterWizard_data()
{
    QTest::addColumn<QByteArray>("commonCfg");       // none when empty
    QTest::addColumn<QString>("recordRelative");
    QTest::addColumn<QString>("folderSuffix");       // added to the recorded folder text
    QTest::addColumn<QString>("daFolderName");
    QTest::addColumn<QString>("expectedMonitor");

    const QString da = QStringLiteral("Down Manager");
    const QString watchvane = QStringLiteral("Watchvane.exe");
    // Both Watchvane.exe and Guard.exe are installed in every row, so the expected name shows
    // which setting the launcher followed.
    QTest::newRow("no Common.cfg") << QByteArray() << DefaultRecord << QString() << da << watchvane;
    QTest::newRow("MonitorName Guard")
        << QByteArray("<?xml version=\"1.0\"?>\n<CommonCfg>\n  <MonitorName>Guard</MonitorName>\n</CommonCfg>\n")
        << DefaultRecord << QString() << da << QStringLiteral("Guard.exe");
    // The path in Common.cfg is relative to the same application data folder as the default one.
    QTest::newRow("record path from Common.cfg")
        << QByteArray("<CommonCfg><InstallPathRecordFileRelativePath>Other/Records/where.xml"
                      "</InstallPathRecordFileRelativePath></CommonCfg>")
        << QStringLiteral("Other/Records/where.xml") << QString() << da << watchvane;
    // From here to the row that is not XML, Common.cfg holds no usable name. The launcher must
    // fall back to Watchvane.exe instead of giving up or taking Guard from the wrong place.
    QTest::newRow("empty MonitorName")
        << QByteArray("<CommonCfg><MonitorName></MonitorName></CommonCfg>")
        << DefaultRecord << QString() << da << watchvane;
    QTest::newRow("Common.cfg with another root")
        << QByteArray("<Settings><MonitorName>Guard</MonitorName></Settings>")
        << DefaultRecord << QString() << da << watchvane;
    QTest::newRow("MonitorName not below the root")
        << QByteArray("<CommonCfg><Other><MonitorName>Guard</MonitorName></Other></CommonCfg>")
        << DefaultRecord << QString() << da << watchvane;
    QTest::newRow("Common.cfg not XML")
        << QByteArray("<CommonCfg><MonitorName>Guard") << DefaultRecord << QString() << da << watchvane;
    // The folder and "/System/" must be joined with one separator: a doubled one would show in the
    // path the monitor records.
    QTest::newRow("recorded folder ends with a separator")
        << QByteArray() << DefaultRecord << QStringLiteral("/") << da << watchvane;
    // Both blanks must survive reading the record. If they were condensed to one, the launcher
    // would look in "Down Manager", where this row installs nothing.
    QTest::newRow("two blanks in a row in the folder")
        << QByteArray() << DefaultRecord << QString() << QStringLiteral("Down  Manager") << watchvane;
}

void TestOrvistoWrapper::startsMonitorAfterWizard()
{
    QFETCH(QByteArray, commonCfg);
    QFETCH(QString, recordRelative);
    QFETCH(QString, folderSuffix);
    QFETCH(QString, daFolderName);
    QFETCH(QString, expectedMonitor);

    const QString da = m_dir->path() + QLatin1Char('/') + daFolderName;
    QVERIFY(installLauncher(appFolder()));
    if (!commonCfg.isEmpty())
        QVERIFY(writeFile(appFolder() + QStringLiteral("/Common.cfg"), commonCfg));
    // Both monitors write to the same record, so a wrong choice shows up as a wrong path in
    // expectMonitor.
    QVERIFY(installMonitor(da, QStringLiteral("Watchvane.exe")));
    QVERIFY(installMonitor(da, QStringLiteral("Guard.exe")));
    // The suffix goes into the record alone. The program is installed, and expected to start,
    // under the plain folder name.
    QVERIFY(writeRecord(da + folderSuffix, recordRelative));
    // A record at the default place that must not be used when Common.cfg names another.
    if (recordRelative != DefaultRecord) {
        // A launcher that read the default record after all would start this monitor, and its path
        // below Decoy would fail the comparison.
        const QString decoy = m_dir->path() + QStringLiteral("/Decoy");
        QVERIFY(installMonitor(decoy, QStringLiteral("Watchvane.exe")));
        QVERIFY(writeRecord(decoy));
    }

    const Run run = runLauncher(appFolder());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.orphans, 1);
    expectWizardRan(appFolder());
    expectMonitor(da + QStringLiteral("/System/") + expectedMonitor);
}

void TestOrvistoWrapper::startsTheMonitorWhereOrvistoRecorded_data()
{
    QTest::addColumn<QString>("daFolderName");
    // The doubled backslash is a single one in the name. On this platform it is an ordinary
    // character, so it must not be turned into a separator.
    QTest::newRow("a backslash in a name") << QStringLiteral("Pro\\grams/Zandrel/DownloadManager");
    QTest::newRow("a name ending in a backslash") << QStringLiteral("Tools\\/DownloadManager");
    // These characters have to be escaped in the record by its writer and turned back by the
    // launcher for the folder to be found.
    QTest::newRow("letters of markup") << QStringLiteral("R&D <Tools> 'new'/DownloadManager");
    // Two blanks in a row, a blank at the end of a folder name and a letter of more than one byte
    // must all come through the record unchanged.
    QTest::newRow("blanks and letters beyond ASCII") << QStringLiteral("Z\u00e4ndrel  Werkzeuge /DM");
}

// The record as Orvisto writes it (the install path page's writer, run in the support
// library's probe program, with its final "/") names the folder the launcher starts the
// monitor from.
void TestOrvistoWrapper::startsTheMonitorWhereOrvistoRecorded()
{
    QFETCH(QString, daFolderName);
    const QString da = m_dir->path() + QLatin1Char('/') + daFolderName;
    QVERIFY(installLauncher(appFolder()));
    QVERIFY(installMonitor(da, QStringLiteral("Watchvane.exe")));
    QProcess writer;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The probe and the launcher get the same folder, so the record is written where the launcher
    // will look for it.
    environment.insert(QStringLiteral("ZANDREL_COMMON_APPDATA"), m_appData);
    writer.setProcessEnvironment(environment);
    writer.start(QStringLiteral(SUPPORT_PROBE), {QStringLiteral("set-install-path"), da + QLatin1Char('/')});
    QVERIFY(writer.waitForFinished(30000));
    // Anything but this answer stops the test here, before a launcher run that would have no sound
    // record to follow.
    QCOMPARE(writer.readAllStandardOutput(), QByteArray("true\n"));

    const Run run = runLauncher(appFolder());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.orphans, 1);
    expectWizardRan(appFolder());
    expectMonitor(da + QStringLiteral("/System/Watchvane.exe"));
}

void TestOrvistoWrapper::failedWizardStartsNoMonitor_data()
{
    QTest::addColumn<QString>("wizardExit");
    QTest::addColumn<QString>("wizardState"); // "installed", "missing", "not executable"

    const QString installed = QStringLiteral("installed");
    QTest::newRow("exit code 1") << QStringLiteral("1") << installed;
    QTest::newRow("exit code 2") << QStringLiteral("2") << installed;
    // Orvisto asked to end by a signal, after it stopped its child.
    QTest::newRow("exit code 3") << QStringLiteral("3") << installed;
    QTest::newRow("exit code 255") << QStringLiteral("255") << installed;
    // A wizard ended by a signal has no exit code of its own; the launcher must still treat it as
    // failed and return 1.
    QTest::newRow("killed by a signal") << QStringLiteral("signal") << installed;
    QTest::newRow("no Orvisto.exe") << QStringLiteral("0") << QStringLiteral("missing");
    QTest::newRow("Orvisto.exe not executable") << QStringLiteral("0") << QStringLiteral("not executable");
}

// Whatever goes wrong with the wizard, the launcher returns 1: its exit code is not passed on, so
// 2, 3 and 255 all become 1.
void TestOrvistoWrapper::failedWizardStartsNoMonitor()
{
    QFETCH(QString, wizardExit);
    QFETCH(QString, wizardState);

    QVERIFY(installLauncher(appFolder()));
    const QString wizard = appFolder() + QStringLiteral("/Orvisto.exe");
    if (wizardState == QLatin1String("missing"))
        QVERIFY(QFile::remove(wizard));
    else if (wizardState == QLatin1String("not executable"))
        QVERIFY(QFile::setPermissions(wizard, QFile::ReadOwner | QFile::WriteOwner));
    // The monitor and its record are both usable, so nothing but the wizard's failure can account
    // for the monitor not starting.
    QVERIFY(installMonitor(daFolder(), QStringLiteral("Watchvane.exe")));
    QVERIFY(writeRecord(daFolder()));
    m_wizardExit = wizardExit;

    const Run run = runLauncher(appFolder());
    QCOMPARE(run.exitCode, 1);
    // Zero also shows that the launcher collected the wizard that failed.
    QCOMPARE(run.orphans, 0);
    if (wizardState == QLatin1String("installed"))
        expectWizardRan(appFolder());
    else
        QVERIFY(!QFile::exists(wizardRecord()));
    QVERIFY(!QFile::exists(monitorRecord()));

    // The messages tests can read: the failed run, then the end of main.
    const QStringList messages = QString::fromUtf8(TestFiles::readFile(testLogPath())).split(QLatin1Char('\n'));
    // The empty string at the end is the piece after the last line break, and it shows that the
    // final message is a whole line.
    const QStringList expectedEnd{QStringLiteral("[OrvistoWrapper] Failed to run Orvisto!"),
                                  QStringLiteral("[OrvistoWrapper] Leave startOrvisto()"),
                                  QStringLiteral("[OrvistoWrapper] Failed to start the Orvisto!"), QString()};
    // Compares the last four pieces: with ten in all, mid(6) gives those at 6 to 9. Messages
    // between the first line and these are left open.
    QCOMPARE(messages.mid(messages.size() - expectedEnd.size()), expectedEnd);
    QCOMPARE(messages.first(), QStringLiteral("[OrvistoWrapper] Enter main()"));
}

void TestOrvistoWrapper::unusableRecordStartsNoMonitor_data()
{
    // %DA% stands for the Download Manager folder, where a monitor is installed.
    QTest::addColumn<QByteArray>("record"); // no record when null
    QTest::addColumn<QString>("daFolderName");
    QTest::addColumn<bool>("monitorInstalled");
    QTest::addColumn<QString>("decoy"); // where a monitor is installed as well, when not empty

    const QString da = QStringLiteral("Down Manager");
    // A null array writes no file at all, while the empty but non-null one further down writes a
    // record of no bytes.
    QTest::newRow("no record") << QByteArray() << da << true << QString();
    QTest::newRow("root is not DAInstallationPath")
        << QByteArray("<?xml version=\"1.0\"?>\n<InstallPath>%DA%</InstallPath>\n") << da << true << QString();
    // XML names are case-sensitive, so this is a different root element.
    QTest::newRow("root name in another case")
        << QByteArray("<daInstallationPath>%DA%</daInstallationPath>") << da << true << QString();
    // Only text directly inside the root counts as the folder, not text in an element below it.
    QTest::newRow("folder below the root, not its text")
        << QByteArray("<DAInstallationPath><Path>%DA%</Path></DAInstallationPath>") << da << true << QString();
    QTest::newRow("empty root") << QByteArray("<DAInstallationPath/>") << da << true << QString();
    QTest::newRow("record not XML") << QByteArray("<DAInstallationPath>%DA%") << da << true << QString();
    QTest::newRow("empty record file") << QByteArray("") << da << true << QString();
    // The record is good here; what is missing is the program it leads to.
    QTest::newRow("no monitor in the System folder")
        << QByteArray("<DAInstallationPath>%DA%</DAInstallationPath>") << da << false << QString();
    // Split as a command line, the quoted path would end at the quote and run "Down".
    QTest::newRow("double quote in the folder")
        << QByteArray("<DAInstallationPath>%DA%</DAInstallationPath>") << QStringLiteral("Down\"Manager") << true
        << QStringLiteral("Down");
}

void TestOrvistoWrapper::unusableRecordStartsNoMonitor()
{
    QFETCH(QByteArray, record);
    QFETCH(QString, daFolderName);
    QFETCH(bool, monitorInstalled);
    QFETCH(QString, decoy);

    const QString da = m_dir->path() + QLatin1Char('/') + daFolderName;
    QVERIFY(installLauncher(appFolder()));
    if (!decoy.isEmpty())
        QVERIFY(copyProgram(QStringLiteral(MONITOR_FIXTURE_PATH), m_dir->path() + QLatin1Char('/') + decoy));
    if (monitorInstalled)
        QVERIFY(installMonitor(da, QStringLiteral("Watchvane.exe")));
    else
        QVERIFY(QDir().mkpath(da + QStringLiteral("/System")));
    // Tests for null, not for empty, so that the row with an empty record still writes its file.
    if (!record.isNull()) {
        record.replace("%DA%", QFile::encodeName(da));
        QVERIFY(writeFile(m_appData + QLatin1Char('/') + DefaultRecord, record));
    }

    const Run run = runLauncher(appFolder());
    // A monitor that cannot be started is no failure of the launcher: once the wizard has
    // succeeded it returns 0.
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.orphans, 0);
    expectWizardRan(appFolder());
    QVERIFY(!QFile::exists(monitorRecord()));
}

void TestOrvistoWrapper::settingsThatAreNoFiles_data()
{
    // A folder can be opened for reading here, and a named pipe would wait for a writer;
    // neither is a settings file, so each counts as a file that cannot be opened.
    QTest::addColumn<QString>("which"); // "record" or "Common.cfg"
    QTest::addColumn<QString>("kind");  // "folder" or "pipe"
    QTest::addColumn<bool>("monitorStarts");

    // Without a readable record the launcher knows no folder to start a monitor from. Common.cfg
    // merely overrides defaults, so in its two rows the monitor still starts.
    QTest::newRow("record is a folder") << QStringLiteral("record") << QStringLiteral("folder") << false;
    QTest::newRow("record is a named pipe") << QStringLiteral("record") << QStringLiteral("pipe") << false;
    QTest::newRow("Common.cfg is a folder") << QStringLiteral("Common.cfg") << QStringLiteral("folder") << true;
    QTest::newRow("Common.cfg is a named pipe") << QStringLiteral("Common.cfg") << QStringLiteral("pipe") << true;
}

void TestOrvistoWrapper::settingsThatAreNoFiles()
{
    QFETCH(QString, which);
    QFETCH(QString, kind);
    QFETCH(bool, monitorStarts);

    QVERIFY(installLauncher(appFolder()));
    QVERIFY(installMonitor(daFolder(), QStringLiteral("Watchvane.exe")));
    QString path;
    if (which == QLatin1String("record")) {
        path = m_appData + QLatin1Char('/') + DefaultRecord;
        // Just the parent is made, leaving the record's own name free for the folder or pipe
        // below.
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    } else {
        // The monitor is expected to start in these rows, so a proper record must exist beside the
        // unusable Common.cfg.
        QVERIFY(writeRecord(daFolder()));
        path = appFolder() + QStringLiteral("/Common.cfg");
    }
    if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(path));
    else
        QVERIFY(TestFiles::makeFifo(path));

    // A launcher that waited on the pipe would reach runLauncher's time limit and come back with
    // an exit code of -1.
    const Run run = runLauncher(appFolder());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.orphans, monitorStarts ? 1 : 0);
    expectWizardRan(appFolder());
    if (monitorStarts)
        expectMonitor(daFolder() + QStringLiteral("/System/Watchvane.exe"));
    else
        QVERIFY(!QFile::exists(monitorRecord()));
}

void TestOrvistoWrapper::pathLimits_data()
{
    QTest::addColumn<QString>("which");  // the path brought to the given length
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("wizardRuns");
    QTest::addColumn<bool>("monitorStarts");

    // Paths hold at most 259 characters, one byte being the terminating zero.
    QTest::newRow("monitor path of 259") << QStringLiteral("monitor") << 259 << 0 << true << true;
    // "/System/Watchvane.exe" has 21 characters, so the recorded folder has 239 here and would fit
    // by itself; the joined path is what is one too long.
    QTest::newRow("monitor path of 260") << QStringLiteral("monitor") << 260 << 0 << true << false;
    // The folder fits exactly, but the monitor's path would have 259 + 21 = 280 characters.
    QTest::newRow("recorded folder of 259") << QStringLiteral("folder") << 259 << 0 << true << false;
    QTest::newRow("recorded folder of 300") << QStringLiteral("folder") << 300 << 0 << true << false;
    QTest::newRow("record path of 259") << QStringLiteral("record") << 259 << 0 << true << true;
    QTest::newRow("record path of 260") << QStringLiteral("record") << 260 << 0 << true << false;
    // "/OrvistoWrapper.exe" takes 19 characters and leaves a folder of 240. With "/Orvisto.exe"
    // added, the wizard's path has 252 and fits as well.
    QTest::newRow("launcher path of 259") << QStringLiteral("launcher") << 259 << 0 << true << true;
    // The launcher cannot hold its own path, so it starts neither program and returns 1.
    QTest::newRow("launcher path of 260") << QStringLiteral("launcher") << 260 << 1 << false << false;
}

void TestOrvistoWrapper::pathLimits()
{
    QFETCH(QString, which);
    QFETCH(int, length);
    QFETCH(int, exitCode);
    QFETCH(bool, wizardRuns);
    QFETCH(bool, monitorStarts);

    const QString monitorTail = QStringLiteral("/System/Watchvane.exe");
    const QString base = m_dir->path();
    QString app = appFolder();
    QString da = daFolder();
    if (which == QLatin1String("monitor")) {
        const QString monitor = paddedPath(base, monitorTail, length);
        QVERIFY2(!monitor.isEmpty(), "the temporary folder's path is too long for this test");
        // Cuts the fixed end off again to get the folder, because installMonitor and expectMonitor
        // add it back themselves.
        da = monitor.chopped(monitorTail.size());
    } else if (which == QLatin1String("folder")) {
        // The folder exists but is too long, or leaves no room for the monitor's path.
        da = paddedPath(base, QString(), length);
        QVERIFY(!da.isEmpty());
    } else if (which == QLatin1String("record")) {
        const QString record = paddedPath(base, QLatin1Char('/') + DefaultRecord, length);
        QVERIFY(!record.isEmpty());
        // The extra 1 is the slash between the folder and the record's relative path. The change
        // must come before writeRecord and runLauncher, as both read m_appData.
        m_appData = record.chopped(DefaultRecord.size() + 1);
    } else {
        const QString launcher = paddedPath(base, QStringLiteral("/OrvistoWrapper.exe"), length);
        QVERIFY(!launcher.isEmpty());
        app = launcher.chopped(int(qstrlen("/OrvistoWrapper.exe")));
    }

    QVERIFY(installLauncher(app));
    // The system accepts far longer paths than the launcher does, so these files exist in the rows
    // above 259 too, and it is the launcher's limit that is tested.
    QVERIFY(installMonitor(da, QStringLiteral("Watchvane.exe")));
    QVERIFY(writeRecord(da));

    const Run run = runLauncher(app);
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(run.orphans, monitorStarts ? 1 : 0);
    if (wizardRuns)
        expectWizardRan(app);
    else
        QVERIFY(!QFile::exists(wizardRecord()));
    if (monitorStarts)
        expectMonitor(da + monitorTail);
    else
        QVERIFY(!QFile::exists(monitorRecord()));
}

void TestOrvistoWrapper::ignoredChildSignalInherited()
{
    // A parent that ignores SIGCHLD passes that on; the launcher must still read the
    // wizard's exit code.
    QVERIFY(installLauncher(appFolder()));
    QVERIFY(installMonitor(daFolder(), QStringLiteral("Watchvane.exe")));
    QVERIFY(writeRecord(daFolder()));

    // While SIGCHLD is ignored the system discards the status of ended children, and waiting for
    // one fails. The launcher must undo the inherited setting before it starts the wizard, or it
    // could not tell success from failure.
    const Run run = runLauncher(appFolder(), true);
    QCOMPARE(run.exitCode, 0);
    expectWizardRan(appFolder());
    expectMonitor(daFolder() + QStringLiteral("/System/Watchvane.exe"));
}

void TestOrvistoWrapper::childrenStartInLaunchersCurrentFolder()
{
    // Both programs start in the folder the launcher was started in, not in the
    // launcher's own folder or the Download Manager's.
    QVERIFY(installLauncher(appFolder()));
    QVERIFY(installMonitor(daFolder(), QStringLiteral("Watchvane.exe")));
    QVERIFY(writeRecord(daFolder()));

    const Run run = runLauncher(appFolder());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.orphans, 1);
    // Links are resolved because the temporary folder may be reached through one. The comparison
    // covers the whole file, so a program that started twice and wrote a second line would not
    // match.
    const QByteArray expected = QFile::encodeName(QDir(m_dir->path()).canonicalPath()) + '\n';
    for (const QString &record : {wizardFolderRecord(), monitorFolderRecord()}) {
        QFile file(record);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(record));
        QCOMPARE(file.readAll(), expected);
    }
}

void TestOrvistoWrapper::logFileLeftUnchanged_data()
{
    QTest::addColumn<QByteArray>("content"); // no file before the run when null
    QTest::addColumn<QString>("wizardExit");

    QTest::newRow("missing, wizard succeeds") << QByteArray() << QStringLiteral("0");
    QTest::newRow("missing, wizard fails") << QByteArray() << QStringLiteral("3");
    QTest::newRow("empty") << QByteArray("") << QStringLiteral("0");
    QTest::newRow("lines of an earlier run")
        << QByteArray("09:05:03 [OrvistoWrapper] Enter main()\r\nno line end") << QStringLiteral("0");
    // The length is given because the zero byte at the front would otherwise end the text at once.
    QTest::newRow("binary bytes") << QByteArray("\x00\xff\r\n\x01", 5) << QStringLiteral("1");
}

void TestOrvistoWrapper::logFileLeftUnchanged()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, wizardExit);

    QVERIFY(installLauncher(appFolder()));
    QVERIFY(installMonitor(daFolder(), QStringLiteral("Watchvane.exe")));
    QVERIFY(writeRecord(daFolder()));
    m_wizardExit = wizardExit;
    QDateTime modifiedBefore;
    // Null means that the launcher finds no log, while an empty file is written and checked like
    // any other content.
    if (!content.isNull()) {
        QVERIFY(writeFile(logPath(), content));
        // An old time stamp, so that any write would show.
        modifiedBefore = QDateTime::currentDateTimeUtc().addDays(-3);
        QFile file(logPath());
        QVERIFY(file.open(QIODevice::ReadWrite));
        // Set after the content, since writing would renew the time. The file object closes at the
        // end of this block, before the launcher runs.
        QVERIFY(file.setFileTime(modifiedBefore, QFileDevice::FileModificationTime));
    }

    const Run run = runLauncher(appFolder());
    // Any wizard exit code but 0 becomes 1, so the row with 3 expects 1 as well.
    QCOMPARE(run.exitCode, wizardExit == QLatin1String("0") ? 0 : 1);

    QFile log(logPath());
    QVERIFY(log.open(QIODevice::ReadOnly));
    // A missing log is created and stays empty, so it is compared with an empty array.
    QCOMPARE(log.readAll(), content.isNull() ? QByteArray("") : content);
    // The date is valid only when the file existed before the run. Then its time must not have
    // moved; otherwise the file is new and must give other users no right to read or write it.
    if (modifiedBefore.isValid())
        QCOMPARE(QFileInfo(logPath()).lastModified().toUTC(), modifiedBefore);
    else
        QCOMPARE(log.permissions() & (QFile::ReadOther | QFile::WriteOther), QFile::Permissions());
}

void TestOrvistoWrapper::logFileFailureChangesNothing_data()
{
    QTest::addColumn<QString>("situation");
    QTest::newRow("link planted at the log") << QStringLiteral("link");
    QTest::newRow("temporary folder missing") << QStringLiteral("no folder");
    // Opening a pipe for writing would wait for a reader that never comes.
    QTest::newRow("named pipe planted at the log") << QStringLiteral("pipe");
}

void TestOrvistoWrapper::logFileFailureChangesNothing()
{
    QFETCH(QString, situation);

    QVERIFY(installLauncher(appFolder()));
    QVERIFY(installMonitor(daFolder(), QStringLiteral("Watchvane.exe")));
    QVERIFY(writeRecord(daFolder()));
    // Does not exist beforehand, so the link points nowhere. Opening the log through the link with
    // permission to create would make this file appear.
    const QString target = m_dir->path() + QStringLiteral("/victim.txt");
    if (situation == QLatin1String("link"))
        QVERIFY(QFile::link(target, logPath()));
    else if (situation == QLatin1String("pipe"))
        QVERIFY(TestFiles::makeFifo(logPath()));
    else
        QVERIFY(QDir(m_tempFolder).removeRecursively());

    const Run run = runLauncher(appFolder());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.orphans, 1);
    expectWizardRan(appFolder());
    expectMonitor(daFolder() + QStringLiteral("/System/Watchvane.exe"));
    // The link was not followed: nothing was created at its target.
    QVERIFY(!QFile::exists(target));
    if (situation == QLatin1String("no folder")) {
        // The launcher must do without its log here and not create the missing folder.
        QVERIFY(!QFileInfo::exists(m_tempFolder));
        return;
    }
    // The link or the pipe was removed, and the log made anew as the user's own file.
    struct stat info;
    // lstat looks at the name itself. stat would follow a link left in place and could report a
    // regular file behind it.
    QVERIFY(::lstat(QFile::encodeName(logPath()).constData(), &info) == 0);
    QVERIFY(S_ISREG(info.st_mode));
    // The mask drops the file type and keeps the permission bits along with the set-id and sticky
    // bits, so none of those may be set either.
    QCOMPARE(info.st_mode & 07777, mode_t(0600));
    QCOMPARE(info.st_size, off_t(0));
}

// The launcher runs as root with the shared temporary folder, where the other user put a
// log of its own first, writable by all.
void TestOrvistoWrapper::logOfAnotherUserIsReplaced()
{
    if (!OtherUser::available())
        QSKIP(OtherUser::skipReason());
    QVERIFY(installLauncher(appFolder()));
    QVERIFY(installMonitor(daFolder(), QStringLiteral("Watchvane.exe")));
    QVERIFY(writeRecord(daFolder()));
    const QString own = m_dir->path() + QStringLiteral("/other");
    QVERIFY(QDir().mkpath(own));
    // The folders are prepared before the other user's command runs, because that user has to
    // create files in both of them.
    QVERIFY(OtherUser::makeShared(m_tempFolder, m_dir->path()));
    QVERIFY(OtherUser::makeShared(own, m_dir->path(), 0755));
    QVERIFY(::chown(QFile::encodeName(own).constData(), OtherUser::Id, OtherUser::Id) == 0);
    const QString kept = own + QStringLiteral("/kept");
    // With the umask at 0 the planted log is writable by all. The hard link gives the same file a
    // second name, so its content can still be read after the name in the temporary folder has
    // been taken away.
    QCOMPARE(OtherUser::run(QStringLiteral("umask 0; printf planted > %1 && ln %1 %2")
                                .arg(OtherUser::shellQuoted(logPath()), OtherUser::shellQuoted(kept))),
             0);

    const Run run = runLauncher(appFolder());
    QCOMPARE(run.exitCode, 0);
    expectWizardRan(appFolder());

    // Shows that the planted file was neither written to nor emptied, but merely lost its name as
    // the log.
    QCOMPARE(TestFiles::readFile(kept), QByteArray("planted"));
    struct stat info;
    QVERIFY(::lstat(QFile::encodeName(logPath()).constData(), &info) == 0);
    QVERIFY(S_ISREG(info.st_mode));
    QCOMPARE(info.st_uid, ::geteuid());
    QCOMPARE(info.st_mode & 07777, mode_t(0600));
    QCOMPARE(info.st_size, off_t(0));
}

// A folder stands at the log's name, which no one can remove as a file: the log is a fresh
// private file beside it, named on standard error, and the run goes on as ever.
void TestOrvistoWrapper::logNameThatStaysTakenGoesBesideIt()
{
    QVERIFY(installLauncher(appFolder()));
    QVERIFY(installMonitor(daFolder(), QStringLiteral("Watchvane.exe")));
    QVERIFY(writeRecord(daFolder()));
    // The folder inside keeps this one from being removed as an empty folder as well.
    QVERIFY(QDir().mkpath(logPath() + QStringLiteral("/inside")));

    const Run run = runLauncher(appFolder());
    QCOMPARE(run.exitCode, 0);
    expectWizardRan(appFolder());
    expectMonitor(daFolder() + QStringLiteral("/System/Watchvane.exe"));

    QCOMPARE(QDir(logPath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("inside")});
    const QStringList besides = QDir(m_tempFolder).entryList({QStringLiteral("__owlog.txt.*")}, QDir::AllEntries | QDir::Hidden);
    // One file beside the log, no more: a launcher that left further attempts behind would fail
    // here.
    QCOMPARE(besides.size(), 1);
    QVERIFY(QRegularExpression(QStringLiteral("^__owlog\\.txt\\.[A-Za-z0-9]{6}$")).match(besides.constFirst()).hasMatch());
    const QString fallback = m_tempFolder + QLatin1Char('/') + besides.constFirst();
    // The line must name both the path that was refused and the one in use. It is looked for
    // within standard error, which may hold other lines too.
    const QByteArray warning = "[OrvistoWrapper] Cannot start the log file \"" + QFile::encodeName(logPath()) + "\"; using \""
        + QFile::encodeName(fallback) + "\"\n";
    QVERIFY2(run.errors.contains(warning), run.errors.constData());
    struct stat info;
    QVERIFY(::lstat(QFile::encodeName(fallback).constData(), &info) == 0);
    QVERIFY(S_ISREG(info.st_mode));
    QCOMPARE(info.st_uid, ::geteuid());
    QCOMPARE(info.st_mode & 07777, mode_t(0600));
    QCOMPARE(info.st_size, off_t(0));
}

// The launcher runs as a second user with the shared temporary folder, where root left a log
// readable and writable by all, which the sticky folder keeps from being removed: that file
// stays as it was, and the log is a fresh private file beside it.
void TestOrvistoWrapper::logOfAnotherUserThatStaysGoesBesideIt()
{
    if (!OtherUser::available())
        QSKIP(OtherUser::skipReason());
    // No monitor and no record are installed, as this launcher ends before it would need them.
    QVERIFY(installLauncher(appFolder()));
    QVERIFY(OtherUser::makeShared(m_tempFolder, m_dir->path()));
    QVERIFY(writeFile(logPath(), "root's\n"));
    // Sets the mode outright, because the umask may have taken rights away when the file was
    // created. With everyone allowed to write, ownership is what sets this file apart.
    QVERIFY(::chmod(QFile::encodeName(logPath()).constData(), 0666) == 0);

    // Begins empty instead of with the system's variables. runLauncher is not used here because
    // both the environment and the user differ.
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("TMPDIR"), m_tempFolder);
    // No pkexec to ask for rights: the launcher ends at once after its log is open.
    environment.insert(QStringLiteral("PATH"), m_dir->path() + QStringLiteral("/no-programs"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(m_tempFolder);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setChildProcessModifier([] {
        // The order matters: after setuid the process no longer has the right to change its
        // groups. If a step fails the child ends at once, so the launcher is not run with root's
        // rights by mistake.
        if (::setgroups(0, nullptr) != 0 || ::setgid(OtherUser::Id) != 0 || ::setuid(OtherUser::Id) != 0)
            ::_exit(126);
    });
    process.start(appFolder() + QStringLiteral("/OrvistoWrapper.exe"), QStringList());
    QVERIFY(process.waitForFinished(60000));
    const QByteArray errors = process.readAllStandardError();
    // The number is not checked. The call clears whatever is left, so that the next test's count
    // starts from zero.
    reapOrphans();

    // Everyone may write to this file, so unchanged content shows that the launcher chose not to
    // use it.
    QCOMPARE(TestFiles::readFile(logPath()), QByteArray("root's\n"));
    const QStringList besides = QDir(m_tempFolder).entryList({QStringLiteral("__owlog.txt.*")}, QDir::AllEntries | QDir::Hidden);
    QCOMPARE(besides.size(), 1);
    const QString fallback = m_tempFolder + QLatin1Char('/') + besides.constFirst();
    QVERIFY2(errors.contains("[OrvistoWrapper] Cannot start the log file \"" + QFile::encodeName(logPath()) + "\"; using \""
                             + QFile::encodeName(fallback) + "\"\n"),
             errors.constData());
    struct stat info;
    QVERIFY(::lstat(QFile::encodeName(fallback).constData(), &info) == 0);
    QVERIFY(S_ISREG(info.st_mode));
    // The owner is the second user, which also confirms that the launcher really ran under that
    // id.
    QCOMPARE(info.st_uid, uid_t(OtherUser::Id));
    QCOMPARE(info.st_mode & 07777, mode_t(0600));
}

void TestOrvistoWrapper::commonCfgOfAnotherUserIsIgnored_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("monitor");
    QTest::newRow("planted by the other user in a shared folder") << "planted" << "Watchvane.exe";
    QTest::newRow("the other user's link in a shared folder") << "link" << "Watchvane.exe";
    QTest::newRow("the user's own in a shared folder") << "own" << "Guard.exe";
    // Here the other user owns the file, but the folder's mode lets nobody except its owner put
    // files there, so the file counts and Guard.exe starts.
    QTest::newRow("the other user's in a private folder") << "private" << "Guard.exe";
}

// The launcher runs from a folder where everyone may create files; a Common.cfg there that
// names another monitor counts only when it is the launcher's user's own, or when nobody
// else could have put it there.
void TestOrvistoWrapper::commonCfgOfAnotherUserIsIgnored()
{
    QFETCH(QString, setup);
    QFETCH(QString, monitor);
    if (!OtherUser::available())
        QSKIP(OtherUser::skipReason());
    QVERIFY(installLauncher(appFolder()));
    QVERIFY(installMonitor(daFolder(), QStringLiteral("Watchvane.exe")));
    QVERIFY(installMonitor(daFolder(), QStringLiteral("Guard.exe")));
    QVERIFY(writeRecord(daFolder()));
    // With 01777 everyone may create files in the launcher's folder, while the sticky bit protects
    // those of others. With 0755 only the folder's owner may.
    QVERIFY(OtherUser::makeShared(appFolder(), m_dir->path(), setup == QLatin1String("private") ? 0755 : 01777));
    // A separate folder that the other user can read but not write to. It is the source of the
    // copy or the target of the link.
    const QString plant = m_dir->path() + QStringLiteral("/plant");
    QVERIFY(writeFile(plant + QStringLiteral("/Common.cfg"), "<CommonCfg><MonitorName>Guard</MonitorName></CommonCfg>\n"));
    QVERIFY(OtherUser::makeShared(plant, m_dir->path(), 0755));
    const QString common = appFolder() + QStringLiteral("/Common.cfg");
    if (setup == QLatin1String("planted")) {
        QCOMPARE(OtherUser::run(QStringLiteral("cp %1/Common.cfg %2").arg(OtherUser::shellQuoted(plant), OtherUser::shellQuoted(common))), 0);
    } else if (setup == QLatin1String("link")) {
        QCOMPARE(OtherUser::run(QStringLiteral("ln -s %1/Common.cfg %2").arg(OtherUser::shellQuoted(plant), OtherUser::shellQuoted(common))), 0);
        // Followed, the link would lead to a file of the launcher's own user.
        QVERIFY(::chown(QFile::encodeName(plant + QStringLiteral("/Common.cfg")).constData(), ::geteuid(), ::getegid()) == 0);
    } else {
        // Copied by the test process, so the file belongs to the user the launcher will run as.
        // The private case then hands it to the other user.
        QVERIFY(QFile::copy(plant + QStringLiteral("/Common.cfg"), common));
        if (setup == QLatin1String("private"))
            QVERIFY(::chown(QFile::encodeName(common).constData(), OtherUser::Id, OtherUser::Id) == 0);
    }

    const Run run = runLauncher(appFolder());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.orphans, 1);
    expectWizardRan(appFolder());
    // Both monitors are installed, so the recorded path tells whether Common.cfg was obeyed or
    // ignored.
    expectMonitor(daFolder() + QStringLiteral("/System/") + monitor);
}

// Runs with a QCoreApplication, so no display is needed. The moc output is included below because
// the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestOrvistoWrapper)
#include "tst_orvistowrapper.moc"
#include "testfiles.h"
