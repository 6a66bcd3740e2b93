// The Download Manager download page: the progress figures, a shipped setup, downloads from
// a real HTTPS server on 127.0.0.1, the messages after a failure (with a really full disk
// where the test may mount one) and Cancel during a transfer.
#include "../download/cutproxyprocess.h"
#include "recordingpage.h"
#include "scopedenvironment.h"
#include "wizardtestsupport.h"

#include "downloaddapage.h"
#include "imyhttpsdlthread.h"
#include "installwizard.h"
#include "loadersettings.h"
#include "otheruser.h"
#include "privatemounts.h"
#include "smalldisk.h"
#include "testhttpsserver.h"

#include <QCryptographicHash>
#include <QDir>
#include <QProcess>
#include <QLabel>
#include <QProgressBar>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

using namespace WizardTest;

namespace {

const char RebootAdvice[] = "An error occurred when trying to initiate the download process. Please exit the Setup "
                            "Wizard, reboot your computer and try the installation again.";
const char SpaceMessage[] = "There is not enough space in the location you've chosen for the installation. Please "
                            "free up some space and try again.";
const char ShippedSetup[] = "local-setup.exe";
const char NoRoom[] = "[iMyHttpsDLThread::download_to_buffer] There is no room for the %1 bytes the answer announces; "
                      "the transfer ends";
const char BreakWarning[] = "[DownloadDAPage::onDaSetupDownloadDone] Download progress has been break!";

// A line of /proc/self/status in KiB: "VmRSS" now, "VmHWM" the peak since the last reset.
qint64 memoryKiB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// The peak from now on: the kernel sets it back to the memory held now.
bool resetPeakMemory()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

// The SHA-256 of a file by OpenSSL's own tool, not by the code under test.
QString sha256Of(const QString &path)
{
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"), {QStringLiteral("dgst"), QStringLiteral("-sha256"), QStringLiteral("-r"), path});
    if (!openssl.waitForFinished(EventTimeoutMs) || openssl.exitCode() != 0)
        return QString();
    return QString::fromLatin1(openssl.readAllStandardOutput()).section(QLatin1Char(' '), 0, 0);
}

// The wizard's memory may grow by this much while it downloads a setup of any size.
constexpr qint64 MemoryBoundKiB = 64 * 1000;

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
    void showsTheTransferByTheClock();
    void failsWhenTheSetupCannotBeSaved_data();
    void failsWhenTheSetupCannotBeSaved();
    void usesTheShippedSetup_data();
    void usesTheShippedSetup();
    void shippedSetupOfAnotherUserIsIgnored();
    void downloadsTheSetup_data();
    void downloadsTheSetup();
    void failureShowsTheRebootAdvice_data();
    void failureShowsTheRebootAdvice();
    void fullDiskShowsTheSpaceMessage_data();
    void fullDiskShowsTheSpaceMessage();
    void streamsALargeSetupToItsFile();
    void cancelEndsTheTransferFirst_data();
    void cancelEndsTheTransferFirst();
    void hasTheSlotsOfItsInterface();
    void resumesThroughCutConnections_data();
    void resumesThroughCutConnections();
    void pinnedDigest_data();
    void pinnedDigest();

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
    QVERIFY(startWizardLog(temp.filePath(QStringLiteral("cache"))));
    // Shortened bounds of the transfers, so that a silent server fails within seconds.
    qputenv("ZANDREL_TEST_CONNECT_TIMEOUT", "5");
    qputenv("ZANDREL_TEST_LOW_SPEED_TIME", "3");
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
    // Sizes beyond 32 bits: 2 GiB of 5 GiB after one second.
    QTest::newRow("beyond 4 GiB") << 2147483648.0 << 5368709120.0 << qint64(1000) << 40 << QStringLiteral("00:00:01")
                                  << QStringLiteral("2147483 KB/s") << QStringLiteral("00:00:01")
                                  << QStringLiteral("2048.0/5120.0 MB");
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

// The figures as the refresh timer shows them during a real transfer, read at one refresh:
// 1.5 MiB at 256 KiB a second, watched once two seconds have passed on the page's clock. Each
// figure must agree with the others and with the clock, whatever the machine's speed.
void DownloadDAPageTest::showsTheTransferByTheClock()
{
    constexpr qint64 TotalBytes = 1572864;
    QVERIFY(writeFile(server->wwwPath(QStringLiteral("slow/clock.bin")), QByteArray(TotalBytes, 'c')));
    useUrl(server->httpsUrl(QStringLiteral("/slow/clock.bin")));
    QTemporaryDir temporary;
    QVERIFY(temporary.isValid());
    const ScopedEnvironment ownTemporary{{"TMPDIR", QFile::encodeName(temporary.path())}};

    InstallWizard wizard;
    RecordingPage::standInFor(wizard, InstallWizard::ChoosePathPageId);
    wizard.setStartId(InstallWizard::DownloadDAPageId);
    wizard.show();
    const Labels labels = labelsOf(wizard.page(InstallWizard::DownloadDAPageId));
    const QRegularExpression duration(QStringLiteral("^(\\d{2,}):(\\d{2}):(\\d{2})$"));
    const auto seconds = [&duration](const QString &text) {
        const QRegularExpressionMatch match = duration.match(text);
        return match.hasMatch()
            ? match.captured(1).toLongLong() * 3600 + match.captured(2).toLongLong() * 60 + match.captured(3).toLongLong()
            : qint64(-1);
    };
    QTRY_VERIFY_WITH_TIMEOUT(seconds(labels.elapse->text()) >= 2, 30000);
    auto *worker = wizard.findChild<iMyHttpsDLThread *>();
    QVERIFY(worker && worker->isRunning());

    const qint64 elapsed = seconds(labels.elapse->text());
    const QRegularExpressionMatch download =
        QRegularExpression(QStringLiteral("^(\\d+\\.\\d)/1\\.5 MB$")).match(labels.download->text());
    QVERIFY2(download.hasMatch(), qPrintable(labels.download->text()));
    const QRegularExpressionMatch speedMatch =
        QRegularExpression(QStringLiteral("^(\\d+) KB/s$")).match(labels.speed->text());
    QVERIFY2(speedMatch.hasMatch(), qPrintable(labels.speed->text()));
    const qint64 speed = speedMatch.captured(1).toLongLong();
    QVERIFY2(speed > 0, qPrintable(labels.speed->text()));
    // The bytes done, as far as the one decimal of the megabytes tells them.
    const double megabytes = download.captured(1).toDouble();
    QVERIFY2(megabytes < 1.5, qPrintable(labels.download->text()));
    const double fewest = qMax(0.0, (megabytes - 0.05) * 1048576.0);
    const double most = (megabytes + 0.05) * 1048576.0;
    const QString figures = QStringLiteral("%1, %2, %3, %4, %5%")
                                .arg(labels.elapse->text(), labels.speed->text(), labels.remain->text(),
                                     labels.download->text())
                                .arg(labels.bar->value());
    // Bytes per millisecond of the clock, which has run at least the seconds shown and less
    // than one more.
    QVERIFY2(speed >= qint64(fewest / ((elapsed + 1) * 1000.0)) && speed <= qint64(most / (elapsed * 1000.0)) + 1,
             qPrintable(figures));
    const qint64 remain = seconds(labels.remain->text());
    QVERIFY2(remain >= qint64((TotalBytes - most) / (speed * 1024.0)) - 1
                 && remain <= qint64((TotalBytes - fewest) / (speed * 1024.0)) + 1,
             qPrintable(figures));
    QVERIFY2(labels.bar->value() >= int(fewest * 100.0 / TotalBytes) && labels.bar->value() <= int(most * 100.0 / TotalBytes),
             qPrintable(figures));
}

void DownloadDAPageTest::failsWhenTheSetupCannotBeSaved_data()
{
    QTest::addColumn<bool>("noFolder");
    QTest::addColumn<QString>("warning");

    // No folder can be made for the download: the page has no path to write to.
    QTest::newRow("file path empty") << true << QStringLiteral("^daSetupFilePath File path is empry!$");
    // The folder was made, but no file can be made in it (the disk has no inode left).
    QTest::newRow("cannot be opened for writing") << false << QStringLiteral("^ Failed to open the target file  \".+\"$");
}

// The setup program is written as it arrives, so its file is made before the transfer: where
// it cannot be, the download fails at once, before anything is fetched.
void DownloadDAPageTest::failsWhenTheSetupCannotBeSaved()
{
    QFETCH(bool, noFolder);
    QFETCH(QString, warning);
    if (!PrivateMounts::canMount() || !TestFiles::SmallDisk::canMount())
        QSKIP("A read-only view of a folder and a small disk need root");
    QTemporaryDir temporary;
    QVERIFY(temporary.isValid());
    ScopedEnvironment environment;
    useUrl(server->httpsUrl(QStringLiteral("/ok.bin")));
    std::unique_ptr<PrivateMounts::Mount> readOnly;
    std::unique_ptr<PrivateMounts::Mount> fallbackReadOnly;
    std::unique_ptr<TestFiles::SmallDisk> disk;
    if (noFolder) {
        // Where the temporary folder cannot take new files the platform's own (/tmp) stands
        // in: with both read-only, no folder can be made for the download at all.
        environment.set("TMPDIR", QFile::encodeName(temporary.path()));
        readOnly = std::make_unique<PrivateMounts::Mount>(PrivateMounts::Mount::ReadOnlyView, temporary.path());
        QVERIFY2(readOnly->isMounted(), qPrintable(readOnly->error()));
        fallbackReadOnly = std::make_unique<PrivateMounts::Mount>(PrivateMounts::Mount::ReadOnlyView, QStringLiteral("/tmp"));
        QVERIFY2(fallbackReadOnly->isMounted(), qPrintable(fallbackReadOnly->error()));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^\\[TemporaryDir::open\\] Failed to make the temporary directory ")));
    } else {
        // Its own folder and the setup's folder: no third file or folder.
        disk = std::make_unique<TestFiles::SmallDisk>(temporary.filePath(QStringLiteral("disk")), 1 << 20, 2);
        QVERIFY(disk->isMounted());
        environment.set("TMPDIR", QFile::encodeName(disk->path()));
    }
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(warning));
    const qsizetype logged = server->accessLog().size();

    InstallWizard wizard;
    RecordingPage::standInFor(wizard, InstallWizard::ChoosePathPageId);
    wizard.setStartId(InstallWizard::DownloadDAPageId);
    wizard.show();
    QWizardPage *page = wizard.page(InstallWizard::DownloadDAPageId);
    QTRY_COMPARE_WITH_TIMEOUT(labelsOf(page).hint->text(), QLatin1String(RebootAdvice), EventTimeoutMs);
    QCOMPARE(wizard.currentId(), int(InstallWizard::DownloadDAPageId));
    QCOMPARE(firstButton(wizard)->text(), QStringLiteral("Reboot"));
    QCOMPARE(secondButton(wizard)->text(), QStringLiteral("Cancel"));
    QVERIFY(wizard.wizardValue(QStringLiteral("DASetupExists")).isNull());
    QVERIFY(wizard.findChildren<iMyHttpsDLThread *>().isEmpty());
    QCOMPARE(server->requestsSince(logged), QStringList());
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
    const QByteArray contents(qMax(size, 0), 'x');
    if (size >= 0) {
        QVERIFY(writeFile(shipped, contents));
        QVERIFY(QFile::setPermissions(shipped, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    }
    // The address is there and reachable, yet nothing is fetched.
    useSettings("<LocalDASetup>" + QByteArray(ShippedSetup) + "</LocalDASetup><DASetupUrl>"
                + server->httpsUrl(QStringLiteral("/ok.bin")).toUtf8() + "</DASetupUrl>");
    const qsizetype logged = server->accessLog().size();

    QString folder;
    {
        InstallWizard wizard;
        RecordingPage::standInFor(wizard, InstallWizard::ChoosePathPageId);
        wizard.setStartId(InstallWizard::DownloadDAPageId);
        wizard.show();
        QTRY_COMPARE_WITH_TIMEOUT(wizard.currentId(), int(InstallWizard::ChoosePathPageId), EventTimeoutMs);
        QVERIFY(wizard.findChildren<iMyHttpsDLThread *>().isEmpty());
        QCOMPARE(server->requestsSince(logged), QStringList());
        QCOMPARE(wizard.wizardValue(QStringLiteral("DMSize")).toDouble(), size >= 0 ? 3.5 : 0.0);
        QCOMPARE(wizard.wizardValue(QStringLiteral("DASetupExists")).toBool(), true);
        // What runs is a copy in a private folder of its own: the shipped folder holds the
        // product's data.bin, which would pass for the setup's package.
        const QString path = wizard.wizardValue(QStringLiteral("DASetupFilePath")).toString();
        folder = QFileInfo(path).absolutePath();
        QCOMPARE(QFileInfo(path).fileName(), QLatin1String(ShippedSetup));
        QCOMPARE(QFileInfo(folder).absolutePath(), QDir(temp.filePath(QStringLiteral("tmp"))).canonicalPath());
        QVERIFY(QFileInfo(folder).fileName().startsWith(QLatin1String("qt_temp.")));
        QCOMPARE(QFile::permissions(folder) & 0x7077, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                        | QFileDevice::ExeOwner);
        QCOMPARE(TestFiles::readFile(path, "<missing>"), size >= 0 ? contents : QByteArray("<missing>"));
        if (size >= 0) {
            QCOMPARE(QFile::permissions(path) & 0x7077, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                          | QFileDevice::ExeOwner);
            // The shipped file keeps its place, bytes and mode for another attempt.
            QCOMPARE(TestFiles::readFile(shipped), contents);
            QCOMPARE(QFile::permissions(shipped) & 0x7077, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
    }
    // Page 7 never ran: the copy and its folder go with the wizard.
    QVERIFY(!QFileInfo::exists(folder));
}

// Orvisto's folder is one everyone may create files in: a setup program there that another
// user put under the shipped name is not taken (it would run with the installation's
// rights); the page goes on as with no shipped setup.
void DownloadDAPageTest::shippedSetupOfAnotherUserIsIgnored()
{
    if (::geteuid() != 0)
        QSKIP("a file of another user needs root to make");
    const OtherUser::SharedFolder folder(QCoreApplication::applicationDirPath());
    QVERIFY(folder.isShared());
    QVERIFY(OtherUser::plantFile(shipped, "planted"));
    useSettings("<LocalDASetup>" + QByteArray(ShippedSetup) + "</LocalDASetup>");
    QTest::ignoreMessage(QtWarningMsg, qPrintable("[DownloadDAPage::useShippedSetup] Ignoring the setup program of "
                                                  "another user: \"" + shipped + "\""));

    InstallWizard wizard;
    RecordingPage::standInFor(wizard, InstallWizard::ChoosePathPageId);
    wizard.setStartId(InstallWizard::DownloadDAPageId);
    wizard.show();
    QTRY_COMPARE_WITH_TIMEOUT(wizard.currentId(), int(InstallWizard::ChoosePathPageId), EventTimeoutMs);
    QCOMPARE(wizard.wizardValue(QStringLiteral("DMSize")).toDouble(), 0.0);
    const QString path = wizard.wizardValue(QStringLiteral("DASetupFilePath")).toString();
    QVERIFY(!path.isEmpty());
    QVERIFY(!QFileInfo::exists(path));
    QCOMPARE(TestFiles::readFile(shipped), QByteArray("planted"));
}

void DownloadDAPageTest::downloadsTheSetup_data()
{
    QTest::addColumn<bool>("temporaryFolderMissing");
    QTest::newRow("in the temporary folder") << false;
    // The platform's fallback, never "/" + the name.
    QTest::newRow("TMPDIR names a missing folder") << true;
}

void DownloadDAPageTest::downloadsTheSetup()
{
    QFETCH(bool, temporaryFolderMissing);
    const QString sandboxTemporary = temp.filePath(QStringLiteral("tmp"));
    ScopedEnvironment environment;
    if (temporaryFolderMissing)
        environment.set("TMPDIR", QFile::encodeName(temp.filePath(QStringLiteral("missing"))));
    const QStringList rootBefore = QDir(QStringLiteral("/")).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);

    useUrl(server->httpsUrl(QStringLiteral("/ok.bin")));
    QTest::ignoreMessage(QtWarningMsg, "onDLDoneHTTPS nErrorCode  0");
    QTest::ignoreMessage(QtWarningMsg, "totalBytes:  100000 m_vtData.size() is: 100000");

    QString folder;
    {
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
        // The program keeps its name from the address, in a private folder of its own.
        QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("ok.bin"));
        folder = QFileInfo(path).absolutePath();
        QCOMPARE(QFileInfo(folder).absolutePath(),
                 temporaryFolderMissing ? QStringLiteral("/tmp") : QDir(sandboxTemporary).canonicalPath());
        QVERIFY2(QRegularExpression(QStringLiteral("^qt_temp\\.[A-Za-z0-9]{6}$")).match(QFileInfo(folder).fileName()).hasMatch(),
                 qPrintable(folder));
        QCOMPARE(QFile::permissions(folder) & 0x7077, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                        | QFileDevice::ExeOwner);
        QCOMPARE(TestFiles::readFile(path), TestFiles::readFile(server->wwwPath(QStringLiteral("ok.bin"))));
        QCOMPARE(QFile::permissions(path) & 0x7077,
                 QFileDevice::Permissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        QCOMPARE(wizard.wizardValue(QStringLiteral("DMSize")).toDouble(), 100000 / 1048576.0);
        QCOMPARE(wizard.wizardValue(QStringLiteral("DASetupExists")).toBool(), true);
    }
    QVERIFY(!QFileInfo::exists(folder));
    QCOMPARE(QDir(QStringLiteral("/")).entryList(QDir::AllEntries | QDir::Hidden | QDir::System), rootBefore);
}

void DownloadDAPageTest::failureShowsTheRebootAdvice_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("warnings");

    // Without a length nothing shows that a body is whole: refused as soon as the answer's
    // header shows it, before the body is held.
    QTest::newRow("no content length") << QStringLiteral("/chunked")
                                       << QStringList{QStringLiteral("onDLDoneHTTPS nErrorCode  23")};
    QTest::newRow("endless body without a length") << QStringLiteral("/endless")
                                                   << QStringList{QStringLiteral("onDLDoneHTTPS nErrorCode  23")};
    // The test's shortened bounds: connected within 5 s, 1 byte a second over 3 s.
    QTest::newRow("request never answered") << QStringLiteral("/silent")
                                            << QStringList{QStringLiteral("onDLDoneHTTPS nErrorCode  28")};
    QTest::newRow("server never answers the connection") << QStringLiteral("silent port")
                                                         << QStringList{QStringLiteral("onDLDoneHTTPS nErrorCode  28")};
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
    if (path.isEmpty())
        useUrl(QStringLiteral("https://127.0.0.1:1/setup.exe"));
    else if (path == QLatin1String("silent port"))
        useUrl(QStringLiteral("https://127.0.0.1:%1/setup.exe").arg(server->silentPort()));
    else
        useUrl(server->httpsUrl(path));
    for (const QString &warning : warnings)
        QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));

    InstallWizard wizard;
    RecordingPage::standInFor(wizard, InstallWizard::ChoosePathPageId);
    wizard.setStartId(InstallWizard::DownloadDAPageId);
    wizard.show();
    QWizardPage *page = wizard.page(InstallWizard::DownloadDAPageId);
    QTRY_COMPARE_WITH_TIMEOUT(labelsOf(page).hint->text(), QLatin1String(RebootAdvice), EventTimeoutMs);
    QCOMPARE(wizard.currentId(), int(InstallWizard::DownloadDAPageId));
    // Under the advice, the log that tells what failed.
    QCOMPARE(namedLogs(page), QStringList{WizardLog::path()});
    QVERIFY(QFileInfo(WizardLog::path()).isFile());
    QCOMPARE(firstButton(wizard)->text(), QStringLiteral("Reboot"));
    QVERIFY(firstButton(wizard)->isVisible());
    QCOMPARE(secondButton(wizard)->text(), QStringLiteral("Cancel"));
    QVERIFY(secondButton(wizard)->isVisible());
    QVERIFY(wizard.wizardValue(QStringLiteral("DASetupExists")).isNull());
}

// The announced length is checked against the free space of the setup's disk as soon as the
// header shows it: a setup that cannot fit ends at once with the space message, before its
// body is held anywhere, however fast the server sends.
void DownloadDAPageTest::fullDiskShowsTheSpaceMessage_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<qint64>("announced");
    QTest::addColumn<qint64>("diskBytes");

    QTest::newRow("100,000 bytes for a 64 KiB disk") << QStringLiteral("/ok.bin") << qint64(100000) << qint64(64 * 1024);
    // A sparse file on the server's disk: nginx announces 1 TiB and sends zeros as fast as it can.
    QTest::newRow("1 TiB announced") << QStringLiteral("/tera.bin") << (qint64(1) << 40) << qint64(1 << 20);
}

void DownloadDAPageTest::fullDiskShowsTheSpaceMessage()
{
    QFETCH(QString, path);
    QFETCH(qint64, announced);
    QFETCH(qint64, diskBytes);
    if (!TestFiles::SmallDisk::canMount())
        QSKIP(TestFiles::SmallDisk::skipReason());
    const QString small = temp.filePath(QStringLiteral("small"));
    TestFiles::SmallDisk disk(small, diskBytes);
    QVERIFY2(disk.isMounted(), "mount -t tmpfs failed");
    const ScopedEnvironment smallTemporary{{"TMPDIR", small.toLocal8Bit()}};
    if (path == QLatin1String("/tera.bin")) {
        QFile tera(server->wwwPath(QStringLiteral("tera.bin")));
        QVERIFY(tera.open(QIODevice::WriteOnly) && tera.resize(announced));
    }
    const auto removeTera = qScopeGuard([this] { QFile::remove(server->wwwPath(QStringLiteral("tera.bin"))); });

    useUrl(server->httpsUrl(path));
    const qsizetype logged = server->accessLog().size();
    QTest::ignoreMessage(QtWarningMsg, qPrintable(QString::fromLatin1(NoRoom).arg(announced)));
    QTest::ignoreMessage(QtWarningMsg, "onDLDoneHTTPS nErrorCode  23");
    QTest::ignoreMessage(QtWarningMsg, BreakWarning);
    InstallWizard wizard;
    RecordingPage::standInFor(wizard, InstallWizard::ChoosePathPageId);
    wizard.setStartId(InstallWizard::DownloadDAPageId);
    const qint64 idle = memoryKiB("VmRSS");
    QVERIFY(idle > 0 && resetPeakMemory());
    wizard.show();
    QWizardPage *page = wizard.page(InstallWizard::DownloadDAPageId);
    QTRY_COMPARE_WITH_TIMEOUT(labelsOf(page).hint->text(), QLatin1String(SpaceMessage), EventTimeoutMs);
    QCOMPARE(wizard.currentId(), int(InstallWizard::DownloadDAPageId));
    QVERIFY(!firstButton(wizard)->isVisible());
    QCOMPARE(secondButton(wizard)->text(), QStringLiteral("OK"));
    QVERIFY(secondButton(wizard)->isVisible());
    QVERIFY(wizard.wizardValue(QStringLiteral("DASetupExists")).isNull());
    // The size was known and shown; nothing of the body was kept.
    QVERIFY2(labelsOf(page).download->text().endsWith(QStringLiteral("/%1 MB").arg(announced / 1048576.0, 0, 'f', 1)),
             qPrintable(labelsOf(page).download->text()));
    const QStringList folders = QDir(small).entryList({QStringLiteral("qt_temp.*")}, QDir::Dirs);
    QCOMPARE(folders.size(), 1);
    const QFileInfoList files = QDir(small + QLatin1Char('/') + folders.first()).entryInfoList(QDir::Files);
    QCOMPARE(files.size(), 1);
    QCOMPARE(files.first().size(), qint64(0));
    const qint64 peak = memoryKiB("VmHWM");
    QVERIFY2(peak - idle < MemoryBoundKiB, qPrintable(QStringLiteral("%1 KiB idle, %2 KiB at the peak").arg(idle).arg(peak)));
    // The transfer ended at the header: the server could send only what the connection buffers.
    const QString line = QStringLiteral("\"GET %1 HTTP/1.1\" 200 ").arg(path);
    QTRY_VERIFY_WITH_TIMEOUT(server->accessLog().mid(logged).filter(line).size() == 1, EventTimeoutMs);
    const qint64 sent = server->accessLog().mid(logged).filter(line).first().section(QLatin1Char(' '), -1).toLongLong();
    QVERIFY2(sent < 64 * 1048576, qPrintable(QString::number(sent)));
}

// A setup of 1 GiB goes to its file as it arrives: the wizard's memory stays within its bound,
// and the pinned digest, computed on the way, is that of the file as it lies on the disk.
void DownloadDAPageTest::streamsALargeSetupToItsFile()
{
    constexpr qint64 Size = qint64(1) << 30;
    constexpr qint64 Block = 1 << 20;
    // Each MiB differs from the others: a block lost, doubled or out of place changes the digest.
    const QString served = server->wwwPath(QStringLiteral("large.bin"));
    const auto removeServed = qScopeGuard([&served] { QFile::remove(served); });
    {
        QFile file(served);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QByteArray block(Block, Qt::Uninitialized);
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(block.data()), Block / 4);
        for (qint64 written = 0; written < Size; written += Block) {
            const qint64 index = written / Block;
            std::memcpy(block.data(), &index, sizeof index);
            QCOMPARE(file.write(block), Block);
        }
    }
    const QString digest = sha256Of(served);
    QCOMPARE(digest.size(), 64);
    useSettings("<DASetupUrl>" + server->httpsUrl(QStringLiteral("/large.bin")).toUtf8() + "</DASetupUrl><DASetupSha256>"
                + digest.toLatin1() + "</DASetupSha256>");
    QTest::ignoreMessage(QtWarningMsg, "onDLDoneHTTPS nErrorCode  0");
    QTest::ignoreMessage(QtWarningMsg, "totalBytes:  1073741824 m_vtData.size() is: 1073741824");

    InstallWizard wizard;
    RecordingPage::standInFor(wizard, InstallWizard::ChoosePathPageId);
    wizard.setStartId(InstallWizard::DownloadDAPageId);
    const qint64 idle = memoryKiB("VmRSS");
    QVERIFY(idle > 0 && resetPeakMemory());
    wizard.show();
    QTRY_COMPARE_WITH_TIMEOUT(wizard.currentId(), int(InstallWizard::ChoosePathPageId), EventTimeoutMs);
    const qint64 peak = memoryKiB("VmHWM");
    const QString figures = QStringLiteral("%1 KiB idle, %2 KiB at the peak").arg(idle).arg(peak);
    QVERIFY2(peak - idle < MemoryBoundKiB, qPrintable(figures));
    qInfo().noquote() << "The wizard's memory for a 1 GiB setup:" << figures;
    const QString path = wizard.wizardValue(QStringLiteral("DASetupFilePath")).toString();
    QCOMPARE(QFileInfo(path).size(), Size);
    QCOMPARE(sha256Of(path), digest);
    QCOMPARE(labelsOf(wizard.page(InstallWizard::DownloadDAPageId)).download->text(), QStringLiteral("1024.0/1024.0 MB"));
}

void DownloadDAPageTest::cancelEndsTheTransferFirst_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("total");
    QTest::addColumn<qint64>("size");
    QTest::newRow("64 MiB") << QStringLiteral("/slow/big.bin") << QStringLiteral("/64.0 MB") << qint64(64) * 1048576;
    // An announced length beyond 32 bits is shown as it is.
    QTest::newRow("5 GiB") << QStringLiteral("/slow/huge.bin") << QStringLiteral("/5120.0 MB")
                           << qint64(5) * 1024 * 1048576;
}

void DownloadDAPageTest::cancelEndsTheTransferFirst()
{
    QFETCH(QString, path);
    QFETCH(QString, total);
    QFETCH(qint64, size);
    // At 256 KiB a second: still running when the user cancels.
    useUrl(server->httpsUrl(path));
    // The download's file lands in a temporary folder of this test alone.
    QTemporaryDir temporary;
    QVERIFY(temporary.isValid());
    const ScopedEnvironment ownTemporary{{"TMPDIR", QFile::encodeName(temporary.path())}};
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
    QTRY_VERIFY_WITH_TIMEOUT(labels.download->text().endsWith(total) && !labels.download->text().startsWith(QLatin1String("0.0/")), EventTimeoutMs);
    QVERIFY(worker->isRunning());
    // The program's private folder, where the body is written as it arrives.
    const QStringList folders = QDir(temporary.path()).entryList(setupPattern, QDir::Dirs);
    QCOMPARE(folders.size(), 1);
    const QString setup = temporary.filePath(folders.first() + QLatin1Char('/') + QFileInfo(path).fileName());
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(setup).size() > 0, EventTimeoutMs);
    QVERIFY(QFileInfo(setup).size() < size);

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
    QCOMPARE(QDir(temporary.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());

    // The worker's end was queued before the wizard closed; it reports the stopped transfer.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^onDLDoneHTTPS nErrorCode  (23|42)$")));
    QTest::ignoreMessage(QtWarningMsg, "[DownloadDAPage::onDaSetupDownloadDone] Download progress has been break!");
    QCoreApplication::processEvents();
    // The server saw the transfer end early.
    const QString bigLine = QStringLiteral("\"GET %1 HTTP/1.1\" 200 ").arg(path);
    QTRY_VERIFY_WITH_TIMEOUT(server->accessLog().filter(bigLine).size() == 1, EventTimeoutMs);
    const qint64 sent = server->accessLog().filter(bigLine).first().section(QLatin1Char(' '), -1).toLongLong();
    QVERIFY2(sent < size, qPrintable(QString::number(sent)));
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

// A network that cuts the connection: the worker asks for the rest, and the page's figures go
// on from where they were.
void DownloadDAPageTest::resumesThroughCutConnections_data()
{
    QTest::addColumn<QStringList>("cuts");  // answer bytes per connection before the cut
    QTest::addColumn<bool>("completes");

    QTest::newRow("cut at 30 % and 70 %") << QStringList{"300000", "400000"} << true;
    QTest::newRow("four cuts in a row") << QStringList{"300000", "200000", "200000", "200000"} << false;
}

void DownloadDAPageTest::resumesThroughCutConnections()
{
    QFETCH(QStringList, cuts);
    QFETCH(bool, completes);

    QByteArray body(1000000, Qt::Uninitialized);
    for (qsizetype i = 0; i < body.size(); ++i)
        body[i] = char((i * 7919) >> 5);
    QVERIFY(writeFile(server->wwwPath(QStringLiteral("resume.bin")), body));
    CutProxyProcess proxy(server->httpsPort(), cuts);
    QVERIFY(proxy.port() > 0);
    useUrl(proxy.url(QStringLiteral("https"), QStringLiteral("/resume.bin")));
    // Each cut is followed by another try, three at most.
    for (qsizetype attempt = 2; attempt <= qMin(cuts.size() + 1, qsizetype(4)); ++attempt) {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(
            "^\\[iMyHttpsDLThread::download_to_buffer\\] The transfer broke off with code 18 after \\d+ of 1000000 "
            "bytes; try %1 of 4 in %2 s$").arg(attempt).arg(1 << (attempt - 2))));
    }
    if (completes) {
        QTest::ignoreMessage(QtWarningMsg, "onDLDoneHTTPS nErrorCode  0");
        QTest::ignoreMessage(QtWarningMsg, "totalBytes:  1000000 m_vtData.size() is: 1000000");
    } else {
        QTest::ignoreMessage(QtWarningMsg, "onDLDoneHTTPS nErrorCode  18");
        QTest::ignoreMessage(QtWarningMsg, "[DownloadDAPage::onDaSetupDownloadDone] Download progress has been break!");
    }

    InstallWizard wizard;
    RecordingPage::standInFor(wizard, InstallWizard::ChoosePathPageId);
    wizard.setStartId(InstallWizard::DownloadDAPageId);
    wizard.show();
    // The form is built on entry; the first refresh comes a second later.
    const Labels labels = labelsOf(wizard.page(InstallWizard::DownloadDAPageId));
    QList<int> barValues;
    connect(labels.bar, &QProgressBar::valueChanged, this, [&barValues](int value) { barValues << value; });
    if (completes) {
        QTRY_COMPARE_WITH_TIMEOUT(wizard.currentId(), int(InstallWizard::ChoosePathPageId), 60000);
        QCOMPARE(labels.hint->text(), QStringLiteral("Download Completed!"));
        const QString path = wizard.wizardValue(QStringLiteral("DASetupFilePath")).toString();
        QVERIFY(TestFiles::readFile(path) == body);
        QCOMPARE(labels.download->text(), QStringLiteral("1.0/1.0 MB"));
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(labels.hint->text(), QLatin1String(RebootAdvice), 60000);
        QCOMPARE(wizard.currentId(), int(InstallWizard::DownloadDAPageId));
        QCOMPARE(firstButton(wizard)->text(), QStringLiteral("Reboot"));
        QVERIFY(wizard.wizardValue(QStringLiteral("DASetupExists")).isNull());
    }
    QCOMPARE(proxy.connections(), cuts.size() + (completes ? 1 : 0));
    // Refreshed once a second over several seconds of waits: the bar stood still or went on.
    QVERIFY2(barValues.size() >= 2, qPrintable(QString::number(barValues.size())));
    for (qsizetype i = 1; i < barValues.size(); ++i)
        QVERIFY2(barValues.at(i) >= barValues.at(i - 1), qPrintable(QString::number(barValues.at(i))));
    QCOMPARE(barValues.last(), completes ? 100 : barValues.last());
}

// DASetupSha256: only a setup program of that digest goes on; any other is a failed download
// and is removed, never run. The rows without the setting are the other tests of this page.
void DownloadDAPageTest::pinnedDigest_data()
{
    QTest::addColumn<bool>("shippedSetup");
    QTest::addColumn<QString>("pin");  // "{digest}" is the file's own digest
    QTest::addColumn<bool>("matches");

    const QString other = QString(64, QLatin1Char('0'));
    QTest::newRow("download, matching") << false << QStringLiteral("{digest}") << true;
    QTest::newRow("download, matching in capitals") << false << QStringLiteral(" {DIGEST} ") << true;
    QTest::newRow("download, differing") << false << other << false;
    QTest::newRow("download, not a digest") << false << QStringLiteral("abc") << false;
    QTest::newRow("shipped, matching") << true << QStringLiteral("{digest}") << true;
    QTest::newRow("shipped, differing") << true << other << false;
}

void DownloadDAPageTest::pinnedDigest()
{
    QFETCH(bool, shippedSetup);
    QFETCH(QString, pin);
    QFETCH(bool, matches);

    const QByteArray contents = shippedSetup ? QByteArray(5000, 's') : TestFiles::readFile(server->wwwPath(QStringLiteral("ok.bin")));
    const QString digest = QString::fromLatin1(QCryptographicHash::hash(contents, QCryptographicHash::Sha256).toHex());
    pin.replace(QLatin1String("{digest}"), digest).replace(QLatin1String("{DIGEST}"), digest.toUpper());
    QByteArray settings = "<DASetupSha256>" + pin.toUtf8() + "</DASetupSha256>";
    if (shippedSetup) {
        QVERIFY(writeFile(shipped, contents));
        settings += "<LocalDASetup>" + QByteArray(ShippedSetup) + "</LocalDASetup>";
    } else {
        settings += "<DASetupUrl>" + server->httpsUrl(QStringLiteral("/ok.bin")).toUtf8() + "</DASetupUrl>";
        QTest::ignoreMessage(QtWarningMsg, "onDLDoneHTTPS nErrorCode  0");
        QTest::ignoreMessage(QtWarningMsg, "totalBytes:  100000 m_vtData.size() is: 100000");
    }
    useSettings(settings);
    const QDir temporary(temp.filePath(QStringLiteral("tmp")));
    const QStringList foldersBefore = temporary.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    if (!matches) {
        QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral(
            "[DownloadDAPage::checkPinnedDigest] The setup program's SHA-256 is %1, DASetupSha256 asks for %2: the file "
            "is removed").arg(digest, pin.trimmed().toLower())));
    }

    InstallWizard wizard;
    RecordingPage::standInFor(wizard, InstallWizard::ChoosePathPageId);
    wizard.setStartId(InstallWizard::DownloadDAPageId);
    wizard.show();
    QWizardPage *page = wizard.page(InstallWizard::DownloadDAPageId);
    if (matches) {
        QTRY_COMPARE_WITH_TIMEOUT(wizard.currentId(), int(InstallWizard::ChoosePathPageId), EventTimeoutMs);
        QCOMPARE(TestFiles::readFile(wizard.wizardValue(QStringLiteral("DASetupFilePath")).toString()), contents);
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(labelsOf(page).hint->text(), QLatin1String(RebootAdvice), EventTimeoutMs);
    QCOMPARE(firstButton(wizard)->text(), QStringLiteral("Reboot"));
    // Never handed on to the pages that run it, and gone from its private folder.
    QCOMPARE(wizard.currentId(), int(InstallWizard::DownloadDAPageId));
    QVERIFY(wizard.wizardValue(QStringLiteral("DASetupFilePath")).isNull());
    const QStringList folders = temporary.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &folder : folders) {
        if (!foldersBefore.contains(folder))
            QCOMPARE(QDir(temporary.filePath(folder)).entryList(QDir::Files), QStringList());
    }
    if (shippedSetup)
        QCOMPARE(TestFiles::readFile(shipped), contents);  // the shipped file stays for another attempt
}

QTEST_MAIN(DownloadDAPageTest)
#include "tst_downloaddapage.moc"
