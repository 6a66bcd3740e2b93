// The Download Manager download page: the progress figures, a shipped setup, downloads from
// a real HTTPS server on 127.0.0.1, the messages after a failure (with a really full disk
// where the test may mount one) and Cancel during a transfer.
#include "recordingpage.h"
#include "wizardtestsupport.h"

#include "downloaddapage.h"
#include "imyhttpsdlthread.h"
#include "installwizard.h"
#include "loadersettings.h"
#include "smalldisk.h"
#include "testhttpsserver.h"

#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <unistd.h>

using namespace WizardTest;

namespace {

const char RebootAdvice[] = "An error occurred when trying to initiate the download process. Please exit the Setup "
                            "Wizard, reboot your computer and try the installation again.";
const char SpaceMessage[] = "There is not enough space in the location you've chosen for the installation. Please "
                            "free up some space and try again.";
const char ShippedSetup[] = "local-setup.exe";

struct Labels
{
    QProgressBar *bar;
    QLabel *elapse;
    QLabel *speed;
    QLabel *remain;
    QLabel *download;
    QLabel *hint;
};

Labels labelsOf(QWizardPage *page)
{
    return {page->findChild<QProgressBar *>(QStringLiteral("progressBar")),
            page->findChild<QLabel *>(QStringLiteral("elapseLabel")),
            page->findChild<QLabel *>(QStringLiteral("speedLabel")),
            page->findChild<QLabel *>(QStringLiteral("remainLabel")),
            page->findChild<QLabel *>(QStringLiteral("downloadLabel")),
            page->findChild<QLabel *>(QStringLiteral("hintLabel"))};
}

} // namespace

class DownloadDAPageTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void showsProgressFigures_data();
    void showsProgressFigures();
    void usesTheShippedSetup_data();
    void usesTheShippedSetup();
    void downloadsTheSetup();
    void failureShowsTheRebootAdvice_data();
    void failureShowsTheRebootAdvice();
    void fullDiskShowsTheSpaceMessage();
    void cancelEndsTheTransferFirst();
    void hasTheSlotsOfItsInterface();

private:
    void useSettings(const QByteArray &settings);
    void useUrl(const QString &url);

    QTemporaryDir temp;
    std::unique_ptr<TestHttpsServer> server;
    QString bundle;
    QString shipped;
};

void DownloadDAPageTest::initTestCase()
{
    QVERIFY(temp.isValid());
    qputenv("TMPDIR", temp.filePath(QStringLiteral("tmp")).toLocal8Bit());
    qputenv("ZANDREL_COMMON_APPDATA", temp.filePath(QStringLiteral("appdata")).toLocal8Bit());
    qputenv("ZANDREL_PROGRAM_FILES", temp.filePath(QStringLiteral("programs")).toLocal8Bit());
    QVERIFY(QDir().mkpath(temp.filePath(QStringLiteral("tmp"))));
    QVERIFY(useCurrentLanguage());
    server = std::make_unique<TestHttpsServer>();
    QVERIFY2(server->isRunning(), qPrintable(server->errorText()));
    QVERIFY(writeFile(server->wwwPath(QStringLiteral("empty.bin")), QByteArray()));
    // The worker trusts the authorities beside the running program; this program has a
    // folder of its own, and so has the shipped setup it lays there.
    bundle = QCoreApplication::applicationDirPath() + QStringLiteral("/ca-bundle.crt");
    QVERIFY(writeFile(bundle, TestFiles::readFile(server->caFile())));
    shipped = QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(ShippedSetup);
}

void DownloadDAPageTest::cleanupTestCase()
{
    QFile::remove(bundle);
    server.reset();
}

void DownloadDAPageTest::init()
{
    failOnUnexpectedWarnings();
}

void DownloadDAPageTest::cleanup()
{
    QFile::remove(shipped);
}

void DownloadDAPageTest::useSettings(const QByteArray &settings)
{
    const QString cfg = temp.filePath(QStringLiteral("Orvisto.cfg"));
    QVERIFY(writeFile(cfg, "<OrvistoCfg>" + settings + "</OrvistoCfg>"));
    QVERIFY(LoaderSettings::instance()->set_file(cfg));
}

void DownloadDAPageTest::useUrl(const QString &url)
{
    useSettings("<DASetupUrl>" + url.toUtf8() + "</DASetupUrl>");
}

void DownloadDAPageTest::showsProgressFigures_data()
{
    QTest::addColumn<double>("done");
    QTest::addColumn<double>("total");
    QTest::addColumn<qint64>("elapsedMs");
    QTest::addColumn<int>("percent");
    QTest::addColumn<QString>("elapse");
    QTest::addColumn<QString>("speed");
    QTest::addColumn<QString>("remain");
    QTest::addColumn<QString>("downloaded");

    // 65 s at 100 bytes a millisecond, with 3 MB (3145728 bytes) left: 3145728 / 102400 = 30 s.
    QTest::newRow("65 seconds at 100 KB/s") << 6500000.0 << 9645728.0 << qint64(65000) << 67
                                            << QStringLiteral("00:01:05") << QStringLiteral("100 KB/s")
                                            << QStringLiteral("00:00:30") << QStringLiteral("6.2/9.2 MB");
    QTest::newRow("90000 seconds left") << 1000.0 << 92161000.0 << qint64(1000) << 0 << QStringLiteral("00:00:01")
                                        << QStringLiteral("1 KB/s") << QStringLiteral("25:00:00")
                                        << QStringLiteral("0.0/87.9 MB");
    QTest::newRow("90000 seconds elapsed") << 92160000.0 << 92160000.0 << qint64(90000000) << 100
                                           << QStringLiteral("25:00:00") << QStringLiteral("1 KB/s")
                                           << QStringLiteral("00:00:00") << QStringLiteral("87.9/87.9 MB");
    QTest::newRow("more than 99 hours") << 1000.0 << 368641000.0 << qint64(1000) << 0 << QStringLiteral("00:00:01")
                                        << QStringLiteral("1 KB/s") << QStringLiteral("100:00:00")
                                        << QStringLiteral("0.0/351.6 MB");
    QTest::newRow("no millisecond elapsed") << 5000.0 << 10000.0 << qint64(0) << 50 << QStringLiteral("00:00:00")
                                            << QStringLiteral("0 KB/s") << QStringLiteral("--:--:--")
                                            << QStringLiteral("0.0/0.0 MB");
    QTest::newRow("slower than a byte a millisecond") << 999.0 << 2000.0 << qint64(1000) << 49
                                                      << QStringLiteral("00:00:01") << QStringLiteral("0 KB/s")
                                                      << QStringLiteral("--:--:--") << QStringLiteral("0.0/0.0 MB");
    QTest::newRow("no size announced") << 0.0 << 0.0 << qint64(3000) << 0 << QStringLiteral("00:00:03")
                                       << QStringLiteral("0 KB/s") << QStringLiteral("--:--:--")
                                       << QStringLiteral("0.0/0.0 MB");
}

void DownloadDAPageTest::showsProgressFigures()
{
    QFETCH(double, done);
    QFETCH(double, total);
    QFETCH(qint64, elapsedMs);
    QFETCH(int, percent);
    QFETCH(QString, elapse);
    QFETCH(QString, speed);
    QFETCH(QString, remain);
    QFETCH(QString, downloaded);

    // A shipped setup that is missing: the page downloads nothing, and its move on waits
    // for the event loop, which this test does not run.
    useSettings("<LocalDASetup>missing-setup.exe</LocalDASetup>");
    InstallWizard wizard;
    RecordingPage::standInFor(wizard, InstallWizard::ChoosePathPageId);
    wizard.setStartId(InstallWizard::DownloadDAPageId);
    wizard.show();
    auto *page = qobject_cast<DownloadDAPage *>(wizard.page(InstallWizard::DownloadDAPageId));
    QVERIFY(page);
    QVERIFY(QMetaObject::invokeMethod(page, "onDLHTTPSProgress", Qt::DirectConnection, Q_ARG(double, done),
                                      Q_ARG(double, total)));
    page->showProgress(elapsedMs);

    const Labels labels = labelsOf(page);
    QCOMPARE(labels.bar->value(), percent);
    QCOMPARE(labels.elapse->text(), elapse);
    QCOMPARE(labels.speed->text(), speed);
    QCOMPARE(labels.remain->text(), remain);
    QCOMPARE(labels.download->text(), downloaded);
}

void DownloadDAPageTest::usesTheShippedSetup_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("shipped setup") << 3 * 1048576 + 524288;
    QTest::newRow("shipped setup missing") << -1;
}

void DownloadDAPageTest::usesTheShippedSetup()
{
    QFETCH(int, size);
    if (size >= 0) {
        QVERIFY(writeFile(shipped, QByteArray(size, 'x')));
        QVERIFY(QFile::setPermissions(shipped, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    }
    // The address is there and reachable, yet nothing is fetched.
    useSettings("<LocalDASetup>" + QByteArray(ShippedSetup) + "</LocalDASetup><DASetupUrl>"
                + server->httpsUrl(QStringLiteral("/ok.bin")).toUtf8() + "</DASetupUrl>");
    const qsizetype logged = server->accessLog().size();

    InstallWizard wizard;
    RecordingPage::standInFor(wizard, InstallWizard::ChoosePathPageId);
    wizard.setStartId(InstallWizard::DownloadDAPageId);
    wizard.show();
    QTRY_COMPARE_WITH_TIMEOUT(wizard.currentId(), int(InstallWizard::ChoosePathPageId), EventTimeoutMs);
    QVERIFY(wizard.findChildren<iMyHttpsDLThread *>().isEmpty());
    QCOMPARE(server->requestsSince(logged), QStringList());
    QCOMPARE(wizard.wizardValue(QStringLiteral("DMSize")).toDouble(), size >= 0 ? 3.5 : 0.0);
    QCOMPARE(wizard.wizardValue(QStringLiteral("DASetupFilePath")).toString(), shipped);
    QCOMPARE(wizard.wizardValue(QStringLiteral("DASetupExists")).toBool(), true);
    if (size >= 0) {
        // Runnable by everybody, writable by its owner only.
        QCOMPARE(QFile::permissions(shipped) & 0x7077,
                 QFileDevice::Permissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                          | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                          | QFileDevice::ExeOther));
    }
}

void DownloadDAPageTest::downloadsTheSetup()
{
    useUrl(server->httpsUrl(QStringLiteral("/ok.bin")));
    QTest::ignoreMessage(QtWarningMsg, "onDLDoneHTTPS nErrorCode  0");
    QTest::ignoreMessage(QtWarningMsg, "totalBytes:  100000 m_vtData.size() is: 100000");

    InstallWizard wizard;
    RecordingPage::standInFor(wizard, InstallWizard::ChoosePathPageId);
    wizard.setStartId(InstallWizard::DownloadDAPageId);
    wizard.show();
    QWizardPage *page = wizard.page(InstallWizard::DownloadDAPageId);
    QCOMPARE(labelsOf(page).hint->text(),
             QStringLiteral("The Setup Wizard is downloading the Orbit Clipper. Please wait..."));
    QTRY_COMPARE_WITH_TIMEOUT(wizard.currentId(), int(InstallWizard::ChoosePathPageId), EventTimeoutMs);

    const Labels labels = labelsOf(page);
    QCOMPARE(labels.hint->text(), QStringLiteral("Download Completed!"));
    QCOMPARE(labels.bar->value(), 100);
    QCOMPARE(labels.download->text(), QStringLiteral("0.1/0.1 MB"));
    const QString path = wizard.wizardValue(QStringLiteral("DASetupFilePath")).toString();
    const QFileInfo file(path);
    QCOMPARE(file.absolutePath(), QDir(temp.filePath(QStringLiteral("tmp"))).canonicalPath());
    QVERIFY2(QRegularExpression(QStringLiteral("^qt_temp\\.[A-Za-z0-9]{6}$")).match(file.fileName()).hasMatch(),
             qPrintable(file.fileName()));
    QCOMPARE(TestFiles::readFile(path), TestFiles::readFile(server->wwwPath(QStringLiteral("ok.bin"))));
    // A program in the shared temporary folder: its owner's alone.
    QCOMPARE(QFile::permissions(path) & 0x7077,
             QFileDevice::Permissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    QCOMPARE(wizard.wizardValue(QStringLiteral("DMSize")).toDouble(), 100000 / 1048576.0);
    QCOMPARE(wizard.wizardValue(QStringLiteral("DASetupExists")).toBool(), true);
}

void DownloadDAPageTest::failureShowsTheRebootAdvice_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("warnings");

    // The whole body arrives, but without a length nothing shows that it is whole.
    QTest::newRow("no content length") << QStringLiteral("/chunked")
                                       << QStringList{QStringLiteral("onDLDoneHTTPS nErrorCode  0"),
                                                      QStringLiteral("totalBytes:  0 m_vtData.size() is: 100000")};
    // An empty body is no setup program, though it matches its announced length of 0.
    QTest::newRow("empty body") << QStringLiteral("/empty.bin")
                                << QStringList{QStringLiteral("onDLDoneHTTPS nErrorCode  0"),
                                               QStringLiteral("totalBytes:  0 m_vtData.size() is: 0")};
    QTest::newRow("404") << QStringLiteral("/missing404") << QStringList{QStringLiteral("onDLDoneHTTPS nErrorCode  404")};
    QTest::newRow("unreachable server") << QString() << QStringList{QStringLiteral("onDLDoneHTTPS nErrorCode  7")};
}

void DownloadDAPageTest::failureShowsTheRebootAdvice()
{
    QFETCH(QString, path);
    QFETCH(QStringList, warnings);
    useUrl(path.isEmpty() ? QStringLiteral("https://127.0.0.1:1/setup.exe") : server->httpsUrl(path));
    for (const QString &warning : warnings)
        QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));

    InstallWizard wizard;
    RecordingPage::standInFor(wizard, InstallWizard::ChoosePathPageId);
    wizard.setStartId(InstallWizard::DownloadDAPageId);
    wizard.show();
    QWizardPage *page = wizard.page(InstallWizard::DownloadDAPageId);
    QTRY_COMPARE_WITH_TIMEOUT(labelsOf(page).hint->text(), QLatin1String(RebootAdvice), EventTimeoutMs);
    QCOMPARE(wizard.currentId(), int(InstallWizard::DownloadDAPageId));
    QCOMPARE(firstButton(wizard)->text(), QStringLiteral("Reboot"));
    QVERIFY(firstButton(wizard)->isVisible());
    QCOMPARE(secondButton(wizard)->text(), QStringLiteral("Cancel"));
    QVERIFY(secondButton(wizard)->isVisible());
    QVERIFY(wizard.wizardValue(QStringLiteral("DASetupExists")).isNull());
}

void DownloadDAPageTest::fullDiskShowsTheSpaceMessage()
{
    if (::geteuid() != 0)
        QSKIP("Mounting the small disk needs root; run as root to test a full disk.");
    const QString small = temp.filePath(QStringLiteral("small"));
    TestFiles::SmallDisk disk(small, 64 * 1024);
    QVERIFY2(disk.isMounted(), "mount -t tmpfs failed");
    qputenv("TMPDIR", small.toLocal8Bit());
    const auto restore = qScopeGuard([this] { qputenv("TMPDIR", temp.filePath(QStringLiteral("tmp")).toLocal8Bit()); });

    // 100,000 bytes arrive whole and do not fit on the 64 KiB disk.
    useUrl(server->httpsUrl(QStringLiteral("/ok.bin")));
    QTest::ignoreMessage(QtWarningMsg, "onDLDoneHTTPS nErrorCode  0");
    QTest::ignoreMessage(QtWarningMsg, "totalBytes:  100000 m_vtData.size() is: 100000");
    InstallWizard wizard;
    RecordingPage::standInFor(wizard, InstallWizard::ChoosePathPageId);
    wizard.setStartId(InstallWizard::DownloadDAPageId);
    wizard.show();
    QWizardPage *page = wizard.page(InstallWizard::DownloadDAPageId);
    QTRY_COMPARE_WITH_TIMEOUT(labelsOf(page).hint->text(), QLatin1String(SpaceMessage), EventTimeoutMs);
    QCOMPARE(wizard.currentId(), int(InstallWizard::DownloadDAPageId));
    QVERIFY(!firstButton(wizard)->isVisible());
    QCOMPARE(secondButton(wizard)->text(), QStringLiteral("OK"));
    QVERIFY(secondButton(wizard)->isVisible());
    QVERIFY(wizard.wizardValue(QStringLiteral("DASetupExists")).isNull());
}

void DownloadDAPageTest::cancelEndsTheTransferFirst()
{
    // 64 MiB at 256 KiB a second: still running when the user cancels.
    useUrl(server->httpsUrl(QStringLiteral("/slow/big.bin")));
    // The download's file lands in a temporary folder of this test alone.
    QTemporaryDir temporary;
    QVERIFY(temporary.isValid());
    const QByteArray oldTemporary = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temporary.path()));
    const auto restoreTemporary = qScopeGuard([&] { qputenv("TMPDIR", oldTemporary); });
    const QStringList setupPattern{QStringLiteral("qt_temp.*")};
    InstallWizard wizard;
    RecordingPage::standInFor(wizard, InstallWizard::ChoosePathPageId);
    wizard.setStartId(InstallWizard::DownloadDAPageId);
    wizard.show();
    QWizardPage *page = wizard.page(InstallWizard::DownloadDAPageId);
    const Labels labels = labelsOf(page);
    // Before any progress report.
    QCOMPARE(labels.bar->value(), 0);
    QCOMPARE(labels.elapse->text(), QStringLiteral("00:00:00"));
    QCOMPARE(labels.speed->text(), QStringLiteral("0 KB/s"));
    QCOMPARE(labels.remain->text(), QStringLiteral("--:--:--"));
    QCOMPARE(labels.download->text(), QStringLiteral("0.0/0.0 MB"));
    QVERIFY(!firstButton(wizard)->isEnabled());
    QVERIFY(secondButton(wizard)->isEnabled());

    auto *worker = wizard.findChild<iMyHttpsDLThread *>();
    QVERIFY(worker);
    // The refresh timer shows the transfer under way.
    QTRY_VERIFY_WITH_TIMEOUT(labels.download->text().endsWith(QStringLiteral("/64.0 MB")), EventTimeoutMs);
    QVERIFY(worker->isRunning());
    QCOMPARE(QDir(temporary.path()).entryList(setupPattern, QDir::Files).size(), 1);

    bool endedBeforeClosing = false;
    connect(&wizard, &QDialog::finished, this, [&] { endedBeforeClosing = worker->isFinished(); });
    QSignalSpy finished(&wizard, &QDialog::finished);
    QVERIFY(finished.isValid());
    bool answered = false;
    answerWhenOpen(true, &answered);
    QTest::mouseClick(secondButton(wizard), Qt::LeftButton);
    QVERIFY(answered);
    QCOMPARE(finished.size(), 1);
    QVERIFY(endedBeforeClosing);
    // Nothing of the cancelled download stays.
    QCOMPARE(QDir(temporary.path()).entryList(setupPattern, QDir::Files), QStringList());

    // The worker's end was queued before the wizard closed; it reports the stopped transfer.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^onDLDoneHTTPS nErrorCode  (23|42)$")));
    QTest::ignoreMessage(QtWarningMsg, "[DownloadDAPage::onDaSetupDownloadDone] Download progress has been break!");
    QCoreApplication::processEvents();
    // The server saw the transfer end early.
    const QString bigLine = QStringLiteral("\"GET /slow/big.bin HTTP/1.1\" 200 ");
    QTRY_VERIFY_WITH_TIMEOUT(server->accessLog().filter(bigLine).size() == 1, EventTimeoutMs);
    const qint64 sent = server->accessLog().filter(bigLine).first().section(QLatin1Char(' '), -1).toLongLong();
    QVERIFY2(sent < 64 * 1048576, qPrintable(QString::number(sent)));
}

// Other parts of the loader reach the page's slots by their meta-object names.
void DownloadDAPageTest::hasTheSlotsOfItsInterface()
{
    DownloadDAPage page;
    const QMetaObject *meta = page.metaObject();
    const QList<QPair<const char *, QByteArrayList>> expected = {
        {"onRefreshDownloadProgress()", {}},
        {"gotoNextPage()", {}},
        {"onDLDoneHTTPS(int)", {"nErrorCode"}},
        {"onDLHTTPSProgress(double,double)", {"dlnow", "dltotal"}},
        {"onDaSetupDownloadDone(bool)", {"error"}}};
    for (const auto &[signature, names] : expected) {
        const int index = meta->indexOfSlot(signature);
        QVERIFY2(index >= meta->methodOffset(), signature);
        QCOMPARE(meta->method(index).parameterNames(), names);
    }
}

QTEST_MAIN(DownloadDAPageTest)
#include "tst_downloaddapage.moc"
