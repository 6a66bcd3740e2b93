// Compressed payloads for the package tests: zpack's stream of blocks that stand alone, and
// single zlib streams as other writers make them (flushed or not), each behind the package's
// big-endian length prefix.
#pragma once

#include "paralleldeflater.h"

#include <QByteArray>
#include <QList>
#include <QRandomGenerator>

#include <zlib.h>

namespace ZlibPayloads {

constexpr qint64 KiB = 1024;
constexpr qint64 MiB = 1024 * KiB;
constexpr qint64 Block = 512 * KiB; // zpack's block size

// Text that repeats across block seams mixed with random runs that do not compress, and
// now and then the marker bytes 00 00 FF FF themselves.
inline QByteArray sampleData(qint64 size, quint32 seed = 2718, bool withMarkers = true)
{
    QRandomGenerator random(seed);
    QByteArray data;
    data.reserve(size);
    int line = 0;
    while (data.size() < size) {
        const int kind = random.bounded(8);
        if (kind == 0) {
            for (int i = 0; i < 300; ++i)
                data.append(char(random.bounded(256)));
        } else if (kind == 1 && withMarkers) {
            data.append(QByteArray::fromHex("0000ffff0000ffff"));
        } else {
            data.append(QByteArray("The queue keeps every transfer until it is done, line ")
                        + QByteArray::number(line++ % 50) + '\n');
        }
    }
    data.truncate(size);
    return data;
}

inline QByteArray lengthPrefix(qint64 size)
{
    const quint32 n = quint32(size);
    return QByteArray(1, char(n >> 24)) + char((n >> 16) & 0xFF) + char((n >> 8) & 0xFF) + char(n & 0xFF);
}

// zpack's payload: the prefix, then the parallel deflater's stream of standalone blocks.
inline QByteArray zpackPayload(const QByteArray &data, int level = 6, qint64 blockSize = Block)
{
    QByteArray stream;
    ParallelDeflater deflater(level, 4,
                              [&stream](const char *bytes, qint64 size) {
                                  stream.append(bytes, size);
                                  return true;
                              },
                              blockSize);
    deflater.write(data.constData(), data.size());
    deflater.finish();
    return lengthPrefix(data.size()) + stream;
}

// One zlib stream made by zlib itself, flushed with flush every flushEvery input bytes.
inline QByteArray zlibPayload(const QByteArray &data, int level, int flush, qint64 flushEvery, int windowBits = MAX_WBITS)
{
    z_stream zs{};
    deflateInit2(&zs, level, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    QByteArray stream(qsizetype(deflateBound(&zs, uLong(data.size())) + 64 * (data.size() / flushEvery + 1)),
                      Qt::Uninitialized);
    zs.next_out = reinterpret_cast<Bytef *>(stream.data());
    zs.avail_out = uInt(stream.size());
    for (qint64 at = 0; at < data.size() || at == 0; at += flushEvery) {
        const qint64 piece = qMin(flushEvery, data.size() - at);
        zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData() + at));
        zs.avail_in = uInt(piece);
        deflate(&zs, at + piece >= data.size() ? Z_FINISH : flush);
        if (at + piece >= data.size())
            break;
    }
    stream.truncate(stream.size() - zs.avail_out);
    deflateEnd(&zs);
    return lengthPrefix(data.size()) + stream;
}

// Where the full-flush markers of a stream end (the next block's start).
inline QList<qsizetype> markerEnds(const QByteArray &payload)
{
    QList<qsizetype> ends;
    const QByteArray marker = QByteArray::fromHex("0000ffff");
    for (qsizetype at = payload.indexOf(marker, 6); at >= 0; at = payload.indexOf(marker, at + 4))
        ends.append(at + 4);
    return ends;
}

} // namespace ZlibPayloads
