// The navigation button states: captions, visibility and enabling of each pair the pages
// install, what a click on each does, replacing a pair, and captions after a language change.
#include "wizardtestsupport.h"
#include "recordingpage.h"

#include "cancelbuttonstate.h"
#include "installwizard.h"
#include "navigatebuttonstate.h"
#include "nextbuttonstate.h"
#include "rebootrequest.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>

#include <functional>
#include <memory>

using namespace WizardTest;

namespace {

using Install = std::function<void(RecordingPage *)>;

// Translates the captions as a language file would.
class CaptionTranslator : public QTranslator
{
public:
    // The context must be "QObject" and the source text one of three, or the result is a null
    // string. Qt takes a null result as "no translation here" and falls back to the source text,
    // so "Reboot", for example, would stay in English.
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        if (qstrcmp(context, "QObject") != 0)
            return QString();
        const QHash<QString, QString> captions = {{QStringLiteral("Next"), QStringLiteral("Weiter")},
                                                  {QStringLiteral("Cancel"), QStringLiteral("Abbrechen")},
                                                  {QStringLiteral("Finish"), QStringLiteral("Fertig")}};
        return captions.value(QString::fromLatin1(sourceText));
    }
    // The base class reports a translator with no loaded file as empty, and installTranslator()
    // sends no language change for an empty one. Without this override the buttons would never be
    // told to retranslate.
    bool isEmpty() const override { return false; }
};

// Tells the test when the wizard deletes it.
class TrackedState : public NavigateButtonState
{
public:
    // The flag belongs to the test and is written through this pointer in the destructor, so it
    // has to outlive the state.
    explicit TrackedState(bool *deleted)
        : deleted(deleted)
    {
    }
    ~TrackedState() override { *deleted = true; }
    void onClicked() override {}
    void retranslate() override { setCaption(QStringLiteral("Tracked")); }

private:
    bool *deleted;
};

} // namespace

// Lets the test tables carry an Install as a column value that QFETCH reads back by type. The
// macro has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Install)

class NavigateButtonStateTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A failure here stops the whole run, since Qt Test skips the test functions when
        // initTestCase() fails.
        QVERIFY(WizardTest::useCurrentLanguage());
    }
    void init()
    {
        WizardTest::failOnUnexpectedWarnings();
    }
    void cleanup()
    {
        // Runs after each test function and data row, failed ones too. The reboot tests install
        // lambdas that refer to their own local counter, so a handler left in place would write to
        // a variable that no longer exists.
        Platform::setRebootHandler({});
    }

    void pairs_data();
    void pairs();
    void nextAndAgreeAdvance_data();
    void nextAndAgreeAdvance();
    void finishAndOkClose_data();
    void finishAndOkClose();
    void rebootAsksTheSystemAndStays_data();
    void rebootAsksTheSystemAndStays();
    void cancelAsksTheQuestion();
    void returnBesideRebootNeverReboots();
    void hiddenButtonDoesNothing();
    void disabledButtonsCannotBeClicked();
    void newPairReplacesTheOld();
    void languageChangeRetranslatesCaptionsOnly();
};

// Each row pairs a call that installs the buttons with the state they must show. The lambdas are
// wrapped in Install because the type put into a row must match the type of its column. There is
// no column for the second button's visibility, as pairs() expects it visible in every row. The OK
// and Finish rows hide the first button with an empty caption, yet still expect it enabled.
void NavigateButtonStateTest::pairs_data()
{
    QTest::addColumn<Install>("install");
    QTest::addColumn<QString>("firstCaption");
    QTest::addColumn<bool>("firstVisible");
    QTest::addColumn<bool>("firstEnabled");
    QTest::addColumn<QString>("secondCaption");
    QTest::addColumn<bool>("secondEnabled");

    QTest::newRow("Next and Cancel") << Install([](RecordingPage *p) { p->useNextCancelButtons(true, true); })
                                     << "Next" << true << true << "Cancel" << true;
    QTest::newRow("Next disabled") << Install([](RecordingPage *p) { p->useNextCancelButtons(false, true); })
                                   << "Next" << true << false << "Cancel" << true;
    QTest::newRow("both disabled") << Install([](RecordingPage *p) { p->useNextCancelButtons(false, false); })
                                   << "Next" << true << false << "Cancel" << false;
    QTest::newRow("Cancel disabled") << Install([](RecordingPage *p) { p->useNextCancelButtons(true, false); })
                                     << "Next" << true << true << "Cancel" << false;
    QTest::newRow("OK") << Install([](RecordingPage *p) { p->useOkButton(); }) << "" << false << true << "OK"
                        << true;
    QTest::newRow("Reboot") << Install([](RecordingPage *p) { p->useRebootButton(); }) << "Reboot" << true << true
                            << "Cancel" << true;
    QTest::newRow("I Agree") << Install([](RecordingPage *p) { p->useAgreeButton(); }) << "I Agree" << true << true
                             << "Cancel" << true;
    QTest::newRow("Finish") << Install([](RecordingPage *p) { p->useFinishButton(); }) << "" << false << true
                            << "Finish" << true;
}

void NavigateButtonStateTest::pairs()
{
    QFETCH(Install, install);
    QFETCH(QString, firstCaption);
    QFETCH(bool, firstVisible);
    QFETCH(bool, firstEnabled);
    QFETCH(QString, secondCaption);
    QFETCH(bool, secondEnabled);

    InstallWizard wizard;
    RecordingPage *page = RecordingPage::startWith(wizard, InstallWizard::FinishPageId);
    // isVisible() is false for any child of a window that is not shown, so the wizard has to be
    // open before the visibility checks mean anything.
    wizard.show();
    // Start from the opposite of what the pair must leave behind.
    page->useNextCancelButtons(false, false);
    install(page);

    QCOMPARE(firstButton(wizard)->text(), firstCaption);
    QCOMPARE(firstButton(wizard)->isVisible(), firstVisible);
    QCOMPARE(firstButton(wizard)->isEnabled(), firstEnabled);
    QCOMPARE(secondButton(wizard)->text(), secondCaption);
    QVERIFY(secondButton(wizard)->isVisible());
    QCOMPARE(secondButton(wizard)->isEnabled(), secondEnabled);
}

void NavigateButtonStateTest::nextAndAgreeAdvance_data()
{
    QTest::addColumn<Install>("install");
    QTest::newRow("Next") << Install([](RecordingPage *p) { p->useNextCancelButtons(true, true); });
    QTest::newRow("I Agree") << Install([](RecordingPage *p) { p->useAgreeButton(); });
}

void NavigateButtonStateTest::nextAndAgreeAdvance()
{
    QFETCH(Install, install);
    InstallWizard wizard;
    RecordingPage *page = RecordingPage::startWith(wizard, InstallWizard::FinishPageId);
    wizard.show();
    install(page);
    QTest::mouseClick(firstButton(wizard), Qt::LeftButton);
    // Exactly one call: a click that was wired up twice would count 2 here.
    QCOMPARE(page->nextCalls, 1);
    // The id handed to startWith() is the page that a successful Next leads to; until the click
    // the current page is RecordingPage::Id.
    QCOMPARE(wizard.currentId(), int(InstallWizard::FinishPageId));
}

void NavigateButtonStateTest::finishAndOkClose_data()
{
    QTest::addColumn<Install>("install");
    // The number the dialog reports when it closes: 1 is QDialog::Accepted and 0 is
    // QDialog::Rejected. Finish therefore counts as success, while OK closes the wizard as if it
    // had been cancelled.
    QTest::addColumn<int>("result");
    QTest::newRow("Finish") << Install([](RecordingPage *p) { p->useFinishButton(); }) << 1;
    QTest::newRow("OK") << Install([](RecordingPage *p) { p->useOkButton(); }) << 0;
}

void NavigateButtonStateTest::finishAndOkClose()
{
    QFETCH(Install, install);
    QFETCH(int, result);
    InstallWizard wizard;
    RecordingPage *page = RecordingPage::startWith(wizard, InstallWizard::FinishPageId);
    wizard.show();
    install(page);
    // The spy must exist before the click, because it records only signals sent after it was made.
    QSignalSpy finished(&wizard, &QDialog::finished);
    QVERIFY(finished.isValid());
    QTest::mouseClick(secondButton(wizard), Qt::LeftButton);
    QCOMPARE(finished.size(), 1);
    // The outer first() is the first recorded signal, the inner one its only argument, the result
    // code.
    QCOMPARE(finished.first().first().toInt(), result);
    QVERIFY(!wizard.isVisible());
    // OK gives the same result as a rejected dialog but must not ask the cancel question first.
    QVERIFY(openMessageBoxes().isEmpty());
}

void NavigateButtonStateTest::rebootAsksTheSystemAndStays_data()
{
    QTest::addColumn<bool>("accepted");
    QTest::newRow("system accepts") << true;
    QTest::newRow("system refuses") << false;
}

void NavigateButtonStateTest::rebootAsksTheSystemAndStays()
{
    QFETCH(bool, accepted);
    int requests = 0;
    // Stands in for the system: it counts the requests and gives the answer of the current row, so
    // no real restart is involved.
    Platform::setRebootHandler([&requests, accepted]() {
        ++requests;
        return accepted;
    });
    InstallWizard wizard;
    RecordingPage *page = RecordingPage::startWith(wizard, InstallWizard::FinishPageId);
    wizard.show();
    page->useRebootButton();
    QSignalSpy finished(&wizard, &QDialog::finished);

    QTest::mouseClick(firstButton(wizard), Qt::LeftButton);

    QCOMPARE(requests, 1);
    // Whatever the answer, the wizard stays on the page until the system closes it.
    QVERIFY(wizard.isVisible());
    QCOMPARE(finished.size(), 0);
    QCOMPARE(wizard.currentId(), RecordingPage::Id);
    QCOMPARE(firstButton(wizard)->text(), QStringLiteral("Reboot"));
}

void NavigateButtonStateTest::cancelAsksTheQuestion()
{
    InstallWizard wizard;
    RecordingPage *page = RecordingPage::startWith(wizard, InstallWizard::FinishPageId);
    wizard.show();
    page->useRebootButton();
    bool answered = false;
    // The answer is arranged before the click because the question runs inside it: mouseClick()
    // returns only once the box is closed, which is why the flag can be checked straight
    // afterwards.
    answerWhenOpen(false, &answered);
    QTest::mouseClick(secondButton(wizard), Qt::LeftButton);
    QVERIFY(answered);
    // The answer was No, so the wizard must still be open.
    QVERIFY(wizard.isVisible());
}

void NavigateButtonStateTest::returnBesideRebootNeverReboots()
{
    int requests = 0;
    Platform::setRebootHandler([&requests]() {
        ++requests;
        return true;
    });
    InstallWizard wizard;
    RecordingPage *page = RecordingPage::startWith(wizard, InstallWizard::FinishPageId);
    wizard.show();
    // QApplication::focusWidget() is null while no window of the program is active, so the focus
    // checks below depend on this wait.
    QVERIFY(QTest::qWaitForWindowActive(&wizard));
    page->useRebootButton();
    // The focus moves once the queued events are handled.
    for (int round = 0; round < 4; ++round) {
        // Several rounds are made because handling one event can queue another.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    // isDefault() belongs to QPushButton, so both buttons are cast to it; the cast gives null for
    // another kind of button, and that is checked before use.
    auto *const reboot = qobject_cast<QPushButton *>(firstButton(wizard));
    auto *const cancel = qobject_cast<QPushButton *>(secondButton(wizard));
    QVERIFY(reboot && cancel);
    // Cancel is the page's default and has the focus; Reboot is pressed only on purpose.
    QCOMPARE(QApplication::focusWidget(), cancel);
    QVERIFY(cancel->isDefault());
    QVERIFY(!reboot->isDefault());

    // Return asks the cancel question; its default answer, No, keeps the page.
    bool answered = false;
    answerWhenOpen(false, &answered);
    // The key goes to whatever has the focus, not to Cancel by name. If the focus had landed on
    // Reboot, the request counter would show it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(answered);
    QCOMPARE(requests, 0);
    QVERIFY(wizard.isVisible());
    QCOMPARE(firstButton(wizard)->text(), QStringLiteral("Reboot"));

    // A click on Reboot is on purpose.
    QTest::mouseClick(reboot, Qt::LeftButton);
    QCOMPARE(requests, 1);
}

void NavigateButtonStateTest::hiddenButtonDoesNothing()
{
    InstallWizard wizard;
    RecordingPage *page = RecordingPage::startWith(wizard, InstallWizard::FinishPageId);
    wizard.show();
    page->useOkButton();
    QSignalSpy finished(&wizard, &QDialog::finished);
    // Even a click that reaches the hidden button's state changes nothing.
    wizard.onCustomButtonClicked(QWizard::CustomButton1);
    // These checks cover what the other states do on a click: close the wizard, advance, or ask a
    // question.
    QCOMPARE(finished.size(), 0);
    QCOMPARE(wizard.currentId(), RecordingPage::Id);
    QCOMPARE(page->nextCalls, 0);
    QVERIFY(openMessageBoxes().isEmpty());
}

void NavigateButtonStateTest::disabledButtonsCannotBeClicked()
{
    InstallWizard wizard;
    RecordingPage *page = RecordingPage::startWith(wizard, InstallWizard::FinishPageId);
    wizard.show();
    page->useNextCancelButtons(false, false);
    QTest::mouseClick(firstButton(wizard), Qt::LeftButton);
    QTest::mouseClick(secondButton(wizard), Qt::LeftButton);
    QCOMPARE(wizard.currentId(), RecordingPage::Id);
    QVERIFY(openMessageBoxes().isEmpty());

    // Changes the enabling alone and keeps the installed pair: Next becomes clickable, Cancel
    // stays disabled, and the caption is still "Next".
    wizard.setButtonsEnabled(true, false);
    QVERIFY(firstButton(wizard)->isEnabled());
    QVERIFY(!secondButton(wizard)->isEnabled());
    QCOMPARE(firstButton(wizard)->text(), QStringLiteral("Next"));
}

void NavigateButtonStateTest::newPairReplacesTheOld()
{
    InstallWizard wizard;
    bool firstDeleted = false;
    bool secondDeleted = false;
    wizard.setButtonStates(std::make_unique<TrackedState>(&firstDeleted), std::make_unique<TrackedState>(&secondDeleted));
    // The caption comes from retranslate(), which nothing in this test calls, so installing a
    // state must be enough to set its caption.
    QCOMPARE(firstButton(wizard)->text(), QStringLiteral("Tracked"));
    QVERIFY(!firstDeleted);

    // Replacing the pair must delete both old states at once, not only when the wizard goes. The
    // two new states may be of the same class.
    wizard.setButtonStates(std::make_unique<NextButtonState>(), std::make_unique<NextButtonState>());
    QVERIFY(firstDeleted);
    QVERIFY(secondDeleted);
    QCOMPARE(firstButton(wizard)->text(), QStringLiteral("Next"));

    // The wizard deletes the states it holds when it goes.
    bool lastDeleted = false;
    {
        // The inner block ends the wizard's life while the flag is still in scope, so it can be
        // checked afterwards. The second state may be null.
        InstallWizard shortLived;
        shortLived.setButtonStates(std::make_unique<TrackedState>(&lastDeleted), nullptr);
    }
    QVERIFY(lastDeleted);

    // States made with new are owned the same way.
    bool rawFirstDeleted = false;
    bool rawSecondDeleted = false;
    {
        InstallWizard shortLived;
        shortLived.setButtonStates(new TrackedState(&rawFirstDeleted), new TrackedState(&rawSecondDeleted));
        QCOMPARE(firstButton(shortLived)->text(), QStringLiteral("Tracked"));
        QCOMPARE(secondButton(shortLived)->text(), QStringLiteral("Tracked"));
        QVERIFY(!rawFirstDeleted);
        // The raw pointer overload takes ownership, so the test never deletes these states itself.
        shortLived.setButtonStates(new NextButtonState, new CancelButtonState);
        QVERIFY(rawFirstDeleted);
        QVERIFY(rawSecondDeleted);
        QCOMPARE(secondButton(shortLived)->text(), QStringLiteral("Cancel"));
    }
}

void NavigateButtonStateTest::languageChangeRetranslatesCaptionsOnly()
{
    InstallWizard wizard;
    RecordingPage *page = RecordingPage::startWith(wizard, InstallWizard::FinishPageId);
    wizard.show();
    page->useFinishButton();
    // Finish normally leaves both buttons enabled. Disabling the second one sets a state that
    // would be lost if the language change installed the pair again instead of only renewing its
    // captions.
    wizard.setButtonsEnabled(true, false);

    CaptionTranslator translator;
    QCoreApplication::installTranslator(&translator);
    // Qt posts the language change to the windows rather than delivering it at once, so the
    // caption is polled until it changes or the time runs out.
    QTRY_COMPARE_WITH_TIMEOUT(secondButton(wizard)->text(), QStringLiteral("Fertig"), EventTimeoutMs);
    // Visibility and enabling stay as they were.
    QVERIFY(firstButton(wizard)->isHidden());
    QVERIFY(!secondButton(wizard)->isEnabled());

    // A pair installed while the translator is active must have translated captions at once, so
    // these are compared without waiting.
    page->useNextCancelButtons(true, true);
    QCOMPARE(firstButton(wizard)->text(), QStringLiteral("Weiter"));
    QCOMPARE(secondButton(wizard)->text(), QStringLiteral("Abbrechen"));

    // Removing the translator sends the same kind of language change, and the captions must go
    // back from "Weiter" and "Abbrechen" to the source texts.
    QCoreApplication::removeTranslator(&translator);
    QTRY_COMPARE_WITH_TIMEOUT(firstButton(wizard)->text(), QStringLiteral("Next"), EventTimeoutMs);
    QCOMPARE(secondButton(wizard)->text(), QStringLiteral("Cancel"));
}

// The moc file is included below because the class with Q_OBJECT is declared in this source file
// and not in a header.
QTEST_MAIN(NavigateButtonStateTest)
#include "tst_navigatebuttonstate.moc"
