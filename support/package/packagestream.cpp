#include "packagestream.h"

#include <QDataStream>

void PackageStream::prepare(QDataStream &stream)
{
    stream.setVersion(QDataStream::Qt_4_6);
    stream.setByteOrder(QDataStream::BigEndian);
}
qint64 PackageStream::bytes_left(const QDataStream &) { return 0; }
QString PackageStream::read_string(QDataStream &) { return QString(); }
void PackageStream::write_string(QDataStream &, const QString &) {}
quint32 PackageStream::read_link(QDataStream &) { return 0; }
void PackageStream::write_link(QDataStream &, bool) {}
QDateTime PackageStream::read_date_time(QDataStream &) { return QDateTime(); }
void PackageStream::write_date_time(QDataStream &, const QDateTime &) {}
