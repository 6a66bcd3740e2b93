// The intro page with three installed languages (English, German, French) beside the test.
#include "wizardtestsupport.h"

#include "installwizard.h"
#include "intropage.h"
#include "languagecontext.h"
#include "languageenumerator.h"
#include "loadersettings.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QPixmap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace WizardTest;

namespace {

const QString EnglishTitle = QStringLiteral("Welcome to the Zandrel Orbit Clipper Setup Wizard");
const QString EnglishIntro = QStringLiteral(
    "This wizard will help you set up the Zandrel Orbit Clipper and install the necessary components onto your "
    "computer.\nIt is recommended that you close all other applications before continuing.\nClick Next to "
    "continue, or Cancel to exit the Setup Wizard.");
const QString EnglishHint = QStringLiteral("Change the language for the installation.");

// Makes an installed language current by its id, going through the enumerator's index for it. The
// id has to be one the enumerator lists, because the index is handed to at() as it comes.
void useLanguage(const QString &id)
{
    const LanguageEnumerator *languages = LanguageEnumerator::instance();
    LanguageContext::setLanguage(languages->at(languages->indexOf(id)));
    // Let the language change events of the switch arrive before the next wizard exists.
    QCoreApplication::processEvents();
}

} // namespace

// Most tests here build their own wizard on the stack, show it and read the intro page's widgets
// through screenOf(). The current language and the loader settings are shared by the whole
// process, so they outlive each wizard: init() sets the language back to US English before a test,
// and cleanup() points the settings back at the usual file after it.
class IntroPageTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void listsUsEnglishFirst();
    void showsProductTextsOfTheCurrentLanguage();
    void offersNextAndCancel();
    void everyTextIsDrawnInArial();
    void switchingLanguageRetranslatesPageAndButtons();
    void switchingBackRestoresEnglish();
    void languageWithoutPageTranslationKeepsEnglishWording();
    void switchingKeepsTheLayoutDirection();
    // Qt Test pairs the two functions by the _data suffix and runs the test once per row, with
    // init() and cleanup() around each row.
    void nextFollowsIgnoreLicensePage_data();
    void nextFollowsIgnoreLicensePage();

private:
    struct Screen
    {
        // The widgets belong to the wizard's page, so a Screen must not be used after its wizard
        // is gone. A member stays null when the page has no child of that type and object name.
        QLabel *title = nullptr;
        QLabel *intro = nullptr;
        QLabel *hint = nullptr;
        QComboBox *languages = nullptr;
    };
    static Screen screenOf(InstallWizard &wizard);

    // The file beside the test program that cleanup() selects again; only the path is kept here.
    QString settingsFile;
    // Holds the settings files written for the rows of nextFollowsIgnoreLicensePage() and is
    // deleted together with the test object.
    QTemporaryDir temp;
};

void IntroPageTest::initTestCase()
{
    QVERIFY(temp.isValid());
    settingsFile = QCoreApplication::applicationDirPath() + QStringLiteral("/Orvisto.cfg");
    // Later tests address the list by fixed positions, such as 0 for English and 1 for German, so
    // a different set of languages has to stop the run here. When initTestCase() fails, Qt Test
    // runs none of the test functions.
    QCOMPARE(LanguageEnumerator::instance()->count(), 3);
    QCOMPARE(LanguageEnumerator::instance()->current().id, QStringLiteral("USeng"));
}

void IntroPageTest::init()
{
    // The French resource brings no page or button pictures but the normal one.
    failOnUnexpectedWarnings(qstrcmp(QTest::currentTestFunction(), "languageWithoutPageTranslationKeepsEnglishWording") == 0);
    // A test may end with German or French selected, and cleanup() resets only the settings, so
    // the language is put back here.
    useLanguage(QStringLiteral("USeng"));
}

void IntroPageTest::cleanup()
{
    // Qt Test calls this after a failed test too, so a row that stops halfway does not leave its
    // temporary settings to the next test.
    LoaderSettings::instance()->set_file(settingsFile);
}

IntroPageTest::Screen IntroPageTest::screenOf(InstallWizard &wizard)
{
    Screen screen;
    // page() looks the page up by id, whether or not it is the current one.
    QWizardPage *page = wizard.page(InstallWizard::IntroPageId);
    screen.title = page->findChild<QLabel *>(QStringLiteral("titleLabel"));
    screen.intro = page->findChild<QLabel *>(QStringLiteral("introLabel"));
    screen.hint = page->findChild<QLabel *>(QStringLiteral("languageHintLabel"));
    screen.languages = page->findChild<QComboBox *>(QStringLiteral("languageComboBox"));
    return screen;
}

void IntroPageTest::listsUsEnglishFirst()
{
    InstallWizard wizard;
    wizard.show();
    const Screen screen = screenOf(wizard);
    // Checked before the first use, since a null pointer in the next line would end the whole
    // program instead of failing one test.
    QVERIFY(screen.languages);
    QVERIFY(screen.languages->isVisible());
    QVERIFY(screen.hint->isVisible());

    // Sorted by description the list is Deutsch, English, Français; English moves to the top.
    const LanguageEnumerator *languages = LanguageEnumerator::instance();
    const QStringList expected = {QStringLiteral("English (United States)"), QStringLiteral("Deutsch"),
                                  QStringLiteral("Français")};
    QCOMPARE(screen.languages->count(), 3);
    for (int item = 0; item < 3; ++item) {
        QCOMPARE(screen.languages->itemText(item), expected.at(item));
        // The item data is the language's index in the enumerator, which can differ from the
        // item's row. Item 0 shows English, for example, so its data must be the index where the
        // enumerator keeps "English (United States)".
        const int listIndex = screen.languages->itemData(item).toInt();
        QCOMPARE(languages->at(listIndex).description, expected.at(item));
    }
    QCOMPARE(screen.languages->currentIndex(), 0);
    // Filling and preselecting switched nothing.
    QCOMPARE(LanguageContext::currentLanguage().id, QStringLiteral("USeng"));
}

void IntroPageTest::showsProductTextsOfTheCurrentLanguage()
{
    InstallWizard wizard;
    wizard.show();
    const Screen screen = screenOf(wizard);
    QCOMPARE(screen.title->text(), EnglishTitle);
    QCOMPARE(screen.intro->text(), EnglishIntro);
    QCOMPARE(screen.hint->text(), EnglishHint);
    // The background belongs to the widget around the page, not to the page itself. The comparison
    // is exact, so the blank after the closing brace counts.
    QCOMPARE(wizard.page(InstallWizard::IntroPageId)->parentWidget()->styleSheet(),
             QStringLiteral(".QFrame { background-image: url(:/images/introbg.png); } "));
}

void IntroPageTest::everyTextIsDrawnInArial()
{
    InstallWizard wizard;
    wizard.show();
    const Screen screen = screenOf(wizard);
    // The list and its drop-down are drawn like the hint above them.
    QCOMPARE(screen.hint->font().family(), QStringLiteral("Arial"));
    QCOMPARE(screen.languages->font().family(), QStringLiteral("Arial"));
    // Compared with the hint instead of a fixed number, so both may change size as long as they do
    // it together.
    QCOMPARE(screen.languages->font().pointSize(), screen.hint->font().pointSize());
    QCOMPARE(screen.languages->font().bold(), false);
    // The drop-down is a widget of its own with its own font, so the font of the closed box does
    // not vouch for it.
    QCOMPARE(screen.languages->view()->font().family(), QStringLiteral("Arial"));
    for (const QLabel *label : {screen.title, screen.intro})
        QCOMPARE(label->font().family(), QStringLiteral("Arial"));
}

void IntroPageTest::offersNextAndCancel()
{
    InstallWizard wizard;
    wizard.show();
    QCOMPARE(firstButton(wizard)->text(), QStringLiteral("Next"));
    QCOMPARE(secondButton(wizard)->text(), QStringLiteral("Cancel"));
    QVERIFY(firstButton(wizard)->isVisible());
    QVERIFY(secondButton(wizard)->isVisible());
    QVERIFY(firstButton(wizard)->isEnabled());
    QVERIFY(secondButton(wizard)->isEnabled());
    // The button picture of the English resource is 100 x 30.
    QVERIFY2(wizard.styleSheet().contains(QStringLiteral("width: 100;height: 30;")), qPrintable(wizard.styleSheet()));
}

void IntroPageTest::switchingLanguageRetranslatesPageAndButtons()
{
    InstallWizard wizard;
    wizard.show();
    const Screen screen = screenOf(wizard);
    const int german = screen.languages->findText(QStringLiteral("Deutsch"));
    // findText() gives -1 for a missing entry; 1 is the row right after English.
    QCOMPARE(german, 1);

    // Setting the index from code emits currentIndexChanged just as a user's choice does, so the
    // switch runs through the page's own handling.
    screen.languages->setCurrentIndex(german);

    // Compared without waiting: the language itself has to be switched when setCurrentIndex()
    // returns, while the texts below may follow from the event loop.
    QCOMPARE(LanguageContext::currentLanguage().id, QStringLiteral("DEger"));
    // Only the title is waited for. Once it is German, the intro and the hint must be German as
    // well.
    QTRY_COMPARE_WITH_TIMEOUT(screen.title->text(), QStringLiteral("Willkommen beim Einrichtungsassistenten für Zandrel-Orbit-Schneider"), EventTimeoutMs);
    QCOMPARE(screen.intro->text(), QStringLiteral("Dieser Assistent richtet Zandrel-Orbit-Schneider auf Ihrem Computer ein."));
    QCOMPARE(screen.hint->text(), QStringLiteral("Sprache der Installation ändern."));
    QTRY_COMPARE_WITH_TIMEOUT(firstButton(wizard)->text(), QStringLiteral("Weiter"), EventTimeoutMs);
    QCOMPARE(secondButton(wizard)->text(), QStringLiteral("Abbrechen"));
    // The skin is built again from the German button picture (120 x 36) ...
    QVERIFY2(wizard.styleSheet().contains(QStringLiteral("width: 120;height: 36;")), qPrintable(wizard.styleSheet()));
    // ... and the page background now comes from the German resource.
    const QImage background = QPixmap(QStringLiteral(":/images/introbg.png")).toImage();
    QVERIFY(!background.isNull());
    // The corner pixel tells the two pictures apart: 240, 220, 200 is the German one, while
    // switchingBackRestoresEnglish() expects 200, 220, 240 for the English one.
    QCOMPARE(background.pixelColor(0, 0), QColor(240, 220, 200));
    // The choice stays where the user put it.
    QCOMPARE(screen.languages->currentIndex(), german);
}

void IntroPageTest::switchingBackRestoresEnglish()
{
    InstallWizard wizard;
    wizard.show();
    const Screen screen = screenOf(wizard);
    screen.languages->setCurrentIndex(1);
    // Wait until German has really arrived. Otherwise the "Next" still on the button from the
    // start would satisfy the wait for English below at once, and the way back would go untested.
    QTRY_COMPARE_WITH_TIMEOUT(firstButton(wizard)->text(), QStringLiteral("Weiter"), EventTimeoutMs);

    screen.languages->setCurrentIndex(0);

    QCOMPARE(LanguageContext::currentLanguage().id, QStringLiteral("USeng"));
    QTRY_COMPARE_WITH_TIMEOUT(screen.title->text(), EnglishTitle, EventTimeoutMs);
    QCOMPARE(screen.intro->text(), EnglishIntro);
    QCOMPARE(screen.hint->text(), EnglishHint);
    QTRY_COMPARE_WITH_TIMEOUT(firstButton(wizard)->text(), QStringLiteral("Next"), EventTimeoutMs);
    QCOMPARE(secondButton(wizard)->text(), QStringLiteral("Cancel"));
    QVERIFY(wizard.styleSheet().contains(QStringLiteral("width: 100;height: 30;")));
    QCOMPARE(QPixmap(QStringLiteral(":/images/introbg.png")).toImage().pixelColor(0, 0), QColor(200, 220, 240));
}

void IntroPageTest::languageWithoutPageTranslationKeepsEnglishWording()
{
    // The French files translate only the button captions; the page keeps its English
    // sentences around the French product name (with no text in front of it), and the
    // resource has no page picture.
    InstallWizard wizard;
    wizard.show();
    const Screen screen = screenOf(wizard);
    screen.languages->setCurrentIndex(screen.languages->findText(QStringLiteral("Français")));

    // The changed caption is the sign that the switch has arrived; from then on the title has to
    // be right without further waiting.
    QTRY_COMPARE_WITH_TIMEOUT(firstButton(wizard)->text(), QStringLiteral("Suivant"), EventTimeoutMs);
    QCOMPARE(screen.title->text(), QStringLiteral("Welcome to the Orbit Coupeur Setup Wizard"));
    // A null pixmap means that nothing is found under this path, so the English picture must not
    // linger after the switch.
    QVERIFY(QPixmap(QStringLiteral(":/images/introbg.png")).isNull());
    // 110 x 32 is neither the English 100 x 30 nor the German 120 x 36, so the size shows whose
    // button picture the skin was built from.
    QVERIFY(wizard.styleSheet().contains(QStringLiteral("width: 110;height: 32;")));
}

void IntroPageTest::switchingKeepsTheLayoutDirection()
{
    InstallWizard wizard;
    wizard.show();
    const Screen screen = screenOf(wizard);
    // Checked before the switch as well, so that the checks after it show an unchanged direction
    // and not one that happened to be set by the switch.
    QCOMPARE(screen.title->layoutDirection(), Qt::LeftToRight);
    screen.languages->setCurrentIndex(1);
    QTRY_COMPARE_WITH_TIMEOUT(firstButton(wizard)->text(), QStringLiteral("Weiter"), EventTimeoutMs);
    QCOMPARE(screen.title->layoutDirection(), Qt::LeftToRight);
    QCOMPARE(screen.intro->layoutDirection(), Qt::LeftToRight);
}

void IntroPageTest::nextFollowsIgnoreLicensePage_data()
{
    QTest::addColumn<QByteArray>("element");
    QTest::addColumn<int>("expectedId");

    // Only the exact text "true" leads to page 3. A capital letter, surrounding blanks, an empty
    // element and a missing one all lead to page 1.
    QTest::newRow("true") << QByteArray("<IgnoreLicensePage>true</IgnoreLicensePage>") << 3;
    QTest::newRow("True") << QByteArray("<IgnoreLicensePage>True</IgnoreLicensePage>") << 1;
    QTest::newRow("blanks around true") << QByteArray("<IgnoreLicensePage> true </IgnoreLicensePage>") << 1;
    QTest::newRow("empty") << QByteArray("<IgnoreLicensePage/>") << 1;
    // The empty array adds nothing, so the file written for this row is just
    // <OrvistoCfg></OrvistoCfg>.
    QTest::newRow("missing") << QByteArray() << 1;
}

void IntroPageTest::nextFollowsIgnoreLicensePage()
{
    QFETCH(QByteArray, element);
    QFETCH(int, expectedId);
    const QString cfg = temp.filePath(QStringLiteral("Orvisto.cfg"));
    QVERIFY(writeFile(cfg, "<OrvistoCfg>" + element + "</OrvistoCfg>"));
    // Loaded before the wizard is built, so that neither its constructor nor its pages can meet
    // the value of the row before.
    QVERIFY(LoaderSettings::instance()->set_file(cfg));

    InstallWizard wizard;
    wizard.show();
    QCOMPARE(wizard.currentId(), 0);
    // The page is asked for its successor first and the click follows, so a failure tells a wrong
    // decision from a button that does not carry it out.
    QCOMPARE(wizard.page(InstallWizard::IntroPageId)->nextId(), expectedId);

    // No question is open, so Next advances at once.
    QTest::mouseClick(firstButton(wizard), Qt::LeftButton);
    QCOMPARE(wizard.currentId(), expectedId);
}

// Supplies main() with a QApplication, which widgets need. The moc file is included below because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(IntroPageTest)
#include "tst_intropage.moc"
