#include "cannedhttpserver.h"
#include "httpdownloadhelper.h"
#include "scopedenvironment.h"
#include "smalldisk.h"
#include "testfiles.h"
#include "testhttpsserver.h"
#include "tinyproxyprocess.h"

#include <QDir>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

#include <memory>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Turns root's overrides of file permissions off or on again, on this thread only (the one
// the helper opens its files on): root then meets file modes as any other owner does.
bool setFileOverrides(bool on)
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    if (::syscall(SYS_capget, &header, data) != 0)
        return false;
    for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) {
        const quint32 bit = 1u << (capability % 32);
        if ((data[capability / 32].permitted & bit) == 0)
            return false;
        if (on)
            data[capability / 32].effective |= bit;
        else
            data[capability / 32].effective &= ~bit;
    }
    return ::syscall(SYS_capset, &header, data) == 0;
}

const char *const Aborted = "[HttpDownloadHelper::request_finished] HTTP Download failed: \"Request aborted\"";

} // namespace

class tst_HttpDownloadHelper : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void refused_data();
    void refused();
    void transfers_data();
    void transfers();
    void bodyCutShortIsNoDownload();
    void linkIsLookedForInTheFirstMebibyte_data();
    void linkIsLookedForInTheFirstMebibyte();
    void readOnlyTargetIsReplaced();
    void secondDownloadIsRefused_data();
    void secondDownloadIsRefused();
    void destroyingARunningHelperKeepsThePartialFile();
    void fullDiskFailsTheTransfer_data();
    void fullDiskFailsTheTransfer();
    void boundedTransfers_data();
    void boundedTransfers();
    void proxyOfTheEnvironment_data();
    void proxyOfTheEnvironment();
    void redirectTargetNotWritable();

private:
    std::unique_ptr<TestHttpsServer> m_server;
    std::unique_ptr<QTemporaryDir> m_dir;
    QByteArray m_okBody;
};

void tst_HttpDownloadHelper::initTestCase()
{
    m_server = std::make_unique<TestHttpsServer>();
    QVERIFY2(m_server->isRunning(), qPrintable(m_server->errorText()));
    m_okBody = TestFiles::readFile(m_server->wwwPath(QStringLiteral("ok.bin")));
    QCOMPARE(m_okBody.size(), 100000);
}

void tst_HttpDownloadHelper::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void tst_HttpDownloadHelper::refused_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("target");  // below the test's folder; "" for an empty path
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("warning");

    const QString ok = m_server->httpUrl(QStringLiteral("/ok.bin"));
    const QString https = m_server->httpsUrl(QStringLiteral("/ok.bin"));
    const QString ftp = QStringLiteral("ftp://127.0.0.1:%1/ok.bin").arg(m_server->httpPort());
    const QString bare = QStringLiteral("http://127.0.0.1:%1").arg(m_server->httpPort());
    const QString invalid = QStringLiteral("http://[127.0.0.1/ok.bin");
    const QString prefix = QStringLiteral("[HttpDownloadHelper::download_file] ");

    QTest::newRow("invalid URL") << invalid << "file.bin" << 25 << prefix + "Url is invalid: \"" + invalid + "\"";
    QTest::newRow("ftp") << ftp << "file.bin" << 26
                         << prefix + "Url scheme is invalid, must be \"http\": \"" + ftp + "\"";
    QTest::newRow("https") << https << "file.bin" << 26
                           << prefix + "Url scheme is invalid, must be \"http\": \"" + https + "\"";
    QTest::newRow("URL ends with its host") << bare << "file.bin" << 27 << prefix + "Url path is invalid: \"" + bare + "\"";
    QTest::newRow("empty file path") << ok << "" << 5 << prefix + "File path is empry!";
    QTest::newRow("folder of the target missing") << ok << "missing/file.bin" << 6
                                                   << prefix + "Failed to open the target file \"%1\"";
    QTest::newRow("target is a folder") << ok << "folder" << 6 << prefix + "Failed to open the target file \"%1\"";
}

void tst_HttpDownloadHelper::refused()
{
    QFETCH(QString, url);
    QFETCH(QString, target);
    QFETCH(int, code);
    QFETCH(QString, warning);

    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("folder")));
    const QString path = target.isEmpty() ? QString() : m_dir->filePath(target);
    const qsizetype logLines = m_server->accessLog().size();
    HttpDownloadHelper helper;
    QSignalSpy done(&helper, &HttpDownloadHelper::done);
    QVERIFY(done.isValid());
    QTest::ignoreMessage(QtWarningMsg, qPrintable(warning.contains(QLatin1String("%1")) ? warning.arg(path) : warning));
    QVERIFY(!helper.download_file(url, path));
    QCOMPARE(helper.last_error(), code);
    QCOMPARE(m_server->requestsSince(logLines), QStringList());  // nothing was sent
    QCOMPARE(done.count(), 0);
    QCOMPARE(TestFiles::listing(m_dir->path()), QStringList{"folder/"});
}

void tst_HttpDownloadHelper::transfers_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("file");        // "<missing>" when no file may be left
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<QStringList>("requests");
    QTest::addColumn<int>("announced");          // the total of every progress report; -1: none

    const auto http = [this](const QString &path) { return m_server->httpUrl(path); };
    const auto get = [](const QString &path, int status) {
        return QStringLiteral("GET %1 HTTP/1.1 %2").arg(path).arg(status);
    };
    const QString failed = QStringLiteral("[HttpDownloadHelper::request_finished] HTTP Download failed: ");
    const QByteArray missing("<missing>");
    const QString ok = QStringLiteral("/ok.bin");
    QStringList chain;
    for (int n = 11; n >= 1; --n)
        chain << get(QStringLiteral("/anchor/chain/%1").arg(n), 302);

    QTest::newRow("200") << http(ok) << 0 << m_okBody << QStringList() << QStringList{get(ok, 200)} << 100000;
    QTest::newRow("scheme in capitals")
            << QStringLiteral("HTTP://127.0.0.1:%1/ok.bin").arg(m_server->httpPort()) << 0 << m_okBody
            << QStringList() << QStringList{get(ok, 200)} << 100000;
    QTest::newRow("query and fragment are not sent")
            << http(QStringLiteral("/ok.bin?secret=1&x=2#part")) << 0 << m_okBody << QStringList()
            << QStringList{get(ok, 200)} << 100000;
    QTest::newRow("no length announced") << http(QStringLiteral("/chunked")) << 0 << m_okBody << QStringList()
                                         << QStringList{get(QStringLiteral("/chunked"), 200)} << 0;
    QTest::newRow("404") << http(QStringLiteral("/missing404")) << 28 << missing
                         << QStringList{"[HttpDownloadHelper::response_header_received] HTTP Download failed: 404 \"Not Found\"",
                                        Aborted}
                         << QStringList{get(QStringLiteral("/missing404"), 404)} << -1;
    QTest::newRow("redirect follows the link in the body, not Location")
            << http(QStringLiteral("/anchor/ok")) << 0 << m_okBody << QStringList()
            << QStringList{get(QStringLiteral("/anchor/ok"), 302), get(ok, 200)} << 100000;
    QTest::newRow("a slash after the host is a path")
            << QStringLiteral("http://127.0.0.1:%1/").arg(m_server->httpPort()) << 28 << missing
            << QStringList{"[HttpDownloadHelper::response_header_received] HTTP Download failed: 403 \"Forbidden\"",
                           Aborted}
            << QStringList{get(QStringLiteral("/"), 403)} << -1;
    QTest::newRow("301 is a redirect too: its page is read for a link")
            << http(QStringLiteral("/moved301")) << 28
            << QByteArray("<html>\r\n<head><title>301 Moved Permanently</title></head>\r\n<body>\r\n<center><h1>301 Moved Permanently</h1></center>\r\n<hr><center>nginx</center>\r\n</body>\r\n</html>\r\n")
            << QStringList{"[HttpDownloadHelper::request_finished] HTTP redirect URL is empty!"}
            << QStringList{get(QStringLiteral("/moved301"), 301)} << -1;
    QTest::newRow("redirect page without a link stays")
            << http(QStringLiteral("/anchor/none")) << 28
            << TestFiles::readFile(m_server->wwwPath(QStringLiteral("anchorpages/none.html")))
            << QStringList{"[HttpDownloadHelper::request_finished] HTTP redirect URL is empty!"}
            << QStringList{get(QStringLiteral("/anchor/none"), 302)} << -1;
    for (const int status : {303, 307}) {
        const QString path = QStringLiteral("/anchor/%1").arg(status);
        QTest::addRow("%d is a redirect: the link in the body is followed", status)
                << http(path) << 0 << m_okBody << QStringList() << QStringList{get(path, status), get(ok, 200)} << 100000;
    }
    const QString invalidLink = QStringLiteral("http://[127.0.0.1/ok.bin");
    QTest::newRow("invalid link is refused with the address's code")
            << http(QStringLiteral("/anchor/invalid")) << 25
            << TestFiles::readFile(m_server->wwwPath(QStringLiteral("anchorpages/invalid.html")))
            << QStringList{"[HttpDownloadHelper::download_file] Url is invalid: \"" + invalidLink + "\""}
            << QStringList{get(QStringLiteral("/anchor/invalid"), 302)} << -1;
    const QString bareLink = QStringLiteral("http://127.0.0.1:%1").arg(m_server->httpPort());
    QTest::newRow("link without a path is refused with the path's code")
            << http(QStringLiteral("/anchor/bare")) << 27
            << TestFiles::readFile(m_server->wwwPath(QStringLiteral("anchorpages/bare.html")))
            << QStringList{"[HttpDownloadHelper::download_file] Url path is invalid: \"" + bareLink + "\""}
            << QStringList{get(QStringLiteral("/anchor/bare"), 302)} << -1;
    QTest::newRow("relative link is refused with the scheme's code")
            << http(QStringLiteral("/anchor/relative")) << 26
            << TestFiles::readFile(m_server->wwwPath(QStringLiteral("anchorpages/relative.html")))
            << QStringList{"[HttpDownloadHelper::download_file] Url scheme is invalid, must be \"http\": \"/ok.bin\""}
            << QStringList{get(QStringLiteral("/anchor/relative"), 302)} << -1;
    QTest::newRow("ten redirects are followed")
            << http(QStringLiteral("/anchor/chain/10")) << 0 << m_okBody << QStringList()
            << chain.mid(1) + QStringList{get(ok, 200)} << 100000;
    QTest::newRow("the eleventh redirect ends the transfer")
            << http(QStringLiteral("/anchor/chain/11")) << 28 << missing
            << QStringList{"[HttpDownloadHelper::request_finished] Too many HTTP redirects: \"" + http(ok) + "\""}
            << chain << -1;
    QTest::newRow("closed port") << QStringLiteral("http://127.0.0.1:1/ok.bin") << 28 << missing
                                 << QStringList{failed + "\"Connection refused\""} << QStringList() << -1;
    QTest::newRow("unresolvable host") << QStringLiteral("http://%1/ok.bin").arg(TestHttpsServer::unresolvableHost()) << 28 << missing
                                       << QStringList{failed + "\"Host " + TestHttpsServer::unresolvableHost() + " not found\""}
                                       << QStringList() << -1;
}

void tst_HttpDownloadHelper::transfers()
{
    QFETCH(QString, url);
    QFETCH(int, code);
    QFETCH(QByteArray, file);
    QFETCH(QStringList, warnings);
    QFETCH(QStringList, requests);
    QFETCH(int, announced);

    const QString path = m_dir->filePath(QStringLiteral("download.bin"));
    const qsizetype logLines = m_server->accessLog().size();
    HttpDownloadHelper helper;
    QSignalSpy done(&helper, &HttpDownloadHelper::done);
    QSignalSpy progress(&helper, &HttpDownloadHelper::progress);
    QVERIFY(done.isValid() && progress.isValid());
    for (const QString &warning : warnings)
        QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));

    QVERIFY(helper.download_file(url, path));
    QVERIFY(done.wait(30000));
    QCOMPARE(done.first().first().toBool(), code != 0);
    QCOMPARE(helper.last_error(), code);
    QCOMPARE(TestFiles::readFile(path, "<missing>"), file);
    // Every request has been answered by now; a second done() would have been sent too.
    QCOMPARE(m_server->requestsSince(logLines), requests);
    QCoreApplication::processEvents();
    QCOMPARE(done.count(), 1);

    if (announced < 0)
        return;
    QVERIFY(!progress.isEmpty());
    int previous = 0;
    for (const QList<QVariant> &report : std::as_const(progress)) {
        QCOMPARE(report.at(1).toInt(), announced);  // never the redirect page's size
        QVERIFY(report.at(0).toInt() >= previous);
        previous = report.at(0).toInt();
    }
    QCOMPARE(previous, int(m_okBody.size()));
}

void tst_HttpDownloadHelper::bodyCutShortIsNoDownload()
{
    const CannedHttpServer server("HTTP/1.1 200 OK\r\nContent-Length: 20\r\n\r\n0123456789");
    QVERIFY(server.isListening());
    const QString path = m_dir->filePath(QStringLiteral("download.bin"));
    HttpDownloadHelper helper;
    QSignalSpy done(&helper, &HttpDownloadHelper::done);
    QTest::ignoreMessage(QtWarningMsg, "[HttpDownloadHelper::request_finished] HTTP Download failed: \"Connection closed\"");
    QVERIFY(helper.download_file(server.url(QStringLiteral("/setup.exe")), path));
    QVERIFY(done.wait(30000));
    QCOMPARE(done.first().first().toBool(), true);
    QCOMPARE(helper.last_error(), 28);
    QVERIFY(!QFile::exists(path));
}

void tst_HttpDownloadHelper::linkIsLookedForInTheFirstMebibyte_data()
{
    QTest::addColumn<int>("filler");
    QTest::addColumn<bool>("followed");
    QTest::newRow("anchor near the end of the first MiB") << (1 << 20) - 200 << true;
    QTest::newRow("anchor beyond the first MiB") << (1 << 20) << false;
}

void tst_HttpDownloadHelper::linkIsLookedForInTheFirstMebibyte()
{
    QFETCH(int, filler);
    QFETCH(bool, followed);

    const QByteArray page = QByteArray(filler, ' ') + "<a href=\"" + m_server->httpUrl(QStringLiteral("/ok.bin")).toUtf8()
            + "\">here</a>";
    const CannedHttpServer server("HTTP/1.1 302 Found\r\nContent-Length: " + QByteArray::number(page.size())
                                  + "\r\n\r\n" + page);
    QVERIFY(server.isListening());
    const QString path = m_dir->filePath(QStringLiteral("download.bin"));
    HttpDownloadHelper helper;
    QSignalSpy done(&helper, &HttpDownloadHelper::done);
    if (!followed)
        QTest::ignoreMessage(QtWarningMsg, "[HttpDownloadHelper::request_finished] HTTP redirect URL is empty!");
    QVERIFY(helper.download_file(server.url(QStringLiteral("/setup.exe")), path));
    QVERIFY(done.wait(30000));
    QCOMPARE(helper.last_error(), followed ? 0 : 28);
    QCOMPARE(TestFiles::readFile(path), followed ? m_okBody : page);
}

void tst_HttpDownloadHelper::readOnlyTargetIsReplaced()
{
    const QString path = m_dir->filePath(QStringLiteral("download.bin"));
    QVERIFY(TestFiles::writeFile(path, "old contents"));
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    HttpDownloadHelper helper;
    QSignalSpy done(&helper, &HttpDownloadHelper::done);
    QVERIFY(helper.download_file(m_server->httpUrl(QStringLiteral("/ok.bin")), path));
    QVERIFY(done.wait(30000));
    QCOMPARE(done.first().first().toBool(), false);
    QCOMPARE(TestFiles::readFile(path), m_okBody);
    QVERIFY(QFileInfo(path).permissions() & QFile::WriteOwner);
}

void tst_HttpDownloadHelper::secondDownloadIsRefused_data()
{
    QTest::addColumn<QString>("firstPath");
    QTest::addColumn<QStringList>("firstWarnings");

    QTest::newRow("after a finished transfer") << QStringLiteral("/ok.bin") << QStringList();
    QTest::newRow("after a failed transfer")
            << QStringLiteral("/missing404")
            << QStringList{"[HttpDownloadHelper::response_header_received] HTTP Download failed: 404 \"Not Found\"",
                           Aborted};
}

void tst_HttpDownloadHelper::secondDownloadIsRefused()
{
    QFETCH(QString, firstPath);
    QFETCH(QStringList, firstWarnings);

    HttpDownloadHelper helper;
    QSignalSpy done(&helper, &HttpDownloadHelper::done);
    for (const QString &warning : firstWarnings)
        QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
    QVERIFY(helper.download_file(m_server->httpUrl(firstPath), m_dir->filePath(QStringLiteral("first.bin"))));
    QVERIFY(done.wait(30000));

    // Busy comes first: even an invalid address gets 24, and nothing is touched.
    const QString second = m_dir->filePath(QStringLiteral("second.bin"));
    for (const QString &url : {m_server->httpUrl(QStringLiteral("/ok.bin")), QStringLiteral("ftp://x/y")}) {
        QTest::ignoreMessage(QtWarningMsg, "[HttpDownloadHelper::download_file] Http object is busy!");
        QVERIFY(!helper.download_file(url, second));
        QCOMPARE(helper.last_error(), 24);
    }
    QVERIFY(!QFile::exists(second));
    QCoreApplication::processEvents();
    QCOMPARE(done.count(), 1);
}

void tst_HttpDownloadHelper::destroyingARunningHelperKeepsThePartialFile()
{
    const QString path = m_dir->filePath(QStringLiteral("download.bin"));
    auto helper = std::make_unique<HttpDownloadHelper>();
    QSignalSpy done(helper.get(), &HttpDownloadHelper::done);
    QSignalSpy progress(helper.get(), &HttpDownloadHelper::progress);
    QVERIFY(helper->download_file(m_server->httpUrl(QStringLiteral("/slow/big.bin")), path));
    QTRY_VERIFY_WITH_TIMEOUT(!progress.isEmpty() && progress.last().at(0).toInt() > 0, 30000);
    QCOMPARE(progress.last().at(1).toInt(), 64 * 1024 * 1024);
    helper.reset();
    QCOMPARE(done.count(), 0);
    const qint64 size = QFileInfo(path).size();
    QVERIFY(size > 0);
    QVERIFY(size < 64 * 1024 * 1024);
}

// A body that does not fit ends the transfer: as soon as its header announces a length the
// disk cannot hold, before any of it is written, or when a write fails once the disk is full.
void tst_HttpDownloadHelper::fullDiskFailsTheTransfer_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("refusedAtHeader");
    QTest::addColumn<qint64>("diskBytes");
    // 64 MiB served slowly: the first MiB that fits on the disk would be received and
    // reported first.
    QTest::newRow("announced beyond the disk: refused at the header")
            << QStringLiteral("/slow/big.bin") << true << qint64(1024 * 1024);
    QTest::newRow("no length: the disk runs full") << QStringLiteral("/chunked") << false << qint64(32 * 1024);
}

void tst_HttpDownloadHelper::fullDiskFailsTheTransfer()
{
    QFETCH(QString, path);
    QFETCH(bool, refusedAtHeader);
    QFETCH(qint64, diskBytes);
    const QString folder = m_dir->filePath(QStringLiteral("small"));
    const TestFiles::SmallDisk disk(folder, diskBytes);
    if (!disk.isMounted())
        QSKIP("mounting a small tmpfs needs root");
    const QString target = folder + QStringLiteral("/download.bin");
    HttpDownloadHelper helper;
    QSignalSpy done(&helper, &HttpDownloadHelper::done);
    QSignalSpy progress(&helper, &HttpDownloadHelper::progress);
    QTest::ignoreMessage(QtWarningMsg,
                         "[HttpDownloadHelper::request_finished] HTTP Download failed: \"No space left on device\"");
    QVERIFY(helper.download_file(m_server->httpUrl(path), target));
    QVERIFY(done.wait(30000));
    QCOMPARE(done.first().first().toBool(), true);
    QCOMPARE(helper.last_error(), 28);
    QVERIFY(!QFile::exists(target));
    if (!refusedAtHeader)
        return;
    for (const QList<QVariant> &report : std::as_const(progress))
        QCOMPARE(report.first().toInt(), 0);
}


// The shortened bounds of the test-only settings: connected within 2 s, and more than 1 byte a
// second on average over 3 s.
void tst_HttpDownloadHelper::boundedTransfers_data()
{
    QTest::addColumn<bool>("silent");
    QTest::addColumn<QString>("warning");  // empty: the transfer succeeds

    QTest::newRow("request never answered") << true
            << QStringLiteral("[HttpDownloadHelper::request_finished] HTTP Download failed: \"Operation too slow\"");
    QTest::newRow("a slow but steady body is not cut") << false << QString();
}

void tst_HttpDownloadHelper::boundedTransfers()
{
    QFETCH(bool, silent);
    QFETCH(QString, warning);

    const ScopedEnvironment shortBounds{{"ZANDREL_TEST_CONNECT_TIMEOUT", "2"}, {"ZANDREL_TEST_LOW_SPEED_TIME", "3"}};
    // Takes the connection (the kernel does) and never says a word.
    QTcpServer quiet;
    QVERIFY(quiet.listen(QHostAddress::LocalHost));
    QString url = QStringLiteral("http://127.0.0.1:%1/setup.exe").arg(quiet.serverPort());
    // 1,000 bytes at 200 bytes a second: five seconds, longer than the shortened bound.
    const QByteArray slowBody(1000, 'x');
    if (!silent) {
        QVERIFY(QDir().mkpath(m_server->wwwPath(QStringLiteral("slower"))));
        QVERIFY(TestFiles::writeFile(m_server->wwwPath(QStringLiteral("slower/doc.html")), slowBody));
        url = m_server->httpUrl(QStringLiteral("/slower/doc.html"));
    }
    const QString path = m_dir->filePath(QStringLiteral("download.bin"));
    HttpDownloadHelper helper;
    QSignalSpy done(&helper, &HttpDownloadHelper::done);
    if (!warning.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
    QVERIFY(helper.download_file(url, path));
    QVERIFY(done.wait(60000));
    QCOMPARE(done.first().first().toBool(), silent);
    QCOMPARE(helper.last_error(), silent ? 28 : 0);
    QCOMPARE(TestFiles::readFile(path, "<missing>"), silent ? QByteArray("<missing>") : slowBody);
}

// The proxy of the usual variables, read as libcurl reads them for the HTTPS worker.
void tst_HttpDownloadHelper::proxyOfTheEnvironment_data()
{
    QTest::addColumn<QStringList>("environment");  // NAME=VALUE; {proxy} is the proxy's URL
    QTest::addColumn<QString>("credentials");      // the proxy asks for zuser:s3cret when set
    QTest::addColumn<int>("code");                 // -1: refused before any request
    QTest::addColumn<bool>("throughProxy");

    const QString proxy = QStringLiteral("{proxy}");
    QTest::newRow("http_proxy") << QStringList{"http_proxy=" + proxy} << QString() << 0 << true;
    QTest::newRow("all_proxy") << QStringList{"all_proxy=" + proxy} << QString() << 0 << true;
    QTest::newRow("ALL_PROXY") << QStringList{"ALL_PROXY=" + proxy} << QString() << 0 << true;
    QTest::newRow("no scheme: a web proxy") << QStringList{"http_proxy=127.0.0.1:{port}"} << QString() << 0 << true;
    QTest::newRow("user and password in the URL")
            << QStringList{"http_proxy=http://zuser:s3cret@127.0.0.1:{port}"} << "zuser:s3cret" << 0 << true;
    QTest::newRow("a wrong password") << QStringList{"http_proxy=http://zuser:wrong@127.0.0.1:{port}"}
                                      << "zuser:s3cret" << 28 << true;
    QTest::newRow("the capital HTTP_PROXY is left alone") << QStringList{"HTTP_PROXY=" + proxy} << QString() << 0
                                                          << false;
    QTest::newRow("https_proxy is for https") << QStringList{"https_proxy=" + proxy} << QString() << 0 << false;
    QTest::newRow("no_proxy=127.0.0.1") << QStringList{"http_proxy=" + proxy, "no_proxy=127.0.0.1"} << QString() << 0
                                        << false;
    QTest::newRow("NO_PROXY=127.0.0.1") << QStringList{"http_proxy=" + proxy, "NO_PROXY=127.0.0.1"} << QString() << 0
                                        << false;
    QTest::newRow("no_proxy with an address range")
            << QStringList{"http_proxy=" + proxy, "no_proxy=example.com, 127.0.0.0/8"} << QString() << 0 << false;
    QTest::newRow("no_proxy=*") << QStringList{"http_proxy=" + proxy, "no_proxy=*"} << QString() << 0 << false;
    QTest::newRow("no_proxy naming other hosts")
            << QStringList{"http_proxy=" + proxy, "no_proxy=.example.com,127.0.0.2,10.0.0.0/8"} << QString() << 0 << true;
    QTest::newRow("a proxy of an unknown kind is refused")
            << QStringList{"http_proxy=ftp://127.0.0.1:{port}"} << QString() << -1 << false;
}

void tst_HttpDownloadHelper::proxyOfTheEnvironment()
{
    QFETCH(QStringList, environment);
    QFETCH(QString, credentials);
    QFETCH(int, code);
    QFETCH(bool, throughProxy);

    const TinyproxyProcess proxy = TinyproxyProcess::withCredentials(credentials);
    QVERIFY(proxy.port() > 0);
    const ScopedEnvironment proxyVariables(proxy.fillIn(environment));
    const QString url = m_server->httpUrl(QStringLiteral("/ok.bin"));
    const QString path = m_dir->filePath(QStringLiteral("download.bin"));
    HttpDownloadHelper helper;
    QSignalSpy done(&helper, &HttpDownloadHelper::done);
    QVERIFY(done.isValid());
    if (code < 0) {
        QTest::ignoreMessage(QtWarningMsg, "[HttpDownloadHelper::download_file] The proxy named by the environment is "
                                           "not an http or socks5 address");
        QVERIFY(!helper.download_file(url, path));
        QCOMPARE(helper.last_error(), 25);
        QVERIFY(proxy.requests().isEmpty());
        return;
    }
    if (code != 0) {
        // tinyproxy refuses the credentials with 401 (Qt asks once without them, on 407 with them).
        QTest::ignoreMessage(QtWarningMsg, "[HttpDownloadHelper::response_header_received] HTTP Download failed: 401 "
                                           "\"Unauthorized\"");
        QTest::ignoreMessage(QtWarningMsg, Aborted);
    }
    QVERIFY(helper.download_file(url, path));
    QVERIFY(done.wait(30000));
    QCOMPARE(helper.last_error(), code);
    QCOMPARE(TestFiles::readFile(path, "<missing>"), code == 0 ? m_okBody : QByteArray("<missing>"));
    // A proxy that asks for credentials sees the request without them first, then with them.
    const QStringList requests = proxy.requests();
    if (credentials.isEmpty())
        QCOMPARE(requests.size(), throughProxy ? 1 : 0);
    else
        QVERIFY(requests.size() >= 2);
    for (const QString &request : requests)
        QCOMPARE(request, QStringLiteral("GET %1 HTTP/1.1").arg(url));
}

// A redirect's link is refused with 6 when the target cannot be opened again: the file now
// belongs to another user, in a folder the running user may not write to.
void tst_HttpDownloadHelper::redirectTargetNotWritable()
{
    if (::geteuid() != 0)
        QSKIP("handing the file to another user needs root");
    const QString folder = m_dir->filePath(QStringLiteral("target"));
    QVERIFY(QDir().mkdir(folder));
    const QString path = folder + QStringLiteral("/download.bin");
    HttpDownloadHelper helper;
    QSignalSpy done(&helper, &HttpDownloadHelper::done);
    QVERIFY(helper.download_file(m_server->httpUrl(QStringLiteral("/anchor/ok")), path));
    // The redirect page is still on its way: the open file keeps being written.
    QVERIFY(::chown(QFile::encodeName(path).constData(), 65534, 65534) == 0);
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                                              | QFile::ReadOther | QFile::ExeOther));
    if (!setFileOverrides(false))
        QSKIP("root's file overrides cannot be turned off here");
    const auto restore = qScopeGuard([&folder] {
        setFileOverrides(true);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });
    QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("[HttpDownloadHelper::download_file] Failed to open the target file \"%1\"").arg(path)));
    QVERIFY(done.wait(30000));
    QCOMPARE(done.first().first().toBool(), true);
    QCOMPARE(helper.last_error(), 6);
    QCOMPARE(TestFiles::readFile(path), TestFiles::readFile(m_server->wwwPath(QStringLiteral("anchorpages/ok.html"))));
}

QTEST_GUILESS_MAIN(tst_HttpDownloadHelper)
#include "tst_httpdownloadhelper.moc"
