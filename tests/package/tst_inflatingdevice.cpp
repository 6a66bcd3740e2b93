// The inflated tree as a device the extraction reads while it is inflated: whole reads, the
// size the length prefix announces, the end of the stream checked, the package reader's lines
// for damage, and the tree read from it as from the inflated bytes themselves.
#include "handbytes.h"
#include "inflatingdevice.h"
#include "ntreeutil.h"
#include "packagestream.h"
#include "warningcapture.h"
#include "zlibpayloads.h"

#include <QBuffer>
#include <QDataStream>
#include <QtTest>

using namespace ZlibPayloads;

namespace {

// The payload behind a few bytes of something else, as it stands in a package.
struct PayloadSource
{
    explicit PayloadSource(const QByteArray &payload)
        : bytes(QByteArray("head") + payload + QByteArray("tail"))
    {
        buffer.setBuffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        buffer.seek(4);
    }
    QByteArray bytes;
    QBuffer buffer;
};

QByteArray flipped(QByteArray bytes, qsizetype at, char mask = 0x10)
{
    bytes[at] = char(bytes[at] ^ mask);
    return bytes;
}

// A root folder holding a file with a name longer than the pieces strings are read in, and
// a second file, each with its contents after the records.
QByteArray longNameTree(const QString &longName)
{
    using namespace HandBytes;
    return record({false, false, false, true, true, QStringLiteral("pkg")})
        + record({true, false, true, false, false, longName, 5}) + record({true, true, false, false, false, QStringLiteral("b.txt"), 3})
        + QByteArray("hello") + QByteArray("abc");
}

const QStringList Corrupted{QStringLiteral("qUncompress: Z_DATA_ERROR: Input data is corrupted"),
                            QStringLiteral("[CompressHelper::uncompress] Failed to uncompress the data!")};

} // namespace

class TestInflatingDevice : public QObject
{
    Q_OBJECT

private slots:
    void readsWholePiecesAndChecksTheEnd_data();
    void readsWholePiecesAndChecksTheEnd();
    void damageIsReported_data();
    void damageIsReported();
    void readsTheTreeAsFromTheBytes();
    void announcedSizeIsNoAllocation();
};

void TestInflatingDevice::readsWholePiecesAndChecksTheEnd_data()
{
    QTest::addColumn<QByteArray>("tree");
    QTest::addColumn<QByteArray>("payload");

    const QByteArray big = sampleData(5 * Block + 123, 21);
    QTest::newRow("zpack") << big << zpackPayload(big);
    QTest::newRow("one stream") << big << qCompress(big);
    QTest::newRow("sync flushes") << big << zlibPayload(big, 6, Z_SYNC_FLUSH, 100 * KiB);
    const QByteArray small = QByteArray("a small tree");
    QTest::newRow("small, inflated ahead whole") << small << zpackPayload(small);
}

// Every read gives exactly what was asked until the tree ends, the announced size counts
// down, and the device then stands right behind the payload.
void TestInflatingDevice::readsWholePiecesAndChecksTheEnd()
{
    QFETCH(QByteArray, tree);
    QFETCH(QByteArray, payload);

    PayloadSource source(payload);
    InflatingDevice device(&source.buffer, payload.size());
    QVERIFY(device.open(QIODevice::ReadOnly));
    QVERIFY(device.isSequential());
    QCOMPARE(device.bytesAvailable(), tree.size());

    QByteArray read;
    const qint64 piece = 70001; // no divisor of the block size
    while (read.size() < tree.size()) {
        const qint64 want = qMin<qint64>(piece, tree.size() - read.size());
        const QByteArray got = device.read(want);
        QCOMPARE(got.size(), want);
        read += got;
        QCOMPARE(device.bytesAvailable(), tree.size() - read.size());
    }
    QVERIFY(read == tree);
    QVERIFY(device.read(1).isEmpty());
    QVERIFY(device.finish());
    QVERIFY(!device.hasFailed());
    QCOMPARE(source.buffer.pos(), 4 + payload.size());
}

void TestInflatingDevice::damageIsReported_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<qint64>("count");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QStringList>("lines");

    const QByteArray big = sampleData(5 * Block + 123, 22);
    const QByteArray zpack = zpackPayload(big);
    const QByteArray small = zpackPayload("a small tree");
    const QStringList readFailure{QStringLiteral("[FSHelper::stream2data] Failed to read data from the stream!")};

    // Found only once the tree was read: open succeeds, the end does not.
    QTest::newRow("late: flipped trailer") << flipped(zpack, zpack.size() - 1, 0x01) << qint64(zpack.size()) << true << Corrupted;
    QTest::newRow("late: cut before the end") << zpack.left(zpack.size() - 3) << qint64(zpack.size() - 3) << true << Corrupted;
    QTest::newRow("late: prefix too large") << lengthPrefix(big.size() + 1) + zpack.mid(4) << qint64(zpack.size()) << true << Corrupted;
    QTest::newRow("late: prefix too small") << lengthPrefix(big.size() - 1) + zpack.mid(4) << qint64(zpack.size()) << true << Corrupted;
    // Found while opening, as the small payload is inflated ahead whole.
    QTest::newRow("early: flipped trailer") << flipped(small, small.size() - 1, 0x01) << qint64(small.size()) << false << Corrupted;
    QTest::newRow("early: damaged header") << flipped(zpack, 5, 0x20) << qint64(zpack.size()) << false << Corrupted;
    QTest::newRow("early: prefix 0") << QByteArray(4, '\0') + zpack.mid(4) << qint64(zpack.size()) << false
                                     << QStringList{Corrupted.last()};
    QTest::newRow("early: count beyond the source") << zpack << qint64(zpack.size() + 5) << false << readFailure;
    QTest::newRow("early: negative count") << zpack << qint64(-1) << false
                                           << QStringList{QStringLiteral("[CompressHelper::uncompress] Not enough memory!")};
}

// The package reader's lines, each once, whether the damage shows at once or at the end.
void TestInflatingDevice::damageIsReported()
{
    QFETCH(QByteArray, payload);
    QFETCH(qint64, count);
    QFETCH(bool, opens);
    QFETCH(QStringList, lines);

    PayloadSource source(payload);
    WarningCapture capture;
    InflatingDevice device(&source.buffer, count);
    QCOMPARE(device.open(QIODevice::ReadOnly), opens);
    QCOMPARE(device.hasFailed(), !opens);
    if (opens) {
        QVERIFY(capture.warnings().isEmpty());
        QVERIFY(!device.finish());
        QVERIFY(device.hasFailed());
        QVERIFY(!device.finish());
    }
    QCOMPARE(capture.warnings(), lines);
}

// build_tree and the contents read from the device give what they give from the inflated
// bytes in memory, a name longer than one read piece included.
void TestInflatingDevice::readsTheTreeAsFromTheBytes()
{
    const QString longName = QString(40000, QLatin1Char('n')) + QStringLiteral("\u00e9.txt");
    const QByteArray tree = longNameTree(longName) + sampleData(3 * Block, 23);
    const QByteArray payload = zpackPayload(tree, 6, 64 * KiB);

    PayloadSource source(payload);
    InflatingDevice device(&source.buffer, payload.size());
    QVERIFY(device.open(QIODevice::ReadOnly));
    QDataStream in(&device);
    const std::unique_ptr<NTreeNode> root = NTreeUtil::build_tree(in);
    QVERIFY(root && root->firstChild);
    QCOMPARE(in.status(), QDataStream::Ok);
    const NTreeNode *first = root->firstChild.get();
    QCOMPARE(first->name, longName);
    QCOMPARE(first->fileSize, 5);
    QVERIFY(first->next);
    QCOMPARE(first->next->name, QStringLiteral("b.txt"));
    QCOMPARE(device.read(8), QByteArray("helloabc"));
    QVERIFY(device.finish());
}

// A record whose name claims most of what the length prefix announces, in a payload that
// holds far less (more than is inflated ahead, so the device opens): the name reads as empty
// once the bytes run out, without reserving what it claimed, and the payload is reported
// damaged.
void TestInflatingDevice::announcedSizeIsNoAllocation()
{
    using namespace HandBytes;
    const quint32 claimed = 1u << 30;
    const QByteArray records = link(false) + link(false) + link(false) + link(false) + u8(0) + u32(claimed)
        + sampleData(3 * MiB, 24);
    const QByteArray payload = lengthPrefix(qint64(claimed) + 4096) + qCompress(records).mid(4);

    PayloadSource source(payload);
    WarningCapture capture;
    InflatingDevice device(&source.buffer, payload.size());
    QVERIFY(device.open(QIODevice::ReadOnly));
    QDataStream in(&device);
    PackageStream::prepare(in);
    for (int i = 0; i < 4; ++i)
        PackageStream::read_link(in);
    quint8 isDir = 1;
    in >> isDir;
    QCOMPARE(in.status(), QDataStream::Ok);
    QCOMPARE(PackageStream::read_string(in), QString());
    QCOMPARE(in.status(), QDataStream::ReadPastEnd);
    QVERIFY(device.hasFailed());
    QCOMPARE(capture.warnings(), Corrupted);
}

QTEST_GUILESS_MAIN(TestInflatingDevice)
#include "tst_inflatingdevice.moc"
