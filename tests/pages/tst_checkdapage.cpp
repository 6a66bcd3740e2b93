// The Download Manager check: its decision from Orvisto.cfg and the installed version, and
// the page flow it settles (3 -> 5 download, or 3 -> 6 install path) without a click.
#include "recordingpage.h"
#include "wizardtestsupport.h"

#include "checkdapage.h"
#include "installwizard.h"
#include "loadersettings.h"

#include <QLabel>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace WizardTest;

namespace {

// What lies on disk for the Download Manager.
enum class Installed { Nothing, Version, UnreadableConfiguration };

// Each pattern is a regular expression anchored at both ends, with ".*" for the part of the path
// that changes with the temporary folder. A warning with other words before or after it does not
// match.
const char CommonCfgWarning[] = "^\\[IniXmlReader::set_file\\] Failed to open the DA configuration file \".*/Common.cfg\"$";
const char NoRecordWarning[] =
    "^\\[HZandrelSysInfo::get_install_path\\] Failed to open the installation path record file \".*\"$";
const char NoConfigurationWarning[] =
    "^\\[HDASysConfigReader::setup\\] Failed to open the DA configuration file \".*DASysConfiguration.xml\"$";
const char NoVersionWarning[] =
    "^\\[HZandrelSysInfo::get_system_version\\] Error get version from the config file \".*DASysConfiguration.xml\"$";

} // namespace

// Lets QVariant carry the enum, which addColumn() and QFETCH need. The macro specialises a Qt
// template, so it has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Installed)

class CheckDAPageTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test runs this before every test function and again before every data row, whereas
    // initTestCase() runs once.
    void init();

    void decidesTheNextPage_data();
    void decidesTheNextPage();
    void showsOnlyTheHeader();
    void hasTheSlotsOfItsTable();
    void finishedTransferChangesNothing();

private:
    void install(Installed installed, const QString &number);

    // Shared by all tests here and kept until the test object goes, so files written for one row
    // are still there for the next unless install() clears them.
    QTemporaryDir temp;
    QString appData;
};

// The variables are set before any wizard exists and stay set for the whole process. The appdata
// folder is only named here; the first record written by install() brings it into being.
void CheckDAPageTest::initTestCase()
{
    QVERIFY(temp.isValid());
    appData = temp.filePath(QStringLiteral("appdata"));
    qputenv("ZANDREL_COMMON_APPDATA", appData.toLocal8Bit());
    qputenv("ZANDREL_PROGRAM_FILES", temp.filePath(QStringLiteral("programs")).toLocal8Bit());
    qputenv("TMPDIR", temp.path().toLocal8Bit());
    QVERIFY(useCurrentLanguage());
}

void CheckDAPageTest::init()
{
    failOnUnexpectedWarnings();
}

// Brings the disk to one of three states: no record, a record with a version, or a record whose
// folder has no configuration file. For Nothing, a configuration from an earlier row may still lie
// in the programs folder; rows such as "not installed, minimum 1" therefore also show that a
// version without a record does not count as installed.
void CheckDAPageTest::install(Installed installed, const QString &number)
{
    // Also clears a record that the install path page wrote again in an earlier row. Qt reports
    // success for a folder that does not exist, so the first call passes too.
    QVERIFY(QDir(appData).removeRecursively());
    if (installed == Installed::Nothing)
        return;
    const QString folder = temp.filePath(QStringLiteral("programs/Zandrel/DownloadManager"));
    QVERIFY(writeFile(appData + QStringLiteral("/Zandrel/DA/InstallPath/DAInstallationPath.xml"),
                      "<?xml version=\"1.0\"?>\n<DAInstallationPath>" + folder.toUtf8() + "</DAInstallationPath>\n"));
    const QString configuration = folder + QStringLiteral("/System/DASysConfiguration.xml");
    // The result is not checked because there may be no file yet. For UnreadableConfiguration this
    // is the whole step: the record stays valid and points at a folder without a configuration.
    QFile::remove(configuration);
    if (installed == Installed::Version) {
        // The number goes in as plain text, which lets rows pass values such as "v5" or
        // 4294967296.
        QVERIFY(writeFile(configuration,
                          "<DASysConfiguration><AppVersion><key name=\"Zandrel Download Manager\"><integer>"
                              + number.toUtf8() + "</integer></key></AppVersion></DASysConfiguration>"));
    }
}

// Each row gives the settings, the state of the disk and the page that must follow: 5 to download,
// 6 for the install path. A warning has to be listed as often as it is expected, since one
// ignoreMessage() call covers one message and fails the test if that message never comes.
void CheckDAPageTest::decidesTheNextPage_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<Installed>("installed");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<int>("expectedId");

    // With a readable record and version, the missing Common.cfg is the check's one complaint.
    // Without a record a second warning follows; with a record but no configuration, two others
    // follow instead.
    const QStringList asked = {QLatin1String(CommonCfgWarning)};
    const QStringList missing = {QLatin1String(CommonCfgWarning), QLatin1String(NoRecordWarning)};
    const QStringList unreadable = {QLatin1String(CommonCfgWarning), QLatin1String(NoConfigurationWarning),
                                    QLatin1String(NoVersionWarning)};

    // Shipped without the setup and none installed: the path page still offers a folder, and
    // looks for an installed one and for a record first.
    QTest::newRow("NoDASetup true skips the check")
        << QByteArray("<NoDASetup>true</NoDASetup><MinimumSystemVersion>121</MinimumSystemVersion>")
        << Installed::Nothing << QString()
        << QStringList{QLatin1String(CommonCfgWarning), QLatin1String(NoRecordWarning), QLatin1String(CommonCfgWarning),
                       QLatin1String(NoRecordWarning)}
        << 6;
    // Installed 120 is below 121, so the check leads to 5. Had "TRUE" been taken as true, the
    // check would have been skipped and the page would be 6.
    QTest::newRow("NoDASetup TRUE has no effect")
        << QByteArray("<NoDASetup>TRUE</NoDASetup><MinimumSystemVersion>121</MinimumSystemVersion>")
        << Installed::Version << QStringLiteral("120") << asked << 5;
    QTest::newRow("NoDASetup True has no effect") << QByteArray("<NoDASetup>True</NoDASetup>") << Installed::Nothing
                                                  << QString() << missing << 5;
    QTest::newRow("not installed, minimum 1") << QByteArray("<MinimumSystemVersion>1</MinimumSystemVersion>")
                                              << Installed::Nothing << QString() << missing << 5;
    QTest::newRow("not installed, no minimum") << QByteArray() << Installed::Nothing << QString() << missing << 5;
    QTest::newRow("installed, no minimum") << QByteArray() << Installed::Version << QStringLiteral("3") << asked << 6;
    QTest::newRow("installed, empty minimum") << QByteArray("<MinimumSystemVersion/>") << Installed::Version
                                              << QStringLiteral("3") << asked << 6;
    QTest::newRow("120 against 121") << QByteArray("<MinimumSystemVersion>121</MinimumSystemVersion>")
                                     << Installed::Version << QStringLiteral("120") << asked << 5;
    // Equal is enough: 120 against 121 downloads, while 121 and 122 go on to the path page.
    QTest::newRow("121 against 121") << QByteArray("<MinimumSystemVersion>121</MinimumSystemVersion>")
                                     << Installed::Version << QStringLiteral("121") << asked << 6;
    QTest::newRow("122 against 121") << QByteArray("<MinimumSystemVersion>121</MinimumSystemVersion>")
                                     << Installed::Version << QStringLiteral("122") << asked << 6;
    // As text "1000" sorts before "121", because "0" comes before "2" in the second place, and
    // that would wrongly ask for a download.
    QTest::newRow("numbers compare as numbers, not text")
        << QByteArray("<MinimumSystemVersion>121</MinimumSystemVersion>") << Installed::Version
        << QStringLiteral("1000") << asked << 6;
    // Both sides are 0 here, and 0 is not below 0, so no download is needed.
    QTest::newRow("minimum not a number counts as 0")
        << QByteArray("<MinimumSystemVersion>abc</MinimumSystemVersion>") << Installed::Version
        << QStringLiteral("0") << asked << 6;
    // "v5" gives 0, not 5: 0 is below 1, so the page is 5.
    QTest::newRow("installed number not a number counts as 0")
        << QByteArray("<MinimumSystemVersion>1</MinimumSystemVersion>") << Installed::Version
        << QStringLiteral("v5") << asked << 5;
    QTest::newRow("unsigned 32-bit numbers")
        << QByteArray("<MinimumSystemVersion>4294967294</MinimumSystemVersion>") << Installed::Version
        << QStringLiteral("4294967295") << asked << 6;
    // 4294967296 is 2^32, one more than 32 bits hold. It counts as 0, which is below 1; read as a
    // wider number it would have passed.
    QTest::newRow("installed number beyond 32 bits counts as 0")
        << QByteArray("<MinimumSystemVersion>1</MinimumSystemVersion>") << Installed::Version
        << QStringLiteral("4294967296") << asked << 5;
    QTest::newRow("unreadable version counts as missing")
        << QByteArray("<MinimumSystemVersion>1</MinimumSystemVersion>") << Installed::UnreadableConfiguration
        << QString() << unreadable << 5;
}

// Settings, disk and expected warnings are all in place before the wizard is built. The signal spy
// then records the path through the pages, because the wizard may already have moved past the page
// under test when the event loop returns.
void CheckDAPageTest::decidesTheNextPage()
{
    QFETCH(QByteArray, settings);
    QFETCH(Installed, installed);
    QFETCH(QString, number);
    QFETCH(QStringList, warnings);
    QFETCH(int, expectedId);

    const QString cfg = temp.filePath(QStringLiteral("Orvisto.cfg"));
    QVERIFY(writeFile(cfg, "<OrvistoCfg>" + settings + "</OrvistoCfg>"));
    // The settings object is one shared instance, so each row has to load the rewritten file again
    // or it would decide by the settings of the row before.
    QVERIFY(LoaderSettings::instance()->set_file(cfg));
    install(installed, number);
    for (const QString &warning : warnings)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(warning));
    // Without a setup to run the install path page keeps the installed Download Manager's
    // folder and moves on to the product page at once, which stands in here. Its record names
    // the default folder, so the page reads it and writes it again with its final separator.
    // With nothing installed there is no record to keep, and the page offers a folder.
    const bool pathPageSkips = expectedId == InstallWizard::ChoosePathPageId && installed != Installed::Nothing;
    if (pathPageSkips) {
        // These two come from the install path page and add to the one in the row's own list,
        // making three in all.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QLatin1String(CommonCfgWarning)));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QLatin1String(CommonCfgWarning)));
    }

    InstallWizard wizard;
    RecordingPage::standInFor(wizard, InstallWizard::InstallProdPageId);
    // Fetched now because page() returns null once the page is removed. QWizard does not delete a
    // page it removes, so nextId() can still be asked below.
    QWizardPage *checkPage = wizard.page(InstallWizard::CheckDAPageId);
    wizard.setStartId(InstallWizard::CheckDAPageId);
    // Connected before show(), so that entering the start page is recorded as the first entry.
    QSignalSpy entered(&wizard, &QWizard::currentIdChanged);
    QVERIFY(entered.isValid());
    wizard.show();

    // The user cannot act on the page while it decides.
    QCOMPARE(wizard.currentId(), int(InstallWizard::CheckDAPageId));
    QVERIFY(firstButton(wizard)->isVisible());
    QVERIFY(!firstButton(wizard)->isEnabled());
    QVERIFY(!secondButton(wizard)->isEnabled());
    QCOMPARE(firstButton(wizard)->text(), QStringLiteral("Next"));
    QCOMPARE(secondButton(wizard)->text(), QStringLiteral("Cancel"));

    // The decision runs once the event loop does, and advances without a click.
    QTRY_VERIFY_WITH_TIMEOUT(entered.size() >= 2, EventTimeoutMs);
    QCOMPARE(entered.at(0).at(0).toInt(), int(InstallWizard::CheckDAPageId));
    QCOMPARE(entered.at(1).at(0).toInt(), expectedId);
    QCOMPARE(checkPage->nextId(), expectedId);
    // An installed version that is good enough gives 3, 6 and then the product page; in the other
    // rows the wizard rests on the expected page.
    const int landing = pathPageSkips ? int(InstallWizard::InstallProdPageId) : expectedId;
    QTRY_COMPARE_WITH_TIMEOUT(wizard.currentId(), landing, EventTimeoutMs);
    // The page entered after this one removed it (the product page's stand-in keeps those
    // before it).
    QCOMPARE(wizard.pageIds().first(), expectedId);
    if (pathPageSkips) {
        const QString folder = temp.filePath(QStringLiteral("programs/Zandrel/DownloadManager/"));
        // The encoding in the first line shows that the page wrote this record, as install()
        // writes it without one.
        QCOMPARE(TestFiles::readFile(appData + QStringLiteral("/Zandrel/DA/InstallPath/DAInstallationPath.xml")),
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DAInstallationPath>" + folder.toUtf8()
                     + "</DAInstallationPath>\n");
    }
    // An override cursor belongs to the application, not to the wizard, and would carry over into
    // the next row. With none set the call does nothing.
    QApplication::restoreOverrideCursor();
}

void CheckDAPageTest::showsOnlyTheHeader()
{
    QVERIFY(writeFile(temp.filePath(QStringLiteral("Orvisto.cfg")), "<OrvistoCfg><NoDASetup>true</NoDASetup></OrvistoCfg>"));
    install(Installed::Nothing, QString());
    QVERIFY(LoaderSettings::instance()->set_file(temp.filePath(QStringLiteral("Orvisto.cfg"))));
    InstallWizard wizard;
    // The install path page that follows waits for the user.
    wizard.setWizardValue(QStringLiteral("DASetupExists"), true);
    // One pair of warnings is enough here. The table's "NoDASetup true" row needs two, as there
    // the path page looks for an installed Download Manager as well.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QLatin1String(CommonCfgWarning)));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QLatin1String(NoRecordWarning)));
    wizard.setStartId(InstallWizard::CheckDAPageId);
    wizard.show();
    QWizardPage *page = wizard.page(InstallWizard::CheckDAPageId);
    // The style is set on the page's parent. The leading dot limits it to QFrame itself; without
    // it, labels, which derive from QFrame, would be given the picture too.
    QCOMPARE(page->parentWidget()->styleSheet(),
             QStringLiteral(".QFrame { background-image: url(:/images/checkdabg.png); }"));
    QCOMPARE(page->findChild<QLabel *>(QStringLiteral("titleLabel"))->text(), QStringLiteral("Setup Wizard"));
    QCOMPARE(page->findChild<QLabel *>(QStringLiteral("nextStepLabel"))->text(), QString());
    auto *logo = page->findChild<QLabel *>(QStringLiteral("logoLabel"));
    QCOMPARE(logo->text(), QString());
    QCOMPARE(logo->alignment(), Qt::AlignBottom);
    // Waiting for the move keeps the pending decision, and the warnings announced above, inside
    // this test.
    QTRY_COMPARE_WITH_TIMEOUT(wizard.currentId(), int(InstallWizard::ChoosePathPageId), EventTimeoutMs);
}

void CheckDAPageTest::hasTheSlotsOfItsTable()
{
    CheckDAPage page;
    const QMetaObject *meta = page.metaObject();
    for (const char *slot : {"gotoNextPage()", "onDownloadDone(bool)", "onDownloadSuccess()"})
        QVERIFY2(meta->indexOfSlot(slot) >= 0, slot);
    // indexOfSlot() also finds inherited slots. An index from methodOffset() on proves that the
    // class declares this one itself.
    QCOMPARE(meta->indexOfSlot("onDownloadDone(bool)") >= meta->methodOffset(), true);
}

void CheckDAPageTest::finishedTransferChangesNothing()
{
    QVERIFY(writeFile(temp.filePath(QStringLiteral("Orvisto.cfg")), "<OrvistoCfg><NoDASetup>true</NoDASetup></OrvistoCfg>"));
    install(Installed::Nothing, QString());
    QVERIFY(LoaderSettings::instance()->set_file(temp.filePath(QStringLiteral("Orvisto.cfg"))));
    InstallWizard wizard;
    // The install path page that follows waits for the user.
    wizard.setWizardValue(QStringLiteral("DASetupExists"), true);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QLatin1String(CommonCfgWarning)));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QLatin1String(NoRecordWarning)));
    wizard.setStartId(InstallWizard::CheckDAPageId);
    wizard.show();
    QWizardPage *page = wizard.page(InstallWizard::CheckDAPageId);
    for (const bool error : {false, true}) {
        // A direct call runs the slot before invokeMethod() returns, with no turn of the event
        // loop in which the pending decision could move the page.
        QVERIFY(QMetaObject::invokeMethod(page, "onDownloadDone", Qt::DirectConnection, Q_ARG(bool, error)));
        QCOMPARE(wizard.currentId(), int(InstallWizard::CheckDAPageId));
        QCOMPARE(page->nextId(), int(InstallWizard::ChoosePathPageId)); // setup needed starts false
    }
    // The decision still runs once the event loop does.
    QTRY_COMPARE_WITH_TIMEOUT(wizard.currentId(), int(InstallWizard::ChoosePathPageId), EventTimeoutMs);
}

// The wizard needs a QApplication, which this macro creates.
QTEST_MAIN(CheckDAPageTest)
#include "tst_checkdapage.moc"
