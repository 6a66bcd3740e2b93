// The package reader's uncompression (CompressHelper::uncompress) done with ParallelInflater:
// the same contract, results and log lines, so a caller can switch between the two.
#pragma once

#include <QtGlobal>

class QDataStream;

class ParallelUncompress
{
public:
    // As CompressHelper::uncompress: reads count payload bytes from in and writes the
    // inflated tree to out; false (with the same warning lines) for a negative or impossible
    // count, a payload shorter than count, damage, a length prefix that does not match, or a
    // failed write, after which a file behind out is cut back to where it stood.
    static bool uncompress(QDataStream &out, QDataStream &in, qint64 count);

    ParallelUncompress() = delete;
};
