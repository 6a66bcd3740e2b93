#include "filechecksumhelper.h"

#include "logging.h"

#include <QDataStream>
#include <QDebug>
#include <QFileDevice>

namespace {

constexpr qint64 BlockSize = 4096;

// The file name of the stream's device; empty when the stream reads from memory.
QString deviceFileName(const QDataStream &stream)
{
    const auto *file = qobject_cast<const QFileDevice *>(stream.device());
    return file ? file->fileName() : QString();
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
        for (int i = 0; i < size; ++i)
            sum += static_cast<unsigned char>(block[i]);
        count -= size;
    }
    return true;
}
