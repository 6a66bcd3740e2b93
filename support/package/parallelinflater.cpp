#include "parallelinflater.h"

#include <QIODevice>

#ifdef ZANDREL_HAVE_ISAL
#include <isa-l/igzip_lib.h>
#endif
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

// How the payload is cut: a writer whose blocks stand alone ends each but the last with a
// full flush, an empty stored block whose last four bytes are 00 00 FF FF on a byte boundary.
// Every such pattern is a candidate block start; the compressed bytes between two candidates
// form a segment. A segment that starts at a candidate is inflated on a worker thread as raw
// deflate without any dictionary. Segments are taken in order, and a worker's output is
// trusted only when the stream before the segment ended exactly at its start between two
// deflate blocks (true at the stream's start, and after every trusted segment) and the worker
// itself inflated the whole segment without an error (a distance back beyond the segment's
// start is one) and ended between two blocks with no bits left over, or with the final block.
// Then the single-stream decoder would have been in the same state at the segment's start,
// and its output can only be the same. Everything else (a pattern inside a block, a segment
// that refers back, a damaged one) goes to the single-stream inflate, started at that
// segment with the last 32 KiB of output as its dictionary (on the engine the workers use,
// ISA-L's where the build has it, so that another writer's payload inflates as fast as one
// stream does without any blocks); it hands back to the workers
// when it stands between two blocks at a candidate again. A stream whose very first segment
// is in doubt is inflated as one zlib stream from its header on, as CompressHelper does.

namespace {

constexpr qint64 SegmentCapacity = 1024 * 1024; // compressed bytes of one segment at most
constexpr qint64 OutputCapacity = 1024 * 1024;  // inflated bytes a worker may give one segment
constexpr qint64 ReadPiece = 128 * 1024;
// The segments cut ahead of the caller, with their inflated bytes, hold at most this much,
// whatever the number of cores: more workers than segments in flight would only wait.
constexpr qint64 InFlightBytes = 32 * 1024 * 1024;
constexpr int MaxInFlight = int(InFlightBytes / (SegmentCapacity + OutputCapacity));
constexpr qint64 InflateStateBytes = 512 * 1024; // an inflate state with its window, generously
constexpr qint64 WindowSize = 32 * 1024;
constexpr qint64 SingleStreamPiece = 1 << 30; // what zlib's unsigned counts take at a time
constexpr char Marker[4] = {0, 0, char(0xFF), char(0xFF)};

quint32 adlerOf(quint32 adler, const char *data, qint64 size)
{
#ifdef ZANDREL_HAVE_ISAL
    return isal_adler32(adler, reinterpret_cast<const unsigned char *>(data), quint64(size));
#else
    while (size > 0) {
        const qint64 piece = qMin<qint64>(size, SingleStreamPiece);
        adler = quint32(adler32(adler, reinterpret_cast<const Bytef *>(data), uInt(piece)));
        data += piece;
        size -= piece;
    }
    return adler;
#endif
}

enum class Step { Going, Ended, Damaged };

// One call of zlib's inflate into room bytes at output; written tells how many it made.
Step zlibStep(z_stream &stream, char *output, qint64 room, qint64 &written)
{
    stream.next_out = reinterpret_cast<Bytef *>(output);
    stream.avail_out = uInt(room);
    const int result = ::inflate(&stream, Z_NO_FLUSH);
    written = room - stream.avail_out;
    if (result == Z_STREAM_END)
        return Step::Ended;
    return result == Z_OK || result == Z_BUF_ERROR ? Step::Going : Step::Damaged;
}

// Raw deflate (no zlib header or trailer), block by block.
class RawInflate
{
public:
    virtual ~RawInflate() = default;
    // Starts a stream at a block boundary, with up to 32 KiB of earlier output as dictionary.
    virtual bool start(const char *dictionary, qint64 size) = 0;
    virtual void setInput(const char *data, qint64 size) = 0;
    virtual bool needsInput() const = 0;
    virtual Step inflate(char *output, qint64 room, qint64 &written) = 0;
    // True when all input is used, the stream stands between two blocks and no bit of the
    // last byte is left over.
    virtual bool atBlockBoundary() const = 0;
    // After Ended: the whole bytes of the input given last that follow the deflate data, or
    // -1 when the inflater cannot tell.
    virtual qint64 unusedInput() const = 0;
};

class ZlibRawInflate : public RawInflate
{
public:
    ZlibRawInflate() { m_ready = inflateInit2(&m_stream, -MAX_WBITS) == Z_OK; }
    ~ZlibRawInflate() override
    {
        if (m_ready)
            inflateEnd(&m_stream);
    }

    bool start(const char *dictionary, qint64 size) override
    {
        if (!m_ready || inflateReset(&m_stream) != Z_OK)
            return false;
        return size == 0
            || inflateSetDictionary(&m_stream, reinterpret_cast<const Bytef *>(dictionary), uInt(size)) == Z_OK;
    }

    void setInput(const char *data, qint64 size) override
    {
        m_stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
        m_stream.avail_in = uInt(size);
    }

    bool needsInput() const override { return m_stream.avail_in == 0; }

    Step inflate(char *output, qint64 room, qint64 &written) override
    {
        room = qMin(room, SingleStreamPiece);
        return zlibStep(m_stream, output, room, written);
    }

    // data_type: the bits left in the last byte, +64 inside the final block, +128 when
    // inflate waits for the next block's header.
    bool atBlockBoundary() const override
    {
        return m_stream.avail_in == 0 && (m_stream.data_type & 128) != 0 && (m_stream.data_type & 64) == 0
            && (m_stream.data_type & 63) == 0;
    }

    qint64 unusedInput() const override { return m_stream.avail_in; }

private:
    z_stream m_stream{};
    bool m_ready = false;
};

#ifdef ZANDREL_HAVE_ISAL
class IsalRawInflate : public RawInflate
{
public:
    IsalRawInflate()
        : m_state(new (std::nothrow) inflate_state)
    {
    }

    bool start(const char *dictionary, qint64 size) override
    {
        if (!m_state)
            return false;
        isal_inflate_init(m_state.get());
        m_state->crc_flag = ISAL_DEFLATE;
        return size == 0
            || isal_inflate_set_dict(m_state.get(), reinterpret_cast<uint8_t *>(const_cast<char *>(dictionary)),
                                     uint32_t(size))
            == COMP_OK;
    }

    void setInput(const char *data, qint64 size) override
    {
        m_state->next_in = reinterpret_cast<uint8_t *>(const_cast<char *>(data));
        m_state->avail_in = uint32_t(size);
    }

    bool needsInput() const override { return m_state->avail_in == 0; }

    Step inflate(char *output, qint64 room, qint64 &written) override
    {
        room = qMin(room, SingleStreamPiece);
        m_state->next_out = reinterpret_cast<uint8_t *>(output);
        m_state->avail_out = uint32_t(room);
        const int result = isal_inflate(m_state.get());
        written = room - m_state->avail_out;
        if (result != ISAL_DECOMP_OK)
            return Step::Damaged;
        return m_state->block_state == ISAL_BLOCK_FINISH ? Step::Ended : Step::Going;
    }

    // ISA-L buffers input bits (read_in) and the bytes of a header that the input cut short
    // (tmp_in_buffer); only with both empty, and all output handed out, is the position
    // exactly the end of the input. It then waits for a new block's header: in NEW_HDR, or
    // in HDR when it began reading one and found no byte of it.
    bool atBlockBoundary() const override
    {
        return m_state->avail_in == 0 && m_state->read_in_length == 0 && m_state->tmp_in_size == 0
            && m_state->tmp_out_valid == m_state->tmp_out_processed && m_state->bfinal == 0
            && (m_state->block_state == ISAL_BLOCK_NEW_HDR || m_state->block_state == ISAL_BLOCK_HDR);
    }

    qint64 unusedInput() const override
    {
        if (m_state->tmp_in_size != 0)
            return -1;
        return qint64(m_state->avail_in) + m_state->read_in_length / 8;
    }

private:
    std::unique_ptr<inflate_state> m_state;
};
#endif

std::unique_ptr<RawInflate> makeRawInflate(ParallelInflater::Engine engine)
{
#ifdef ZANDREL_HAVE_ISAL
    if (engine == ParallelInflater::Engine::Fastest)
        return std::make_unique<IsalRawInflate>();
#else
    (void)engine;
#endif
    return std::make_unique<ZlibRawInflate>();
}

// One zlib stream from its header on, as the package reader always inflated it: the
// inflater reads the header and checks the Adler-32 itself.
class WholeStreamInflate
{
public:
    explicit WholeStreamInflate(ParallelInflater::Engine engine)
    {
#ifdef ZANDREL_HAVE_ISAL
        m_isal = engine == ParallelInflater::Engine::Fastest;
        if (m_isal) {
            m_state.reset(new (std::nothrow) inflate_state);
            if (m_state) {
                isal_inflate_init(m_state.get());
                m_state->crc_flag = ISAL_ZLIB;
            }
            m_ready = bool(m_state);
            return;
        }
#else
        (void)engine;
#endif
        m_ready = inflateInit(&m_stream) == Z_OK;
    }

    ~WholeStreamInflate()
    {
        if (!m_isal && m_ready)
            inflateEnd(&m_stream);
    }

    WholeStreamInflate(const WholeStreamInflate &) = delete;
    WholeStreamInflate &operator=(const WholeStreamInflate &) = delete;

    bool isReady() const { return m_ready; }

    void setInput(const char *data, qint64 size)
    {
#ifdef ZANDREL_HAVE_ISAL
        if (m_isal) {
            m_state->next_in = reinterpret_cast<uint8_t *>(const_cast<char *>(data));
            m_state->avail_in = uint32_t(size);
            return;
        }
#endif
        m_stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
        m_stream.avail_in = uInt(size);
    }

    bool needsInput() const
    {
#ifdef ZANDREL_HAVE_ISAL
        if (m_isal)
            return m_state->avail_in == 0;
#endif
        return m_stream.avail_in == 0;
    }

    Step inflate(char *output, qint64 room, qint64 &written)
    {
        room = qMin(room, SingleStreamPiece);
#ifdef ZANDREL_HAVE_ISAL
        if (m_isal) {
            m_state->next_out = reinterpret_cast<uint8_t *>(output);
            m_state->avail_out = uint32_t(room);
            const int result = isal_inflate(m_state.get());
            written = room - m_state->avail_out;
            if (result != ISAL_DECOMP_OK)
                return Step::Damaged;
            return m_state->block_state == ISAL_BLOCK_FINISH ? Step::Ended : Step::Going;
        }
#endif
        return zlibStep(m_stream, output, room, written);
    }

private:
    bool m_isal = false;
    bool m_ready = false;
#ifdef ZANDREL_HAVE_ISAL
    std::unique_ptr<inflate_state> m_state;
#endif
    z_stream m_stream{};
};

// One segment on its way through the workers. Jobs are reused, so that their buffers are
// paged in once.
struct Job
{
    enum class Verdict { Doubt, Boundary, StreamEnd };

    std::unique_ptr<char[]> input{new (std::nothrow) char[size_t(SegmentCapacity)]};
    std::unique_ptr<char[]> output{new (std::nothrow) char[size_t(OutputCapacity)]};
    qint64 inputSize = 0;
    qint64 outputSize = 0;
    bool atCandidate = false; // starts at the stream's start or right after a marker
    bool done = false;
    Verdict verdict = Verdict::Doubt;
    qint64 unusedInput = 0; // StreamEnd: bytes of input after the deflate data
    quint32 adler = 1;
};

// Inflates one segment as if it began a stream, and says whether it can be trusted.
void inflateSegment(RawInflate &inflater, Job &job)
{
    job.verdict = Job::Verdict::Doubt;
    job.outputSize = 0;
    if (!inflater.start(nullptr, 0))
        return;
    inflater.setInput(job.input.get(), job.inputSize);
    qint64 written = 0;
    const Step step = inflater.inflate(job.output.get(), OutputCapacity, written);
    job.outputSize = written;
    if (step == Step::Ended) {
        job.unusedInput = inflater.unusedInput();
        if (job.unusedInput >= 0)
            job.verdict = Job::Verdict::StreamEnd;
    } else if (step == Step::Going && inflater.atBlockBoundary()) {
        job.verdict = Job::Verdict::Boundary;
    }
    if (job.verdict != Job::Verdict::Doubt)
        job.adler = adlerOf(1, job.output.get(), job.outputSize);
}

quint32 bigEndian32(const unsigned char *bytes)
{
    return (quint32(bytes[0]) << 24) | (quint32(bytes[1]) << 16) | (quint32(bytes[2]) << 8) | quint32(bytes[3]);
}

} // namespace

class ParallelInflater::Private
{
public:
    enum class Mode {
        Header,       // nothing read yet
        Parallel,     // between two blocks: the next segment's worker output may be trusted
        SingleStream, // raw inflate from a block boundary inside the stream, with a dictionary
        WholeStream,  // the whole zlib stream on one inflater, as the format's reader always did
        Trailer,      // the deflate data ended: the Adler-32 follows
        Drain,        // checked: what follows the stream in the payload is read and dropped
        Done,
    };

    Private(QIODevice *device, qint64 count, int threadCount, Engine engine)
        : device(device)
        , engine(engine)
        , remaining(qMax<qint64>(0, count))
    {
        maxInFlight = size_t(inFlightFor(threadCount));
        if (count < 0)
            fail(Status::Damaged, QStringLiteral("a negative payload size"));
        const int workerCount = workersFor(threadCount);
        for (int i = 0; i < workerCount; ++i)
            workers.emplace_back([this] { inflateSegments(); });
    }

    static int threadsOrCores(int threads)
    {
        return threads > 0 ? threads : int(qMax(1u, std::thread::hardware_concurrency()));
    }

    static int inFlightFor(int threads) { return qBound(2, 2 * threadsOrCores(threads), MaxInFlight); }

    static int workersFor(int threads) { return qMin(threadsOrCores(threads), inFlightFor(threads)); }

    ~Private()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        workAvailable.notify_all();
        spaceAvailable.notify_all();
        if (reader.joinable())
            reader.join();
        for (std::thread &worker : workers)
            worker.join();
    }

    void inflateSegments()
    {
        const std::unique_ptr<RawInflate> inflater = makeRawInflate(engine);
        for (;;) {
            std::shared_ptr<Job> job;
            {
                std::unique_lock<std::mutex> lock(mutex);
                workAvailable.wait(lock, [this] { return stopping || !queue.empty(); });
                if (stopping)
                    return;
                job = std::move(queue.front());
                queue.pop_front();
            }
            inflateSegment(*inflater, *job);
            {
                const std::lock_guard<std::mutex> lock(mutex);
                job->done = true;
            }
            segmentReady.notify_all();
        }
    }

    bool fail(Status why, const QString &reason)
    {
        if (status == Status::Inflating) {
            status = why;
            error = reason;
        }
        mode = Mode::Done;
        return false;
    }

    bool damaged(const QString &reason) { return fail(Status::Damaged, reason); }

    // Reads exactly size bytes of the payload; on failure why and reason say what went wrong.
    bool readPayload(char *data, qint64 size, Status &why, QString &reason)
    {
        if (size > remaining) {
            why = Status::Damaged;
            reason = QStringLiteral("the payload is cut off");
            return false;
        }
        if (device->read(data, size) != size) {
            why = Status::ReadFailed;
            reason = QStringLiteral("the payload could not be read");
            return false;
        }
        remaining -= size;
        return true;
    }

    bool readPayload(char *data, qint64 size)
    {
        Status why = Status::Inflating;
        QString reason;
        return readPayload(data, size, why, reason) || fail(why, reason);
    }

    // The length prefix and the zlib header; then the reader thread takes the device over.
    bool readHeader()
    {
        unsigned char prefix[4] = {};
        if (remaining < 4) {
            if (!readPayload(reinterpret_cast<char *>(prefix), remaining))
                return false;
            return damaged(QStringLiteral("the payload is too short for its length prefix"));
        }
        if (!readPayload(reinterpret_cast<char *>(prefix), 4))
            return false;
        expected = bigEndian32(prefix);
        prefixRead = true;
        if (expected == 0)
            return damaged(QStringLiteral("the length prefix says 0 bytes"));
        const qint64 headerSize = qMin<qint64>(remaining, 2);
        if (!readPayload(zlibHeader, headerSize))
            return false;
        const auto cmf = quint8(zlibHeader[0]);
        const auto flg = quint8(zlibHeader[1]);
        // Deflate with a 32 KiB window, a sound check value and no preset dictionary: the
        // only header the workers' raw inflate matches. Anything else is left to zlib.
        if (headerSize == 2 && cmf == 0x78 && (cmf * 256 + flg) % 31 == 0 && (flg & 0x20) == 0)
            mode = Mode::Parallel;
        else
            startWholeStream(headerSize);
        reader = std::thread([this] { readSegments(); });
        return true;
    }

    void recycle(std::shared_ptr<Job> &job)
    {
        if (job) {
            {
                const std::lock_guard<std::mutex> lock(mutex);
                spare.push_back(std::move(job));
            }
            spaceAvailable.notify_all();
        }
        job.reset();
    }

    // The first marker in [from, end), or null. The bytes FF FF are rare in compressed data,
    // so the scan looks for them with memchr and checks the two zero bytes before.
    static const char *findMarker(const char *begin, const char *from, const char *end)
    {
        const char *at = from + 2;
        while (at + 1 < end) {
            at = static_cast<const char *>(std::memchr(at, 0xFF, size_t(end - at - 1)));
            if (!at)
                return nullptr;
            if (at[1] == Marker[3] && at[-1] == 0 && at[-2] == 0 && at - 2 >= begin)
                return at - 2;
            ++at;
        }
        return nullptr;
    }

    // Cuts the next segment: up to and including the next marker, or SegmentCapacity bytes,
    // or the rest of the payload. Runs on the reader thread.
    bool cutSegment(Job &job, Status &why, QString &reason)
    {
        job.atCandidate = nextAtCandidate;
        std::memcpy(job.input.get(), carry.data(), carry.size());
        job.inputSize = qint64(carry.size());
        carry.clear();
        qint64 scanFrom = 0;
        for (;;) {
            const char *begin = job.input.get();
            const char *end = begin + job.inputSize;
            if (const char *found = findMarker(begin, begin + scanFrom, end)) {
                const qint64 segmentEnd = (found - begin) + 4;
                carry.assign(begin + segmentEnd, end);
                job.inputSize = segmentEnd;
                nextAtCandidate = true;
                return true;
            }
            scanFrom = qMax<qint64>(0, job.inputSize - 3);
            if (job.inputSize == SegmentCapacity) {
                nextAtCandidate = false;
                return true;
            }
            if (remaining == 0)
                return true;
            const qint64 piece = qMin(qMin(ReadPiece, SegmentCapacity - job.inputSize), remaining);
            if (!readPayload(job.input.get() + job.inputSize, piece, why, reason))
                return false;
            job.inputSize += piece;
        }
    }

    void finishReading(Status why, const QString &reason)
    {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            readerDone = true;
            readerStatus = why;
            readerError = reason;
        }
        segmentReady.notify_all();
    }

    // The reader thread: reads and cuts the payload ahead of the caller, at most maxInFlight
    // segments ahead, and gives the workers those that may stand alone.
    void readSegments()
    {
        for (;;) {
            std::shared_ptr<Job> job;
            {
                std::unique_lock<std::mutex> lock(mutex);
                spaceAvailable.wait(lock, [this] { return stopping || inFlight.size() < maxInFlight; });
                if (stopping)
                    return;
                if (!spare.empty()) {
                    job = std::move(spare.back());
                    spare.pop_back();
                }
            }
            if (remaining == 0 && carry.empty())
                return finishReading(Status::Inflating, QString());
            if (!job) {
                job = std::make_shared<Job>();
                if (!job->input || !job->output)
                    return finishReading(Status::Damaged, QStringLiteral("not enough memory"));
            }
            job->outputSize = 0;
            job->verdict = Job::Verdict::Doubt;
            Status why = Status::Inflating;
            QString reason;
            if (!cutSegment(*job, why, reason))
                return finishReading(why, reason);
            const bool dispatch = job->atCandidate && dispatching.load();
            {
                const std::lock_guard<std::mutex> lock(mutex);
                job->done = !dispatch;
                inFlight.push_back(job);
                if (dispatch)
                    queue.push_back(job);
            }
            if (dispatch)
                workAvailable.notify_one();
            segmentReady.notify_all();
        }
    }

    // The next segment in stream order, once its worker is through; null when the payload
    // is used up or could not be read (then the status says so).
    std::shared_ptr<Job> nextSegment()
    {
        std::shared_ptr<Job> job;
        {
            std::unique_lock<std::mutex> lock(mutex);
            segmentReady.wait(lock, [this] {
                return (!inFlight.empty() && inFlight.front()->done) || (inFlight.empty() && readerDone);
            });
            if (!inFlight.empty()) {
                job = std::move(inFlight.front());
                inFlight.pop_front();
            }
        }
        if (!job) {
            if (readerStatus != Status::Inflating)
                fail(readerStatus, readerError);
            return nullptr;
        }
        spaceAvailable.notify_all();
        return job;
    }

    void remember(const char *data, qint64 size)
    {
        if (size >= WindowSize) {
            history.assign(data + size - WindowSize, data + size);
            return;
        }
        const qint64 keep = qMin<qint64>(qint64(history.size()), WindowSize - size);
        history.erase(history.begin(), history.end() - keep);
        history.insert(history.end(), data, data + size);
    }

    // Counts bytes handed out; more than the prefix announced is damage.
    bool account(qint64 size)
    {
        if (quint64(produced) + quint64(size) > expected)
            return damaged(QStringLiteral("the stream holds more bytes than its length prefix says"));
        produced += size;
        return true;
    }

    // The Adler-32 follows the deflate data, from offset at of job on.
    void expectTrailer(std::shared_ptr<Job> job, qint64 at)
    {
        trailerJob = std::move(job);
        trailerAt = at;
        trailerSize = 0;
    }

    void startWholeStream(qint64 headerSize)
    {
        mode = Mode::WholeStream;
        dispatching = false;
        whole = std::make_unique<WholeStreamInflate>(engine);
        // The header bytes go in first; the segments follow.
        whole->setInput(zlibHeader, headerSize);
    }

    // Parallel mode: takes the next segment from its worker, or hands it to a single stream.
    bool takeSegment()
    {
        std::shared_ptr<Job> job = nextSegment();
        if (!job) {
            if (mode == Mode::Done)
                return false;
            return damaged(QStringLiteral("the payload is cut off"));
        }
        if (job->atCandidate && job->verdict != Job::Verdict::Doubt) {
            if (!account(job->outputSize))
                return false;
            adler = adler32_combine(adler, job->adler, z_off_t(job->outputSize));
            remember(job->output.get(), job->outputSize);
            ++blocks;
            if (job->verdict == Job::Verdict::StreamEnd) {
                expectTrailer(job, job->inputSize - job->unusedInput);
                afterDelivery = Mode::Trailer;
            } else {
                afterDelivery = Mode::Parallel;
            }
            delivering = std::move(job);
            delivered = 0;
            return true;
        }
        if (produced == 0 && blocks == 0) {
            // The first segment is in doubt: the writer made no standalone blocks.
            startWholeStream(2);
            feeding = std::move(job);
            feedingGiven = false;
            return true;
        }
        if (!single)
            single = makeRawInflate(engine);
        if (!single->start(history.data(), qint64(history.size())))
            return damaged(QStringLiteral("the single-stream inflate could not start"));
        mode = Mode::SingleStream;
        feeding = std::move(job);
        feedingGiven = false;
        return true;
    }

    // Hands the next segment's bytes to the single-stream inflater once it used up the last
    // ones; switches back to the workers where the stream stands between two blocks right
    // before a candidate.
    template<typename Inflater>
    bool feedSingle(Inflater &inflater)
    {
        if (feeding && !feedingGiven) {
            inflater.setInput(feeding->input.get(), feeding->inputSize);
            feedingGiven = true;
            return true;
        }
        recycle(feeding);
        if (mode == Mode::SingleStream && single->atBlockBoundary() && nextIsCandidate()) {
            mode = Mode::Parallel;
            return true;
        }
        feeding = nextSegment();
        if (!feeding) {
            if (mode == Mode::Done)
                return false;
            return damaged(QStringLiteral("the payload is cut off"));
        }
        inflater.setInput(feeding->input.get(), feeding->inputSize);
        feedingGiven = true;
        return true;
    }

    // True when the next segment starts at a candidate, so a worker inflated it.
    bool nextIsCandidate()
    {
        std::unique_lock<std::mutex> lock(mutex);
        segmentReady.wait(lock, [this] { return !inFlight.empty() || readerDone; });
        return !inFlight.empty() && inFlight.front()->atCandidate;
    }

    template<typename Inflater>
    qint64 readSingle(Inflater &inflater, char *data, qint64 maxSize)
    {
        for (;;) {
            qint64 written = 0;
            const Step step = inflater.inflate(data, maxSize, written);
            if (written > 0) {
                if (!account(written))
                    return -1;
                if (mode == Mode::SingleStream)
                    adler = adlerOf(adler, data, written);
                remember(data, written);
                singleBytes += written;
            }
            if (step == Step::Damaged) {
                damaged(QStringLiteral("the data is damaged"));
                return -1;
            }
            if (step == Step::Ended) {
                if (mode == Mode::WholeStream) {
                    // zlib or ISA-L checked the Adler-32 itself.
                    recycle(feeding);
                    mode = Mode::Drain;
                } else {
                    // ISA-L holds back the bytes of a block header that the input cut off;
                    // none is left once the final block ended, so it can always tell.
                    const qint64 unused = single->unusedInput();
                    if (unused < 0) {
                        damaged(QStringLiteral("the end of the deflate data cannot be placed"));
                        return -1;
                    }
                    expectTrailer(feeding, feeding->inputSize - unused);
                    feeding.reset();
                    mode = Mode::Trailer;
                }
                return written;
            }
            if (written > 0)
                return written;
            // Nothing came out: the inflater waits for input.
            if (!inflater.needsInput()) {
                damaged(QStringLiteral("the inflater is stuck"));
                return -1;
            }
            if (!feedSingle(inflater))
                return -1;
            if (mode == Mode::Parallel)
                return 0;
        }
    }

    // Collects the four trailer bytes, from the segment where the deflate data ended on.
    bool checkTrailer()
    {
        while (trailerSize < 4) {
            if (!trailerJob) {
                trailerJob = nextSegment();
                trailerAt = 0;
                if (!trailerJob) {
                    if (mode == Mode::Done)
                        return false;
                    return damaged(QStringLiteral("the payload is cut off"));
                }
            }
            const qint64 take = qMin<qint64>(4 - trailerSize, trailerJob->inputSize - trailerAt);
            std::memcpy(trailer + trailerSize, trailerJob->input.get() + trailerAt, size_t(take));
            trailerSize += int(take);
            trailerAt += take;
            if (trailerSize < 4)
                recycle(trailerJob);
        }
        recycle(trailerJob);
        if (bigEndian32(trailer) != adler)
            return damaged(QStringLiteral("the Adler-32 does not match"));
        mode = Mode::Drain;
        return true;
    }

    // Skips what follows the stream in the payload and makes the last checks.
    bool drain()
    {
        while (std::shared_ptr<Job> job = nextSegment())
            recycle(job);
        if (mode == Mode::Done)
            return false;
        if (quint64(produced) != expected)
            return damaged(QStringLiteral("the stream holds fewer bytes than its length prefix says"));
        mode = Mode::Done;
        status = Status::Finished;
        return true;
    }

    qint64 read(char *data, qint64 maxSize)
    {
        while (status == Status::Inflating) {
            switch (mode) {
            case Mode::Header:
                readHeader();
                break;
            case Mode::Parallel:
                if (delivering) {
                    const qint64 n = qMin(maxSize, delivering->outputSize - delivered);
                    if (n > 0) {
                        std::memcpy(data, delivering->output.get() + delivered, size_t(n));
                        delivered += n;
                        return n;
                    }
                    if (delivering != trailerJob)
                        recycle(delivering);
                    delivering.reset();
                    mode = afterDelivery;
                    break;
                }
                takeSegment();
                break;
            case Mode::SingleStream:
            case Mode::WholeStream: {
                if (mode == Mode::WholeStream && !whole->isReady()) {
                    damaged(QStringLiteral("not enough memory"));
                    break;
                }
                const qint64 n = mode == Mode::WholeStream ? readSingle(*whole, data, maxSize)
                                                           : readSingle(*single, data, maxSize);
                if (n > 0)
                    return n;
                break;
            }
            case Mode::Trailer:
                checkTrailer();
                break;
            case Mode::Drain:
                drain();
                break;
            case Mode::Done:
                break;
            }
        }
        return status == Status::Finished ? 0 : -1;
    }

    QIODevice *const device;
    const Engine engine;
    size_t maxInFlight = 2;

    std::vector<std::thread> workers;
    std::thread reader;
    std::mutex mutex;
    std::condition_variable workAvailable;  // a segment was queued for the workers
    std::condition_variable segmentReady;   // a segment was cut or inflated, or reading ended
    std::condition_variable spaceAvailable; // a segment was taken or given back
    // Guarded by mutex:
    std::deque<std::shared_ptr<Job>> queue;    // waiting for a worker
    std::deque<std::shared_ptr<Job>> inFlight; // cut and not yet taken, in stream order
    std::vector<std::shared_ptr<Job>> spare;
    bool stopping = false;
    bool readerDone = false;
    Status readerStatus = Status::Inflating; // why reading ended early, if it did
    QString readerError;
    // Whether the reader gives segments to the workers; not once the whole stream is
    // inflated on one inflater.
    std::atomic<bool> dispatching{true};

    // The reader thread's own once it started (the calling thread's before).
    qint64 remaining;
    std::vector<char> carry; // read past the last cut
    bool nextAtCandidate = true;

    // The calling thread's own.
    Mode mode = Mode::Header;
    Mode afterDelivery = Mode::Parallel;
    Status status = Status::Inflating;
    QString error;
    char zlibHeader[2] = {};
    quint32 expected = 0;
    bool prefixRead = false;
    qint64 produced = 0;
    quint32 adler = 1;
    std::shared_ptr<Job> delivering;
    qint64 delivered = 0;
    std::shared_ptr<Job> feeding;
    bool feedingGiven = false;
    std::unique_ptr<RawInflate> single;
    std::unique_ptr<WholeStreamInflate> whole;
    std::vector<char> history;
    std::shared_ptr<Job> trailerJob;
    qint64 trailerAt = 0;
    unsigned char trailer[4] = {};
    int trailerSize = 0;
    qint64 blocks = 0;
    qint64 singleBytes = 0;
};

ParallelInflater::ParallelInflater(QIODevice *device, qint64 count, int threads, Engine engine)
    : d(std::make_unique<Private>(device, count, threads, engine))
{
}

ParallelInflater::~ParallelInflater() = default;

qint64 ParallelInflater::read(char *data, qint64 maxSize)
{
    if (maxSize <= 0)
        return d->status == Status::Inflating || d->status == Status::Finished ? 0 : -1;
    return d->read(data, maxSize);
}

ParallelInflater::Status ParallelInflater::status() const
{
    return d->status;
}

QString ParallelInflater::errorString() const
{
    return d->error;
}

qint64 ParallelInflater::inflatedSize() const
{
    return d->prefixRead ? qint64(d->expected) : -1;
}

qint64 ParallelInflater::parallelBlocks() const
{
    return d->blocks;
}

qint64 ParallelInflater::singleStreamBytes() const
{
    return d->singleBytes;
}

qint64 ParallelInflater::memoryBound(int threads)
{
    const qint64 jobs = Private::inFlightFor(threads) + 3; // in flight, delivering, feeding, trailer
    // The workers' inflate states, the single stream's and the whole stream's; the carry.
    return jobs * (SegmentCapacity + OutputCapacity) + (Private::workersFor(threads) + 2) * InflateStateBytes
        + SegmentCapacity;
}

static_assert((MaxInFlight + 3) * (SegmentCapacity + OutputCapacity) + (MaxInFlight + 2) * InflateStateBytes
                      + SegmentCapacity
                  <= 64 * 1000 * 1000,
              "the inflater's memory must stay below 64 MB on any number of cores");
