// The launcher run by an ordinary user asks for root's rights through the real pkexec and
// Debian's polkitd. Both talk over a system bus of the test's own: the test moves into a
// private mount table, lays a tmpfs over /run/dbus (where pkexec, a set-user-id program,
// always looks for the bus) and over /etc/polkit-1/rules.d, and starts dbus-daemon and
// polkitd there. The rules let user 65534 run the wizard of the "allowed" folder as root
// without a password and refuse everything else it asks for. A stand-in wizard records its
// user ids and environment.
#include "privatemounts.h"
#include "testfiles.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QtTest>

#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int Nobody = 65534;
constexpr int SafetyTimeoutMs = 60000;
const QString PolkitService = QStringLiteral("org.freedesktop.PolicyKit1");
const QString Pkexec = QStringLiteral("/usr/bin/pkexec");
const QString Polkitd = QStringLiteral("/usr/lib/polkit-1/polkitd");
const QString EndOfRun = QStringLiteral("--end--");
const QString FailedToRun = QStringLiteral("[OrvistoWrapper] Failed to run Orvisto!");
const QString FailedToStart = QStringLiteral("[OrvistoWrapper] Failed to start the Orvisto!");

const QByteArray BusConfig =
    "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
    " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
    "<busconfig>\n"
    "  <type>system</type>\n"
    "  <listen>unix:path=/run/dbus/system_bus_socket</listen>\n"
    "  <auth>EXTERNAL</auth>\n"
    "  <policy context=\"default\">\n"
    "    <allow user=\"*\"/>\n"
    "    <allow own=\"*\"/>\n"
    "    <allow send_destination=\"*\"/>\n"
    "    <allow receive_sender=\"*\"/>\n"
    "  </policy>\n"
    "</busconfig>\n";

// The command line pkexec reports holds the program env starts, so the folder tells the
// two launchers apart.
const QByteArray AllowRule =
    "polkit.addRule(function(action, subject) {\n"
    "    if (action.id == \"org.freedesktop.policykit.exec\" && subject.user == \"nobody\"\n"
    "        && action.lookup(\"command_line\").indexOf(\"/allowed/Orvisto.exe\") >= 0)\n"
    "        return polkit.Result.YES;\n"
    "});\n";
const QByteArray RefuseRule =
    "polkit.addRule(function(action, subject) {\n"
    "    if (subject.user == \"nobody\")\n"
    "        return polkit.Result.NO;\n"
    "});\n";

bool makeFolder(const QString &path, uid_t owner = 0, mode_t mode = 0755)
{
    const QByteArray name = QFile::encodeName(path);
    return QDir().mkpath(path) && ::chown(name.constData(), owner, owner) == 0 && ::chmod(name.constData(), mode) == 0;
}

// Whether every user may pass through the folders above path.
bool othersMayReach(const QString &path)
{
    for (QString folder = QFileInfo(path).absolutePath(); folder != QLatin1String("/");
         folder = QFileInfo(folder).absolutePath()) {
        struct stat info;
        if (::stat(QFile::encodeName(folder).constData(), &info) != 0 || !(info.st_mode & S_IXOTH))
            return false;
    }
    return true;
}

bool copyProgram(const QString &from, const QString &to)
{
    return QFile::copy(from, to) && ::chmod(QFile::encodeName(to).constData(), 0755) == 0;
}

// "NAME=value" lines of the stand-in's record, one map per run, and the ids line.
struct RecordedRun
{
    QString ids;
    QMap<QString, QString> environment;
};

QList<RecordedRun> recordedRuns(const QString &path)
{
    QList<RecordedRun> runs;
    RecordedRun current;
    const QList<QByteArray> lines = TestFiles::readFile(path).split('\n');
    for (const QByteArray &bytes : lines) {
        const QString line = QString::fromUtf8(bytes);
        if (line == EndOfRun) {
            runs << current;
            current = RecordedRun();
        } else if (line.startsWith(QLatin1String("uid="))) {
            current.ids = line;
        } else if (const qsizetype equals = line.indexOf(QLatin1Char('=')); equals > 0) {
            current.environment.insert(line.left(equals), line.mid(equals + 1));
        }
    }
    return runs;
}

QStringList logLines(const QString &path)
{
    return QString::fromUtf8(TestFiles::readFile(path)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

class TestLauncherPolkit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void allowedUserRunsWizardAsRoot();
    void refusalEndsWithOne();
    void missingPkexecEndsWithOne();
    void rootRunsWizardDirectly();

private:
    struct Run
    {
        int exitCode = -1;
        QString output;
    };

    QString root() const { return m_dir->path(); }
    QString launcherIn(const QString &folder) const { return root() + QLatin1Char('/') + folder + QStringLiteral("/OrvistoWrapper.exe"); }
    QString wizardRecord() const { return root() + QStringLiteral("/records/wizard.txt"); }
    QString environmentRecord() const { return root() + QStringLiteral("/records/environment.txt"); }
    QString folderRecord() const { return root() + QStringLiteral("/records/folder.txt"); }
    QString testLog() const { return root() + QStringLiteral("/records/launcher.log"); }

    QProcessEnvironment launcherEnvironment() const;
    Run runLauncher(const QString &folder, int user, const QProcessEnvironment &environment) const;
    void expectRefused(const Run &run) const;

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QTemporaryDir> m_busDir;
    std::unique_ptr<PrivateMounts::Mount> m_busMount;
    std::unique_ptr<PrivateMounts::Mount> m_rulesMount;
    std::unique_ptr<QProcess> m_bus;
    std::unique_ptr<QProcess> m_polkitd;
    // Passed through pkexec: the graphical session, the language, the settings, the proxies.
    QMap<QString, QString> m_passed;
};

void TestLauncherPolkit::initTestCase()
{
    if (!PrivateMounts::canMount())
        QSKIP("needs root: mounts a private system bus and polkit rules, and runs the launcher as user 65534");
    for (const QString &program : {Pkexec, Polkitd, QStringLiteral("/usr/bin/dbus-daemon"), QStringLiteral("/usr/bin/setpriv")})
        QVERIFY2(QFileInfo(program).isExecutable(), qPrintable(program + QStringLiteral(" is missing")));
    struct stat info;
    QVERIFY(::stat(QFile::encodeName(Pkexec).constData(), &info) == 0);
    QVERIFY2((info.st_mode & S_ISUID) && info.st_uid == 0, "pkexec is not set-user-id root");

    m_busDir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_busDir->isValid());
    // The folder the dbus package makes at boot; a machine that never ran its bus may lack it.
    QVERIFY(QDir().mkpath(QStringLiteral("/run/dbus")));
    m_busMount = std::make_unique<PrivateMounts::Mount>(PrivateMounts::Mount::Tmpfs, QStringLiteral("/run/dbus"));
    QVERIFY2(m_busMount->isMounted(), qPrintable(m_busMount->error()));
    m_rulesMount = std::make_unique<PrivateMounts::Mount>(PrivateMounts::Mount::Tmpfs, QStringLiteral("/etc/polkit-1/rules.d"));
    QVERIFY2(m_rulesMount->isMounted(), qPrintable(m_rulesMount->error()));
    TestFiles::writeFileOrFail(QStringLiteral("/etc/polkit-1/rules.d/10-zandrel-test-allow.rules"), AllowRule);
    TestFiles::writeFileOrFail(QStringLiteral("/etc/polkit-1/rules.d/20-zandrel-test-refuse.rules"), RefuseRule);
    for (const char *rules : {"/etc/polkit-1/rules.d/10-zandrel-test-allow.rules", "/etc/polkit-1/rules.d/20-zandrel-test-refuse.rules"})
        QVERIFY(::chmod(rules, 0644) == 0);

    const QString busConfig = m_busDir->filePath(QStringLiteral("bus.conf"));
    TestFiles::writeFileOrFail(busConfig, BusConfig);
    m_bus = std::make_unique<QProcess>();
    m_bus->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_bus->start(QStringLiteral("/usr/bin/dbus-daemon"),
                 {QStringLiteral("--config-file=") + busConfig, QStringLiteral("--nofork"), QStringLiteral("--nopidfile")});
    QVERIFY(m_bus->waitForStarted(SafetyTimeoutMs));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(QStringLiteral("/run/dbus/system_bus_socket")), SafetyTimeoutMs);

    m_polkitd = std::make_unique<QProcess>();
    m_polkitd->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_polkitd->start(Polkitd, {QStringLiteral("--no-debug")});
    QVERIFY(m_polkitd->waitForStarted(SafetyTimeoutMs));
    QDBusConnection bus = QDBusConnection::connectToBus(QStringLiteral("unix:path=/run/dbus/system_bus_socket"),
                                                        QStringLiteral("zandrel-test-system-bus"));
    QVERIFY2(bus.isConnected(), qPrintable(bus.lastError().message()));
    QTRY_VERIFY_WITH_TIMEOUT(bus.interface()->isServiceRegistered(PolkitService).value(), SafetyTimeoutMs);
    QDBusConnection::disconnectFromBus(QStringLiteral("zandrel-test-system-bus"));
}

void TestLauncherPolkit::cleanupTestCase()
{
    for (QProcess *process : {m_polkitd.get(), m_bus.get()}) {
        if (process && process->state() != QProcess::NotRunning) {
            process->terminate();
            if (!process->waitForFinished(SafetyTimeoutMs))
                process->kill();
            process->waitForFinished(SafetyTimeoutMs);
        }
    }
}

void TestLauncherPolkit::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    if (!othersMayReach(root()))
        QSKIP("a folder above the test's temporary folder keeps user 65534 out");
    QVERIFY(makeFolder(root()));
    for (const QString &folder : {QStringLiteral("allowed"), QStringLiteral("refused")}) {
        QVERIFY(makeFolder(root() + QLatin1Char('/') + folder));
        QVERIFY(copyProgram(QStringLiteral(LAUNCHER_PATH), launcherIn(folder)));
        QVERIFY(copyProgram(QStringLiteral(WIZARD_FIXTURE_PATH), root() + QLatin1Char('/') + folder + QStringLiteral("/Orvisto.exe")));
    }
    // The launcher writes its test log and temporary files as 65534, the wizard its records
    // as root.
    QVERIFY(makeFolder(root() + QStringLiteral("/records"), Nobody));
    QVERIFY(makeFolder(root() + QStringLiteral("/tmp"), Nobody));
    QVERIFY(makeFolder(root() + QStringLiteral("/appdata")));
    QVERIFY(makeFolder(root() + QStringLiteral("/current folder")));

    m_passed = {
        {QStringLiteral("DISPLAY"), QStringLiteral(":77")},
        {QStringLiteral("XAUTHORITY"), root() + QStringLiteral("/runtime/.Xauthority x")},
        {QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-77")},
        {QStringLiteral("XDG_RUNTIME_DIR"), root() + QStringLiteral("/runtime")},
        {QStringLiteral("LANG"), QStringLiteral("de_DE.UTF-8")},
        {QStringLiteral("LANGUAGE"), QStringLiteral("de:en")},
        {QStringLiteral("LC_MESSAGES"), QStringLiteral("he_IL.UTF-8")},
        {QStringLiteral("ZANDREL_COMMON_APPDATA"), root() + QStringLiteral("/appdata")},
        {QStringLiteral("ZANDREL_PROGRAM_FILES"), root() + QStringLiteral("/programs")},
        {QStringLiteral("ZANDREL_FIXTURE_WIZARD_RECORD"), wizardRecord()},
        {QStringLiteral("ZANDREL_FIXTURE_WIZARD_ENVIRONMENT"), environmentRecord()},
        {QStringLiteral("ZANDREL_FIXTURE_WIZARD_FOLDER"), folderRecord()},
        // A value a shell would expand, split or redirect arrives as it is.
        {QStringLiteral("ZANDREL_ODD"), QStringLiteral("two  words \"quoted\" $(id) `id`; *|&> '\\")},
        // Set, even if empty.
        {QStringLiteral("ZANDREL_EMPTY"), QString()},
        {QStringLiteral("https_proxy"), QStringLiteral("http://user:secret@127.0.0.1:3128")},
        {QStringLiteral("http_proxy"), QStringLiteral("http://127.0.0.1:3128")},
        {QStringLiteral("all_proxy"), QStringLiteral("socks5://127.0.0.1:1080")},
        {QStringLiteral("no_proxy"), QStringLiteral("localhost")},
        {QStringLiteral("HTTPS_PROXY"), QStringLiteral("http://127.0.0.1:3129")},
        {QStringLiteral("HTTP_PROXY"), QStringLiteral("http://127.0.0.1:3129")},
        {QStringLiteral("ALL_PROXY"), QStringLiteral("socks5://127.0.0.1:1081")},
        {QStringLiteral("NO_PROXY"), QStringLiteral("127.0.0.1")},
    };
}

QProcessEnvironment TestLauncherPolkit::launcherEnvironment() const
{
    QProcessEnvironment environment;
    for (auto it = m_passed.cbegin(); it != m_passed.cend(); ++it)
        environment.insert(it.key(), it.value());
    environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/sbin:/usr/bin:/sbin:/bin"));
    environment.insert(QStringLiteral("TMPDIR"), root() + QStringLiteral("/tmp"));
    // Not for the wizard: these must not arrive.
    environment.insert(QStringLiteral("SECRET_TOKEN"), QStringLiteral("kept back"));
    environment.insert(QStringLiteral("LD_LIBRARY_PATH"), root());
    // Read by the launcher itself; test-only settings never reach root's wizard.
    environment.insert(QStringLiteral("ZANDREL_TEST_LAUNCHER_LOG"), testLog());
    environment.insert(QStringLiteral("ZANDREL_TEST_REBOOT_FILE"), root() + QStringLiteral("/reboot"));
    return environment;
}

TestLauncherPolkit::Run TestLauncherPolkit::runLauncher(const QString &folder, int user,
                                                        const QProcessEnvironment &environment) const
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(root() + QStringLiteral("/current folder"));
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (user == 0) {
        process.start(launcherIn(folder), QStringList());
    } else {
        const QString id = QString::number(user);
        process.start(QStringLiteral("/usr/bin/setpriv"),
                      {QStringLiteral("--reuid=") + id, QStringLiteral("--regid=") + id,
                       QStringLiteral("--clear-groups"), launcherIn(folder)});
    }
    Run run;
    if (!process.waitForFinished(SafetyTimeoutMs)) {
        process.kill();
        process.waitForFinished(SafetyTimeoutMs);
        return run;
    }
    run.output = QString::fromLocal8Bit(process.readAll());
    if (process.exitStatus() == QProcess::NormalExit)
        run.exitCode = process.exitCode();
    return run;
}

void TestLauncherPolkit::expectRefused(const Run &run) const
{
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(!QFile::exists(wizardRecord()), qPrintable(run.output));
    const QStringList lines = logLines(testLog());
    const qsizetype failed = lines.indexOf(FailedToRun);
    QVERIFY2(failed >= 0, qPrintable(lines.join(QLatin1Char('\n'))));
    QCOMPARE(lines.mid(failed + 1),
             (QStringList{QStringLiteral("[OrvistoWrapper] Leave startOrvisto()"), FailedToStart}));
}

void TestLauncherPolkit::allowedUserRunsWizardAsRoot()
{
    const Run run = runLauncher(QStringLiteral("allowed"), Nobody, launcherEnvironment());
    QCOMPARE(run.exitCode, 0);

    const QList<RecordedRun> runs = recordedRuns(environmentRecord());
    QCOMPARE(runs.size(), 1);
    const RecordedRun &wizard = runs.first();
    QCOMPARE(wizard.ids, QStringLiteral("uid=0 euid=0"));
    // pkexec tells the program whom it acts for.
    QCOMPARE(wizard.environment.value(QStringLiteral("PKEXEC_UID")), QString::number(Nobody));
    for (auto it = m_passed.cbegin(); it != m_passed.cend(); ++it)
        QCOMPARE(wizard.environment.value(it.key(), QStringLiteral("<not set>")), it.value());
    for (const char *kept : {"SECRET_TOKEN", "LD_LIBRARY_PATH", "TMPDIR", "ZANDREL_TEST_LAUNCHER_LOG",
                             "ZANDREL_TEST_REBOOT_FILE"})
        QVERIFY2(!wizard.environment.contains(QLatin1String(kept)), kept);

    // The wizard was started once, by its path and without arguments, in the folder the
    // launcher was started in.
    const QList<QByteArray> command = TestFiles::readFile(wizardRecord()).split('\n');
    QCOMPARE(command.mid(0, 2), (QList<QByteArray>{QFile::encodeName(root() + QStringLiteral("/allowed/Orvisto.exe")), "--end--"}));
    QCOMPARE(TestFiles::readFile(folderRecord()),
             QFile::encodeName(QDir(root() + QStringLiteral("/current folder")).canonicalPath()) + '\n');
    QVERIFY(!logLines(testLog()).contains(FailedToRun));
}

void TestLauncherPolkit::refusalEndsWithOne()
{
    const Run run = runLauncher(QStringLiteral("refused"), Nobody, launcherEnvironment());
    expectRefused(run);
    // It was polkit that said no, not a launcher that never asked.
    QVERIFY2(run.output.contains(QLatin1String("Not authorized")), qPrintable(run.output));
}

void TestLauncherPolkit::missingPkexecEndsWithOne()
{
    // The launcher looks pkexec up in PATH.
    QVERIFY(makeFolder(root() + QStringLiteral("/no-pkexec")));
    QProcessEnvironment environment = launcherEnvironment();
    environment.insert(QStringLiteral("PATH"), root() + QStringLiteral("/no-pkexec"));
    const Run run = runLauncher(QStringLiteral("allowed"), Nobody, environment);
    expectRefused(run);
}

void TestLauncherPolkit::rootRunsWizardDirectly()
{
    // As root nothing is asked: the wizard starts without pkexec (none is in PATH) and
    // keeps the launcher's whole environment.
    QProcessEnvironment environment = launcherEnvironment();
    environment.insert(QStringLiteral("PATH"), root() + QStringLiteral("/no-pkexec"));
    const Run run = runLauncher(QStringLiteral("refused"), 0, environment);
    QCOMPARE(run.exitCode, 0);
    const QList<RecordedRun> runs = recordedRuns(environmentRecord());
    QCOMPARE(runs.size(), 1);
    QCOMPARE(runs.first().ids, QStringLiteral("uid=0 euid=0"));
    QVERIFY(!runs.first().environment.contains(QStringLiteral("PKEXEC_UID")));
    QCOMPARE(runs.first().environment.value(QStringLiteral("SECRET_TOKEN")), QStringLiteral("kept back"));
    QCOMPARE(runs.first().environment.value(QStringLiteral("TMPDIR")), root() + QStringLiteral("/tmp"));
}

QTEST_GUILESS_MAIN(TestLauncherPolkit)
#include "tst_launcherpolkit.moc"
