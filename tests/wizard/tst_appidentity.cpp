// How the desktop tells the wizard apart: its names, its window class and the suite's icon on
// every window, and the dialogs placed over the wizard by their transient parent.
#include "wizardtestsupport.h"

#include "appidentity.h"
#include "installwizard.h"
#include "singlelinemsgbox.h"
#include "zfiledialog.h"

#include <QGuiApplication>
#include <QIcon>
#include <QTest>
#include <QWindow>

#include <cstring>

using namespace WizardTest;

class AppIdentityTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(useCurrentLanguage());
        AppIdentity::apply();
    }
    void init()
    {
        failOnUnexpectedWarnings();
    }

    void namesTheApplication();
    void theInstanceNameIsPassedToTheWindowSystem();
    void everyWindowShowsTheSuitesIcon();
    void dialogsBelongToTheWizard_data();
    void dialogsBelongToTheWizard();
};

void AppIdentityTest::namesTheApplication()
{
    // The application id on Wayland and the desktop file's name.
    QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("com.zandrel.Orvisto"));
    // The class of X11's WM_CLASS, not the file's name "Orvisto.exe".
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Orvisto"));
}

void AppIdentityTest::theInstanceNameIsPassedToTheWindowSystem()
{
    char program[] = "/opt/ship/Orvisto.exe";
    char *argv[] = {program, nullptr};
    const std::vector<char *> arguments = AppIdentity::applicationArguments(1, argv);
    QCOMPARE(int(arguments.size()), 4);
    QCOMPARE(arguments[0], program);
    QCOMPARE(std::strcmp(arguments[1], "-name"), 0);
    QCOMPARE(std::strcmp(arguments[2], "orvisto"), 0);
    QCOMPARE(arguments[3], nullptr);
}

void AppIdentityTest::everyWindowShowsTheSuitesIcon()
{
    const QIcon icon = QGuiApplication::windowIcon();
    QVERIFY(!icon.isNull());
    QCOMPARE(icon.pixmap(64).size(), QSize(64, 64));
    InstallWizard wizard;
    SingleLineMsgBox box;
    ZFileDialog dialog;
    for (QWidget *window : {static_cast<QWidget *>(&wizard), static_cast<QWidget *>(&box),
                            static_cast<QWidget *>(&dialog)}) {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(window->windowIcon().cacheKey(), icon.cacheKey());
        QCOMPARE(window->windowHandle()->icon().cacheKey(), icon.cacheKey());
    }
}

void AppIdentityTest::dialogsBelongToTheWizard_data()
{
    QTest::addColumn<bool>("question");
    QTest::newRow("question box") << true;
    QTest::newRow("folder dialog") << false;
}

void AppIdentityTest::dialogsBelongToTheWizard()
{
    QFETCH(bool, question);
    InstallWizard wizard;
    wizard.show();
    QVERIFY(QTest::qWaitForWindowActive(&wizard));
    // Made without a parent, as the wizard makes them: a compositor that places windows
    // itself (Wayland) places the dialog over its transient parent.
    std::unique_ptr<QDialog> dialog;
    if (question)
        dialog = std::make_unique<SingleLineMsgBox>();
    else
        dialog = std::make_unique<ZFileDialog>();
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    QCOMPARE(dialog->windowHandle()->transientParent(), wizard.windowHandle());
    QCOMPARE(dialog->frameGeometry().center(), wizard.frameGeometry().center());
}

QTEST_MAIN(AppIdentityTest)
#include "tst_appidentity.moc"
