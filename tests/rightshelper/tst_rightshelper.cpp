// The rights helper as root sees it: started directly (as pkexec would start it, with the
// user's id in PKEXEC_UID), in a mount table of the test's own where /opt, /var/lib and /run
// are empty tmpfs. It takes only well-formed requests, records only in the system's folders
// whatever its caller's environment says, runs only programs no other user can change, and
// runs the downloaded setup program only from its own copy, checked against DASetupSha256.
#include "privatemounts.h"
#include "rightsprotocol.h"
#include "testfiles.h"

#include <QtTest>

#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int Nobody = 65534;
constexpr int SafetyTimeoutMs = 60000;
const QString RecordPath = QStringLiteral("/var/lib/Zandrel/DA/InstallPath/DAInstallationPath.xml");
const QString ManagerFolder = QStringLiteral("/opt/Zandrel/DownloadManager");

QByteArray request(const QByteArray &word, const QStringList &fields = {})
{
    return RightsProtocol::encode(word, fields);
}

bool chownAndChmod(const QString &path, uid_t owner, mode_t mode)
{
    const QByteArray name = QFile::encodeName(path);
    return ::chown(name.constData(), owner, owner) == 0 && ::chmod(name.constData(), mode) == 0;
}

// A program that writes its path, umask and environment to the file beside the helper's
// test folder, then ends with 0.
QByteArray recorder(const QString &record)
{
    return "#!/bin/sh\n{ echo \"$0\"; umask; env; } >'" + QFile::encodeName(record) + "'\n";
}

} // namespace

class TestRightsHelper : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void refusesArguments();
    void recordsInTheSystemsFolders();
    void endsOnMalformedRequests_data();
    void endsOnMalformedRequests();
    void runsOnlyTrustedPrograms_data();
    void runsOnlyTrustedPrograms();
    void runsItsOwnCopyOfTheSetup_data();
    void runsItsOwnCopyOfTheSetup();

private:
    struct Session
    {
        int exitCode = -1;
        QStringList answers; // every message but the log lines, fields joined by blanks
        QString log;
    };
    QString helper() const { return m_dir->path() + QStringLiteral("/ship/OrvistoHelper.exe"); }
    // Sends requests; when waitFor is given, closes the channel (which ends the session and a
    // program still running) only once a line starting with it has come.
    Session run(const QByteArray &requests, const QStringList &arguments = {}, const QByteArray &waitFor = {}) const;
    void recordManagerFolder() const;

    std::unique_ptr<QTemporaryDir> m_dir;
    std::vector<std::unique_ptr<PrivateMounts::Mount>> m_mounts;
};

void TestRightsHelper::initTestCase()
{
    if (!PrivateMounts::canMount())
        QSKIP("needs root: the helper runs only as root, here in a mount table of the test's own");
    for (const char *folder : {"/opt", "/var/lib", "/run"}) {
        m_mounts.push_back(std::make_unique<PrivateMounts::Mount>(PrivateMounts::Mount::Tmpfs, QString::fromLatin1(folder)));
        QVERIFY2(m_mounts.back()->isMounted(), qPrintable(m_mounts.back()->error()));
    }
}

void TestRightsHelper::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(chownAndChmod(m_dir->path(), 0, 0755));
    QVERIFY(QDir().mkpath(m_dir->path() + QStringLiteral("/ship")));
    QVERIFY(chownAndChmod(m_dir->path() + QStringLiteral("/ship"), 0, 0755));
    QVERIFY(QFile::copy(QStringLiteral(HELPER_PATH), helper()));
    QVERIFY(chownAndChmod(helper(), 0, 0755));
    QVERIFY(QDir().mkpath(m_dir->path() + QStringLiteral("/user")));
    QVERIFY(chownAndChmod(m_dir->path() + QStringLiteral("/user"), Nobody, 0700));
}

void TestRightsHelper::cleanup()
{
    for (const QString &folder : {QStringLiteral("/var/lib/Zandrel"), QStringLiteral("/opt/Zandrel")})
        QDir(folder).removeRecursively();
}

TestRightsHelper::Session TestRightsHelper::run(const QByteArray &requests, const QStringList &arguments,
                                                const QByteArray &waitFor) const
{
    QProcess process;
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PKEXEC_UID"), QString::number(Nobody));
    // What a caller might try: none of it may count.
    environment.insert(QStringLiteral("ZANDREL_COMMON_APPDATA"), m_dir->path() + QStringLiteral("/user"));
    environment.insert(QStringLiteral("ZANDREL_PROGRAM_FILES"), m_dir->path() + QStringLiteral("/user"));
    environment.insert(QStringLiteral("TMPDIR"), m_dir->path() + QStringLiteral("/user"));
    environment.insert(QStringLiteral("https_proxy"), QStringLiteral("http://u:secret@127.0.0.1:9"));
    environment.insert(QStringLiteral("PATH"), m_dir->path() + QStringLiteral("/user:/usr/bin:/bin"));
    process.setProcessEnvironment(environment);
    process.setChildProcessModifier([] { ::umask(0); });
    process.start(helper(), arguments);
    Session session;
    if (!process.waitForStarted(SafetyTimeoutMs))
        return session;
    process.write(requests);
    QByteArray output;
    while (!waitFor.isEmpty() && !output.contains('\n' + waitFor) && process.waitForReadyRead(SafetyTimeoutMs))
        output += process.readAllStandardOutput();
    process.closeWriteChannel();
    if (!process.waitForFinished(SafetyTimeoutMs)) {
        process.kill();
        process.waitForFinished(SafetyTimeoutMs);
        return session;
    }
    output += process.readAllStandardOutput();
    bool overlong = false;
    QStringList log;
    for (const QByteArray &line : RightsProtocol::takeLines(output, &overlong)) {
        const std::optional<RightsProtocol::Message> message = RightsProtocol::decode(line);
        if (!message)
            session.answers << QStringLiteral("MALFORMED");
        else if (message->word == RightsProtocol::Log)
            log << message->fields.value(1);
        else
            session.answers << (QStringList{QString::fromLatin1(message->word)} + message->fields).join(QLatin1Char(' '));
    }
    session.log = log.join(QLatin1Char('\n')) + QString::fromLocal8Bit(process.readAllStandardError());
    if (process.exitStatus() == QProcess::NormalExit)
        session.exitCode = process.exitCode();
    return session;
}

void TestRightsHelper::recordManagerFolder() const
{
    const Session session = run(request(RightsProtocol::SaveRecord, {ManagerFolder + QLatin1Char('/')}));
    QCOMPARE(session.answers, (QStringList{QStringLiteral("READY"), QStringLiteral("DONE 0")}));
    QVERIFY(QDir().mkpath(ManagerFolder + QStringLiteral("/System")));
}

void TestRightsHelper::refusesArguments()
{
    const Session session = run(request(RightsProtocol::Quit), {QStringLiteral("--record=/tmp/x")});
    QCOMPARE(session.exitCode, 2);
    QVERIFY(session.answers.isEmpty());
}

void TestRightsHelper::recordsInTheSystemsFolders()
{
    recordManagerFolder();
    QCOMPARE(TestFiles::readFile(RecordPath),
             QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DAInstallationPath>/opt/Zandrel/DownloadManager/</DAInstallationPath>\n"));
    QCOMPARE(QDir(m_dir->path() + QStringLiteral("/user")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    // Its umask, not the caller's 000.
    struct stat info;
    QVERIFY(::stat(QFile::encodeName(RecordPath).constData(), &info) == 0);
    QCOMPARE(int(info.st_mode & 07777), 0644);
    QVERIFY(::stat(QFile::encodeName(ManagerFolder).constData(), &info) == 0);
    QCOMPARE(int(info.st_mode & 07777), 0755);
}

void TestRightsHelper::endsOnMalformedRequests_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("unknown word") << QByteArray("FORMAT =%2F\n");
    QTest::newRow("word in lower case") << QByteArray("save_record =%2Fopt%2Fx\n");
    QTest::newRow("field without its sign") << QByteArray("SAVE_RECORD %2Fopt%2Fx\n");
    QTest::newRow("blank in a field") << QByteArray("SAVE_RECORD =/opt/a b\n");
    QTest::newRow("broken escape") << QByteArray("SAVE_RECORD =%2Fopt%2\n");
    QTest::newRow("not UTF-8") << QByteArray("SAVE_RECORD =%2Fopt%2F%FF\n");
    QTest::newRow("NUL") << QByteArray("SAVE_RECORD =%2Fopt%2F%00x\n");
    QTest::newRow("field too many") << QByteArray("CLEANUP =x\n");
    QTest::newRow("field missing") << QByteArray("SAVE_RECORD\n");
    QTest::newRow("carriage return") << QByteArray("CLEANUP\r\n");
    QTest::newRow("empty line") << QByteArray("\n");
    QTest::newRow("beyond the length limit") << QByteArray("SAVE_RECORD =") + QByteArray(RightsProtocol::MaxLineLength, 'a');
}

// Whatever follows a request that breaks the rules is never taken: the session ends there.
void TestRightsHelper::endsOnMalformedRequests()
{
    QFETCH(QByteArray, line);
    const Session session = run(line + request(RightsProtocol::SaveRecord, {ManagerFolder + QLatin1Char('/')}));
    QCOMPARE(session.exitCode, 0);
    QCOMPARE(session.answers, QStringList{QStringLiteral("READY")});
    QVERIFY2(session.log.contains(QLatin1String("[OrvistoHelper] Ending the session on")), qPrintable(session.log));
    QVERIFY(!QFileInfo::exists(RecordPath));
}

void TestRightsHelper::runsOnlyTrustedPrograms_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<int>("owner");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("answer");
    const QString tool = ManagerFolder + QStringLiteral("/System/Cordelix.exe");
    QTest::newRow("root's tool") << tool << 0 << 0755 << QStringLiteral("STARTED");
    QTest::newRow("the user's own tool") << tool << Nobody << 0755 << QStringLiteral("STARTED");
    QTest::newRow("another user's tool") << tool << 4242 << 0755 << QStringLiteral("NOTSTARTED");
    QTest::newRow("tool others may write") << tool << 0 << 0757 << QStringLiteral("NOTSTARTED");
    QTest::newRow("group may write") << tool << 0 << 0775 << QStringLiteral("NOTSTARTED");
    QTest::newRow("outside the Download Manager's folder") << QStringLiteral("/opt/Zandrel/Cordelix.exe") << 0 << 0755
                                                           << QStringLiteral("NOTSTARTED");
    QTest::newRow("another program's name") << ManagerFolder + QStringLiteral("/System/Other.exe") << 0 << 0755
                                             << QStringLiteral("NOTSTARTED");
}

void TestRightsHelper::runsOnlyTrustedPrograms()
{
    QFETCH(QString, program);
    QFETCH(int, owner);
    QFETCH(int, mode);
    QFETCH(QString, answer);
    recordManagerFolder();
    const QString record = m_dir->path() + QStringLiteral("/ran.txt");
    TestFiles::writeFileOrFail(program, recorder(record));
    QVERIFY(chownAndChmod(program, uid_t(owner), mode_t(mode)));

    const Session session = run(request(RightsProtocol::RunDaExtension, {program}), {},
                                answer == QLatin1String("STARTED") ? QByteArray("FINISHED") : QByteArray());
    QCOMPARE(session.answers.value(1), answer);
    if (answer == QLatin1String("NOTSTARTED")) {
        QVERIFY(!QFileInfo::exists(record));
        QVERIFY2(session.log.contains(QLatin1String("[OrvistoHelper] Refusing to run")), qPrintable(session.log));
        return;
    }
    QCOMPARE(session.answers.value(2), QStringLiteral("FINISHED 0 0"));
    const QList<QByteArray> lines = TestFiles::readFile(record).split('\n');
    QCOMPARE(lines.value(0), QFile::encodeName(program));
    QCOMPARE(lines.value(1), QByteArray("0022"));
    // Nothing of the caller's environment reaches a program root runs.
    const QByteArray environment = lines.mid(2).join('\n');
    for (const char *kept : {"ZANDREL_", "https_proxy", "PKEXEC_UID", "/user"})
        QVERIFY2(!environment.contains(kept), environment.constData());
}

void TestRightsHelper::runsItsOwnCopyOfTheSetup_data()
{
    QTest::addColumn<QString>("pinned"); // DASetupSha256 beside the helper: "" none, "good", "bad"
    QTest::addColumn<int>("owner");      // of the downloaded program
    QTest::addColumn<QString>("answer");
    QTest::newRow("not pinned") << QString() << Nobody << QStringLiteral("STARTED");
    QTest::newRow("pinned digest") << QStringLiteral("good") << Nobody << QStringLiteral("STARTED");
    QTest::newRow("another digest") << QStringLiteral("bad") << Nobody << QStringLiteral("NOTSTARTED");
    QTest::newRow("another user's download") << QString() << 4242 << QStringLiteral("NOTSTARTED");
}

// The program is copied into the helper's own folder and checked there, so that the user can
// neither swap it after the check nor plant files beside it.
void TestRightsHelper::runsItsOwnCopyOfTheSetup()
{
    QFETCH(QString, pinned);
    QFETCH(int, owner);
    QFETCH(QString, answer);
    const QString record = m_dir->path() + QStringLiteral("/ran.txt");
    const QString download = m_dir->path() + QStringLiteral("/user/Setup_pid_7.exe");
    const QByteArray program = recorder(record);
    TestFiles::writeFileOrFail(download, program);
    QVERIFY(chownAndChmod(download, uid_t(owner), 0700));
    QByteArray digest = QCryptographicHash::hash(program, QCryptographicHash::Sha256).toHex();
    if (pinned == QLatin1String("bad"))
        digest = QByteArray(64, '0');
    TestFiles::writeFileOrFail(m_dir->path() + QStringLiteral("/ship/Orvisto.cfg"),
                               pinned.isEmpty() ? QByteArray("<Settings/>\n")
                                                : "<Settings><DASetupSha256>" + digest + "</DASetupSha256></Settings>\n");

    const Session session = run(request(RightsProtocol::RunSetup, {download}), {},
                                answer == QLatin1String("STARTED") ? QByteArray("FINISHED") : QByteArray());
    QCOMPARE(session.answers.value(1), answer);
    if (answer == QLatin1String("NOTSTARTED")) {
        QVERIFY(!QFileInfo::exists(record));
        return;
    }
    QCOMPARE(session.answers.value(2), QStringLiteral("FINISHED 0 0"));
    const QList<QByteArray> lines = TestFiles::readFile(record).split('\n');
    QVERIFY2(lines.value(0).startsWith("/tmp/zandrel-rights-") && lines.value(0).endsWith("/setup/Setup_pid_7.exe"),
             lines.value(0).constData());
    QCOMPARE(lines.value(1), QByteArray("0022"));
    // The copy and the helper's folder go with the session.
    QVERIFY(!QFileInfo::exists(QString::fromLocal8Bit(lines.value(0))));
    QVERIFY(QFileInfo::exists(download));
}

QTEST_GUILESS_MAIN(TestRightsHelper)
#include "tst_rightshelper.moc"
