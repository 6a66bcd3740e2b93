/*
 * Inflates a package payload from one data stream into another, one chunk at a time, so the whole
 * output is never held here. An inner function checks, inflates and writes; the public one notes
 * the output position first and has partial output discarded when the inner one fails.
 */
#include "paralleluncompress.h"

#include "compresshelper.h"
#include "fshelper.h"
#include "packagestream.h"
#include "parallelinflater.h"

#include <QDataStream>
#include <QDebug>
#include <QIODevice>

#include <memory>
#include <new>

namespace {

// The chunk of CompressHelper::uncompress.
constexpr qint64 OutputChunk = CompressHelper::OutputChunk;

bool uncompressInto(QDataStream &out, QDataStream &in, qint64 count)
{
    if (!CompressHelper::payloadFits(count, PackageStream::bytes_left(in)))
        return false;
    QIODevice *device = in.device();
    // A length prefix of 0 (or none) fails without the toolkit's reason line.
    const QByteArray prefix = device->peek(4);
    // Settled before the inflater starts, since its reads consume these four bytes; a count of 3
    // already makes this true.
    const bool noLength = count < 4 || prefix == QByteArray(4, '\0');
    const std::unique_ptr<char[]> chunk(new (std::nothrow) char[OutputChunk]);
    if (!chunk) {
        qWarning() << "[CompressHelper::uncompress] Not enough memory!";
        return false;
    }
    ParallelInflater inflater(device, count);
    qint64 n = 0;
    // Both 0 (clean end) and -1 (failure) end the loop, so only the status below tells them apart.
    while ((n = inflater.read(chunk.get(), OutputChunk)) > 0) {
        if (!FSHelper::data2stream(out, chunk.get(), n))
            return false;
    }
    switch (inflater.status()) {
    case ParallelInflater::Status::Finished:
        return true;
    case ParallelInflater::Status::ReadFailed:
        CompressHelper::logReadFailure();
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
    // Noted before the first write, because damage may show only after earlier chunks went out; -1
    // means out has no device.
    const qint64 start = out.device() ? out.device()->pos() : -1;
    if (uncompressInto(out, in, count))
        return true;
    CompressHelper::discardOutput(out, start);
    return false;
}
