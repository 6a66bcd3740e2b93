/*
 * Turns a PackageInfo into header bytes and back, and makes the marker that begins them by XORing
 * single bytes with a volatile zero. Reader and writer pass through the same fields in the same
 * order with PackageStream's encodings. The layout has no field tags, so order alone tells the
 * strings apart, and a change to one side must be made in the other.
 */
#include "packageinfo.h"

#include "packagestream.h"

#include <QDataStream>

namespace {

// Read at run time, so the compiler cannot fold the four marker bytes into one constant that
// would then stand in the program's code.
volatile quint8 markerMask = 0;

} // namespace

std::array<qint8, 4> package_marker_bytes()
{
    return {qint8(0x5A ^ markerMask), qint8(0x4E ^ markerMask), qint8(0x41 ^ markerMask),
            qint8(0x55 ^ markerMask)};
}

QByteArray package_marker()
{
    QByteArray marker;
    marker.append(char(0x5A ^ markerMask));
    marker.append(char(0x4E ^ markerMask));
    marker.append(char(0x41 ^ markerMask));
    marker.append(char(0x55 ^ markerMask));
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

// The header's size varies only with the text: six empty strings give 4 + 6 × 4 + 8 + 8 = 44
// bytes, and each UTF-16 unit adds 2.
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
