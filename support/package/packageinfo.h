// The header of a product package and its reader.
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <array>

class QDataStream;

// The four marker bytes, made at run time (see package_marker).
std::array<qint8, 4> package_marker_bytes();

// The in-memory record of a package header. A fresh record holds the marker bytes and six
// empty strings; dataLength and checkSum are 0. The marker comes from a function call, not
// a constant, which would put the four bytes in a row into every program that makes a record.
struct PackageInfo
{
    std::array<qint8, 4> marker = package_marker_bytes();
    QString targetFolder;
    QString versionName;
    QString versionNumber;
    QString configFile;
    QString autoExecFile;
    QString autoExecArgs;
    qint64 dataLength = 0;
    quint64 checkSum = 0;
};

// The four bytes that start every package header ("ZNAU"). Built at run time from single
// bytes, so a program that links this holds no stored copy of the marker ahead of its package.
QByteArray package_marker();

// Reads the marker bytes, the six strings and the two 64-bit numbers from a stream positioned
// at the marker. Sets the stream to version Qt_4_6, big-endian. A truncated header reads as
// empty strings and zeros (the stream's status then says so); a string length beyond the
// bytes left is never allocated.
void read_package_info(QDataStream &in, PackageInfo &info);

// Writes the header in the layout read_package_info expects (version Qt_4_6, big-endian).
void write_package_info(QDataStream &out, const PackageInfo &info);
