// The install path page: the folder it offers, when it skips itself, what it records and
// creates on leaving (and, when no Download Manager setup will run, that it keeps the
// installed one's folder, writing again only a record in its own form),
// the folder chosen in the dialog, a folder name that holds a backslash, and its texts.
#include "recordingpage.h"
#include "scopedenvironment.h"
#include "wizardtestsupport.h"

#include "choosepathpage.h"
#include "hzandrelsysinfo.h"
#include "installwizard.h"
#include "loadersettings.h"
#include "zfiledialog.h"

#include <QAccessible>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

using namespace WizardTest;

namespace {

// The four patterns below are regular expressions anchored at both ends. A read and a write of the
// record each log this one once, because the temporary folder holds no Common.cfg; the tables
// therefore count accesses to the record by counting it.
const char CommonCfgWarning[] = "^\\[IniXmlReader::set_file\\] Failed to open the DA configuration file \".*/Common.cfg\"$";
// Follows CommonCfgWarning when the record is read and its file is absent. A record file with
// empty text does not log it.
const char NoRecordWarning[] =
    "^\\[HZandrelSysInfo::get_install_path\\] Failed to open the installation path record file \".*\"$";
// Follows the CommonCfgWarning of a write when the folders above the record file cannot be made.
const char NoRecordFolderWarning[] =
    "^\\[HZandrelSysInfo::set_install_path\\] Failed to make the installation path record file directory: \".*\"$";
// Logged after the record has been written, when the install folder itself cannot be made.
const char CreateFailedWarning[] = "^\\[ChoosePathPage::nextId\\] Failed to create install path!$";
// Stands for the test's temporary folder in the tables.
const char TempMark[] = "<temp>";
// Kept apart from an empty string: a row with NoRecord writes no file at all, while an empty
// record writes a file whose element has no text.
const char NoRecord[] = "<no record>";

// The three lists spell out one visit to the page: a read on entry, then a write on leaving where
// there is one. A change in how often the page touches the record has to be followed here.
const QStringList ReadOnly = {CommonCfgWarning};
const QStringList ReadAndWrite = {CommonCfgWarning, CommonCfgWarning};
const QStringList ReadWithoutRecordAndWrite = {CommonCfgWarning, NoRecordWarning, CommonCfgWarning};

// Searches by object name at any depth below the page and gives null when no T has that name, so
// the names used in the tests must follow the object names set in the page.
template<typename T>
T *child(QWidget *page, const char *name)
{
    return page->findChild<T *>(QLatin1String(name));
}

// Must run before the code that logs. QTest uses up one entry per matching message and fails the
// test if an entry is left over, so a pattern listed twice demands two messages. The order within
// the list is for the reader; QTest does not check it.
void expectWarnings(const QStringList &warnings)
{
    for (const QString &warning : warnings)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(warning));
}

} // namespace

// All tests share one temporary folder, to which environment variables redirect the program's data
// and program folders. Each row starts with nothing in it but a settings file, builds the record
// and folders it needs, shows a real InstallWizard that starts at the page, and then checks the
// widgets, the next page's id and what is on disk. Expected paths in the tables hold a mark that
// resolved() swaps for the real folder.
class ChoosePathPageTest : public QObject
{
    Q_OBJECT

private slots:
    // QTest runs this once before the tests, and init() and cleanup() around each row of each
    // table.
    void initTestCase();
    void init();
    void cleanup();

    // QTest pairs a slot with the one of the same name plus "_data", which fills its table.
    // Renaming one of them alone leaves the test without its rows.
    void offersAFolderAndRecordsIt_data();
    void offersAFolderAndRecordsIt();
    void withoutASetupKeepsTheFolder_data();
    void withoutASetupKeepsTheFolder();
    void shippedWithoutTheSetupRecordsTheFolder_data();
    void shippedWithoutTheSetupRecordsTheFolder();
    void aBackslashInAFolderNameRoundTrips();
    void takesTheFolderChosenInTheDialog_data();
    void takesTheFolderChosenInTheDialog();
    void showsTheRequiredSpace_data();
    void showsTheRequiredSpace();
    void showsItsTextsAndLook();
    void movesOnWhenTheFolderOrRecordFails_data();
    void movesOnWhenTheFolderOrRecordFails();
    void aPageNeverEnteredRecordsNothing();
    void hasTheSlotsOfItsTable();

private:
    // A wizard entered at this page, after a download: the Download Manager setup will run.
    // The pages after it stand in, so that the test ends where this page hands over.
    static void startAfterADownload(InstallWizard &wizard);
    QString resolved(QString text) const;
    void useSettings(const QByteArray &settings);
    QString recordPath() const;
    // The folder text of the record, or "<unreadable>".
    QString recordedFolder() const;

    QTemporaryDir temp;
    // The canonical path of temp, without symbolic links, so that it can be compared as text with
    // paths that were resolved on the way.
    QString root;
};

void ChoosePathPageTest::initTestCase()
{
    QVERIFY(temp.isValid());
    // A system's temporary folder may be reached through a symbolic link; the dialog test compares
    // with canonicalFilePath(), which would then differ from temp.path().
    root = QFileInfo(temp.path()).canonicalFilePath();
    // recordPath() relies on this folder and the expected default "<temp>/programs/Zandrel" on the
    // next one. Both are set before any wizard exists. Neither folder is created here, so a page
    // that needs one has to make it.
    qputenv("ZANDREL_COMMON_APPDATA", QFile::encodeName(root + QStringLiteral("/appdata")));
    qputenv("ZANDREL_PROGRAM_FILES", QFile::encodeName(root + QStringLiteral("/programs")));
    // Temporary files made from here on land below root, where cleanup() removes them. The member
    // temp was created with the test object, before this line, and is not affected.
    qputenv("TMPDIR", QFile::encodeName(root));
    QVERIFY(useCurrentLanguage());
}

void ChoosePathPageTest::init()
{
    failOnUnexpectedWarnings();
    // LoaderSettings is one shared instance, so the settings of the row before would still apply
    // without this. Tests that need others call useSettings() again before they build a wizard.
    useSettings(QByteArray());
}

void ChoosePathPageTest::cleanup()
{
    // Override cursors form a stack and restoreOverrideCursor() takes off one, so the loop runs
    // until none is left. The page leaves a wait cursor behind when it hands over, and the next
    // row checks that there is none on entry.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    // Empties root but keeps the folder itself, since temp and the environment variables go on
    // pointing at it. Hidden entries are included so that a leftover dot file cannot reach the
    // next row.
    for (const QString &name : QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        const QFileInfo entry(root + QLatin1Char('/') + name);
        if (entry.isDir())
            QVERIFY(QDir(entry.filePath()).removeRecursively());
        else
            QVERIFY(QFile::remove(entry.filePath()));
    }
}

void ChoosePathPageTest::startAfterADownload(InstallWizard &wizard)
{
    // This value decides where the page hands over: with true it goes on to InstallDAPageId,
    // without it or with false to InstallProdPageId. It has to be set before show(), which enters
    // the page.
    wizard.setWizardValue(QStringLiteral("DASetupExists"), true);
    RecordingPage::standInFor(wizard, InstallWizard::InstallDAPageId);
    RecordingPage::standInFor(wizard, InstallWizard::InstallProdPageId);
    // The wizard enters its start page when it is shown, so the caller can still change values
    // between this call and show().
    wizard.setStartId(InstallWizard::ChoosePathPageId);
}

// Takes its text by value because replace() works in place. A text without the mark, such as
// "/Zandrel", comes back unchanged.
QString ChoosePathPageTest::resolved(QString text) const
{
    return text.replace(QLatin1String(TempMark), root);
}

// Takes the inner XML only and puts the root element around it, so an empty array gives a valid
// file without settings. The file stays in root until cleanup(), which is why
// aPageNeverEnteredRecordsNothing() finds its name there.
void ChoosePathPageTest::useSettings(const QByteArray &settings)
{
    const QString own = root + QStringLiteral("/Orvisto.cfg");
    QVERIFY(writeFile(own, "<OrvistoCfg>" + settings + "</OrvistoCfg>"));
    QVERIFY(LoaderSettings::instance()->set_file(own));
}

// Lies below the folder that ZANDREL_COMMON_APPDATA names; tests write a record here to play an
// earlier run.
QString ChoosePathPageTest::recordPath() const
{
    return root + QStringLiteral("/appdata/Zandrel/DA/InstallPath/DAInstallationPath.xml");
}

// Accepts nothing but the exact form the page writes, with the encoding named in the declaration.
// The records the tests prepare name no encoding and so do not match; a folder returned from here
// therefore proves that the page wrote the record anew.
QString ChoosePathPageTest::recordedFolder() const
{
    const QString text = QString::fromUtf8(TestFiles::readFile(recordPath(), "<unreadable>"));
    const QRegularExpressionMatch match = QRegularExpression(
        QStringLiteral("^<\\?xml version=\"1.0\" encoding=\"UTF-8\"\\?>\n<DAInstallationPath>(.*)</DAInstallationPath>\n$"))
                                              .match(text);
    return match.hasMatch() ? match.captured(1) : QStringLiteral("<unreadable>");
}

// Each row gives the settings, the record's text, a folder to create, the expected warnings,
// whether the page waits for the user, the folder in its path field and the folder recorded on
// leaving. Together the rows fix the rule: a recorded folder is taken over if it exists and ends
// in the whole ManagerDir, and otherwise the default is offered.
void ChoosePathPageTest::offersAFolderAndRecordsIt_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("existing");
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("offered");
    QTest::addColumn<QString>("recorded");

    // The path field shows the folder without ManagerDir; the record holds it with ManagerDir and
    // a final separator. With the default "DownloadManager", "<temp>/programs/Zandrel" is recorded
    // as "<temp>/programs/Zandrel/DownloadManager/".
    const QString offered = QStringLiteral("<temp>/programs/Zandrel");
    const QString recorded = QStringLiteral("<temp>/programs/Zandrel/DownloadManager/");
    const QString tools = QStringLiteral("<temp>/Tools/Zandrel/DownloadManager");

    QTest::newRow("no record") << QByteArray() << NoRecord << QString() << ReadWithoutRecordAndWrite << true
                               << offered << recorded;
    // The same folder as in the row above, but the page does not wait for the user.
    QTest::newRow("FixedInstallPath true") << QByteArray("<FixedInstallPath>true</FixedInstallPath>") << NoRecord
                                           << QString() << ReadWithoutRecordAndWrite << false << offered << recorded;
    // The value is compared in its exact letter case, so "True" leaves the page visible.
    QTest::newRow("FixedInstallPath True is not fixed")
        << QByteArray("<FixedInstallPath>True</FixedInstallPath>") << NoRecord << QString()
        << ReadWithoutRecordAndWrite << true << offered << recorded;
    // ManagerDir may span several folders; it is appended as a whole to the offered one.
    QTest::newRow("ManagerDir with a sub-folder")
        << QByteArray("<ManagerDir>Zandrel DM/Core</ManagerDir>") << NoRecord << QString() << ReadWithoutRecordAndWrite
        << true << offered << QStringLiteral("<temp>/programs/Zandrel/Zandrel DM/Core/");
    // The null string still writes a record file, with an empty element. Hence ReadAndWrite: the
    // file opens, so there is no warning about a missing record, yet its empty text leads to the
    // default folder.
    QTest::newRow("empty record") << QByteArray() << QString() << QString() << ReadAndWrite << true << offered
                                  << recorded;
    // The offered folder is the recorded one less its ManagerDir:
    // ".../Tools/Zandrel/DownloadManager" gives ".../Tools/Zandrel". Leaving the page appends it
    // again, so the record ends up with the same folder plus a final separator.
    QTest::newRow("recorded folder exists") << QByteArray() << tools << tools << ReadAndWrite << false
                                            << QStringLiteral("<temp>/Tools/Zandrel") << tools + "/";
    // FixedInstallPath does not force the default folder; a usable record still wins.
    QTest::newRow("recorded folder exists, FixedInstallPath true")
        << QByteArray("<FixedInstallPath>true</FixedInstallPath>") << tools << tools << ReadAndWrite << false
        << QStringLiteral("<temp>/Tools/Zandrel") << tools + "/";
    // The path is cleaned before it is compared and cut:
    // "Tools/./Zandrel/../Zandrel/DownloadManager/" becomes "Tools/Zandrel/DownloadManager", and
    // that clean form is what gets recorded.
    QTest::newRow("recorded with dots and a final separator")
        << QByteArray() << QStringLiteral("<temp>/Tools/./Zandrel/../Zandrel/DownloadManager/") << tools << ReadAndWrite
        << false << QStringLiteral("<temp>/Tools/Zandrel") << tools + "/";
    // "\" is a letter of a name here: the record names a folder that is not there.
    QTest::newRow("recorded with backslashes")
        << QByteArray() << QStringLiteral("<temp>\\Tools\\Zandrel\\DownloadManager") << tools << ReadAndWrite << true
        << offered << recorded;
    // The name occurs twice in the path. Cutting at the first one would offer "<temp>"; just the
    // one at the end is removed, which leaves "<temp>/DownloadManager/Zandrel".
    QTest::newRow("the last ManagerDir counts")
        << QByteArray() << QStringLiteral("<temp>/DownloadManager/Zandrel/DownloadManager")
        << QStringLiteral("<temp>/DownloadManager/Zandrel/DownloadManager") << ReadAndWrite << false
        << QStringLiteral("<temp>/DownloadManager/Zandrel")
        << QStringLiteral("<temp>/DownloadManager/Zandrel/DownloadManager/");
    // Both names of "Managers/DM" are taken off, so the offered folder is "<temp>/Apps" and not
    // "<temp>/Apps/Managers".
    QTest::newRow("recorded with its own ManagerDir")
        << QByteArray("<ManagerDir>Managers/DM</ManagerDir>") << QStringLiteral("<temp>/Apps/Managers/DM")
        << QStringLiteral("<temp>/Apps/Managers/DM") << ReadAndWrite << false << QStringLiteral("<temp>/Apps")
        << QStringLiteral("<temp>/Apps/Managers/DM/");
    // No folder is created for this row, so the record points nowhere and the default is offered.
    QTest::newRow("recorded folder no longer exists") << QByteArray() << tools << QString() << ReadAndWrite << true
                                                      << offered << recorded;
    // The test body looks for this row by its name and puts a file at the recorded path. Renaming
    // the row here alone would turn it into a copy of the one above.
    QTest::newRow("recorded folder is a file") << QByteArray() << tools << QString() << ReadAndWrite << true
                                               << offered << recorded;
    // The folder exists, but ManagerDir cannot be taken off its end, so there is no parent to
    // offer.
    QTest::newRow("recorded folder without ManagerDir")
        << QByteArray() << QStringLiteral("<temp>/Tools/Other") << QStringLiteral("<temp>/Tools/Other")
        << ReadAndWrite << true << offered << recorded;
    // An unusable record and a fixed path together: the page skips itself and records the default
    // folder in place of the old one.
    QTest::newRow("recorded folder without ManagerDir, FixedInstallPath true")
        << QByteArray("<FixedInstallPath>true</FixedInstallPath>") << QStringLiteral("<temp>/Tools/Other")
        << QStringLiteral("<temp>/Tools/Other") << ReadAndWrite << false << offered << recorded;
    // The next rows each miss a full match by one detail: letter case, a longer name that ends in
    // or begins with ManagerDir, a folder below it, or only one of its two names.
    QTest::newRow("ManagerDir in another letter case")
        << QByteArray() << QStringLiteral("<temp>/Tools/downloadmanager") << QStringLiteral("<temp>/Tools/downloadmanager")
        << ReadAndWrite << true << offered << recorded;
    QTest::newRow("ManagerDir inside another name")
        << QByteArray() << QStringLiteral("<temp>/Tools/MyDownloadManager")
        << QStringLiteral("<temp>/Tools/MyDownloadManager") << ReadAndWrite << true << offered << recorded;
    QTest::newRow("ManagerDir begins the last name")
        << QByteArray() << QStringLiteral("<temp>/Tools/DownloadManager2/")
        << QStringLiteral("<temp>/Tools/DownloadManager2") << ReadAndWrite << true << offered << recorded;
    QTest::newRow("ManagerDir is not the last name")
        << QByteArray() << QStringLiteral("<temp>/Tools/DownloadManager/Core")
        << QStringLiteral("<temp>/Tools/DownloadManager/Core") << ReadAndWrite << true << offered << recorded;
    // "Other/DM" shares just its last name with "Managers/DM". The default folder is then recorded
    // with the whole ManagerDir, as ".../programs/Zandrel/Managers/DM/".
    QTest::newRow("only the last name of a ManagerDir of two")
        << QByteArray("<ManagerDir>Managers/DM</ManagerDir>") << QStringLiteral("<temp>/Apps/Other/DM")
        << QStringLiteral("<temp>/Apps/Other/DM") << ReadAndWrite << true << offered
        << QStringLiteral("<temp>/programs/Zandrel/Managers/DM/");
}

void ChoosePathPageTest::offersAFolderAndRecordsIt()
{
    QFETCH(QByteArray, settings);
    QFETCH(QString, record);
    QFETCH(QString, existing);
    QFETCH(QStringList, warnings);
    QFETCH(bool, shown);
    QFETCH(QString, offered);
    QFETCH(QString, recorded);

    // Settings, record and folders have to be in place before the wizard is shown, since entering
    // the page reads them.
    useSettings(settings);
    if (record != QLatin1String(NoRecord)) {
        QVERIFY(writeFile(recordPath(), "<?xml version=\"1.0\"?>\n<DAInstallationPath>" + resolved(record).toUtf8()
                                            + "</DAInstallationPath>\n"));
    }
    if (!existing.isEmpty())
        QVERIFY(QDir().mkpath(resolved(existing)));
    // The data tag is the row's name; existing is empty in this row, so nothing else occupies the
    // path.
    if (QTest::currentDataTag() == QLatin1String("recorded folder is a file"))
        QVERIFY(writeFile(resolved(record), "a file"));
    expectWarnings(warnings);

    InstallWizard wizard;
    startAfterADownload(wizard);
    QWizardPage *page = wizard.page(InstallWizard::ChoosePathPageId);
    wizard.show();
    // Holds for the rows that skip the page too: the page is entered first and moves on later,
    // from the event loop. That gap lets the checks below look at the page before it leaves.
    QCOMPARE(wizard.currentId(), int(InstallWizard::ChoosePathPageId));

    // The field is filled even when it is hidden, because the folder recorded on leaving is built
    // from the same choice.
    QCOMPARE(child<QLineEdit>(page, "pathEdit")->text(), resolved(offered));
    for (const char *name : {"hintLabel0", "hintLabel1", "pathEdit", "browseBtn", "sizeLabel"})
        QVERIFY2(child<QWidget>(page, name)->isVisible() == shown, name);
    QVERIFY(child<QWidget>(page, "titleLabel")->isVisible());
    QCOMPARE(firstButton(wizard)->text(), QStringLiteral("Next"));
    // While the page is about to move on by itself both buttons are disabled, so that a click
    // cannot act a second time.
    QCOMPARE(firstButton(wizard)->isEnabled(), shown);
    QCOMPARE(secondButton(wizard)->isEnabled(), shown);
    QVERIFY(!QApplication::overrideCursor());

    // Running the pending events would let a queued move happen; the page must still be there
    // afterwards. The recorded folder must not exist yet either, as it is made on leaving and not
    // on entry.
    if (shown) {
        // The page waits for the user.
        QCoreApplication::processEvents();
        QCOMPARE(wizard.currentId(), int(InstallWizard::ChoosePathPageId));
        QVERIFY(!QFileInfo::exists(resolved(recorded)));
        firstButton(wizard)->click();
    }
    // Polls while the event loop runs, which a page that skips itself needs in order to move on.
    // After a click the page has usually changed already.
    QTRY_COMPARE_WITH_TIMEOUT(wizard.currentId(), int(InstallWizard::InstallDAPageId), EventTimeoutMs);
    QCOMPARE(recordedFolder(), resolved(recorded));
    QVERIFY(QFileInfo(resolved(recorded)).isDir());
    // The wait cursor is set on leaving and stays for the page that follows; cleanup() takes it
    // off.
    QVERIFY(QApplication::overrideCursor());
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
}

// The rows alternate between a DASetupExists that was never set and one set to false; both must
// mean that no setup will run.
void ChoosePathPageTest::withoutASetupKeepsTheFolder_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QVariant>("setupExists");
    QTest::addColumn<QString>("record");
    QTest::addColumn<bool>("folderExists");
    // The folder the record is written again with; null when it is kept to the byte.
    QTest::addColumn<QString>("rewritten");

    // An invalid QVariant tells the test not to set the value at all, which differs from setting
    // it to false.
    const QVariant notSet;
    const QVariant noSetup(false);
    // A null string, found with isNull(): the marker for a record that must keep its bytes.
    const QString kept;
    const QString tools = QStringLiteral("<temp>/Tools/Zandrel/DownloadManager");
    const QByteArray managersDM("<ManagerDir>Managers/DM</ManagerDir>");

    // The record names an existing folder whose last name is ManagerDir: as this page writes it.
    QTest::newRow("recorded in its default folder") << QByteArray() << notSet << tools << true << tools + "/";
    // The folder stays the same, yet the file is written again, so its declaration and layout
    // change to the page's own form.
    QTest::newRow("recorded with a final separator") << QByteArray() << noSetup << tools + "/" << true << tools + "/";
    QTest::newRow("recorded with dots")
        << QByteArray() << notSet << QStringLiteral("<temp>/Tools/./Zandrel/../Zandrel/DownloadManager") << true
        << tools + "/";
    QTest::newRow("recorded with its own ManagerDir of two")
        << managersDM << noSetup << QStringLiteral("<temp>/Apps/Managers/DM") << true
        << QStringLiteral("<temp>/Apps/Managers/DM/");
    QTest::newRow("recorded in its default folder, FixedInstallPath true")
        << QByteArray("<FixedInstallPath>true</FixedInstallPath>") << notSet << tools << true << tools + "/";

    // Any other record stays as the Download Manager's setup left it.
    QTest::newRow("recorded in a folder of another name")
        << QByteArray() << notSet << QStringLiteral("<temp>/Apps/DM/") << true << kept;
    // A longer name is no match, just as in the table of offersAFolderAndRecordsIt().
    QTest::newRow("recorded where ManagerDir begins the name")
        << QByteArray() << noSetup << QStringLiteral("<temp>/Zandrel/DownloadManager2/") << true << kept;
    QTest::newRow("recorded with ManagerDir in another letter case")
        << QByteArray() << notSet << QStringLiteral("<temp>/Tools/Zandrel/downloadmanager") << true << kept;
    // Not even the "." is cleaned away. The backslash belongs to the last name, which is therefore
    // "DM\Core" and not ManagerDir.
    QTest::newRow("recorded with dots and backslashes")
        << QByteArray() << notSet << QStringLiteral("<temp>/Apps/./DM\\Core") << true << kept;
    QTest::newRow("recorded with only the last name of a ManagerDir of two")
        << managersDM << notSet << QStringLiteral("<temp>/Apps/Other/DM") << true << kept;
    // FixedInstallPath does not put the default folder into the record when an installed Download
    // Manager is already recorded.
    QTest::newRow("FixedInstallPath true")
        << QByteArray("<FixedInstallPath>true</FixedInstallPath>") << notSet << QStringLiteral("<temp>/Apps/DM/")
        << true << kept;
    // The text has the page's own form, but the folder does not exist, so the record is left alone
    // and the folder is not created.
    QTest::newRow("record names a missing folder")
        << QByteArray() << notSet << QStringLiteral("<temp>/Gone/DownloadManager/") << false << kept;
    QTest::newRow("no record") << QByteArray() << noSetup << QString(NoRecord) << false << kept;
}

// When page 3 found a recent Download Manager no setup will run: the page skips itself, and
// the Download Manager stays where it is. A record in this page's own form is written again
// with its final separator; any other record stays to the byte. Nothing is created.
void ChoosePathPageTest::withoutASetupKeepsTheFolder()
{
    QFETCH(QByteArray, settings);
    QFETCH(QVariant, setupExists);
    QFETCH(QString, record);
    QFETCH(bool, folderExists);
    QFETCH(QString, rewritten);

    useSettings(settings);
    // As the Download Manager's own setup may have written it: no declaration of an
    // encoding, a blank line, and its own indentation.
    const QByteArray recordBytes =
        "<?xml version=\"1.0\"?>\n\n  <DAInstallationPath>" + resolved(record).toUtf8() + "</DAInstallationPath>";
    if (record != QLatin1String(NoRecord))
        QVERIFY(writeFile(recordPath(), recordBytes));
    if (folderExists)
        QVERIFY(QDir().mkpath(resolved(record)));
    // Lists all paths below root, hidden ones included, sorted because QDirIterator promises no
    // order. It compares names and not contents; the record's contents are checked separately.
    const auto entries = [this]() {
        QStringList found;
        QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext())
            found.append(it.next());
        found.sort();
        return found;
    };
    // Taken after the record and folder are prepared and before the wizard exists, so that any
    // difference later is the page's doing.
    const QStringList before = entries();
    // The record is read, and written again only in the page's own form.
    if (record == QLatin1String(NoRecord))
        expectWarnings({CommonCfgWarning, NoRecordWarning});
    else
        expectWarnings(rewritten.isNull() ? ReadOnly : ReadAndWrite);

    InstallWizard wizard;
    // Does by hand what startAfterADownload() does, since that helper would set the value to true.
    if (setupExists.isValid())
        wizard.setWizardValue(QStringLiteral("DASetupExists"), setupExists);
    RecordingPage::standInFor(wizard, InstallWizard::InstallDAPageId);
    RecordingPage::standInFor(wizard, InstallWizard::InstallProdPageId);
    wizard.setStartId(InstallWizard::ChoosePathPageId);
    QWizardPage *page = wizard.page(InstallWizard::ChoosePathPageId);
    wizard.show();
    QCOMPARE(wizard.currentId(), int(InstallWizard::ChoosePathPageId));
    for (const char *name : {"hintLabel0", "hintLabel1", "pathEdit", "browseBtn", "sizeLabel"})
        QVERIFY2(child<QWidget>(page, name)->isHidden(), name);
    // The page moves on by itself here whatever FixedInstallPath says, so the buttons are disabled
    // on entry.
    QVERIFY(!firstButton(wizard)->isEnabled());
    QVERIFY(!secondButton(wizard)->isEnabled());

    // The page for the Download Manager's setup is passed over, as there is nothing to run.
    QTRY_COMPARE_WITH_TIMEOUT(wizard.currentId(), int(InstallWizard::InstallProdPageId), EventTimeoutMs);
    // Three outcomes: no record was there and none is made, the record kept its exact bytes, or it
    // was rewritten in the form that recordedFolder() accepts.
    if (record == QLatin1String(NoRecord))
        QVERIFY(!QFileInfo::exists(recordPath()));
    else if (rewritten.isNull())
        QCOMPARE(TestFiles::readFile(recordPath()), recordBytes);
    else
        QCOMPARE(recordedFolder(), resolved(rewritten));
    // Nothing was made: no default folder, no folder of the record's, no file left beside the
    // record.
    QCOMPARE(entries(), before);
    QVERIFY(QApplication::overrideCursor());
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
}

// An empty installedIn means that no Download Manager is there, and an empty recorded means that
// the record must keep its bytes.
void ChoosePathPageTest::shippedWithoutTheSetupRecordsTheFolder_data()
{
    QTest::addColumn<QString>("installedIn");
    QTest::addColumn<QString>("recorded");
    QTest::addColumn<QStringList>("warnings");
    // Read by the check for an installed one, read for the offered folder, then written.
    QTest::newRow("none installed") << QString() << QStringLiteral("<temp>/programs/Zandrel/DownloadManager/")
                                    << QStringList({CommonCfgWarning, NoRecordWarning, CommonCfgWarning,
                                                    NoRecordWarning, CommonCfgWarning});
    // Read by the check, read again by the page; written again only in the page's own form.
    QTest::newRow("one installed elsewhere") << QStringLiteral("<temp>/Apps/DM/") << QString()
                                             << QStringList({CommonCfgWarning, CommonCfgWarning});
    // One more CommonCfgWarning than in the row before, for the write: the folder's last name is
    // ManagerDir, so the record gains its final separator.
    QTest::newRow("one installed in a folder named ManagerDir")
        << QStringLiteral("<temp>/Apps/Zandrel/DownloadManager") << QStringLiteral("<temp>/Apps/Zandrel/DownloadManager/")
        << QStringList({CommonCfgWarning, CommonCfgWarning, CommonCfgWarning});
}

// A product shipped without the Download Manager's setup ("NoDASetup"): where none is
// installed, the folder is still offered and recorded for the plug-in; an installed one keeps
// its folder, and its record too unless it is in the page's own form.
void ChoosePathPageTest::shippedWithoutTheSetupRecordsTheFolder()
{
    QFETCH(QString, installedIn);
    QFETCH(QString, recorded);
    QFETCH(QStringList, warnings);
    // FixedInstallPath makes the page skip itself when none is installed; the test never clicks
    // Next and would otherwise wait in vain in that row.
    useSettings("<NoDASetup>true</NoDASetup><FixedInstallPath>true</FixedInstallPath>");
    QByteArray recordBytes;
    if (!installedIn.isEmpty()) {
        const QString folder = resolved(installedIn);
        recordBytes = "<?xml version=\"1.0\"?>\n<DAInstallationPath>" + folder.toUtf8() + "</DAInstallationPath>\n";
        QVERIFY(writeFile(recordPath(), recordBytes));
        // Together with the record this makes an installed Download Manager: a configuration file
        // below the recorded folder that holds a DownloadManager entry.
        QVERIFY(writeFile(folder + QStringLiteral("/System/DASysConfiguration.xml"),
                          "<DASysConfiguration><AppVersion><key name=\"DownloadManager\"><integer>120</integer>"
                          "</key></AppVersion></DASysConfiguration>"));
    }
    expectWarnings(warnings);

    InstallWizard wizard;
    // DASetupExists is deliberately absent from this wizard; the check for an installed one has to
    // get its answer from the record and the folder it names.
    RecordingPage::standInFor(wizard, InstallWizard::InstallDAPageId);
    RecordingPage::standInFor(wizard, InstallWizard::InstallProdPageId);
    wizard.setStartId(InstallWizard::ChoosePathPageId);
    wizard.show();
    // Both rows end here: without a setup in the product there is nothing to run, whether or not a
    // Download Manager was found.
    QTRY_COMPARE_WITH_TIMEOUT(wizard.currentId(), int(InstallWizard::InstallProdPageId), EventTimeoutMs);
    if (recorded.isEmpty())
        QCOMPARE(TestFiles::readFile(recordPath()), recordBytes);
    else
        QCOMPARE(recordedFolder(), resolved(recorded));
    // With none installed the default folder is created for real. With one installed the default
    // tree must not appear, since its folder lies elsewhere.
    if (installedIn.isEmpty())
        QVERIFY(QFileInfo(resolved(recorded)).isDir());
    else
        QVERIFY(!QFileInfo::exists(root + QStringLiteral("/programs")));
}

// A folder whose name holds "\" is recorded as it is named, and the record reads back as that
// folder: the next run finds the Download Manager there and offers its parent again.
void ChoosePathPageTest::aBackslashInAFolderNameRoundTrips()
{
    ScopedEnvironment environment;
    // "\\" in the literal is a single backslash, so the folder is named "Pro\grams".
    environment.set("ZANDREL_PROGRAM_FILES", QFile::encodeName(root + QStringLiteral("/Pro\\grams")));
    const QString folder = root + QStringLiteral("/Pro\\grams/Zandrel/DownloadManager/");

    expectWarnings(ReadWithoutRecordAndWrite);
    {
        // The inner block destroys this wizard before the second one is built, so that the second
        // starts as a new run would.
        InstallWizard wizard;
        startAfterADownload(wizard);
        wizard.show();
        QCOMPARE(child<QLineEdit>(wizard.page(InstallWizard::ChoosePathPageId), "pathEdit")->text(),
                 root + QStringLiteral("/Pro\\grams/Zandrel"));
        firstButton(wizard)->click();
        // Compared without waiting: a click on Next changes the page before click() returns.
        QCOMPARE(wizard.currentId(), int(InstallWizard::InstallDAPageId));
    }
    QCOMPARE(recordedFolder(), folder);
    QVERIFY(QFileInfo(folder).isDir());
    // If the backslash were taken for a separator, a folder "Pro" with "grams" below it would have
    // been made.
    QVERIFY(!QFileInfo::exists(root + QStringLiteral("/Pro")));
    // Reading the record directly, outside the page, also tries Common.cfg once.
    expectWarnings({CommonCfgWarning});
    QCOMPARE(HZandrelSysInfo::get_install_path(), folder);

    // Another run with a setup to run: the recorded folder is found, the page skips itself.
    environment.restore();
    // With the program folder back at "<temp>/programs", the default no longer holds a backslash,
    // so the path offered below can have come only from the record.
    expectWarnings(ReadAndWrite);
    InstallWizard wizard;
    startAfterADownload(wizard);
    wizard.show();
    QCOMPARE(child<QLineEdit>(wizard.page(InstallWizard::ChoosePathPageId), "pathEdit")->text(),
             root + QStringLiteral("/Pro\\grams/Zandrel"));
    // A disabled Next button shows that the recorded folder was recognised and that the page is
    // leaving by itself.
    QVERIFY(!firstButton(wizard)->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(wizard.currentId(), int(InstallWizard::InstallDAPageId), EventTimeoutMs);
    QCOMPARE(recordedFolder(), folder);
}

void ChoosePathPageTest::takesTheFolderChosenInTheDialog_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("offered");
    QTest::addColumn<QString>("recorded");

    // Choosing the drive itself would record a folder below the real root: those rows stop
    // before leaving the page (recorded is empty).
    QTest::newRow("a folder") << "<temp>/Some Apps" << "<temp>/Some Apps/Zandrel"
                              << "<temp>/Some Apps/Zandrel/DownloadManager/";
    // "Zandrel" is appended without looking at the chosen name, so choosing a folder named Zandrel
    // gives "Zandrel/Zandrel".
    QTest::newRow("a folder named Zandrel") << "<temp>/Zandrel" << "<temp>/Zandrel/Zandrel"
                                            << "<temp>/Zandrel/Zandrel/DownloadManager/";
    // The drive's path already ends in a separator; the result is "/Zandrel" and not "//Zandrel".
    QTest::newRow("the drive") << "<drive>" << "/Zandrel" << QString();
    // OK without a selection counts as choosing the drive, unlike Cancel, which keeps the folder
    // that was offered.
    QTest::newRow("nothing selected") << "<nothing>" << "/Zandrel" << QString();
    QTest::newRow("Cancel") << "<cancel>" << "<temp>/programs/Zandrel"
                            << "<temp>/programs/Zandrel/DownloadManager/";
}

void ChoosePathPageTest::takesTheFolderChosenInTheDialog()
{
    QFETCH(QString, choice);
    QFETCH(QString, offered);
    QFETCH(QString, recorded);
    if (choice.startsWith(QLatin1String(TempMark)))
        QVERIFY(QDir().mkpath(resolved(choice) + QStringLiteral("/inner")));
    // Covers the read on entry. The write on leaving is announced further down, because the rows
    // that stop early never cause it and QTest would report its warning as missing.
    expectWarnings({CommonCfgWarning, NoRecordWarning});

    InstallWizard wizard;
    startAfterADownload(wizard);
    QWizardPage *page = wizard.page(InstallWizard::ChoosePathPageId);
    wizard.show();

    // A QPointer turns null when its object is deleted, which lets the test prove after the click
    // that the dialog is gone.
    QPointer<ZFileDialog> seen;
    bool answered = false;
    // The dialog opens at the folder above the offered "Zandrel", or the nearest existing one
    // above that.
    QFileInfo firstView(QFileInfo(child<QLineEdit>(page, "pathEdit")->text()).path());
    // Starts from "<temp>/programs", which does not exist yet, and climbs one level to "<temp>".
    while (!firstView.isDir())
        firstView.setFile(firstView.path());
    const QString firstFolder = firstView.canonicalFilePath();
    QString shownFirst;
    // Has to be queued before the click: the modal dialog runs its own event loop inside click(),
    // which does not return until the dialog closes. The timer fires in that inner loop and plays
    // the user.
    QTimer::singleShot(0, qApp, [&]() {
        const QList<ZFileDialog *> dialogs = openFolderDialogs();
        // Expects exactly one folder dialog, modal and without a parent. Otherwise answered stays
        // false, which the check after the click reports.
        if (dialogs.size() != 1 || !dialogs.first()->isModal() || dialogs.first()->parentWidget())
            return;
        seen = dialogs.first();
        auto *tree = seen->findChild<QTreeView *>(QStringLiteral("dirTreeView"));
        shownFirst = seen->selectedPath();
        // A wrong first view ends the dialog unanswered, so that the case fails at once.
        if (shownFirst != firstFolder) {
            seen->reject();
            return;
        }
        if (choice == QLatin1String("<nothing>"))
            tree->setCurrentIndex(QModelIndex());
        else if (choice == QLatin1String("<drive>"))
            tree->setCurrentIndex(tree->model()->index(0, 0));
        else if (choice.startsWith(QLatin1String(TempMark)))
            tree->setCurrentIndex(folderIndex(*tree->model(), resolved(choice)));
        const bool cancel = choice == QLatin1String("<cancel>");
        // An invalid index means that the folder to choose was not found in the tree. Rejecting
        // the dialog lets click() return, and the test then fails on answered. Cancel and an empty
        // selection need no index.
        if (!cancel && choice != QLatin1String("<nothing>") && !tree->currentIndex().isValid()) {
            seen->reject();
            return;
        }
        seen->findChild<QPushButton *>(QLatin1String(cancel ? "cancelBtn" : "okBtn"))->click();
        answered = true;
    });
    // Returns once the timer's code has closed the dialog, so the variables it filled can be
    // checked right away.
    child<QPushButton>(page, "browseBtn")->click();
    QCOMPARE(shownFirst, firstFolder);
    QVERIFY(answered);
    // The dialog lived for this one choice only.
    QVERIFY(!seen);
    QCOMPARE(child<QLineEdit>(page, "pathEdit")->text(), resolved(offered));
    QCOMPARE(wizard.currentId(), int(InstallWizard::ChoosePathPageId));
    // Leaving the page now would try to create "/Zandrel/DownloadManager/" on the real drive.
    if (recorded.isEmpty())
        return;

    expectWarnings({CommonCfgWarning});
    firstButton(wizard)->click();
    QCOMPARE(wizard.currentId(), int(InstallWizard::InstallDAPageId));
    QCOMPARE(recordedFolder(), resolved(recorded));
    QVERIFY(QFileInfo(resolved(recorded)).isDir());
}

// The size is a number of megabytes, shown with one decimal: 12.34 becomes "12.3", 0.96 becomes
// "1.0", 1536.0 gets no thousands separator, and a value never set reads as 0.0.
void ChoosePathPageTest::showsTheRequiredSpace_data()
{
    QTest::addColumn<QVariant>("size");
    QTest::addColumn<QString>("text");
    QTest::newRow("never set") << QVariant() << "0.0 MB of free space is required.";
    QTest::newRow("one decimal") << QVariant(12.34) << "12.3 MB of free space is required.";
    QTest::newRow("rounded up") << QVariant(0.96) << "1.0 MB of free space is required.";
    QTest::newRow("no grouping") << QVariant(1536.0) << "1536.0 MB of free space is required.";
}

void ChoosePathPageTest::showsTheRequiredSpace()
{
    QFETCH(QVariant, size);
    QFETCH(QString, text);
    expectWarnings({CommonCfgWarning, NoRecordWarning});
    InstallWizard wizard;
    startAfterADownload(wizard);
    // An invalid size is not passed on, so that the first row tests a wizard without the value. It
    // is set before show(), which enters the page.
    if (size.isValid())
        wizard.setWizardValue(QStringLiteral("DMSize"), size);
    wizard.show();
    QCOMPARE(child<QLabel>(wizard.page(InstallWizard::ChoosePathPageId), "sizeLabel")->text(), text);
}

void ChoosePathPageTest::showsItsTextsAndLook()
{
    expectWarnings({CommonCfgWarning, NoRecordWarning});
    InstallWizard wizard;
    startAfterADownload(wizard);
    QWizardPage *page = wizard.page(InstallWizard::ChoosePathPageId);
    wizard.show();
    // Positions and sizes are final only after the window has been laid out and shown; the checks
    // of the button's size and of the places below depend on that.
    QVERIFY(QTest::qWaitForWindowExposed(&wizard));

    // The background belongs to the frame around the page, so the style sheet is looked up on the
    // parent.
    QCOMPARE(page->parentWidget()->styleSheet(),
             QStringLiteral(".QFrame { background-image: url(:/images/choosepathbg.png); }"));
    QCOMPARE(child<QLabel>(page, "titleLabel")->text(), QStringLiteral("Setup Wizard"));
    auto *logo = child<QLabel>(page, "logoLabel");
    QCOMPARE(logo->text(), QString());
    QVERIFY(!logo->pixmap().isNull());
    QCOMPARE(logo->alignment(), Qt::AlignBottom);
    // The test language names no system, so the product's name stands in.
    QCOMPARE(child<QLabel>(page, "hintLabel0")->text(),
             QStringLiteral("Setup will install the Orbit Clipper into the following folder:"));
    QVERIFY(child<QLabel>(page, "hintLabel0")->wordWrap());
    QCOMPARE(child<QLabel>(page, "hintLabel1")->text(),
             QStringLiteral("To continue, click Next. If you would like to select a different folder, click Browse."));
    // The path cannot be typed; Browse is the way to change it.
    QVERIFY(!child<QLineEdit>(page, "pathEdit")->isEnabled());

    auto *browse = child<QPushButton>(page, "browseBtn");
    QCOMPARE(browse->text(), QStringLiteral("Browse..."));
    // The button is drawn with pictures, but a screen reader must still announce the text it
    // shows.
    QCOMPARE(QAccessible::queryAccessibleInterface(browse)->text(QAccessible::Name), browse->text());
    QVERIFY(browse->isEnabled());
    QCOMPARE(browse->size(), QSize(152, 19));
    for (const char *picture : {"norbrwbtnbg", "hlbrwbtnbg", "prbrwbtnbg"})
        QVERIFY2(browse->styleSheet().contains(QStringLiteral("url(\":/images/%1.png\")").arg(QLatin1String(picture))),
                 picture);
    QCOMPARE(browse->font().pointSize(), 8);
    QVERIFY(browse->font().bold());

    auto *size = child<QLabel>(page, "sizeLabel");
    QCOMPARE(size->styleSheet(), QStringLiteral("color: rgb(37, 117, 154);"));
    QCOMPARE(size->font().pointSize(), 9);
    QVERIFY(size->font().bold());
    QCOMPARE(child<QLabel>(page, "hintLabel1")->font().pointSize(), 11);

    // Every text lies inside the page.
    for (const char *name : {"titleLabel", "hintLabel0", "hintLabel1", "pathEdit", "browseBtn", "sizeLabel"}) {
        // A widget's own position is relative to its direct parent, which need not be the page, so
        // its corner is first mapped into the page's coordinates.
        QWidget *widget = child<QWidget>(page, name);
        const QRect place(widget->mapTo(page, QPoint(0, 0)), widget->size());
        QVERIFY2(page->rect().contains(place), name);
    }
    QVERIFY(firstButton(wizard)->isVisible());
    QVERIFY(firstButton(wizard)->isEnabled());
    QCOMPARE(secondButton(wizard)->text(), QStringLiteral("Cancel"));
    QVERIFY(secondButton(wizard)->isEnabled());
}

// blocked names the entry directly below root that a plain file will occupy: "programs" stops the
// install folder, "appdata" stops the record.
void ChoosePathPageTest::movesOnWhenTheFolderOrRecordFails_data()
{
    QTest::addColumn<QString>("blocked");
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<bool>("recordWritten");
    QTest::addColumn<bool>("folderMade");

    // The order of the warnings shows the order of the steps: read, write the record, then create
    // the folder. The record is already written when the folder fails, and it stays.
    QTest::newRow("the folder cannot be made")
        << "programs" << QStringList{CommonCfgWarning, NoRecordWarning, CommonCfgWarning, CreateFailedWarning} << true
        << false;
    // A failed record does not stop the page either: the install folder is still made.
    QTest::newRow("the record cannot be written")
        << "appdata" << QStringList{CommonCfgWarning, NoRecordWarning, CommonCfgWarning, NoRecordFolderWarning}
        << false << true;
}

void ChoosePathPageTest::movesOnWhenTheFolderOrRecordFails()
{
    QFETCH(QString, blocked);
    QFETCH(QStringList, warnings);
    QFETCH(bool, recordWritten);
    QFETCH(bool, folderMade);
    // A file where a folder must go.
    QVERIFY(writeFile(root + QLatin1Char('/') + blocked, "in the way"));
    expectWarnings(warnings);

    InstallWizard wizard;
    startAfterADownload(wizard);
    wizard.show();
    firstButton(wizard)->click();
    // Neither failure keeps the user on this page; the wizard goes on with the wait cursor set, as
    // after a success.
    QCOMPARE(wizard.currentId(), int(InstallWizard::InstallDAPageId));
    // recordedFolder() gives "<unreadable>" when there is no record, so the comparison is simply
    // false in that case and can be checked against the flag.
    QCOMPARE(recordedFolder() == root + QStringLiteral("/programs/Zandrel/DownloadManager/"), recordWritten);
    QCOMPARE(QFileInfo(root + QStringLiteral("/programs/Zandrel/DownloadManager")).isDir(), folderMade);
    QVERIFY(QApplication::overrideCursor());
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
}

void ChoosePathPageTest::aPageNeverEnteredRecordsNothing()
{
    // The wizard is never shown, so the page exists without having been entered and has no folder
    // to record.
    InstallWizard wizard;
    auto *page = qobject_cast<ChoosePathPage *>(wizard.page(InstallWizard::ChoosePathPageId));
    QVERIFY(page);
    // Called directly, as if the page were being left. No warnings are announced in this test,
    // because the record should not even be opened.
    page->onNext();
    QVERIFY(!QFileInfo::exists(recordPath()));
    // The settings file that init() writes is all that may be there: no "appdata" and no
    // "programs".
    QVERIFY(QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot) == QStringList{"Orvisto.cfg"});
    QVERIFY(!QApplication::overrideCursor());
}

void ChoosePathPageTest::hasTheSlotsOfItsTable()
{
    ChoosePathPage page;
    const QMetaObject *meta = page.metaObject();
    // indexOfSlot() takes the signature in its normalised form and returns -1 for an unknown one.
    // Connections made by name would fail just at run time, so a renamed slot is caught here.
    for (const char *slot : {"onBrowseBtnClicked()", "gotoNextPage()"})
        QVERIFY2(meta->indexOfSlot(slot) >= 0, slot);
    // An index from methodOffset() on belongs to ChoosePathPage itself and not to a base class.
    // gotoNextPage() is not held to this, so it may be inherited.
    QVERIFY(meta->indexOfSlot("onBrowseBtnClicked()") >= meta->methodOffset());
}

// Provides main() with an application object, which the widgets need, and runs the slots. The moc
// file has to be included after it because the Q_OBJECT class is declared in this source file and
// not in a header.
QTEST_MAIN(ChoosePathPageTest)
#include "tst_choosepathpage.moc"
