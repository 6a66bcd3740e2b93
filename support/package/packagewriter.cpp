#include "packagewriter.h"

bool PackageWriter::serialize_folder(const QString &, QByteArray &, QString *) { return false; }
QByteArray PackageWriter::build_package(PackageInfo, const QByteArray &, int) { return QByteArray(); }
quint64 PackageWriter::byte_sum(const QByteArray &) { return 0; }
