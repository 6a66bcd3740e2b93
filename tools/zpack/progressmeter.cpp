#include "progressmeter.h"

#include <QString>

#include <unistd.h>

namespace {

constexpr qint64 MiB = 1024 * 1024;
constexpr qint64 RedrawMsecs = 250;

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
    if (m_lastDraw >= 0 && now - m_lastDraw < RedrawMsecs && done < m_total)
        return;
    m_lastDraw = now;
    draw(done);
}

void ProgressMeter::draw(qint64 done)
{
    const double seconds = qMax<qint64>(1, m_clock.elapsed()) / 1000.0;
    const double rate = done / seconds;
    const qint64 left = rate > 0 ? qint64((m_total - done) / rate + 0.5) : 0;
    const QString line = QStringLiteral("\rzpack: %1 MiB of %2 MiB (%3%), %4 MiB/s, %5:%6 left  ")
                             .arg(done / MiB)
                             .arg(m_total / MiB)
                             .arg(m_total > 0 ? done * 100 / m_total : 100)
                             .arg(rate / MiB, 0, 'f', 0)
                             .arg(left / 60)
                             .arg(left % 60, 2, 10, QLatin1Char('0'));
    std::fputs(line.toLocal8Bit().constData(), m_stream);
    std::fflush(m_stream);
    m_drawn = true;
}
