#include "paralleluncompress.h"

#include "fshelper.h"
#include "packagestream.h"
#include "parallelinflater.h"

#include <QDataStream>
#include <QDebug>
#include <QFileDevice>

#include <memory>
#include <new>

namespace {

// The bounds and lines of CompressHelper::uncompress.
constexpr qint64 MaxPayload = qint64(1) << 33;
constexpr qint64 OutputChunk = 1024 * 1024;

void logReadFailure()
{
    qWarning() << "[FSHelper::stream2data] Failed to read data from the stream!";
}

bool uncompressInto(QDataStream &out, QDataStream &in, qint64 count)
{
    if (count < 0 || count > MaxPayload) {
        qWarning() << "[CompressHelper::uncompress] Not enough memory!";
        return false;
    }
    if (count > PackageStream::bytes_left(in)) {
        logReadFailure();
        return false;
    }
    QIODevice *device = in.device();
    // A length prefix of 0 (or none) fails without the toolkit's reason line.
    const QByteArray prefix = device->peek(4);
    const bool noLength = count < 4 || prefix == QByteArray(4, '\0');
    const std::unique_ptr<char[]> chunk(new (std::nothrow) char[OutputChunk]);
    if (!chunk) {
        qWarning() << "[CompressHelper::uncompress] Not enough memory!";
        return false;
    }
    ParallelInflater inflater(device, count);
    qint64 n = 0;
    while ((n = inflater.read(chunk.get(), OutputChunk)) > 0) {
        if (!FSHelper::data2stream(out, chunk.get(), n))
            return false;
    }
    switch (inflater.status()) {
    case ParallelInflater::Status::Finished:
        return true;
    case ParallelInflater::Status::ReadFailed:
        logReadFailure();
        return false;
    default:
        if (!noLength)
            qWarning() << "qUncompress: Z_DATA_ERROR: Input data is corrupted";
        qWarning() << "[CompressHelper::uncompress] Failed to uncompress the data!";
        return false;
    }
}

} // namespace

bool ParallelUncompress::uncompress(QDataStream &out, QDataStream &in, qint64 count)
{
    const qint64 start = out.device() ? out.device()->pos() : -1;
    if (uncompressInto(out, in, count))
        return true;
    // What a failed uncompression wrote to a file goes, as with CompressHelper.
    if (auto *file = qobject_cast<QFileDevice *>(out.device()); file && start >= 0) {
        file->resize(start);
        file->seek(start);
    }
    return false;
}
