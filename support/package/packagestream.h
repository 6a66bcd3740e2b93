// The primitive encodings of the package format on a data stream: strings, link fields and
// date-times, each bounded by the bytes that are left in the stream's device.
#pragma once

#include <QDateTime>
#include <QString>
#include <QtGlobal>

class QDataStream;

class PackageStream
{
public:
    // Sets the stream to version Qt_4_6 and big-endian byte order, as the format requires.
    static void prepare(QDataStream &stream);

    // Bytes left to read in the stream's device; 0 without a device.
    static qint64 bytes_left(const QDataStream &stream);

    // A byte count n, then n bytes of UTF-16 big-endian; 0xFFFFFFFF is a null string, read as
    // empty. An odd count or one beyond the bytes left gives an empty string, uses up the
    // rest of the input (later fields read as zero) and sets status ReadPastEnd; nothing is
    // allocated for it.
    static QString read_string(QDataStream &in);
    static void write_string(QDataStream &out, const QString &text);

    // A link field: a 32-bit count c and c bytes, which are skipped. Returns c, or 0 when the
    // field is cut off (the stream's status then says so).
    static quint32 read_link(QDataStream &in);
    // Writes an absent link (c = 0) or a present one (one zero byte, c = 1).
    static void write_link(QDataStream &out, bool present);

    // 32-bit Julian day, 32-bit milliseconds since midnight, 8-bit time-spec code. The date
    // and time are taken as they are, as UTC, with no time-zone conversion; a time of day out
    // of range reads as midnight.
    static QDateTime read_date_time(QDataStream &in);
    static void write_date_time(QDataStream &out, const QDateTime &time);

    PackageStream() = delete;
};
