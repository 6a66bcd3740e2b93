// The skinned question box: answers, Escape, skin from the button picture, dragging.
#include "wizardtestsupport.h"

#include "languagecontext.h"
#include "singlelinemsgbox.h"

#include <QAccessible>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScopeGuard>
#include <QRegularExpression>
#include <QTest>

using namespace WizardTest;

// Two kinds of test live here. Those that call question() must arrange the answer first, since the
// call blocks until the box is closed. The others build a box on the stack and use show(), which
// returns at once, so they can inspect it step by step.
class SingleLineMsgBoxTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        WizardTest::failOnUnexpectedWarnings();
    }

    void questionReturnsTheAnswer_data();
    void questionReturnsTheAnswer();
    void escapeCountsAsNo();
    void keysAnswerNoUnlessYesIsChosen_data();
    void keysAnswerNoUnlessYesIsChosen();
    void rightToLeftPutsYesOnTheRight();
    void isFramelessWithItsForm();
    void staysAWindowWithAParent();
    void buttonsTakeTheSizeOfTheirPicture();
    void longTextWrapsCentred();
    void draggingTheBackgroundMovesTheBox();
    void draggingFarKeepsPartOnTheScreen_data();
    void draggingFarKeepsPartOnTheScreen();
    void isAnnouncedAsAQuestionWithItsText();
};

void SingleLineMsgBoxTest::questionReturnsTheAnswer_data()
{
    QTest::addColumn<bool>("yes");
    QTest::addColumn<int>("expected");
    QTest::newRow("Yes") << true << 1;
    QTest::newRow("No") << false << 0;
}

void SingleLineMsgBoxTest::questionReturnsTheAnswer()
{
    QFETCH(bool, yes);
    QFETCH(int, expected);
    bool answered = false;
    QString shownText;
    // The label is read while the box is open, because the box no longer exists once question()
    // has returned. If there is not exactly one box the text stays empty and the comparison below
    // fails.
    answerWhenOpen(yes, &answered, [&shownText]() {
        const QList<SingleLineMsgBox *> boxes = openMessageBoxes();
        if (boxes.size() == 1)
            shownText = boxes.first()->findChild<QLabel *>(QStringLiteral("msgLabel"))->text();
    });
    QCOMPARE(SingleLineMsgBox::question(nullptr, QStringLiteral("Really?")), expected);
    QVERIFY(answered);
    QCOMPARE(shownText, QStringLiteral("Really?"));
    // The box lived for this one question only.
    QVERIFY(openMessageBoxes().isEmpty());
}

void SingleLineMsgBoxTest::escapeCountsAsNo()
{
    bool pressed = false;
    // A zero timer fires only when an event loop runs, and the next one to run is the loop inside
    // question(). By then the box is open and can take the key.
    QTimer::singleShot(0, qApp, [&pressed]() {
        const QList<SingleLineMsgBox *> boxes = openMessageBoxes();
        if (boxes.size() != 1)
            return;
        pressed = true;
        QTest::keyClick(boxes.first(), Qt::Key_Escape);
    });
    QCOMPARE(SingleLineMsgBox::question(nullptr, QStringLiteral("Leave?")), 0);
    QVERIFY(pressed);
}

void SingleLineMsgBoxTest::keysAnswerNoUnlessYesIsChosen_data()
{
    // A row holds a list because some answers take more than one key: Tab moves the focus from No
    // to Yes, and Return then presses Yes, giving 1.
    QTest::addColumn<QList<QKeySequence>>("keys");
    QTest::addColumn<int>("expected");
    // No is the default: it has the focus, and Return and Escape answer No.
    QTest::newRow("Return") << QList<QKeySequence>{QKeySequence(Qt::Key_Return)} << 0;
    QTest::newRow("Enter") << QList<QKeySequence>{QKeySequence(Qt::Key_Enter)} << 0;
    QTest::newRow("Space") << QList<QKeySequence>{QKeySequence(Qt::Key_Space)} << 0;
    QTest::newRow("Escape") << QList<QKeySequence>{QKeySequence(Qt::Key_Escape)} << 0;
    // Yes only on purpose: Alt+Y, or Tab to it and then Return.
    QTest::newRow("Alt+Y") << QList<QKeySequence>{QKeySequence(Qt::ALT | Qt::Key_Y)} << 1;
    QTest::newRow("Tab, Return") << QList<QKeySequence>{QKeySequence(Qt::Key_Tab), QKeySequence(Qt::Key_Return)}
                                 << 1;
}

void SingleLineMsgBoxTest::keysAnswerNoUnlessYesIsChosen()
{
    QFETCH(QList<QKeySequence>, keys);
    QFETCH(int, expected);
    bool pressed = false;
    QString focusedAtStart;
    bool noWasDefault = false;
    // Capturing the locals by reference works because question() keeps this function waiting while
    // the lambda runs.
    QTimer::singleShot(0, qApp, [&]() {
        const QList<SingleLineMsgBox *> boxes = openMessageBoxes();
        if (boxes.size() != 1)
            return;
        SingleLineMsgBox *const box = boxes.first();
        // The focus and the default button are noted before any key is sent, since Tab would
        // change them. focusWidget() of the box names its focus child even while the window is not
        // active.
        if (QWidget *const focus = box->focusWidget())
            focusedAtStart = focus->objectName();
        noWasDefault = box->findChild<QPushButton *>(QStringLiteral("noBtn"))->isDefault();
        // Shortcuts (Alt+Y) reach only the active window, as they do for a person.
        box->activateWindow();
        pressed = QTest::qWaitForWindowActive(box);
        // The target is looked up again for each key because the one before may have moved the
        // focus.
        for (const QKeySequence &key : keys) {
            // The key goes where the keyboard focus is, as a person's key press does.
            QWidget *const target = box->focusWidget() ? box->focusWidget() : box;
            QTest::keySequence(target, key);
            // An answer hides the box, and the remaining keys must not go to a closed one.
            if (!box->isVisible())
                break;
        }
        // Keys that answered nothing fail the case instead of leaving the question open.
        if (box->isVisible())
            box->done(-1);
    });
    QCOMPARE(SingleLineMsgBox::question(nullptr, QStringLiteral("Setup is not completed.\nAre you sure you want to cancel?")),
             expected);
    QVERIFY(pressed);
    QCOMPARE(focusedAtStart, QStringLiteral("noBtn"));
    QVERIFY(noWasDefault);
}

void SingleLineMsgBoxTest::rightToLeftPutsYesOnTheRight()
{
    const QPixmap picture(QStringLiteral(":/images/nordlgbtnbg.png"));
    QVERIFY(!picture.isNull());
    LanguageRecord hebrew = LanguageContext::currentLanguage();
    hebrew.rightToLeft = true;
    // A full copy is kept, because setLanguage() below replaces the language for the whole program
    // and not just for this box.
    const LanguageRecord saved = LanguageContext::currentLanguage();
    LanguageContext::setLanguage(hebrew);
    // Puts the language back even when a failed check returns early. The box is declared later and
    // so is destroyed first, before the language changes back.
    const auto restore = qScopeGuard([&saved] { LanguageContext::setLanguage(saved); });
    QVERIFY(LanguageContext::isRightToLeft());

    SingleLineMsgBox box;
    box.show();
    // The positions of the buttons are compared only after the box is on the screen, when its
    // layout has been applied.
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    auto *const yes = box.findChild<QPushButton *>(QStringLiteral("yesBtn"));
    auto *const no = box.findChild<QPushButton *>(QStringLiteral("noBtn"));
    // Read from the right: Yes first, then No.
    QVERIFY2(yes->geometry().left() > no->geometry().right(),
             qPrintable(QStringLiteral("Yes at %1, No at %2").arg(yes->x()).arg(no->x())));
    // Still the safe default.
    QCOMPARE(box.focusWidget(), no);
}

void SingleLineMsgBoxTest::staysAWindowWithAParent()
{
    // A bare frameless flag would turn a box with a parent into a child widget drawn inside it.
    QWidget owner;
    // The box is declared after its owner so that it is destroyed first; a parent that went first
    // would try to delete a child living on the stack.
    SingleLineMsgBox box(&owner);
    QVERIFY(box.isWindow());
    QVERIFY(box.windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(box.parentWidget(), &owner);
}

void SingleLineMsgBoxTest::isFramelessWithItsForm()
{
    SingleLineMsgBox box;
    QVERIFY(box.windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(box.isWindow());
    QCOMPARE(box.objectName(), QStringLiteral("SingleLineMsgBox"));
    QCOMPARE(box.windowTitle(), QStringLiteral("Setup Wizard"));
    QCOMPARE(box.size(), QSize(406, 236));
    // The captions hold no ampersand, so the Alt+Y that answers Yes cannot come from a mnemonic in
    // the text.
    QCOMPARE(box.findChild<QPushButton *>(QStringLiteral("yesBtn"))->text(), QStringLiteral("Yes"));
    QCOMPARE(box.findChild<QPushButton *>(QStringLiteral("noBtn"))->text(), QStringLiteral("No"));
    auto *label = box.findChild<QLabel *>(QStringLiteral("msgLabel"));
    // This is the text the box holds until setMessage() gives it another.
    QCOMPARE(label->text(), QStringLiteral("TextLabel"));
    QCOMPARE(label->styleSheet(), QStringLiteral("color: white;"));

    // A parent does not turn the box into a child widget.
    QWidget parent;
    SingleLineMsgBox child(&parent);
    QVERIFY(child.isWindow());
}

void SingleLineMsgBoxTest::buttonsTakeTheSizeOfTheirPicture()
{
    // The expected size is read from the picture itself, so a picture of another size needs no
    // change here. One of 90 by 30, for example, would have to give "width: 90;height: 30;" in the
    // style sheet and buttons of 90 by 30.
    const QPixmap picture(QStringLiteral(":/images/nordlgbtnbg.png"));
    QVERIFY(!picture.isNull());
    SingleLineMsgBox box;
    // The whole string is compared, so the order of the rules and their spacing count too.
    QCOMPARE(box.styleSheet(),
             QStringLiteral("QWidget#SingleLineMsgBox{background-image: url(\":/images/msgboxbg.png\");}"
                            "QPushButton{background-image: url(\":/images/nordlgbtnbg.png\");border: none;width: %1;"
                            "height: %2;font-family: Arial;font-size: 14px;font-weight: bold;color: white;}"
                            "QPushButton:hover{background-image: url(\":/images/hldlgbtnbg.png\");}"
                            "QPushButton:pressed{background-image: url(\":/images/prdlgbtnbg.png\");}")
                 .arg(picture.width())
                 .arg(picture.height()));
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QCOMPARE(box.findChild<QPushButton *>(QStringLiteral("yesBtn"))->size(), picture.size());
    QCOMPARE(box.findChild<QPushButton *>(QStringLiteral("noBtn"))->size(), picture.size());
}

void SingleLineMsgBoxTest::longTextWrapsCentred()
{
    SingleLineMsgBox box;
    // Each copy brings one line break, so four copies make five lines, and the middle ones join
    // the end of one copy to the start of the next. That makes them longer than the lines of the
    // usual question.
    box.setMessage(QStringLiteral("Setup is not completed.\nAre you sure you want to cancel? ").repeated(4));
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    // right() is the last column inside the label, so in a box 406 wide it may be 405 at most.
    auto *label = box.findChild<QLabel *>(QStringLiteral("msgLabel"));
    QVERIFY(label->wordWrap());
    QCOMPARE(label->alignment(), Qt::AlignCenter);
    // Wrapped inside the box, not widened beyond it.
    QVERIFY(label->geometry().right() < box.width());
}

void SingleLineMsgBoxTest::draggingTheBackgroundMovesTheBox()
{
    SingleLineMsgBox box;
    box.move(100, 100);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    // The position is read back after the show because the window system may place the box
    // elsewhere than asked.
    const QPoint start = box.pos();
    const QPoint inside(5, 5);

    sendMouseEvent(box, QEvent::MouseButtonPress, box.mapToGlobal(inside), Qt::LeftButton, Qt::LeftButton);
    // Worked out once in screen coordinates, because mapToGlobal() gives another result as soon as
    // the box moves. With the box at (100, 100) the press is at (105, 105) and the target at (145,
    // 130), so the box must end at (140, 125).
    const QPoint target = box.mapToGlobal(inside) + QPoint(40, 25);
    // A move has no button of its own; the left button is passed as the one held down, which makes
    // this a drag.
    sendMouseEvent(box, QEvent::MouseMove, target, Qt::NoButton, Qt::LeftButton);
    QCOMPARE(box.pos(), start + QPoint(40, 25));

    sendMouseEvent(box, QEvent::MouseButtonRelease, target, Qt::LeftButton, Qt::NoButton);
    const QPoint afterRelease = box.pos();
    const QPoint later = target + QPoint(30, 30);
    // The same kind of move with no button held must leave the box where it was released.
    sendMouseEvent(box, QEvent::MouseMove, later, Qt::NoButton, Qt::NoButton);
    QCOMPARE(box.pos(), afterRelease);
}


void SingleLineMsgBoxTest::draggingFarKeepsPartOnTheScreen_data()
{
    addFarDragRows();
}

void SingleLineMsgBoxTest::draggingFarKeepsPartOnTheScreen()
{
    // The rows come from a shared helper, which has to supply a QPoint column of this name.
    QFETCH(QPoint, delta);
    SingleLineMsgBox box;
    box.move(100, 100);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    // The drag starts at the same background point as in the test above, and the result is the
    // part of the box still on the screen. Its size is compared with one worked out from the drag
    // and the outer size of the window, frame included.
    const QRect kept = dragFarAndKeep(box, QPoint(5, 5), delta);
    // Exactly the part that may be grabbed again: not a sliver, nor the whole window kept back.
    QCOMPARE(kept.size(), keptAfterFarDrag(delta, box.frameGeometry().size()));
}

void SingleLineMsgBoxTest::isAnnouncedAsAQuestionWithItsText()
{
    SingleLineMsgBox box;
    box.setMessage(QStringLiteral("Setup is not completed.\nAre you sure you want to cancel?"));
    // Qt owns the interface and keeps it in its cache, so the test must not delete it.
    QAccessibleInterface *const accessible = QAccessible::queryAccessibleInterface(&box);
    QVERIFY(accessible);
    // A screen reader reads an alert with its text, where a plain dialog gives only its title.
    QCOMPARE(accessible->role(), QAccessible::AlertMessage);
    // The message is given as the description, while the name stays the window title, so a screen
    // reader can tell the two apart.
    QCOMPARE(accessible->text(QAccessible::Description),
             QStringLiteral("Setup is not completed.\nAre you sure you want to cancel?"));
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Setup Wizard"));
}

QTEST_MAIN(SingleLineMsgBoxTest)
#include "tst_singlelinemsgbox.moc"
