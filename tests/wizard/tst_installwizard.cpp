// The wizard window: its page table, form and skin, the value store, the strictly forward
// flow, Escape, close requests, dragging, and the cancel question with an advance arriving
// under it, or Orvisto's end.
#include "wizardtestsupport.h"
#include "recordingpage.h"

#include "installwizard.h"
#include "zwizardpage.h"

#include <QBitmap>
#include <QLabel>
#include <QWindow>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace WizardTest;

// Each test builds its own InstallWizard on the stack, so no value, removed page or open question
// passes from one to the next. Where hooks must be counted or a button pair chosen, a
// RecordingPage is made the start page.
class InstallWizardTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A failure here makes Qt Test skip all the tests, which is wanted: the pages' texts and
        // the button pictures come from the language.
        QVERIFY(WizardTest::useCurrentLanguage());
    }
    void init()
    {
        // Repeated for each test and data row. A test that expects a warning announces it with
        // ignoreMessage() before causing it.
        WizardTest::failOnUnexpectedWarnings();
    }

    void holdsTheTenPages_data();
    void holdsTheTenPages();
    void isAFramelessFixedWindow();
    void staysAWindowWithAParent();
    void eachPageInstallsItsPairOnEntry_data();
    void eachPageInstallsItsPairOnEntry();
    void showsOnlyTheTwoCustomButtons();
    void appliesTheSkin();
    void valueStore();
    void choosePathFollowsDASetupExists();
    void enteringAPageRemovesTheEarlierOnes();
    void escapeDoesNothing_data();
    void escapeDoesNothing();
    void closeRequestIsTheWayOutButton_data();
    void closeRequestIsTheWayOutButton();
    void closeRequestAnsweredYesStopsAndCloses();
    void closeRequestUnderTheQuestionAsksNothing();
    void stopBeforeExitStopsTheWorkAndDropsTheAnswer();
    void draggingTheBackgroundMovesTheWindow();
    void pressingALabelDragsTheWindow();
    void pressingAButtonDoesNotDrag();
    void draggingFarKeepsPartOnTheScreen_data();
    void draggingFarKeepsPartOnTheScreen();
    void firstShowCentresOnTheScreen();
    void questionOpensCentredOverTheWizard();
    void cancelAnsweredNoLeavesThePage();
    void cancelAnsweredYesStopsAndCloses();
    void advanceUnderTheQuestionWaitsForTheAnswer_data();
    void advanceUnderTheQuestionWaitsForTheAnswer();
    void secondCancelWhileOpenAsksNothing();
    void otherButtonCodesAreIgnored();
};

void InstallWizardTest::holdsTheTenPages_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<bool>("usEnglish");

    QTest::newRow("0") << 0 << "IntroPage" << "introPage" << true;
    QTest::newRow("1") << 1 << "GetTCDataPage" << "gettcdataPage" << false;
    QTest::newRow("2") << 2 << "LicensePage" << "licensePage" << false;
    QTest::newRow("3") << 3 << "CheckDAPage" << "checkDAPage" << true;
    QTest::newRow("4") << 4 << "NetworkErrorPage" << "networkErrorPage" << false;
    QTest::newRow("5") << 5 << "DownloadDAPage" << "downloadDAPage" << true;
    QTest::newRow("6") << 6 << "ChoosePathPage" << "choosePathPage" << true;
    QTest::newRow("7") << 7 << "InstallDAPage" << "installDAPage" << true;
    QTest::newRow("8") << 8 << "InstallProdPage" << "installProdPage" << true;
    QTest::newRow("9") << 9 << "FinishPage" << "finishPage" << true;
}

void InstallWizardTest::holdsTheTenPages()
{
    QFETCH(int, id);
    QFETCH(QString, className);
    QFETCH(QString, objectName);
    QFETCH(bool, usEnglish);

    InstallWizard wizard;
    // The table is complete as soon as the wizard is built; nothing has to be shown first.
    QCOMPARE(wizard.pageIds(), QList<int>({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    QCOMPARE(wizard.startId(), 0);
    QWizardPage *page = wizard.page(id);
    QVERIFY(page);
    QVERIFY(qobject_cast<ZWizardPage *>(page));
    QCOMPARE(QString::fromLatin1(page->metaObject()->className()), className);
    QCOMPARE(page->objectName(), objectName);
    QVERIFY(wizard.isAncestorOf(page));
    // The rows with false make no claim about the locale, they just leave it unchecked.
    if (usEnglish)
        QCOMPARE(page->locale(), QLocale(QLocale::English, QLocale::UnitedStates));
}

void InstallWizardTest::isAFramelessFixedWindow()
{
    InstallWizard wizard;
    QCOMPARE(wizard.objectName(), QStringLiteral("InstallWizard"));
    QVERIFY(wizard.windowFlags().testFlag(Qt::FramelessWindowHint));
    // The same minimum and maximum is what makes the size fixed. Other tests rely on 720 x 500 for
    // their points.
    QCOMPARE(wizard.minimumSize(), QSize(720, 500));
    QCOMPARE(wizard.maximumSize(), QSize(720, 500));
    QCOMPARE(wizard.font().family(), QStringLiteral("Arial"));
    QCOMPARE(wizard.font().pointSize(), 16);
    QVERIFY(wizard.font().bold());
    QCOMPARE(wizard.locale(), QLocale(QLocale::English, QLocale::UnitedStates));
    QCOMPARE(wizard.windowTitle(), QStringLiteral("Setup Wizard"));
    QCOMPARE(wizard.wizardStyle(), QWizard::ModernStyle);
    for (const QWizard::WizardOption option :
         {QWizard::NoBackButtonOnStartPage, QWizard::NoBackButtonOnLastPage, QWizard::NoCancelButton,
          QWizard::NoDefaultButton, QWizard::HaveCustomButton1, QWizard::HaveCustomButton2})
        QVERIFY(wizard.testOption(option));
}

void InstallWizardTest::staysAWindowWithAParent()
{
    // A bare frameless flag would make a wizard with a parent a child widget drawn inside it.
    QWidget owner;
    // Declared after its parent, so it is destroyed first and takes itself out of the parent's
    // children. In the other order the parent would delete an object on the stack.
    InstallWizard wizard(&owner);
    QVERIFY(wizard.isWindow());
    QVERIFY(wizard.windowFlags().testFlag(Qt::FramelessWindowHint));
}

void InstallWizardTest::eachPageInstallsItsPairOnEntry_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("first");
    QTest::addColumn<bool>("firstShown");
    QTest::addColumn<bool>("firstEnabled");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("secondEnabled");

    // The columns are the first button's text, whether it is shown and enabled, then the second
    // button's text and whether it is enabled. The second button is expected to be visible on
    // every page listed.
    QTest::newRow("0 intro") << 0 << "Next" << true << true << "Cancel" << true;
    QTest::newRow("1 terms download") << 1 << "Next" << true << false << "Cancel" << false;
    QTest::newRow("2 licence") << 2 << "I Agree" << true << true << "Cancel" << true;
    QTest::newRow("3 check") << 3 << "Next" << true << false << "Cancel" << false;
    QTest::newRow("4 network error") << 4 << "Next" << true << false << "Cancel" << true;
    QTest::newRow("5 download") << 5 << "Next" << true << false << "Cancel" << true;
    QTest::newRow("6 choose path") << 6 << "Next" << true << true << "Cancel" << true;
    // The installation pages start their work on entry and leave their pair (Next and
    // Cancel, both disabled) only for an error's; tst_installdapage and tst_installprodpage
    // check it while their children run.
    QTest::newRow("9 finish") << 9 << "" << false << true << "Finish" << true;
}

void InstallWizardTest::eachPageInstallsItsPairOnEntry()
{
    QFETCH(int, id);
    QFETCH(QString, first);
    QFETCH(bool, firstShown);
    QFETCH(bool, firstEnabled);
    QFETCH(QString, second);
    QFETCH(bool, secondEnabled);

    // The event loop is not run: the check page would decide and leave.
    InstallWizard wizard;
    if (id == InstallWizard::ChoosePathPageId) {
        // After a download: the page offers a folder. It looks for the install-path record on
        // entry; there is none.
        wizard.setWizardValue(QStringLiteral("DASetupExists"), true);
        // Each call swallows one matching warning, and the test fails if that warning does not
        // come. Both must be set up before show(), which enters the page and causes them.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^\\[IniXmlReader::set_file\\] .*/Common.cfg\"$")));
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^\\[HZandrelSysInfo::get_install_path\\] .*")));
    }
    // Must come before show(), because QWizard enters its start page when it is first shown.
    wizard.setStartId(id);
    wizard.show();
    // show() has entered the page by the time it returns, so the buttons can be checked without
    // waiting.
    QCOMPARE(wizard.currentId(), id);
    QCOMPARE(firstButton(wizard)->text(), first);
    QCOMPARE(firstButton(wizard)->isVisible(), firstShown);
    QCOMPARE(firstButton(wizard)->isEnabled(), firstEnabled);
    QCOMPARE(secondButton(wizard)->text(), second);
    QVERIFY(secondButton(wizard)->isVisible());
    QCOMPARE(secondButton(wizard)->isEnabled(), secondEnabled);
}

void InstallWizardTest::showsOnlyTheTwoCustomButtons()
{
    InstallWizard wizard;
    wizard.show();
    // Even on the first page, where Next would be usual, QWizard's own buttons stay out of sight;
    // the wizard's "Next" is a custom button with that text.
    for (const QWizard::WizardButton which : {QWizard::BackButton, QWizard::NextButton, QWizard::CommitButton,
                                              QWizard::FinishButton, QWizard::CancelButton, QWizard::HelpButton})
        QVERIFY(!wizard.button(which)->isVisible());
    QVERIFY(firstButton(wizard)->isVisible());
    QVERIFY(secondButton(wizard)->isVisible());
    // Both at the right edge, the second to the right of the first.
    QVERIFY(firstButton(wizard)->x() < secondButton(wizard)->x());
    // The width is 720, so the first button has to start to the right of 360.
    QVERIFY(firstButton(wizard)->x() > wizard.width() / 2);
}

void InstallWizardTest::appliesTheSkin()
{
    // The button picture of the language resource is 100 x 30.
    InstallWizard wizard;
    // The whole text is compared, so any change to the skin, even of a space, has to be made here
    // too. The selectors with a leading dot match QPushButton itself and not classes derived from
    // it.
    QCOMPARE(wizard.styleSheet(),
             QStringLiteral("QWidget#InstallWizard{background-image: url(\":/images/wizardbg.png\");}"
                            ".QPushButton{background-image: url(\":/images/norbtnbg.png\");border: none;width: 100;"
                            "height: 30;font-family: Arial;font-size: 14px;font-weight: bold;color: white;}"
                            ".QPushButton:hover{background-image: url(\":/images/hlbtnbg.png\");}"
                            ".QPushButton:pressed{background-image: url(\":/images/prbtnbg.png\");}"
                            ".QPushButton:disabled{background-image: url(\":/images/disbtnbg.png\");"
                            "color: rgb(64, 64, 64);}"));
    // The built-in mask gives the window rounded corners.
    const QRegion shape = wizard.mask();
    // An empty region would mean that no mask is set and the window is a plain rectangle.
    QVERIFY(!shape.isEmpty());
    QVERIFY(!shape.contains(QPoint(0, 0)));
    QVERIFY(!shape.contains(QPoint(719, 499)));
    QVERIFY(shape.contains(QPoint(360, 250)));
    // The middle of the left edge belongs to the window, so the mask cuts the corners and not the
    // whole edge.
    QVERIFY(shape.contains(QPoint(0, 250)));
}

void InstallWizardTest::valueStore()
{
    InstallWizard wizard;
    // A key that was not set gives an invalid QVariant. The pages can read it without asking
    // first, since it converts to 0, an empty string or false, as the next checks show.
    QVERIFY(!wizard.wizardValue(QStringLiteral("tcHTMLData")).isValid());
    QCOMPARE(wizard.wizardValue(QStringLiteral("DMSize")).toDouble(), 0.0);
    QCOMPARE(wizard.wizardValue(QStringLiteral("DASetupFilePath")).toString(), QString());
    QCOMPARE(wizard.wizardValue(QStringLiteral("DASetupExists")).toBool(), false);

    wizard.setWizardValue(QStringLiteral("DMSize"), 12.5);
    wizard.setWizardValue(QStringLiteral("DASetupFilePath"), QStringLiteral("/tmp/setup.exe"));
    QCOMPARE(wizard.wizardValue(QStringLiteral("DMSize")).toDouble(), 12.5);
    QCOMPARE(wizard.wizardValue(QStringLiteral("DASetupFilePath")).toString(), QStringLiteral("/tmp/setup.exe"));
    // Keys are exact.
    QVERIFY(!wizard.wizardValue(QStringLiteral("dmsize")).isValid());
}

void InstallWizardTest::choosePathFollowsDASetupExists()
{
    InstallWizard wizard;
    QWizardPage *choosePath = wizard.page(InstallWizard::ChoosePathPageId);
    // Without the value the route goes from page 6 straight to 8. The cast is there because
    // QCOMPARE wants the same type on both sides and the ids are an enum.
    QCOMPARE(choosePath->nextId(), int(InstallWizard::InstallProdPageId));
    wizard.setWizardValue(QStringLiteral("DASetupExists"), true);
    // The same page now answers 7: nextId() looks at the value on each call, so it may be set long
    // after the page was made.
    QCOMPARE(choosePath->nextId(), int(InstallWizard::InstallDAPageId));
}

void InstallWizardTest::enteringAPageRemovesTheEarlierOnes()
{
    InstallWizard wizard;
    wizard.show();
    // A QPointer becomes null when its object is deleted, which shows later whether removing the
    // page also destroyed it.
    QPointer<QWizardPage> intro = wizard.page(InstallWizard::IntroPageId);
    wizard.goNext();
    QCOMPARE(wizard.currentId(), int(InstallWizard::GetTCDataPageId));
    QCOMPARE(wizard.pageIds(), QList<int>({1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // The removed page stays alive as the wizard's child; there is simply no way back.
    QVERIFY(intro);
    // Page 0 was visited but is gone from the history as well, so back() has nowhere to go and the
    // wizard stays on page 1.
    QCOMPARE(wizard.visitedIds(), QList<int>{1});
    wizard.back();
    QCOMPARE(wizard.currentId(), int(InstallWizard::GetTCDataPageId));

    // A later page removes every lower id, shown or not.
    InstallWizard other;
    // Starting at 4 means that pages 0 to 3 were not shown at all, and still they are removed.
    other.setStartId(InstallWizard::NetworkErrorPageId);
    other.show();
    QCOMPARE(other.pageIds(), QList<int>({4, 5, 6, 7, 8, 9}));
}

void InstallWizardTest::escapeDoesNothing_data()
{
    QTest::addColumn<int>("startId");
    QTest::newRow("intro") << int(InstallWizard::IntroPageId);
    QTest::newRow("network error") << int(InstallWizard::NetworkErrorPageId);
    QTest::newRow("finish") << int(InstallWizard::FinishPageId);
}

void InstallWizardTest::escapeDoesNothing()
{
    QFETCH(int, startId);
    InstallWizard wizard;
    wizard.setStartId(startId);
    wizard.show();
    QVERIFY(QTest::qWaitForWindowExposed(&wizard));
    QSignalSpy finished(&wizard, &QDialog::finished);
    // A spy on a signal that could not be connected would stay empty and let the count of 0 below
    // pass for the wrong reason.
    QVERIFY(finished.isValid());

    QTest::keyClick(&wizard, Qt::Key_Escape);
    // Escape typed into the widget that has the focus reaches the window as well.
    QWidget *focus = QApplication::focusWidget();
    // No widget may have the focus, depending on the platform; the second button then takes the
    // key, as it is visible on each of these pages.
    if (!focus)
        focus = secondButton(wizard);
    QTest::keyClick(focus, Qt::Key_Escape);
    // Lets anything the key may have queued happen before the checks, since a close or a question
    // could come late.
    QCoreApplication::processEvents();

    QVERIFY(wizard.isVisible());
    QCOMPARE(finished.size(), 0);
    QCOMPARE(wizard.currentId(), startId);
    QVERIFY(openMessageBoxes().isEmpty());
}

namespace {

// The ways a close request reaches the wizard: from the window system (the window manager's
// close, Alt+F4) and from the application (a session that ends closes every window).
enum class CloseRequest { WindowSystem, Application };

// Both calls return whether the window closed. The wizard must have been shown before, as
// windowHandle() is null until the native window exists.
bool requestClose(InstallWizard &wizard, CloseRequest how)
{
    return how == CloseRequest::WindowSystem ? wizard.windowHandle()->close() : wizard.close();
}

// Makes two rows out of one. The ending of the name is the sole record of the way used and
// closeRequestOf() reads it back, so the two must be changed together.
void addCloseRequestRows(const char *name, const std::function<void(const QByteArray &)> &addRow)
{
    addRow(QByteArray(name) + ", from the window system");
    addRow(QByteArray(name) + ", from the application");
}

CloseRequest closeRequestOf(const char *rowName)
{
    return QByteArray(rowName).endsWith("window system") ? CloseRequest::WindowSystem : CloseRequest::Application;
}

// Answers the question box once it is open: the wizard asks after the close request's own
// event, in the question's own event loop.
class QuestionAnswerer
{
public:
    // Looks for a box every 10 ms from the event loop. The object must therefore exist before the
    // request is made, and the test must let events run afterwards.
    explicit QuestionAnswerer(bool yes)
    {
        timer.setInterval(10);
        // The timer is both sender and context, and it is a member, so no call can come after the
        // answerer is gone. The parameter is captured by value because the lambda outlives the
        // constructor.
        QObject::connect(&timer, &QTimer::timeout, &timer, [this, yes]() {
            const QList<SingleLineMsgBox *> boxes = openMessageBoxes();
            if (boxes.isEmpty())
                return;
            // Stopped before the answer, so that a question opening later is not answered by
            // accident.
            timer.stop();
            boxCount = int(boxes.size());
            // Read while the box is still open; after the answer it may no longer exist.
            question = boxes.first()->findChild<QLabel *>(QStringLiteral("msgLabel"))->text();
            answered = answerMessageBox(yes);
        });
        timer.start();
    }

    QTimer timer;
    // Stays false as long as no question was found, so a test can wait for it.
    bool answered = false;
    int boxCount = 0;
    QString question;
};

} // namespace

void InstallWizardTest::closeRequestIsTheWayOutButton_data()
{
    QTest::addColumn<int>("startId");   // a real page, or -1: a page with the buttons below
    QTest::addColumn<QString>("buttons"); // "next+cancel", "both disabled", "reboot", "ok"
    QTest::addColumn<QString>("outcome"); // "question", "ignored", "closes 0", "closes 1"

    // Seven calls give fourteen rows, one for each way a close request arrives.
    const auto rows = [](const char *name, int startId, const char *buttons, const char *outcome) {
        addCloseRequestRows(name, [=](const QByteArray &row) {
            QTest::newRow(row.constData()) << startId << QString::fromLatin1(buttons) << QString::fromLatin1(outcome);
        });
    };
    // A real page installs its own buttons on entry, so the column is left empty.
    rows("intro page", InstallWizard::IntroPageId, "", "question");
    rows("network error page", InstallWizard::NetworkErrorPageId, "", "question");
    rows("finish page", InstallWizard::FinishPageId, "", "closes 1");
    rows("Next and Cancel", -1, "next+cancel", "question");
    rows("work that cannot be cancelled", -1, "both disabled", "ignored");
    rows("Reboot and Cancel", -1, "reboot", "question");
    rows("OK alone", -1, "ok", "closes 0");
}

// A close request is a click on the button that leaves the page: Cancel asks its question,
// OK and Finish close; where that button is disabled the request is refused, as Escape is.
void InstallWizardTest::closeRequestIsTheWayOutButton()
{
    QFETCH(int, startId);
    QFETCH(QString, buttons);
    QFETCH(QString, outcome);
    const CloseRequest how = closeRequestOf(QTest::currentDataTag());

    InstallWizard wizard;
    // Stays null in the rows with a real page, and those have no button name, so the chain below
    // does not use it.
    RecordingPage *page = nullptr;
    if (startId >= 0) {
        wizard.setStartId(startId);
    } else {
        page = RecordingPage::startWith(wizard, InstallWizard::FinishPageId);
    }
    wizard.show();
    QVERIFY(QTest::qWaitForWindowExposed(&wizard));
    // Done after show(), because entering the page installs its own pair and would replace one
    // chosen earlier.
    if (buttons == QLatin1String("next+cancel"))
        page->useNextCancelButtons(true, true);
    else if (buttons == QLatin1String("both disabled"))
        page->useNextCancelButtons(false, false);
    else if (buttons == QLatin1String("reboot"))
        page->useRebootButton();
    else if (buttons == QLatin1String("ok"))
        page->useOkButton();
    // Noted now, since closing may leave the wizard without a current page.
    const int id = wizard.currentId();
    QSignalSpy finished(&wizard, &QDialog::finished);
    QVERIFY(finished.isValid());

    // Started before the request, as the question opens later from the event loop. In the rows
    // without a question it finds no box and ends with the test.
    QuestionAnswerer answerNo(false);
    // The window stays whatever follows: the request itself is always refused.
    QVERIFY(!requestClose(wizard, how));
    QVERIFY(wizard.isVisible());

    if (outcome == QLatin1String("question")) {
        // Waiting runs the event loop, which opens the question and also drives the answerer's
        // timer.
        QTRY_VERIFY_WITH_TIMEOUT(answerNo.answered, EventTimeoutMs);
        QCOMPARE(answerNo.boxCount, 1);
        QCOMPARE(answerNo.question, QStringLiteral("Setup is not completed.\nAre you sure you want to cancel?"));
        QVERIFY(openMessageBoxes().isEmpty());
        QVERIFY(wizard.isVisible());
        QCOMPARE(finished.size(), 0);
    } else if (outcome == QLatin1String("ignored")) {
        // Answered after the event: whatever it would do has happened once the queue is empty.
        QCoreApplication::processEvents();
        // A second pass for events that the first one posted.
        QCoreApplication::processEvents();
        QVERIFY(openMessageBoxes().isEmpty());
        QVERIFY(wizard.isVisible());
        QCOMPARE(finished.size(), 0);
    } else {
        // The request itself was refused, so the wizard closes from a later event and has to be
        // waited for.
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, EventTimeoutMs);
        // Finish ends the dialog with 1, OK with 0.
        QCOMPARE(finished.first().first().toInt(), outcome == QLatin1String("closes 1") ? 1 : 0);
        QVERIFY(!wizard.isVisible());
        QVERIFY(openMessageBoxes().isEmpty());
    }
    // A wizard closed with 0 is reset by QWizard and has no current page any more.
    if (outcome != QLatin1String("closes 0"))
        QCOMPARE(wizard.currentId(), id);
    if (page) {
        // Neither a question answered with No, nor a refused request, nor OK runs a hook of the
        // page.
        QCOMPARE(page->cancelCalls, 0);
        QCOMPARE(page->nextCalls, 0);
    }
}

void InstallWizardTest::closeRequestAnsweredYesStopsAndCloses()
{
    InstallWizard wizard;
    RecordingPage *page = RecordingPage::startWith(wizard, InstallWizard::FinishPageId);
    wizard.show();
    QVERIFY(QTest::qWaitForWindowExposed(&wizard));
    // Cancel must be enabled, or the request would be ignored and no question would open.
    page->useNextCancelButtons(true, true);
    QSignalSpy finished(&wizard, &QDialog::finished);

    QuestionAnswerer answerYes(true);
    // Refused although the answer will be Yes: the window closes because of the answer and not
    // because of the request.
    QVERIFY(!wizard.windowHandle()->close());
    QTRY_VERIFY_WITH_TIMEOUT(answerYes.answered, EventTimeoutMs);

    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, EventTimeoutMs);
    // A confirmed cancel ends with 1, the same result as Finish, so the result does not tell the
    // two apart.
    QCOMPARE(finished.first().first().toInt(), 1);
    // The page is told once to stop its work.
    QCOMPARE(page->cancelCalls, 1);
    QVERIFY(!wizard.isVisible());
}

void InstallWizardTest::closeRequestUnderTheQuestionAsksNothing()
{
    InstallWizard wizard;
    RecordingPage *page = RecordingPage::startWith(wizard, InstallWizard::FinishPageId);
    wizard.show();
    QVERIFY(QTest::qWaitForWindowExposed(&wizard));
    page->useNextCancelButtons(true, true);
    QSignalSpy finished(&wizard, &QDialog::finished);

    // Still -1 if the callback did not run, which the comparison with 1 then reports.
    int boxesWhileOpen = -1;
    bool answered = false;
    // Set up first, because requestCancel() below returns after the question is closed. The
    // callback may use the local variables by reference for the same reason.
    answerWhenOpen(false, &answered, [&]() {
        // Both ways: the question's own loop delivers the answer to the request.
        wizard.close();
        wizard.windowHandle()->close();
        QCoreApplication::processEvents();
        // The first pass may post further events, so a second one follows before the boxes are
        // counted.
        QCoreApplication::processEvents();
        boxesWhileOpen = int(openMessageBoxes().size());
        // Should a second box have opened, it is closed again so that the test cannot hang.
        const QList<SingleLineMsgBox *> boxes = openMessageBoxes();
        // Starts at 1 to leave the first box open; answerWhenOpen() still has to answer that one.
        for (int i = 1; i < boxes.size(); ++i)
            boxes.at(i)->reject();
    });
    wizard.requestCancel();

    QVERIFY(answered);
    QCOMPARE(boxesWhileOpen, 1);
    // A request that was put off instead of dropped would ask now that the first question is gone.
    QCoreApplication::processEvents();
    QVERIFY(openMessageBoxes().isEmpty());
    QCOMPARE(finished.size(), 0);
    QVERIFY(wizard.isVisible());
}

// Orvisto ends on a signal while the question is open: the page's work stops once, the
// question's loop ends without an answer, and no advance that waited for it is performed.
void InstallWizardTest::stopBeforeExitStopsTheWorkAndDropsTheAnswer()
{
    InstallWizard wizard;
    RecordingPage *page = RecordingPage::startWith(wizard, InstallWizard::FinishPageId);
    wizard.show();
    page->useNextCancelButtons(true, true);
    QSignalSpy finished(&wizard, &QDialog::finished);

    bool stopped = false;
    // A timer of 0 ms fires as soon as the question's own event loop runs, while requestCancel()
    // is still waiting.
    QTimer::singleShot(0, qApp, [&]() {
        // This advance is held back because of the open question. It would follow a No, so it must
        // be dropped by the stop that comes next.
        wizard.goNext();
        wizard.stopBeforeExit();
        // Called twice on purpose; the single onCancel() counted below shows that the second call
        // stops nothing again.
        wizard.stopBeforeExit();
        // Orvisto's end then ends every event loop: the question's returns with the result it
        // has, 0, as a No would.
        for (SingleLineMsgBox *box : openMessageBoxes())
            box->reject();
        stopped = true;
    });
    wizard.requestCancel();

    QVERIFY(stopped);
    QCOMPARE(page->cancelCalls, 1);
    // The box was rejected, which elsewhere counts as No and lets the waiting advance through.
    // After stopBeforeExit() it does not.
    QCOMPARE(page->nextCalls, 0);
    QCOMPARE(wizard.currentId(), RecordingPage::Id);
    QCOMPARE(finished.size(), 0);
    // Nothing asks or advances any more.
    wizard.goNext();
    QCOMPARE(wizard.currentId(), RecordingPage::Id);
    // The request is still refused, but now no question follows, even when the queue has been
    // worked off.
    QVERIFY(!wizard.close());
    QCoreApplication::processEvents();
    QVERIFY(openMessageBoxes().isEmpty());
}

void InstallWizardTest::draggingTheBackgroundMovesTheWindow()
{
    InstallWizard wizard;
    wizard.move(50, 60);
    wizard.show();
    QVERIFY(QTest::qWaitForWindowExposed(&wizard));
    // Read back after the window is exposed, because a window system may not put it exactly where
    // move() asked.
    const QPoint start = wizard.pos();
    // A point near the top edge that is background, with no button under it.
    const QPoint inside(300, 5);

    sendMouseEvent(wizard, QEvent::MouseButtonPress, wizard.mapToGlobal(inside), Qt::LeftButton, Qt::LeftButton);
    // Worked out before the move. With the window at (50, 60) the press is at (350, 65), the
    // target at (420, 105) and the window ends at (120, 100).
    const QPoint target = wizard.mapToGlobal(inside) + QPoint(70, 40);
    // A move names no button of its own; the held one is in the last argument, and that is what
    // makes it a drag.
    sendMouseEvent(wizard, QEvent::MouseMove, target, Qt::NoButton, Qt::LeftButton);
    QCOMPARE(wizard.pos(), start + QPoint(70, 40));

    sendMouseEvent(wizard, QEvent::MouseButtonRelease, target, Qt::LeftButton, Qt::NoButton);
    const QPoint afterRelease = wizard.pos();
    const QPoint later = target + QPoint(25, 25);
    // The pointer moves on without a button held. The window would follow if the release had not
    // ended the drag.
    sendMouseEvent(wizard, QEvent::MouseMove, later, Qt::NoButton, Qt::NoButton);
    QCOMPARE(wizard.pos(), afterRelease);
}

void InstallWizardTest::pressingALabelDragsTheWindow()
{
    InstallWizard wizard;
    wizard.move(50, 60);
    wizard.show();
    QVERIFY(QTest::qWaitForWindowExposed(&wizard));
    auto *title = wizard.page(InstallWizard::IntroPageId)->findChild<QLabel *>(QStringLiteral("titleLabel"));
    QVERIFY(title);
    const QPoint start = wizard.pos();
    // A label takes no press: it reaches the window, which starts dragging.
    QTest::mousePress(title, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // Taken before the window moves, since mapToGlobal() depends on where it stands.
    const QPoint target = title->mapToGlobal(QPoint(5, 5)) + QPoint(30, 20);
    // Sent to the window and not to the label, as the window is the one that drags.
    sendMouseEvent(wizard, QEvent::MouseMove, target, Qt::NoButton, Qt::LeftButton);
    QCOMPARE(wizard.pos(), start + QPoint(30, 20));
    // The window followed the pointer, so the target is again at (5, 5) within the label.
    QTest::mouseRelease(title, Qt::LeftButton, Qt::NoModifier, title->mapFromGlobal(target));
}

void InstallWizardTest::pressingAButtonDoesNotDrag()
{
    InstallWizard wizard;
    wizard.setStartId(InstallWizard::NetworkErrorPageId); // Cancel enabled, Next disabled
    wizard.show();
    QVERIFY(QTest::qWaitForWindowExposed(&wizard));
    const QPoint start = wizard.pos();
    // The press goes to the button, which takes it; the window never starts dragging.
    QTest::mousePress(secondButton(wizard), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    const QPoint target = wizard.mapToGlobal(QPoint(300, 5)) + QPoint(70, 40);
    // The same step of (70, 40) that moves the window in the drag test; here the position must not
    // change.
    sendMouseEvent(wizard, QEvent::MouseMove, target, Qt::NoButton, Qt::LeftButton);
    QCOMPARE(wizard.pos(), start);
    // Released far outside the button, which is 100 x 30, so it does not count as a click and no
    // question opens.
    QTest::mouseRelease(secondButton(wizard), Qt::LeftButton, Qt::NoModifier, QPoint(200, 200));
}

void InstallWizardTest::draggingFarKeepsPartOnTheScreen_data()
{
    addFarDragRows();
}

void InstallWizardTest::draggingFarKeepsPartOnTheScreen()
{
    QFETCH(QPoint, delta);
    InstallWizard wizard;
    wizard.move(40, 50);
    wizard.show();
    QVERIFY(QTest::qWaitForWindowExposed(&wizard));
    const QPoint start = wizard.pos();
    // Drags from the background point by delta and gives the part of the window that is left on
    // the screen.
    const QRect kept = dragFarAndKeep(wizard, QPoint(300, 5), delta);
    // Exactly the part that may be grabbed again (not a sliver, nor the whole window kept
    // back), and the window did follow.
    QCOMPARE(kept.size(), keptAfterFarDrag(delta, wizard.frameGeometry().size()));
    QVERIFY(wizard.pos() != start);
    // The two sides are equal when the window moved along x exactly if delta has an x part. A drag
    // straight down must not shift it sideways.
    QCOMPARE(wizard.pos().x() == start.x(), delta.x() == 0);
    QCOMPARE(wizard.pos().y() == start.y(), delta.y() == 0);
}

void InstallWizardTest::firstShowCentresOnTheScreen()
{
    InstallWizard wizard;
    wizard.show();
    QVERIFY(QTest::qWaitForWindowExposed(&wizard));
    const QPoint offset = wizard.frameGeometry().center() - wizard.screen()->availableGeometry().center();
    // Two pixels in all are allowed, because the centre of a rectangle with an even side is
    // rounded to a whole pixel.
    QVERIFY2(offset.manhattanLength() <= 2, qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));
}

void InstallWizardTest::questionOpensCentredOverTheWizard()
{
    InstallWizard wizard;
    RecordingPage::startWith(wizard, InstallWizard::FinishPageId);
    // Away from the middle of the screen, so that a box centred on the screen instead of on the
    // wizard would fail.
    wizard.move(20, 30);
    wizard.show();
    QVERIFY(QTest::qWaitForWindowExposed(&wizard));
    // Stays (0, 0) unless exactly one box is open. For a wizard at (20, 30), whose centre is (379,
    // 279), the offset would then be far over the limit of 2.
    QPoint boxCentre;
    bool answered = false;
    answerWhenOpen(false, &answered, [&boxCentre]() {
        const QList<SingleLineMsgBox *> boxes = openMessageBoxes();
        if (boxes.size() == 1)
            boxCentre = boxes.first()->frameGeometry().center();
    });
    wizard.requestCancel();
    QVERIFY(answered);
    const QPoint offset = boxCentre - wizard.frameGeometry().center();
    QVERIFY2(offset.manhattanLength() <= 2, qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));
}

void InstallWizardTest::cancelAnsweredNoLeavesThePage()
{
    InstallWizard wizard;
    RecordingPage *page = RecordingPage::startWith(wizard, InstallWizard::FinishPageId);
    wizard.show();
    page->useNextCancelButtons(true, true);
    QSignalSpy finished(&wizard, &QDialog::finished);

    bool answered = false;
    QString question;
    answerWhenOpen(false, &answered, [&question]() {
        if (openMessageBoxes().size() == 1)
            question = openMessageBoxes().first()->findChild<QLabel *>(QStringLiteral("msgLabel"))->text();
    });
    // The click runs the whole question: it returns once the box is answered, so the checks below
    // need no waiting.
    QTest::mouseClick(secondButton(wizard), Qt::LeftButton);

    QVERIFY(answered);
    QCOMPARE(question, QStringLiteral("Setup is not completed.\nAre you sure you want to cancel?"));
    QVERIFY(wizard.isVisible());
    QCOMPARE(finished.size(), 0);
    QCOMPARE(wizard.currentId(), RecordingPage::Id);
    QCOMPARE(page->cancelCalls, 0);
    QCOMPARE(page->nextCalls, 0);
    // No also leaves the buttons as the page had set them.
    QCOMPARE(firstButton(wizard)->text(), QStringLiteral("Next"));
    QVERIFY(firstButton(wizard)->isEnabled());

    // The question can be asked again.
    answered = false;
    // One call answers one question, so the second needs its own, with the flag reset first.
    answerWhenOpen(false, &answered);
    wizard.requestCancel();
    QVERIFY(answered);
}

void InstallWizardTest::cancelAnsweredYesStopsAndCloses()
{
    InstallWizard wizard;
    RecordingPage *page = RecordingPage::startWith(wizard, InstallWizard::FinishPageId);
    wizard.show();
    QSignalSpy finished(&wizard, &QDialog::finished);

    bool answered = false;
    answerWhenOpen(true, &answered);
    wizard.requestCancel();

    QVERIFY(answered);
    QCOMPARE(page->cancelCalls, 1);
    // The wizard has closed by the time requestCancel() returns. A close request is handled later,
    // which is why those tests wait for the signal.
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().first().toInt(), 1);
    QVERIFY(!wizard.isVisible());
}

void InstallWizardTest::advanceUnderTheQuestionWaitsForTheAnswer_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("No then advances") << false;
    QTest::newRow("Yes closes") << true;
}

void InstallWizardTest::advanceUnderTheQuestionWaitsForTheAnswer()
{
    QFETCH(bool, yes);
    InstallWizard wizard;
    RecordingPage *page = RecordingPage::startWith(wizard, InstallWizard::FinishPageId);
    wizard.show();
    QSignalSpy finished(&wizard, &QDialog::finished);

    // A download finishing while the question is open asks the wizard to advance.
    int idWhileOpen = -1;
    // Both values start at -1, which is no page's id and no count, so a callback that did not run
    // cannot pass.
    int nextCallsWhileOpen = -1;
    bool answered = false;
    answerWhenOpen(yes, &answered, [&]() {
        wizard.goNext();
        // Noted inside the callback, before the answer is given, to show that goNext() returned
        // without leaving the page.
        idWhileOpen = wizard.currentId();
        nextCallsWhileOpen = page->nextCalls;
    });
    wizard.requestCancel();

    QVERIFY(answered);
    QCOMPARE(idWhileOpen, RecordingPage::Id);
    QCOMPARE(nextCallsWhileOpen, 0);
    if (yes) {
        // The waiting advance is dropped.
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.first().first().toInt(), 1);
        QCOMPARE(page->cancelCalls, 1);
        // Yes wins over the advance: onNext() does not run and the page stays the current one
        // although the wizard is closed.
        QCOMPARE(page->nextCalls, 0);
        QCOMPARE(wizard.currentId(), RecordingPage::Id);
        // Nothing that arrives afterwards advances the closed wizard either.
        wizard.goNext();
        QCOMPARE(wizard.currentId(), RecordingPage::Id);
    } else {
        // The advance happens at once after No, exactly once.
        QCOMPARE(finished.size(), 0);
        QCOMPARE(page->cancelCalls, 0);
        // Counted once: the advance that waited is performed after No, and it is not repeated.
        QCOMPARE(page->nextCalls, 1);
        QCOMPARE(wizard.currentId(), int(InstallWizard::FinishPageId));
        // The page after it was really entered, as its own button is installed.
        QCOMPARE(secondButton(wizard)->text(), QStringLiteral("Finish"));
    }
}

void InstallWizardTest::secondCancelWhileOpenAsksNothing()
{
    InstallWizard wizard;
    RecordingPage *page = RecordingPage::startWith(wizard, InstallWizard::FinishPageId);
    wizard.show();
    QSignalSpy finished(&wizard, &QDialog::finished);

    int boxesBeyondTheFirst = -100; // not looked yet
    bool secondReturned = false;
    bool answered = false;
    answerWhenOpen(false, &answered, [&]() {
        // Should a second box open, this closes it again so that the test cannot hang.
        QTimer::singleShot(0, qApp, [&boxesBeyondTheFirst]() {
            const QList<SingleLineMsgBox *> boxes = openMessageBoxes();
            // With the one question open this is 0. It is -1 if the question was already answered
            // when the timer fired, so the check below accepts both.
            boxesBeyondTheFirst = int(boxes.size()) - 1;
            for (int i = 1; i < boxes.size(); ++i)
                boxes.at(i)->reject();
        });
        // If this call opened a second box it would wait here, and the timer set just before would
        // close that box.
        wizard.requestCancel();
        secondReturned = true;
    });
    wizard.requestCancel();

    QVERIFY(answered);
    QVERIFY(secondReturned);
    // The timer may fire after requestCancel() has returned. Waiting for it also keeps the local
    // variable alive until it has been written.
    QTRY_VERIFY_WITH_TIMEOUT(boxesBeyondTheFirst != -100, EventTimeoutMs);
    QVERIFY(boxesBeyondTheFirst <= 0);
    QCOMPARE(finished.size(), 0);
    QCOMPARE(page->cancelCalls, 0);
    QVERIFY(wizard.isVisible());
}

void InstallWizardTest::otherButtonCodesAreIgnored()
{
    InstallWizard wizard;
    RecordingPage *page = RecordingPage::startWith(wizard, InstallWizard::FinishPageId);
    wizard.show();
    page->useNextCancelButtons(true, true);
    // The codes of QWizard's own buttons, of a custom button the wizard does not use, and a number
    // that belongs to no button. Next and Cancel are enabled, so a code taken for one of them
    // would show.
    for (const int code : {int(QWizard::BackButton), int(QWizard::NextButton), int(QWizard::FinishButton),
                           int(QWizard::CancelButton), int(QWizard::CustomButton3), 42})
        wizard.onCustomButtonClicked(code);
    QCOMPARE(wizard.currentId(), RecordingPage::Id);
    QVERIFY(openMessageBoxes().isEmpty());
    // Code 6 is the first button: Next.
    wizard.onCustomButtonClicked(QWizard::CustomButton1);
    // The page's successor is reached, so the codes above were ignored for what they are and not
    // because the wizard could not advance.
    QCOMPARE(wizard.currentId(), int(InstallWizard::FinishPageId));
}

QTEST_MAIN(InstallWizardTest)
#include "tst_installwizard.moc"
