#include "filechecksumhelper.h"

#include "logging.h"

#include <QDataStream>
#include <QDebug>
#include <QFileDevice>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

constexpr qint64 BlockSize = 4096;

// The file name of the stream's device; empty when the stream reads from memory.
QString deviceFileName(const QDataStream &stream)
{
    const auto *file = qobject_cast<const QFileDevice *>(stream.device());
    return file ? file->fileName() : QString();
}

// The sum of a block's bytes, each as an unsigned value.
quint64 blockSum(const char *data, int size)
{
    quint64 sum = 0;
    int i = 0;
#ifdef __SSE2__
    // Sixteen bytes at a time: the sum of absolute differences from zero adds each half of
    // them into one 64-bit lane.
    const __m128i zero = _mm_setzero_si128();
    __m128i lanes = zero;
    for (; i + 16 <= size; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i));
        lanes = _mm_add_epi64(lanes, _mm_sad_epu8(bytes, zero));
    }
    sum = quint64(_mm_cvtsi128_si64(lanes)) + quint64(_mm_cvtsi128_si64(_mm_unpackhi_epi64(lanes, lanes)));
#endif
    for (; i < size; ++i)
        sum += static_cast<unsigned char>(data[i]);
    return sum;
}

} // namespace

bool FileCheckSumHelper::countCheckSum(QDataStream &in, qint64 count, quint64 &sum)
{
    sum = 0;
    char block[BlockSize];
    while (count > 0) {
        const int size = static_cast<int>(qMin(count, BlockSize));
        if (in.readRawData(block, size) != size) {
            qWarning() << "[FileCheckSumHelper::countCheckSum] Failed to read data from the file"
                       << quoted(deviceFileName(in));
            return false;
        }
        sum += blockSum(block, size);
        count -= size;
    }
    return true;
}
