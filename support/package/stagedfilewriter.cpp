#include "stagedfilewriter.h"

#include "filedescriptor.h"
#include "fshelper.h"
#include "logging.h"

#include <QDebug>
#include <QIODevice>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <new>
#include <thread>
#include <unistd.h>
#include <vector>

// The caller reads the files' bytes into buffers of 256 KiB: the pieces of several small
// files share one, a large file fills one after another. A full buffer goes to the writers
// as one batch, so that waking a writer (costly on a virtual machine) happens once for
// many small files. Each piece is written at its own offset, so the pieces of a large file
// may be written by several writers at once. The last piece of a file holds the caller's
// share of it: whichever writer ends the file's last outstanding piece stamps and closes it.

namespace {

constexpr qint64 BufferSize = 256 * 1024;
// The buffers are kept and reused: allocating one of this size anew each time maps and
// clears fresh pages, which costs more than writing them.
constexpr int Buffers = 32;
// Files in a batch at most, and open descriptors in flight (well below the usual limit of
// 1,024 a process).
constexpr int FilesInBatch = 64;
constexpr int FilesInFlight = 256;
constexpr int DefaultThreads = 4;

bool writeAllAt(int fd, const char *data, qint64 size, qint64 offset)
{
    while (size > 0) {
        const ssize_t written = ::pwrite(fd, data, size_t(size), off_t(offset));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= written;
        offset += written;
    }
    return true;
}

struct StagedFile
{
    StagedFile(int fd, qint64 size, const QDateTime &lastWrite, const QDateTime &lastAccess, const QString &path)
        : fd(fd)
        , size(size)
        , lastWrite(lastWrite)
        , lastAccess(lastAccess)
        , path(path)
    {
    }

    Platform::FileDescriptor fd;
    const qint64 size;
    const QDateTime lastWrite;
    const QDateTime lastAccess;
    const QString path;
    std::atomic<int> outstanding{1}; // pieces in flight, plus one until the last is handed over
    std::atomic<bool> failed{false};
};

struct Piece
{
    std::shared_ptr<StagedFile> file;
    qint64 at = 0; // in the batch's buffer
    qint64 size = 0;
    qint64 offset = 0; // in the file
};

struct Batch
{
    std::unique_ptr<char[]> buffer;
    qint64 used = 0;
    std::vector<Piece> pieces;
};

} // namespace

class StagedFileWriter::Private
{
public:
    explicit Private(int threads)
    {
        for (int i = 0; i < (threads > 0 ? threads : DefaultThreads); ++i)
            writers.emplace_back([this] { writeBatches(); });
    }

    ~Private()
    {
        waitForAll();
        {
            const std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        workAvailable.notify_all();
        for (std::thread &writer : writers)
            writer.join();
    }

    void writeBatches()
    {
        for (;;) {
            Batch batch;
            {
                std::unique_lock<std::mutex> lock(mutex);
                ++idle;
                workAvailable.wait(lock, [this] { return stopping || !queue.empty(); });
                --idle;
                if (queue.empty())
                    return;
                batch = std::move(queue.front());
                queue.pop_front();
            }
            for (Piece &piece : batch.pieces)
                write(batch.buffer.get() + piece.at, piece);
            {
                const std::lock_guard<std::mutex> lock(mutex);
                spare.push_back(std::move(batch.buffer));
            }
            roomAvailable.notify_all();
        }
    }

    void write(const char *data, Piece &piece)
    {
        StagedFile &file = *piece.file;
        if (piece.size > 0 && !file.failed && !failed && !writeAllAt(file.fd.get(), data, piece.size, piece.offset)
            && !file.failed.exchange(true))
            FSHelper::logWriteFailure(file.path);
        release(piece.file);
    }

    // Ends the file once its last piece is written.
    void release(const std::shared_ptr<StagedFile> &file)
    {
        if (--file->outstanding > 0)
            return;
        const bool written = !file->failed && !failed
            && FSHelper::stampNewFile(file->fd.get(), file->size, file->lastWrite, file->lastAccess, file->path)
            && file->fd.close();
        file->fd.reset();
        // A file given up after another one failed says nothing of its own.
        if (!written && (!failed.exchange(true) || file->failed))
            qWarning() << "[NTreeUtil::export_tree] Failed to export data to the file:" << quoted(file->path);
        {
            const std::lock_guard<std::mutex> lock(mutex);
            --filesInFlight;
        }
        roomAvailable.notify_all();
    }

    // Hands the batch being filled to the writers.
    void submit()
    {
        if (!current.buffer)
            return;
        bool wake = false;
        {
            const std::lock_guard<std::mutex> lock(mutex);
            queue.push_back(std::move(current));
            wake = idle > 0;
        }
        current = Batch();
        if (wake)
            workAvailable.notify_one();
    }

    // Room for size more bytes in the batch being filled: a new one once it is full.
    bool makeRoom(qint64 size)
    {
        if (current.buffer && (current.used + size > BufferSize || int(current.pieces.size()) >= FilesInBatch))
            submit();
        if (current.buffer)
            return true;
        {
            std::unique_lock<std::mutex> lock(mutex);
            roomAvailable.wait(lock, [this] { return !spare.empty() || buffers < Buffers; });
            if (!spare.empty()) {
                current.buffer = std::move(spare.back());
                spare.pop_back();
                return true;
            }
            ++buffers;
        }
        current.buffer.reset(new (std::nothrow) char[size_t(BufferSize)]);
        if (current.buffer)
            return true;
        const std::lock_guard<std::mutex> lock(mutex);
        --buffers;
        return false;
    }

    void waitForAll()
    {
        submit();
        std::unique_lock<std::mutex> lock(mutex);
        roomAvailable.wait(lock, [this] { return filesInFlight == 0; });
    }

    bool add(int fd, QIODevice &in, qint64 count, const QDateTime &lastWrite, const QDateTime &lastAccess,
             const QString &path)
    {
        {
            std::unique_lock<std::mutex> lock(mutex);
            if (filesInFlight >= FilesInFlight) {
                // The files waiting in the batch being filled must reach the writers first.
                lock.unlock();
                submit();
                lock.lock();
                roomAvailable.wait(lock, [this] { return filesInFlight < FilesInFlight; });
            }
            ++filesInFlight;
        }
        count = qMax<qint64>(count, 0); // nothing to write, as device2newfile takes it
        auto file = std::make_shared<StagedFile>(fd, count, lastWrite, lastAccess, path);
        qint64 offset = 0;
        for (;;) {
            if (failed)
                break; // given up: release() closes it
            const qint64 size = qMin(BufferSize, count - offset);
            if (!makeRoom(size)) {
                qWarning() << "[FSHelper::stream2data] Not enough memory!";
                file->failed = true;
                break;
            }
            if (size > 0 && in.read(current.buffer.get() + current.used, size) != size) {
                FSHelper::logReadFailure(in);
                file->failed = true;
                break;
            }
            const bool last = offset + size == count;
            if (!last)
                ++file->outstanding;
            current.pieces.push_back(Piece{file, current.used, size, offset});
            current.used += size;
            if (last)
                return true;
            offset += size;
        }
        release(file);
        return false;
    }

    std::vector<std::thread> writers;
    std::mutex mutex;
    std::condition_variable workAvailable; // a batch was queued, or the writers are to stop
    std::condition_variable roomAvailable; // a buffer was given back or a file ended
    // Guarded by mutex:
    std::deque<Batch> queue;
    std::vector<std::unique_ptr<char[]>> spare; // buffers free for the next batches
    int buffers = 0;                            // buffers made, at most Buffers
    int filesInFlight = 0;
    int idle = 0; // writers waiting for a batch
    bool stopping = false;

    // The caller's own: the batch being filled.
    Batch current;

    std::atomic<bool> failed{false}; // a file failed: the rest are closed unwritten
};

StagedFileWriter::StagedFileWriter(int threads)
    : d(std::make_unique<Private>(threads))
{
}

StagedFileWriter::~StagedFileWriter() = default;

bool StagedFileWriter::add(int fd, QIODevice &in, qint64 count, const QDateTime &lastWrite,
                           const QDateTime &lastAccess, const QString &path)
{
    return d->add(fd, in, count, lastWrite, lastAccess, path);
}

bool StagedFileWriter::finish()
{
    d->waitForAll();
    return !d->failed;
}
