// Inflates a package payload (a 32-bit big-endian length prefix, then a zlib stream) on
// several threads where its blocks stand alone, handing the bytes out in order.
#pragma once

#include <QString>
#include <QtGlobal>

#include <memory>

class QIODevice;

class ParallelInflater
{
public:
    enum class Status {
        Inflating,  // read() has more to give
        Finished,   // the stream ended cleanly, checked and of the announced size
        Damaged,    // the payload is no sound stream (errorString() says why)
        ReadFailed, // the device gave fewer bytes than the payload's count
    };

    // Fastest takes ISA-L's inflate where the build has it, else zlib's; Zlib always zlib's.
    enum class Engine { Fastest, Zlib };

    // The payload is the next count bytes of device, read inside read() on the calling thread;
    // the device must outlive the inflater and is not touched by anyone else meanwhile. Blocks
    // are inflated on threads threads (0: every core).
    ParallelInflater(QIODevice *device, qint64 count, int threads = 0, Engine engine = Engine::Fastest);
    ~ParallelInflater();

    ParallelInflater(const ParallelInflater &) = delete;
    ParallelInflater &operator=(const ParallelInflater &) = delete;

    // Up to maxSize inflated bytes, in stream order. 0 once the stream ended cleanly: its
    // Adler-32 matched, the inflated size equals the length prefix and all count bytes were
    // read, so the device stands right after the payload. -1 after a failure; bytes handed
    // out before are then not to be trusted.
    qint64 read(char *data, qint64 maxSize);

    Status status() const;
    QString errorString() const;
    // The inflated size the length prefix announces, once the first read took it; -1 before.
    qint64 inflatedSize() const;

    // How the stream was inflated: blocks taken from the threads, and bytes that came from
    // the single-stream inflate (where a block did not stand alone, or the writer made none).
    qint64 parallelBlocks() const;
    qint64 singleStreamBytes() const;

    // Memory the inflater holds at most, whatever the payload's size (buffers of the blocks
    // in flight and the inflate states); below 64 MB for any number of threads, as the
    // blocks in flight are capped by bytes and no more workers start than blocks can be in
    // flight.
    static qint64 memoryBound(int threads);

private:
    class Private;
    std::unique_ptr<Private> d;
};
