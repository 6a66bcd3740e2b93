// The product installation page with real child programs: Brevanta (the real one, and a
// stand-in for its exit codes), the extension tool, the version check against the package
// header, the language and the product-specific configuration, a real full disk, the advance
// that waits for both the work and the ten-second bar, a close request that cannot interrupt
// Brevanta, and a cancel that asks Brevanta to end and leaves no child.
// The test's own folder is Orvisto's: Brevanta.exe, data.bin and CurrentPid.cfg go there.
#include "wizardtestsupport.h"

#include "installsandbox.h"

#include "hdasysconfigreader.h"
#include "installsteps.h"
#include "installwizard.h"
#include "otheruser.h"

#include <QDomDocument>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <sys/stat.h>
#include <unistd.h>

using namespace WizardTest;
using namespace InstallTest;

namespace {

// Relative to the Download Manager's folder. The same string goes into package() and builds the
// path of the installed configuration, so the version check compares the two sides of one product.
// Changing it in one place would separate them.
const char ConfigFile[] = "Plugins/Orbit Clipper/plugin.xml";
const char InstallingText[] = "Installing Orbit Clipper plugin...";
const char ErrorText[] = "An error occurred when trying to install. Reboot your computer and try the installation again.";
const char DiskText[] =
    "There is not enough space in the location you've chosen for the installation. Please free up some space and try again.";
// The bar needs ten seconds; a generous bound for a loaded machine.
constexpr int BarTimeoutMs = 60000;

// Resolves name beside the running test binary, not in the sandbox. Files made through it outlive
// a Sandbox, which is why cleanup() has to remove them by name.
QString ownFile(const char *name)
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(name);
}

// The text of the element name directly under the root.
QString rootValue(const QString &file, const QString &name)
{
    QDomDocument document;
    // The two bracketed results keep a failed comparison readable: a file that does not parse, an
    // element that is absent and an element that is empty (which gives an empty string) all look
    // different in the test output.
    if (!document.setContent(readFile(file)))
        return QStringLiteral("<unreadable>");
    const QDomElement element = document.documentElement().firstChildElement(name);
    return element.isNull() ? QStringLiteral("<missing>") : element.text();
}

} // namespace

// Qt Test calls init() and cleanup() around each test function and, for functions with a _data()
// partner, around each row. So a row starts from one known state: package 1.0/5, installed
// configuration 1.0/4, both programs in place and no product id file. A test changes what it needs
// before start(), because the page begins its checks as soon as the wizard is shown.
class InstallProdPageTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void installsWithTheRealBrevanta();
    void versionCheck_data();
    void versionCheck();
    void failedStepShowsTheRebootText_data();
    void failedStepShowsTheRebootText();
    void failurePageNamesBothLogs();
    void fullDiskOffersOnlyOk_data();
    void fullDiskOffersOnlyOk();
    void productSpecificConfiguration_data();
    void productSpecificConfiguration();
    void productIdFileOfAnotherUserIsIgnored();
    void copyOnAFullDiskKeepsTheConfiguration();
    void copyKeepsTheModeAndOwner();
    void waitsForTheBarAfterQuickWork_data();
    void waitsForTheBarAfterQuickWork();
    void waitsForTheWorkAfterTheBar_data();
    void waitsForTheWorkAfterTheBar();
    void closeRequestWhileBrevantaRunsIsIgnored();
    void cancelEndsAndReapsBrevanta();
    void stopKillsAProgramThatDoesNotEnd();

private:
    // Stands in for the user's cache folder, which holds Orvisto's own log.
    QTemporaryDir logFolder;
    void start(InstallWizard &wizard);
    QLabel *hint(InstallWizard &wizard) const;
    QProgressBar *bar(InstallWizard &wizard) const;
    // This and the two helpers below go through sandbox, so they may be called only between init()
    // and cleanup(), when the pointer is set.
    QString configPath() const { return sandbox->daFolder() + QLatin1Char('/') + QLatin1String(ConfigFile); }
    QString configFolder() const { return QFileInfo(configPath()).absolutePath(); }
    QString cordelix() const { return configFolder() + QStringLiteral("/Cordelix.exe"); }
    static QString brevanta() { return ownFile("Brevanta.exe"); }

    // Rebuilt by init() and dropped by cleanup(), so no row sees the folders of the row before it.
    std::unique_ptr<Sandbox> sandbox;
};

void InstallProdPageTest::initTestCase()
{
    // installsWithTheRealBrevanta() switches to one of these languages by its code, so a changed
    // set of test languages is reported here first and not as an odd failure later.
    QCOMPARE(LanguageEnumerator::instance()->count(), 3);
    QVERIFY(useCurrentLanguage());
    QVERIFY(logFolder.isValid());
    // Has to come before the tests: the failure page is expected to name WizardLog::path() as its
    // first log.
    QVERIFY(startWizardLog(logFolder.path()));
}

void InstallProdPageTest::init()
{
    // The page's background picture is not in the test languages.
    failOnUnexpectedWarnings(true);
    sandbox = std::make_unique<Sandbox>();
    QVERIFY(sandbox->isValid());
    QVERIFY(sandbox->install(sandbox->daFolder()));
    // Brevanta's package lies beside it, as data.bin; a stand-in Brevanta by default.
    QVERIFY(writeFile(ownFile("data.bin"), package(QLatin1String(ConfigFile), "1.0", "5")));
    QVERIFY(placeTool(brevanta()));
    // A file left by an interrupted run would choose another product id. Without it the page looks
    // for -1.xml.
    QFile::remove(ownFile("CurrentPid.cfg"));
    QVERIFY(placeTool(cordelix()));
    // An earlier version of the product is installed.
    QVERIFY(writeFile(configPath(), configuration("DAAppConfiguration", "1.0", "4")));
}

void InstallProdPageTest::cleanup()
{
    // Undoes the switch to "DEger" made by one of the tests; others expect US and eng in the
    // configuration.
    LanguageContext::setLanguage(LanguageEnumerator::instance()->current());
    sandbox.reset();
    // These three lie beside the test binary, outside the sandbox, so resetting the sandbox does
    // not take them away and the next row would find them.
    for (const char *name : {"Brevanta.exe", "data.bin", "CurrentPid.cfg"})
        QFile::remove(ownFile(name));
}

void InstallProdPageTest::start(InstallWizard &wizard)
{
    // The start id must be set before show(), because QWizard enters its first page when it is
    // shown. The page's opening checks are done by the time this returns, so tests can compare the
    // hint text for a refusal right after it, without waiting.
    wizard.setStartId(InstallWizard::InstallProdPageId);
    wizard.show();
}

QLabel *InstallProdPageTest::hint(InstallWizard &wizard) const
{
    // Found by object name, in two steps: the page, then the label inside it. findChild() gives
    // null for an unknown name and the result is used unchecked, so the names "installProdPage",
    // "hintLabel" and "progressBar" have to stay the same in the page and here.
    return wizard.findChild<QWizardPage *>(QStringLiteral("installProdPage"))->findChild<QLabel *>(QStringLiteral("hintLabel"));
}

QProgressBar *InstallProdPageTest::bar(InstallWizard &wizard) const
{
    return wizard.findChild<QWizardPage *>(QStringLiteral("installProdPage"))->findChild<QProgressBar *>(QStringLiteral("progressBar"));
}

void InstallProdPageTest::installsWithTheRealBrevanta()
{
    // QFile::copy() does not overwrite an existing file, so the program that init() placed has to
    // go first.
    QVERIFY(QFile::remove(brevanta()));
    QVERIFY(QFile::copy(QStringLiteral(BREVANTA_PATH), brevanta()));
    // A product configuration from an earlier version, which Brevanta's tree does not hold.
    QVERIFY(writeFile(configPath(), configuration("DAAppConfiguration", "1.0", "4")));
    // "DEger" is country and language in one code. The checks at the end expect it split into DE
    // for Country and ger for Language.
    LanguageContext::setLanguage(LanguageEnumerator::instance()->at(LanguageEnumerator::instance()->indexOf("DEger")));
    // Arranged before the run, so that the tool leaves a copy of plugin.xml as it found it, under
    // the name Cordelix.exe.peeked. That copy is what proves the order: language first, tool
    // second.
    QVERIFY(peek(cordelix(), QStringLiteral("plugin.xml")));
    // QTest::ignoreMessage() also fails the test if the message does not come, so these lines
    // check the paths the page uses. There is no CurrentPid.cfg here, hence -1.xml.
    QTest::ignoreMessage(QtDebugMsg, qPrintable("pid file: \"" + ownFile("CurrentPid.cfg") + "\""));
    QTest::ignoreMessage(QtDebugMsg, qPrintable("ProdConfigPath: \"" + configFolder() + "/Config/-1.xml\""));

    InstallWizard wizard;
    // Connected before start(), so it also counts the entry to the installation page. The two
    // changes expected below are that entry and the advance to the finish page.
    QSignalSpy pages(&wizard, &QWizard::currentIdChanged);
    QVERIFY(pages.isValid());
    start(wizard);
    QTRY_COMPARE_WITH_TIMEOUT(wizard.currentId(), int(InstallWizard::FinishPageId), BarTimeoutMs);
    QCOMPARE(pages.size(), 2);
    QCOMPARE(bar(wizard)->value(), 100);

    // Brevanta put the package's files into the Download Manager's folder.
    QCOMPARE(readFile(sandbox->daFolder() + QStringLiteral("/plugin/readme.txt")), QByteArray("plug-in file\n"));
    // Country and language as plain elements, written before the tool ran.
    QCOMPARE(arguments(cordelix()), QStringList{QStringLiteral("install")});
    const QString peeked = cordelix() + QStringLiteral(".peeked");
    // Read from the copy taken while the tool ran; the last check reads the configuration itself
    // and shows that the value is still there after the installation.
    QCOMPARE(rootValue(peeked, QStringLiteral("Country")), QStringLiteral("DE"));
    QCOMPARE(rootValue(peeked, QStringLiteral("Language")), QStringLiteral("ger"));
    QCOMPARE(rootValue(configPath(), QStringLiteral("Country")), QStringLiteral("DE"));
}

void InstallProdPageTest::versionCheck_data()
{
    QTest::addColumn<QByteArray>("installedName");
    QTest::addColumn<QByteArray>("installedNumber");
    QTest::addColumn<QString>("packageName");
    QTest::addColumn<QString>("packageNumber");
    QTest::addColumn<bool>("goesOn");

    // Refused because the names are equal and 7 > 5. The next row has the same numbers but another
    // name, and goes on: numbers count only between equal names.
    QTest::newRow("same name, higher number installed") << QByteArray("1.0") << QByteArray("7") << "1.0" << "5" << false;
    QTest::newRow("names differ") << QByteArray("1.0") << QByteArray("7") << "2.0" << "5" << true;
    // "Beta" and "beta" count as different names, so 7 against 5 is not compared. A comparison
    // that ignores case would refuse this row.
    QTest::newRow("names differ in case only") << QByteArray("Beta") << QByteArray("7") << "beta" << "5" << true;
    QTest::newRow("same version again") << QByteArray("1.0") << QByteArray("5") << "1.0" << "5" << true;
    QTest::newRow("older installed") << QByteArray("1.0") << QByteArray("4") << "1.0" << "5" << true;
    // As text "10" sorts before "9" and the installation would go on; as numbers 10 > 9, so it is
    // refused.
    QTest::newRow("numbers compare as numbers, not text") << QByteArray("1.0") << QByteArray("10") << "1.0" << "9" << false;
    // "12a" becomes 0 as a whole, and 0 < 1 goes on. Reading just the leading digits would give 12
    // > 1 and a refusal.
    QTest::newRow("installed number not a number counts as 0") << QByteArray("1.0") << QByteArray("12a") << "1.0" << "1" << true;
    // The reverse case: "x" becomes 0, and the installed 1 is larger than 0, so the page refuses.
    QTest::newRow("package number not a number counts as 0") << QByteArray("1.0") << QByteArray("1") << "1.0" << "x" << false;
    // Both values lie above 2147483647, the largest signed 32-bit number. Parsed as signed ints
    // both would fail and count as 0, which makes them equal and lets the row go on; as unsigned
    // numbers the installed one is larger by one.
    QTest::newRow("unsigned 32-bit numbers") << QByteArray("1.0") << QByteArray("4294967295") << "1.0" << "4294967294" << false;
    // An empty installed name tells versionCheck() to remove the configuration file instead of
    // writing one.
    QTest::newRow("no product configuration yet") << QByteArray() << QByteArray() << "1.0" << "5" << true;
}

void InstallProdPageTest::versionCheck()
{
    QFETCH(QByteArray, installedName);
    QFETCH(QByteArray, installedNumber);
    QFETCH(QString, packageName);
    QFETCH(QString, packageNumber);
    QFETCH(bool, goesOn);

    // Replaces the 1.0/5 package from init() with the row's own version.
    QVERIFY(writeFile(ownFile("data.bin"), package(QLatin1String(ConfigFile), packageName, packageNumber)));
    // A missing configuration is no reason to refuse: the reader warns that it cannot open the
    // file, and the installation goes on.
    if (installedName.isEmpty()) {
        QVERIFY(QFile::remove(configPath()));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(
                                               "^\\[HDASysConfigReader::setup\\] Failed to open the DA configuration file \".*plugin.xml\"$")));
    } else {
        QVERIFY(writeFile(configPath(), configuration("DAAppConfiguration", installedName, installedNumber)));
    }
    // The warning quotes the texts as they were given and not the parsed numbers: the row with
    // package number "x" expects "x" in the message, not 0.
    if (!goesOn) {
        QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("[InstallProdPage::checkProdVersion] The current version [ \"%1\" : \"%2\" ] "
                                                                     "is larger than the package version [ \"%3\" : \"%4\" ]!")
                                                          .arg(QString::fromUtf8(installedName), QString::fromUtf8(installedNumber),
                                                               packageName, packageNumber)));
    }
    // Brevanta is held: the row only looks at whether the installation goes on.
    QVERIFY(hold(brevanta()));

    InstallWizard wizard;
    start(wizard);
    if (goesOn) {
        QCOMPARE(hint(wizard)->text(), QLatin1String(InstallingText));
        QTRY_VERIFY_WITH_TIMEOUT(hasRun(brevanta()), EventTimeoutMs);
        QCOMPARE(arguments(brevanta()), QStringList());
        QCOMPARE(wizard.page(InstallWizard::InstallProdPageId)->parentWidget()->styleSheet(),
                 QStringLiteral(".QFrame { background-image: url(:/images/installprodbg.png); }"));
        QCOMPARE(firstButton(wizard)->text(), QStringLiteral("Next"));
        QCOMPARE(secondButton(wizard)->text(), QStringLiteral("Cancel"));
        // While a child runs the buttons are shown but disabled, so the user can neither move on
        // nor cancel with them.
        for (QAbstractButton *button : {firstButton(wizard), secondButton(wizard)}) {
            QVERIFY(button->isVisible());
            QVERIFY(!button->isEnabled());
        }
        // Lets the held program end; nothing after Brevanta's start matters for these rows.
        QVERIFY(release(brevanta()));
        return;
    }
    // No waiting here: the refusal is decided during start(), before a child is started, and
    // leaves a page with the text and an OK button.
    QCOMPARE(hint(wizard)->text(), QStringLiteral("Zandrel Orbit Clipper is already installed on this computer."));
    QVERIFY(bar(wizard)->isHidden());
    QVERIFY(firstButton(wizard)->isHidden());
    QCOMPARE(secondButton(wizard)->text(), QStringLiteral("OK"));
    QVERIFY(!hasRun(brevanta()));
}

void InstallProdPageTest::failedStepShowsTheRebootText_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QByteArray>("exitCode");
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<bool>("toolRuns");

    // The pattern's %1 takes two quoted numbers, the exit code and the QProcess exit status. arg()
    // returns a new string, so one pattern serves several rows. A normal exit with 5 gives "5"
    // "0"; a killed program gives "9" "1", because on Unix QProcess reports the signal number as
    // the code and CrashExit is 1.
    const QString brevantaFailed =
        QStringLiteral("^\\[InstallProdPage::onBrevantaFinished\\] Failed to install the plugin \"Orbit Clipper\" %1$");
    const QString toolFailed = QStringLiteral("^\\[InstallProdPage::onCordelixFinished\\] Failed to execute the extension %1$");
    QTest::newRow("Brevanta exits with 5") << "brevanta" << QByteArray("5") << QStringList{brevantaFailed.arg("\"5\" \"0\"")} << false;
    QTest::newRow("Brevanta exits with 13") << "brevanta" << QByteArray("13") << QStringList{brevantaFailed.arg("\"13\" \"0\"")} << false;
    QTest::newRow("Brevanta killed") << "brevanta" << QByteArray("kill") << QStringList{brevantaFailed.arg("\"9\" \"1\"")} << false;
    QTest::newRow("tool exits with 1") << "tool" << QByteArray("1") << QStringList{toolFailed.arg("\"1\" \"0\"")} << true;
    QTest::newRow("tool killed") << "tool" << QByteArray("kill") << QStringList{toolFailed.arg("\"9\" \"1\"")} << true;
    // Brevanta has run successfully by then: this failure comes at the second step, so toolRuns is
    // false while Brevanta's own run is still expected.
    QTest::newRow("tool cannot start")
        << "tool not runnable" << QByteArray()
        << QStringList{QStringLiteral("^\\[InstallProdPage::startCordelix\\] Failed to initialize the execution for the extension!$")}
        << false;
    QTest::newRow("Brevanta cannot start")
        << "brevanta not runnable" << QByteArray()
        << QStringList{QStringLiteral("^\\[InstallProdPage::startBrevanta\\] Failed to initialize the prod installation!$")} << false;
    QTest::newRow("no Brevanta.exe")
        << "no brevanta" << QByteArray()
        << QStringList{QStringLiteral("^\\[PackageChecker::PackageChecker\\] Failed to open the package file!$")} << false;
    // Brevanta.exe is there but data.bin is not. The package check fails before Brevanta is
    // started, so Brevanta must not have run either.
    QTest::newRow("Brevanta without a package")
        << "no package" << QByteArray()
        << QStringList{QStringLiteral("^\\[PackageChecker::PackageChecker\\] Failed to find the data!$")} << false;
    QTest::newRow("no install-path record")
        << "no record" << QByteArray()
        << QStringList{QStringLiteral("^\\[HZandrelSysInfo::get_install_path\\] Failed to open the installation path record file \".*\"$")}
        << false;
    // The one row without an expected warning: the empty list means that the page just shows the
    // error text.
    QTest::newRow("record names a missing folder") << "missing folder" << QByteArray() << QStringList() << false;
}

void InstallProdPageTest::failedStepShowsTheRebootText()
{
    QFETCH(QString, situation);
    QFETCH(QByteArray, exitCode);
    QFETCH(QStringList, warnings);
    QFETCH(bool, toolRuns);

    // In the three named situations Brevanta gets as far as running: it fails itself, or it
    // succeeds and the tool is what fails. In the others the installation stops before Brevanta
    // has run.
    const bool brevantaRuns = situation == "brevanta" || situation == "tool" || situation == "tool not runnable";
    // Each branch breaks one thing in the state init() left. Taking away the execute permission
    // keeps the file in place but makes its start fail, which is a different path from a missing
    // file. A situation name that matches no branch would leave a working installation, and the
    // wait for the error text would run out.
    if (situation == "brevanta")
        QVERIFY(setExit(brevanta(), exitCode));
    else if (situation == "tool")
        QVERIFY(setExit(cordelix(), exitCode));
    else if (situation == "tool not runnable")
        QVERIFY(QFile::setPermissions(cordelix(), QFile::ReadOwner | QFile::WriteOwner));
    else if (situation == "brevanta not runnable")
        QVERIFY(QFile::setPermissions(brevanta(), QFile::ReadOwner | QFile::WriteOwner));
    else if (situation == "no brevanta")
        QVERIFY(QFile::remove(brevanta()) && QFile::remove(ownFile("data.bin")));
    else if (situation == "no package")
        QVERIFY(QFile::remove(ownFile("data.bin")));
    else if (situation == "no record")
        QVERIFY(QFile::remove(sandbox->recordPath()));
    else if (situation == "missing folder")
        QVERIFY(QDir(sandbox->daFolder()).removeRecursively());
    // Registered before the wizard exists, because some of these warnings come during start().
    // Each one listed must appear, or Qt Test fails the row.
    for (const QString &warning : warnings)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(warning));

    InstallWizard wizard;
    start(wizard);
    // Waits, unlike the refusals: in some rows the failure is known only after one or both
    // children have ended.
    QTRY_COMPARE_WITH_TIMEOUT(hint(wizard)->text(), QLatin1String(ErrorText), EventTimeoutMs);
    QCOMPARE(hasRun(brevanta()), brevantaRuns);
    QCOMPARE(hasRun(cordelix()), toolRuns);
    QCOMPARE(firstButton(wizard)->text(), QStringLiteral("Reboot"));
    QCOMPARE(secondButton(wizard)->text(), QStringLiteral("Cancel"));
    QVERIFY(firstButton(wizard)->isVisible() && firstButton(wizard)->isEnabled());
    QVERIFY(secondButton(wizard)->isVisible() && secondButton(wizard)->isEnabled());
    QVERIFY(bar(wizard)->isVisible());
    // The failure is shown without waiting for the bar to fill, and the page does not advance.
    QVERIFY(bar(wizard)->value() < 100);
    QCOMPARE(wizard.currentId(), int(InstallWizard::InstallProdPageId));
    // Under the text, the logs that tell what failed: Orvisto's, and Brevanta's once it
    // has written one.
    QStringList logs{WizardLog::path()};
    // The expected list is built from what is on disk at this moment, so the row holds whether or
    // not Brevanta's log exists. The order counts: Orvisto's log first.
    if (QFileInfo(WizardLog::installerLogPath()).isFile())
        logs << WizardLog::installerLogPath();
    QCOMPARE(namedLogs(wizard.page(InstallWizard::InstallProdPageId)), logs);
}

void InstallProdPageTest::failurePageNamesBothLogs()
{
    // Brevanta's log in the temporary folder both programs share, as a run leaves it.
    QVERIFY(writeFile(WizardLog::installerLogPath(), "12:00:00 Warning: [Molvane.exe readData] Failed to find the data! \n"));
    QVERIFY(setExit(brevanta(), "2"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(
        "^\\[InstallProdPage::onBrevantaFinished\\] Failed to install the plugin \"Orbit Clipper\" \"2\" \"0\"$")));
    InstallWizard wizard;
    start(wizard);
    QTRY_COMPARE_WITH_TIMEOUT(hint(wizard)->text(), QLatin1String(ErrorText), EventTimeoutMs);
    const QStringList logs = namedLogs(wizard.page(InstallWizard::InstallProdPageId));
    QCOMPARE(logs, (QStringList{WizardLog::path(), WizardLog::installerLogPath()}));
    for (const QString &log : logs)
        QVERIFY2(QFileInfo(log).isFile(), qPrintable(log));
    // The label stands under the error text.
    auto *const label = wizard.page(InstallWizard::InstallProdPageId)->findChild<QLabel *>(QStringLiteral("logLabel"));
    // y() is relative to each label's own parent, so both positions are mapped into the wizard
    // before they are compared.
    QVERIFY(label->mapTo(&wizard, QPoint(0, 0)).y() > hint(wizard)->mapTo(&wizard, QPoint(0, 0)).y());
}

void InstallProdPageTest::fullDiskOffersOnlyOk_data()
{
    QTest::addColumn<int>("extraBytes");
    QTest::addColumn<bool>("enough");

    // The limit is inclusive. With 524288 bytes free, a Brevanta of 524288 bytes goes on and one
    // of 524289 is refused.
    QTest::newRow("Brevanta exactly as large as the free space") << 0 << true;
    QTest::newRow("Brevanta one byte larger") << 1 << false;
}

void InstallProdPageTest::fullDiskOffersOnlyOk()
{
    QFETCH(int, extraBytes);
    QFETCH(bool, enough);
    if (!SmallDisk::canMount())
        QSKIP("A small disk of its own needs root to mount a tmpfs");
    const QString disk = sandbox->path(QStringLiteral("disk"));
    // Declared before the wizard, so it is destroyed after it: the disk stays mounted for as long
    // as the page may use it.
    SmallDisk smallDisk(disk, 1024 * 1024);
    QVERIFY(smallDisk.isMounted());
    QVERIFY(sandbox->install(disk));
    // Has to be written before leaveFree(), since a later write to this disk would change the free
    // space the row depends on.
    QVERIFY(writeFile(disk + QLatin1Char('/') + QLatin1String(ConfigFile), configuration("DAAppConfiguration", "1.0", "4")));
    const quint64 free = 512 * 1024;
    QVERIFY(leaveFree(disk, free));
    // Brevanta itself lies beside the test binary and not on the small disk, so its size can be
    // set to the byte without using up the space it is compared with.
    QVERIFY(placeTool(brevanta(), QByteArray(), qint64(free) + extraBytes));
    QVERIFY(hold(brevanta()));
    if (!enough)
        QTest::ignoreMessage(QtWarningMsg, "[InstallProdPage::checkDiskSpace] The free space of the disk is too small!");

    InstallWizard wizard;
    start(wizard);
    if (enough) {
        QCOMPARE(hint(wizard)->text(), QLatin1String(InstallingText));
        QTRY_VERIFY_WITH_TIMEOUT(hasRun(brevanta()), EventTimeoutMs);
        QVERIFY(release(brevanta()));
        return;
    }
    // The check is made during start(), before Brevanta is started, so the text is there at once.
    QCOMPARE(hint(wizard)->text(), QLatin1String(DiskText));
    QVERIFY(firstButton(wizard)->isHidden());
    QCOMPARE(secondButton(wizard)->text(), QStringLiteral("OK"));
    QVERIFY(!hasRun(brevanta()));
}

void InstallProdPageTest::productSpecificConfiguration_data()
{
    // copyName is the file the test creates under Config, lookedFor the one the page is expected
    // to ask for. They differ in the rows where nothing should be replaced.
    QTest::addColumn<QByteArray>("pidFile");
    QTest::addColumn<QString>("copyName");
    QTest::addColumn<QString>("lookedFor");
    QTest::addColumn<bool>("replaced");

    const QByteArray pid1234 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Product>\n    <ProductId>1234</ProductId>\n</Product>\n";
    QTest::newRow("no CurrentPid.cfg, -1.xml there") << QByteArray() << "-1" << "-1" << true;
    QTest::newRow("no CurrentPid.cfg, nothing there") << QByteArray() << "" << "-1" << false;
    QTest::newRow("id 1234 with its copy") << pid1234 << "1234" << "1234" << true;
    // A product id whose copy is missing does not fall back to -1.xml; the configuration stays as
    // it is.
    QTest::newRow("id 1234, only -1.xml there") << pid1234 << "-1" << "1234" << false;
    // The file name is made from the parsed number and not from the text: "0042" leads to 42.xml,
    // not 0042.xml.
    QTest::newRow("leading zeros are read as a number") << QByteArray("<Product><ProductId>0042</ProductId></Product>") << "42" << "42" << true;
    QTest::newRow("any root element") << QByteArray("<Other><ProductId>7</ProductId></Other>") << "7" << "7" << true;
    // An id element that is there but cannot be read as a number gives 0, and so 0.xml. That is
    // not the same as having no id file, which gives -1.
    QTest::newRow("empty id gives 0") << QByteArray("<Product><ProductId></ProductId></Product>") << "0" << "0" << true;
    QTest::newRow("id not a number gives 0") << QByteArray("<Product><ProductId>12a</ProductId></Product>") << "0" << "0" << true;
    // 2147483648 is one more than the largest signed 32-bit number, so it does not parse and
    // counts as 0 like other unreadable ids.
    QTest::newRow("id beyond 32 bits gives 0") << QByteArray("<Product><ProductId>2147483648</ProductId></Product>") << "0" << "0" << true;
}

void InstallProdPageTest::productSpecificConfiguration()
{
    QFETCH(QByteArray, pidFile);
    QFETCH(QString, copyName);
    QFETCH(QString, lookedFor);
    QFETCH(bool, replaced);

    QVERIFY(writeFile(configPath(), configuration("DAAppConfiguration", "1.0", "4")));
    if (!pidFile.isEmpty())
        QVERIFY(writeFile(ownFile("CurrentPid.cfg"), pidFile));
    // The version number field carries the text "product <name>", which makes the copy differ from
    // the installed configuration, so comparing bytes tells which one is in place.
    const QByteArray copy = configuration("DAAppConfiguration", "1.0", "product " + copyName.toUtf8());
    if (!copyName.isEmpty())
        QVERIFY(writeFile(configFolder() + "/Config/" + copyName + ".xml", copy));
    QTest::ignoreMessage(QtDebugMsg, qPrintable("pid file: \"" + ownFile("CurrentPid.cfg") + "\""));
    QTest::ignoreMessage(QtDebugMsg, qPrintable("ProdConfigPath: \"" + configFolder() + "/Config/" + lookedFor + ".xml\""));

    InstallWizard wizard;
    start(wizard);
    // The tool starts right after the configuration step; the bar is not waited for.
    QTRY_VERIFY_WITH_TIMEOUT(hasRun(cordelix()), EventTimeoutMs);
    // Safe to read once the tool has run, because the copy is made before the tool starts. In the
    // rows that replace nothing, the bytes must differ from the copy.
    QCOMPARE(readFile(configPath()) == copy, replaced);
    if (!replaced) {
        // As Brevanta and the language step left it.
        QCOMPARE(rootValue(configPath(), QStringLiteral("Country")), QStringLiteral("US"));
        QCOMPARE(rootValue(configPath(), QStringLiteral("Language")), QStringLiteral("eng"));
    }
}

// Orvisto's folder is one everyone may create files in: a CurrentPid.cfg that another user put
// there names no product, and the page looks for -1.xml as when there is none.
void InstallProdPageTest::productIdFileOfAnotherUserIsIgnored()
{
    if (::geteuid() != 0)
        QSKIP("a file of another user needs root to make");
    const OtherUser::SharedFolder folder(QCoreApplication::applicationDirPath());
    QVERIFY(folder.isShared());
    // The id 1234 would be valid and its 1234.xml exists, so the planted file fails to have an
    // effect because of its owner and not because there is nothing to copy.
    QVERIFY(OtherUser::plantFile(ownFile("CurrentPid.cfg"), "<Product><ProductId>1234</ProductId></Product>"));
    const QByteArray chosen = configuration("DAAppConfiguration", "1.0", "product 1234");
    const QByteArray none = configuration("DAAppConfiguration", "1.0", "product -1");
    QVERIFY(writeFile(configFolder() + "/Config/1234.xml", chosen));
    QVERIFY(writeFile(configFolder() + "/Config/-1.xml", none));
    QTest::ignoreMessage(QtDebugMsg, qPrintable("pid file: \"" + ownFile("CurrentPid.cfg") + "\""));
    QTest::ignoreMessage(QtWarningMsg, qPrintable("[InstallProdPage::readCurrentProductId] Ignoring the product id file "
                                                  "of another user: \"" + ownFile("CurrentPid.cfg") + "\""));
    QTest::ignoreMessage(QtDebugMsg, qPrintable("ProdConfigPath: \"" + configFolder() + "/Config/-1.xml\""));

    InstallWizard wizard;
    start(wizard);
    QTRY_VERIFY_WITH_TIMEOUT(hasRun(cordelix()), EventTimeoutMs);
    // The two copies differ in their version number text, so equality with this one shows that
    // -1.xml was used and 1234.xml was not.
    QCOMPARE(readFile(configPath()), none);
}

void InstallProdPageTest::copyOnAFullDiskKeepsTheConfiguration()
{
    if (!SmallDisk::canMount())
        QSKIP("A small disk of its own needs root to mount a tmpfs");
    const QString disk = sandbox->path(QStringLiteral("disk"));
    SmallDisk smallDisk(disk, 2 * 1024 * 1024);
    QVERIFY(smallDisk.isMounted());
    QVERIFY(sandbox->install(disk));
    const QString config = disk + QLatin1Char('/') + QLatin1String(ConfigFile);
    const QString folder = QFileInfo(config).absolutePath();
    QVERIFY(writeFile(config, configuration("DAAppConfiguration", "1.0", "4")));
    QVERIFY(placeTool(folder + QStringLiteral("/Cordelix.exe")));
    // A copy larger than what is left once Brevanta's size is checked.
    const qint64 brevantaSize = QFileInfo(QStringLiteral(TOOL_RECORDER_PATH)).size();
    // Padded with digits to at least 64 KiB more than Brevanta's size. The leading text stays
    // well-formed XML, so it is size and not content that stops the copy.
    QVERIFY(writeFile(folder + "/Config/-1.xml", configuration("DAAppConfiguration", "1.0", QByteArray(brevantaSize + 64 * 1024, '7'))));
    // Rounds down to a 4096-byte block and adds one block, so the free space lies between 32 and
    // 36 KiB above Brevanta's size. For a size of 100000: 132768 rounds down to 131072, plus 4096
    // is 135168. The disk check passes (100000 fits), but the copy of more than 165536 bytes does
    // not.
    QVERIFY(leaveFree(disk, quint64(brevantaSize + 32 * 1024) / 4096 * 4096 + 4096));
    QTest::ignoreMessage(QtDebugMsg, qPrintable("pid file: \"" + ownFile("CurrentPid.cfg") + "\""));
    QTest::ignoreMessage(QtDebugMsg, qPrintable("ProdConfigPath: \"" + folder + "/Config/-1.xml\""));

    InstallWizard wizard;
    start(wizard);
    // The tool starts right after the configuration step.
    QTRY_VERIFY_WITH_TIMEOUT(hasRun(folder + QStringLiteral("/Cordelix.exe")), EventTimeoutMs);
    QCOMPARE(rootValue(config, QStringLiteral("Country")), QStringLiteral("US"));
    // The copy did not fit: the configuration is still there, as the language step left it.
    QString name;
    QString number;
    // The number 4 is the one written at the start; the copy would have brought a long row of
    // sevens.
    QVERIFY(HDASysConfigReader::get_app_version(config, name, number));
    QCOMPARE(number, QStringLiteral("4"));
    // The trailing wildcard would also show a partly written file left beside plugin.xml, such as
    // one with a suffix added to the name.
    QCOMPARE(QDir(folder).entryList({QStringLiteral("plugin.xml*")}, QDir::Files), QStringList{QStringLiteral("plugin.xml")});
}

// The product configuration belongs to the Download Manager's user; the product-specific
// copy that replaces it must leave it that user's, with its mode.
void InstallProdPageTest::copyKeepsTheModeAndOwner()
{
    if (::geteuid() != 0)
        QSKIP("Only root may give a file to another user");
    constexpr uid_t NobodyId = 65534;
    const QByteArray copy = configuration("DAAppConfiguration", "1.0", "product copy");
    QVERIFY(writeFile(configFolder() + "/Config/-1.xml", copy));
    const QByteArray config = QFile::encodeName(configPath());
    QVERIFY(::chown(config.constData(), NobodyId, NobodyId) == 0);
    // Mode 0640 and an owner other than root are unlike what root's newly created file would
    // normally get, so a replacement that does not carry them over is noticed.
    QVERIFY(::chmod(config.constData(), 0640) == 0);
    QTest::ignoreMessage(QtDebugMsg, qPrintable("pid file: \"" + ownFile("CurrentPid.cfg") + "\""));
    QTest::ignoreMessage(QtDebugMsg, qPrintable("ProdConfigPath: \"" + configFolder() + "/Config/-1.xml\""));

    InstallWizard wizard;
    start(wizard);
    // The tool starts right after the configuration step.
    QTRY_VERIFY_WITH_TIMEOUT(hasRun(cordelix()), EventTimeoutMs);
    QCOMPARE(readFile(configPath()), copy);
    struct stat info {};
    QVERIFY(::stat(config.constData(), &info) == 0);
    QCOMPARE(info.st_uid, NobodyId);
    QCOMPARE(info.st_gid, gid_t(NobodyId));
    // The mask drops the file type bits that stat() puts into st_mode and keeps the permission
    // bits, including set-user-ID, set-group-ID and sticky.
    QCOMPARE(info.st_mode & 07777, mode_t(0640));
    // Wildcards on both sides and the Hidden filter also find a temporary file with a leading dot.
    QCOMPARE(QDir(configFolder()).entryList({QStringLiteral("*plugin.xml*")}, QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("plugin.xml")});
}

void InstallProdPageTest::waitsForTheBarAfterQuickWork_data()
{
    QTest::addColumn<bool>("tool");
    QTest::newRow("the tool runs") << true;
    // Done as soon as Brevanta is: the bar is still waited for.
    QTest::newRow("no product tool") << false;
}

void InstallProdPageTest::waitsForTheBarAfterQuickWork()
{
    // However fast the work, the page stays ten seconds from entry to advance (a little less
    // only by the bar's rounding).
    constexpr qint64 ShortestStayMs = 9500;
    QFETCH(bool, tool);
    // Without the tool the work is over when Brevanta ends, which is the shortest path to the
    // finish page.
    if (!tool)
        QVERIFY(QFile::remove(cordelix()));

    InstallWizard wizard;
    QSignalSpy pages(&wizard, &QWizard::currentIdChanged);
    QVERIFY(pages.isValid());
    QElapsedTimer stay;
    // Stays -1 if the finish page is not reached, so the check against the shortest stay fails in
    // that case too.
    qint64 stayedMs = -1;
    // Connected before start(), because the entry to the first page is signalled while the wizard
    // is being shown. The clock thus starts at entry and is read in the very call that reports the
    // advance, not after the polling delay of a QTRY macro.
    connect(&wizard, &QWizard::currentIdChanged, this, [&](int id) {
        if (id == InstallWizard::InstallProdPageId)
            stay.start();
        else if (id == InstallWizard::FinishPageId && stay.isValid())
            stayedMs = stay.elapsed();
    });
    start(wizard);
    QVERIFY(stay.isValid());
    if (tool) {
        QTRY_VERIFY_WITH_TIMEOUT(hasRun(cordelix()), EventTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(isGone(cordelix()), EventTimeoutMs);
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(isGone(brevanta()), EventTimeoutMs);
    }
    // Gives the page the chance to handle the end of its children. A page that advanced on that
    // alone would have left by the check below.
    QCoreApplication::processEvents();
    // The work is done well before the bar: the page is still here.
    QVERIFY2(bar(wizard)->value() < 100, "the children took longer than the ten seconds of the bar");
    QCOMPARE(wizard.currentId(), int(InstallWizard::InstallProdPageId));
    QTRY_COMPARE_WITH_TIMEOUT(wizard.currentId(), int(InstallWizard::FinishPageId), BarTimeoutMs);
    QVERIFY2(stayedMs >= ShortestStayMs, qPrintable(QString::number(stayedMs)));
    QCOMPARE(bar(wizard)->value(), 100);
    QCOMPARE(pages.size(), 2);
    QCOMPARE(pages.last().first().toInt(), int(InstallWizard::FinishPageId));
    QCOMPARE(hasRun(cordelix()), tool);
}

void InstallProdPageTest::waitsForTheWorkAfterTheBar_data()
{
    QTest::addColumn<QString>("slowProgram");
    QTest::newRow("slow Brevanta") << "Brevanta";
    QTest::newRow("slow extension tool") << "Cordelix";
}

void InstallProdPageTest::waitsForTheWorkAfterTheBar()
{
    QFETCH(QString, slowProgram);
    const QString slow = slowProgram == QLatin1String("Brevanta") ? brevanta() : cordelix();
    // Holding one of the two programs covers both steps of the work: with Brevanta held the tool
    // has not been started yet, with the tool held Brevanta is already done.
    QVERIFY(hold(slow));
    InstallWizard wizard;
    QSignalSpy pages(&wizard, &QWizard::currentIdChanged);
    QVERIFY(pages.isValid());
    start(wizard);
    // Once the ten seconds are over, the bar turns busy (no end) while the work goes on.
    QTRY_VERIFY_WITH_TIMEOUT(bar(wizard)->minimum() == 0 && bar(wizard)->maximum() == 0, BarTimeoutMs);
    QCoreApplication::processEvents();
    QCOMPARE(wizard.currentId(), int(InstallWizard::InstallProdPageId));
    QVERIFY(bar(wizard)->isVisible());
    QVERIFY(!isGone(slow));
    QVERIFY(!firstButton(wizard)->isEnabled() && !secondButton(wizard)->isEnabled());
    QVERIFY(release(slow));
    // The shorter timeout is enough, because the bar's ten seconds have passed and just the rest
    // of the work is waited for.
    QTRY_COMPARE_WITH_TIMEOUT(wizard.currentId(), int(InstallWizard::FinishPageId), EventTimeoutMs);
    QCOMPARE(pages.size(), 2);
}

void InstallProdPageTest::closeRequestWhileBrevantaRunsIsIgnored()
{
    QVERIFY(hold(brevanta()));
    InstallWizard wizard;
    start(wizard);
    // The close request below goes through the native window, which has to be on the screen for it
    // to count as one from the window system.
    QVERIFY(QTest::qWaitForWindowExposed(&wizard));
    QTRY_VERIFY_WITH_TIMEOUT(hasRun(brevanta()), EventTimeoutMs);
    QSignalSpy finished(&wizard, &QDialog::finished);
    QVERIFY(finished.isValid());

    // From the window system (the window manager's close) and from the application (the
    // session's end): neither closes, asks, or stops Brevanta.
    QVERIFY(!wizard.windowHandle()->close());
    QVERIFY(!wizard.close());
    QCoreApplication::processEvents();
    // A second round handles what the first one may have queued, so a message box or a close that
    // comes late would still be seen by the checks below.
    QCoreApplication::processEvents();
    QVERIFY(wizard.isVisible());
    QVERIFY(openMessageBoxes().isEmpty());
    QCOMPARE(finished.size(), 0);
    QVERIFY(!isGone(brevanta()));
    QVERIFY(!QFile::exists(brevanta() + ".signal"));

    QVERIFY(release(brevanta()));
    QTRY_COMPARE_WITH_TIMEOUT(wizard.currentId(), int(InstallWizard::FinishPageId), BarTimeoutMs);
    QVERIFY(hasRun(cordelix()));
    // On the finish page a close request is Finish.
    QVERIFY(!wizard.windowHandle()->close());
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, EventTimeoutMs);
    QCOMPARE(finished.first().first().toInt(), 1);
    QVERIFY(openMessageBoxes().isEmpty());
}

void InstallProdPageTest::cancelEndsAndReapsBrevanta()
{
    QVERIFY(hold(brevanta()));
    InstallWizard wizard;
    start(wizard);
    QTRY_VERIFY_WITH_TIMEOUT(hasRun(brevanta()), EventTimeoutMs);
    QVERIFY(!isGone(brevanta()));
    QSignalSpy finished(&wizard, &QDialog::finished);
    QVERIFY(finished.isValid());
    bool answered = false;
    // Set up before requestCancel(), which does not return until the question is answered. The
    // flag shows that the question was really asked.
    answerWhenOpen(true, &answered);
    wizard.requestCancel();
    QVERIFY(answered);
    // Checked without waiting: when requestCancel() returns, the dialog is finished and Brevanta
    // has ended.
    QCOMPARE(finished.size(), 1);
    // Asked to end first, so that it can put back what it replaced; gone and reaped then.
    QVERIFY(gotTerm(brevanta()));
    QVERIFY(isGone(brevanta()));
    QVERIFY(!hasRun(cordelix()));
    // Lets a late report of Brevanta's end arrive. It must not turn the hint into the error text,
    // because an end that was asked for is not a failed installation.
    QCoreApplication::processEvents();
    QCOMPARE(hint(wizard)->text(), QLatin1String(InstallingText));
}

// A program that does not end when asked is killed once its time is up, and reaped.
void InstallProdPageTest::stopKillsAProgramThatDoesNotEnd()
{
    QVERIFY(hold(brevanta()));
    // Both settings are made before the start: hold() keeps the program running, ignoreTerm()
    // makes it outlast the request to end.
    QVERIFY(ignoreTerm(brevanta()));
    const auto process = InstallSteps::makeProcess();
    QVERIFY(InstallSteps::start(*process, brevanta()));
    // Waits until the program is really running, so that the request to end meets a program
    // already set to ignore it.
    QTRY_VERIFY_WITH_TIMEOUT(hasRun(brevanta()), EventTimeoutMs);
    QTest::ignoreMessage(QtWarningMsg,
                         qPrintable(QStringLiteral("[InstallSteps::stop] Killed the program \"%1\" that did not end "
                                                   "within 300 ms of being asked to").arg(brevanta())));
    // The limit is in milliseconds and is repeated in the expected warning above, so the two
    // numbers have to change together.
    InstallSteps::stop(process.get(), 300);
    QVERIFY(gotTerm(brevanta()));
    QVERIFY(isGone(brevanta()));
    QCOMPARE(process->state(), QProcess::NotRunning);
    // gotTerm() shows that the program was asked first, and CrashExit that a signal ended it and
    // not its own exit. stop() returns with the process already reaped, so nothing here has to
    // wait.
    QCOMPARE(process->exitStatus(), QProcess::CrashExit);
}

// Creates the application object before the tests run, which the widgets and applicationDirPath()
// need. The moc output is included below because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(InstallProdPageTest)
#include "tst_installprodpage.moc"
