// The wizard by keyboard and screen reader: on every page the default button (Next, I Agree,
// Finish, OK, and Cancel beside Reboot) takes the focus, so Return presses it, and the
// accessibility tree shows that focus and names every field after its label. The focus moves
// in a call queued behind the page's own work, so each check runs once the queued events are
// handled and fails at once when the focus is wrong, instead of waiting for it.
#include "wizardtestsupport.h"
#include "recordingpage.h"

#include "focusring.h"
#include "installwizard.h"
#include "loadersettings.h"

#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

using namespace WizardTest;

namespace {

// The focused object of the accessibility tree below root, found the way a screen reader
// walks it: through the interfaces' children and their states, not through the widgets.
QAccessibleInterface *focusedInTree(QAccessibleInterface *root)
{
    if (!root)
        return nullptr;
    if (root->state().focused && root->childCount() == 0)
        return root;
    for (int i = 0; i < root->childCount(); ++i) {
        if (QAccessibleInterface *found = focusedInTree(root->child(i)))
            return found;
    }
    return root->state().focused ? root : nullptr;
}

QAccessibleInterface *accessibleOf(QWidget *widget)
{
    return widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
}

// Handles what is queued now and what that queues in turn (a page's entry queues its button
// states, which queue the focus): afterwards the focus is where it will stay.
void settle()
{
    for (int round = 0; round < 4; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

QString focusedText()
{
    QWidget *const focus = QApplication::focusWidget();
    return focus ? focus->property("text").toString() : QString();
}

} // namespace

class KeyboardAccessTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(temp.isValid());
        qputenv("TMPDIR", temp.path().toLocal8Bit());
        qputenv("ZANDREL_PROGRAM_FILES", temp.filePath(QStringLiteral("programs")).toLocal8Bit());
        qputenv("ZANDREL_COMMON_APPDATA", temp.filePath(QStringLiteral("appdata")).toLocal8Bit());
        qputenv("ZANDREL_TEST_REBOOT_FILE", temp.filePath(QStringLiteral("reboot.txt")).toLocal8Bit());
        const QString cfg = temp.filePath(QStringLiteral("Orvisto.cfg"));
        // Two languages, so that the intro page shows its list.
        QVERIFY(writeFile(cfg, "<OrvistoCfg><NoDASetup>true</NoDASetup><IgnoreDownlaodTC>true</IgnoreDownlaodTC>"
                               "<DefaultLanguageIdentifier>USeng</DefaultLanguageIdentifier><LanguageInfo>"
                               "<USeng><Description>English (United States)</Description></USeng>"
                               "<DEger><Description>Deutsch</Description></DEger></LanguageInfo></OrvistoCfg>"));
        QVERIFY(LoaderSettings::instance()->set_file(cfg));
        QVERIFY(useCurrentLanguage());
    }

    void pageEntryFocusesTheDefaultButton_data();
    void pageEntryFocusesTheDefaultButton();
    void laterButtonStatesMoveTheFocus_data();
    void laterButtonStatesMoveTheFocus();
    void returnPressesTheFocusedDefaultButton();
    void fieldsAreNamedAfterTheirLabels();
    void progressBarsAreNamed_data();
    void progressBarsAreNamed();
    void skinnedButtonsShowTheFocus();

private:
    QTemporaryDir temp;
};

void KeyboardAccessTest::pageEntryFocusesTheDefaultButton_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("caption");
    QTest::newRow("intro: Next") << int(InstallWizard::IntroPageId) << QStringLiteral("Next");
    QTest::newRow("licence: I Agree") << int(InstallWizard::LicensePageId) << QStringLiteral("I Agree");
    QTest::newRow("install path: Next") << int(InstallWizard::ChoosePathPageId) << QStringLiteral("Next");
    QTest::newRow("finish: Finish") << int(InstallWizard::FinishPageId) << QStringLiteral("Finish");
    // Without a Download Manager setup program the installation page fails at once; Reboot is
    // never the default there, Cancel is.
    QTest::newRow("failed installation: Cancel") << int(InstallWizard::InstallDAPageId) << QStringLiteral("Cancel");
}

void KeyboardAccessTest::pageEntryFocusesTheDefaultButton()
{
    QFETCH(int, id);
    QFETCH(QString, caption);
    InstallWizard wizard;
    wizard.setStartId(id);
    wizard.show();
    QVERIFY(QTest::qWaitForWindowActive(&wizard));
    settle();
    QCOMPARE(focusedText(), caption);

    QAccessibleInterface *const focused = focusedInTree(accessibleOf(&wizard));
    QVERIFY(focused);
    QCOMPARE(focused->role(), QAccessible::Button);
    QCOMPARE(focused->text(QAccessible::Name), caption);
    QCOMPARE(focused->object(), QApplication::focusWidget());
}

void KeyboardAccessTest::laterButtonStatesMoveTheFocus_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("caption");
    QTest::newRow("Next") << QStringLiteral("next") << QStringLiteral("Next");
    QTest::newRow("I Agree") << QStringLiteral("agree") << QStringLiteral("I Agree");
    QTest::newRow("OK") << QStringLiteral("ok") << QStringLiteral("OK");
    QTest::newRow("Reboot and Cancel") << QStringLiteral("reboot") << QStringLiteral("Cancel");
    QTest::newRow("Finish") << QStringLiteral("finish") << QStringLiteral("Finish");
    // With Next disabled there is no default button to press.
    QTest::newRow("Next disabled") << QStringLiteral("next disabled") << QString();
}

void KeyboardAccessTest::laterButtonStatesMoveTheFocus()
{
    QFETCH(QString, state);
    QFETCH(QString, caption);
    InstallWizard wizard;
    RecordingPage *page = RecordingPage::startWith(wizard, InstallWizard::FinishPageId);
    wizard.show();
    QVERIFY(QTest::qWaitForWindowActive(&wizard));
    // Start from the focus somewhere else, as after a click into the page.
    page->setFocusPolicy(Qt::StrongFocus);
    page->setFocus();
    QCOMPARE(QApplication::focusWidget(), page);

    if (state == QLatin1String("next"))
        page->useNextCancelButtons(true, true);
    else if (state == QLatin1String("agree"))
        page->useAgreeButton();
    else if (state == QLatin1String("ok"))
        page->useOkButton();
    else if (state == QLatin1String("reboot"))
        page->useRebootButton();
    else if (state == QLatin1String("finish"))
        page->useFinishButton();
    else
        page->useNextCancelButtons(false, true);

    settle();
    if (caption.isEmpty()) {
        QCOMPARE(QApplication::focusWidget(), page);
        return;
    }
    QVERIFY(qobject_cast<QAbstractButton *>(QApplication::focusWidget()));
    auto *const focus = qobject_cast<QAbstractButton *>(QApplication::focusWidget());
    QCOMPARE(focus->text(), caption);
    QVERIFY(focus->isVisible());
    QAccessibleInterface *const focused = focusedInTree(accessibleOf(&wizard));
    QVERIFY(focused);
    QCOMPARE(focused->text(QAccessible::Name), caption);
}

void KeyboardAccessTest::returnPressesTheFocusedDefaultButton()
{
    InstallWizard wizard;
    RecordingPage *page = RecordingPage::startWith(wizard, InstallWizard::FinishPageId);
    QSignalSpy finished(&wizard, &QDialog::finished);
    wizard.show();
    QVERIFY(QTest::qWaitForWindowActive(&wizard));
    page->useNextCancelButtons(true, true);
    settle();
    QCOMPARE(QApplication::focusWidget(), firstButton(wizard));

    // Return alone: Next on the first page, then Finish on the finish page.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(page->nextCalls, 1);
    QCOMPARE(wizard.currentId(), int(InstallWizard::FinishPageId));
    settle();
    QCOMPARE(QApplication::focusWidget(), secondButton(wizard));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().first().toInt(), 1);
}

void KeyboardAccessTest::fieldsAreNamedAfterTheirLabels()
{
    InstallWizard wizard;
    wizard.show();
    QVERIFY(QTest::qWaitForWindowExposed(&wizard));

    // The language list: named by its label, its value the chosen language.
    auto *list = wizard.findChild<QComboBox *>(QStringLiteral("languageComboBox"));
    auto *listLabel = wizard.findChild<QLabel *>(QStringLiteral("languageHintLabel"));
    QVERIFY(list && listLabel);
    QCOMPARE(listLabel->text(), QStringLiteral("Change the language for the installation."));
    QAccessibleInterface *listAccessible = accessibleOf(list);
    QCOMPARE(listAccessible->role(), QAccessible::ComboBox);
    QCOMPARE(listAccessible->text(QAccessible::Name), listLabel->text());
    QCOMPARE(listAccessible->text(QAccessible::Value), QStringLiteral("English (United States)"));

    // The licence text.
    wizard.setStartId(InstallWizard::LicensePageId);
    wizard.restart();
    auto *licence = wizard.page(InstallWizard::LicensePageId)->findChild<QTextBrowser *>(QStringLiteral("licenseEdit"));
    QVERIFY(licence);
    QCOMPARE(accessibleOf(licence)->text(QAccessible::Name), QStringLiteral("End User License Agreement"));

    // The path field: named by the hint above it, which names the folder's purpose.
    InstallWizard pathWizard;
    pathWizard.setStartId(InstallWizard::ChoosePathPageId);
    pathWizard.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pathWizard));
    auto *path = pathWizard.findChild<QLineEdit *>(QStringLiteral("pathEdit"));
    auto *hint = pathWizard.findChild<QLabel *>(QStringLiteral("hintLabel0"));
    QVERIFY(path && hint);
    QVERIFY(hint->text().startsWith(QStringLiteral("Setup will install the ")));
    QCOMPARE(accessibleOf(path)->text(QAccessible::Name), hint->text());
    QCOMPARE(accessibleOf(path)->text(QAccessible::Value), path->text());
    // The page's own picture button shows the focus like the wizard's.
    QVERIFY(FocusRing::isAttached(pathWizard.findChild<QPushButton *>(QStringLiteral("browseBtn"))));
}

void KeyboardAccessTest::progressBarsAreNamed_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("name");
    QTest::newRow("download") << int(InstallWizard::DownloadDAPageId) << QStringLiteral("Download progress");
    QTest::newRow("Download Manager installation") << int(InstallWizard::InstallDAPageId)
                                                   << QStringLiteral("Installation progress");
    QTest::newRow("product installation") << int(InstallWizard::InstallProdPageId)
                                          << QStringLiteral("Installation progress");
}

void KeyboardAccessTest::progressBarsAreNamed()
{
    QFETCH(int, id);
    QFETCH(QString, name);
    InstallWizard wizard;
    wizard.setStartId(id);
    wizard.show();
    auto *bar = wizard.page(id)->findChild<QProgressBar *>(QStringLiteral("progressBar"));
    QVERIFY(bar);
    QAccessibleInterface *const accessible = accessibleOf(bar);
    QCOMPARE(accessible->role(), QAccessible::ProgressBar);
    QCOMPARE(accessible->text(QAccessible::Name), name);
}

void KeyboardAccessTest::skinnedButtonsShowTheFocus()
{
    InstallWizard wizard;
    RecordingPage *page = RecordingPage::startWith(wizard, InstallWizard::FinishPageId);
    wizard.show();
    QVERIFY(QTest::qWaitForWindowActive(&wizard));
    page->useNextCancelButtons(true, true);
    QAbstractButton *const next = firstButton(wizard);
    QAbstractButton *const cancel = secondButton(wizard);
    settle();
    QCOMPARE(QApplication::focusWidget(), next);
    // The same picture with and without the focus: the focused one carries the ring.
    const QImage focused = next->grab().toImage();
    cancel->setFocus();
    settle();
    QCOMPARE(QApplication::focusWidget(), cancel);
    const QImage unfocused = next->grab().toImage();
    QCOMPARE(focused.size(), unfocused.size());
    int changed = 0;
    for (int y = 0; y < focused.height(); ++y) {
        for (int x = 0; x < focused.width(); ++x)
            changed += focused.pixel(x, y) != unfocused.pixel(x, y);
    }
    // A ring around the whole face, not a speck.
    QVERIFY2(changed > focused.width() + focused.height(), qPrintable(QString::number(changed)));
}

QTEST_MAIN(KeyboardAccessTest)
#include "tst_keyboardaccess.moc"
