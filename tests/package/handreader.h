// A package read back by hand for the tests: header, checksum, length prefix, zlib stream and
// node records decoded here with zlib alone, independently of the library's reader, and
// strict about what a writer must produce (links, sizes, nothing left over).
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <algorithm>
#include <vector>

#include <zlib.h>

namespace HandReader {

// One record of the tree. Everything but content is filled while the records are read; content
// follows in a second pass, because the file bytes lie behind the last record. For a folder, size
// must be 0 and content stays empty.
struct Node
{
    QString path; // below the target folder; the root folder is ""
    bool isDir = false;
    qint64 size = 0;
    qint64 modifiedSeconds = 0;
    QByteArray content;
};

// What read() found, filled from front to back. A damaged package returns early, so the fields
// behind the damage keep their defaults; check error before relying on any of them.
struct Package
{
    // In the order the header stores them.
    QString targetFolder, versionName, versionNumber, configFile, autoExecFile, autoExecArgs;
    qint64 headerOffset = -1;
    qint64 dataLength = 0;
    quint64 checkSum = 0;
    quint32 treeSize = 0;
    QString rootName;
    std::vector<Node> nodes; // in record order
    QString error;           // empty when the package reads back cleanly
};

// Reads big-endian values one after another. Failure is sticky: no method sets m_ok back to true,
// so a caller can read a whole group of fields and check ok() once at the end.
class Cursor
{
public:
    explicit Cursor(const QByteArray &bytes, qint64 at = 0) : m_bytes(bytes), m_at(at) {}
    bool ok() const { return m_ok; }
    qint64 at() const { return m_at; }
    qint64 left() const { return m_bytes.size() - m_at; }

    QByteArray take(qint64 count)
    {
        // A negative count can come from a 64-bit size field above the qint64 range. Jumping to
        // the end makes later non-empty reads fail too, instead of decoding from a wrong place.
        if (count < 0 || count > left()) {
            m_ok = false;
            m_at = m_bytes.size();
            return QByteArray();
        }
        const QByteArray part = m_bytes.mid(m_at, count);
        m_at += count;
        return part;
    }
    // Width is at most 8, or the high bytes are shifted out. A failed take() gives no bytes and so
    // the value 0.
    quint64 number(int width)
    {
        const QByteArray bytes = take(width);
        quint64 value = 0;
        for (const char byte : bytes)
            value = (value << 8) | quint8(byte);
        return value;
    }
    QString text()
    {
        const quint32 count = quint32(number(4));
        // This count marks a null string and has no bytes behind it, while count 0 gives an empty
        // one.
        if (count == 0xFFFFFFFFu)
            return QString();
        // The count is in bytes and each UTF-16 unit takes two, so an odd one is damage. The loop
        // below pairs bytes high one first: 00 61 becomes "a".
        if (count % 2 != 0)
            m_ok = false;
        const QByteArray bytes = take(count);
        QString result;
        for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
            result.append(QChar(char16_t((quint8(bytes[i]) << 8) | quint8(bytes[i + 1]))));
        return result;
    }
    // A link as a writer must make it: count 0, or count 1 and one zero byte.
    bool link()
    {
        // If the count itself cannot be read it is 0, so the link looks absent and only ok() tells
        // the difference.
        const quint32 count = quint32(number(4));
        if (count == 0)
            return false;
        // take(1) runs only for count 1. The bytes 00000001 00 pass, whereas the link that
        // HandBytes makes, with count 2, is refused here.
        if (count != 1 || take(1) != QByteArray(1, '\0'))
            m_ok = false;
        return true;
    }

private:
    // A reference, so the byte array must outlive the cursor and must not be a temporary.
    const QByteArray &m_bytes;
    qint64 m_at;
    bool m_ok = true;
};

// Inflates the whole stream in pieces of 64 KiB. The error is written only on failure, so the
// caller passes in an empty string and tests it afterwards.
inline QByteArray inflateAll(const QByteArray &stream, QString &error)
{
    QByteArray out;
    // Zeroed fields select zlib's default allocators and give inflateInit an empty input.
    z_stream zs{};
    inflateInit(&zs);
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(stream.constData()));
    zs.avail_in = uInt(stream.size());
    char chunk[65536];
    int result = Z_OK;
    while (result == Z_OK) {
        zs.next_out = reinterpret_cast<Bytef *>(chunk);
        zs.avail_out = sizeof(chunk);
        result = inflate(&zs, Z_NO_FLUSH);
        out.append(chunk, qsizetype(sizeof(chunk) - zs.avail_out));
        // No progress is possible: the input ran out before the end of the stream. The check below
        // then reports it.
        if (result == Z_BUF_ERROR)
            break;
    }
    // Reaching the end marker means zlib has also verified the Adler-32. Input left over after it
    // is an error as well, since the stream must fill the payload exactly.
    if (result != Z_STREAM_END)
        error = QStringLiteral("zlib stream does not end cleanly (%1)").arg(result);
    else if (zs.avail_in != 0)
        error = QStringLiteral("%1 bytes after the zlib stream").arg(zs.avail_in);
    inflateEnd(&zs);
    return out;
}

// The records in pre-order: each node, its children's chain, then the rest of its chain.
inline void readRecords(Cursor &tree, Package &package)
{
    struct Pending
    {
        QString folder;
        bool hasParent;
        bool hasPrevious;
    };
    // Used as a stack: the sibling met last, which is the deepest one, is resumed first. In the
    // handmade tree a.txt has a next sibling, so its folder is pushed and popped at once for sub;
    // b.txt then finds the stack empty and ends the walk.
    std::vector<Pending> chainRest; // where the next sibling of a waiting node goes
    QString folder;
    // The links carry no positions, only presence, so each record is checked against what the walk
    // already knows: the root has neither parent nor previous, a first child has a parent only,
    // and a later sibling has a previous one.
    bool expectParent = false;
    bool expectPrevious = false;
    bool first = true;
    for (;;) {
        const bool parent = tree.link();
        const bool previous = tree.link();
        const bool next = tree.link();
        const bool child = tree.link();
        Node node;
        node.isDir = tree.number(1) != 0;
        const QString name = tree.text();
        // A time takes 9 bytes: day (4), milliseconds (4) and spec code (1).
        tree.take(9); // creation time
        const qint64 lastWriteDay = qint64(tree.number(4));
        const qint64 lastWriteMsecs = qint64(tree.number(4));
        tree.take(1 + 9); // its time-spec code, then the last access time
        // Julian day 2440588 is 1970-01-01. For the sample stamp, (2458851 - 2440588) * 86400 +
        // 11045 = 1577934245. The spec code is skipped, so the value is taken as UTC.
        node.modifiedSeconds = (lastWriteDay - 2440588) * 86400 + lastWriteMsecs / 1000;
        node.size = qint64(tree.number(8));
        if (!tree.ok() || parent != expectParent || previous != expectPrevious) {
            package.error = QStringLiteral("bad record or links at %1").arg(name);
            return;
        }
        if (first) {
            package.rootName = name;
            node.path = QString();
        } else {
            node.path = folder.isEmpty() ? name : folder + '/' + name;
        }
        if (node.isDir && node.size != 0)
            package.error = QStringLiteral("folder %1 with a size").arg(name);
        const QString nodePath = node.path;
        const bool isRoot = first;
        package.nodes.push_back(node);
        first = false;
        // Pushed before going down to the child, because the records of the whole subtree come
        // before the next sibling.
        if (next)
            chainRest.push_back({folder, parent, true});
        if (child) {
            // Children of the root start from an empty folder, which keeps the root's name out of
            // the paths.
            folder = isRoot ? QString() : nodePath;
            expectParent = true;
            expectPrevious = false;
            continue;
        }
        if (chainRest.empty())
            return;
        folder = chainRest.back().folder;
        expectParent = chainRest.back().hasParent;
        expectPrevious = true;
        chainRest.pop_back();
    }
}

// Checks from the outside in: marker, header, payload length, checksum, zlib stream, tree size,
// records, contents. Each stage relies on the one before it, and the first failure up to the tree
// size ends the reading.
inline Package read(const QByteArray &bytes)
{
    Package package;
    const QByteArray marker = QByteArray("Z") + "NAU";
    package.headerOffset = bytes.indexOf(marker);
    if (package.headerOffset < 0) {
        package.error = QStringLiteral("no marker");
        return package;
    }
    // Skips the four marker bytes. Anything in front of the marker is allowed and shows up as
    // headerOffset.
    Cursor header(bytes, package.headerOffset + 4);
    package.targetFolder = header.text();
    package.versionName = header.text();
    package.versionNumber = header.text();
    package.configFile = header.text();
    package.autoExecFile = header.text();
    package.autoExecArgs = header.text();
    package.dataLength = qint64(header.number(8));
    package.checkSum = header.number(8);
    // The payload must reach exactly to the end of the bytes, so trailing data is refused too.
    if (!header.ok() || package.dataLength != header.left()) {
        package.error = QStringLiteral("header damaged or payload not exactly dataLength bytes");
        return package;
    }
    // The sum covers the length prefix as well as the zlib stream, each byte counted as unsigned.
    const QByteArray payload = bytes.mid(header.at());
    quint64 sum = 0;
    for (const char byte : payload)
        sum += quint8(byte);
    if (sum != package.checkSum) {
        package.error = QStringLiteral("checksum mismatch");
        return package;
    }
    Cursor prefix(payload);
    package.treeSize = quint32(prefix.number(4));
    // A payload shorter than its prefix needs no check of its own: nothing is left to inflate, and
    // that is an error.
    const QByteArray tree = inflateAll(payload.mid(4), package.error);
    if (!package.error.isEmpty())
        return package;
    if (tree.size() != qsizetype(package.treeSize)) {
        package.error = QStringLiteral("prefix %1, tree %2 bytes").arg(package.treeSize).arg(tree.size());
        return package;
    }
    Cursor records(tree);
    readRecords(records, package);
    // The same cursor goes on from the last record. Contents stand in record order without
    // separators, so the sizes alone divide them.
    for (Node &node : package.nodes) {
        if (!node.isDir)
            node.content = records.take(node.size);
    }
    if (!records.ok() || records.left() != 0)
        package.error = QStringLiteral("contents do not match the records");
    return package;
}

// The tree in the shape of TestFiles::listing with hex contents, sorted.
inline QStringList listing(const Package &package)
{
    QStringList entries;
    for (const Node &node : package.nodes) {
        // The root has the empty path and no entry; its name is in rootName.
        if (node.path.isEmpty())
            continue;
        // The handmade tree gives "a.txt=68690a", "sub/" and "sub/b.txt=616263".
        entries << (node.isDir ? node.path + '/' : node.path + '=' + QString::fromLatin1(node.content.toHex()));
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

} // namespace HandReader
