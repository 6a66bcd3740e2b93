// Orvisto.exe started as a real child process in a sandbox copy of its folder: one running
// copy at a time, the Download Manager's cleanup tool before the window, and exit code 2
// when no language is installed.
#include "otheruser.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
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
        runDir = root + QStringLiteral("/run");
        recordFile = root + QStringLiteral("/scourwick-arguments.txt");
        if (!QDir().mkpath(binDir) || !QDir().mkpath(tempDir) || !QDir().mkpath(appDataDir)
            || !QDir().mkpath(runDir))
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
        // Orvisto's own log file goes below the user's cache folder.
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), tempDir + QStringLiteral("/cache"));
        // Root's lock goes below this stand-in for /run, never below the real one.
        environment.insert(QStringLiteral("ZANDREL_TEST_RUN_DIR"), runDir);
        if (xdgRuntimeDir.isEmpty())
            environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        else
            environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), xdgRuntimeDir);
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

    // Where a copy run by user (-1: the one running the test) takes its lock, with no
    // XDG_RUNTIME_DIR set.
    QString lockFile(int user = -1) const
    {
        const bool asRoot = user < 0 ? ::geteuid() == 0 : user == 0;
        return (asRoot ? runDir + QStringLiteral("/zandrel") : tempDir) + QLatin1Char('/') + LockKey;
    }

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
    QString runDir;
    QString recordFile;
    // XDG_RUNTIME_DIR of the copies started; unset when empty.
    QString xdgRuntimeDir;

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
    void lockHeldByAnotherUserDoesNotBlock();
    void lockFolderOfEachUser_data();
    void lockFolderOfEachUser();
    void filesOfAnotherUserBesideTheProgramAreIgnored();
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
    QVERIFY(QFile::exists(sandbox.lockFile()));

    const auto next = sandbox.start();
    QByteArray nextOutput;
    QVERIFY2(waitForOutput(*next, WizardRunning, nextOutput), nextOutput.constData());
    QVERIFY(!nextOutput.contains("Other instance is already running"));
    stop(*next);
}

// Without a private folder the lock lies in the temporary folder, where a link may be planted.
void TestOrvistoStartup::plantedLinkAtTheLockIsNotFollowed()
{
    Sandbox sandbox;
    QVERIFY(sandbox.setUp({"OrvistoUSeng.rcc"}));
    if (::geteuid() == 0) {
        if (!sandbox.shareWithEveryUser())
            QSKIP("a folder above the test's temporary folder keeps other users out");
        sandbox.runAsUser = OtherUser::Id;
    }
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
    const int nobody = OtherUser::Id;
    QTest::newRow("root, then nobody") << 0 << nobody;
    QTest::newRow("nobody, then root") << nobody << 0;
}

// Each user's copies exclude each other, and only each other: a copy that another user runs,
// or ran, does not turn a start away.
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
    QFileInfo lock(sandbox.lockFile(firstUser));
    QVERIFY(lock.exists());
    QCOMPARE(int(lock.ownerId()), firstUser);

    // While the first copy runs, the other user's start is not turned away.
    sandbox.runAsUser = secondUser;
    const auto second = sandbox.start();
    QByteArray secondOutput;
    QVERIFY2(waitForOutput(*second, WizardRunning, secondOutput), secondOutput.constData());
    QVERIFY(!secondOutput.contains("Other instance is already running"));

    // A second copy of either user is.
    for (const int user : {firstUser, secondUser}) {
        sandbox.runAsUser = user;
        const auto third = sandbox.start();
        const QByteArray thirdOutput = finish(*third);
        QCOMPARE(third->exitCode(), 1);
        QVERIFY2(thirdOutput.contains(programWarning(sandbox, "[main] Other instance is already running!")),
                 thirdOutput.constData());
    }
    stop(*first);
    stop(*second);
    // Nobody replaced the first user's file.
    lock.refresh();
    QCOMPARE(int(lock.ownerId()), firstUser);
}

// The other user makes the lock file in the shared temporary folder first, readable by it
// alone, and holds a lock on it: root's Orvisto starts all the same, and still runs once.
void TestOrvistoStartup::lockHeldByAnotherUserDoesNotBlock()
{
    if (!OtherUser::available())
        QSKIP(OtherUser::skipReason());
    Sandbox sandbox;
    QVERIFY(sandbox.setUp({"OrvistoUSeng.rcc"}));
    if (!sandbox.shareWithEveryUser())
        QSKIP("a folder above the test's temporary folder keeps other users out");
    const QString planted = sandbox.tempDir + QLatin1Char('/') + LockKey;
    const auto holder = OtherUser::start(QStringLiteral("umask 077; exec flock -n %1 sleep 600")
                                             .arg(OtherUser::shellQuoted(planted)));
    // Held once a lock of our own is refused.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            const int fd = ::open(QFile::encodeName(planted).constData(), O_RDONLY | O_CLOEXEC);
            if (fd < 0)
                return false;
            const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
            ::close(fd);
            return held;
        }(),
        SafetyTimeoutMs);
    QCOMPARE(int(QFileInfo(planted).ownerId()), OtherUser::Id);

    const auto first = sandbox.start();
    QByteArray output;
    const bool started = waitForOutput(*first, WizardRunning, output);
    const auto second = sandbox.start();
    const QByteArray secondOutput = finish(*second);
    stop(*first);
    holder->kill();
    holder->waitForFinished(SafetyTimeoutMs);

    QVERIFY2(started, output.constData());
    QVERIFY(!output.contains("Other instance is already running"));
    QCOMPARE(second->exitCode(), 1);
    QVERIFY2(secondOutput.contains(programWarning(sandbox, "[main] Other instance is already running!")),
             secondOutput.constData());
}

void TestOrvistoStartup::lockFolderOfEachUser_data()
{
    QTest::addColumn<int>("user");
    QTest::addColumn<QString>("runtime"); // XDG_RUNTIME_DIR: "" unset, "private", "shared", "root's"
    QTest::addColumn<QString>("expectedFolder"); // "run", "runtime" or "tmp"

    const int nobody = OtherUser::Id;
    QTest::newRow("root") << 0 << "" << "run";
    QTest::newRow("root with a runtime folder") << 0 << "private" << "run";
    QTest::newRow("user with a private runtime folder") << nobody << "private" << "runtime";
    QTest::newRow("user with a runtime folder others write to") << nobody << "shared" << "tmp";
    QTest::newRow("user with another user's runtime folder") << nobody << "root's" << "tmp";
    QTest::newRow("user without a runtime folder") << nobody << "" << "tmp";
}

void TestOrvistoStartup::lockFolderOfEachUser()
{
    QFETCH(int, user);
    QFETCH(QString, runtime);
    QFETCH(QString, expectedFolder);
    if (!OtherUser::available())
        QSKIP(OtherUser::skipReason());
    Sandbox sandbox;
    QVERIFY(sandbox.setUp({"OrvistoUSeng.rcc"}));
    if (!sandbox.shareWithEveryUser())
        QSKIP("a folder above the test's temporary folder keeps other users out");
    const QString runtimeDir = QFileInfo(sandbox.tempDir).absolutePath() + QStringLiteral("/runtime");
    if (!runtime.isEmpty()) {
        QVERIFY(QDir().mkpath(runtimeDir));
        const bool usersOwn = runtime != QLatin1String("root's");
        QVERIFY(::chown(QFile::encodeName(runtimeDir).constData(), usersOwn ? user : 0, usersOwn ? user : 0) == 0);
        QVERIFY(::chmod(QFile::encodeName(runtimeDir).constData(), runtime == QLatin1String("shared") ? 01777 : 0700) == 0);
        sandbox.xdgRuntimeDir = runtimeDir;
    }
    const QString folder = expectedFolder == QLatin1String("run") ? sandbox.runDir + QStringLiteral("/zandrel")
        : expectedFolder == QLatin1String("runtime")              ? runtimeDir
                                                                  : sandbox.tempDir;
    sandbox.runAsUser = user;

    const auto first = sandbox.start();
    QByteArray output;
    QVERIFY2(waitForOutput(*first, WizardRunning, output), output.constData());
    const auto second = sandbox.start();
    const QByteArray secondOutput = finish(*second);
    stop(*first);

    QCOMPARE(second->exitCode(), 1);
    QVERIFY2(secondOutput.contains(programWarning(sandbox, "[main] Other instance is already running!")),
             secondOutput.constData());
    const QFileInfo lock(folder + QLatin1Char('/') + LockKey);
    QVERIFY(lock.isFile());
    QCOMPARE(int(lock.ownerId()), user);
    for (const QString &other : {sandbox.runDir + QStringLiteral("/zandrel"), runtimeDir, sandbox.tempDir}) {
        if (other != folder)
            QVERIFY2(!QFileInfo::exists(other + QLatin1Char('/') + LockKey), qPrintable(other));
    }
    if (expectedFolder == QLatin1String("run")) {
        const QFileInfo made(folder);
        QCOMPARE(int(made.ownerId()), 0);
        QCOMPARE(QFile::permissions(folder),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser | QFile::WriteUser
                     | QFile::ExeUser | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    }
}

// Orvisto runs from a folder where everyone may create files. The other user brings settings
// that name a default language, a language of its own, and a Common.cfg that points the
// install-path record at a Download Manager of its own, whose cleanup tool would run as root.
void TestOrvistoStartup::filesOfAnotherUserBesideTheProgramAreIgnored()
{
    if (!OtherUser::available())
        QSKIP(OtherUser::skipReason());
    Sandbox sandbox;
    QVERIFY(sandbox.setUp({"OrvistoUSeng.rcc"}));
    if (!sandbox.shareWithEveryUser())
        QSKIP("a folder above the test's temporary folder keeps other users out");
    QVERIFY(QFile::remove(sandbox.binDir + QStringLiteral("/Orvisto.cfg")));
    QVERIFY(QFile::remove(sandbox.binDir + QStringLiteral("/Common.cfg")));
    QVERIFY(::chmod(QFile::encodeName(sandbox.binDir).constData(), 01777) == 0);

    const QString plant = QFileInfo(sandbox.binDir).absolutePath() + QStringLiteral("/plant");
    QVERIFY(QDir().mkpath(plant + QStringLiteral("/appdata")));
    QVERIFY(writeFile(plant + QStringLiteral("/Orvisto.cfg"),
                      "<OrvistoCfg><DefaultLanguageIdentifier>FRfre</DefaultLanguageIdentifier></OrvistoCfg>\n"));
    QVERIFY(writeFile(plant + QStringLiteral("/Common.cfg"),
                      "<CommonCfg><InstallPathRecordFileRelativePath>../plant/record.xml"
                      "</InstallPathRecordFileRelativePath></CommonCfg>\n"));
    // The other user's Download Manager: the record and a version beside its cleanup tool.
    const QString systemDir = plant + QStringLiteral("/DA/System");
    QVERIFY(QDir().mkpath(systemDir));
    QVERIFY(QFile::copy(ScourwickFixture, systemDir + QStringLiteral("/Scourwick.exe")));
    QVERIFY(writeFile(systemDir + QStringLiteral("/DASysConfiguration.xml"),
                      "<DASysConfiguration><AppVersion><key name=\"DM\"><integer>1</integer></key></AppVersion>"
                      "</DASysConfiguration>\n"));
    QVERIFY(writeFile(plant + QStringLiteral("/record.xml"),
                      "<DAInstallationPath>" + plant.toUtf8() + "/DA</DAInstallationPath>\n"));
    for (const char *name : {"OrvistoDEger.rcc", "OrvistoDEger.qm"})
        QVERIFY(QFile::copy(LanguageFixtures + QLatin1Char('/') + QLatin1String(name), plant + QLatin1Char('/') + QLatin1String(name)));
    QVERIFY(OtherUser::makeShared(plant, QFileInfo(sandbox.binDir).absolutePath(), 0755));
    QCOMPARE(OtherUser::run(QStringLiteral("cd %1 && cp Orvisto.cfg Common.cfg OrvistoDEger.rcc OrvistoDEger.qm %2/")
                                .arg(OtherUser::shellQuoted(plant), OtherUser::shellQuoted(sandbox.binDir))),
             0);

    const auto orvisto = sandbox.start();
    QByteArray output;
    QVERIFY2(waitForOutput(*orvisto, WizardRunning, output), output.constData());
    stop(*orvisto);

    const QByteArray bin = sandbox.binDir.toUtf8();
    for (const QByteArray &warning :
         {"[LoaderSettings::LoaderSettings] Ignoring the settings file of another user: \"" + bin + "/Orvisto.cfg\"",
          "[HZandrelSysInfo::get_install_path_record_file_path] Ignoring the settings file of another user: \"" + bin
              + "/Common.cfg\"",
          "[LanguageEnumerator::enumerateLanguages] Ignoring the language file of another user: \"" + bin
              + "/OrvistoDEger.rcc\""})
        QVERIFY2(output.contains(warning), output.constData());
    QVERIFY2(!output.contains("FRfre"), output.constData());
    QVERIFY(!output.contains(ScourwickRan));
    QVERIFY(!QFile::exists(sandbox.recordFile));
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
