#include "compresshelper.h"

bool CompressHelper::uncompress(QDataStream &, QDataStream &, qint64) { return false; }
QByteArray CompressHelper::compress(const QByteArray &, int) { return QByteArray(); }
