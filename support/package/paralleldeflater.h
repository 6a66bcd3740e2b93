// Compresses one byte stream on several threads into one zlib stream (RFC 1950).
#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>

class ParallelDeflater
{
public:
    // Receives the compressed bytes in stream order, one call at a time: the blocks from the
    // deflater's own writer thread, so that output overlaps input; the header and the trailer
    // from the thread that calls write() and finish(). Whatever it touches is safe to read
    // once finish() has returned or the deflater is destroyed. Returning false stops the
    // compression.
    using Sink = std::function<bool(const char *data, qint64 size)>;

    // Input is cut into blocks of blockSize bytes; each block is deflated on its own, without
    // the bytes before it as a dictionary, and all but the last end with a full flush (an
    // empty stored block, 00 00 FF FF on a byte boundary), so the blocks join into one stream
    // that any inflater reads, and that ParallelInflater inflates block by block on several
    // threads. At most 2 * threads blocks are in flight at a time.
    // level is zlib's 0-9, or -1 for its default (6); threads 0 takes every core.
    ParallelDeflater(int level, int threads, Sink sink, qint64 blockSize = DefaultBlockSize);
    ~ParallelDeflater();

    ParallelDeflater(const ParallelDeflater &) = delete;
    ParallelDeflater &operator=(const ParallelDeflater &) = delete;

    bool write(const char *data, qint64 size);
    // Ends the stream: the last block, then the Adler-32 of all input. Nothing may be
    // written afterwards.
    bool finish();

    // Why write() or finish() failed: the sink refused, or zlib did.
    QString errorString() const;

    static constexpr qint64 DefaultBlockSize = 512 * 1024;

private:
    class Private;
    std::unique_ptr<Private> d;
};
