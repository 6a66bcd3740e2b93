#include "packageinfo.h"

QByteArray package_marker() { return QByteArray(); }
void read_package_info(QDataStream &, PackageInfo &) {}
void write_package_info(QDataStream &, const PackageInfo &) {}
