// The progress animator: whole 20 ms ticks, truncating arithmetic, one move_done at the end.
#include "wizardtestsupport.h"
#include "zprogressbar.h"

#include <QProgressBar>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

// The tests reach the animator in two ways: by calling its timer slot by hand for exact numbers,
// or by letting its real timer run and waiting for signals.
class ZProgressBarTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        WizardTest::failOnUnexpectedWarnings();
    }

    void valuesAfterTicks_data();
    void valuesAfterTicks();
    void zeroDurationSetsTheTargetAtOnce();
    void runsOnTheTimerUntilTheTarget();
    void stopLeavesTheBarAndNeverFinishes();
    void newMoveStartsFromTheCurrentValue();
    void worksWithoutABar();
    void secondSetProgressBarKeepsOneTickPerTimeout();

private:
    // Runs the ticks by hand, as the 20 ms timer would.
    static void tick(ZProgressBar &animator, int count)
    {
        // Calls the slot by name through the meta-object, which reaches it whatever its access.
        // DirectConnection runs it before the call returns, so each pass of the loop is one
        // finished tick.
        for (int i = 0; i < count; ++i)
            QMetaObject::invokeMethod(&animator, "timeout", Qt::DirectConnection);
    }
};

void ZProgressBarTest::valuesAfterTicks_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("target");
    QTest::addColumn<int>("duration");
    QTest::addColumn<int>("ticks");
    QTest::addColumn<int>("expected");
    QTest::addColumn<bool>("finished");

    // The value is from + (target - from) * elapsed / duration in whole numbers, with 20 ms per
    // tick and the duration raised to a multiple of 20. One tick of 10000 ms gives 100 * 20 /
    // 10000 = 0.2, so 0.
    QTest::newRow("first tick truncates to 0") << 0 << 100 << 10000 << 1 << 0 << false;
    QTest::newRow("5 ticks give 1") << 0 << 100 << 10000 << 5 << 1 << false;
    QTest::newRow("499 ticks give 99") << 0 << 100 << 10000 << 499 << 99 << false;
    QTest::newRow("500 ticks reach 100") << 0 << 100 << 10000 << 500 << 100 << true;
    // 30 ms becomes 40, so the first tick is half way: 100 * 20 / 40 = 50.
    QTest::newRow("30 ms is two ticks: first") << 0 << 100 << 30 << 1 << 50 << false;
    QTest::newRow("30 ms is two ticks: second") << 0 << 100 << 30 << 2 << 100 << true;
    QTest::newRow("multiple of 20 kept") << 0 << 100 << 40 << 1 << 50 << false;
    QTest::newRow("setup half: 1000 ticks") << 0 << 50 << 20000 << 1000 << 50 << true;
    QTest::newRow("setup half: 999 ticks") << 0 << 50 << 20000 << 999 << 49 << false;
    // 19 ticks add 50 * 380 / 20000 = 0.95, which truncates to nothing; the 20th makes it exactly
    // 1.
    QTest::newRow("second half from 50, 19 ticks") << 50 << 100 << 20000 << 19 << 50 << false;
    QTest::newRow("second half from 50, 20 ticks") << 50 << 100 << 20000 << 20 << 51 << false;
    QTest::newRow("backwards truncates toward zero") << 100 << 0 << 10000 << 5 << 99 << false;
    // The change is -0.2 here. Truncation makes it 0 and leaves 100, where rounding down would
    // give 99.
    QTest::newRow("backwards, one tick") << 100 << 0 << 10000 << 1 << 100 << false;
    QTest::newRow("backwards to the end") << 100 << 0 << 10000 << 500 << 0 << true;
    // A negative duration is raised like any other (-30 to -20): not 0, so the timer runs
    // and its first tick is past the end.
    QTest::newRow("negative duration, first tick") << 0 << 100 << -30 << 1 << 100 << true;
    QTest::newRow("negative multiple of 20, first tick") << 20 << 80 << -40 << 1 << 80 << true;
}

void ZProgressBarTest::valuesAfterTicks()
{
    QFETCH(int, from);
    QFETCH(int, target);
    QFETCH(int, duration);
    QFETCH(int, ticks);
    QFETCH(int, expected);
    QFETCH(bool, finished);

    QProgressBar bar;
    bar.setRange(0, 100);
    bar.setValue(from);
    ZProgressBar animator;
    animator.setProgressBar(&bar);
    QSignalSpy steps(&animator, &ZProgressBar::move_step);
    QSignalSpy done(&animator, &ZProgressBar::move_done);
    QVERIFY(steps.isValid());
    QVERIFY(done.isValid());

    // Control does not return to the event loop between moveTo() and stop(), so the timer adds no
    // tick of its own. The start value, target and duration must survive stop(), or the manual
    // ticks would have nothing to work on.
    animator.moveTo(target, duration);
    animator.stop(); // the ticks are driven by hand below
    tick(animator, ticks);

    QCOMPARE(bar.value(), expected);
    // The last tick reports a step as well as move_done, so steps and ticks are equal even in the
    // rows that finish.
    QCOMPARE(steps.size(), ticks);
    QCOMPARE(done.size(), finished ? 1 : 0);
    QCOMPARE(animator.isDone(), finished);
}

void ZProgressBarTest::zeroDurationSetsTheTargetAtOnce()
{
    QProgressBar bar;
    ZProgressBar animator;
    animator.setProgressBar(&bar);
    QSignalSpy steps(&animator, &ZProgressBar::move_step);
    QSignalSpy done(&animator, &ZProgressBar::move_done);

    animator.moveTo(70, 0);

    // Checked without waiting: the step, the final value and move_done all have to come from
    // inside moveTo().
    QCOMPARE(bar.value(), 70);
    QCOMPARE(steps.size(), 1);
    QCOMPARE(done.size(), 1);
    QVERIFY(animator.isDone());
}

void ZProgressBarTest::runsOnTheTimerUntilTheTarget()
{
    QProgressBar bar;
    ZProgressBar animator;
    animator.setProgressBar(&bar);
    QSignalSpy steps(&animator, &ZProgressBar::move_step);
    QSignalSpy done(&animator, &ZProgressBar::move_done);

    animator.moveTo(100, 200);

    QVERIFY(done.wait(WizardTest::EventTimeoutMs));
    QCOMPARE(bar.value(), 100);
    QCOMPARE(steps.size(), 10);
    // The timer has stopped: nothing more arrives.
    QTest::qWait(100);
    QCOMPARE(done.size(), 1);
    QCOMPARE(steps.size(), 10);
}

void ZProgressBarTest::stopLeavesTheBarAndNeverFinishes()
{
    QProgressBar bar;
    ZProgressBar animator;
    animator.setProgressBar(&bar);
    QSignalSpy steps(&animator, &ZProgressBar::move_step);
    QSignalSpy done(&animator, &ZProgressBar::move_done);

    // 100 seconds are 5000 ticks, so the move cannot end within the test. The value changes once
    // in 50 ticks, which makes the step count the finer sign that the timer is still running.
    animator.moveTo(100, 100000);
    QVERIFY(steps.wait(WizardTest::EventTimeoutMs));
    animator.stop();
    const int stoppedAt = bar.value();
    const qsizetype stepsSoFar = steps.size();

    QTest::qWait(100);
    QCOMPARE(bar.value(), stoppedAt);
    QCOMPARE(steps.size(), stepsSoFar);
    QCOMPARE(done.size(), 0);
    QVERIFY(!animator.isDone());
}

void ZProgressBarTest::newMoveStartsFromTheCurrentValue()
{
    QProgressBar bar;
    // A new QProgressBar reports -1 until a value is set. Starting from there, the 400 ticks would
    // give 19 instead of 20.
    bar.setValue(0);
    ZProgressBar animator;
    animator.setProgressBar(&bar);
    animator.moveTo(50, 20000);
    animator.stop();
    tick(animator, 400); // 50 * 8000 / 20000 = 20
    QCOMPARE(bar.value(), 20);

    // The start is the bar's 20, not the first move's target of 50, from which the 500 ticks would
    // give 75.
    animator.moveTo(100, 20000);
    animator.stop();
    tick(animator, 500); // 20 + 80 * 10000 / 20000 = 60
    QCOMPARE(bar.value(), 60);
}

void ZProgressBarTest::worksWithoutABar()
{
    // No bar is ever set, so moveTo() must not depend on one for finishing.
    ZProgressBar animator;
    QSignalSpy done(&animator, &ZProgressBar::move_done);
    animator.moveTo(10, 0);
    QCOMPARE(done.size(), 1);
}

void ZProgressBarTest::secondSetProgressBarKeepsOneTickPerTimeout()
{
    QProgressBar bar;
    ZProgressBar animator;
    animator.setProgressBar(&bar);
    animator.setProgressBar(&bar);
    QSignalSpy steps(&animator, &ZProgressBar::move_step);
    QSignalSpy done(&animator, &ZProgressBar::move_done);

    animator.moveTo(100, 200);

    // Twice connected, each timeout would count 40 ms and the move would end after 5 steps.
    QVERIFY(done.wait(WizardTest::EventTimeoutMs));
    QCOMPARE(steps.size(), 10);
    QCOMPARE(done.size(), 1);
}

QTEST_MAIN(ZProgressBarTest)
#include "tst_zprogressbar.moc"
