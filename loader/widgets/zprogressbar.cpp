#include "zprogressbar.h"

#include <QProgressBar>

ZProgressBar::ZProgressBar()
    : QObject(nullptr)
{
    timer.setInterval(TickMs);
}

void ZProgressBar::setProgressBar(QProgressBar *progressBar)
{
    bar = progressBar;
    connect(&timer, &QTimer::timeout, this, &ZProgressBar::timeout, Qt::UniqueConnection);
}

void ZProgressBar::moveTo(int targetValue, int durationMs)
{
    done = false;
    start = bar ? bar->value() : 0;
    target = targetValue;
    // Whole ticks only, so that the last tick lands exactly on the target: the duration is
    // raised to the next multiple of 20 (-30 becomes -20, which ends on the first tick).
    const int rest = durationMs % TickMs;
    duration = rest > 0 ? durationMs - rest + TickMs : durationMs - rest;
    elapsed = 0;
    if (duration != 0)
        timer.start(TickMs);
    else
        timeout();
}

void ZProgressBar::stop()
{
    timer.stop();
}

void ZProgressBar::timeout()
{
    elapsed += TickMs;
    if (elapsed < duration) {
        // 32-bit product, truncated toward zero after the division.
        setBarValue(start + (target - start) * elapsed / duration);
        emit move_step();
        return;
    }
    setBarValue(target);
    timer.stop();
    done = true;
    emit move_step();
    emit move_done();
}

void ZProgressBar::setBarValue(int value)
{
    if (bar)
        bar->setValue(value);
}
