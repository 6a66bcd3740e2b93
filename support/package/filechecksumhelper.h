// The package checksum: the plain sum of the payload's bytes.
#pragma once

#include <QtGlobal>

class QDataStream;

class FileCheckSumHelper
{
public:
    // Reads count bytes in blocks of 4096 and adds each as an unsigned value to sum (modulo
    // 2^64). A negative count sums nothing and succeeds. False, with a warning, when fewer
    // bytes than count can be read.
    static bool countCheckSum(QDataStream &in, qint64 count, quint64 &sum);

    FileCheckSumHelper() = delete;
};
