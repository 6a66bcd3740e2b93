/*
 * Reads a device into one anonymous mapping and exposes it through a QByteArray that does not own
 * the memory. Each readFrom() first releases the former mapping, so earlier views must not be used
 * after it.
 */
#include "packagebuffer.h"

#include <QIODevice>

#include <limits>

#include <sys/mman.h>

namespace {

constexpr size_t HugePageSize = size_t(2) << 20;

} // namespace

PackageBuffer::~PackageBuffer()
{
    release();
}

void PackageBuffer::release()
{
    // The view goes first, since it points into the mapping about to be unmapped.
    m_view = QByteArray();
    if (m_data)
        ::munmap(m_data, m_mappedSize);
    m_data = nullptr;
    m_mappedSize = 0;
}

bool PackageBuffer::readFrom(QIODevice &device, qint64 size)
{
    release();
    if (size <= 0)
        return size == 0;
    // Leaves room for the rounding below, which turns 3 MiB into 4 MiB.
    if (quint64(size) > quint64(std::numeric_limits<qsizetype>::max()) - HugePageSize)
        return false;

    // Whole huge pages, so that the advice covers the last bytes as well.
    m_mappedSize = (size_t(size) + HugePageSize - 1) & ~(HugePageSize - 1);
    void *mapping = ::mmap(nullptr, m_mappedSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED) {
        m_mappedSize = 0;
        return false;
    }
    m_data = static_cast<char *>(mapping);
    // Only advice: without huge pages the buffer works the same, only slower.
    ::madvise(m_data, m_mappedSize, MADV_HUGEPAGE);

    qint64 done = 0;
    while (done < size) {
        const qint64 got = device.read(m_data + done, size - done);
        if (got <= 0)
            break;
        done += got;
    }
    m_view = QByteArray::fromRawData(m_data, qsizetype(done));
    return done == size;
}

void PackageBuffer::dropFront(qsizetype count)
{
    // Only the view moves: m_data keeps the address munmap needs. count must not exceed the view's
    // size.
    m_view = QByteArray::fromRawData(m_view.constData() + count, m_view.size() - count);
}
