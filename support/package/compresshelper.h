// The package payload: a 32-bit big-endian count of the uncompressed bytes, then a zlib stream.
#pragma once

#include <QByteArray>
#include <QtGlobal>

class QDataStream;

class CompressHelper
{
public:
    // Reads count compressed bytes from in and writes the uncompressed bytes to out. Fails
    // (false, one warning) for a negative count or one of 2^31 or more, a payload shorter than
    // count, damaged data, a length prefix that does not match the data, and an empty result.
    // Memory use does not depend on what the length prefix claims.
    static bool uncompress(QDataStream &out, QDataStream &in, qint64 count);

    // The payload format for data, at zlib level 0-9 (-1 for zlib's default).
    static QByteArray compress(const QByteArray &data, int level = -1);

    CompressHelper() = delete;
};
