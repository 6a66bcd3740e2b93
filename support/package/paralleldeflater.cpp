#include "paralleldeflater.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Deflate looks back at most 32 KiB; a block must hold at least that much.
constexpr qint64 WindowSize = 32 * 1024;

// One block on its way through the workers. Jobs are reused, so that no block costs fresh
// (page-faulting, zeroed) memory.
struct Job
{
    Job(qint64 inputCapacity, qint64 outputCapacity)
        : input(new char[size_t(inputCapacity)])
        , output(new char[size_t(outputCapacity)])
        , outputCapacity(outputCapacity)
    {
    }

    std::unique_ptr<char[]> input;
    std::unique_ptr<char[]> output;
    const qint64 outputCapacity;
    qint64 inputSize = 0;
    qint64 outputSize = 0;
    bool last = false;
    bool done = false;
    bool failed = false;
    uLong adler = 0;
};

// Raw deflate of one block on a worker's own fresh stream, with no dictionary: nothing in it
// refers back past its start, so a reader may inflate it without the blocks before it. All
// but the last end with a full flush: an empty stored block (the bytes 00 00 FF FF on a byte
// boundary) that leaves the stream open, so the next block's bytes follow directly and a
// reader finds the block starts by that marker. The last one ends with the final-block bit.
void deflateBlock(z_stream &zs, Job &job)
{
    job.adler = adler32(adler32(0, Z_NULL, 0), reinterpret_cast<const Bytef *>(job.input.get()),
                        static_cast<uInt>(job.inputSize));
    job.failed = true;
    job.outputSize = 0;
    if (deflateReset(&zs) != Z_OK)
        return;
    zs.next_in = reinterpret_cast<Bytef *>(job.input.get());
    zs.avail_in = static_cast<uInt>(job.inputSize);
    zs.next_out = reinterpret_cast<Bytef *>(job.output.get());
    zs.avail_out = static_cast<uInt>(job.outputCapacity);
    const int result = deflate(&zs, job.last ? Z_FINISH : Z_FULL_FLUSH);
    const bool complete = job.last ? result == Z_STREAM_END : result == Z_OK && zs.avail_out > 0;
    job.failed = !complete || zs.avail_in != 0;
    job.outputSize = job.outputCapacity - zs.avail_out;
}

// The two header bytes zlib itself writes for a 32 KiB window at this level.
std::array<char, 2> zlibHeader(int level)
{
    const int levelFlags = (level == -1 || level == 6) ? 2 : level < 2 ? 0 : level < 6 ? 1 : 3;
    unsigned header = (Z_DEFLATED + ((MAX_WBITS - 8) << 4)) << 8;
    header |= unsigned(levelFlags) << 6;
    header += 31 - (header % 31);
    return {char(header >> 8), char(header & 0xFF)};
}

} // namespace

class ParallelDeflater::Private
{
public:
    Private(int level, int threadCount, Sink sink, qint64 blockSize)
        : level(qBound(-1, level, 9))
        , blockSize(qMax<qint64>(WindowSize, blockSize))
        , sink(std::move(sink))
    {
        if (threadCount <= 0)
            threadCount = int(qMax(1u, std::thread::hardware_concurrency()));
        maxInFlight = size_t(2 * threadCount);
        // The bound covers a finished stream; a full flush adds its empty stored block.
        z_stream zs{};
        if (deflateInit2(&zs, this->level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK) {
            outputCapacity = qint64(deflateBound(&zs, uLong(this->blockSize))) + 16;
            deflateEnd(&zs);
        } else {
            failed = true;
            error = QStringLiteral("zlib could not start");
        }
        for (int i = 0; i < threadCount; ++i)
            workers.emplace_back([this] { compressBlocks(); });
        writer = std::thread([this] { deliverBlocks(); });
    }

    ~Private()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        workAvailable.notify_all();
        changed.notify_all();
        for (std::thread &worker : workers)
            worker.join();
        writer.join();
    }

    void compressBlocks()
    {
        z_stream zs{};
        const bool ready = deflateInit2(&zs, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK;
        for (;;) {
            std::shared_ptr<Job> job;
            {
                std::unique_lock<std::mutex> lock(mutex);
                workAvailable.wait(lock, [this] { return stopping || !queue.empty(); });
                if (stopping)
                    break;
                job = queue.front();
                queue.pop_front();
            }
            if (ready)
                deflateBlock(zs, *job);
            else
                job->failed = true;
            {
                const std::lock_guard<std::mutex> lock(mutex);
                job->done = true;
            }
            changed.notify_all();
        }
        if (ready)
            deflateEnd(&zs);
    }

    // Hands the blocks to the sink in stream order, on a thread of its own, so that writing
    // the output overlaps reading the input. After a failure blocks are dropped.
    void deliverBlocks()
    {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            changed.wait(lock, [this] { return stopping || (!inFlight.empty() && inFlight.front()->done); });
            if (stopping)
                return;
            const std::shared_ptr<Job> job = inFlight.front();
            const bool dropped = failed;
            lock.unlock();
            QString reason;
            if (!dropped && job->failed) {
                reason = QStringLiteral("zlib could not compress a block");
            } else if (!dropped) {
                adler = adler32_combine(adler, job->adler, static_cast<z_off_t>(job->inputSize));
                if (job->outputSize > 0 && !sink(job->output.get(), job->outputSize))
                    reason = QStringLiteral("the output could not be written");
            }
            lock.lock();
            if (!reason.isEmpty())
                failLocked(reason);
            inFlight.pop_front();
            spare.push_back(job);
            changed.notify_all();
        }
    }

    void failLocked(const QString &reason)
    {
        if (!failed)
            error = reason;
        failed = true;
    }

    bool fail(const QString &reason)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        failLocked(reason);
        return false;
    }

    bool hasFailed()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return failed;
    }

    // The header and the trailer go out from the calling thread, while no block is in flight.
    bool deliver(const char *data, qint64 size)
    {
        if (hasFailed())
            return false;
        if (size > 0 && !sink(data, size))
            return fail(QStringLiteral("the output could not be written"));
        return true;
    }

    bool emitHeader()
    {
        if (headerWritten)
            return !hasFailed();
        headerWritten = true;
        const std::array<char, 2> header = zlibHeader(level);
        return deliver(header.data(), 2);
    }

    // The job being filled, taken from the delivered ones when there are any.
    Job &filling()
    {
        if (!current) {
            {
                const std::lock_guard<std::mutex> lock(mutex);
                if (!spare.empty()) {
                    current = std::move(spare.back());
                    spare.pop_back();
                }
            }
            if (!current)
                current = std::make_shared<Job>(blockSize, outputCapacity);
            current->inputSize = 0;
            current->done = false;
            current->failed = false;
        }
        return *current;
    }

    // Queues the filled job once fewer than the limit are in flight.
    bool submit(bool last)
    {
        std::shared_ptr<Job> job = std::move(current);
        job->last = last;
        {
            std::unique_lock<std::mutex> lock(mutex);
            changed.wait(lock, [this] { return failed || inFlight.size() < maxInFlight; });
            if (failed)
                return false;
            inFlight.push_back(job);
            queue.push_back(std::move(job));
        }
        workAvailable.notify_one();
        return true;
    }

    // Waits until every queued block is delivered (or dropped after a failure).
    bool waitDelivered()
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [this] { return inFlight.empty(); });
        return !failed;
    }

    const int level;
    const qint64 blockSize;
    Sink sink;
    size_t maxInFlight = 2;
    qint64 outputCapacity = 0;

    std::vector<std::thread> workers;
    std::thread writer;
    std::mutex mutex;
    std::condition_variable workAvailable; // workers wait for queued blocks
    std::condition_variable changed;       // a block was done, delivered or queued
    // Guarded by mutex:
    std::deque<std::shared_ptr<Job>> queue;    // waiting for a worker
    std::deque<std::shared_ptr<Job>> inFlight; // queued and not yet delivered, in order
    std::vector<std::shared_ptr<Job>> spare;
    bool stopping = false;
    bool failed = false;
    QString error;
    uLong adler = adler32(0, Z_NULL, 0); // written by the writer thread only

    // Only the calling thread touches these.
    std::shared_ptr<Job> current;
    bool headerWritten = false;
    bool finished = false;
};

ParallelDeflater::ParallelDeflater(int level, int threads, Sink sink, qint64 blockSize)
    : d(std::make_unique<Private>(level, threads, std::move(sink), blockSize))
{
}

ParallelDeflater::~ParallelDeflater() = default;

bool ParallelDeflater::write(const char *data, qint64 size)
{
    if (d->finished)
        return d->fail(QStringLiteral("the stream is already finished"));
    if (!d->emitHeader())
        return false;
    while (size > 0) {
        Job &job = d->filling();
        const qint64 take = qMin(d->blockSize - job.inputSize, size);
        std::memcpy(job.input.get() + job.inputSize, data, size_t(take));
        job.inputSize += take;
        data += take;
        size -= take;
        if (job.inputSize == d->blockSize && !d->submit(false))
            return false;
    }
    return !d->hasFailed();
}

bool ParallelDeflater::finish()
{
    if (d->finished)
        return d->fail(QStringLiteral("the stream is already finished"));
    if (!d->emitHeader())
        return false;
    d->finished = true;
    d->filling();
    if (!d->submit(true) || !d->waitDelivered())
        return false;
    uLong adler = 0;
    {
        const std::lock_guard<std::mutex> lock(d->mutex);
        adler = d->adler;
    }
    const char trailer[4] = {char(adler >> 24), char((adler >> 16) & 0xFF), char((adler >> 8) & 0xFF),
                             char(adler & 0xFF)};
    return d->deliver(trailer, 4);
}

QString ParallelDeflater::errorString() const
{
    const std::lock_guard<std::mutex> lock(d->mutex);
    return d->error;
}
