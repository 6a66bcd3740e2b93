#include "packageinfo.h"

#include "packagestream.h"

#include <QDataStream>

QByteArray package_marker()
{
    QByteArray marker;
    marker.append(char(0x5A));
    marker.append(char(0x4E));
    marker.append(char(0x41));
    marker.append(char(0x55));
    return marker;
}

void read_package_info(QDataStream &in, PackageInfo &info)
{
    PackageStream::prepare(in);
    for (qint8 &byte : info.marker)
        in >> byte;
    info.targetFolder = PackageStream::read_string(in);
    info.versionName = PackageStream::read_string(in);
    info.versionNumber = PackageStream::read_string(in);
    info.configFile = PackageStream::read_string(in);
    info.autoExecFile = PackageStream::read_string(in);
    info.autoExecArgs = PackageStream::read_string(in);
    in >> info.dataLength >> info.checkSum;
}

void write_package_info(QDataStream &out, const PackageInfo &info)
{
    PackageStream::prepare(out);
    for (const qint8 byte : info.marker)
        out << byte;
    PackageStream::write_string(out, info.targetFolder);
    PackageStream::write_string(out, info.versionName);
    PackageStream::write_string(out, info.versionNumber);
    PackageStream::write_string(out, info.configFile);
    PackageStream::write_string(out, info.autoExecFile);
    PackageStream::write_string(out, info.autoExecArgs);
    out << info.dataLength << info.checkSum;
}
