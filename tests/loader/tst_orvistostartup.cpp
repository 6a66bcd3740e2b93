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
// A plug-in that appends "loaded" to the file PLANTED_PLUGIN_MARKER names when it is loaded.
const QString PlantedPlugin = QStringLiteral(ZANDREL_PLANTED_PLUGIN);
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
        for (const QString &name : extraEnvironment.keys())
            environment.insert(name, extraEnvironment.value(name));
        if (!searchPath.isEmpty())
            environment.insert(QStringLiteral("PATH"), searchPath);
        if (closedByTheUser)
            environment.insert(QStringLiteral("LD_PRELOAD"), WizardCloser);
        else if (messageBoxRead)
            environment.insert(QStringLiteral("LD_PRELOAD"), MessageBoxReader);
        process->setProcessEnvironment(environment);
        process->setProcessChannelMode(QProcess::MergedChannels);
        const int user = runAsUser;
        const int mask = creationMask;
        process->setChildProcessModifier([user, mask] {
            if (mask >= 0)
                ::umask(mode_t(mask));
            if (user >= 0
                && (::setgroups(0, nullptr) != 0 || ::setgid(gid_t(user)) != 0 || ::setuid(uid_t(user)) != 0))
                ::_exit(126);
        });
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
    // The file mode creation mask Orvisto starts with; -1: the test's own.
    int creationMask = -1;
    // Set for the copies started, over everything else.
    QProcessEnvironment extraEnvironment;
    // The wizard is closed through Cancel and Yes once it shows.
    bool closedByTheUser = false;
    // The message box is read and closed through its button once it shows.
    bool messageBoxRead = false;
    // The search path Orvisto runs with; empty: the test's own.
    QString searchPath;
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
    void plantedLinkAtTheLockIsNotFollowed_data();
    void plantedLinkAtTheLockIsNotFollowed();
    void startsWithTheStandardCreationMask();
    void filesForQtBesideTheProgramChangeNothing_data();
    void filesForQtBesideTheProgramChangeNothing();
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

void TestOrvistoStartup::plantedLinkAtTheLockIsNotFollowed_data()
{
    QTest::addColumn<bool>("targetExists");
    QTest::newRow("link to nothing") << false;
    QTest::newRow("link to a file everyone may read") << true;
}

// Without a private folder the lock lies in the temporary folder, where a link may be planted.
// The lock is not taken through it: its target is neither made nor locked, and Orvisto ends
// as it does when another copy runs.
void TestOrvistoStartup::plantedLinkAtTheLockIsNotFollowed()
{
    QFETCH(bool, targetExists);
    Sandbox sandbox;
    QVERIFY(sandbox.setUp({"OrvistoUSeng.rcc"}));
    if (::geteuid() == 0) {
        if (!sandbox.shareWithEveryUser())
            QSKIP("a folder above the test's temporary folder keeps other users out");
        sandbox.runAsUser = OtherUser::Id;
    }
    const QString target = sandbox.tempDir + QStringLiteral("/planted-target");
    if (targetExists) {
        QVERIFY(writeFile(target, "kept\n"));
        QVERIFY(::chmod(QFile::encodeName(target).constData(), 0644) == 0);
    }
    QVERIFY(QFile::link(target, sandbox.tempDir + QLatin1Char('/') + LockKey));

    const auto orvisto = sandbox.start();
    QByteArray output;
    // Through the link, the lock would be taken and the wizard shown.
    const bool wizardShown = waitForOutput(*orvisto, WizardRunning, output);
    if (wizardShown)
        stop(*orvisto);
    output += finish(*orvisto);
    QVERIFY2(!wizardShown, output.constData());

    QCOMPARE(orvisto->exitCode(), 1);
    QVERIFY2(output.contains(programWarning(sandbox, "[main] Other instance is already running!")),
             output.constData());
    QCOMPARE(QFile::exists(target), targetExists);
    if (targetExists)
        QCOMPARE(TestFiles::readFile(target), QByteArray("kept\n"));
}

// Whatever mask the user had, Orvisto and the programs it starts make nothing that the group
// or others may write: its lock, its folder and the cleanup tool's file.
void TestOrvistoStartup::startsWithTheStandardCreationMask()
{
    Sandbox sandbox;
    QVERIFY(sandbox.setUp({"OrvistoUSeng.rcc"}));
    QVERIFY(sandbox.installDownloadManager(true));
    sandbox.creationMask = 0;

    const auto orvisto = sandbox.start();
    QByteArray output;
    QVERIFY2(waitForOutput(*orvisto, WizardRunning, output), output.constData());
    const QByteArray status = TestFiles::readFile(QStringLiteral("/proc/%1/status").arg(orvisto->processId()));
    stop(*orvisto);

    QVERIFY2(status.contains("\nUmask:\t0022\n"), status.constData());
    const auto modeOf = [](const QString &path) {
        struct stat info;
        return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
    };
    QCOMPARE(modeOf(sandbox.lockFile()), 0644);
    if (::geteuid() == 0)
        QCOMPARE(modeOf(sandbox.runDir + QStringLiteral("/zandrel")), 0755);
    // Made by the cleanup tool with the C library's 0666, less the mask it was given.
    QCOMPARE(modeOf(sandbox.recordFile), 0644);
}

void TestOrvistoStartup::filesForQtBesideTheProgramChangeNothing_data()
{
    QTest::addColumn<QString>("plant");
    QTest::addColumn<int>("user"); // -1: the test's own
    QTest::addColumn<bool>("expectLoaded");

    const int nobody = OtherUser::Id;
    QTest::newRow("qt.conf naming a plug-in folder") << "qt.conf plugins" << -1 << false;
    QTest::newRow("qt6.conf naming a plug-in folder") << "qt6.conf plugins" << -1 << false;
    QTest::newRow("qt.conf naming a prefix") << "qt.conf prefix" << -1 << false;
    QTest::newRow("platform theme folder beside the program") << "themes beside" << -1 << false;
    QTest::newRow("root's QT_PLUGIN_PATH") << "QT_PLUGIN_PATH" << 0 << false;
    QTest::newRow("root's QT_QPA_PLATFORM_PLUGIN_PATH") << "QT_QPA_PLATFORM_PLUGIN_PATH" << 0 << false;
    QTest::newRow("platform theme folder beside the program, run by a user") << "themes beside" << nobody << false;
    // The user's own settings steer only the user's own copy; it also shows that the planted
    // plug-in is one that Qt loads where it is allowed to look.
    QTest::newRow("a user's own QT_PLUGIN_PATH") << "QT_PLUGIN_PATH" << nobody << true;
}

// Another user puts a qt.conf, a qt6.conf or a plug-in folder beside Orvisto.exe in a folder
// everyone may write to, or root's environment names a plug-in folder: Orvisto loads plug-ins
// from Qt's installed folder alone, and runs as ever.
void TestOrvistoStartup::filesForQtBesideTheProgramChangeNothing()
{
    QFETCH(QString, plant);
    QFETCH(int, user);
    QFETCH(bool, expectLoaded);
    if (user >= 0 && !OtherUser::available())
        QSKIP(OtherUser::skipReason());
    Sandbox sandbox;
    QVERIFY(sandbox.setUp({"OrvistoUSeng.rcc"}));
    if (::geteuid() == 0 && !sandbox.shareWithEveryUser())
        QSKIP("a folder above the test's temporary folder keeps other users out");
    sandbox.runAsUser = user;

    const QString planted = QFileInfo(sandbox.binDir).absolutePath() + QStringLiteral("/planted");
    const QString themes = planted + QStringLiteral("/plugins/platformthemes");
    QVERIFY(QDir().mkpath(themes));
    QVERIFY(QFile::copy(PlantedPlugin, themes + QStringLiteral("/libplantedtheme.so")));
    QVERIFY(OtherUser::makeShared(planted, QFileInfo(planted).absolutePath(), 0755));
    for (const QString &folder : {planted + QStringLiteral("/plugins"), themes})
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0755) == 0);
    const QString marker = sandbox.tempDir + QStringLiteral("/planted-plugin-loaded");
    sandbox.extraEnvironment.insert(QStringLiteral("PLANTED_PLUGIN_MARKER"), marker);

    if (plant == QLatin1String("qt.conf plugins") || plant == QLatin1String("qt6.conf plugins")) {
        const QString name = plant.section(QLatin1Char(' '), 0, 0);
        QVERIFY(writeFile(sandbox.binDir + QLatin1Char('/') + name,
                          "[Paths]\nPlugins=" + QFile::encodeName(planted) + "/plugins\n"));
    } else if (plant == QLatin1String("qt.conf prefix")) {
        QVERIFY(writeFile(sandbox.binDir + QStringLiteral("/qt.conf"), "[Paths]\nPrefix=" + QFile::encodeName(planted) + "\n"));
    } else if (plant == QLatin1String("themes beside")) {
        QVERIFY(QDir().mkpath(sandbox.binDir + QStringLiteral("/platformthemes")));
        QVERIFY(QFile::copy(PlantedPlugin, sandbox.binDir + QStringLiteral("/platformthemes/libplantedtheme.so")));
    } else if (plant == QLatin1String("QT_PLUGIN_PATH")) {
        sandbox.extraEnvironment.insert(plant, planted + QStringLiteral("/plugins"));
    } else {
        // Qt loads a platform's plug-ins straight from this folder.
        sandbox.extraEnvironment.insert(plant, themes);
    }

    const auto orvisto = sandbox.start();
    QByteArray output;
    QVERIFY2(waitForOutput(*orvisto, WizardRunning, output), output.constData());
    stop(*orvisto);

    QCOMPARE(QFile::exists(marker), expectLoaded);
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
    // How pkexec answers when Orvisto asks for its rights helper: "none" (no pkexec in the
    // search path), else the exit code of a stand-in pkexec (126 a dismissed prompt, 127 a
    // refusal or no polkit agent).
    QTest::addColumn<QString>("pkexec");
    QTest::addColumn<QString>("reason");
    QTest::newRow("record's folder, no pkexec") << QStringLiteral("appdata")
                                                << QStringLiteral("/appdata/Zandrel/DA/InstallPath")
                                                << QStringLiteral("none") << QStringLiteral("pkexec is not installed");
    QTest::newRow("offered folder, no pkexec") << QStringLiteral("programs")
                                               << QStringLiteral("/programs/Zandrel/DownloadManager")
                                               << QStringLiteral("none") << QStringLiteral("pkexec is not installed");
    QTest::newRow("prompt dismissed") << QStringLiteral("programs") << QStringLiteral("/programs/Zandrel/DownloadManager")
                                      << QStringLiteral("126")
                                      << QStringLiteral("the prompt was dismissed (pkexec ended with 126)");
    QTest::newRow("refused, or no agent") << QStringLiteral("programs")
                                          << QStringLiteral("/programs/Zandrel/DownloadManager") << QStringLiteral("127")
                                          << QStringLiteral("polkit refused the rights (pkexec ended with 127)");
}

// A user without the rights to install hears it before the wizard shows, not after the
// download; the box has OK alone, and Orvisto ends with 1 so that no monitor starts.
void TestOrvistoStartup::missingInstallRightsEndWithOne()
{
    QFETCH(QString, lockedFolder);
    QFETCH(QString, deniedFolder);
    QFETCH(QString, pkexec);
    QFETCH(QString, reason);
    if (::geteuid() != 0)
        QSKIP("running Orvisto as another user needs root");
    Sandbox sandbox;
    QVERIFY(sandbox.setUp({"OrvistoUSeng.rcc"}));
    if (!sandbox.shareWithEveryUser())
        QSKIP("a folder above the test's temporary folder keeps other users out");
    // The helper beside Orvisto, which the stand-in pkexec never runs, and a search path with
    // the stand-in or with no pkexec at all. The stand-in records what it was given.
    const QString root = QFileInfo(sandbox.appDataDir).absolutePath();
    const QString searchDir = root + QStringLiteral("/search path");
    const QString pkexecRecord = root + QStringLiteral("/records/pkexec.txt");
    QVERIFY(QDir().mkpath(searchDir) && QDir().mkpath(root + QStringLiteral("/records")));
    QVERIFY(::chmod(QFile::encodeName(root + QStringLiteral("/records")).constData(), 0777) == 0);
    QVERIFY(writeFile(sandbox.binDir + QStringLiteral("/OrvistoHelper.exe"), "#!/bin/sh\nexit 0\n"));
    if (pkexec != QLatin1String("none")) {
        const QString script = searchDir + QStringLiteral("/pkexec");
        QVERIFY(writeFile(script, "#!/bin/sh\n{ printf '%s\\n' \"$@\"; echo --; env; } >'" + QFile::encodeName(pkexecRecord)
                                      + "'\nexit " + pkexec.toLatin1() + "\n"));
        QVERIFY(::chmod(QFile::encodeName(script).constData(), 0755) == 0);
    }
    sandbox.searchPath = searchDir;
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
    QVERIFY2(output.contains("[InstallRights::confirmOrExplain] No rights to write the folder \""
                             + QFile::encodeName(root + deniedFolder) + '"'),
             output.constData());
    QVERIFY2(output.contains("[InstallRights::acquire] The rights helper did not start: " + reason.toUtf8()),
             output.constData());
    QVERIFY(!output.contains(WizardRunning));
    if (pkexec != QLatin1String("none")) {
        // Fixed words alone, and nothing of the user's environment but a safe search path.
        const QList<QByteArray> lines = TestFiles::readFile(pkexecRecord).split('\n');
        QCOMPARE(lines.mid(0, 3), (QList<QByteArray>{"--disable-internal-agent",
                                                     QFile::encodeName(sandbox.binDir + QStringLiteral("/OrvistoHelper.exe")), "--"}));
        QByteArrayList environment = lines.mid(3);
        environment.removeAll(QByteArray());
        // The shell that stands in for pkexec adds its own working folder.
        environment.removeIf([](const QByteArray &line) { return line.startsWith("PWD="); });
        QCOMPARE(environment, (QByteArrayList{"PATH=/usr/sbin:/usr/bin:/sbin:/bin"}));
    }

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
