// Package bytes written out by hand for the tests: big-endian numbers, strings, links and
// node records encoded here, independently of the library's own reader and writer, so that
// both cannot share a mistake.
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace HandBytes {

inline QByteArray u8(quint8 value)
{
    return QByteArray(1, char(value));
}

inline QByteArray u32(quint32 value)
{
    QByteArray bytes;
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.append(char((value >> shift) & 0xFF));
    return bytes;
}

inline QByteArray u64(quint64 value)
{
    return u32(quint32(value >> 32)) + u32(quint32(value & 0xFFFFFFFFu));
}

// Byte count, then UTF-16 big-endian code units.
inline QByteArray str(const QString &text)
{
    QByteArray bytes = u32(quint32(text.size() * 2));
    for (const QChar c : text) {
        bytes.append(char(c.unicode() >> 8));
        bytes.append(char(c.unicode() & 0xFF));
    }
    return bytes;
}

inline QByteArray nullStr()
{
    return u32(0xFFFFFFFFu);
}

// An absent link is a zero count; a present one a short zero-terminated string.
inline QByteArray link(bool present)
{
    return present ? u32(2) + QByteArray("x", 2) : u32(0);
}

// 2020-01-02 03:04:05 UTC: Julian day 2458851, 11045000 ms after midnight.
constexpr quint32 SampleJulianDay = 2458851;
constexpr quint32 SampleMsecs = 11045000;
constexpr qint64 SampleSeconds = 1577934245;

inline QByteArray time(quint32 julianDay = SampleJulianDay, quint32 msecs = SampleMsecs)
{
    return u32(julianDay) + u32(msecs) + u8(1);
}

struct Record
{
    bool parent = false;
    bool previous = false;
    bool next = false;
    bool child = false;
    bool isDir = false;
    QString name;
    qint64 size = 0;
    quint32 julianDay = SampleJulianDay;
};

inline QByteArray record(const Record &r)
{
    return link(r.parent) + link(r.previous) + link(r.next) + link(r.child) + u8(r.isDir ? 1 : 0)
        + str(r.name) + time(r.julianDay) + time(r.julianDay) + time(r.julianDay)
        + u64(quint64(r.size));
}

// A package made of a header and a payload, with dataLength and checkSum computed here.
inline QByteArray header(const QString &target, const QString &versionName, const QString &versionNumber,
                         const QString &configFile, const QString &autoExec, const QString &autoArgs,
                         const QByteArray &payload)
{
    quint64 sum = 0;
    for (const char byte : payload)
        sum += quint8(byte);
    return QByteArray("ZNAU") + str(target) + str(versionName) + str(versionNumber) + str(configFile)
        + str(autoExec) + str(autoArgs) + u64(quint64(payload.size())) + u64(sum);
}

// A zlib stream (RFC 1950) of one stored block, with the length prefix in front: the payload
// format without any compression.
inline QByteArray storedPayload(const QByteArray &data)
{
    Q_ASSERT(data.size() < 0x10000);
    quint32 a = 1;
    quint32 b = 0;
    for (const char byte : data) {
        a = (a + quint8(byte)) % 65521;
        b = (b + a) % 65521;
    }
    const quint16 length = quint16(data.size());
    QByteArray stream = QByteArray::fromHex("7801") + u8(1) + u8(length & 0xFF) + u8(length >> 8)
        + u8(~length & 0xFF) + u8((~length >> 8) & 0xFF) + data + u32((b << 16) | a);
    return u32(quint32(data.size())) + stream;
}

} // namespace HandBytes
