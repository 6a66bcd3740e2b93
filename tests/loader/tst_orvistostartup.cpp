// Orvisto.exe started as a real child process in a sandbox copy of its folder: one running
// copy at a time, the Download Manager's cleanup tool before the window, and exit code 2
// when no language is installed.
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString OrvistoExe = QStringLiteral(ZANDREL_ORVISTO_EXE);
const QString ScourwickFixture = QStringLiteral(ZANDREL_SCOURWICK_FIXTURE);
const QString LanguageFixtures = QStringLiteral(ZANDREL_LANGUAGE_FIXTURES);
// Preloaded, it answers the wizard's Cancel question with Yes, as a user closes it.
const QString WizardCloser = QStringLiteral(ZANDREL_WIZARD_CLOSER);
// Preloaded, it reports the skinned message box's text and buttons and closes it.
const QString MessageBoxReader = QStringLiteral(ZANDREL_MESSAGE_BOX_READER);
// Written by Orvisto right before its event loop starts, that is once the wizard is shown.
const QByteArray WizardRunning("[main] Run the install wizard");
const QByteArray ScourwickRan("[Scourwick fixture] ran with 1 argument(s)");
const QString LockKey = QStringLiteral("__ZANDREL_DALOADER_APP__");
// Only a guard against a hung child; no test depends on how fast Orvisto is.
constexpr int SafetyTimeoutMs = 60000;

using TestFiles::writeFile;

// A private copy of Orvisto's folder plus its own temporary and common application data
// folders, so that each test decides which languages exist and what is installed.
class Sandbox
{
public:
    bool setUp(const QStringList &languageFiles,
               const QByteArray &settings = "<OrvistoCfg><IgnoreLicensePage>false</IgnoreLicensePage></OrvistoCfg>\n")
    {
        if (!m_root.isValid())
            return false;
        // The canonical form is what Orvisto reports as its own path.
        const QString root = QFileInfo(m_root.path()).canonicalFilePath();
        binDir = root + QStringLiteral("/bin");
        tempDir = root + QStringLiteral("/tmp");
        appDataDir = root + QStringLiteral("/appdata");
        programsDir = root + QStringLiteral("/programs");
        recordFile = root + QStringLiteral("/scourwick-arguments.txt");
        if (!QDir().mkpath(binDir) || !QDir().mkpath(tempDir) || !QDir().mkpath(appDataDir))
            return false;
        if (!QFile::copy(OrvistoExe, orvistoPath()))
            return false;
        // "target=source" copies a fixture under another name.
        for (const QString &entry : languageFiles) {
            const QStringList names = entry.split(QLatin1Char('='));
            const QString source = LanguageFixtures + QLatin1Char('/') + names.constLast();
            if (!QFile::copy(source, binDir + QLatin1Char('/') + names.constFirst()))
                return false;
        }
        return writeFile(binDir + QStringLiteral("/Orvisto.cfg"), settings)
            && writeFile(binDir + QStringLiteral("/Common.cfg"), "<CommonCfg></CommonCfg>\n");
    }

    // Installs a Download Manager whose System folder holds the stand-in cleanup tool.
    bool installDownloadManager(bool withVersion)
    {
        const QString managerDir = m_root.path() + QStringLiteral("/programs/Zandrel/Download Manager");
        const QString systemDir = managerDir + QStringLiteral("/System");
        if (!QDir().mkpath(systemDir)
            || !QFile::copy(ScourwickFixture, systemDir + QStringLiteral("/Scourwick.exe")))
            return false;
        const QByteArray record = "<?xml version=\"1.0\"?>\n<DAInstallationPath>" + managerDir.toUtf8()
            + "</DAInstallationPath>\n";
        if (!writeFile(appDataDir + QStringLiteral("/Zandrel/DA/InstallPath/DAInstallationPath.xml"), record))
            return false;
        if (!withVersion)
            return true;
        return writeFile(systemDir + QStringLiteral("/DASysConfiguration.xml"),
                         "<DASysConfiguration><AppVersion><key name=\"Zandrel Download Manager\">"
                         "<integer>130</integer></key></AppVersion></DASysConfiguration>\n");
    }

    // Orvisto without the record: no Download Manager is installed any more.
    bool uninstallDownloadManager()
    {
        return QFile::remove(appDataDir + QStringLiteral("/Zandrel/DA/InstallPath/DAInstallationPath.xml"));
    }

    std::unique_ptr<QProcess> start(const QByteArray &scourwickExitCode = "0",
                                    const QString &scourwickWaitFile = QString()) const
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("default.debug=true"));
        environment.insert(QStringLiteral("TMPDIR"), tempDir);
        environment.insert(QStringLiteral("ZANDREL_COMMON_APPDATA"), appDataDir);
        environment.insert(QStringLiteral("ZANDREL_PROGRAM_FILES"), programsDir);
        environment.insert(QStringLiteral("SCOURWICK_RECORD_FILE"), recordFile);
        environment.insert(QStringLiteral("SCOURWICK_EXIT_CODE"), QString::fromLatin1(scourwickExitCode));
        if (!scourwickWaitFile.isEmpty())
            environment.insert(QStringLiteral("SCOURWICK_WAIT_FILE"), scourwickWaitFile);
        if (closedByTheUser)
            environment.insert(QStringLiteral("LD_PRELOAD"), WizardCloser);
        else if (messageBoxRead)
            environment.insert(QStringLiteral("LD_PRELOAD"), MessageBoxReader);
        process->setProcessEnvironment(environment);
        process->setProcessChannelMode(QProcess::MergedChannels);
        if (runAsUser >= 0) {
            const uid_t user = uid_t(runAsUser);
            process->setChildProcessModifier([user] {
                if (::setgroups(0, nullptr) != 0 || ::setgid(gid_t(user)) != 0 || ::setuid(user) != 0)
                    ::_exit(126);
            });
        }
        process->start(orvistoPath(), QStringList());
        return process;
    }

    QString orvistoPath() const { return binDir + QStringLiteral("/Orvisto.exe"); }

    // Lets every user run Orvisto from the sandbox, with a temporary folder that is shared
    // as /tmp is (world-writable, sticky). False when a folder above the sandbox keeps other
    // users out.
    bool shareWithEveryUser() const
    {
        for (QString folder = QFileInfo(m_root.path()).canonicalFilePath(); folder != QLatin1String("/");
             folder = QFileInfo(folder).absolutePath()) {
            struct stat info;
            if (::stat(QFile::encodeName(folder).constData(), &info) != 0)
                return false;
            if (folder.startsWith(QFileInfo(m_root.path()).canonicalFilePath())) {
                if (::chmod(QFile::encodeName(folder).constData(), 0755) != 0)
                    return false;
            } else if (!(info.st_mode & S_IXOTH)) {
                return false;
            }
        }
        if (::chmod(QFile::encodeName(binDir).constData(), 0755) != 0)
            return false;
        // Every user may install into the sandbox, as one with administrator rights may.
        if (!QDir().mkpath(programsDir))
            return false;
        for (const QString &folder : {tempDir, appDataDir, programsDir})
            if (::chmod(QFile::encodeName(folder).constData(), 01777) != 0)
                return false;
        return true;
    }

    // -1: the user running the test.
    int runAsUser = -1;
    // The wizard is closed through Cancel and Yes once it shows.
    bool closedByTheUser = false;
    // The message box is read and closed through its button once it shows.
    bool messageBoxRead = false;
    QString binDir;
    QString tempDir;
    QString appDataDir;
    QString programsDir;
    QString recordFile;

private:
    QTemporaryDir m_root;
};

// Collects the child's output until the line appears; false when the child ends first.
bool waitForOutput(QProcess &process, const QByteArray &text, QByteArray &output)
{
    while (!output.contains(text)) {
        if (process.state() == QProcess::NotRunning)
            return false;
        process.waitForReadyRead(SafetyTimeoutMs);
        output += process.readAll();
    }
    return true;
}

// Waits for the child to end and returns everything it wrote.
QByteArray finish(QProcess &process)
{
    process.waitForFinished(SafetyTimeoutMs);
    return process.readAll();
}

void stop(QProcess &process)
{
    process.kill();
    process.waitForFinished(SafetyTimeoutMs);
}

QByteArray programWarning(const Sandbox &sandbox, const char *text)
{
    return '"' + sandbox.orvistoPath().toUtf8() + "\" " + text;
}

} // namespace

class TestOrvistoStartup : public QObject
{
    Q_OBJECT

private slots:
    void closedWizardEndsWithZero_data();
    void closedWizardEndsWithZero();
    void secondCopyEndsWithOne();
    void newCopyStartsAfterTheFirstWasKilled();
    void plantedLinkAtTheLockIsNotFollowed();
    void lockLeftByAnotherUserDoesNotBlock_data();
    void lockLeftByAnotherUserDoesNotBlock();
    void programsStartedDoNotKeepTheLock();
    void noLanguageEndsWithTwo_data();
    void noLanguageEndsWithTwo();
    void defaultLanguageFromTheSettingsBesideTheProgram_data();
    void defaultLanguageFromTheSettingsBesideTheProgram();
    void cleanupToolBeforeTheWizard_data();
    void cleanupToolBeforeTheWizard();
    void missingInstallRightsEndWithOne_data();
    void missingInstallRightsEndWithOne();
};

void TestOrvistoStartup::closedWizardEndsWithZero_data()
{
    QTest::addColumn<bool>("downloadManagerInstalled");
    QTest::addColumn<QStringList>("languageFiles");
    QTest::newRow("one language") << false << QStringList{"OrvistoUSeng.rcc"};
    QTest::newRow("after the cleanup tool, two languages")
        << true << QStringList{"OrvistoUSeng.rcc", "OrvistoDEger.rcc", "OrvistoDEger.qm"};
}

// The launcher starts the Download Manager's monitor only after a 0.
void TestOrvistoStartup::closedWizardEndsWithZero()
{
    QFETCH(bool, downloadManagerInstalled);
    QFETCH(QStringList, languageFiles);
    Sandbox sandbox;
    QVERIFY(sandbox.setUp(languageFiles));
    if (downloadManagerInstalled)
        QVERIFY(sandbox.installDownloadManager(true));
    sandbox.closedByTheUser = true;

    const auto orvisto = sandbox.start();
    const bool ended = orvisto->waitForFinished(SafetyTimeoutMs);
    const QByteArray output = orvisto->readAll();
    if (!ended)
        stop(*orvisto);
    QVERIFY2(ended, output.constData());

    QCOMPARE(orvisto->exitStatus(), QProcess::NormalExit);
    QCOMPARE(orvisto->exitCode(), 0);
    QVERIFY2(output.contains(WizardRunning), output.constData());
    QCOMPARE(QFile::exists(sandbox.recordFile), downloadManagerInstalled);
    // The lock went with it: the next copy starts.
    sandbox.closedByTheUser = false;
    const auto next = sandbox.start();
    QByteArray nextOutput;
    QVERIFY2(waitForOutput(*next, WizardRunning, nextOutput), nextOutput.constData());
    stop(*next);
}

void TestOrvistoStartup::secondCopyEndsWithOne()
{
    Sandbox sandbox;
    QVERIFY(sandbox.setUp({"OrvistoUSeng.rcc"}));
    const auto first = sandbox.start();
    QByteArray firstOutput;
    QVERIFY2(waitForOutput(*first, WizardRunning, firstOutput), firstOutput.constData());

    const auto second = sandbox.start();
    const QByteArray secondOutput = finish(*second);

    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    QCOMPARE(second->exitCode(), 1);
    QVERIFY2(secondOutput.contains(programWarning(sandbox, "[main] Other instance is already running!")),
             secondOutput.constData());
    QVERIFY(!secondOutput.contains(WizardRunning));
    QCOMPARE(first->state(), QProcess::Running);
    stop(*first);
}

void TestOrvistoStartup::newCopyStartsAfterTheFirstWasKilled()
{
    Sandbox sandbox;
    QVERIFY(sandbox.setUp({"OrvistoUSeng.rcc"}));
    const auto first = sandbox.start();
    QByteArray output;
    QVERIFY2(waitForOutput(*first, WizardRunning, output), output.constData());

    // SIGKILL: no clean-up code runs, yet the lock goes with the process.
    stop(*first);
    QCOMPARE(first->exitStatus(), QProcess::CrashExit);
    QVERIFY(QFile::exists(sandbox.tempDir + QLatin1Char('/') + LockKey));

    const auto next = sandbox.start();
    QByteArray nextOutput;
    QVERIFY2(waitForOutput(*next, WizardRunning, nextOutput), nextOutput.constData());
    QVERIFY(!nextOutput.contains("Other instance is already running"));
    stop(*next);
}

void TestOrvistoStartup::plantedLinkAtTheLockIsNotFollowed()
{
    Sandbox sandbox;
    QVERIFY(sandbox.setUp({"OrvistoUSeng.rcc"}));
    const QString target = sandbox.tempDir + QStringLiteral("/planted-target");
    QVERIFY(QFile::link(target, sandbox.tempDir + QLatin1Char('/') + LockKey));

    const auto orvisto = sandbox.start();
    const QByteArray output = finish(*orvisto);

    QCOMPARE(orvisto->exitCode(), 1);
    QVERIFY2(output.contains(programWarning(sandbox, "[main] Other instance is already running!")),
             output.constData());
    QVERIFY(!QFile::exists(target));
}

void TestOrvistoStartup::lockLeftByAnotherUserDoesNotBlock_data()
{
    QTest::addColumn<int>("firstUser");
    QTest::addColumn<int>("secondUser");
    const int nobody = 65534;
    QTest::newRow("root, then nobody") << 0 << nobody;
    QTest::newRow("nobody, then root") << nobody << 0;
}

void TestOrvistoStartup::lockLeftByAnotherUserDoesNotBlock()
{
    QFETCH(int, firstUser);
    QFETCH(int, secondUser);
    if (::geteuid() != 0)
        QSKIP("running Orvisto as two users needs root");
    Sandbox sandbox;
    QVERIFY(sandbox.setUp({"OrvistoUSeng.rcc"}));
    if (!sandbox.shareWithEveryUser())
        QSKIP("a folder above the test's temporary folder keeps other users out");

    sandbox.runAsUser = firstUser;
    const auto first = sandbox.start();
    QByteArray output;
    QVERIFY2(waitForOutput(*first, WizardRunning, output), output.constData());
    stop(*first);
    const QString lockFile = sandbox.tempDir + QLatin1Char('/') + LockKey;
    QFileInfo lock(lockFile);
    QVERIFY(lock.exists());
    QCOMPARE(int(lock.ownerId()), firstUser);

    // No copy runs any more: the other user's start must not be turned away.
    sandbox.runAsUser = secondUser;
    const auto second = sandbox.start();
    QByteArray secondOutput;
    QVERIFY2(waitForOutput(*second, WizardRunning, secondOutput), secondOutput.constData());
    QVERIFY(!secondOutput.contains("Other instance is already running"));

    // While that copy runs, the first user is the one turned away.
    sandbox.runAsUser = firstUser;
    const auto third = sandbox.start();
    const QByteArray thirdOutput = finish(*third);
    QCOMPARE(third->exitCode(), 1);
    QVERIFY2(thirdOutput.contains(programWarning(sandbox, "[main] Other instance is already running!")),
             thirdOutput.constData());
    stop(*second);
    // The file is still the first user's: nobody replaced it.
    lock.refresh();
    QCOMPARE(int(lock.ownerId()), firstUser);
}

void TestOrvistoStartup::programsStartedDoNotKeepTheLock()
{
    Sandbox sandbox;
    QVERIFY(sandbox.setUp({"OrvistoUSeng.rcc"}));
    QVERIFY(sandbox.installDownloadManager(true));
    const QString releaseFile = sandbox.tempDir + QStringLiteral("/release-scourwick");
    const auto first = sandbox.start("0", releaseFile);
    // The cleanup tool has started (its arguments are recorded) and now waits.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(sandbox.recordFile), SafetyTimeoutMs);

    // Orvisto dies while its child lives on; the child must not have taken the lock along.
    stop(*first);
    QVERIFY(sandbox.uninstallDownloadManager());
    const auto next = sandbox.start();
    QByteArray output;
    const bool started = waitForOutput(*next, WizardRunning, output);
    QVERIFY(writeFile(releaseFile, "go"));
    QVERIFY2(started, output.constData());
    stop(*next);
}

void TestOrvistoStartup::noLanguageEndsWithTwo_data()
{
    QTest::addColumn<QStringList>("languageFiles");
    QTest::newRow("no resource file") << QStringList();
    QTest::newRow("a language without its translation")
        << QStringList{"OrvistoDEger.rcc"};
    QTest::newRow("six characters after Orvisto")
        << QStringList{"OrvistoUSengX.rcc=OrvistoUSeng.rcc", "OrvistoUSengX.qm=OrvistoDEger.qm"};
}

void TestOrvistoStartup::noLanguageEndsWithTwo()
{
    QFETCH(QStringList, languageFiles);
    Sandbox sandbox;
    QVERIFY(sandbox.setUp(languageFiles));

    const auto orvisto = sandbox.start();
    const QByteArray output = finish(*orvisto);

    QCOMPARE(orvisto->exitStatus(), QProcess::NormalExit);
    QCOMPARE(orvisto->exitCode(), 2);
    QVERIFY2(output.contains(programWarning(sandbox, "[main] Failed to find a valid language!")),
             output.constData());
    QVERIFY(!output.contains(WizardRunning));
    // The lock was given up: the next copy is not turned away.
    QVERIFY(QFile::copy(LanguageFixtures + QStringLiteral("/OrvistoUSeng.rcc"),
                        sandbox.binDir + QStringLiteral("/OrvistoUSeng.rcc")));
    const auto next = sandbox.start();
    QByteArray nextOutput;
    QVERIFY2(waitForOutput(*next, WizardRunning, nextOutput), nextOutput.constData());
    stop(*next);
}

void TestOrvistoStartup::defaultLanguageFromTheSettingsBesideTheProgram_data()
{
    QTest::addColumn<QByteArray>("defaultId");
    QTest::addColumn<bool>("expectWarning");
    QTest::newRow("installed language") << QByteArray("DEger") << false;
    QTest::newRow("language not installed") << QByteArray("FRfre") << true;
}

void TestOrvistoStartup::defaultLanguageFromTheSettingsBesideTheProgram()
{
    QFETCH(QByteArray, defaultId);
    QFETCH(bool, expectWarning);
    Sandbox sandbox;
    QVERIFY(sandbox.setUp({"OrvistoUSeng.rcc", "OrvistoDEger.rcc", "OrvistoDEger.qm"},
                          "<OrvistoCfg><DefaultLanguageIdentifier>" + defaultId
                              + "</DefaultLanguageIdentifier></OrvistoCfg>\n"));

    const auto orvisto = sandbox.start();
    QByteArray output;
    QVERIFY2(waitForOutput(*orvisto, WizardRunning, output), output.constData());
    stop(*orvisto);

    const QByteArray warning = "\"[LanguageEnumerator setupDefaultLanguage] The default langauge: " + defaultId
        + " is not in the supported languages list.\"";
    QCOMPARE(output.contains(warning), expectWarning);
}

void TestOrvistoStartup::cleanupToolBeforeTheWizard_data()
{
    QTest::addColumn<bool>("installed");
    QTest::addColumn<bool>("versionReadable");
    QTest::addColumn<QByteArray>("toolExitCode");
    QTest::addColumn<QStringList>("languageFiles");
    QTest::addColumn<bool>("expectToolRun");
    QTest::addColumn<int>("expectedExitCode"); // -1: the wizard runs

    const QStringList english{"OrvistoUSeng.rcc"};
    QTest::newRow("installed Download Manager") << true << true << QByteArray("0") << english << true << -1;
    QTest::newRow("failing cleanup tool is ignored") << true << true << QByteArray("3") << english << true << -1;
    QTest::newRow("no Download Manager") << false << false << QByteArray("0") << english << false << -1;
    QTest::newRow("version unreadable") << true << false << QByteArray("0") << english << false << -1;
    QTest::newRow("cleanup, then no language") << true << true << QByteArray("0") << QStringList() << true << 2;
}

void TestOrvistoStartup::cleanupToolBeforeTheWizard()
{
    QFETCH(bool, installed);
    QFETCH(bool, versionReadable);
    QFETCH(QByteArray, toolExitCode);
    QFETCH(QStringList, languageFiles);
    QFETCH(bool, expectToolRun);
    QFETCH(int, expectedExitCode);

    Sandbox sandbox;
    QVERIFY(sandbox.setUp(languageFiles));
    if (installed)
        QVERIFY(sandbox.installDownloadManager(versionReadable));

    const auto orvisto = sandbox.start(toolExitCode);
    QByteArray output;
    if (expectedExitCode < 0) {
        QVERIFY2(waitForOutput(*orvisto, WizardRunning, output), output.constData());
        stop(*orvisto);
    } else {
        output = finish(*orvisto);
        QCOMPARE(orvisto->exitCode(), expectedExitCode);
    }

    QCOMPARE(QFile::exists(sandbox.recordFile), expectToolRun);
    if (!expectToolRun) {
        QVERIFY(!output.contains(ScourwickRan));
        return;
    }
    QFile record(sandbox.recordFile);
    QVERIFY(record.open(QIODevice::ReadOnly));
    QCOMPARE(record.readAll(), QByteArray("-u\n"));
    // The tool writes to Orvisto's own output, and it had ended before the wizard was shown.
    const qsizetype toolLine = output.indexOf(ScourwickRan);
    QVERIFY2(toolLine >= 0, output.constData());
    if (expectedExitCode < 0)
        QVERIFY(toolLine < output.indexOf(WizardRunning));
}

void TestOrvistoStartup::missingInstallRightsEndWithOne_data()
{
    QTest::addColumn<QString>("lockedFolder"); // "appdata" or "programs": only root may write it
    QTest::addColumn<QString>("deniedFolder"); // below the sandbox's root
    QTest::newRow("record's folder") << QStringLiteral("appdata")
                                     << QStringLiteral("/appdata/Zandrel/DA/InstallPath");
    QTest::newRow("offered folder") << QStringLiteral("programs")
                                    << QStringLiteral("/programs/Zandrel/DownloadManager");
}

// A user without the rights to install hears it before the wizard shows, not after the
// download; the box has OK alone, and Orvisto ends with 1 so that no monitor starts.
void TestOrvistoStartup::missingInstallRightsEndWithOne()
{
    QFETCH(QString, lockedFolder);
    QFETCH(QString, deniedFolder);
    if (::geteuid() != 0)
        QSKIP("running Orvisto as another user needs root");
    Sandbox sandbox;
    QVERIFY(sandbox.setUp({"OrvistoUSeng.rcc"}));
    if (!sandbox.shareWithEveryUser())
        QSKIP("a folder above the test's temporary folder keeps other users out");
    const QString locked = lockedFolder == QLatin1String("appdata") ? sandbox.appDataDir : sandbox.programsDir;
    QVERIFY(::chmod(QFile::encodeName(locked).constData(), 0755) == 0);
    sandbox.runAsUser = 65534;
    sandbox.messageBoxRead = true;

    const auto orvisto = sandbox.start();
    const QByteArray output = finish(*orvisto);

    QCOMPARE(orvisto->exitStatus(), QProcess::NormalExit);
    QCOMPARE(orvisto->exitCode(), 1);
    QVERIFY2(output.contains("[message box] text: Administrator rights are needed to install. Start the setup "
                             "again and enter an administrator's password when asked.\n"),
             output.constData());
    QVERIFY2(output.contains("[message box] buttons: OK\n"), output.constData());
    const QString root = QFileInfo(sandbox.appDataDir).absolutePath();
    QVERIFY2(output.contains("[InstallRights::confirmOrExplain] No rights to write the folder \""
                             + QFile::encodeName(root + deniedFolder) + '"'),
             output.constData());
    QVERIFY(!output.contains(WizardRunning));

    // With the rights, the same start shows the wizard.
    QVERIFY(::chmod(QFile::encodeName(locked).constData(), 01777) == 0);
    sandbox.messageBoxRead = false;
    const auto next = sandbox.start();
    QByteArray nextOutput;
    QVERIFY2(waitForOutput(*next, WizardRunning, nextOutput), nextOutput.constData());
    QVERIFY(!nextOutput.contains("InstallRights"));
    stop(*next);
}

QTEST_GUILESS_MAIN(TestOrvistoStartup)
#include "tst_orvistostartup.moc"
#include "testfiles.h"
