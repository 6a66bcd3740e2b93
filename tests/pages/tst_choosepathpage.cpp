// The install path page: the folder it offers, when it skips itself, what it records and
// creates on leaving, the folder chosen in the dialog, and its texts.
#include "recordingpage.h"
#include "wizardtestsupport.h"

#include "choosepathpage.h"
#include "installwizard.h"
#include "loadersettings.h"
#include "zfiledialog.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

using namespace WizardTest;

namespace {

const char CommonCfgWarning[] = "^\\[IniXmlReader::set_file\\] Failed to open the DA configuration file \".*/Common.cfg\"$";
const char NoRecordWarning[] =
    "^\\[HZandrelSysInfo::get_install_path\\] Failed to open the installation path record file \".*\"$";
const char NoRecordFolderWarning[] =
    "^\\[HZandrelSysInfo::set_install_path\\] Failed to make the installation path record file directory: \".*\"$";
const char CreateFailedWarning[] = "^\\[ChoosePathPage::nextId\\] Failed to create install path!$";
// Stands for the test's temporary folder in the tables.
const char TempMark[] = "<temp>";
const char NoRecord[] = "<no record>";

const QStringList ReadAndWrite = {CommonCfgWarning, CommonCfgWarning};
const QStringList ReadWithoutRecordAndWrite = {CommonCfgWarning, NoRecordWarning, CommonCfgWarning};

template<typename T>
T *child(QWidget *page, const char *name)
{
    return page->findChild<T *>(QLatin1String(name));
}

void expectWarnings(const QStringList &warnings)
{
    for (const QString &warning : warnings)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(warning));
}

} // namespace

class ChoosePathPageTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void offersAFolderAndRecordsIt_data();
    void offersAFolderAndRecordsIt();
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
    QString resolved(QString text) const;
    void useSettings(const QByteArray &settings);
    QString recordPath() const;
    // The folder text of the record, or "<unreadable>".
    QString recordedFolder() const;

    QTemporaryDir temp;
    QString root;
};

void ChoosePathPageTest::initTestCase()
{
    QVERIFY(temp.isValid());
    root = QFileInfo(temp.path()).canonicalFilePath();
    qputenv("ZANDREL_COMMON_APPDATA", QFile::encodeName(root + QStringLiteral("/appdata")));
    qputenv("ZANDREL_PROGRAM_FILES", QFile::encodeName(root + QStringLiteral("/programs")));
    qputenv("TMPDIR", QFile::encodeName(root));
    QVERIFY(useCurrentLanguage());
}

void ChoosePathPageTest::init()
{
    failOnUnexpectedWarnings();
    useSettings(QByteArray());
}

void ChoosePathPageTest::cleanup()
{
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    for (const QString &name : QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        const QFileInfo entry(root + QLatin1Char('/') + name);
        if (entry.isDir())
            QVERIFY(QDir(entry.filePath()).removeRecursively());
        else
            QVERIFY(QFile::remove(entry.filePath()));
    }
}

QString ChoosePathPageTest::resolved(QString text) const
{
    return text.replace(QLatin1String(TempMark), root);
}

void ChoosePathPageTest::useSettings(const QByteArray &settings)
{
    const QString own = root + QStringLiteral("/Orvisto.cfg");
    QVERIFY(writeFile(own, "<OrvistoCfg>" + settings + "</OrvistoCfg>"));
    QVERIFY(LoaderSettings::instance()->set_file(own));
}

QString ChoosePathPageTest::recordPath() const
{
    return root + QStringLiteral("/appdata/Zandrel/DA/InstallPath/DAInstallationPath.xml");
}

QString ChoosePathPageTest::recordedFolder() const
{
    const QString text = QString::fromUtf8(TestFiles::readFile(recordPath(), "<unreadable>"));
    const QRegularExpressionMatch match = QRegularExpression(
        QStringLiteral("^<\\?xml version=\"1.0\" encoding=\"UTF-8\"\\?>\n<DAInstallationPath>(.*)</DAInstallationPath>\n$"))
                                              .match(text);
    return match.hasMatch() ? match.captured(1) : QStringLiteral("<unreadable>");
}

void ChoosePathPageTest::offersAFolderAndRecordsIt_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("existing");
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("offered");
    QTest::addColumn<QString>("recorded");

    const QString offered = QStringLiteral("<temp>/programs/Zandrel");
    const QString recorded = QStringLiteral("<temp>/programs/Zandrel/DownloadManager/");
    const QString tools = QStringLiteral("<temp>/Tools/Zandrel/DownloadManager");

    QTest::newRow("no record") << QByteArray() << NoRecord << QString() << ReadWithoutRecordAndWrite << true
                               << offered << recorded;
    QTest::newRow("FixedInstallPath true") << QByteArray("<FixedInstallPath>true</FixedInstallPath>") << NoRecord
                                           << QString() << ReadWithoutRecordAndWrite << false << offered << recorded;
    QTest::newRow("FixedInstallPath True is not fixed")
        << QByteArray("<FixedInstallPath>True</FixedInstallPath>") << NoRecord << QString()
        << ReadWithoutRecordAndWrite << true << offered << recorded;
    QTest::newRow("ManagerDir with a sub-folder")
        << QByteArray("<ManagerDir>Zandrel DM/Core</ManagerDir>") << NoRecord << QString() << ReadWithoutRecordAndWrite
        << true << offered << QStringLiteral("<temp>/programs/Zandrel/Zandrel DM/Core/");
    QTest::newRow("empty record") << QByteArray() << QString() << QString() << ReadAndWrite << true << offered
                                  << recorded;
    QTest::newRow("recorded folder exists") << QByteArray() << tools << tools << ReadAndWrite << false
                                            << QStringLiteral("<temp>/Tools/Zandrel") << tools + "/";
    QTest::newRow("recorded folder exists, FixedInstallPath true")
        << QByteArray("<FixedInstallPath>true</FixedInstallPath>") << tools << tools << ReadAndWrite << false
        << QStringLiteral("<temp>/Tools/Zandrel") << tools + "/";
    QTest::newRow("recorded with dots and a final separator")
        << QByteArray() << QStringLiteral("<temp>/Tools/./Zandrel/../Zandrel/DownloadManager/") << tools << ReadAndWrite
        << false << QStringLiteral("<temp>/Tools/Zandrel") << tools + "/";
    QTest::newRow("recorded with backslashes")
        << QByteArray() << QStringLiteral("<temp>\\Tools\\Zandrel\\DownloadManager") << tools << ReadAndWrite << false
        << QStringLiteral("<temp>/Tools/Zandrel") << tools + "/";
    QTest::newRow("the last ManagerDir counts")
        << QByteArray() << QStringLiteral("<temp>/DownloadManager/Zandrel/DownloadManager")
        << QStringLiteral("<temp>/DownloadManager/Zandrel/DownloadManager") << ReadAndWrite << false
        << QStringLiteral("<temp>/DownloadManager/Zandrel")
        << QStringLiteral("<temp>/DownloadManager/Zandrel/DownloadManager/");
    QTest::newRow("recorded with its own ManagerDir")
        << QByteArray("<ManagerDir>Managers/DM</ManagerDir>") << QStringLiteral("<temp>/Apps/Managers/DM")
        << QStringLiteral("<temp>/Apps/Managers/DM") << ReadAndWrite << false << QStringLiteral("<temp>/Apps")
        << QStringLiteral("<temp>/Apps/Managers/DM/");
    QTest::newRow("recorded folder no longer exists") << QByteArray() << tools << QString() << ReadAndWrite << true
                                                      << offered << recorded;
    QTest::newRow("recorded folder is a file") << QByteArray() << tools << QString() << ReadAndWrite << true
                                               << offered << recorded;
    QTest::newRow("recorded folder without ManagerDir")
        << QByteArray() << QStringLiteral("<temp>/Tools/Other") << QStringLiteral("<temp>/Tools/Other")
        << ReadAndWrite << true << offered << recorded;
    QTest::newRow("recorded folder without ManagerDir, FixedInstallPath true")
        << QByteArray("<FixedInstallPath>true</FixedInstallPath>") << QStringLiteral("<temp>/Tools/Other")
        << QStringLiteral("<temp>/Tools/Other") << ReadAndWrite << false << offered << recorded;
    QTest::newRow("ManagerDir in another letter case")
        << QByteArray() << QStringLiteral("<temp>/Tools/downloadmanager") << QStringLiteral("<temp>/Tools/downloadmanager")
        << ReadAndWrite << true << offered << recorded;
    QTest::newRow("ManagerDir inside another name")
        << QByteArray() << QStringLiteral("<temp>/Tools/MyDownloadManager")
        << QStringLiteral("<temp>/Tools/MyDownloadManager") << ReadAndWrite << true << offered << recorded;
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

    useSettings(settings);
    if (record != QLatin1String(NoRecord)) {
        QVERIFY(writeFile(recordPath(), "<?xml version=\"1.0\"?>\n<DAInstallationPath>" + resolved(record).toUtf8()
                                            + "</DAInstallationPath>\n"));
    }
    if (!existing.isEmpty())
        QVERIFY(QDir().mkpath(resolved(existing)));
    if (QTest::currentDataTag() == QLatin1String("recorded folder is a file"))
        QVERIFY(writeFile(resolved(record), "a file"));
    expectWarnings(warnings);

    InstallWizard wizard;
    // The product page would run its own work and end the wait cursor.
    RecordingPage::standInFor(wizard, InstallWizard::InstallProdPageId);
    QWizardPage *page = wizard.page(InstallWizard::ChoosePathPageId);
    wizard.setStartId(InstallWizard::ChoosePathPageId);
    wizard.show();
    QCOMPARE(wizard.currentId(), int(InstallWizard::ChoosePathPageId));

    QCOMPARE(child<QLineEdit>(page, "pathEdit")->text(), resolved(offered));
    for (const char *name : {"hintLabel0", "hintLabel1", "pathEdit", "browseBtn", "sizeLabel"})
        QVERIFY2(child<QWidget>(page, name)->isVisible() == shown, name);
    QVERIFY(child<QWidget>(page, "titleLabel")->isVisible());
    QCOMPARE(firstButton(wizard)->text(), QStringLiteral("Next"));
    QCOMPARE(firstButton(wizard)->isEnabled(), shown);
    QCOMPARE(secondButton(wizard)->isEnabled(), shown);
    QVERIFY(!QApplication::overrideCursor());

    if (shown) {
        // The page waits for the user.
        QCoreApplication::processEvents();
        QCOMPARE(wizard.currentId(), int(InstallWizard::ChoosePathPageId));
        QVERIFY(!QFileInfo::exists(resolved(recorded)));
        firstButton(wizard)->click();
    }
    QTRY_COMPARE_WITH_TIMEOUT(wizard.currentId(), int(InstallWizard::InstallProdPageId), EventTimeoutMs);
    QCOMPARE(recordedFolder(), resolved(recorded));
    QVERIFY(QFileInfo(resolved(recorded)).isDir());
    QVERIFY(QApplication::overrideCursor());
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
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
    QTest::newRow("a folder named Zandrel") << "<temp>/Zandrel" << "<temp>/Zandrel/Zandrel"
                                            << "<temp>/Zandrel/Zandrel/DownloadManager/";
    QTest::newRow("the drive") << "<drive>" << "/Zandrel" << QString();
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
    expectWarnings({CommonCfgWarning, NoRecordWarning});

    InstallWizard wizard;
    // The product page would run its own work and end the wait cursor.
    RecordingPage::standInFor(wizard, InstallWizard::InstallProdPageId);
    QWizardPage *page = wizard.page(InstallWizard::ChoosePathPageId);
    wizard.setStartId(InstallWizard::ChoosePathPageId);
    wizard.show();

    QPointer<ZFileDialog> seen;
    bool answered = false;
    QTimer::singleShot(0, qApp, [&]() {
        const QList<ZFileDialog *> dialogs = openFolderDialogs();
        if (dialogs.size() != 1 || !dialogs.first()->isModal() || dialogs.first()->parentWidget())
            return;
        seen = dialogs.first();
        auto *tree = seen->findChild<QTreeView *>(QStringLiteral("dirTreeView"));
        // Nothing is preselected, whatever the page offers: at most the first drive is current.
        if (!tree->selectionModel()->selectedIndexes().isEmpty()
            || (tree->currentIndex().isValid() && tree->currentIndex() != tree->model()->index(0, 0)))
            return;
        if (choice == QLatin1String("<nothing>"))
            tree->setCurrentIndex(QModelIndex());
        else if (choice == QLatin1String("<drive>"))
            tree->setCurrentIndex(tree->model()->index(0, 0));
        else if (choice.startsWith(QLatin1String(TempMark)))
            tree->setCurrentIndex(folderIndex(*tree->model(), resolved(choice)));
        const bool cancel = choice == QLatin1String("<cancel>");
        if (!cancel && choice != QLatin1String("<nothing>") && !tree->currentIndex().isValid())
            return;
        seen->findChild<QPushButton *>(QLatin1String(cancel ? "cancelBtn" : "okBtn"))->click();
        answered = true;
    });
    child<QPushButton>(page, "browseBtn")->click();
    QVERIFY(answered);
    // The dialog lived for this one choice only.
    QVERIFY(!seen);
    QCOMPARE(child<QLineEdit>(page, "pathEdit")->text(), resolved(offered));
    QCOMPARE(wizard.currentId(), int(InstallWizard::ChoosePathPageId));
    if (recorded.isEmpty())
        return;

    expectWarnings({CommonCfgWarning});
    firstButton(wizard)->click();
    QCOMPARE(wizard.currentId(), int(InstallWizard::InstallProdPageId));
    QCOMPARE(recordedFolder(), resolved(recorded));
    QVERIFY(QFileInfo(resolved(recorded)).isDir());
}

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
    if (size.isValid())
        wizard.setWizardValue(QStringLiteral("DMSize"), size);
    wizard.setStartId(InstallWizard::ChoosePathPageId);
    wizard.show();
    QCOMPARE(child<QLabel>(wizard.page(InstallWizard::ChoosePathPageId), "sizeLabel")->text(), text);
}

void ChoosePathPageTest::showsItsTextsAndLook()
{
    expectWarnings({CommonCfgWarning, NoRecordWarning});
    InstallWizard wizard;
    // The product page would run its own work and end the wait cursor.
    RecordingPage::standInFor(wizard, InstallWizard::InstallProdPageId);
    QWizardPage *page = wizard.page(InstallWizard::ChoosePathPageId);
    wizard.setStartId(InstallWizard::ChoosePathPageId);
    wizard.show();
    QVERIFY(QTest::qWaitForWindowExposed(&wizard));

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
    QVERIFY(!child<QLineEdit>(page, "pathEdit")->isEnabled());

    auto *browse = child<QPushButton>(page, "browseBtn");
    QCOMPARE(browse->text(), QStringLiteral("Browse..."));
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
        QWidget *widget = child<QWidget>(page, name);
        const QRect place(widget->mapTo(page, QPoint(0, 0)), widget->size());
        QVERIFY2(page->rect().contains(place), name);
    }
    QVERIFY(firstButton(wizard)->isVisible());
    QVERIFY(firstButton(wizard)->isEnabled());
    QCOMPARE(secondButton(wizard)->text(), QStringLiteral("Cancel"));
    QVERIFY(secondButton(wizard)->isEnabled());
}

void ChoosePathPageTest::movesOnWhenTheFolderOrRecordFails_data()
{
    QTest::addColumn<QString>("blocked");
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<bool>("recordWritten");
    QTest::addColumn<bool>("folderMade");

    QTest::newRow("the folder cannot be made")
        << "programs" << QStringList{CommonCfgWarning, NoRecordWarning, CommonCfgWarning, CreateFailedWarning} << true
        << false;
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
    // The product page would run its own work and end the wait cursor.
    RecordingPage::standInFor(wizard, InstallWizard::InstallProdPageId);
    wizard.setStartId(InstallWizard::ChoosePathPageId);
    wizard.show();
    firstButton(wizard)->click();
    QCOMPARE(wizard.currentId(), int(InstallWizard::InstallProdPageId));
    QCOMPARE(recordedFolder() == root + QStringLiteral("/programs/Zandrel/DownloadManager/"), recordWritten);
    QCOMPARE(QFileInfo(root + QStringLiteral("/programs/Zandrel/DownloadManager")).isDir(), folderMade);
    QVERIFY(QApplication::overrideCursor());
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
}

void ChoosePathPageTest::aPageNeverEnteredRecordsNothing()
{
    InstallWizard wizard;
    auto *page = qobject_cast<ChoosePathPage *>(wizard.page(InstallWizard::ChoosePathPageId));
    QVERIFY(page);
    page->onNext();
    QVERIFY(!QFileInfo::exists(recordPath()));
    QVERIFY(QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot) == QStringList{"Orvisto.cfg"});
    QVERIFY(!QApplication::overrideCursor());
}

void ChoosePathPageTest::hasTheSlotsOfItsTable()
{
    ChoosePathPage page;
    const QMetaObject *meta = page.metaObject();
    for (const char *slot : {"onBrowseBtnClicked()", "gotoNextPage()"})
        QVERIFY2(meta->indexOfSlot(slot) >= 0, slot);
    QVERIFY(meta->indexOfSlot("onBrowseBtnClicked()") >= meta->methodOffset());
}

QTEST_MAIN(ChoosePathPageTest)
#include "tst_choosepathpage.moc"
