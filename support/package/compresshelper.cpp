#include "compresshelper.h"

#include "fshelper.h"
#include "packagestream.h"

#include <QDataStream>
#include <QDebug>
#include <QFileDevice>

#ifdef ZANDREL_HAVE_ISAL
#include <isa-l/igzip_lib.h>
#else
#include <zlib.h>
#endif

#include <climits>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

namespace {

constexpr qint64 MaxPayload = CompressHelper::MaxPayload;
constexpr qint64 InputChunk = CompressHelper::InputChunk;
constexpr qint64 OutputChunk = CompressHelper::OutputChunk;

// The length prefix: four big-endian bytes.
quint32 readLengthPrefix(const char *data)
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(data);
    return (quint32(bytes[0]) << 24) | (quint32(bytes[1]) << 16) | (quint32(bytes[2]) << 8)
        | quint32(bytes[3]);
}

// Skips count bytes of in, in pieces its int-sized interface can take.
bool skipAll(QDataStream &in, qint64 count)
{
    while (count > 0) {
        const int piece = static_cast<int>(qMin<qint64>(count, INT_MAX));
        if (in.skipRawData(piece) != piece)
            return false;
        count -= piece;
    }
    return true;
}

// Writes inflated chunks to the output on a thread of its own, so that inflating the next
// chunk overlaps writing the last one. A few chunk buffers go round between the two threads;
// the output is touched by the writing thread only, until finish() has returned.
class ChunkWriter
{
public:
    explicit ChunkWriter(QDataStream &out)
        : m_out(out)
    {
        for (auto &buffer : m_buffers) {
            buffer.reset(new (std::nothrow) char[OutputChunk]);
            if (!buffer) {
                m_failed = true;
                return;
            }
            m_free.push_back(buffer.get());
        }
        m_thread = std::thread([this] { writeLoop(); });
    }

    ~ChunkWriter() { finish(); }

    ChunkWriter(const ChunkWriter &) = delete;
    ChunkWriter &operator=(const ChunkWriter &) = delete;

    // A buffer of OutputChunk bytes to fill; null once a write has failed (or no memory).
    char *take()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return !m_free.empty() || m_failed || !m_thread.joinable(); });
        if (m_failed || m_free.empty())
            return nullptr;
        char *buffer = m_free.back();
        m_free.pop_back();
        return buffer;
    }

    // Hands a buffer from take() back; its first size bytes are written in turn.
    void submit(char *buffer, qint64 size)
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_full.push_back({buffer, size});
        }
        m_changed.notify_all();
    }

    // Waits until every submitted chunk is written; false when one could not be.
    bool finish()
    {
        if (m_thread.joinable()) {
            {
                const std::lock_guard<std::mutex> lock(m_mutex);
                m_closing = true;
            }
            m_changed.notify_all();
            m_thread.join();
        }
        return !m_failed;
    }

private:
    struct Chunk
    {
        char *data;
        qint64 size;
    };

    void writeLoop()
    {
        while (true) {
            Chunk chunk{};
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_changed.wait(lock, [this] { return !m_full.empty() || m_closing; });
                if (m_full.empty())
                    return;
                chunk = m_full.front();
                m_full.pop_front();
            }
            // After a failure the rest is dropped: the caller stops at its next take().
            const bool written = m_failed || FSHelper::data2stream(m_out, chunk.data, chunk.size);
            {
                const std::lock_guard<std::mutex> lock(m_mutex);
                if (!written)
                    m_failed = true;
                m_free.push_back(chunk.data);
            }
            m_changed.notify_all();
        }
    }

    QDataStream &m_out;
    std::unique_ptr<char[]> m_buffers[3];
    std::vector<char *> m_free;
    std::deque<Chunk> m_full;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_closing = false;
    bool m_failed = false;
    std::thread m_thread;
};

// One zlib stream (RFC 1950), inflated piece by piece: with ISA-L's inflate where the build
// has it (about twice as fast as zlib's on package trees), else with zlib's. Both check the
// stream's Adler-32.
class Inflater
{
public:
    enum class Step { Going, Ended, Damaged };

    Inflater()
    {
#ifdef ZANDREL_HAVE_ISAL
        isal_inflate_init(&m_state);
        m_state.crc_flag = ISAL_ZLIB;
        m_started = true;
#else
        m_started = inflateInit(&m_stream) == Z_OK;
#endif
    }

    ~Inflater()
    {
#ifndef ZANDREL_HAVE_ISAL
        if (m_started)
            inflateEnd(&m_stream);
#endif
    }

    Inflater(const Inflater &) = delete;
    Inflater &operator=(const Inflater &) = delete;

    bool isStarted() const { return m_started; }

    // True when the input given last is used up.
    bool needsInput() const
    {
#ifdef ZANDREL_HAVE_ISAL
        return m_state.avail_in == 0;
#else
        return m_stream.avail_in == 0;
#endif
    }

    void setInput(char *data, qint64 size)
    {
#ifdef ZANDREL_HAVE_ISAL
        m_state.next_in = reinterpret_cast<uint8_t *>(data);
        m_state.avail_in = static_cast<uint32_t>(size);
#else
        m_stream.next_in = reinterpret_cast<Bytef *>(data);
        m_stream.avail_in = static_cast<uInt>(size);
#endif
    }

    // Inflates into output, at most room bytes; written receives how many came out.
    Step inflateTo(char *output, qint64 room, qint64 &written)
    {
#ifdef ZANDREL_HAVE_ISAL
        m_state.next_out = reinterpret_cast<uint8_t *>(output);
        m_state.avail_out = static_cast<uint32_t>(room);
        const int result = isal_inflate(&m_state);
        written = room - m_state.avail_out;
        if (result != ISAL_DECOMP_OK)
            return Step::Damaged;
        return m_state.block_state == ISAL_BLOCK_FINISH ? Step::Ended : Step::Going;
#else
        m_stream.next_out = reinterpret_cast<Bytef *>(output);
        m_stream.avail_out = static_cast<uInt>(room);
        const int result = inflate(&m_stream, Z_NO_FLUSH);
        written = room - m_stream.avail_out;
        if (result == Z_STREAM_END)
            return Step::Ended;
        return result == Z_OK || result == Z_BUF_ERROR ? Step::Going : Step::Damaged;
#endif
    }

private:
#ifdef ZANDREL_HAVE_ISAL
    inflate_state m_state{};
#else
    z_stream m_stream{};
#endif
    bool m_started = false;
};

enum class InflateResult { Done, Damaged, ReadFailed, WriteFailed };

// Inflates the zlib stream that fills the next remaining bytes of in, chunk by chunk, into
// out. Done when the stream ends cleanly after exactly expected bytes. Bytes of the payload
// after the stream's end are left unread.
InflateResult inflateInto(QDataStream &out, QDataStream &in, qint64 &remaining, quint32 expected)
{
    std::unique_ptr<char[]> input(new (std::nothrow) char[InputChunk]);
    auto inflater = std::make_unique<Inflater>();
    if (!input || !inflater->isStarted())
        return InflateResult::Damaged;
    ChunkWriter writer(out);

    quint64 produced = 0;
    InflateResult outcome = InflateResult::Damaged;
    while (true) {
        if (inflater->needsInput() && remaining > 0) {
            const int wanted = static_cast<int>(qMin(InputChunk, remaining));
            if (in.readRawData(input.get(), wanted) != wanted) {
                outcome = InflateResult::ReadFailed;
                break;
            }
            remaining -= wanted;
            inflater->setInput(input.get(), wanted);
        }
        char *output = writer.take();
        if (!output) {
            outcome = InflateResult::WriteFailed;
            break;
        }
        qint64 got = 0;
        const Inflater::Step step = inflater->inflateTo(output, OutputChunk, got);
        produced += static_cast<quint64>(got);
        // More than the prefix announced: damaged, and nothing more is written.
        if (produced > expected) {
            writer.submit(output, 0);
            break;
        }
        writer.submit(output, got);
        if (step == Inflater::Step::Ended) {
            outcome = produced == expected ? InflateResult::Done : InflateResult::Damaged;
            break;
        }
        if (step == Inflater::Step::Damaged)
            break;
        // The input used up before the stream's end: the payload is cut off.
        if (inflater->needsInput() && remaining == 0 && got == 0)
            break;
    }
    // A failed write outweighs what came after it.
    if (!writer.finish())
        return InflateResult::WriteFailed;
    return outcome;
}

// Uncompresses as CompressHelper::uncompress does, leaving what it wrote on failure.
bool uncompressInto(QDataStream &out, QDataStream &in, qint64 count)
{
    if (!CompressHelper::payloadFits(count, PackageStream::bytes_left(in)))
        return false;

    char prefix[4] = {};
    const int prefixSize = static_cast<int>(qMin<qint64>(count, 4));
    if (in.readRawData(prefix, prefixSize) != prefixSize) {
        CompressHelper::logReadFailure();
        return false;
    }
    qint64 remaining = count - prefixSize;
    // A prefix of 0 would uncompress to nothing, which is no tree either.
    const quint32 expected = prefixSize == 4 ? readLengthPrefix(prefix) : 0;
    const InflateResult result = expected == 0 ? InflateResult::Damaged
                                               : inflateInto(out, in, remaining, expected);
    switch (result) {
    case InflateResult::Done:
        break;
    case InflateResult::Damaged:
        // The reason line that the toolkit's own uncompression gives for a damaged stream.
        if (expected != 0)
            qWarning() << "qUncompress: Z_DATA_ERROR: Input data is corrupted";
        qWarning() << "[CompressHelper::uncompress] Failed to uncompress the data!";
        return false;
    case InflateResult::ReadFailed:
        CompressHelper::logReadFailure();
        return false;
    case InflateResult::WriteFailed:
        return false;
    }
    // The stream ends right after the payload, however early the zlib stream ended.
    if (!skipAll(in, remaining)) {
        CompressHelper::logReadFailure();
        return false;
    }
    return true;
}

} // namespace

bool CompressHelper::payloadFits(qint64 count, qint64 available)
{
    if (count < 0 || count > MaxPayload) {
        qWarning() << "[CompressHelper::uncompress] Not enough memory!";
        return false;
    }
    if (count > available) {
        logReadFailure();
        return false;
    }
    return true;
}

void CompressHelper::logReadFailure()
{
    // The line of the step that reads the compressed bytes, as before they were streamed.
    qWarning() << "[FSHelper::stream2data] Failed to read data from the stream!";
}

void CompressHelper::discardOutput(QDataStream &out, qint64 start)
{
    auto *file = qobject_cast<QFileDevice *>(out.device());
    if (!file || start < 0)
        return;
    file->resize(start);
    file->seek(start);
}

bool CompressHelper::uncompress(QDataStream &out, QDataStream &in, qint64 count)
{
    const qint64 start = out.device() ? out.device()->pos() : -1;
    if (uncompressInto(out, in, count))
        return true;
    discardOutput(out, start);
    return false;
}

QByteArray CompressHelper::compress(const QByteArray &data, int level)
{
    return qCompress(data, qBound(-1, level, 9));
}
