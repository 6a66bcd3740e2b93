#include "compresshelper.h"

#include "fshelper.h"
#include "packagestream.h"

#include <QDataStream>
#include <QDebug>

#include <zlib.h>

#include <climits>
#include <memory>
#include <new>

namespace {

// A payload holds the tree (at most 4 GiB - 1 bytes, the length prefix's limit) in a zlib
// stream, which even stored without compression is only a little larger. A count of twice
// that can be no payload at all.
constexpr qint64 MaxPayload = qint64(1) << 33;
constexpr qint64 InputChunk = CompressHelper::InputChunk;
constexpr qint64 OutputChunk = CompressHelper::OutputChunk;

// The length prefix: four big-endian bytes.
quint32 readLengthPrefix(const char *data)
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(data);
    return (quint32(bytes[0]) << 24) | (quint32(bytes[1]) << 16) | (quint32(bytes[2]) << 8)
        | quint32(bytes[3]);
}

void logReadFailure()
{
    // The line of the step that reads the compressed bytes, as before they were streamed.
    qWarning() << "[FSHelper::stream2data] Failed to read data from the stream!";
}

// Skips count bytes of in, in pieces its int-sized interface can take.
bool skipAll(QDataStream &in, qint64 count)
{
    while (count > 0) {
        const int piece = static_cast<int>(qMin<qint64>(count, INT_MAX));
        if (in.skipRawData(piece) != piece)
            return false;
        count -= piece;
    }
    return true;
}

enum class InflateResult { Done, Damaged, ReadFailed, WriteFailed };

// Inflates the zlib stream that fills the next remaining bytes of in, chunk by chunk, into
// out. Done when the stream ends cleanly after exactly expected bytes. Bytes of the payload
// after the stream's end are left unread.
InflateResult inflateInto(QDataStream &out, QDataStream &in, qint64 &remaining, quint32 expected)
{
    std::unique_ptr<char[]> input(new (std::nothrow) char[InputChunk]);
    std::unique_ptr<char[]> output(new (std::nothrow) char[OutputChunk]);
    z_stream zs{};
    if (!input || !output || inflateInit(&zs) != Z_OK)
        return InflateResult::Damaged;

    quint64 produced = 0;
    int result = Z_OK;
    InflateResult outcome = InflateResult::Damaged;
    while (true) {
        if (zs.avail_in == 0 && remaining > 0) {
            const int wanted = static_cast<int>(qMin(InputChunk, remaining));
            if (in.readRawData(input.get(), wanted) != wanted) {
                outcome = InflateResult::ReadFailed;
                break;
            }
            remaining -= wanted;
            zs.next_in = reinterpret_cast<Bytef *>(input.get());
            zs.avail_in = static_cast<uInt>(wanted);
        }
        zs.next_out = reinterpret_cast<Bytef *>(output.get());
        zs.avail_out = static_cast<uInt>(OutputChunk);
        result = inflate(&zs, Z_NO_FLUSH);
        const qint64 got = OutputChunk - zs.avail_out;
        produced += static_cast<quint64>(got);
        // More than the prefix announced: damaged, and nothing more is written.
        if (produced > expected)
            break;
        if (got > 0 && !FSHelper::data2stream(out, output.get(), got)) {
            outcome = InflateResult::WriteFailed;
            break;
        }
        if (result == Z_STREAM_END) {
            outcome = produced == expected ? InflateResult::Done : InflateResult::Damaged;
            break;
        }
        // A damaged stream, or its input used up before its end: the payload is cut off.
        if (result != Z_OK && result != Z_BUF_ERROR)
            break;
        if (zs.avail_in == 0 && remaining == 0 && got == 0)
            break;
    }
    inflateEnd(&zs);
    return outcome;
}

} // namespace

bool CompressHelper::uncompress(QDataStream &out, QDataStream &in, qint64 count)
{
    if (count < 0 || count > MaxPayload) {
        qWarning() << "[CompressHelper::uncompress] Not enough memory!";
        return false;
    }
    // Every count is checked against the bytes that are there before anything is read.
    if (count > PackageStream::bytes_left(in)) {
        logReadFailure();
        return false;
    }

    char prefix[4] = {};
    const int prefixSize = static_cast<int>(qMin<qint64>(count, 4));
    if (in.readRawData(prefix, prefixSize) != prefixSize) {
        logReadFailure();
        return false;
    }
    qint64 remaining = count - prefixSize;
    // A prefix of 0 would uncompress to nothing, which is no tree either.
    const quint32 expected = prefixSize == 4 ? readLengthPrefix(prefix) : 0;
    const InflateResult result = expected == 0 ? InflateResult::Damaged
                                               : inflateInto(out, in, remaining, expected);
    switch (result) {
    case InflateResult::Done:
        break;
    case InflateResult::Damaged:
        // The reason line that the toolkit's own uncompression gives for a damaged stream.
        if (expected != 0)
            qWarning() << "qUncompress: Z_DATA_ERROR: Input data is corrupted";
        qWarning() << "[CompressHelper::uncompress] Failed to uncompress the data!";
        return false;
    case InflateResult::ReadFailed:
        logReadFailure();
        return false;
    case InflateResult::WriteFailed:
        return false;
    }
    // The stream ends right after the payload, however early the zlib stream ended.
    if (!skipAll(in, remaining)) {
        logReadFailure();
        return false;
    }
    return true;
}

QByteArray CompressHelper::compress(const QByteArray &data, int level)
{
    return qCompress(data, qBound(-1, level, 9));
}
