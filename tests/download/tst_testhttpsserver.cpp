// The test web server must never outlive what started it: the tests, the benchmark and the
// demo all lean on that.
#include "testfiles.h"
#include "testhttpsserver.h"

#include <QTest>

#include <cerrno>
#include <csignal>

namespace {

bool alive(pid_t pid)
{
    return pid > 0 && (::kill(pid, 0) == 0 || errno != ESRCH);
}

pid_t nginxPid(const QString &folder)
{
    return pid_t(TestFiles::readFile(folder + QStringLiteral("/nginx.pid")).trimmed().toInt());
}

bool waitForReady(const QString &folder)
{
    return QTest::qWaitFor([&folder] { return QFileInfo::exists(folder + QStringLiteral("/ready")); }, 60000);
}

} // namespace

class tst_TestHttpsServer : public QObject
{
    Q_OBJECT

private slots:
    void endsWithItsObject();
    void endsWhenTheWatchedProcessEnds();
    void startAndStopFromTheShell();
};

void tst_TestHttpsServer::endsWithItsObject()
{
    pid_t nginx = 0;
    {
        const TestHttpsServer server;
        QVERIFY2(server.isRunning(), qPrintable(server.errorText()));
        nginx = nginxPid(server.file(QString()));
        QVERIFY(alive(nginx));
    }
    QVERIFY(!alive(nginx));
}

void tst_TestHttpsServer::endsWhenTheWatchedProcessEnds()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QProcess owner;
    owner.start(QStringLiteral("sleep"), {QStringLiteral("120")});
    QVERIFY(owner.waitForStarted());
    QProcess script;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TESTSERVER_WATCH_PID"), QString::number(owner.processId()));
    script.setProcessEnvironment(environment);
    script.start(QStringLiteral("bash"), {QStringLiteral(ZANDREL_TESTSERVER_SCRIPT), QStringLiteral("run"), dir.path()});
    QVERIFY(waitForReady(dir.path()));
    const pid_t nginx = nginxPid(dir.path());
    QVERIFY(alive(nginx));

    owner.kill();
    QVERIFY(owner.waitForFinished());
    QVERIFY(script.waitForFinished(15000));
    QVERIFY(!alive(nginx));
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("ready"))));
}

void tst_TestHttpsServer::startAndStopFromTheShell()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QProcess start;
    start.start(QStringLiteral("bash"), {QStringLiteral(ZANDREL_TESTSERVER_SCRIPT), QStringLiteral("start"), dir.path()});
    QVERIFY(start.waitForFinished(60000));
    QCOMPARE(start.exitCode(), 0);
    const QString env = QString::fromUtf8(start.readAllStandardOutput());
    QVERIFY2(env.contains(QStringLiteral("HTTPS_PORT=")) && env.contains(QStringLiteral("CA_FILE=")), qPrintable(env));
    const pid_t nginx = nginxPid(dir.path());
    QVERIFY(alive(nginx));

    QProcess stop;
    stop.start(QStringLiteral("bash"), {QStringLiteral(ZANDREL_TESTSERVER_SCRIPT), QStringLiteral("stop"), dir.path()});
    QVERIFY(stop.waitForFinished(30000));
    QCOMPARE(stop.exitCode(), 0);
    // The script that ran nginx has reaped it; only its own exit is left to whoever adopted it.
    QVERIFY(QTest::qWaitFor([nginx] { return !alive(nginx); }, 10000));
}

QTEST_GUILESS_MAIN(tst_TestHttpsServer)
#include "tst_testhttpsserver.moc"
