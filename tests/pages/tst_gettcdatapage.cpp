// The terms page against a real HTTPS server on 127.0.0.1: what it fetches, where the
// wizard goes next, and what the licence page then shows.
#include "../download/tricklehttpserver.h"
#include "scopedenvironment.h"
#include "wizardtestsupport.h"

#include "gettcdatapage.h"
#include "imyhttpsdlthread.h"
#include "installwizard.h"
#include "loadersettings.h"
#include "testhttpsserver.h"

#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

#include <memory>

using namespace WizardTest;

namespace {

const char BreakWarning[] = "[GetTCDataPage::onTCDownloadDone] Download progress has been break!";

const QByteArray AccentsDocument = QByteArrayLiteral(
    "<html><body><p>Nutzungsbedingungen f\xc3\xbcr Gr\xc3\xb6\xc3\x9f" "en \xe2\x80\x93 "
    "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d</p></body></html>");
const QString AccentsText = QStringLiteral("Nutzungsbedingungen f\u00fcr Gr\u00f6\u00dfen \u2013 \u05e9\u05dc\u05d5\u05dd");

} // namespace

class GetTCDataPageTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void fetchesTheTerms_data();
    void fetchesTheTerms();
    void waitsWithoutButtons();
    void tricklingServerEndsAtTheTimeLimit();
    void hasTheSlotsOfItsInterface();

private:
    void useSettings(const QByteArray &settings);

    QTemporaryDir temp;
    QTemporaryDir served;
    std::unique_ptr<TestHttpsServer> server;
    QString bundle;
};

void GetTCDataPageTest::initTestCase()
{
    QVERIFY(temp.isValid());
    QVERIFY(served.isValid());
    qputenv("TMPDIR", temp.path().toLocal8Bit());
    QVERIFY(useCurrentLanguage());
    QVERIFY(writeFile(served.filePath(QStringLiteral("terms.html")), AccentsDocument));
    QVERIFY(writeFile(served.filePath(QStringLiteral("empty.html")), QByteArray()));
    QVERIFY(writeFile(served.filePath(QStringLiteral("latin1.html")), "<p>caf\xe9 au lait</p>"));
    QFile longTerms(served.filePath(QStringLiteral("long.html")));
    QVERIFY(longTerms.open(QIODevice::WriteOnly) && longTerms.resize((16 << 20) + 1));
    longTerms.close();
    // Shortened bounds of the transfers, so that a silent server fails within seconds.
    qputenv("ZANDREL_TEST_CONNECT_TIMEOUT", "5");
    qputenv("ZANDREL_TEST_LOW_SPEED_TIME", "3");
    server = std::make_unique<TestHttpsServer>(served.path());
    QVERIFY2(server->isRunning(), qPrintable(server->errorText()));
    // The worker trusts the authorities beside the running program; this program has a
    // folder of its own.
    bundle = QCoreApplication::applicationDirPath() + QStringLiteral("/ca-bundle.crt");
    QVERIFY(writeFile(bundle, TestFiles::readFile(server->caFile())));
}

void GetTCDataPageTest::cleanupTestCase()
{
    QFile::remove(bundle);
    server.reset();
}

void GetTCDataPageTest::init()
{
    failOnUnexpectedWarnings();
}

void GetTCDataPageTest::useSettings(const QByteArray &settings)
{
    const QString cfg = temp.filePath(QStringLiteral("Orvisto.cfg"));
    QVERIFY(writeFile(cfg, "<OrvistoCfg><NoDASetup>true</NoDASetup>" + settings + "</OrvistoCfg>"));
    QVERIFY(LoaderSettings::instance()->set_file(cfg));
}

void GetTCDataPageTest::fetchesTheTerms_data()
{
    QTest::addColumn<QByteArray>("switches");
    // "{https}" and "{untrusted}" stand for the server's two HTTPS addresses.
    QTest::addColumn<QString>("url");
    QTest::addColumn<int>("expectedId");
    QTest::addColumn<bool>("warned");
    // The requests that reach the server with their answers, and the document the licence
    // page shows (null: the built-in one).
    QTest::addColumn<QStringList>("requests");
    QTest::addColumn<QString>("shown");

    const QString terms = QStringLiteral("{https}/terms.html");
    const QStringList none;
    const QStringList termsFetched{QStringLiteral("GET /terms.html HTTP/1.1 200")};
    QTest::newRow("IgnoreDownlaodTC true fetches nothing")
        << QByteArray("<IgnoreDownlaodTC>true</IgnoreDownlaodTC>") << terms << 2 << false << none << QString();
    // The intro page skips both pages then; entered anyway, the licence page has nothing to show.
    QTest::newRow("IgnoreLicensePage true fetches nothing")
        << QByteArray("<IgnoreLicensePage>true</IgnoreLicensePage>") << terms << 2 << false << none
        << QStringLiteral("");
    QTest::newRow("UTF-8 document keeps its letters") << QByteArray() << terms << 2 << false << termsFetched
                                                      << AccentsText;
    QTest::newRow("IgnoreDownlaodTC True with a capital T fetches")
        << QByteArray("<IgnoreDownlaodTC>True</IgnoreDownlaodTC>") << terms << 2 << false << termsFetched
        << AccentsText;
    QTest::newRow("bytes that are no UTF-8 become replacement characters")
        << QByteArray() << QStringLiteral("{https}/latin1.html") << 2 << false
        << QStringList{QStringLiteral("GET /latin1.html HTTP/1.1 200")} << QStringLiteral("caf\ufffd au lait");
    QTest::newRow("404") << QByteArray() << QStringLiteral("{https}/missing404") << 4 << true
                         << QStringList{QStringLiteral("GET /missing404 HTTP/1.1 404")} << QString();
    QTest::newRow("unreachable server") << QByteArray() << QStringLiteral("https://127.0.0.1:1/terms.html") << 4
                                        << true << none << QString();
    QTest::newRow("untrusted certificate") << QByteArray() << QStringLiteral("{untrusted}/terms.html") << 4 << true
                                           << none << QString();
    QTest::newRow("empty body") << QByteArray() << QStringLiteral("{https}/empty.html") << 4 << false
                                << QStringList{QStringLiteral("GET /empty.html HTTP/1.1 200")} << QString();
    QTest::newRow("no address") << QByteArray() << QString() << 4 << false << none << QString();
    // A terms document is held up to 16 MiB: a longer one is refused at its announced length,
    // or once that much has arrived.
    QTest::newRow("announced beyond 16 MiB") << QByteArray() << QStringLiteral("{https}/long.html") << 4 << true
                                             << QStringList{QStringLiteral("GET /long.html HTTP/1.1 200")} << QString();
    QTest::newRow("endless body") << QByteArray() << QStringLiteral("{https}/endless") << 4 << true
                                  << QStringList{QStringLiteral("GET /endless HTTP/1.1 200")} << QString();
    // The test's shortened bounds: connected within 5 s, 1 byte a second over 3 s.
    QTest::newRow("request never answered") << QByteArray() << QStringLiteral("{https}/silent") << 4 << true
                                            << QStringList{QStringLiteral("GET /silent HTTP/1.1 499")} << QString();
    QTest::newRow("server never answers the connection") << QByteArray() << QStringLiteral("{silent}/terms.html") << 4
                                                         << true << none << QString();
}

void GetTCDataPageTest::fetchesTheTerms()
{
    QFETCH(QByteArray, switches);
    QFETCH(QString, url);
    QFETCH(int, expectedId);
    QFETCH(bool, warned);
    QFETCH(QStringList, requests);
    QFETCH(QString, shown);

    url.replace(QStringLiteral("{https}"), server->httpsUrl(QString()));
    url.replace(QStringLiteral("{untrusted}"), server->untrustedUrl(QString()));
    url.replace(QStringLiteral("{silent}"), QStringLiteral("https://127.0.0.1:%1").arg(server->silentPort()));
    useSettings(switches + "<TCHtmlUrl>" + url.toUtf8() + "</TCHtmlUrl>");
    if (warned)
        QTest::ignoreMessage(QtWarningMsg, BreakWarning);
    const qsizetype logged = server->accessLog().size();

    InstallWizard wizard;
    wizard.setStartId(InstallWizard::GetTCDataPageId);
    wizard.show();
    QTRY_COMPARE_WITH_TIMEOUT(wizard.currentId(), expectedId, EventTimeoutMs);
    QWizardPage *page = wizard.page(expectedId);
    QCOMPARE(server->requestsSince(logged), requests);
    // Without an address, or with the terms not wanted, no transfer is even begun.
    const bool transferBegun = !wizard.findChildren<iMyHttpsDLThread *>().isEmpty();
    QCOMPARE(transferBegun, !url.isEmpty() && !switches.contains(">true<"));
    if (expectedId != InstallWizard::LicensePageId)
        return;

    const QString viewerText = page->findChild<QTextBrowser *>(QStringLiteral("licenseEdit"))->toPlainText();
    if (shown.isNull()) {
        QVERIFY2(viewerText.startsWith(QStringLiteral("END USER LICENSE AGREEMENT")), qPrintable(viewerText.left(80)));
    } else {
        QCOMPARE(viewerText, shown);
        QVERIFY(wizard.wizardValue(QStringLiteral("tcHTMLData")).toString().contains(shown));
    }
}

void GetTCDataPageTest::waitsWithoutButtons()
{
    useSettings("<TCHtmlUrl>" + server->httpsUrl(QStringLiteral("/terms.html")).toUtf8() + "</TCHtmlUrl>");
    InstallWizard wizard;
    wizard.setStartId(InstallWizard::GetTCDataPageId);
    wizard.show();
    QCOMPARE(wizard.currentId(), int(InstallWizard::GetTCDataPageId));
    QVERIFY(!firstButton(wizard)->isEnabled());
    QVERIFY(!secondButton(wizard)->isEnabled());
    QCOMPARE(firstButton(wizard)->text(), QStringLiteral("Next"));
    QCOMPARE(secondButton(wizard)->text(), QStringLiteral("Cancel"));
    // The fetch begins once the page is on screen, and the page moves on by itself.
    QTRY_COMPARE_WITH_TIMEOUT(wizard.currentId(), int(InstallWizard::LicensePageId), EventTimeoutMs);
    QCOMPARE(wizard.wizardValue(QStringLiteral("tcHTMLData")).toString(), QString::fromUtf8(AccentsDocument));
}

// A server that trickles the terms out, two bytes a second, keeps above the low-speed bound:
// the fetch's time limit (shortened here to 3 s) ends it, and page 1 goes on to the network
// error page with the buttons it disabled.
void GetTCDataPageTest::tricklingServerEndsAtTheTimeLimit()
{
    const ScopedEnvironment shortBound{{"ZANDREL_TEST_OVERALL_TIME", "3"}};
    TrickleHttpServer trickle;
    QVERIFY(trickle.isListening());
    useSettings("<TCHtmlUrl>" + trickle.url(QStringLiteral("/terms.html")).toUtf8() + "</TCHtmlUrl>");
    QTest::ignoreMessage(QtWarningMsg, BreakWarning);

    InstallWizard wizard;
    wizard.setStartId(InstallWizard::GetTCDataPageId);
    wizard.show();
    iMyHttpsDLThread *worker = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((worker = wizard.findChild<iMyHttpsDLThread *>()) != nullptr, EventTimeoutMs);
    int code = -1;
    connect(worker, &iMyHttpsDLThread::DLDone, this, [&code](int done) { code = done; });
    QVERIFY(!firstButton(wizard)->isEnabled());
    QVERIFY(!secondButton(wizard)->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(wizard.currentId(), int(InstallWizard::NetworkErrorPageId), EventTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(code, 28, EventTimeoutMs);
    // Tried once: a time limit is not a broken network.
    QCOMPARE(trickle.connections(), 1);
}

// Other parts of the loader reach the page's slots by their meta-object names.
void GetTCDataPageTest::hasTheSlotsOfItsInterface()
{
    GetTCDataPage page;
    const QMetaObject *meta = page.metaObject();
    QVERIFY(meta->indexOfSlot("downloadTCHTTPS()") >= meta->methodOffset());
    QVERIFY(meta->indexOfSlot("gotoNextPage()") >= 0);
    const int done = meta->indexOfSlot("onDLDoneHTTPS(int)");
    QVERIFY(done >= meta->methodOffset());
    QCOMPARE(meta->method(done).parameterNames(), QByteArrayList{"nErrorCode"});
}

QTEST_MAIN(GetTCDataPageTest)
#include "tst_gettcdatapage.moc"
