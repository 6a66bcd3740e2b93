// The intro page with only US English installed: no language choice is offered.
#include "wizardtestsupport.h"

#include "installwizard.h"
#include "languagecontext.h"
#include "languageenumerator.h"

#include <QComboBox>
#include <QLabel>
#include <QRegularExpression>
#include <QTest>

using namespace WizardTest;

// Runs as a program of its own, because the test needs an enumerator with a single language while
// the three-language tests need another set. It shows one wizard and checks that the language list
// and its hint exist but are hidden, with the title and the Next button in place.
class IntroPageSingleTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        WizardTest::failOnUnexpectedWarnings();
    }

    void hidesTheLanguageChoice()
    {
        // With a second language installed the list would rightly be visible, so the setup is
        // checked first.
        QCOMPARE(LanguageEnumerator::instance()->count(), 1);
        LanguageContext::setLanguage(LanguageEnumerator::instance()->current());

        InstallWizard wizard;
        wizard.show();
        QWizardPage *page = wizard.page(InstallWizard::IntroPageId);
        auto *languages = page->findChild<QComboBox *>(QStringLiteral("languageComboBox"));
        auto *hint = page->findChild<QLabel *>(QStringLiteral("languageHintLabel"));
        QVERIFY(languages);
        QVERIFY(hint);
        // isHidden() is true only for a widget that is itself hidden; !isVisible() would also hold
        // if merely a parent were not shown.
        QVERIFY(languages->isHidden());
        QVERIFY(hint->isHidden());
        // The rest of the page is as usual.
        QCOMPARE(page->findChild<QLabel *>(QStringLiteral("titleLabel"))->text(),
                 QStringLiteral("Welcome to the Zandrel Orbit Clipper Setup Wizard"));
        QVERIFY(firstButton(wizard)->isVisible());
        QCOMPARE(firstButton(wizard)->text(), QStringLiteral("Next"));
    }
};

QTEST_MAIN(IntroPageSingleTest)
#include "tst_intropagesingle.moc"
