// A one-line progress display on a terminal: bytes done of total, rate and time left.
#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QtGlobal>

#include <cstdio>

class ProgressMeter
{
public:
    // Inputs below this size finish before a display would help.
    static constexpr qint64 LargeInput = 64 * 1024 * 1024;
    // The rate, and the time left that rests on it, are shown only once this much time has
    // been measured: the first moments (threads starting, the first blocks in flight) say
    // little about the rest.
    static constexpr qint64 RateBasisMsecs = 1000;

    // Shows on stream only when it is a terminal, quiet is false and total is large.
    ProgressMeter(std::FILE *stream, qint64 total, bool quiet);
    // Ends the line, so that later output starts on a fresh one.
    ~ProgressMeter();

    ProgressMeter(const ProgressMeter &) = delete;
    ProgressMeter &operator=(const ProgressMeter &) = delete;

    bool isShown() const { return m_shown; }
    void update(qint64 done);

    // The line shown when done of total bytes took elapsed milliseconds, without the carriage
    // return that starts it.
    static QString text(qint64 done, qint64 total, qint64 elapsedMsecs);

private:
    void draw(qint64 done);

    std::FILE *m_stream;
    qint64 m_total;
    bool m_shown;
    bool m_drawn = false;
    // The longest line drawn: a shorter one is padded with blanks to cover it.
    qsizetype m_width = 0;
    QElapsedTimer m_clock;
    qint64 m_lastDraw = -1;
};
