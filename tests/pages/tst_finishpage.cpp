// The finish page: its text names the product phrase of the language resource, and only
// Finish is offered.
#include "wizardtestsupport.h"

#include "installwizard.h"
#include "languagecontext.h"
#include "languageenumerator.h"

#include <QLabel>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace WizardTest;

// Checks the wizard's last page by building a fresh InstallWizard in each case, starting it
// directly on that page and reading the labels and buttons it shows. The language set through
// LanguageContext is shared by the whole process and is not reset between cases. The case that
// needs no language therefore has to stay the first slot, since Qt Test runs slots in declaration
// order. The other cases set the language themselves before building their wizard, so each can
// also run alone.
class FinishPageTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void emptyProductTextKeepsTheWording();
    void namesTheProductOfTheLanguage();
    void offersOnlyFinish();
    void finishClosesWithResultOne();

private:
    // Searches all descendants of the page by object name. The name must belong to a QLabel there,
    // because findChild returns null otherwise and the callers use the result unchecked.
    static QLabel *label(InstallWizard &wizard, const char *name)
    {
        return wizard.page(InstallWizard::FinishPageId)->findChild<QLabel *>(QLatin1String(name));
    }
};

void FinishPageTest::init()
{
    // The first case runs before any language is set, without the language's pictures.
    failOnUnexpectedWarnings(qstrcmp(QTest::currentTestFunction(), "emptyProductTextKeepsTheWording") == 0);
}

void FinishPageTest::emptyProductTextKeepsTheWording()
{
    // Runs first: no language resource is registered yet, so ":/ProdCfg.xml" is missing.
    QVERIFY(!LanguageContext::currentLanguage().valid);
    // Has to precede the wizard's construction to cover a warning raised there. Qt Test also fails
    // the case if the announced message never arrives.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("^\\[IniXmlReader::set_file\\] .*\":/ProdCfg.xml\"$")));
    InstallWizard wizard;
    wizard.setStartId(InstallWizard::FinishPageId);
    wizard.show();
    // The two spaces before "onto" are intended: the empty product phrase leaves the blanks on
    // both sides of it.
    QCOMPARE(label(wizard, "summaryLabel")->text(),
             QStringLiteral("Thank you! You have successfully installed the  onto your computer."));
    // Without the language's logo the header logo stays empty.
    QCOMPARE(label(wizard, "logoLabel")->text(), QString());
    QVERIFY(label(wizard, "logoLabel")->pixmap().isNull());
}

void FinishPageTest::namesTheProductOfTheLanguage()
{
    LanguageContext::setLanguage(LanguageEnumerator::instance()->current());
    InstallWizard wizard;
    wizard.setStartId(InstallWizard::FinishPageId);
    wizard.show();
    QCOMPARE(label(wizard, "summaryLabel")->text(),
             QStringLiteral("Thank you! You have successfully installed the Zandrel Orbit Clipper plug-in onto your computer."));
    QCOMPARE(label(wizard, "titleLabel")->text(), QStringLiteral("Setup Wizard"));
    QCOMPARE(label(wizard, "logoLabel")->text(), QString());
    QCOMPARE(label(wizard, "logoLabel")->pixmap().size(), QSize(40, 20));
    QCOMPARE(label(wizard, "logoLabel")->alignment(), Qt::AlignBottom);
    // The style sheet sits on the page's parent widget, and the leading dot limits it to plain
    // QFrame objects, leaving out subclasses such as QLabel.
    QCOMPARE(wizard.page(InstallWizard::FinishPageId)->parentWidget()->styleSheet(),
             QStringLiteral(".QFrame { background-image: url(:/images/finishbg.png); }"));
}

void FinishPageTest::offersOnlyFinish()
{
    LanguageContext::setLanguage(LanguageEnumerator::instance()->current());
    InstallWizard wizard;
    wizard.setStartId(InstallWizard::FinishPageId);
    wizard.show();
    QVERIFY(firstButton(wizard)->isHidden());
    QVERIFY(secondButton(wizard)->isVisible());
    QVERIFY(secondButton(wizard)->isEnabled());
    QCOMPARE(secondButton(wizard)->text(), QStringLiteral("Finish"));
    // QWizard takes -1 to mean that no page follows.
    QCOMPARE(wizard.page(InstallWizard::FinishPageId)->nextId(), -1);
    // Every earlier page is gone: there is no way back.
    QCOMPARE(wizard.pageIds(), QList<int>{InstallWizard::FinishPageId});
}

void FinishPageTest::finishClosesWithResultOne()
{
    LanguageContext::setLanguage(LanguageEnumerator::instance()->current());
    InstallWizard wizard;
    wizard.setStartId(InstallWizard::FinishPageId);
    wizard.show();
    // The spy must exist before the click, as it records only later emissions.
    QSignalSpy finished(&wizard, &QDialog::finished);
    QVERIFY(finished.isValid());
    QTest::mouseClick(secondButton(wizard), Qt::LeftButton);
    QCOMPARE(finished.size(), 1);
    // The signal's only argument is the dialog's result, and 1 equals QDialog::Accepted.
    QCOMPARE(finished.first().first().toInt(), 1);
    QVERIFY(!wizard.isVisible());
}

QTEST_MAIN(FinishPageTest)
#include "tst_finishpage.moc"
