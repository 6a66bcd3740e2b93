#include "packagestream.h"

#include <QDataStream>
#include <QIODevice>

#include <climits>

namespace {

constexpr quint32 NullStringCount = 0xFFFFFFFFu;
constexpr quint8 UtcSpecCode = 1;

// A field that is damaged or claims more bytes than are left: like a plain read past the
// end, it uses up the rest of the input, so every later field reads as zero.
void consumeRest(QDataStream &in)
{
    in.skipRawData(static_cast<int>(qMin<qint64>(PackageStream::bytes_left(in), INT_MAX)));
    in.setStatus(QDataStream::ReadPastEnd);
}

// Skips count bytes; false (and status ReadPastEnd) when fewer are there.
bool skipBytes(QDataStream &in, qint64 count)
{
    if (count > PackageStream::bytes_left(in) || count > INT_MAX) {
        consumeRest(in);
        return false;
    }
    return in.skipRawData(static_cast<int>(count)) == count;
}

} // namespace

void PackageStream::prepare(QDataStream &stream)
{
    stream.setVersion(QDataStream::Qt_4_6);
    stream.setByteOrder(QDataStream::BigEndian);
}

qint64 PackageStream::bytes_left(const QDataStream &stream)
{
    const QIODevice *device = stream.device();
    if (!device)
        return 0;
    return qMax<qint64>(0, device->bytesAvailable());
}

QString PackageStream::read_string(QDataStream &in)
{
    quint32 count = 0;
    in >> count;
    if (in.status() != QDataStream::Ok || count == NullStringCount || count == 0)
        return QString();
    // UTF-16 needs an even count; a count beyond the bytes left is cut-off input, which
    // must not turn into a large allocation.
    if (count % 2 != 0 || count > bytes_left(in)) {
        consumeRest(in);
        return QString();
    }
    // A device that inflates as it is read only announces its bytes: the text grows with
    // the bytes that really come, piece by piece.
    constexpr qsizetype Piece = 32 * 1024;
    QString text;
    char bytes[Piece];
    for (qint64 left = count; left > 0;) {
        const int size = static_cast<int>(qMin<qint64>(left, Piece));
        if (in.readRawData(bytes, size) != size) {
            in.setStatus(QDataStream::ReadPastEnd);
            return QString();
        }
        const qsizetype start = text.size();
        text.resize(start + size / 2);
        QChar *units = text.data() + start;
        for (int i = 0; i < size / 2; ++i)
            units[i] = QChar(char16_t((quint8(bytes[2 * i]) << 8) | quint8(bytes[2 * i + 1])));
        left -= size;
    }
    return text;
}

void PackageStream::write_string(QDataStream &out, const QString &text)
{
    out << static_cast<quint32>(text.size() * 2);
    for (const QChar c : text)
        out << static_cast<quint16>(c.unicode());
}

quint32 PackageStream::read_link(QDataStream &in)
{
    quint32 count = 0;
    in >> count;
    if (in.status() != QDataStream::Ok)
        return 0;
    if (!skipBytes(in, count))
        return 0;
    return count;
}

void PackageStream::write_link(QDataStream &out, bool present)
{
    if (!present) {
        out << quint32(0);
        return;
    }
    out << quint32(1) << quint8(0);
}

QDateTime PackageStream::read_date_time(QDataStream &in)
{
    quint32 julianDay = 0;
    quint32 msecs = 0;
    quint8 spec = 0;
    in >> julianDay >> msecs >> spec;
    QTime time = QTime::fromMSecsSinceStartOfDay(static_cast<int>(qMin<quint32>(msecs, 86400000)));
    if (!time.isValid())
        time = QTime(0, 0);
    return QDateTime(QDate::fromJulianDay(julianDay), time, Qt::UTC);
}

void PackageStream::write_date_time(QDataStream &out, const QDateTime &time)
{
    const QDateTime utc = time.toUTC();
    const qint64 julianDay = utc.date().isValid() ? utc.date().toJulianDay() : 0;
    const int msecs = utc.time().isValid() ? utc.time().msecsSinceStartOfDay() : 0;
    out << static_cast<quint32>(qBound<qint64>(0, julianDay, 0xFFFFFFFF))
        << static_cast<quint32>(msecs) << UtcSpecCode;
}
