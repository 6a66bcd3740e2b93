#include "cannedhttpserver.h"
#include "cutproxyprocess.h"
#include "imyhttpsdlthread.h"
#include "memorybodysink.h"
#include "scopedenvironment.h"
#include "testfiles.h"
#include "testhttpsserver.h"
#include "tinyproxyprocess.h"
#include "tricklehttpserver.h"

#include <QDir>
#include <QElapsedTimer>
#include <QMutex>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTimer>
#include <QTest>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include <memory>
#include <vector>

namespace {

QByteArray bytes(const std::vector<unsigned char> &data)
{
    return QByteArray(reinterpret_cast<const char *>(data.data()), qsizetype(data.size()));
}

// What one run of a worker delivered to the thread that owns it.
struct Outcome
{
    int code = -2;
    int doneCount = 0;
    int result = -2;
    QList<QPair<double, double>> progress;  // (dlnow, dltotal) as received
    bool progressAfterDone = false;
};

// Debug and warning lines of every thread, while a Recorder lives. Warnings still reach the
// test framework, so that they must be expected.
class DebugRecorder
{
public:
    DebugRecorder()
    {
        s_previous = qInstallMessageHandler(handler);
        s_lines.clear();
        s_warnings.clear();
    }
    ~DebugRecorder() { qInstallMessageHandler(s_previous); }
    static QStringList lines()
    {
        QMutexLocker lock(&s_mutex);
        return s_lines;
    }
    static QStringList warnings()
    {
        QMutexLocker lock(&s_mutex);
        return s_warnings;
    }

private:
    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        if (type == QtDebugMsg) {
            QMutexLocker lock(&s_mutex);
            s_lines << text;
            return;
        }
        if (type == QtWarningMsg) {
            QMutexLocker lock(&s_mutex);
            s_warnings << text;
        }
        s_previous(type, context, text);
    }
    static inline QMutex s_mutex;
    static inline QStringList s_lines;
    static inline QStringList s_warnings;
    static inline QtMessageHandler s_previous = nullptr;
};

const char BrokeOff[] = "^\\[iMyHttpsDLThread::download_to_buffer\\] The transfer broke off with code %1 after "
                        "(\\d+) of %2 bytes; try %3 of 4 in %4 s$";
const char WholeAgain[] = "[iMyHttpsDLThread::download_to_buffer] The server sent the whole body again instead of "
                          "the rest; starting over from the first byte";

// Bytes no compression or pattern can shorten; size is a multiple of 4.
QByteArray randomBody(qsizetype size)
{
    QByteArray body(size, Qt::Uninitialized);
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(body.data()), size / 4);
    return body;
}

// The caller's bytes, and the most of them ever held at once.
class PeakSink : public MemoryBodySink
{
public:
    explicit PeakSink(std::vector<unsigned char> *data)
        : MemoryBodySink(data)
    {
    }
    bool append(const char *bytes, std::size_t length) override
    {
        const bool taken = MemoryBodySink::append(bytes, length);
        m_peak = qMax(m_peak, size());
        return taken;
    }
    quint64 peak() const { return m_peak; }

private:
    quint64 m_peak = 0;
};

// The retry warning of a try (2, 3 or 4) after a break with this code, of a body this long.
QRegularExpression brokeOff(int code, qint64 total, int attempt)
{
    static const int delays[] = {1, 2, 4};
    return QRegularExpression(QString::fromLatin1(BrokeOff).arg(code).arg(total).arg(attempt).arg(delays[attempt - 2]));
}

} // namespace

class tst_iMyHttpsDLThread : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void results_data();
    void results();
    void trustedAuthorities_data();
    void trustedAuthorities();
    void authoritiesOfAnotherUserAreIgnored();
    void progressOnlyWithAnnouncedSize_data();
    void progressOnlyWithAnnouncedSize();
    void announcedLengthNotDelivered_data();
    void announcedLengthNotDelivered();
    void stopDuringSlowBody_data();
    void stopDuringSlowBody();
    void stopWhileServerIsSilent();
    void destroyingARunningWorkerStopsIt();
    void boundedTransfers_data();
    void boundedTransfers();
    void statusOutsideTheUsualRange_data();
    void statusOutsideTheUsualRange();
    void bodyBounds_data();
    void bodyBounds();
    void moreThanAnnouncedIsNotHeld();
    void resumesABrokenBody_data();
    void resumesABrokenBody();
    void resumeNeedsTheSameDocument_data();
    void resumeNeedsTheSameDocument();
    void stopDuringAWaitEndsAtOnce();
    void timeLimitEndsATricklingTransfer_data();
    void timeLimitEndsATricklingTransfer();
    void proxyOfTheEnvironment_data();
    void proxyOfTheEnvironment();

private:
    Outcome fetch(const QString &url, std::vector<unsigned char> *data, bool progressOff,
                  const std::function<void(iMyHttpsDLThread &)> &whileRunning = {}, BodySink *sink = nullptr);
    void useBundle(const QStringList &authorities);
    void keepStatusPages();

    std::unique_ptr<TestHttpsServer> m_server;
    QString m_bundle;
    QByteArray m_okBody;
};

void tst_iMyHttpsDLThread::initTestCase()
{
    m_server = std::make_unique<TestHttpsServer>();
    QVERIFY2(m_server->isRunning(), qPrintable(m_server->errorText()));
    m_bundle = QCoreApplication::applicationDirPath() + QStringLiteral("/ca-bundle.crt");
    m_okBody = TestFiles::readFile(m_server->wwwPath(QStringLiteral("ok.bin")));
    QCOMPARE(m_okBody.size(), 100000);
    keepStatusPages();
}

// nginx's own page of a status: what a worker that stops at that status holds.
void tst_iMyHttpsDLThread::keepStatusPages()
{
    for (const int status : {303, 307, 308}) {
        QProcess curl;
        curl.start(QStringLiteral("curl"), {QStringLiteral("-s"), QStringLiteral("--max-time"), QStringLiteral("10"),
                                            QStringLiteral("-o"), m_server->file(QStringLiteral("page%1.html").arg(status)),
                                            m_server->httpUrl(status == 303 ? QStringLiteral("/see303")
                                                              : status == 307 ? QStringLiteral("/temp307")
                                                                              : QStringLiteral("/perm308"))});
        QVERIFY(curl.waitForFinished(15000) && curl.exitCode() == 0);
    }
}

void tst_iMyHttpsDLThread::cleanupTestCase()
{
    QFile::remove(m_bundle);
    m_server.reset();
}

void tst_iMyHttpsDLThread::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    useBundle({m_server->caFile()});
}

void tst_iMyHttpsDLThread::cleanup()
{
    QFile::remove(m_bundle);
}

// Lays ca-bundle.crt beside the test program with these authorities; none removes it.
void tst_iMyHttpsDLThread::useBundle(const QStringList &authorities)
{
    QFile::remove(m_bundle);
    if (authorities.isEmpty())
        return;
    QByteArray pem;
    for (const QString &authority : authorities)
        pem += TestFiles::readFile(authority);
    QVERIFY(TestFiles::writeFile(m_bundle, pem));
}

// Into data, or into sink when one is given.
Outcome tst_iMyHttpsDLThread::fetch(const QString &url, std::vector<unsigned char> *data,
                                    bool progressOff,
                                    const std::function<void(iMyHttpsDLThread &)> &whileRunning,
                                    BodySink *sink)
{
    Outcome outcome;
    QObject receiver;
    std::unique_ptr<iMyHttpsDLThread> owned = sink ? std::make_unique<iMyHttpsDLThread>(url, sink, progressOff, nullptr)
                                                   : std::make_unique<iMyHttpsDLThread>(url, data, progressOff, nullptr);
    iMyHttpsDLThread &worker = *owned;
    // Connected as a page connects: delivered queued on this thread.
    connect(&worker, &iMyHttpsDLThread::S_DLProgress, &receiver, [&outcome](double now, double total) {
        outcome.progressAfterDone = outcome.progressAfterDone || outcome.doneCount > 0;
        outcome.progress.append({now, total});
    });
    connect(&worker, &iMyHttpsDLThread::DLDone, &receiver, [&outcome](int code) {
        ++outcome.doneCount;
        outcome.code = code;
    });
    worker.start();
    if (whileRunning)
        whileRunning(worker);
    // Bounded: a transfer still running then is stopped by the worker's destructor.
    static_cast<void>(QTest::qWaitFor([&outcome] { return outcome.doneCount > 0; }, 60000));
    worker.wait(10000);
    QCoreApplication::sendPostedEvents();  // a second DLDone would be queued by now
    outcome.result = worker.result();
    return outcome;
}

void tst_iMyHttpsDLThread::results_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("body");      // the vector afterwards, exactly
    QTest::addColumn<QStringList>("requests"); // request line and status, as the server saw them

    const auto https = [this](const char *path) { return m_server->httpsUrl(QLatin1String(path)); };
    const auto get = [](const QString &path, int status) {
        return QStringLiteral("GET %1 HTTP/1.1 %2").arg(path).arg(status);
    };
    QStringList tenRedirects;
    for (int n = 10; n >= 1; --n)
        tenRedirects << get(QStringLiteral("/redirect/%1").arg(n), 302);
    const QStringList elevenRedirects = QStringList{get(QStringLiteral("/redirect/11"), 302)} + tenRedirects;

    QTest::newRow("200 with a length") << https("/ok.bin") << 0 << m_okBody << QStringList{get("/ok.bin", 200)};
    QTest::newRow("200 without a length") << https("/chunked") << 0 << m_okBody << QStringList{get("/chunked", 200)};
    QTest::newRow("302 twice, then 200: only the final body")
            << https("/redirect/2") << 0 << m_okBody
            << QStringList{get("/redirect/2", 302), get("/redirect/1", 302), get("/ok.bin", 200)};
    QTest::newRow("ten 302 are followed")
            << https("/redirect/10") << 0 << m_okBody << tenRedirects + QStringList{get("/ok.bin", 200)};
    QTest::newRow("the eleventh 302 ends with 47")
            << https("/redirect/11") << 47 << QByteArray() << elevenRedirects;
    QTest::newRow("301 is not followed")
            << https("/moved301") << 301 << QByteArray("<html>\r\n<head><title>301 Moved Permanently</title></head>\r\n<body>\r\n<center><h1>301 Moved Permanently</h1></center>\r\n<hr><center>nginx</center>\r\n</body>\r\n</html>\r\n")
            << QStringList{get("/moved301", 301)};
    for (const int status : {303, 307, 308}) {
        const QString path = status == 303 ? QStringLiteral("/see303")
                : status == 307 ? QStringLiteral("/temp307") : QStringLiteral("/perm308");
        const QByteArray page = TestFiles::readFile(m_server->file(QStringLiteral("page%1.html").arg(status)));
        QTest::addRow("%d is not followed", status) << m_server->httpsUrl(path) << status << page
                                                    << QStringList{get(path, status)};
    }
    QTest::newRow("404") << https("/missing404") << 404
            << QByteArray("<html>\r\n<head><title>404 Not Found</title></head>\r\n<body>\r\n<center><h1>404 Not Found</h1></center>\r\n<hr><center>nginx</center>\r\n</body>\r\n</html>\r\n")
            << QStringList{get("/missing404", 404)};
    QTest::newRow("302 without Location") << https("/noloc302") << 3 << QByteArray() << QStringList{get("/noloc302", 302)};
    QTest::newRow("302 to a closed port gives that transfer's code")
            << https("/unreachable302") << 7 << QByteArray() << QStringList{get("/unreachable302", 302)};
    QTest::newRow("302 from HTTPS to plain HTTP is not followed")
            << https("/plain302") << 1 << QByteArray() << QStringList{get("/plain302", 302)};
    QTest::newRow("closed port") << QStringLiteral("https://127.0.0.1:1/ok.bin") << 7 << QByteArray() << QStringList();
    QTest::newRow("unresolvable host") << QStringLiteral("https://%1/ok.bin").arg(TestHttpsServer::unresolvableHost()) << 6
                                       << QByteArray() << QStringList();
    QTest::newRow("untrusted certificate") << m_server->untrustedUrl(QStringLiteral("/ok.bin")) << 60
                                           << QByteArray() << QStringList();
    QTest::newRow("host name not in the certificate")
            << QStringLiteral("https://localhost:%1/ok.bin").arg(m_server->httpsPort()) << 60 << QByteArray() << QStringList();
    QTest::newRow("plain http is fetched too") << m_server->httpUrl(QStringLiteral("/ok.bin")) << 0 << m_okBody << QStringList();
    QTest::newRow("a file address is refused") << QStringLiteral("file://%1").arg(m_server->wwwPath(QStringLiteral("ok.bin")))
                                               << 1 << QByteArray() << QStringList();
}

void tst_iMyHttpsDLThread::results()
{
    QFETCH(QString, url);
    QFETCH(int, code);
    QFETCH(QByteArray, body);
    QFETCH(QStringList, requests);

    const qsizetype logLines = m_server->accessLog().size();
    std::vector<unsigned char> data;
    const Outcome outcome = fetch(url, &data, true);
    QCOMPARE(outcome.doneCount, 1);
    QCOMPARE(outcome.code, code);
    QCOMPARE(outcome.result, code);
    QCOMPARE(bytes(data), body);
    QVERIFY(outcome.progress.isEmpty());
    if (url.startsWith(m_server->httpsUrl(QString())))
        QCOMPARE(m_server->requestsSince(logLines), requests);
}

void tst_iMyHttpsDLThread::trustedAuthorities_data()
{
    QTest::addColumn<QStringList>("bundle");  // "ca", "other"
    QTest::addColumn<bool>("untrustedPort");
    QTest::addColumn<int>("code");

    QTest::newRow("no bundle: the system store lacks the test authority") << QStringList() << false << 60;
    QTest::newRow("bundle with the server's authority") << QStringList{"ca"} << false << 0;
    QTest::newRow("bundle with the other port's authority") << QStringList{"other"} << true << 0;
    QTest::newRow("the bundle replaces the store, it does not add to it") << QStringList{"other"} << false << 60;
    QTest::newRow("bundle with both authorities") << QStringList{"ca", "other"} << true << 0;
}

void tst_iMyHttpsDLThread::trustedAuthorities()
{
    QFETCH(QStringList, bundle);
    QFETCH(bool, untrustedPort);
    QFETCH(int, code);

    QStringList files;
    for (const QString &name : bundle)
        files << (name == QLatin1String("ca") ? m_server->caFile() : m_server->otherCaFile());
    useBundle(files);
    std::vector<unsigned char> data;
    const QString path = QStringLiteral("/ok.bin");
    const Outcome outcome = fetch(untrustedPort ? m_server->untrustedUrl(path) : m_server->httpsUrl(path), &data, true);
    QCOMPARE(outcome.doneCount, 1);
    QCOMPARE(outcome.code, code);
    QCOMPARE(bytes(data), code == 0 ? m_okBody : QByteArray());
}

// In a folder where others may create files, another user's ca-bundle.crt could stand in for
// any server: it is ignored, and the system's store (which lacks the test authority) is used.
void tst_iMyHttpsDLThread::authoritiesOfAnotherUserAreIgnored()
{
    if (::geteuid() != 0)
        QSKIP("Giving a file to another user needs root");
    useBundle({m_server->caFile()});
    const QByteArray folder = QFile::encodeName(QCoreApplication::applicationDirPath());
    struct stat before;
    QCOMPARE(::stat(folder.constData(), &before), 0);
    const auto restore = qScopeGuard([&] { ::chmod(folder.constData(), before.st_mode & 07777); });
    QCOMPARE(::chmod(folder.constData(), 01777), 0);
    QCOMPARE(::chown(QFile::encodeName(m_bundle).constData(), 65534, 65534), 0);
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("^\\[iMyHttpsDLThread::trustedAuthorities\\] Ignoring the "
                                                           "authorities file of another user: \".*/ca-bundle.crt\"$")));
    std::vector<unsigned char> data;
    const Outcome outcome = fetch(m_server->httpsUrl(QStringLiteral("/ok.bin")), &data, true);
    QCOMPARE(outcome.doneCount, 1);
    QCOMPARE(outcome.code, 60);
    QVERIFY(data.empty());

    // The same file as the user's own is taken.
    QCOMPARE(::chown(QFile::encodeName(m_bundle).constData(), 0, 0), 0);
    const Outcome own = fetch(m_server->httpsUrl(QStringLiteral("/ok.bin")), &data, true);
    QCOMPARE(own.code, 0);
}

void tst_iMyHttpsDLThread::progressOnlyWithAnnouncedSize_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("progressOff");
    QTest::addColumn<double>("announced");  // 0: no reports expected

    QTest::newRow("announced size") << QStringLiteral("/slow/progress.bin") << false << 524288.0;
    QTest::newRow("no size announced") << QStringLiteral("/slow/chunked") << false << 0.0;
    QTest::newRow("progress off") << QStringLiteral("/slow/progress.bin") << true << 0.0;
    QTest::newRow("after a 302 the final size") << QStringLiteral("/redirect/1") << false << 100000.0;
}

void tst_iMyHttpsDLThread::progressOnlyWithAnnouncedSize()
{
    QFETCH(QString, path);
    QFETCH(bool, progressOff);
    QFETCH(double, announced);

    const DebugRecorder recorder;
    std::vector<unsigned char> data;
    const Outcome outcome = fetch(m_server->httpsUrl(path), &data, progressOff);
    QCOMPARE(outcome.doneCount, 1);
    QCOMPARE(outcome.code, 0);
    QVERIFY(!outcome.progressAfterDone);
    QStringList progressLines = recorder.lines().filter(QStringLiteral("dltotal"));
    if (announced == 0) {
        QVERIFY(outcome.progress.isEmpty());
        QVERIFY(progressLines.isEmpty());
        return;
    }
    // A 302's own small body announces its size too; the final body's reports follow.
    qsizetype first = 0;
    while (first < outcome.progress.size() && outcome.progress.at(first).second != announced)
        ++first;
    QVERIFY(first < outcome.progress.size());
    QCOMPARE(first > 0, path.startsWith(QLatin1String("/redirect/")));
    double previous = 0;
    for (qsizetype i = first; i < outcome.progress.size(); ++i) {
        const auto [now, total] = outcome.progress.at(i);
        QCOMPARE(total, announced);  // the second argument is the announced size
        QVERIFY(now >= previous);    // the first is the growing received count
        QVERIFY(now <= total);
        previous = now;
    }
    QCOMPARE(progressLines.size(), outcome.progress.size());
    const QRegularExpression line(QStringLiteral("^dltotal  (\\d+)  dlnow  (\\d+)$"));
    const QRegularExpressionMatch last = line.match(progressLines.last());
    QVERIFY2(last.hasMatch(), qPrintable(progressLines.last()));
    QCOMPARE(last.captured(1).toDouble(), announced);
    QCOMPARE(last.captured(2).toDouble(), outcome.progress.last().first);
}

void tst_iMyHttpsDLThread::announcedLengthNotDelivered_data()
{
    QTest::addColumn<QByteArray>("length");
    QTest::newRow("a little more than sent") << QByteArray("20");
    // Far beyond what the machine could hold: the server's word alone claims no memory.
    QTest::newRow("100 GB") << QByteArray("100000000000");
}

void tst_iMyHttpsDLThread::announcedLengthNotDelivered()
{
    QFETCH(QByteArray, length);

    const CannedHttpServer server("HTTP/1.1 200 OK\r\nContent-Length: " + length + "\r\n\r\n0123456789");
    QVERIFY(server.isListening());
    // Asked for again three times; each answer is the whole short body again.
    for (int attempt = 2; attempt <= 4; ++attempt) {
        QTest::ignoreMessage(QtWarningMsg, brokeOff(18, length.toLongLong(), attempt));
        QTest::ignoreMessage(QtWarningMsg, WholeAgain);
    }
    std::vector<unsigned char> data;
    const Outcome outcome = fetch(server.url(QStringLiteral("/setup.exe")), &data, true);
    QCOMPARE(outcome.doneCount, 1);
    QCOMPARE(outcome.code, 18);  // a partial body, not a write error from a failed reservation
    QCOMPARE(bytes(data), QByteArray("0123456789"));
}

void tst_iMyHttpsDLThread::stopDuringSlowBody_data()
{
    QTest::addColumn<bool>("progressOff");
    QTest::newRow("progress on") << false;
    QTest::newRow("progress off") << true;
}

void tst_iMyHttpsDLThread::stopDuringSlowBody()
{
    QFETCH(bool, progressOff);

    std::vector<unsigned char> data;
    const Outcome outcome = fetch(m_server->httpsUrl(QStringLiteral("/slow/big.bin")), &data, progressOff,
                                  [progressOff](iMyHttpsDLThread &worker) {
        // The stop is asked for on this thread, as a page's cancel does it.
        if (progressOff) {
            QTimer::singleShot(1500, &worker, [&worker] { worker.request_stop(); });
            return;
        }
        connect(&worker, &iMyHttpsDLThread::S_DLProgress, &worker, [&worker](double now, double) {
            if (now > 0)
                worker.request_stop();
        });
    });
    QCOMPARE(outcome.doneCount, 1);
    QVERIFY2(outcome.code == 23 || outcome.code == 42, qPrintable(QString::number(outcome.code)));
    if (!progressOff)
        QVERIFY(data.size() > 0);
    QVERIFY(data.size() < 64u * 1024 * 1024);
}

// A server that takes the connection and then says nothing still lets a stop end the transfer.
void tst_iMyHttpsDLThread::stopWhileServerIsSilent()
{
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    std::vector<unsigned char> data;
    const Outcome outcome = fetch(QStringLiteral("https://127.0.0.1:%1/ok.bin").arg(silent.serverPort()), &data, true,
                                  [](iMyHttpsDLThread &worker) {
        QTimer::singleShot(500, &worker, [&worker] { worker.request_stop(); });
    });
    QCOMPARE(outcome.doneCount, 1);
    QCOMPARE(outcome.code, 42);
    QVERIFY(data.empty());
}

void tst_iMyHttpsDLThread::destroyingARunningWorkerStopsIt()
{
    std::vector<unsigned char> data;
    auto worker = std::make_unique<iMyHttpsDLThread>(m_server->httpsUrl(QStringLiteral("/slow/big.bin")), &data,
                                                     false, nullptr);
    // Direct: recorded on the worker thread, read here only after the thread has ended.
    QSignalSpy done(worker.get(), &iMyHttpsDLThread::DLDone);
    QVERIFY(done.isValid());
    bool bodyArrived = false;
    // Queued from the worker thread: reports still posted when the worker goes must die with
    // this function, not reach a later test and write into a frame that is no longer this one.
    QObject receiver;
    connect(worker.get(), &iMyHttpsDLThread::S_DLProgress, &receiver, [&bodyArrived](double now, double) {
        bodyArrived = bodyArrived || now > 0;
    });
    worker->start();
    QVERIFY(QTest::qWaitFor([&bodyArrived] { return bodyArrived; }, 30000));
    worker.reset();
    QCOMPARE(done.count(), 1);
    const int code = done.first().first().toInt();
    QVERIFY2(code == 23 || code == 42, qPrintable(QString::number(code)));
}

// The shortened bounds of the test-only settings: a connection must be made within 2 s, and
// a transfer must receive more than 1 byte a second on average over 3 s.
void tst_iMyHttpsDLThread::boundedTransfers_data()
{
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<QString>("path");  // empty: the silent server
    QTest::addColumn<int>("code");

    QTest::newRow("TLS never starts: not connected in time") << QStringLiteral("https") << QString() << 28;
    QTest::newRow("request never answered") << QStringLiteral("http") << QString() << 28;
    QTest::newRow("a slow but steady body is not cut") << QStringLiteral("https") << QStringLiteral("/slower/doc.html") << 0;
}

void tst_iMyHttpsDLThread::boundedTransfers()
{
    QFETCH(QString, scheme);
    QFETCH(QString, path);
    QFETCH(int, code);

    const ScopedEnvironment shortBounds{{"ZANDREL_TEST_CONNECT_TIMEOUT", "2"}, {"ZANDREL_TEST_LOW_SPEED_TIME", "3"}};
    // Takes the connection (the kernel does) and never says a word.
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    QString url = QStringLiteral("%1://127.0.0.1:%2/ok.bin").arg(scheme).arg(silent.serverPort());
    QByteArray expected;
    if (!path.isEmpty()) {
        // 1,000 bytes at 200 bytes a second: five seconds, longer than the shortened bound.
        expected = QByteArray(1000, 'x');
        QVERIFY(QDir().mkpath(m_server->wwwPath(QStringLiteral("slower"))));
        QVERIFY(TestFiles::writeFile(m_server->wwwPath(QStringLiteral("slower/doc.html")), expected));
        url = m_server->httpsUrl(path);
    }
    std::vector<unsigned char> data;
    const Outcome outcome = fetch(url, &data, true);
    QCOMPARE(outcome.doneCount, 1);
    QCOMPARE(outcome.code, code);
    QCOMPARE(bytes(data), expected);
}

// Whatever status the server sends is the result, also one outside 100-599.
void tst_iMyHttpsDLThread::statusOutsideTheUsualRange_data()
{
    QTest::addColumn<QByteArray>("statusLine");
    QTest::addColumn<int>("code");
    QTest::newRow("600") << QByteArray("HTTP/1.1 600 Beyond") << 600;
    QTest::newRow("999") << QByteArray("HTTP/1.1 999 Odd") << 999;
    QTest::newRow("599 still a status") << QByteArray("HTTP/1.1 599 Edge") << 599;
}

void tst_iMyHttpsDLThread::statusOutsideTheUsualRange()
{
    QFETCH(QByteArray, statusLine);
    QFETCH(int, code);

    const CannedHttpServer server(statusLine + "\r\nContent-Length: 4\r\n\r\nbody");
    QVERIFY(server.isListening());
    std::vector<unsigned char> data;
    const Outcome outcome = fetch(server.url(QStringLiteral("/setup.exe")), &data, true);
    QCOMPARE(outcome.doneCount, 1);
    QCOMPARE(outcome.code, code);
    QCOMPARE(outcome.result, code);
}

// The caller's bounds: a largest body, and an announced length it must have. A refusal ends
// with 23 and holds no more than the bound.
void tst_iMyHttpsDLThread::bodyBounds_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<quint64>("maxBodySize");   // 0: none
    QTest::addColumn<bool>("lengthRequired");
    QTest::addColumn<int>("code");
    QTest::addColumn<qint64>("heldAtMost");     // the vector's size afterwards, at most
    QTest::addColumn<qint64>("heldAtLeast");

    const QString ok = m_server->httpsUrl(QStringLiteral("/ok.bin"));
    const QString chunked = m_server->httpsUrl(QStringLiteral("/chunked"));
    const QString endless = m_server->httpsUrl(QStringLiteral("/endless"));
    const quint64 sixteenMiB = 16u << 20;

    QTest::newRow("a body of the bound's size") << ok << quint64(100000) << false << 0 << qint64(100000) << qint64(100000);
    QTest::newRow("an announced length beyond the bound: refused at the header")
            << ok << quint64(99999) << false << 23 << qint64(0) << qint64(0);
    QTest::newRow("a body without a length beyond the bound")
            << chunked << quint64(50000) << false << 23 << qint64(50000) << qint64(0);
    QTest::newRow("an endless body stops at 16 MiB")
            << endless << quint64(sixteenMiB) << false << 23 << qint64(sixteenMiB) << qint64(1);
    QTest::newRow("length required, announced") << ok << quint64(0) << true << 0 << qint64(100000) << qint64(100000);
    QTest::newRow("length required, none announced: refused at the header")
            << chunked << quint64(0) << true << 23 << qint64(0) << qint64(0);
    QTest::newRow("length required, endless body: refused at the header")
            << endless << quint64(0) << true << 23 << qint64(0) << qint64(0);
    QTest::newRow("length required after a 302: only the final answer needs one")
            << m_server->httpsUrl(QStringLiteral("/redirect/1")) << quint64(0) << true << 0 << qint64(100000)
            << qint64(100000);
}

void tst_iMyHttpsDLThread::bodyBounds()
{
    QFETCH(QString, url);
    QFETCH(quint64, maxBodySize);
    QFETCH(bool, lengthRequired);
    QFETCH(int, code);
    QFETCH(qint64, heldAtMost);
    QFETCH(qint64, heldAtLeast);

    std::vector<unsigned char> data;
    Outcome outcome;
    {
        QObject receiver;
        iMyHttpsDLThread worker(url, &data, true, nullptr);
        worker.set_max_body_size(maxBodySize);
        worker.set_length_required(lengthRequired);
        connect(&worker, &iMyHttpsDLThread::DLDone, &receiver, [&outcome](int done) {
            ++outcome.doneCount;
            outcome.code = done;
        });
        worker.start();
        QVERIFY(QTest::qWaitFor([&outcome] { return outcome.doneCount > 0; }, 60000));
        QVERIFY(worker.wait(10000));
    }
    QCOMPARE(outcome.code, code);
    QVERIFY2(qint64(data.size()) <= heldAtMost, qPrintable(QString::number(data.size())));
    QVERIFY2(qint64(data.size()) >= heldAtLeast, qPrintable(QString::number(data.size())));
    if (code == 0)
        QCOMPARE(bytes(data), m_okBody);
}

// A server that sends more than it announced: only the announced bytes are the body.
void tst_iMyHttpsDLThread::moreThanAnnouncedIsNotHeld()
{
    const CannedHttpServer server("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n0123456789");
    QVERIFY(server.isListening());
    std::vector<unsigned char> data;
    const Outcome outcome = fetch(server.url(QStringLiteral("/setup.exe")), &data, true);
    QCOMPARE(outcome.doneCount, 1);
    QCOMPARE(outcome.code, 0);
    QCOMPARE(bytes(data), QByteArray("01234"));
}

// A body cut by the network is asked for again from where it stopped; nginx resumes it with
// 206, or, where it serves no ranges, sends it whole again and the worker starts over.
void tst_iMyHttpsDLThread::resumesABrokenBody_data()
{
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("cuts");      // answer bytes per connection before the cut
    QTest::addColumn<int>("code");
    QTest::addColumn<QStringList>("statuses");  // of the requests nginx saw, in turn
    QTest::addColumn<bool>("ranges");           // the server resumes (else it sends all again)
    QTest::addColumn<int>("breakCode");         // of each break: 18 a cut, 28 a stall

    // The body is 1,000,000 bytes: the cuts fall at about 30 % and 70 % of it (the first
    // connection also carries the TLS handshake and the header).
    const QStringList twice{QStringLiteral("300000"), QStringLiteral("400000")};
    QTest::newRow("cut at 30 % and 70 %, over TLS")
            << QStringLiteral("https") << QStringLiteral("/resume.bin") << twice << 0
            << QStringList{"200", "206", "206"} << true << 18;
    QTest::newRow("cut at 30 % and 70 %, plain HTTP")
            << QStringLiteral("http") << QStringLiteral("/resume.bin") << twice << 0
            << QStringList{"200", "206", "206"} << true << 18;
    QTest::newRow("a server without ranges: started over")
            << QStringLiteral("https") << QStringLiteral("/noranges/resume.bin") << QStringList{"300000"} << 0
            << QStringList{"200", "200"} << false << 18;
    // The network goes silent in the middle of the body, the connection open: the low-speed
    // bound (shortened to 2 s here) ends the try, and the rest is asked for.
    QTest::newRow("a stall in mid-body, over TLS")
            << QStringLiteral("https") << QStringLiteral("/resume.bin") << QStringList{"s300000"} << 0
            << QStringList{"200", "206"} << true << 28;
    QTest::newRow("two stalls in mid-body, plain HTTP")
            << QStringLiteral("http") << QStringLiteral("/resume.bin") << QStringList{"s300000", "s300000"} << 0
            << QStringList{"200", "206", "206"} << true << 28;
    // The connection closes without TLS's own closing message: libcurl reports the partial
    // body either way.
    QTest::newRow("four cuts in a row: the last break's code")
            << QStringLiteral("https") << QStringLiteral("/resume.bin")
            << QStringList{"300000", "200000", "200000", "200000"} << 18
            << QStringList{"200", "206", "206", "206"} << true << 18;
    QTest::newRow("four cuts in a row, plain HTTP: a partial body")
            << QStringLiteral("http") << QStringLiteral("/resume.bin")
            << QStringList{"300000", "200000", "200000", "200000"} << 18
            << QStringList{"200", "206", "206", "206"} << true << 18;
}

void tst_iMyHttpsDLThread::resumesABrokenBody()
{
    QFETCH(QString, scheme);
    QFETCH(QString, path);
    QFETCH(QStringList, cuts);
    QFETCH(int, code);
    QFETCH(QStringList, statuses);
    QFETCH(bool, ranges);
    QFETCH(int, breakCode);

    const ScopedEnvironment shortBound{{"ZANDREL_TEST_LOW_SPEED_TIME", "2"}};
    const QByteArray body = randomBody(1000000);
    QVERIFY(TestFiles::writeFile(m_server->wwwPath(QStringLiteral("resume.bin")), body));
    CutProxyProcess proxy(scheme == QLatin1String("https") ? m_server->httpsPort() : m_server->httpPort(), cuts);
    QVERIFY(proxy.port() > 0);
    for (int attempt = 2; attempt <= statuses.size(); ++attempt) {
        QTest::ignoreMessage(QtWarningMsg, brokeOff(breakCode, body.size(), attempt));
        if (!ranges)
            QTest::ignoreMessage(QtWarningMsg, WholeAgain);
    }
    const qsizetype logged = TestFiles::readFile(m_server->file(QStringLiteral("range.log"))).count('\n');
    const DebugRecorder recorder;
    std::vector<unsigned char> data;
    const Outcome outcome = fetch(proxy.url(scheme, path), &data, false);
    QCOMPARE(outcome.doneCount, 1);
    QCOMPARE(outcome.code, code);
    if (code == 0)
        QVERIFY(bytes(data) == body);
    else
        QVERIFY(body.startsWith(bytes(data)) && qsizetype(data.size()) < body.size());

    // Where each try stopped, as its warning says; the next request asks for the rest there.
    QList<qint64> stops;
    for (const QString &warning : recorder.warnings()) {
        const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("after (\\d+) of")).match(warning);
        if (match.hasMatch())
            stops << match.captured(1).toLongLong();
    }
    QCOMPARE(stops.size(), statuses.size() - 1);
    QStringList lines;
    QTRY_COMPARE_WITH_TIMEOUT((lines = QString::fromLatin1(TestFiles::readFile(m_server->file(QStringLiteral("range.log"))))
                                           .split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(logged)).size(),
                              statuses.size(), 10000);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        QVERIFY2(line.contains(QStringLiteral("\"GET %1 HTTP/1.1\" %2 ").arg(path, statuses.at(i))), qPrintable(line));
        const QString range = i == 0 ? QStringLiteral("\"-\"") : QStringLiteral("\"bytes=%1-\"").arg(stops.at(i - 1));
        QVERIFY2(line.endsWith(range), qPrintable(line));
    }
    QCOMPARE(proxy.connections(), statuses.size());

    // The figures go on from where they were; they go back at most once, when the worker
    // starts over. Whether that step shows depends on how much of the second answer libcurl
    // has read by its first report, which a loaded machine can make the whole body.
    double previous = 0;
    int wentBack = 0;
    for (const auto &[now, total] : outcome.progress) {
        QCOMPARE(total, double(body.size()));
        if (now < previous)
            ++wentBack;
        previous = now;
    }
    QVERIFY2(wentBack <= (ranges ? 0 : 1), qPrintable(QString::number(wentBack)));
    if (code == 0)
        QCOMPARE(outcome.progress.last().first, double(body.size()));
}

// A resumed answer that is not the rest of the same document is dropped, and the body is
// asked for anew from its first byte.
void tst_iMyHttpsDLThread::resumeNeedsTheSameDocument_data()
{
    QTest::addColumn<QByteArray>("validators");  // the first answer's own
    QTest::addColumn<QByteArray>("second");      // the answer to the Range request
    QTest::addColumn<bool>("resumed");

    const QByteArray etag = "ETag: \"a\"\r\n";
    const QByteArray rest = "56789";
    const QByteArray partial = "HTTP/1.1 206 Partial Content\r\n";
    QTest::newRow("206 with the rest") << etag << partial + "ETag: \"a\"\r\n"
                                                  "Content-Range: bytes 5-9/10\r\nContent-Length: 5\r\n\r\n" + rest
                                       << true;
    QTest::newRow("206 starting elsewhere") << etag << partial + "ETag: \"a\"\r\n"
                                                       "Content-Range: bytes 4-9/10\r\nContent-Length: 6\r\n\r\n4" + rest
                                            << false;
    QTest::newRow("206 of another size") << etag << partial + "ETag: \"a\"\r\n"
                                                    "Content-Range: bytes 5-9/11\r\nContent-Length: 5\r\n\r\n" + rest
                                         << false;
    QTest::newRow("206 of another ETag") << etag << partial + "ETag: \"b\"\r\n"
                                                    "Content-Range: bytes 5-9/10\r\nContent-Length: 5\r\n\r\n" + rest
                                         << false;
    QTest::newRow("206 without Content-Range") << etag << partial + "ETag: \"a\"\r\nContent-Length: 5\r\n\r\n" + rest
                                               << false;
    // The right range, but a length far beyond the rest, with the bytes to match: read on,
    // they would push the body past its whole length.
    QTest::newRow("206 longer than the rest") << etag << partial + "ETag: \"a\"\r\n"
                                                         "Content-Range: bytes 5-9/10\r\nContent-Length: 100000\r\n\r\n"
                                                         + rest + QByteArray(99995, 'x')
                                              << false;
    QTest::newRow("206 shorter than the rest") << etag << partial + "ETag: \"a\"\r\n"
                                                          "Content-Range: bytes 5-9/10\r\nContent-Length: 4\r\n\r\n5678"
                                               << false;
    // Without an ETag the first answer's Last-Modified is what tells the same document.
    const QByteArray monday = "Last-Modified: Mon, 07 Dec 2026 10:00:00 GMT\r\n";
    const QByteArray tuesday = "Last-Modified: Tue, 08 Dec 2026 10:00:00 GMT\r\n";
    QTest::newRow("Last-Modified without an ETag, the same")
            << monday << partial + monday + "Content-Range: bytes 5-9/10\r\nContent-Length: 5\r\n\r\n" + rest << true;
    QTest::newRow("Last-Modified without an ETag, changed")
            << monday << partial + tuesday + "Content-Range: bytes 5-9/10\r\nContent-Length: 5\r\n\r\n" + rest << false;
    QTest::newRow("Last-Modified without an ETag, missing")
            << monday << partial + "Content-Range: bytes 5-9/10\r\nContent-Length: 5\r\n\r\n" + rest << false;
    QTest::newRow("neither validator: the range alone decides")
            << QByteArray() << partial + tuesday + "Content-Range: bytes 5-9/10\r\nContent-Length: 5\r\n\r\n" + rest
            << true;
}

void tst_iMyHttpsDLThread::resumeNeedsTheSameDocument()
{
    QFETCH(QByteArray, validators);
    QFETCH(QByteArray, second);
    QFETCH(bool, resumed);

    // The first answer breaks off after five of ten bytes; the second is the row's; a third
    // (the fresh start) is the whole document.
    const QByteArray whole = "0123456789";
    const QList<QByteArray> answers{"HTTP/1.1 200 OK\r\n" + validators + "Content-Length: 10\r\n\r\n01234", second,
                                    "HTTP/1.1 200 OK\r\n" + validators + "Content-Length: 10\r\n\r\n" + whole};
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    QList<QByteArray> requests;
    connect(&server, &QTcpServer::newConnection, &server, [&server, &answers, &requests] {
        while (QTcpSocket *socket = server.nextPendingConnection()) {
            const qsizetype index = requests.size();
            requests << QByteArray();
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QTcpSocket::readyRead, socket, [socket, index, &answers, &requests] {
                requests[index] += socket->readAll();
                if (!requests[index].contains("\r\n\r\n"))
                    return;
                socket->write(answers.value(index));
                socket->disconnectFromHost();
            });
        }
    });
    QTest::ignoreMessage(QtWarningMsg, brokeOff(18, 10, 2));
    if (!resumed)
        QTest::ignoreMessage(QtWarningMsg, "[iMyHttpsDLThread::download_to_buffer] The answer does not continue the "
                                           "5 bytes held; starting over from the first byte");
    std::vector<unsigned char> data;
    PeakSink sink(&data);
    const Outcome outcome = fetch(QStringLiteral("http://127.0.0.1:%1/setup.exe").arg(server.serverPort()), nullptr,
                                  true, {}, &sink);
    QCOMPARE(outcome.code, 0);
    QCOMPARE(bytes(data), whole);
    QVERIFY2(sink.peak() <= quint64(whole.size()), qPrintable(QString::number(sink.peak())));
    QCOMPARE(requests.size(), resumed ? 2 : 3);
    QVERIFY(requests.at(1).contains("\r\nRange: bytes=5-\r\n"));
    QVERIFY(!requests.value(2).contains("Range:"));
}

// A stop request during a wait between tries ends the transfer at once, and no further
// request goes out.
void tst_iMyHttpsDLThread::stopDuringAWaitEndsAtOnce()
{
    const QByteArray body = randomBody(1000000);
    QVERIFY(TestFiles::writeFile(m_server->wwwPath(QStringLiteral("resume.bin")), body));
    CutProxyProcess proxy(m_server->httpsPort(), {QStringLiteral("300000"), QStringLiteral("200000"),
                                                  QStringLiteral("200000")});
    QVERIFY(proxy.port() > 0);
    for (int attempt = 2; attempt <= 4; ++attempt)
        QTest::ignoreMessage(QtWarningMsg, brokeOff(18, body.size(), attempt));
    const DebugRecorder recorder;
    std::vector<unsigned char> data;
    QElapsedTimer sinceStop;
    const Outcome outcome = fetch(proxy.url(QStringLiteral("https"), QStringLiteral("/resume.bin")), &data, true,
                                  [&sinceStop](iMyHttpsDLThread &worker) {
        // The last wait is 4 s long; the stop comes as soon as it has begun.
        QVERIFY(QTest::qWaitFor([] { return DebugRecorder::warnings().filter(QStringLiteral("try 4 of 4")).size() == 1; },
                                60000));
        sinceStop.start();
        worker.request_stop();
    });
    const qint64 stopToDone = sinceStop.elapsed();
    QCOMPARE(outcome.doneCount, 1);
    QCOMPARE(outcome.code, 42);  // as a stop during a transfer
    QVERIFY2(stopToDone < 3000, qPrintable(QString::number(stopToDone)));
    QCOMPARE(proxy.connections(), 3);
}

// A server that trickles its body out keeps above the low-speed bound; only the time limit of
// the whole transfer ends it, and it is not tried again. Without a limit it goes on.
void tst_iMyHttpsDLThread::timeLimitEndsATricklingTransfer_data()
{
    QTest::addColumn<int>("limit");  // seconds, 0: none
    QTest::addColumn<QList<int>>("codes");
    QTest::newRow("limited to 3 s: timed out") << 3 << QList<int>{28};
    QTest::newRow("no limit: still going, then stopped") << 0 << QList<int>{23, 42};
}

void tst_iMyHttpsDLThread::timeLimitEndsATricklingTransfer()
{
    QFETCH(int, limit);
    QFETCH(QList<int>, codes);

    TrickleHttpServer server;
    QVERIFY(server.isListening());
    std::vector<unsigned char> data;
    Outcome outcome;
    int doneAtStop = -1;
    {
        QObject receiver;
        iMyHttpsDLThread worker(server.url(QStringLiteral("/terms.html")), &data, true, nullptr);
        worker.set_time_limit(limit);
        connect(&worker, &iMyHttpsDLThread::DLDone, &receiver, [&outcome](int done) {
            ++outcome.doneCount;
            outcome.code = done;
        });
        worker.start();
        if (limit == 0) {
            // Well past where a limit of 3 s would have ended it, and still receiving.
            QTest::qWait(6000);
            doneAtStop = outcome.doneCount;
            worker.request_stop();
        }
        QVERIFY(QTest::qWaitFor([&outcome] { return outcome.doneCount > 0; }, 60000));
        QVERIFY(worker.wait(10000));
    }
    QCOMPARE(outcome.doneCount, 1);
    QVERIFY2(codes.contains(outcome.code), qPrintable(QString::number(outcome.code)));
    if (limit == 0)
        QCOMPARE(doneAtStop, 0);
    QCOMPARE(server.connections(), 1);
    QVERIFY(!data.empty() && data.size() < 100000);
}

// libcurl takes the proxy from the usual variables; the capital HTTP_PROXY it leaves alone.
// Through a proxy the server's certificate is checked as ever.
void tst_iMyHttpsDLThread::proxyOfTheEnvironment_data()
{
    QTest::addColumn<QStringList>("environment");  // NAME=VALUE; {proxy} is the proxy's URL
    QTest::addColumn<QString>("credentials");      // the proxy asks for zuser:s3cret when set
    QTest::addColumn<QString>("port");             // "https", "untrusted" or "http"
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("throughProxy");

    const QString proxy = QStringLiteral("{proxy}");
    QTest::newRow("https_proxy") << QStringList{"https_proxy=" + proxy} << QString() << "https" << 0 << true;
    QTest::newRow("HTTPS_PROXY") << QStringList{"HTTPS_PROXY=" + proxy} << QString() << "https" << 0 << true;
    QTest::newRow("all_proxy") << QStringList{"all_proxy=" + proxy} << QString() << "https" << 0 << true;
    QTest::newRow("user and password in the URL")
            << QStringList{"https_proxy=http://zuser:s3cret@{host}"} << "zuser:s3cret" << "https" << 0 << true;
    QTest::newRow("a wrong password: the tunnel is refused")
            << QStringList{"https_proxy=http://zuser:wrong@{host}"} << "zuser:s3cret" << "https" << 56 << true;
    QTest::newRow("no_proxy=127.0.0.1 bypasses it")
            << QStringList{"https_proxy=" + proxy, "no_proxy=127.0.0.1"} << QString() << "https" << 0 << false;
    QTest::newRow("NO_PROXY=127.0.0.1 bypasses it")
            << QStringList{"https_proxy=" + proxy, "NO_PROXY=127.0.0.1"} << QString() << "https" << 0 << false;
    QTest::newRow("an untrusted certificate through the proxy")
            << QStringList{"https_proxy=" + proxy} << QString() << "untrusted" << 60 << true;
    QTest::newRow("plain http: http_proxy") << QStringList{"http_proxy=" + proxy} << QString() << "http" << 0 << true;
    QTest::newRow("plain http: the capital HTTP_PROXY is left alone")
            << QStringList{"HTTP_PROXY=" + proxy} << QString() << "http" << 0 << false;
}

void tst_iMyHttpsDLThread::proxyOfTheEnvironment()
{
    QFETCH(QStringList, environment);
    QFETCH(QString, credentials);
    QFETCH(QString, port);
    QFETCH(int, code);
    QFETCH(bool, throughProxy);

    const TinyproxyProcess proxy = TinyproxyProcess::withCredentials(credentials);
    QVERIFY(proxy.port() > 0);
    const ScopedEnvironment proxyVariables(proxy.fillIn(environment));
    const QString path = QStringLiteral("/ok.bin");
    const QString url = port == QLatin1String("https") ? m_server->httpsUrl(path)
            : port == QLatin1String("untrusted")      ? m_server->untrustedUrl(path)
                                                      : m_server->httpUrl(path);
    std::vector<unsigned char> data;
    const Outcome outcome = fetch(url, &data, true);
    QCOMPARE(outcome.code, code);
    QCOMPARE(bytes(data), code == 0 ? m_okBody : QByteArray());
    const QString hostPort = url.section(QLatin1Char('/'), 2, 2);
    const QStringList expected{port == QLatin1String("http") ? QStringLiteral("GET %1 HTTP/1.1").arg(url)
                                                              : QStringLiteral("CONNECT %1 HTTP/1.1").arg(hostPort)};
    QCOMPARE(proxy.requests(), throughProxy ? expected : QStringList());
}

QTEST_GUILESS_MAIN(tst_iMyHttpsDLThread)
#include "tst_imyhttpsdlthread.moc"
