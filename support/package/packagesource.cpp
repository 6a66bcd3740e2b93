#include "packagesource.h"

#include "fileguard.h"

#include <QByteArrayView>
#include <QFileDevice>

#include <cstring>
#include <new>

namespace {

// Up to count bytes at position; fewer only at the end of the file. -1 on an error.
qint64 readFully(int fd, char *data, qint64 count, qint64 position)
{
    return FileGuard::readAllAt(fd, data, size_t(count), off_t(position));
}

} // namespace

PackageSource::MarkerSearch PackageSource::find_marker(QFileDevice &file, const QByteArray &marker,
                                                       qint64 &offset)
{
    const qint64 size = file.size();
    const int fd = file.handle();
    const qint64 overlap = marker.size() - 1;
    std::unique_ptr<char[]> chunk(new (std::nothrow) char[size_t(ChunkSize + overlap)]);
    if (!chunk || fd < 0)
        return MarkerSearch::ReadFailed;

    // Each chunk starts with the last bytes of the one before, so a marker that a chunk
    // boundary cuts is still seen whole.
    qint64 kept = 0;
    qint64 position = 0;
    while (position < size) {
        const qint64 wanted = qMin(ChunkSize, size - position);
        const qint64 got = readFully(fd, chunk.get() + kept, wanted, position);
        if (got != wanted)
            return MarkerSearch::ReadFailed;
        const qint64 total = kept + got;
        const qsizetype at = QByteArrayView(chunk.get(), total).indexOf(marker);
        if (at >= 0) {
            offset = position - kept + at;
            return MarkerSearch::Found;
        }
        position += got;
        const qint64 tail = qMin(overlap, total);
        std::memmove(chunk.get(), chunk.get() + total - tail, size_t(tail));
        kept = tail;
    }
    return MarkerSearch::NotFound;
}

PackageSource::PackageSource(QFileDevice &file, qint64 start, QObject *parent)
    : QIODevice(parent)
    , m_file(file)
    , m_start(start)
{
}

PackageSource::~PackageSource() = default;

bool PackageSource::open(OpenMode mode)
{
    if ((mode & WriteOnly) || m_file.handle() < 0)
        return false;
    m_chunk.reset(new (std::nothrow) char[size_t(ChunkSize)]);
    if (!m_chunk)
        return false;
    m_chunkLength = 0;
    m_size = qMax<qint64>(0, m_file.size() - m_start);
    // Unbuffered: the chunk below is the only copy, and large reads bypass it.
    return QIODevice::open(mode | Unbuffered);
}

qint64 PackageSource::size() const
{
    return m_size;
}

qint64 PackageSource::readAt(char *data, qint64 count, qint64 position) const
{
    return readFully(m_file.handle(), data, count, m_start + position);
}

qint64 PackageSource::readData(char *data, qint64 maxSize)
{
    qint64 position = pos();
    const qint64 count = qMin(maxSize, m_size - position);
    if (count <= 0)
        return 0;
    if (count >= ChunkSize)
        return readAt(data, count, position);

    // Every byte asked for that the file still holds, even across the end of the chunk.
    qint64 done = 0;
    while (done < count) {
        const qint64 inChunk = m_chunkStart + m_chunkLength - position;
        if (position < m_chunkStart || inChunk <= 0) {
            const qint64 got = readAt(m_chunk.get(), qMin(ChunkSize, m_size - position), position);
            if (got < 0) {
                m_chunkLength = 0;
                return done > 0 ? done : -1;
            }
            m_chunkStart = position;
            m_chunkLength = got;
            if (got == 0)
                break;
            continue;
        }
        const qint64 part = qMin(count - done, inChunk);
        std::memcpy(data + done, m_chunk.get() + (position - m_chunkStart), size_t(part));
        done += part;
        position += part;
    }
    return done;
}

qint64 PackageSource::writeData(const char *, qint64)
{
    return -1;
}
