// Mirroring for a right-to-left language (Arabic beside US English): the pages entered in it
// run their rows right to left and give their labels that direction, and so does the
// question box. The intro page keeps the direction it was built with. The pages that work on
// entry are entered without a network address or an install-path record and only looked at.
#include "wizardtestsupport.h"

#include "installwizard.h"
#include "languagecontext.h"
#include "languageenumerator.h"
#include "zfiledialog.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace WizardTest;

namespace {

void useLanguage(const QString &id)
{
    const LanguageEnumerator *languages = LanguageEnumerator::instance();
    LanguageContext::setLanguage(languages->at(languages->indexOf(id)));
    QCoreApplication::processEvents();
}

QBoxLayout *layout(QWidget *page, const char *name)
{
    return page->findChild<QBoxLayout *>(QLatin1String(name));
}

QLabel *label(QWidget *page, const char *name)
{
    return page->findChild<QLabel *>(QLatin1String(name));
}

// What a page says on entry here: the installation pages find no install-path record (the
// test points the common application data at a folder that is not there).
void expectEntryWarnings(int pageId)
{
    if (pageId != InstallWizard::InstallDAPageId && pageId != InstallWizard::InstallProdPageId)
        return;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^\\[IniXmlReader::set_file\\] .*/Common.cfg\"$")));
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("^\\[HZandrelSysInfo::get_install_path\\] Failed to open .*")));
    if (pageId == InstallWizard::InstallDAPageId)
        QTest::ignoreMessage(QtWarningMsg, "[InstallDAPage::checkInstallPath] Failed to find the install path!");
}

// Runs the page's layouts now. The event loop is not run: the check page would decide and
// leave.
void settleLayouts(QWidget *page)
{
    const QList<QLayout *> layouts = page->findChildren<QLayout *>();
    for (QLayout *box : layouts)
        box->activate();
}

// Where a widget sits on its page, after the page's layouts have run.
QRect placeOnPage(QWidget *widget, QWidget *page)
{
    return QRect(widget->mapTo(page, QPoint(0, 0)), widget->size());
}

// The gap between the widget and the page edge its row starts from: the left edge for a
// left-to-right page, the right edge for a mirrored one.
int leadingMargin(const QRect &place, QWidget *page, bool rightToLeft)
{
    return rightToLeft ? page->width() - (place.x() + place.width()) : place.x();
}

const char *const IntroWidgets[] = {"titleLabel", "introLabel", "languageHintLabel", "languageComboBox"};

// Shows the intro page in a fresh wizard and reads where its texts and the list box sit.
QList<QRect> introPlaces(InstallWizard &wizard)
{
    wizard.show();
    QWizardPage *page = wizard.page(InstallWizard::IntroPageId);
    settleLayouts(page);
    QList<QRect> places;
    for (const char *name : IntroWidgets)
        places.append(placeOnPage(page->findChild<QWidget *>(QLatin1String(name)), page));
    return places;
}

} // namespace

class RightToLeftTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void pagesMirrorTheirRows_data();
    void pagesMirrorTheirRows();
    void termsPageTranslatesItsOwnTexts();
    void questionBoxMirrors();
    void footerButtonsFollowTheReadingOrder_data();
    void footerButtonsFollowTheReadingOrder();
    void introPageBuiltInArabicIsMirrored();
    void switchingOnTheIntroPageKeepsItsDirection();
    void introPageMirrorsWithTheSameMargins();
    void introTextsStayInsideThePageAfterASwitch();
    void headerPagesMirrorWithTheSameMargins_data();
    void headerPagesMirrorWithTheSameMargins();
    void pathPageAndFolderDialogMirror();
    void contentBoxKeepsEqualMarginsInsideThePage_data();
    void contentBoxKeepsEqualMarginsInsideThePage();

private:
    // The download page's temporary file goes here, not into the shared temporary folder.
    QTemporaryDir temp;
};

void RightToLeftTest::initTestCase()
{
    QCOMPARE(LanguageEnumerator::instance()->count(), 2);
    QVERIFY(LanguageEnumerator::instance()->at(LanguageEnumerator::instance()->indexOf(QStringLiteral("ARara"))).rightToLeft);
    QVERIFY(temp.isValid());
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
}

void RightToLeftTest::init()
{
    // The Arabic test language carries no pictures of its own.
    failOnUnexpectedWarnings(true);
}

void RightToLeftTest::pagesMirrorTheirRows_data()
{
    QTest::addColumn<QString>("languageId");
    QTest::addColumn<int>("pageId");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("labels");

    for (const QString &id : {QStringLiteral("ARara"), QStringLiteral("USeng")}) {
        const QByteArray tag = id.toLatin1();
        QTest::newRow(tag + " check page") << id << int(InstallWizard::CheckDAPageId)
                                           << QStringList{"headerLayout", "nextStepLayout"}
                                           << QStringList{"titleLabel", "nextStepLabel"};
        QTest::newRow(tag + " network error page") << id << int(InstallWizard::NetworkErrorPageId)
                                                   << QStringList{"headerLayout", "hintLayout"}
                                                   << QStringList{"titleLabel", "hintLabel"};
        QTest::newRow(tag + " finish page") << id << int(InstallWizard::FinishPageId)
                                            << QStringList{"headerLayout", "summaryLayout"}
                                            << QStringList{"titleLabel", "summaryLabel"};
        QTest::newRow(tag + " terms download page") << id << int(InstallWizard::GetTCDataPageId)
                                                    << QStringList{"headerLayout", "nextStepLayout"}
                                                    << QStringList{"titleLabel", "nextStepLabel"};
        QTest::newRow(tag + " licence page") << id << int(InstallWizard::LicensePageId)
                                             << QStringList{"headerLayout"}
                                             << QStringList{"titleLabel", "hintLabel", "licenseEdit"};
        QTest::newRow(tag + " download page")
            << id << int(InstallWizard::DownloadDAPageId)
            << QStringList{"headerLayout", "hintLayout", "progressLayout", "statusLayout", "elapseLayout",
                           "speedLayout", "remainLayout", "downloadLayout"}
            << QStringList{"titleLabel", "hintLabel", "elapseTitleLabel", "speedTitleLabel", "remainTitleLabel",
                           "downloadTitleLabel"};
        QTest::newRow(tag + " Download Manager installation page")
            << id << int(InstallWizard::InstallDAPageId) << QStringList{"headerLayout", "hintLayout", "progressLayout"}
            << QStringList{"titleLabel", "hintLabel", "progressBar"};
        QTest::newRow(tag + " product installation page")
            << id << int(InstallWizard::InstallProdPageId) << QStringList{"headerLayout", "hintLayout", "progressLayout"}
            << QStringList{"titleLabel", "hintLabel", "progressBar"};
    }
}

void RightToLeftTest::pagesMirrorTheirRows()
{
    QFETCH(QString, languageId);
    QFETCH(int, pageId);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, labels);
    useLanguage(languageId);
    const bool rightToLeft = languageId == QLatin1String("ARara");
    QCOMPARE(LanguageContext::isRightToLeft(), rightToLeft);

    expectEntryWarnings(pageId);
    InstallWizard wizard;
    QWizardPage *page = wizard.page(pageId);
    // The pages that decide or fetch only do so when the event loop runs, which this test
    // never lets them do.
    wizard.setStartId(pageId);
    wizard.show();
    QCOMPARE(wizard.currentId(), pageId);

    for (const QString &row : rows) {
        QBoxLayout *box = layout(page, row.toLatin1().constData());
        QVERIFY2(box, qPrintable(row));
        QCOMPARE(box->direction(), rightToLeft ? QBoxLayout::RightToLeft : QBoxLayout::LeftToRight);
    }
    for (const QString &name : labels) {
        QWidget *text = page->findChild<QWidget *>(name);
        QVERIFY2(text, qPrintable(name));
        QCOMPARE(text->layoutDirection(), rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    }
}

// The terms download page shows the check page's form, but with texts of its own: the test
// language gives the two pages different titles.
void RightToLeftTest::termsPageTranslatesItsOwnTexts()
{
    useLanguage(QStringLiteral("ARara"));
    for (const int pageId : {int(InstallWizard::GetTCDataPageId), int(InstallWizard::CheckDAPageId)}) {
        InstallWizard wizard;
        wizard.setStartId(pageId);
        wizard.show();
        const QString title = label(wizard.page(pageId), "titleLabel")->text();
        QCOMPARE(title, pageId == InstallWizard::GetTCDataPageId ? QStringLiteral("جلب الشروط")
                                                                 : QStringLiteral("فحص مدير التنزيل"));
        QCOMPARE(wizard.page(pageId)->windowTitle(),
                 pageId == InstallWizard::GetTCDataPageId ? QStringLiteral("صفحة الشروط") : QStringLiteral("WizardPage"));
    }
}

void RightToLeftTest::questionBoxMirrors()
{
    useLanguage(QStringLiteral("ARara"));
    SingleLineMsgBox box;
    QCOMPARE(box.findChild<QLabel *>(QStringLiteral("msgLabel"))->layoutDirection(), Qt::RightToLeft);
    QCOMPARE(box.findChild<QPushButton *>(QStringLiteral("yesBtn"))->layoutDirection(), Qt::RightToLeft);
    QCOMPARE(box.findChild<QPushButton *>(QStringLiteral("noBtn"))->layoutDirection(), Qt::RightToLeft);

    useLanguage(QStringLiteral("USeng"));
    SingleLineMsgBox english;
    QCOMPARE(english.findChild<QLabel *>(QStringLiteral("msgLabel"))->layoutDirection(), Qt::LeftToRight);
}

void RightToLeftTest::footerButtonsFollowTheReadingOrder_data()
{
    QTest::addColumn<QString>("languageId");
    QTest::addColumn<bool>("rightToLeft");
    QTest::newRow("Arabic") << "ARara" << true;
    QTest::newRow("US English") << "USeng" << false;
}

void RightToLeftTest::footerButtonsFollowTheReadingOrder()
{
    QFETCH(QString, languageId);
    QFETCH(bool, rightToLeft);
    useLanguage(languageId);
    InstallWizard wizard;
    wizard.show();
    QVERIFY(QTest::qWaitForWindowExposed(&wizard));
    const QList<QLayout *> layouts = wizard.findChildren<QLayout *>();
    for (QLayout *box : layouts)
        box->activate();
    const QRect next = firstButton(wizard)->geometry();
    const QRect cancel = secondButton(wizard)->geometry();
    QVERIFY(firstButton(wizard)->isVisible() && secondButton(wizard)->isVisible());
    // The first button comes first in reading order, and both stand at the edge where the
    // lines end: the right for English, the left for Arabic.
    if (rightToLeft) {
        QVERIFY2(next.left() > cancel.right(), qPrintable(QStringLiteral("%1 %2").arg(next.x()).arg(cancel.x())));
        QVERIFY(cancel.left() < wizard.width() / 2);
    } else {
        QVERIFY2(cancel.left() > next.right(), qPrintable(QStringLiteral("%1 %2").arg(next.x()).arg(cancel.x())));
        QVERIFY(next.left() > wizard.width() / 2);
    }
    useLanguage(QStringLiteral("USeng"));
}

void RightToLeftTest::introPageBuiltInArabicIsMirrored()
{
    useLanguage(QStringLiteral("ARara"));
    InstallWizard wizard;
    wizard.show();
    QWizardPage *page = wizard.page(InstallWizard::IntroPageId);
    QCOMPARE(layout(page, "titleLayout")->direction(), QBoxLayout::RightToLeft);
    QCOMPARE(label(page, "titleLabel")->layoutDirection(), Qt::RightToLeft);
    QCOMPARE(label(page, "introLabel")->layoutDirection(), Qt::RightToLeft);
    QCOMPARE(label(page, "titleLabel")->text(), QStringLiteral("مرحبا بك في معالج إعداد زاندرل مقص المدار"));
}

void RightToLeftTest::switchingOnTheIntroPageKeepsItsDirection()
{
    useLanguage(QStringLiteral("USeng"));
    InstallWizard wizard;
    wizard.show();
    QWizardPage *page = wizard.page(InstallWizard::IntroPageId);
    auto *languages = page->findChild<QComboBox *>(QStringLiteral("languageComboBox"));
    languages->setCurrentIndex(languages->findText(QStringLiteral("العربية")));

    // The texts follow the new language ...
    QTRY_COMPARE_WITH_TIMEOUT(label(page, "titleLabel")->text(), QStringLiteral("مرحبا بك في معالج إعداد زاندرل مقص المدار"), EventTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(firstButton(wizard)->text(), QStringLiteral("التالي"), EventTimeoutMs);
    // ... the layout direction of the page already built does not.
    QCOMPARE(layout(page, "titleLayout")->direction(), QBoxLayout::LeftToRight);
    QCOMPARE(label(page, "titleLabel")->layoutDirection(), Qt::LeftToRight);
    QCOMPARE(label(page, "introLabel")->layoutDirection(), Qt::LeftToRight);
}

void RightToLeftTest::introPageMirrorsWithTheSameMargins()
{
    useLanguage(QStringLiteral("USeng"));
    InstallWizard english;
    const QList<QRect> leftToRight = introPlaces(english);
    QWizardPage *englishPage = english.page(InstallWizard::IntroPageId);

    useLanguage(QStringLiteral("ARara"));
    InstallWizard arabic;
    const QList<QRect> rightToLeft = introPlaces(arabic);
    QWizardPage *arabicPage = arabic.page(InstallWizard::IntroPageId);
    QCOMPARE(arabicPage->width(), englishPage->width());

    // Every row runs right to left, with the list box under the hint at the right ...
    for (const char *row : {"titleLayout", "introLayout", "horizontalLayout_2", "horizontalLayout"})
        QCOMPARE(layout(arabicPage, row)->direction(), QBoxLayout::RightToLeft);
    for (const char *name : IntroWidgets)
        QCOMPARE(arabicPage->findChild<QWidget *>(QLatin1String(name))->layoutDirection(), Qt::RightToLeft);
    // ... each widget keeps the distance from the right edge that it has from the left
    // edge in English, and nothing reaches past the page.
    for (int i = 0; i < leftToRight.size(); ++i) {
        const QByteArray name = IntroWidgets[i];
        QVERIFY2(englishPage->rect().contains(leftToRight.at(i)), name);
        QVERIFY2(arabicPage->rect().contains(rightToLeft.at(i)), name);
        QCOMPARE(leadingMargin(rightToLeft.at(i), arabicPage, true),
                 leadingMargin(leftToRight.at(i), englishPage, false));
        QCOMPARE(rightToLeft.at(i).width(), leftToRight.at(i).width());
    }
    // The hint does not wrap: its whole text must fit.
    auto *hint = label(arabicPage, "languageHintLabel");
    QVERIFY(hint->width() >= hint->sizeHint().width());
}

void RightToLeftTest::introTextsStayInsideThePageAfterASwitch()
{
    useLanguage(QStringLiteral("USeng"));
    InstallWizard wizard;
    introPlaces(wizard);
    QWizardPage *page = wizard.page(InstallWizard::IntroPageId);
    auto *languages = page->findChild<QComboBox *>(QStringLiteral("languageComboBox"));
    languages->setCurrentIndex(languages->findText(QStringLiteral("العربية")));
    QTRY_COMPARE_WITH_TIMEOUT(label(page, "titleLabel")->text(), QStringLiteral("مرحبا بك في معالج إعداد زاندرل مقص المدار"), EventTimeoutMs);

    // Right-to-left texts in the rows laid out left to right are drawn against the labels'
    // right ends: those must keep clear of the page edge, as the left ends do.
    for (const char *name : {"titleLabel", "introLabel", "languageHintLabel"}) {
        const QRect place = placeOnPage(label(page, name), page);
        QVERIFY2(place.x() >= 10, name);
        QVERIFY2(page->width() - (place.x() + place.width()) >= 10, name);
        QVERIFY2(wizard.rect().contains(QRect(place.topLeft() + page->mapTo(&wizard, QPoint(0, 0)), place.size())),
                 name);
    }
}

void RightToLeftTest::headerPagesMirrorWithTheSameMargins_data()
{
    QTest::addColumn<int>("pageId");
    QTest::addColumn<QStringList>("widgets");
    QTest::newRow("check page") << int(InstallWizard::CheckDAPageId)
                                << QStringList{"logoLabel", "titleLabel", "nextStepLabel"};
    QTest::newRow("network error page") << int(InstallWizard::NetworkErrorPageId)
                                        << QStringList{"logoLabel", "titleLabel", "hintLabel"};
    QTest::newRow("finish page") << int(InstallWizard::FinishPageId)
                                 << QStringList{"logoLabel", "titleLabel", "summaryLabel"};
    QTest::newRow("terms download page") << int(InstallWizard::GetTCDataPageId)
                                         << QStringList{"logoLabel", "titleLabel", "nextStepLabel"};
    QTest::newRow("licence page") << int(InstallWizard::LicensePageId)
                                  << QStringList{"logoLabel", "titleLabel", "hintLabel", "licenseEdit"};
    QTest::newRow("download page")
        << int(InstallWizard::DownloadDAPageId)
        << QStringList{"logoLabel", "titleLabel", "hintLabel", "progressBar", "elapseTitleLabel", "speedTitleLabel",
                       "remainTitleLabel", "downloadTitleLabel"};
    QTest::newRow("Download Manager installation page")
        << int(InstallWizard::InstallDAPageId) << QStringList{"logoLabel", "titleLabel", "hintLabel", "progressBar"};
    QTest::newRow("product installation page")
        << int(InstallWizard::InstallProdPageId) << QStringList{"logoLabel", "titleLabel", "hintLabel", "progressBar"};
}

void RightToLeftTest::headerPagesMirrorWithTheSameMargins()
{
    QFETCH(int, pageId);
    QFETCH(QStringList, widgets);
    QList<int> englishMargins;
    for (const QString &id : {QStringLiteral("USeng"), QStringLiteral("ARara")}) {
        useLanguage(id);
        const bool rightToLeft = id == QLatin1String("ARara");
        expectEntryWarnings(pageId);
        InstallWizard wizard;
        wizard.setStartId(pageId);
        wizard.show();
        QWizardPage *page = wizard.page(pageId);
        settleLayouts(page);
        for (int i = 0; i < widgets.size(); ++i) {
            const QRect place = placeOnPage(page->findChild<QWidget *>(widgets.at(i)), page);
            QVERIFY2(page->rect().contains(place), qPrintable(widgets.at(i)));
            if (rightToLeft)
                QCOMPARE(leadingMargin(place, page, true), englishMargins.at(i));
            else
                englishMargins.append(leadingMargin(place, page, false));
        }
    }
}

void RightToLeftTest::pathPageAndFolderDialogMirror()
{
    const QStringList rows = {"headerLayout", "hintLayout0", "hintLayout1", "pathLayout", "sizeLayout"};
    const QStringList widgets = {"logoLabel", "titleLabel", "hintLabel0", "hintLabel1", "pathEdit", "browseBtn", "sizeLabel"};
    QList<QRect> englishPlaces;
    for (const QString &id : {QStringLiteral("USeng"), QStringLiteral("ARara")}) {
        useLanguage(id);
        const bool rightToLeft = id == QLatin1String("ARara");
        // The page looks for an install-path record; there is none here.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^\\[IniXmlReader::set_file\\] .*/Common.cfg\"$")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^\\[HZandrelSysInfo::get_install_path\\] .*")));
        InstallWizard wizard;
        // After a download: the page offers a folder.
        wizard.setWizardValue(QStringLiteral("DASetupExists"), true);
        wizard.setStartId(InstallWizard::ChoosePathPageId);
        wizard.show();
        QWizardPage *page = wizard.page(InstallWizard::ChoosePathPageId);
        settleLayouts(page);
        for (const QString &row : rows)
            QCOMPARE(layout(page, row.toLatin1().constData())->direction(),
                     rightToLeft ? QBoxLayout::RightToLeft : QBoxLayout::LeftToRight);
        for (int i = 0; i < widgets.size(); ++i) {
            QWidget *widget = page->findChild<QWidget *>(widgets.at(i));
            QCOMPARE(widget->layoutDirection(), rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
            const QRect place = placeOnPage(widget, page);
            QVERIFY2(page->rect().contains(place), qPrintable(widgets.at(i)));
            if (!rightToLeft) {
                englishPlaces.append(place);
                continue;
            }
            QCOMPARE(leadingMargin(place, page, true), leadingMargin(englishPlaces.at(i), page, false));
            QCOMPARE(place.width(), englishPlaces.at(i).width());
        }

        ZFileDialog dialog;
        for (const char *name : {"hintLabel", "okBtn", "cancelBtn"})
            QCOMPARE(dialog.findChild<QWidget *>(QLatin1String(name))->layoutDirection(),
                     rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    }
}

void RightToLeftTest::contentBoxKeepsEqualMarginsInsideThePage_data()
{
    QTest::addColumn<QString>("languageId");
    QTest::addColumn<int>("pageId");
    QTest::addColumn<QString>("contentBox");

    for (const QString &id : {QStringLiteral("USeng"), QStringLiteral("ARara")}) {
        const QByteArray tag = id.toLatin1();
        QTest::newRow(tag + " intro page") << id << int(InstallWizard::IntroPageId) << "verticalLayoutWidget";
        QTest::newRow(tag + " check page") << id << int(InstallWizard::CheckDAPageId) << "verticalLayoutWidget";
        QTest::newRow(tag + " network error page") << id << int(InstallWizard::NetworkErrorPageId) << "verticalLayoutWidget_2";
        QTest::newRow(tag + " finish page") << id << int(InstallWizard::FinishPageId) << "verticalLayoutWidget_2";
        QTest::newRow(tag + " terms download page") << id << int(InstallWizard::GetTCDataPageId) << "verticalLayoutWidget";
        QTest::newRow(tag + " download page") << id << int(InstallWizard::DownloadDAPageId) << "verticalLayoutWidget_2";
        QTest::newRow(tag + " Download Manager installation page")
            << id << int(InstallWizard::InstallDAPageId) << "verticalLayoutWidget";
        QTest::newRow(tag + " product installation page")
            << id << int(InstallWizard::InstallProdPageId) << "verticalLayoutWidget";
    }
}

// The wizard lays its pages out narrower than the forms: the box holding a page's content
// keeps the form's left margin of 10 on both sides, in either direction.
void RightToLeftTest::contentBoxKeepsEqualMarginsInsideThePage()
{
    QFETCH(QString, languageId);
    QFETCH(int, pageId);
    QFETCH(QString, contentBox);
    useLanguage(languageId);
    expectEntryWarnings(pageId);
    InstallWizard wizard;
    wizard.setStartId(pageId);
    wizard.show();
    QWizardPage *page = wizard.page(pageId);
    settleLayouts(page);
    QWidget *box = page->findChild<QWidget *>(contentBox, Qt::FindDirectChildrenOnly);
    QVERIFY(box);
    QVERIFY2(page->width() < 720, "the page is as wide as its form: nothing to check");

    const QRect place = placeOnPage(box, page);
    QVERIFY(page->rect().contains(place));
    QCOMPARE(place.x(), 10);
    QCOMPARE(page->width() - (place.x() + place.width()), 10);
    QCOMPARE(place.y(), 0);
    // A page resized later keeps the margins.
    page->resize(page->width() - 40, page->height());
    QCOMPARE(placeOnPage(box, page).x(), 10);
    QCOMPARE(page->width() - (placeOnPage(box, page).x() + box->width()), 10);
}

QTEST_MAIN(RightToLeftTest)
#include "tst_righttoleft.moc"
