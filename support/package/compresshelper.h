// The package payload: a 32-bit big-endian count of the uncompressed bytes, then a zlib stream.
#pragma once

#include <QByteArray>
#include <QtGlobal>

class QDataStream;

class CompressHelper
{
public:
    // uncompress reads the compressed bytes, and writes the tree, in chunks of these sizes.
    static constexpr qint64 InputChunk = 256 * 1024;
    static constexpr qint64 OutputChunk = 1024 * 1024;
    // A payload holds the tree (at most 4 GiB - 1 bytes, the length prefix's limit) in a zlib
    // stream, which even stored without compression is only a little larger. A count of twice
    // that can be no payload at all.
    static constexpr qint64 MaxPayload = qint64(1) << 33;

    // Reads count compressed bytes from in and writes the uncompressed bytes to out, both in
    // chunks, so that memory stays the same whatever the payload's size. Fails (false, one
    // warning) for a negative count or one no payload can have, a payload shorter than count,
    // damaged data, a length prefix that does not match the data, a write that fails (a full
    // disk), and an empty result. Leaves in right after the payload on success. After a
    // failure a file behind out is cut back to where it stood, so no part of the tree stays
    // on the disk; the caller removes a file it made for the tree.
    static bool uncompress(QDataStream &out, QDataStream &in, qint64 count);

    // What every reader of a payload shares: the line for compressed bytes that cannot be
    // read, and taking back what a failed uncompression wrote to a file behind out since
    // start (a tree announced as nearly 4 GiB would otherwise keep the disk it filled full;
    // other devices are left as they are).
    static void logReadFailure();
    // True when a payload of count bytes can be read from a source holding available bytes;
    // otherwise false with the line for a count no payload can have, or for a payload cut
    // short. Every count is checked before anything is read.
    static bool payloadFits(qint64 count, qint64 available);
    static void discardOutput(QDataStream &out, qint64 start);

    // The payload format for data, at zlib level 0-9 (-1 for zlib's default).
    static QByteArray compress(const QByteArray &data, int level = -1);

    CompressHelper() = delete;
};
