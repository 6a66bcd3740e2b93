#include "compresshelper.h"

#include "fshelper.h"
#include "packagestream.h"

#include <QBuffer>
#include <QDataStream>
#include <QDebug>

#include <zlib.h>

#include <memory>
#include <new>

namespace {

// Payloads of 2^31 bytes or more are not supported.
constexpr qint64 MaxPayload = qint64(1) << 31;
constexpr int ChunkSize = 64 * 1024;

// The length prefix: four big-endian bytes.
quint32 readLengthPrefix(const char *data)
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(data);
    return (quint32(bytes[0]) << 24) | (quint32(bytes[1]) << 16) | (quint32(bytes[2]) << 8)
        | quint32(bytes[3]);
}

enum class InflateResult { Done, Damaged, WriteFailed };

// Inflates the zlib stream of a payload chunk by chunk into out, so memory stays small
// whatever the prefix claims. Done when the stream ends cleanly after exactly expected bytes.
InflateResult inflateInto(QDataStream &out, const char *data, qint64 size, quint32 expected)
{
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        return InflateResult::Damaged;
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
    zs.avail_in = static_cast<uInt>(size);

    std::unique_ptr<char[]> chunk(new (std::nothrow) char[ChunkSize]);
    quint64 produced = 0;
    int result = chunk ? Z_OK : Z_MEM_ERROR;
    while (result == Z_OK) {
        zs.next_out = reinterpret_cast<Bytef *>(chunk.get());
        zs.avail_out = ChunkSize;
        result = inflate(&zs, Z_NO_FLUSH);
        const qint64 got = ChunkSize - zs.avail_out;
        produced += static_cast<quint64>(got);
        if (produced > expected) {
            result = Z_DATA_ERROR;
            break;
        }
        if (got > 0 && !FSHelper::data2stream(out, chunk.get(), got)) {
            inflateEnd(&zs);
            return InflateResult::WriteFailed;
        }
        // Input used up before the stream's end: the payload is cut off.
        if (result == Z_OK && zs.avail_in == 0 && got == 0)
            result = Z_BUF_ERROR;
    }
    inflateEnd(&zs);
    return result == Z_STREAM_END && produced == expected ? InflateResult::Done
                                                          : InflateResult::Damaged;
}

// When the stream reads from memory that holds all count bytes, the payload is inflated
// where it lies: copying a payload of hundreds of megabytes would double the peak memory.
// Returns a pointer to the payload and moves the stream past it; null for any other stream.
const char *payloadInMemory(QDataStream &in, qint64 count)
{
    const auto *buffer = qobject_cast<const QBuffer *>(in.device());
    if (!buffer || !buffer->isReadable() || count > PackageStream::bytes_left(in))
        return nullptr;
    const char *payload = buffer->data().constData() + buffer->pos();
    if (in.skipRawData(static_cast<int>(count)) != count)
        return nullptr;
    return payload;
}

} // namespace

bool CompressHelper::uncompress(QDataStream &out, QDataStream &in, qint64 count)
{
    if (count < 0 || count >= MaxPayload) {
        qWarning() << "[CompressHelper::uncompress] Not enough memory!";
        return false;
    }
    std::unique_ptr<char[]> copy;
    const char *payload = payloadInMemory(in, count);
    if (!payload) {
        if (!FSHelper::stream2data(copy, in, count))
            return false;
        payload = copy.get();
    }

    // A prefix of 0 would uncompress to nothing, which is no tree either.
    const quint32 expected = count >= 4 ? readLengthPrefix(payload) : 0;
    const InflateResult result = expected == 0
        ? InflateResult::Damaged
        : inflateInto(out, payload + 4, count - 4, expected);
    if (result == InflateResult::Damaged) {
        // The reason line that the toolkit's own uncompression gives for a damaged stream.
        if (expected != 0)
            qWarning() << "qUncompress: Z_DATA_ERROR: Input data is corrupted";
        qWarning() << "[CompressHelper::uncompress] Failed to uncompress the data!";
    }
    return result == InflateResult::Done;
}

QByteArray CompressHelper::compress(const QByteArray &data, int level)
{
    return qCompress(data, qBound(-1, level, 9));
}
