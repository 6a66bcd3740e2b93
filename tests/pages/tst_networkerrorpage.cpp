// The network error page: its text, Next disabled, and Cancel as the only way out.
#include "wizardtestsupport.h"

#include "installwizard.h"

#include <QLabel>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace WizardTest;

class NetworkErrorPageTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(temp.isValid());
        QVERIFY(WizardTest::useCurrentLanguage());
        QVERIFY(startWizardLog(temp.filePath(QStringLiteral("cache"))));
    }
    void init()
    {
        WizardTest::failOnUnexpectedWarnings();
    }

    void tellsTheUserToCheckTheConnection()
    {
        InstallWizard wizard;
        wizard.setStartId(InstallWizard::NetworkErrorPageId);
        wizard.show();
        QWizardPage *page = wizard.page(InstallWizard::NetworkErrorPageId);
        QCOMPARE(page->findChild<QLabel *>(QStringLiteral("hintLabel"))->text(),
                 QStringLiteral("A connection error has occurred. Please make sure that your computer is connected to the "
                                "Internet and that no applications are restricting communication through port 80 such as "
                                "a firewall, anti-virus or anti-spyware application."));
        QCOMPARE(page->parentWidget()->styleSheet(),
                 QStringLiteral(".QFrame { background-image: url(:/images/checkdabg.png); }"));
        QVERIFY(page->findChild<QWidget *>(QStringLiteral("verticalLayoutWidget_2")));
        QCOMPARE(page->nextId(), int(InstallWizard::ChoosePathPageId));
    }

    void namesTheWizardLog()
    {
        InstallWizard wizard;
        wizard.setStartId(InstallWizard::NetworkErrorPageId);
        wizard.show();
        QWizardPage *page = wizard.page(InstallWizard::NetworkErrorPageId);
        // Under the connection text, the log that tells what failed; the file is there.
        QCOMPARE(namedLogs(page), QStringList{WizardLog::path()});
        QVERIFY(QFileInfo(WizardLog::path()).isFile());
        auto *const hint = page->findChild<QLabel *>(QStringLiteral("hintLabel"));
        auto *const logs = page->findChild<QLabel *>(QStringLiteral("logLabel"));
        QVERIFY(logs->mapTo(page, QPoint(0, 0)).y() > hint->mapTo(page, QPoint(0, 0)).y());
        QVERIFY(logs->text().startsWith(QStringLiteral("The log files tell what went wrong:\n")));
    }

    void offersOnlyCancel()
    {
        InstallWizard wizard;
        wizard.setStartId(InstallWizard::NetworkErrorPageId);
        wizard.show();
        QCOMPARE(firstButton(wizard)->text(), QStringLiteral("Next"));
        QVERIFY(firstButton(wizard)->isVisible());
        QVERIFY(!firstButton(wizard)->isEnabled());
        QCOMPARE(secondButton(wizard)->text(), QStringLiteral("Cancel"));
        QVERIFY(secondButton(wizard)->isVisible());
        QVERIFY(secondButton(wizard)->isEnabled());
        // A click on the disabled Next does nothing.
        QTest::mouseClick(firstButton(wizard), Qt::LeftButton);
        QCOMPARE(wizard.currentId(), int(InstallWizard::NetworkErrorPageId));
    }

    void confirmedCancelEndsTheLoader()
    {
        InstallWizard wizard;
        wizard.setStartId(InstallWizard::NetworkErrorPageId);
        wizard.show();
        QSignalSpy finished(&wizard, &QDialog::finished);
        QVERIFY(finished.isValid());
        bool answered = false;
        answerWhenOpen(true, &answered);
        QTest::mouseClick(secondButton(wizard), Qt::LeftButton);
        QVERIFY(answered);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.first().first().toInt(), 1);
    }

private:
    QTemporaryDir temp;
};

QTEST_MAIN(NetworkErrorPageTest)
#include "tst_networkerrorpage.moc"
