/*
 * Turns a list of nodes into the bytes of a package, field by field in big-endian order. A tree is
 * written as all node records, depth first, followed by all file contents in the same order;
 * setTree() compresses it into the payload. bytes() then puts marker, six strings, payload length
 * and checksum in front. The header is worked out afresh on each call, so a changed payload gets a
 * matching length and sum unless the test has set them.
 */
#include "testpackage.h"

#include <QDataStream>
#include <QDateTime>
#include <QIODevice>

namespace {

// A byte count, then UTF-16 units: "pkg" gives the count 6 and 10 bytes in all. An empty string
// has the count 0, which keeps it apart from a null one.
void writeString(QDataStream &out, const QString &text)
{
    if (text.isNull()) {
        out << quint32(0xFFFFFFFF);
        return;
    }
    out << quint32(text.size() * 2);
    for (const QChar c : text)
        out << quint16(c.unicode());
}

void writeLink(QDataStream &out, bool present)
{
    if (present)
        out << quint32(1) << quint8(0);
    else
        out << quint32(0);
}

void writeDateTime(QDataStream &out)
{
    // 2021-03-04 05:06:07 UTC.
    const QDate date(2021, 3, 4);
    out << quint32(date.toJulianDay()) << quint32(((5 * 60 + 6) * 60 + 7) * 1000) << quint8(1);
}

void writeRecords(QDataStream &out, const QList<TestNode> &chain, QList<QByteArray> &contents)
{
    for (qsizetype i = 0; i < chain.size(); ++i) {
        const TestNode &node = chain.at(i);
        // The first link is absent in all records; the others tell of a node before, a node after
        // and children. A present link takes 5 bytes, an absent one 4.
        writeLink(out, false);
        writeLink(out, i > 0);
        writeLink(out, i + 1 < chain.size());
        writeLink(out, !node.children.isEmpty());
        out << quint8(node.isDir ? 1 : 0);
        writeString(out, node.name);
        writeDateTime(out);
        writeDateTime(out);
        writeDateTime(out);
        out << qint64(node.isDir ? 0 : node.content.size());
        if (!node.isDir)
            contents << node.content;
        writeRecords(out, node.children, contents);
    }
}

quint64 byteSum(const QByteArray &data)
{
    quint64 sum = 0;
    // char may be signed: without the cast to quint8 a byte 0xFF would add -1 instead of 255.
    for (const char c : data)
        sum += quint8(c);
    return sum;
}

} // namespace

TestNode TestNode::file(const QString &name, const QByteArray &content)
{
    return TestNode{name, false, content, {}};
}

TestNode TestNode::folder(const QString &name, const QList<TestNode> &children)
{
    return TestNode{name, true, QByteArray(), children};
}

QByteArray TestPackage::serializeTree(const QList<TestNode> &topChain)
{
    QByteArray tree;
    QDataStream out(&tree, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_4_6);
    QList<QByteArray> contents;
    writeRecords(out, topChain, contents);
    for (const QByteArray &content : contents)
        tree += content;
    return tree;
}

QByteArray TestPackage::rootedTree(const QList<TestNode> &nodes)
{
    return serializeTree({TestNode::folder(QStringLiteral("pkg"), nodes)});
}

QByteArray TestPackage::marker()
{
    return QByteArray::fromHex("5A4E4155");
}

void TestPackage::setTree(const QByteArray &tree, int level)
{
    // qCompress puts the uncompressed length, four bytes, in front of the zlib data.
    payload = qCompress(tree, level);
}

QByteArray TestPackage::header() const
{
    QByteArray bytes = marker();
    // Append keeps the marker already in bytes; writing from the start would overwrite it.
    QDataStream out(&bytes, QIODevice::WriteOnly | QIODevice::Append);
    out.setVersion(QDataStream::Qt_4_6);
    writeString(out, targetFolder);
    writeString(out, versionName);
    writeString(out, versionNumber);
    writeString(out, configFile);
    writeString(out, autoExecFile);
    writeString(out, autoExecArgs);
    out << dataLength.value_or(payload.size()) << checkSum.value_or(byteSum(payload));
    return bytes;
}

qsizetype TestPackage::payloadOffset() const
{
    // Length and checksum take 8 bytes each whatever their values, so the payload's content does
    // not move this offset.
    return header().size();
}

QByteArray TestPackage::bytes() const
{
    return header() + payload;
}

TestPackage TestPackage::pluginInstall(const QList<TestNode> &nodes)
{
    TestPackage package;
    package.targetFolder = QStringLiteral("$install");
    package.versionName = QStringLiteral("Plugin");
    package.versionNumber = QStringLiteral("5");
    package.configFile = QStringLiteral("Plugin/DAPlugin.xml");
    package.autoExecFile = QLatin1String("");
    package.autoExecArgs = QLatin1String("");
    package.setTree(rootedTree(nodes));
    return package;
}
