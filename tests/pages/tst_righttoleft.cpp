// Mirroring for a right-to-left language (Arabic beside US English): the pages entered in it
// run their rows right to left and give their labels that direction, and so does the
// question box. The intro page keeps the direction it was built with.
#include "wizardtestsupport.h"

#include "installwizard.h"
#include "languagecontext.h"
#include "languageenumerator.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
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

} // namespace

class RightToLeftTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void pagesMirrorTheirRows_data();
    void pagesMirrorTheirRows();
    void questionBoxMirrors();
    void introPageBuiltInArabicIsMirrored();
    void switchingOnTheIntroPageKeepsItsDirection();
};

void RightToLeftTest::initTestCase()
{
    QCOMPARE(LanguageEnumerator::instance()->count(), 2);
    QVERIFY(LanguageEnumerator::instance()->at(LanguageEnumerator::instance()->indexOf(QStringLiteral("ARara"))).rightToLeft);
}

void RightToLeftTest::init()
{
    failOnUnexpectedWarnings();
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

    InstallWizard wizard;
    QWizardPage *page = wizard.page(pageId);
    // The check page only decides when the event loop runs, which this test never lets it do.
    wizard.setStartId(pageId);
    wizard.show();

    for (const QString &row : rows) {
        QBoxLayout *box = layout(page, row.toLatin1().constData());
        QVERIFY2(box, qPrintable(row));
        QCOMPARE(box->direction(), rightToLeft ? QBoxLayout::RightToLeft : QBoxLayout::LeftToRight);
    }
    for (const QString &name : labels) {
        QLabel *text = label(page, name.toLatin1().constData());
        QVERIFY2(text, qPrintable(name));
        QCOMPARE(text->layoutDirection(), rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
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
    QTRY_COMPARE(label(page, "titleLabel")->text(), QStringLiteral("مرحبا بك في معالج إعداد زاندرل مقص المدار"));
    QTRY_COMPARE(firstButton(wizard)->text(), QStringLiteral("التالي"));
    // ... the layout direction of the page already built does not.
    QCOMPARE(layout(page, "titleLayout")->direction(), QBoxLayout::LeftToRight);
    QCOMPARE(label(page, "titleLabel")->layoutDirection(), Qt::LeftToRight);
    QCOMPARE(label(page, "introLabel")->layoutDirection(), Qt::LeftToRight);
}

QTEST_MAIN(RightToLeftTest)
#include "tst_righttoleft.moc"
