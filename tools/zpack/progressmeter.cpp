/*
 * Redraws a single status line in place while a long job reports its byte count. The constructor
 * settles once whether anything is shown and starts the clock; update() then limits how often
 * draw() runs, and draw() prints what text() builds from plain numbers. If nothing was drawn, the
 * destructor writes nothing.
 */
#include "progressmeter.h"

#include <unistd.h>

namespace {

constexpr qint64 KiB = 1024;
constexpr qint64 MiB = 1024 * 1024;
constexpr qint64 RedrawMsecs = 250;

// Whole MiB/s from 10 on, tenths below, KiB/s below one MiB/s: never "0 MiB/s" for a rate.
QString rateText(double bytesPerSecond)
{
    if (bytesPerSecond >= 10 * MiB)
        return QStringLiteral("%1 MiB/s").arg(bytesPerSecond / MiB, 0, 'f', 0);
    if (bytesPerSecond >= MiB)
        return QStringLiteral("%1 MiB/s").arg(bytesPerSecond / MiB, 0, 'f', 1);
    return QStringLiteral("%1 KiB/s").arg(bytesPerSecond / KiB, 0, 'f', 0);
}

// m:ss, or h:mm:ss from an hour on.
QString durationText(qint64 seconds)
{
    const QLatin1Char zero('0');
    if (seconds >= 3600)
        return QStringLiteral("%1:%2:%3")
            .arg(seconds / 3600)
            .arg(seconds / 60 % 60, 2, 10, zero)
            .arg(seconds % 60, 2, 10, zero);
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, zero);
}

} // namespace

ProgressMeter::ProgressMeter(std::FILE *stream, qint64 total, bool quiet)
    : m_stream(stream)
    , m_total(total)
    , m_shown(!quiet && total >= LargeInput && ::isatty(::fileno(stream)))
{
    m_clock.start();
}

ProgressMeter::~ProgressMeter()
{
    if (m_drawn)
        std::fputs("\n", m_stream);
}

void ProgressMeter::update(qint64 done)
{
    if (!m_shown)
        return;
    const qint64 now = m_clock.elapsed();
    // The initial -1 lets the first call through at once, and done reaching the total skips the
    // wait so that the final line appears.
    if (m_lastDraw >= 0 && now - m_lastDraw < RedrawMsecs && done < m_total)
        return;
    m_lastDraw = now;
    draw(done);
}

QString ProgressMeter::text(qint64 done, qint64 total, qint64 elapsedMsecs)
{
    // Integer division rounds down, so 100% appears only once done reaches total; an empty total
    // counts as 100%.
    QString line = QStringLiteral("zpack: %1 MiB of %2 MiB (%3%)")
                       .arg(done / MiB)
                       .arg(total / MiB)
                       .arg(total > 0 ? done * 100 / total : 100);
    const bool finished = done >= total;
    // Until then there is no rate to base an estimate on.
    if (done <= 0 || (!finished && elapsedMsecs < RateBasisMsecs))
        return line;
    // A finished job may have taken 0 ms, which would divide by zero below.
    const qint64 msecs = qMax<qint64>(1, elapsedMsecs);
    const double rate = done * 1000.0 / msecs;
    line += QStringLiteral(", ") + rateText(rate);
    if (finished)
        return line + QStringLiteral(", done in ") + durationText((msecs + 500) / 1000);
    // Uses the average rate since the start: 300 MiB left at 40 MiB/s is 7.5 s, rounded to 0:08.
    const qint64 left = qint64((total - done) / rate + 0.5);
    return line + QStringLiteral(", ") + durationText(left) + QStringLiteral(" left");
}

void ProgressMeter::draw(qint64 done)
{
    QString line = text(done, m_total, m_clock.elapsed());
    m_width = qMax(m_width, line.size());
    line = QLatin1Char('\r') + line.leftJustified(m_width);
    std::fputs(line.toLocal8Bit().constData(), m_stream);
    // Without a newline, a buffered stream could hold the text back.
    std::fflush(m_stream);
    m_drawn = true;
}
