#include "paralleldeflater.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Deflate looks back at most 32 KiB, so that much of the previous block primes the next one
// and the ratio stays close to a single-threaded stream.
constexpr qint64 WindowSize = 32 * 1024;

struct Job
{
    std::vector<char> input;
    std::vector<char> dictionary;
    std::vector<char> output;
    bool last = false;
    bool done = false;
    bool failed = false;
    uLong adler = 0;
};

// Raw deflate of one block. All but the last end with a sync flush: an empty stored block
// that leaves the output byte-aligned and the stream open, so the next block's bytes follow
// directly. The last one ends with the final-block bit.
void deflateBlock(Job &job, int level)
{
    job.adler = adler32(adler32(0, Z_NULL, 0), reinterpret_cast<const Bytef *>(job.input.data()),
                        static_cast<uInt>(job.input.size()));
    z_stream zs{};
    if (deflateInit2(&zs, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        job.failed = true;
        return;
    }
    if (!job.dictionary.empty()
        && deflateSetDictionary(&zs, reinterpret_cast<const Bytef *>(job.dictionary.data()),
                                static_cast<uInt>(job.dictionary.size()))
            != Z_OK) {
        deflateEnd(&zs);
        job.failed = true;
        return;
    }
    // The bound covers a finished stream; a sync flush adds its empty stored block.
    job.output.resize(deflateBound(&zs, static_cast<uLong>(job.input.size())) + 16);
    zs.next_in = reinterpret_cast<Bytef *>(job.input.data());
    zs.avail_in = static_cast<uInt>(job.input.size());
    zs.next_out = reinterpret_cast<Bytef *>(job.output.data());
    zs.avail_out = static_cast<uInt>(job.output.size());
    const int result = deflate(&zs, job.last ? Z_FINISH : Z_SYNC_FLUSH);
    const bool complete = job.last ? result == Z_STREAM_END : result == Z_OK && zs.avail_out > 0;
    job.failed = !complete || zs.avail_in != 0;
    job.output.resize(job.output.size() - zs.avail_out);
    deflateEnd(&zs);
    std::vector<char>().swap(job.dictionary);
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
        for (int i = 0; i < threadCount; ++i)
            workers.emplace_back([this] { work(); });
    }

    ~Private()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        workAvailable.notify_all();
        for (std::thread &worker : workers)
            worker.join();
    }

    void work()
    {
        for (;;) {
            std::shared_ptr<Job> job;
            {
                std::unique_lock<std::mutex> lock(mutex);
                workAvailable.wait(lock, [this] { return stopping || !queue.empty(); });
                if (stopping)
                    return;
                job = queue.front();
                queue.pop_front();
            }
            deflateBlock(*job, level);
            {
                const std::lock_guard<std::mutex> lock(mutex);
                job->done = true;
            }
            jobDone.notify_all();
        }
    }

    bool emitHeader()
    {
        if (headerWritten)
            return true;
        headerWritten = true;
        const std::array<char, 2> header = zlibHeader(level);
        return deliver(header.data(), 2);
    }

    bool deliver(const char *data, qint64 size)
    {
        if (failed)
            return false;
        if (size > 0 && !sink(data, size))
            return fail(QStringLiteral("the output could not be written"));
        return true;
    }

    bool fail(const QString &reason)
    {
        if (!failed)
            error = reason;
        failed = true;
        return false;
    }

    void submit(bool last)
    {
        auto job = std::make_shared<Job>();
        job->last = last;
        job->input.swap(block);
        job->dictionary = tail;
        // The next block's dictionary: the last 32 KiB of everything so far.
        if (qint64(job->input.size()) >= WindowSize) {
            tail.assign(job->input.end() - WindowSize, job->input.end());
        } else {
            tail.insert(tail.end(), job->input.begin(), job->input.end());
            if (qint64(tail.size()) > WindowSize)
                tail.erase(tail.begin(), tail.end() - WindowSize);
        }
        inFlight.push_back(job);
        {
            const std::lock_guard<std::mutex> lock(mutex);
            queue.push_back(std::move(job));
        }
        workAvailable.notify_one();
        block.reserve(size_t(blockSize));
    }

    // Hands finished blocks to the sink in order; waits for the oldest while more than limit
    // blocks are in flight.
    bool drain(size_t limit)
    {
        while (!inFlight.empty()) {
            const std::shared_ptr<Job> job = inFlight.front();
            {
                std::unique_lock<std::mutex> lock(mutex);
                if (inFlight.size() <= limit && !job->done)
                    return true;
                jobDone.wait(lock, [&job] { return job->done; });
            }
            inFlight.pop_front();
            if (job->failed)
                return fail(QStringLiteral("zlib could not compress a block"));
            adler = adler32_combine(adler, job->adler, static_cast<z_off_t>(job->input.size()));
            if (!deliver(job->output.data(), qint64(job->output.size())))
                return false;
        }
        return true;
    }

    const int level;
    const qint64 blockSize;
    Sink sink;
    size_t maxInFlight = 2;

    std::vector<std::thread> workers;
    std::mutex mutex;
    std::condition_variable workAvailable;
    std::condition_variable jobDone;
    std::deque<std::shared_ptr<Job>> queue; // guarded by mutex
    bool stopping = false;                  // guarded by mutex

    // Only the calling thread touches these.
    std::deque<std::shared_ptr<Job>> inFlight;
    std::vector<char> block;
    std::vector<char> tail;
    uLong adler = adler32(0, Z_NULL, 0);
    bool headerWritten = false;
    bool finished = false;
    bool failed = false;
    QString error;
};

ParallelDeflater::ParallelDeflater(int level, int threads, Sink sink, qint64 blockSize)
    : d(std::make_unique<Private>(level, threads, std::move(sink), blockSize))
{
    d->block.reserve(size_t(d->blockSize));
}

ParallelDeflater::~ParallelDeflater() = default;

bool ParallelDeflater::write(const char *data, qint64 size)
{
    if (d->finished)
        return d->fail(QStringLiteral("the stream is already finished"));
    if (!d->emitHeader())
        return false;
    while (size > 0) {
        const qint64 room = d->blockSize - qint64(d->block.size());
        const qint64 take = qMin(room, size);
        d->block.insert(d->block.end(), data, data + take);
        data += take;
        size -= take;
        if (qint64(d->block.size()) == d->blockSize) {
            d->submit(false);
            if (!d->drain(d->maxInFlight - 1))
                return false;
        }
    }
    return !d->failed;
}

bool ParallelDeflater::finish()
{
    if (d->finished)
        return d->fail(QStringLiteral("the stream is already finished"));
    if (!d->emitHeader())
        return false;
    d->finished = true;
    d->submit(true);
    if (!d->drain(0))
        return false;
    const uLong adler = d->adler;
    const char trailer[4] = {char(adler >> 24), char((adler >> 16) & 0xFF), char((adler >> 8) & 0xFF),
                             char(adler & 0xFF)};
    return d->deliver(trailer, 4);
}

QString ParallelDeflater::errorString() const
{
    return d->error;
}
