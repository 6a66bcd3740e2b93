// Who gets root's rights when an ordinary user installs. The launcher starts the wizard as
// the user, whatever the user's environment holds; the wizard's rights helper alone runs as
// root, through the real pkexec and Debian's polkitd. Both talk over a system bus of the
// test's own: the test moves into a private mount table, lays a tmpfs over /run (where pkexec,
// a set-user-id program, always looks for the bus, and where the helper keeps its lock), /opt,
// /var/lib (where the helper records, whatever the user's settings say) and
// /etc/polkit-1/rules.d, and starts dbus-daemon and polkitd there. The rules let user 65534 run
// the helper of the "allowed" folder as root without a password, ask for an administrator's
// password (with no agent to ask it) for the "authenticate" folder, and refuse everything else.
// A stand-in wizard records its user ids and environment.
#include "privatemounts.h"
#include "rightsprotocol.h"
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
const QString RecordPath = QStringLiteral("/var/lib/Zandrel/DA/InstallPath/DAInstallationPath.xml");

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

// The command line pkexec reports is the helper's path, so the folder tells the helpers apart.
const QByteArray AllowRule =
    "polkit.addRule(function(action, subject) {\n"
    "    if (action.id != \"org.freedesktop.policykit.exec\" || subject.user != \"nobody\")\n"
    "        return polkit.Result.NOT_HANDLED;\n"
    "    if (action.lookup(\"command_line\") == action.lookup(\"program\")\n"
    "        && action.lookup(\"program\").endsWith(\"/allowed/OrvistoHelper.exe\"))\n"
    "        return polkit.Result.YES;\n"
    "    if (action.lookup(\"program\").endsWith(\"/authenticate/OrvistoHelper.exe\"))\n"
    "        return polkit.Result.AUTH_ADMIN;\n"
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
    void cleanup();

    void ordinaryUserRunsWizardAsThemselves();
    void rootRunsWizardDirectly();
    void helperSession_data();
    void helperSession();
    void secondInstallationIsBusy();

private:
    struct Run
    {
        int exitCode = -1;
        QString output;
    };
    // What a helper session answered: its messages in order, and pkexec's own words.
    struct Session
    {
        int exitCode = -1;
        QList<RightsProtocol::Message> messages;
        QByteArray errors;
        QStringList words() const
        {
            QStringList result;
            for (const RightsProtocol::Message &message : messages) {
                if (message.word != RightsProtocol::Log)
                    result << QString::fromLatin1(message.word) + (message.fields.isEmpty() ? QString() : QLatin1Char(' ') + message.fields.join(QLatin1Char(' ')));
            }
            return result;
        }
        QString log() const
        {
            QStringList lines;
            for (const RightsProtocol::Message &message : messages) {
                if (message.word == RightsProtocol::Log && message.fields.size() == 2)
                    lines << message.fields[1];
            }
            return lines.join(QLatin1Char('\n'));
        }
    };

    QString root() const { return m_dir->path(); }
    QString launcherIn(const QString &folder) const { return root() + QLatin1Char('/') + folder + QStringLiteral("/OrvistoWrapper.exe"); }
    QString helperIn(const QString &folder) const { return root() + QLatin1Char('/') + folder + QStringLiteral("/OrvistoHelper.exe"); }
    QString wizardRecord() const { return root() + QStringLiteral("/records/wizard.txt"); }
    QString environmentRecord() const { return root() + QStringLiteral("/records/environment.txt"); }
    QString folderRecord() const { return root() + QStringLiteral("/records/folder.txt"); }
    QString testLog() const { return root() + QStringLiteral("/records/launcher.log"); }
    QString dismissingAgent() const { return root() + QStringLiteral("/dismissingagent.py"); }

    QProcessEnvironment launcherEnvironment() const;
    Run runLauncher(const QString &folder, int user, const QProcessEnvironment &environment) const;
    std::unique_ptr<QProcess> startHelperAsUser(const QString &folder, bool agentDismisses = false) const;
    Session finishSession(QProcess &process, const QByteArray &requests) const;

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QTemporaryDir> m_busDir;
    std::vector<std::unique_ptr<PrivateMounts::Mount>> m_mounts;
    std::unique_ptr<QProcess> m_bus;
    std::unique_ptr<QProcess> m_polkitd;
    QMap<QString, QString> m_userSettings;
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
    // Nothing the helper writes reaches the machine's own folders.
    for (const char *folder : {"/run", "/opt", "/var/lib", "/etc/polkit-1/rules.d"}) {
        m_mounts.push_back(std::make_unique<PrivateMounts::Mount>(PrivateMounts::Mount::Tmpfs, QString::fromLatin1(folder)));
        QVERIFY2(m_mounts.back()->isMounted(), qPrintable(m_mounts.back()->error()));
    }
    QVERIFY(makeFolder(QStringLiteral("/run/dbus")));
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
    for (const QString &folder : {QStringLiteral("allowed"), QStringLiteral("authenticate"), QStringLiteral("refused")}) {
        QVERIFY(makeFolder(root() + QLatin1Char('/') + folder));
        QVERIFY(copyProgram(QStringLiteral(LAUNCHER_PATH), launcherIn(folder)));
        QVERIFY(copyProgram(QStringLiteral(WIZARD_FIXTURE_PATH), root() + QLatin1Char('/') + folder + QStringLiteral("/Orvisto.exe")));
        QVERIFY(copyProgram(QStringLiteral(HELPER_PATH), helperIn(folder)));
    }
    QVERIFY(copyProgram(QStringLiteral(DISMISSING_AGENT_PATH), dismissingAgent()));
    // The launcher and the wizard write as 65534.
    QVERIFY(makeFolder(root() + QStringLiteral("/records"), Nobody));
    QVERIFY(makeFolder(root() + QStringLiteral("/tmp"), Nobody));
    QVERIFY(makeFolder(root() + QStringLiteral("/current folder")));

    m_userSettings = {
        {QStringLiteral("DISPLAY"), QStringLiteral(":77")},
        {QStringLiteral("LANG"), QStringLiteral("de_DE.UTF-8")},
        {QStringLiteral("ZANDREL_COMMON_APPDATA"), root() + QStringLiteral("/appdata")},
        {QStringLiteral("ZANDREL_PROGRAM_FILES"), root() + QStringLiteral("/programs")},
        {QStringLiteral("ZANDREL_FIXTURE_WIZARD_RECORD"), wizardRecord()},
        {QStringLiteral("ZANDREL_FIXTURE_WIZARD_ENVIRONMENT"), environmentRecord()},
        {QStringLiteral("ZANDREL_FIXTURE_WIZARD_FOLDER"), folderRecord()},
        {QStringLiteral("https_proxy"), QStringLiteral("http://user:secret@127.0.0.1:3128")},
        {QStringLiteral("SECRET_TOKEN"), QStringLiteral("the user's own")},
        {QStringLiteral("TMPDIR"), root() + QStringLiteral("/tmp")},
    };
}

void TestLauncherPolkit::cleanup()
{
    // Each case starts without a record or a Download Manager's folder.
    for (const QString &folder : {QStringLiteral("/var/lib/Zandrel"), QStringLiteral("/opt/Zandrel")})
        QDir(folder).removeRecursively();
}

QProcessEnvironment TestLauncherPolkit::launcherEnvironment() const
{
    QProcessEnvironment environment;
    for (auto it = m_userSettings.cbegin(); it != m_userSettings.cend(); ++it)
        environment.insert(it.key(), it.value());
    // No pkexec here: the launcher must not need one.
    environment.insert(QStringLiteral("PATH"), root() + QStringLiteral("/no-pkexec"));
    environment.insert(QStringLiteral("ZANDREL_TEST_LAUNCHER_LOG"), testLog());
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

// The helper started as Orvisto starts it, by user 65534 with the umask 000 and its settings
// in the environment: pkexec with fixed words only.
// With agentDismisses, a real polkit agent is registered for the user's shell that starts
// pkexec, and its password prompt meets the end of its input: the user closed it.
std::unique_ptr<QProcess> TestLauncherPolkit::startHelperAsUser(const QString &folder, bool agentDismisses) const
{
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment environment = launcherEnvironment();
    environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
    process->setProcessEnvironment(environment);
    process->setWorkingDirectory(root() + QStringLiteral("/current folder"));
    process->setChildProcessModifier([] { ::umask(0); });
    const QStringList user = {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                              QStringLiteral("--clear-groups")};
    const QStringList pkexec = {Pkexec, QStringLiteral("--disable-internal-agent"), helperIn(folder)};
    if (!agentDismisses) {
        process->start(QStringLiteral("/usr/bin/setpriv"), user + pkexec);
        return process;
    }
    // pkexec asks on behalf of its parent, this shell; the agent (the shell's $0) says when it
    // is registered by closing its notification pipe.
    const QString script = QStringLiteral(
        "folder=$(mktemp -d) && mkfifo \"$folder/registered\" || exit 99\n"
        "\"$0\" $$ 3>\"$folder/registered\" </dev/null >/dev/null 2>&1 &\n"
        "agent=$!\n"
        "read -r _ <\"$folder/registered\"\n"
        "\"$@\"\n"
        "status=$?\n"
        "kill $agent\n"
        "rm -r \"$folder\"\n"
        "exit $status\n");
    process->start(QStringLiteral("/usr/bin/setpriv"),
                   user + QStringList{QStringLiteral("/bin/sh"), QStringLiteral("-c"), script, dismissingAgent()} + pkexec);
    return process;
}

TestLauncherPolkit::Session TestLauncherPolkit::finishSession(QProcess &process, const QByteArray &requests) const
{
    Session session;
    process.write(requests);
    process.closeWriteChannel();
    if (!process.waitForFinished(SafetyTimeoutMs)) {
        process.kill();
        process.waitForFinished(SafetyTimeoutMs);
        return session;
    }
    session.errors = process.readAllStandardError();
    QByteArray output = process.readAllStandardOutput();
    bool overlong = false;
    for (const QByteArray &line : RightsProtocol::takeLines(output, &overlong)) {
        const std::optional<RightsProtocol::Message> message = RightsProtocol::decode(line);
        if (message)
            session.messages << *message;
        else
            session.messages << RightsProtocol::Message{"MALFORMED", {QString::fromLatin1(line)}};
    }
    if (process.exitStatus() == QProcess::NormalExit)
        session.exitCode = process.exitCode();
    return session;
}

void TestLauncherPolkit::ordinaryUserRunsWizardAsThemselves()
{
    const Run run = runLauncher(QStringLiteral("allowed"), Nobody, launcherEnvironment());
    QCOMPARE(run.exitCode, 0);

    const QList<RecordedRun> runs = recordedRuns(environmentRecord());
    QCOMPARE(runs.size(), 1);
    const RecordedRun &wizard = runs.first();
    // No prompt, no pkexec: the window is the user's, with the user's whole environment.
    QCOMPARE(wizard.ids, QStringLiteral("uid=65534 euid=65534"));
    QVERIFY(!wizard.environment.contains(QStringLiteral("PKEXEC_UID")));
    for (auto it = m_userSettings.cbegin(); it != m_userSettings.cend(); ++it)
        QCOMPARE(wizard.environment.value(it.key(), QStringLiteral("<not set>")), it.value());

    const QList<QByteArray> command = TestFiles::readFile(wizardRecord()).split('\n');
    QCOMPARE(command.mid(0, 2), (QList<QByteArray>{QFile::encodeName(root() + QStringLiteral("/allowed/Orvisto.exe")), "--end--"}));
    QCOMPARE(TestFiles::readFile(folderRecord()),
             QFile::encodeName(QDir(root() + QStringLiteral("/current folder")).canonicalPath()) + '\n');
    QVERIFY(!logLines(testLog()).contains(FailedToRun));
}

void TestLauncherPolkit::rootRunsWizardDirectly()
{
    const Run run = runLauncher(QStringLiteral("refused"), 0, launcherEnvironment());
    QCOMPARE(run.exitCode, 0);
    const QList<RecordedRun> runs = recordedRuns(environmentRecord());
    QCOMPARE(runs.size(), 1);
    QCOMPARE(runs.first().ids, QStringLiteral("uid=0 euid=0"));
    QVERIFY(!runs.first().environment.contains(QStringLiteral("PKEXEC_UID")));
    QCOMPARE(runs.first().environment.value(QStringLiteral("SECRET_TOKEN")), QStringLiteral("the user's own"));
    QCOMPARE(runs.first().environment.value(QStringLiteral("TMPDIR")), root() + QStringLiteral("/tmp"));
}

void TestLauncherPolkit::helperSession_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QString>("pkexecSays"); // in pkexec's standard error
    QTest::addColumn<bool>("agentDismisses");
    QTest::newRow("allowed") << QStringLiteral("allowed") << 0
                             << QStringList{QStringLiteral("READY"), QStringLiteral("DONE 0")} << QString() << false;
    QTest::newRow("refused") << QStringLiteral("refused") << 127 << QStringList() << QStringLiteral("Not authorized")
                             << false;
    // A password would be needed, and no agent is there to ask for it.
    QTest::newRow("no agent") << QStringLiteral("authenticate") << 127 << QStringList()
                              << QStringLiteral("No authentication agent found") << false;
    // A real agent asks, and the user closes its prompt without a password. (A stand-in pkexec
    // shows Orvisto's side of 126, the code of a graphical agent's Cancel.)
    QTest::newRow("prompt closed") << QStringLiteral("authenticate") << 127 << QStringList()
                                   << QStringLiteral("Not authorized") << true;
}

// The helper records where the system keeps the record, whatever the user's settings say,
// with root's modes although the user's umask is 000, and tells whom it works for.
void TestLauncherPolkit::helperSession()
{
    QFETCH(QString, folder);
    QFETCH(int, exitCode);
    QFETCH(QStringList, answers);
    QFETCH(QString, pkexecSays);
    QFETCH(bool, agentDismisses);

    const auto process = startHelperAsUser(folder, agentDismisses);
    const Session session = finishSession(
        *process, RightsProtocol::encode(RightsProtocol::SaveRecord, {QStringLiteral("/opt/Zandrel/DownloadManager/")})
            + RightsProtocol::encode(RightsProtocol::Quit));
    QVERIFY2(session.exitCode == exitCode, session.errors.constData());
    QCOMPARE(session.words(), answers);
    QVERIFY2(session.errors.contains(pkexecSays.toUtf8()), session.errors.constData());
    if (exitCode != 0) {
        QVERIFY(!QFileInfo::exists(RecordPath));
        QVERIFY(!QFileInfo::exists(QStringLiteral("/opt/Zandrel")));
        return;
    }
    QVERIFY2(session.log().contains(QStringLiteral("[OrvistoHelper] Ready for the user 65534")), qPrintable(session.log()));
    QCOMPARE(TestFiles::readFile(RecordPath),
             QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DAInstallationPath>/opt/Zandrel/DownloadManager/</DAInstallationPath>\n"));
    QVERIFY(!QFileInfo::exists(root() + QStringLiteral("/appdata")));
    const QList<QPair<QString, int>> modes = {
        {RecordPath, 0644}, {QStringLiteral("/var/lib/Zandrel/DA/InstallPath"), 0755},
        {QStringLiteral("/var/lib/Zandrel"), 0755}, {QStringLiteral("/opt/Zandrel"), 0755},
        {QStringLiteral("/opt/Zandrel/DownloadManager"), 0755}};
    for (const auto &[path, mode] : modes) {
        struct stat info;
        QVERIFY2(::stat(QFile::encodeName(path).constData(), &info) == 0, qPrintable(path));
        QCOMPARE(int(info.st_mode & 07777), mode);
        QCOMPARE(int(info.st_uid), 0);
    }
}

// Two installations exclude each other, whoever started them: the helper holds the lock below
// /run for its whole session.
void TestLauncherPolkit::secondInstallationIsBusy()
{
    const auto first = startHelperAsUser(QStringLiteral("allowed"));
    QByteArray firstOutput;
    while (!firstOutput.contains("READY\n") && first->waitForReadyRead(SafetyTimeoutMs))
        firstOutput += first->readAllStandardOutput();
    QVERIFY2(firstOutput.contains("READY\n"), first->readAllStandardError().constData());

    const auto second = startHelperAsUser(QStringLiteral("allowed"));
    const Session busy = finishSession(*second, RightsProtocol::encode(RightsProtocol::Quit));
    QCOMPARE(busy.exitCode, 1);
    QCOMPARE(busy.words(), QStringList{QStringLiteral("BUSY")});

    const Session ended = finishSession(*first, QByteArray());
    QCOMPARE(ended.exitCode, 0);
    const auto third = startHelperAsUser(QStringLiteral("allowed"));
    QCOMPARE(finishSession(*third, RightsProtocol::encode(RightsProtocol::Quit)).words(), QStringList{QStringLiteral("READY")});
}

QTEST_GUILESS_MAIN(TestLauncherPolkit)
#include "tst_launcherpolkit.moc"
