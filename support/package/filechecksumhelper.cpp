#include "filechecksumhelper.h"

bool FileCheckSumHelper::countCheckSum(QDataStream &, qint64, quint64 &sum) { sum = 0; return false; }
