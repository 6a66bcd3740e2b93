#include "inflatingdevice.h"

#include "compresshelper.h"
#include "parallelinflater.h"

#include <QDebug>

namespace {

// Inflated ahead when the device opens: a payload this small is checked whole before the
// tree is read.
constexpr qint64 ReadAhead = 1024 * 1024;

} // namespace

InflatingDevice::InflatingDevice(QIODevice *payload, qint64 count, int threads, QObject *parent)
    : QIODevice(parent)
    , m_payload(payload)
    , m_count(count)
    , m_threads(threads)
{
}

InflatingDevice::~InflatingDevice() = default;

bool InflatingDevice::open(OpenMode mode)
{
    if (mode != QIODevice::ReadOnly || m_inflater)
        return false;
    // The bounds and lines of the package reader's uncompression.
    if (!CompressHelper::payloadFits(m_count, m_payload ? m_payload->bytesAvailable() : -1)) {
        m_failed = true;
        return false;
    }
    m_inflater = std::make_unique<ParallelInflater>(m_payload, m_count, m_threads);
    if (!QIODevice::open(mode))
        return false;
    // The read-ahead stays in the device's buffer for the reads that follow.
    peek(ReadAhead);
    return !m_failed;
}

bool InflatingDevice::isSequential() const
{
    return true;
}

qint64 InflatingDevice::bytesAvailable() const
{
    const qint64 announced = m_inflater ? m_inflater->inflatedSize() : -1;
    const qint64 toCome = m_failed || m_ended || announced < 0 ? 0 : qMax<qint64>(0, announced - m_pulled);
    return QIODevice::bytesAvailable() + toCome;
}

qint64 InflatingDevice::readData(char *data, qint64 maxSize)
{
    if (!m_inflater || m_failed)
        return -1;
    qint64 total = 0;
    while (total < maxSize && !m_ended) {
        const qint64 n = m_inflater->read(data + total, maxSize - total);
        if (n < 0) {
            logFailure();
            break;
        }
        if (n == 0)
            m_ended = true;
        total += n;
    }
    m_pulled += total;
    return total > 0 || !(m_failed || m_ended) ? total : -1;
}

qint64 InflatingDevice::writeData(const char *, qint64)
{
    return -1;
}

bool InflatingDevice::finish()
{
    char scrap[64 * 1024];
    while (!m_failed && read(scrap, sizeof scrap) > 0) {
    }
    return !m_failed && m_ended && m_inflater->status() == ParallelInflater::Status::Finished;
}

bool InflatingDevice::hasFailed() const
{
    return m_failed;
}

void InflatingDevice::logFailure()
{
    if (m_failed)
        return;
    m_failed = true;
    if (m_inflater->status() == ParallelInflater::Status::ReadFailed) {
        CompressHelper::logReadFailure();
        return;
    }
    // A length prefix of 0 (or none) fails without the toolkit's reason line.
    if (m_inflater->inflatedSize() > 0)
        qWarning() << "qUncompress: Z_DATA_ERROR: Input data is corrupted";
    qWarning() << "[CompressHelper::uncompress] Failed to uncompress the data!";
}
