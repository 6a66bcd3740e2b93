// The Download Manager installation page with real child programs: the setup program (a
// stand-in carrying a package), the extension tool, their command lines and exit codes, the
// language written in between, the setup program's removal on every outcome, the bar, the
// entry checks, a real full disk, and a cancel that leaves no child behind. The test runs
// from a folder whose name holds a blank and a letter beyond ASCII, as Orvisto may.
#include "wizardtestsupport.h"

#include "installsandbox.h"

#include "hdasysconfigreader.h"
#include "installwizard.h"

#include <QDomDocument>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <sys/statvfs.h>

using namespace WizardTest;
using namespace InstallTest;

namespace {

// Runs the wizard's Download Manager page against real executables in a sandbox and reads the
// result from the page's widgets and the traces those executables leave on disk. A fresh sandbox
// with a working setup program, configuration and extension tool is laid out before a test, which
// then spoils or holds one piece. Expected warnings have to be registered next, because showing
// the wizard enters the page at once and an expected warning that never comes fails the test.
// After that the event loop is spun until the page moves on or shows an error, and held children
// are released when the test has seen enough.
const char ConfigFile[] = "System/DASysConfiguration.xml";
const char InstallingText[] = "Installing the Orbit Clipper...";
// Shared by the failed children and the entry checks; a full disk has a text of its own.
const char ErrorText[] = "An error occurred when trying to install. Reboot your computer and try the installation again.";
const char DiskText[] =
    "There is not enough space in the location you've chosen for the installation. Please free up some space and try again.";
// Page 8 follows; this test's folder holds no Brevanta.exe, so it stops at once.
const char NoBrevantaWarning[] = "[PackageChecker::PackageChecker] Failed to open the package file!";

// The text of the value child of the key element named name directly under the root.
QString keyValue(const QString &file, const QString &name)
{
    // A file that is missing reads like one that is not XML here. The two bracketed results cannot
    // be mistaken for a country or language code, so a failed comparison shows which step went
    // wrong.
    QDomDocument document;
    if (!document.setContent(readFile(file)))
        return QStringLiteral("<unreadable>");
    // Walks the direct children of the root; a key nested deeper is not found.
    for (QDomElement key = document.documentElement().firstChildElement(QStringLiteral("key")); !key.isNull();
         key = key.nextSiblingElement(QStringLiteral("key"))) {
        // The first key of that name wins. If it has no value child the result is an empty string,
        // not "<missing>", since a null element has empty text.
        if (key.attribute(QStringLiteral("name")) == name)
            return key.firstChildElement(QStringLiteral("value")).text();
    }
    return QStringLiteral("<missing>");
}

// Returns the space an ordinary user may fill, or 0 when the folder cannot be queried, which the
// caller has to rule out before using the number.
quint64 freeBytes(const QString &folder)
{
    // f_bavail counts blocks of f_frsize bytes, so 100 blocks of 4096 give 409600. The cast makes
    // the product 64 bits wide whatever the field types are.
    struct statvfs info;
    return ::statvfs(QFile::encodeName(folder).constData(), &info) == 0 ? quint64(info.f_bavail) * info.f_frsize : 0;
}

} // namespace

// Qt Test calls initTestCase() once, and init() and cleanup() around each data row, so rows share
// nothing but the log folder and the process-wide language. A slot ending in _data supplies the
// rows for the slot of the same name.
class InstallDAPageTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void installsAndMovesOn();
    void withoutTheToolMovesOnAfterTheSetup();
    void keepsTheWindowLiveWhileTheSetupRuns();
    void barGlidesWhileTheChildrenRun();
    void unusableConfigurationDoesNotStopTheInstallation_data();
    void unusableConfigurationDoesNotStopTheInstallation();
    void failedChildShowsTheRebootText_data();
    void failedChildShowsTheRebootText();
    void entryChecksStopBeforeTheSetup_data();
    void entryChecksStopBeforeTheSetup();
    void fullDiskOffersOnlyOk_data();
    void fullDiskOffersOnlyOk();
    void closeRequestWhileAChildRunsIsIgnored_data();
    void closeRequestWhileAChildRunsIsIgnored();
    void cancelEndsAndReapsARunningChild_data();
    void cancelEndsAndReapsARunningChild();
    void packageFileBesideTheSetup_data();
    void packageFileBesideTheSetup();
    void setupFolderGoesWithTheSetup_data();
    void setupFolderGoesWithTheSetup();

private:
    // Stands in for the user's cache folder, which holds Orvisto's own log.
    QTemporaryDir logFolder;
    // The wizard, entered at this page.
    void start(InstallWizard &wizard);
    // Both lookups go through the page's object name first, so a widget of the same name on
    // another page cannot be picked up.
    QLabel *hint(InstallWizard &wizard) const;
    QProgressBar *bar(InstallWizard &wizard) const;
    // Lies in the same folder as the configuration the package names; that is how the page comes
    // to run this tool.
    QString cordelix() const { return sandbox->daFolder() + QStringLiteral("/System/Cordelix.exe"); }
    // ConfigFile is relative to the Download Manager's folder and also goes into the package, so
    // the test and the page mean the same file.
    QString configPath() const { return sandbox->daFolder() + QLatin1Char('/') + QLatin1String(ConfigFile); }
    static QString cordelixCommandLine(const QString &tool);

    // Created in init() and dropped in cleanup(), so no file of one row reaches the next.
    std::unique_ptr<Sandbox> sandbox;
    // Path handed to the wizard by start(). A test that moves the setup program has to update it
    // before that call.
    QString setup;
};

void InstallDAPageTest::initTestCase()
{
    // The language tests need a choice: "DEger" must exist beside the US English default, and with
    // a single language the page writes nothing at all.
    QCOMPARE(LanguageEnumerator::instance()->count(), 3);
    QVERIFY(useCurrentLanguage());
    // The point of this test's folder.
    QVERIFY(QCoreApplication::applicationDirPath().contains(QLatin1Char(' ')));
    // The character is given by its code, u with umlaut, so the check does not hang on the
    // encoding of this source file.
    QVERIFY(QCoreApplication::applicationDirPath().contains(QChar(0xFC)));
    QVERIFY(logFolder.isValid());
    // failedChildShowsTheRebootText() later expects this log to be named on the page and to exist
    // as a file.
    QVERIFY(startWizardLog(logFolder.path()));
}

// Lays out an installation in which everything succeeds. Tests depend on that baseline: a row that
// spoils one piece can blame the outcome on that piece alone.
void InstallDAPageTest::init()
{
    // Page 8's background picture is not in the test languages.
    failOnUnexpectedWarnings(true);
    sandbox = std::make_unique<Sandbox>();
    QVERIFY(sandbox->isValid());
    // Has to come first, as the configuration and the tool are placed below this folder.
    QVERIFY(sandbox->install(sandbox->daFolder()));
    QVERIFY(writeFile(configPath(), configuration("DASysConfiguration", "Zandrel Download Manager", "130")));
    setup = sandbox->tempDir() + QStringLiteral("/qt_temp.AbC123");
    QVERIFY(placeTool(setup, package(QLatin1String(ConfigFile))));
    QVERIFY(placeTool(cordelix()));
}

// Runs after the test function has returned, so its local wizard is already destroyed when the
// sandbox goes.
void InstallDAPageTest::cleanup()
{
    // The language is global and outlives a test. Left at German, it would make
    // withoutTheToolMovesOnAfterTheSetup() find DE and ger where it expects US and eng.
    LanguageContext::setLanguage(LanguageEnumerator::instance()->current());
    sandbox.reset();
}

// Enters the page inside show(), so the entry checks have run when this returns. The setup path
// and the start page must therefore be set before it, and the caller's expected warnings before
// this call.
void InstallDAPageTest::start(InstallWizard &wizard)
{
    wizard.setWizardValue(QStringLiteral("DASetupFilePath"), setup);
    wizard.setStartId(InstallWizard::InstallDAPageId);
    wizard.show();
}

QLabel *InstallDAPageTest::hint(InstallWizard &wizard) const
{
    return wizard.findChild<QWizardPage *>(QStringLiteral("installDAPage"))->findChild<QLabel *>(QStringLiteral("hintLabel"));
}

QProgressBar *InstallDAPageTest::bar(InstallWizard &wizard) const
{
    return wizard.findChild<QWizardPage *>(QStringLiteral("installDAPage"))->findChild<QProgressBar *>(QStringLiteral("progressBar"));
}

// Builds the warning the page logs when it launches the tool. One pair of quotes encloses the
// whole line and an inner pair the tool's path; a tab and a blank separate the word from the
// folder. For /d/Cordelix.exe and /w that is ""/d/Cordelix.exe" install, tab, blank, /w". Both
// values go into one arg() call, so a percent sign in the first path is not taken for a
// placeholder.
QString InstallDAPageTest::cordelixCommandLine(const QString &tool)
{
    return QStringLiteral("\"\"%1\" install\t %2\"").arg(tool, QCoreApplication::applicationDirPath());
}

void InstallDAPageTest::installsAndMovesOn()
{
    // The language the user chose, not the default one, goes into the configuration.
    LanguageContext::setLanguage(LanguageEnumerator::instance()->at(LanguageEnumerator::instance()->indexOf("DEger")));
    // Makes the tool keep a copy of the configuration as it finds it at its start. Reading the
    // file after the page is done would not show whether the language came before or after the
    // tool.
    QVERIFY(peek(cordelix(), QStringLiteral("DASysConfiguration.xml")));
    // This is a check as well as a filter: if the line is not logged exactly so, the test fails.
    QTest::ignoreMessage(QtWarningMsg, qPrintable(cordelixCommandLine(cordelix())));
    QTest::ignoreMessage(QtWarningMsg, NoBrevantaWarning);
    InstallWizard wizard;
    start(wizard);

    // Spins the event loop while waiting, which the page needs to learn that its children have
    // ended.
    QTRY_COMPARE_WITH_TIMEOUT(wizard.currentId(), int(InstallWizard::InstallProdPageId), EventTimeoutMs);
    // The page's widgets live on after the wizard has left it, so the bar can still be read.
    QCOMPARE(bar(wizard)->value(), 100);
    // The setup program got nothing, ran as its owner's alone, in Orvisto's working folder.
    QCOMPARE(arguments(setup), QStringList());
    // The traces are files of their own beside the program and survive its removal. Mode 700 lets
    // the owner read, write and run it, and group and others do nothing.
    QCOMPARE(readFile(setup + ".mode"), QByteArray("700"));
    QCOMPARE(QString::fromUtf8(readFile(setup + ".cwd")), QDir::currentPath());
    QVERIFY(!QFile::exists(setup));
    // The tool got the word and Orvisto's folder as one argument, blank and umlaut intact,
    // and found the language already written.
    QCOMPARE(arguments(cordelix()), QStringList({QStringLiteral("install"), QCoreApplication::applicationDirPath()}));
    const QString peeked = cordelix() + QStringLiteral(".peeked");
    // "DEger" is written as two values, the country DE and the language ger.
    QCOMPARE(keyValue(peeked, QStringLiteral("Country")), QStringLiteral("DE"));
    QCOMPARE(keyValue(peeked, QStringLiteral("Language")), QStringLiteral("ger"));
    // What the Download Manager keeps there stays.
    QString name;
    QString number;
    QVERIFY(HDASysConfigReader::get_app_version(configPath(), name, number));
    // Joined into one string so that a failure shows both values; they are the ones init() wrote.
    QCOMPARE(name + QLatin1Char('/') + number, QStringLiteral("Zandrel Download Manager/130"));
}

void InstallDAPageTest::withoutTheToolMovesOnAfterTheSetup()
{
    // A tool that is absent counts as nothing to do, unlike one that is there but cannot start,
    // which ends in the reboot text. No command line is logged, so none is expected here.
    QVERIFY(QFile::remove(cordelix()));
    QTest::ignoreMessage(QtWarningMsg, NoBrevantaWarning);
    InstallWizard wizard;
    start(wizard);
    QTRY_COMPARE_WITH_TIMEOUT(wizard.currentId(), int(InstallWizard::InstallProdPageId), EventTimeoutMs);
    // The tool's half of the bar is filled although no tool ran.
    QCOMPARE(bar(wizard)->value(), 100);
    QVERIFY(hasRun(setup));
    QVERIFY(!QFile::exists(setup));
    // The default language, US English.
    QCOMPARE(keyValue(configPath(), QStringLiteral("Country")), QStringLiteral("US"));
    QCOMPARE(keyValue(configPath(), QStringLiteral("Language")), QStringLiteral("eng"));
}

void InstallDAPageTest::keepsTheWindowLiveWhileTheSetupRuns()
{
    // Must be set before the wizard starts, or the setup program could end before the test looks
    // at the page.
    QVERIFY(hold(setup));
    QTest::ignoreMessage(QtWarningMsg, qPrintable(cordelixCommandLine(cordelix())));
    QTest::ignoreMessage(QtWarningMsg, NoBrevantaWarning);
    InstallWizard wizard;
    wizard.move(40, 50);
    start(wizard);
    QVERIFY(QTest::qWaitForWindowExposed(&wizard));
    // Turns true as soon as the child has started, even while it is held, so everything up to
    // release() happens with the child alive.
    QTRY_VERIFY_WITH_TIMEOUT(hasRun(setup), EventTimeoutMs);

    QCOMPARE(hint(wizard)->text(), QLatin1String(InstallingText));
    QCOMPARE(wizard.page(InstallWizard::InstallDAPageId)->parentWidget()->styleSheet(),
             QStringLiteral(".QFrame { background-image: url(:/images/installdabg.png); }"));
    // Both buttons stay in view but dead while a child runs.
    for (QAbstractButton *button : {firstButton(wizard), secondButton(wizard)}) {
        QVERIFY(button->isVisible());
        QVERIFY(!button->isEnabled());
    }
    QCOMPARE(firstButton(wizard)->text(), QStringLiteral("Next"));
    QCOMPARE(secondButton(wizard)->text(), QStringLiteral("Cancel"));
    // The bar glides and the window follows the mouse while the child runs.
    QTRY_VERIFY_WITH_TIMEOUT(bar(wizard)->value() >= 1, EventTimeoutMs);
    // The value 50 belongs to the end of the setup program, which is still held.
    QVERIFY(bar(wizard)->value() < 50);
    // Hides the member function start() from here on, so the wizard has to be started above this
    // line.
    const QPoint start = wizard.pos();
    // In the window's own coordinates, near its top edge; the global positions below are worked
    // out from it.
    const QPoint inside(300, 5);
    sendMouseEvent(wizard, QEvent::MouseButtonPress, wizard.mapToGlobal(inside), Qt::LeftButton, Qt::LeftButton);
    // A move event names no triggering button; the held one is given in the last argument. The
    // pointer goes 30 right and 20 down, and the window has to follow by the same amount.
    sendMouseEvent(wizard, QEvent::MouseMove, wizard.mapToGlobal(inside) + QPoint(30, 20), Qt::NoButton, Qt::LeftButton);
    // Mapped again after the window has moved, so this is the place the pointer was dragged to,
    // not the one where it was pressed.
    sendMouseEvent(wizard, QEvent::MouseButtonRelease, wizard.mapToGlobal(inside), Qt::LeftButton, Qt::NoButton);
    QCOMPARE(wizard.pos(), start + QPoint(30, 20));
    QVERIFY(!wizard.grab().isNull());
    QCOMPARE(wizard.currentId(), int(InstallWizard::InstallDAPageId));

    QVERIFY(release(setup));
    QTRY_COMPARE_WITH_TIMEOUT(wizard.currentId(), int(InstallWizard::InstallProdPageId), EventTimeoutMs);
}

// The bar glides to 50 over twenty seconds while the setup program runs, then stands at 50
// at once and glides on to 100 over twenty more while the extension tool runs. Seconds into
// each child it is still on its way: a bar several times as fast would have arrived.
void InstallDAPageTest::barGlidesWhileTheChildrenRun()
{
    // At 50 points in twenty seconds the bar gains 2.5 a second, so about 10 in this time. One
    // that is more than five times as fast would already stand at 50 and fail the check.
    constexpr qint64 WatchMs = 4000;
    QVERIFY(hold(setup));
    // Both children are held before the start, because the tool follows the setup program without
    // giving the test a chance to step in.
    QVERIFY(hold(cordelix()));
    QTest::ignoreMessage(QtWarningMsg, qPrintable(cordelixCommandLine(cordelix())));
    QTest::ignoreMessage(QtWarningMsg, NoBrevantaWarning);
    InstallWizard wizard;
    start(wizard);
    QElapsedTimer clock;
    clock.start();
    QTRY_VERIFY_WITH_TIMEOUT(hasRun(setup), EventTimeoutMs);
    // The wait keeps the event loop turning so that the bar can move. Twice the time is allowed,
    // as a loaded machine may notice the end of the interval late.
    QTRY_VERIFY_WITH_TIMEOUT(clock.elapsed() >= WatchMs, int(WatchMs) * 2);
    // At least one step, so a bar that stands still fails too; the message carries the value
    // found.
    QVERIFY2(bar(wizard)->value() >= 1, qPrintable(QString::number(bar(wizard)->value())));
    QVERIFY2(bar(wizard)->value() < 50, qPrintable(QString::number(bar(wizard)->value())));

    QVERIFY(release(setup));
    QTRY_VERIFY_WITH_TIMEOUT(hasRun(cordelix()), EventTimeoutMs);
    // The second interval counts from the tool's start, not from the wizard's.
    clock.restart();
    // The setup program ended: the bar stands at 50 or more at once.
    QVERIFY2(bar(wizard)->value() >= 50, qPrintable(QString::number(bar(wizard)->value())));
    QTRY_VERIFY_WITH_TIMEOUT(clock.elapsed() >= WatchMs, int(WatchMs) * 2);
    // Strictly more than 50 this time: the jump to 50 alone is not enough, the bar must have
    // glided on, to about 60 at the normal pace.
    QVERIFY2(bar(wizard)->value() > 50, qPrintable(QString::number(bar(wizard)->value())));
    QVERIFY2(bar(wizard)->value() < 100, qPrintable(QString::number(bar(wizard)->value())));
    QCOMPARE(wizard.currentId(), int(InstallWizard::InstallDAPageId));

    QVERIFY(release(cordelix()));
    QTRY_COMPARE_WITH_TIMEOUT(wizard.currentId(), int(InstallWizard::InstallProdPageId), EventTimeoutMs);
    QCOMPARE(bar(wizard)->value(), 100);
}

void InstallDAPageTest::unusableConfigurationDoesNotStopTheInstallation_data()
{
    // A null array stands for "no file at all"; other contents are written as they are.
    QTest::addColumn<QByteArray>("configuration");
    QTest::addColumn<QString>("warning");

    // The warnings are regular expressions because the sandbox's path differs between runs. The
    // square brackets are escaped to be taken literally.
    QTest::newRow("configuration missing")
        << QByteArray() << "^\\[SimpleXml::init\\] Failed to open the xml file \".*/DASysConfiguration.xml\"$";
    // Two elements left open, so the file can be read but not parsed.
    QTest::newRow("configuration not XML")
        << QByteArray("<DASysConfiguration><AppVersion>")
        << "^\\[SimpleXml::init\\] Failed to parse the xml file \".*/DASysConfiguration.xml\"$";
    // Well-formed XML that loads without complaint and is turned down for its root element, hence
    // a warning from a later step.
    QTest::newRow("configuration of another root")
        << QByteArray("<?xml version=\"1.0\"?>\n<Settings/>\n") << "^\\[HDAConfig::parse\\] Error DA configuration file format!$";
}

// A Download Manager whose setup left no usable configuration still gets its extension tool
// run, and the installation goes on to the product page; the file is left as it was.
void InstallDAPageTest::unusableConfigurationDoesNotStopTheInstallation()
{
    QFETCH(QByteArray, configuration);
    QFETCH(QString, warning);
    // The test is for null, not for empty: an empty but non-null array would be written as an
    // empty file.
    if (configuration.isNull())
        QVERIFY(QFile::remove(configPath()));
    else
        QVERIFY(writeFile(configPath(), configuration));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(warning));
    QTest::ignoreMessage(QtWarningMsg, qPrintable(cordelixCommandLine(cordelix())));
    QTest::ignoreMessage(QtWarningMsg, NoBrevantaWarning);
    // Chooses a language the page would write into a good configuration, so unchanged bytes at the
    // end mean that it gave up on this one.
    LanguageContext::setLanguage(LanguageEnumerator::instance()->at(LanguageEnumerator::instance()->indexOf("DEger")));

    InstallWizard wizard;
    start(wizard);
    QTRY_COMPARE_WITH_TIMEOUT(wizard.currentId(), int(InstallWizard::InstallProdPageId), EventTimeoutMs);
    QCOMPARE(bar(wizard)->value(), 100);
    QCOMPARE(arguments(cordelix()), QStringList({QStringLiteral("install"), QCoreApplication::applicationDirPath()}));
    QVERIFY(!QFile::exists(setup));
    // A missing configuration must not be created either.
    if (configuration.isNull())
        QVERIFY(!QFileInfo::exists(configPath()));
    else
        QCOMPARE(readFile(configPath()), configuration);
}

void InstallDAPageTest::failedChildShowsTheRebootText_data()
{
    // An empty exit value leaves that child as it is, ending with success.
    QTest::addColumn<QByteArray>("setupExit");
    QTest::addColumn<QByteArray>("toolExit");
    QTest::addColumn<bool>("toolRunnable");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<bool>("toolRuns");

    // The placeholder takes the exit code and QProcess's exit status, 0 for a normal exit and 1
    // for a crash. A killed child reports the signal as its code, so SIGKILL gives "9" "1". Just
    // the low 8 bits of an exit code survive: 3010 minus 11 times 256 is 194.
    const QString setupFailed = QStringLiteral("[InstallDAPage::onDaSetupFinished] Failed to install the Download Manager %1");
    const QString toolFailed = QStringLiteral("[InstallDAPage::onCordelixFinished] Failed to execute the extension %1");
    QTest::newRow("setup exits with 1") << QByteArray("1") << QByteArray() << true
                                        << setupFailed.arg("\"1\" \"0\"") << false;
    // What a Windows reboot request (3010) becomes in an 8-bit exit code.
    QTest::newRow("setup exits with 194") << QByteArray("3010") << QByteArray() << true
                                          << setupFailed.arg("\"194\" \"0\"") << false;
    QTest::newRow("setup killed") << QByteArray("kill") << QByteArray() << true
                                  << setupFailed.arg("\"9\" \"1\"") << false;
    // A tool that fails has still run, so toolRuns is true here, unlike in the rows where the
    // setup program fails first.
    QTest::newRow("tool exits with 2") << QByteArray() << QByteArray("2") << true
                                       << toolFailed.arg("\"2\" \"0\"") << true;
    QTest::newRow("tool killed") << QByteArray() << QByteArray("kill") << true
                                 << toolFailed.arg("\"9\" \"1\"") << true;
    QTest::newRow("tool cannot start")
        << QByteArray() << QByteArray() << false
        << QStringLiteral("[InstallDAPage::startCordelix] Failed to initialize the execution for the extension!")
        << false;
}

void InstallDAPageTest::failedChildShowsTheRebootText()
{
    QFETCH(QByteArray, setupExit);
    QFETCH(QByteArray, toolExit);
    QFETCH(bool, toolRunnable);
    QFETCH(QString, warning);
    QFETCH(bool, toolRuns);

    if (!setupExit.isEmpty())
        QVERIFY(setExit(setup, setupExit));
    if (!toolExit.isEmpty())
        QVERIFY(setExit(cordelix(), toolExit));
    // Without an execute bit the start is refused even to root, so this row works under any user.
    if (!toolRunnable)
        QVERIFY(QFile::setPermissions(cordelix(), QFile::ReadOwner | QFile::WriteOwner));
    // The command line is logged once the setup program has succeeded, and before the start is
    // tried, so it also appears in the row whose tool cannot start. After a failed setup program
    // it must not be expected, as the tool is never launched.
    if (setupExit.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, qPrintable(cordelixCommandLine(cordelix())));
    QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));

    InstallWizard wizard;
    start(wizard);
    // The children report their end through the event loop, so the text has to be waited for.
    QTRY_COMPARE_WITH_TIMEOUT(hint(wizard)->text(), QLatin1String(ErrorText), EventTimeoutMs);
    QVERIFY(hasRun(setup));
    QCOMPARE(hasRun(cordelix()), toolRuns);
    // Holds in the rows where the tool fails as well: the setup program does not stay behind for a
    // second try.
    QVERIFY(!QFile::exists(setup));
    QCOMPARE(wizard.currentId(), int(InstallWizard::InstallDAPageId));
    QCOMPARE(firstButton(wizard)->text(), QStringLiteral("Reboot"));
    QCOMPARE(secondButton(wizard)->text(), QStringLiteral("Cancel"));
    QVERIFY(firstButton(wizard)->isVisible() && firstButton(wizard)->isEnabled());
    QVERIFY(secondButton(wizard)->isVisible() && secondButton(wizard)->isEnabled());
    // The bar stopped where it was.
    QVERIFY(bar(wizard)->value() < 100);
    // Under the text, the log that tells what failed.
    QCOMPARE(namedLogs(wizard.page(InstallWizard::InstallDAPageId)), QStringList{WizardLog::path()});
    QVERIFY(QFileInfo(WizardLog::path()).isFile());
}

void InstallDAPageTest::entryChecksStopBeforeTheSetup_data()
{
    // The situation picks a branch in the test body. A new row needs a branch of its own there, or
    // it would run against an intact sandbox.
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QStringList>("warnings");

    const QString noPath = QStringLiteral("^\\[InstallDAPage::checkInstallPath\\] Failed to find the install path!$");
    // Two warnings: the reader of the record complains, then the page, which got no path from it.
    QTest::newRow("no install-path record")
        << "no record"
        << QStringList{QStringLiteral("^\\[HZandrelSysInfo::get_install_path\\] Failed to open the installation path record file \".*\"$"),
                       noPath};
    QTest::newRow("recorded folder missing") << "no folder" << QStringList{noPath};
    QTest::newRow("recorded folder is a file") << "file" << QStringList{noPath};
    QTest::newRow("setup program missing")
        << "no setup" << QStringList{QStringLiteral("^\\[PackageChecker::PackageChecker\\] Failed to open the package file!$")};
    // The file opens but holds no package, so the check gets one step further than with a missing
    // file.
    QTest::newRow("setup program without a package")
        << "no package" << QStringList{QStringLiteral("^\\[PackageChecker::PackageChecker\\] Failed to find the data!$")};
    QTest::newRow("setup program cannot start")
        << "not a program"
        << QStringList{QStringLiteral("^\\[InstallDAPage::startDaSetup\\] Failed to initialize the DA installation!$")};
}

void InstallDAPageTest::entryChecksStopBeforeTheSetup()
{
    QFETCH(QString, situation);
    QFETCH(QStringList, warnings);

    if (situation == "no record") {
        QVERIFY(QFile::remove(sandbox->recordPath()));
    } else if (situation == "no folder") {
        // Recording the folder first and deleting it afterwards leaves a record that points
        // nowhere.
        QVERIFY(sandbox->install(sandbox->path(QStringLiteral("gone"))));
        QVERIFY(QDir(sandbox->path(QStringLiteral("gone"))).removeRecursively());
    } else if (situation == "file") {
        QVERIFY(writeFile(sandbox->path(QStringLiteral("plain")), "not a folder"));
        // Written by hand, because the recorded path has to name a plain file instead of a folder.
        QVERIFY(writeFile(sandbox->recordPath(), "<DAInstallationPath>" + sandbox->path(QStringLiteral("plain")).toUtf8()
                                                     + "</DAInstallationPath>"));
    } else if (situation == "no setup") {
        QVERIFY(QFile::remove(setup));
    } else if (situation == "no package") {
        QVERIFY(placeTool(setup));
    } else if (situation == "not a program") {
        // The package is there behind the text, so the package check passes and the failure comes
        // when the file is launched.
        QVERIFY(writeFile(setup, "no program at all\n" + package(QLatin1String(ConfigFile))));
    }
    for (const QString &warning : warnings)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(warning));

    InstallWizard wizard;
    start(wizard);
    // Compared without waiting: the checks, and even the failed launch, are over when start()
    // returns.
    QCOMPARE(hint(wizard)->text(), QLatin1String(ErrorText));
    QCOMPARE(firstButton(wizard)->text(), QStringLiteral("Reboot"));
    QCOMPARE(secondButton(wizard)->text(), QStringLiteral("Cancel"));
    QCOMPARE(bar(wizard)->value(), 0);
    // The setup program is removed although it was never run.
    QVERIFY(!QFile::exists(setup));
    QVERIFY(!hasRun(setup));
    QVERIFY(!hasRun(cordelix()));
    // Nothing goes on behind the error.
    QCoreApplication::processEvents();
    QCOMPARE(wizard.currentId(), int(InstallWizard::InstallDAPageId));
    QCOMPARE(bar(wizard)->value(), 0);
}

void InstallDAPageTest::fullDiskOffersOnlyOk_data()
{
    // Added to the free space of the small disk to give the setup program's size.
    QTest::addColumn<int>("extraBytes");
    QTest::addColumn<bool>("enough");

    // The limit is inclusive. With 500000 bytes free, a setup program of 500000 bytes goes ahead
    // and one of 500001 is stopped.
    QTest::newRow("setup exactly as large as the free space") << 0 << true;
    QTest::newRow("setup one byte larger") << 1 << false;
}

void InstallDAPageTest::fullDiskOffersOnlyOk()
{
    QFETCH(int, extraBytes);
    QFETCH(bool, enough);
    if (!SmallDisk::canMount())
        QSKIP("A small disk of its own needs root to mount a tmpfs");
    const QString disk = sandbox->path(QStringLiteral("disk"));
    // Declared before the wizard, so it outlives it.
    SmallDisk smallDisk(disk, 512 * 1024);
    QVERIFY(smallDisk.isMounted());
    const QString folder = disk + QStringLiteral("/Zandrel Download Manager");
    // Moves the installation onto the small disk, while the setup program stays in the temporary
    // folder outside it.
    QVERIFY(sandbox->install(folder));
    QVERIFY(writeFile(folder + QLatin1Char('/') + QLatin1String(ConfigFile),
                      configuration("DASysConfiguration", "Zandrel Download Manager", "130")));
    // Measured after the configuration is written, since that file takes blocks too. Nothing may
    // be written to this disk between here and the page's own check, or the one-byte boundary no
    // longer fits.
    const quint64 free = freeBytes(disk);
    QVERIFY(free > 0);
    // The last argument is the wanted total size, package included. The file lies on another disk,
    // so its size does not change the number just measured.
    QVERIFY(placeTool(setup, package(QLatin1String(ConfigFile)), qint64(free) + extraBytes));
    QCOMPARE(QFileInfo(setup).size(), qint64(free) + extraBytes);

    // No extension tool was placed on the small disk, so even the row with enough space logs no
    // command line.
    if (enough) {
        QTest::ignoreMessage(QtWarningMsg, NoBrevantaWarning);
    } else {
        // The row that gets here has one extra byte, so the size in the message is the free space
        // plus one.
        QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("[InstallDAPage::checkDiskSpace] The free space of the disk is too small %1 < %2")
                                                          .arg(free)
                                                          .arg(free + 1)));
    }
    InstallWizard wizard;
    start(wizard);
    if (enough) {
        QTRY_COMPARE_WITH_TIMEOUT(wizard.currentId(), int(InstallWizard::InstallProdPageId), EventTimeoutMs);
        QVERIFY(hasRun(setup));
        return;
    }
    // Like the other entry checks, this one is over when start() returns.
    QCOMPARE(hint(wizard)->text(), QLatin1String(DiskText));
    QVERIFY(firstButton(wizard)->isHidden());
    QCOMPARE(secondButton(wizard)->text(), QStringLiteral("OK"));
    QVERIFY(!hasRun(setup));
    QVERIFY(!QFile::exists(setup));
    QSignalSpy finished(&wizard, &QDialog::finished);
    QVERIFY(finished.isValid());
    QTest::mouseClick(secondButton(wizard), Qt::LeftButton);
    QCOMPARE(finished.size(), 1);
    // OK closes the wizard without a question and with result 0, where a confirmed cancel gives 1.
    QCOMPARE(finished.first().first().toInt(), 0);
}

void InstallDAPageTest::closeRequestWhileAChildRunsIsIgnored_data()
{
    QTest::addColumn<bool>("holdTheTool");
    QTest::newRow("while the setup program runs") << false;
    QTest::newRow("while the extension tool runs") << true;
}

// The window manager's close and the session's end neither close the wizard nor stop the
// child; once it is done the page goes on as ever, and the setup program goes.
void InstallDAPageTest::closeRequestWhileAChildRunsIsIgnored()
{
    QFETCH(bool, holdTheTool);
    // The held child decides the moment of the close request; the other program runs through
    // normally.
    const QString child = holdTheTool ? cordelix() : setup;
    QVERIFY(hold(child));
    QTest::ignoreMessage(QtWarningMsg, qPrintable(cordelixCommandLine(cordelix())));
    QTest::ignoreMessage(QtWarningMsg, NoBrevantaWarning);
    InstallWizard wizard;
    start(wizard);
    // The native window used below has to exist first.
    QVERIFY(QTest::qWaitForWindowExposed(&wizard));
    QTRY_VERIFY_WITH_TIMEOUT(hasRun(child), EventTimeoutMs);
    QSignalSpy finished(&wizard, &QDialog::finished);
    QVERIFY(finished.isValid());

    // One request goes through the native window and one through the widget; false means that the
    // close event was refused.
    QVERIFY(!wizard.windowHandle()->close());
    QVERIFY(!wizard.close());
    QCoreApplication::processEvents();
    // The second round handles what the first may have queued.
    QCoreApplication::processEvents();
    QVERIFY(wizard.isVisible());
    // Not even the question whether to cancel may come up.
    QVERIFY(openMessageBoxes().isEmpty());
    QCOMPARE(finished.size(), 0);
    // The child is alive and, by the next check, has received no signal.
    QVERIFY(!isGone(child));
    QVERIFY(!QFile::exists(child + ".signal"));
    QCOMPARE(wizard.currentId(), int(InstallWizard::InstallDAPageId));

    QVERIFY(release(child));
    QTRY_COMPARE_WITH_TIMEOUT(wizard.currentId(), int(InstallWizard::InstallProdPageId), EventTimeoutMs);
    QVERIFY(hasRun(cordelix()));
    QVERIFY(!QFile::exists(setup));
    QCOMPARE(finished.size(), 0);
}

void InstallDAPageTest::cancelEndsAndReapsARunningChild_data()
{
    QTest::addColumn<bool>("holdTheTool");
    QTest::newRow("while the setup program runs") << false;
    QTest::newRow("while the extension tool runs") << true;
}

void InstallDAPageTest::cancelEndsAndReapsARunningChild()
{
    QFETCH(bool, holdTheTool);
    const QString child = holdTheTool ? cordelix() : setup;
    QVERIFY(hold(child));
    // With the setup program held, the tool is never reached and its command line must not be
    // expected. The next page is not entered in either row, so its warning is not expected.
    if (holdTheTool)
        QTest::ignoreMessage(QtWarningMsg, qPrintable(cordelixCommandLine(cordelix())));
    InstallWizard wizard;
    start(wizard);
    QTRY_VERIFY_WITH_TIMEOUT(hasRun(child), EventTimeoutMs);
    QVERIFY(!isGone(child));

    QSignalSpy finished(&wizard, &QDialog::finished);
    QVERIFY(finished.isValid());
    bool answered = false;
    // Has to be armed beforehand, because requestCancel() comes back after the question has been
    // answered.
    answerWhenOpen(true, &answered);
    wizard.requestCancel();
    QVERIFY(answered);
    // The wizard has already finished when requestCancel() returns, so no waiting is needed, and
    // the checks below see the state at that point.
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().first().toInt(), 1);
    // Asked to end, gone and reaped before the wizard closed; the setup program went with it.
    QVERIFY(gotTerm(child));
    QVERIFY(isGone(child));
    QVERIFY(!QFile::exists(setup));
    // A cancelled setup program must not be followed by the tool.
    QCOMPARE(hasRun(cordelix()), holdTheTool);
    QCoreApplication::processEvents();
    QCOMPARE(wizard.currentId(), int(InstallWizard::InstallDAPageId));
}

void InstallDAPageTest::packageFileBesideTheSetup_data()
{
    // The package file is passed over when both hold: others may write to the folder and the file
    // belongs to someone else. Either one alone leaves it in use.
    QTest::addColumn<bool>("sharedFolder");
    QTest::addColumn<bool>("otherOwner");
    QTest::addColumn<bool>("used");

    QTest::newRow("another user's, in a folder all may write to: ignored") << true << true << false;
    QTest::newRow("our own, in a folder all may write to: used") << true << false << true;
    QTest::newRow("another user's, in a folder only its owner writes to: used") << false << true << true;
}

void InstallDAPageTest::packageFileBesideTheSetup()
{
    QFETCH(bool, sharedFolder);
    QFETCH(bool, otherOwner);
    QFETCH(bool, used);
    if (::geteuid() != 0)
        QSKIP("Giving a file to another user needs root");

    // "data.bin" beside the setup program names another configuration, and so another tool.
    const QString otherTool = sandbox->daFolder() + QStringLiteral("/Other/Cordelix.exe");
    // The setup program still carries the package that names the usual tool, so the tool that runs
    // tells which of the two packages was read.
    QVERIFY(placeTool(otherTool));
    QVERIFY(writeFile(sandbox->daFolder() + QStringLiteral("/Other/DASysConfiguration.xml"),
                      configuration("DASysConfiguration", "Zandrel Download Manager", "130")));
    const QString folder = sandbox->tempDir() + QStringLiteral("/download");
    QVERIFY(QDir().mkpath(folder));
    // Set with chmod because the umask may narrow the rights of a newly made folder. 01777 lets
    // everyone write, with the sticky bit set; 0755 leaves writing to the owner.
    QVERIFY(::chmod(QFile::encodeName(folder).constData(), sharedFolder ? 01777 : 0755) == 0);
    const QString dataFile = folder + QStringLiteral("/data.bin");
    QVERIFY(writeFile(dataFile, package(QStringLiteral("Other/DASysConfiguration.xml"))));
    // The test runs as root here, so any id other than 0 makes the file another user's.
    if (otherOwner)
        QVERIFY(::chown(QFile::encodeName(dataFile).constData(), 65534, 65534) == 0);
    const QString setupProgram = folder + QStringLiteral("/qt_temp.Zz9876");
    QVERIFY(QFile::rename(setup, setupProgram));
    // start() passes this member on, so it has to follow the renamed file.
    setup = setupProgram;

    if (!used) {
        QTest::ignoreMessage(QtWarningMsg, qPrintable("[PackageChecker::PackageChecker] Ignoring the package file of another user: \""
                                                      + dataFile + "\""));
    }
    const QString runs = used ? otherTool : cordelix();
    QTest::ignoreMessage(QtWarningMsg, qPrintable(cordelixCommandLine(runs)));
    QTest::ignoreMessage(QtWarningMsg, NoBrevantaWarning);
    InstallWizard wizard;
    start(wizard);
    QTRY_COMPARE_WITH_TIMEOUT(wizard.currentId(), int(InstallWizard::InstallProdPageId), EventTimeoutMs);
    QVERIFY(hasRun(runs));
    // The tool not chosen must stay untouched, or both packages would have been used.
    QVERIFY(!hasRun(used ? cordelix() : otherTool));
}

// The private folder the download page made for the setup program goes with it; a folder
// that is not such a one stays.
void InstallDAPageTest::setupFolderGoesWithTheSetup_data()
{
    QTest::addColumn<bool>("inTemporaryFolder");
    QTest::addColumn<bool>("folderRemoved");
    QTest::newRow("private folder in the temporary folder") << true << true;
    QTest::newRow("folder elsewhere") << false << false;
}

void InstallDAPageTest::setupFolderGoesWithTheSetup()
{
    QFETCH(bool, inTemporaryFolder);
    QFETCH(bool, folderRemoved);

    // One folder lies in the temporary folder under a name like those of the download, the other
    // outside it under an ordinary name.
    const QString folder = inTemporaryFolder ? sandbox->tempDir() + QStringLiteral("/qt_temp.XyZ789")
                                             : sandbox->path(QStringLiteral("setups"));
    QVERIFY(QDir().mkdir(folder));
    // Both folders get the same owner-only rights, so these cannot be what tells them apart.
    QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    setup = folder + QStringLiteral("/setup.exe");
    QVERIFY(placeTool(setup, package(QLatin1String(ConfigFile))));
    // The entry check fails before anything runs, so nothing but the program lies there.
    QVERIFY(sandbox->install(sandbox->path(QStringLiteral("gone"))));
    QVERIFY(QDir(sandbox->path(QStringLiteral("gone"))).removeRecursively());
    QTest::ignoreMessage(QtWarningMsg, "[InstallDAPage::checkInstallPath] Failed to find the install path!");
    InstallWizard wizard;
    start(wizard);
    // The program goes in both rows; the fate of its folder is what differs.
    QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(setup), EventTimeoutMs);
    QVERIFY(!hasRun(setup));
    QCOMPARE(QFileInfo::exists(folder), !folderRemoved);
}

// Supplies a main() with a QApplication, which the widgets need. The moc file is included below
// because the class is declared in this source file and not in a header.
QTEST_MAIN(InstallDAPageTest)
#include "tst_installdapage.moc"
