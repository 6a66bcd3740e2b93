// Moves a progress bar smoothly to a new value in 20 ms steps instead of letting it jump.
// It drives a bar it does not own; the page that uses it owns it as a member.
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

class QProgressBar;

class ZProgressBar : public QObject
{
    Q_OBJECT

public:
    ZProgressBar();

    // Remembers the bar and starts listening to the step timer; called once per page.
    void setProgressBar(QProgressBar *bar);
    // Moves from the bar's current value to target over duration ms (rounded up to 20 ms).
    // A call during a move starts again from where the bar is.
    void moveTo(int target, int duration);
    // Ends the move where it is, without a signal.
    void stop();

    bool isDone() const { return done; }

signals:
    void move_step();
    void move_done();

private slots:
    void timeout();

private:
    static constexpr int TickMs = 20;

    void setBarValue(int value);

    QPointer<QProgressBar> bar;
    int start = 0;
    int target = 0;
    int duration = 0;
    int elapsed = 0;
    QTimer timer;
    bool done = false;
};
