/*
 * Tests how CompressHelper packs a tree into a payload and unpacks it again, the payload being a
 * big-endian length of four bytes followed by a zlib stream. Good payloads come from hand-written
 * bytes, from qCompress and from a generator of huge streams, so that the helper is not just
 * tested against itself. Damaged payloads, bad counts and failing targets must make uncompress
 * return false with the expected warning. Any other warning fails a test, so expected ones are
 * announced before the call that causes them. Several tests also check that the input stream
 * stands right behind the payload afterwards.
 */
#include "compresshelper.h"
#include "handbytes.h"
#include "handmadepackage.h"
#include "smalldisk.h"
#include "testfiles.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/statvfs.h>
#include <zlib.h>

namespace {

// Uncompresses bytes (count of them) into a buffer; the result or a null array on failure.
QByteArray uncompressed(const QByteArray &bytes, qint64 count, bool *ok)
{
    QByteArray result;
    // QBuffer writes straight into result, so nothing has to be flushed or closed before returning
    // it.
    QBuffer buffer(&result);
    buffer.open(QIODevice::WriteOnly);
    QDataStream out(&buffer);
    QDataStream in(bytes);
    *ok = CompressHelper::uncompress(out, in, count);
    return result;
}

// Keeps nothing, counts the bytes written to it.
class CountingSink : public QIODevice
{
public:
    qint64 count = 0;

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *, qint64 size) override
    {
        // Accepting every write in full means the sink itself can never be the reason for a
        // failure. The count has 64 bits and so cannot wrap near 4 GiB.
        count += size;
        return size;
    }
};

// The state stays in zs between calls, so the results of successive calls, put together, are one
// stream.
QByteArray deflated(z_stream &zs, const QByteArray &data, int flush)
{
    QByteArray result;
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    zs.avail_in = uInt(data.size());
    char chunk[65536];
    // A full chunk may mean that more output is waiting, so deflate is called again until it
    // leaves room.
    do {
        zs.next_out = reinterpret_cast<Bytef *>(chunk);
        zs.avail_out = sizeof chunk;
        deflate(&zs, flush);
        result.append(chunk, int(sizeof chunk - zs.avail_out));
    } while (zs.avail_out == 0);
    return result;
}

// A zlib stream of count zero bytes (at least 2 MiB) in a few megabytes, made without
// compressing gigabytes: after a full flush nothing refers back, so every further mebibyte
// of zeros compresses to the same bytes; the Adler-32 of n zeros is (n mod 65521) << 16 | 1.
QByteArray zerosStream(quint64 count)
{
    constexpr quint64 Mebibyte = 1 << 20;
    z_stream zs{};
    if (deflateInit(&zs, 9) != Z_OK)
        return QByteArray();
    const QByteArray zeros(Mebibyte, '\0');
    QByteArray stream = deflated(zs, zeros, Z_FULL_FLUSH);
    const QByteArray repeated = deflated(zs, zeros, Z_FULL_FLUSH);
    // Proves the assumption the repetition rests on: apart from the 2-byte zlib header, the first
    // mebibyte compresses to the same bytes as the second. If not, the caller gets an empty array.
    if (stream.mid(2) != repeated)
        return QByteArray();
    // Subtracting 1 keeps the last piece between 1 byte and a full mebibyte, never empty. For
    // 0xFFFFFFFF zeros, whole is 4095 and the last piece has 1048575 bytes.
    const quint64 whole = (count - 1) / Mebibyte;
    // Starts at 1 because stream already holds the first mebibyte.
    for (quint64 i = 1; i < whole; ++i)
        stream += repeated;
    QByteArray last = deflated(zs, zeros.left(qsizetype(count - whole * Mebibyte)), Z_FINISH);
    deflateEnd(&zs);
    // The trailer deflate wrote covers only the zeros that really went through zs, not the
    // repeated ones, so it is replaced by the checksum for count. For 0xFFFFFFFF zeros, count %
    // 65521 is 224 and the trailer is 00e00001.
    last.chop(4);
    return stream + last + HandBytes::u32(quint32((count % 65521) << 16 | 1));
}

} // namespace

class TestCompressHelper : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test and each data row. A warning not announced with ignoreMessage fails
    // the test, and so does an announced one that does not come.
    void init() { QTest::failOnWarning(QRegularExpression(".*")); }

    void uncompressesHandWrittenStream();
    void uncompressesToolkitFormat_data();
    void uncompressesToolkitFormat();
    void compressIsToolkitFormat();
    void refusesDamagedPayload_data();
    void refusesDamagedPayload();
    void refusesUnsupportedCount_data();
    void refusesUnsupportedCount();
    void cutOffPayloadFailsToRead();
    void payloadOf2GiBAndMore();
    void treeAtTheLimit_data();
    void treeAtTheLimit();
    void reportsWriteFailure();
    void fullDiskKeepsNoPartOfTheTree();
    void leavesStreamAfterPayload_data();
    void leavesStreamAfterPayload();
};

// The payload holds a stored block, so this checks the framing and the copying without depending
// on any compressor.
void TestCompressHelper::uncompressesHandWrittenStream()
{
    const QByteArray payload = HandmadePackage::payload();
    bool ok = false;
    QCOMPARE(uncompressed(payload, payload.size(), &ok), HandmadePackage::tree());
    QVERIFY(ok);
}

void TestCompressHelper::uncompressesToolkitFormat_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::newRow("short text") << QByteArray("hello, package");
    QByteArray big;
    // The values 0 to 250 in a repeating pattern. The largest product, 299999 * 7919 = 2375692081,
    // still fits in 32 bits.
    for (quint32 i = 0; i < 300000; ++i)
        big.append(char((i * 7919u) % 251u));
    QTest::newRow("larger than one inflate chunk") << big;
}

void TestCompressHelper::uncompressesToolkitFormat()
{
    QFETCH(QByteArray, data);
    // qCompress serves as the reference for the format: it writes the same length prefix and a
    // zlib stream.
    const QByteArray payload = qCompress(data);
    bool ok = false;
    QCOMPARE(uncompressed(payload, payload.size(), &ok), data);
    QVERIFY(ok);
}

void TestCompressHelper::compressIsToolkitFormat()
{
    const QByteArray data("some tree bytes, some tree bytes");
    // The opposite direction, with Qt's own qUncompress as the judge.
    QCOMPARE(qUncompress(CompressHelper::compress(data, 9)), data);
    // At level 0 too, the prefix must be the size of the data, here 32, and not that of the
    // stream.
    QCOMPARE(CompressHelper::compress(data, 0).left(4), HandBytes::u32(quint32(data.size())));
}

void TestCompressHelper::refusesDamagedPayload_data()
{
    using namespace HandBytes;
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<bool>("zlibReason"); // the stream itself is damaged, not its prefix
    const QByteArray good = HandmadePackage::payload();
    QByteArray corrupt = good;
    // The tree starts at byte 11 of the payload, behind the prefix, the zlib header and the stored
    // block's header. Byte 20 is therefore tree data: 00 becomes 40, the block still has its full
    // length, and only the checksum can tell.
    corrupt[20] = char(corrupt[20] ^ 0x40); // breaks the Adler-32 check
    QTest::newRow("length prefix 0") << u32(0) + good.mid(4) << false;
    QTest::newRow("prefix 0 of an empty stream") << qCompress(QByteArray()) << false;
    // The tree has 269 bytes, so 270 and 268 miss it by one in each direction; good.mid(4) drops
    // the true prefix.
    QTest::newRow("prefix larger than the data") << u32(270) + good.mid(4) << true;
    QTest::newRow("prefix smaller than the data") << u32(268) + good.mid(4) << true;
    QTest::newRow("prefix 4 GiB over a tiny stream") << u32(0xFFFFFFFFu) + good.mid(4) << true;
    QTest::newRow("corrupted data") << corrupt << true;
    // Takes away the 4 checksum bytes and the 6 content bytes of the two files.
    QTest::newRow("cut-off zlib stream") << good.left(good.size() - 10) << true;
    QTest::newRow("no zlib header") << u32(3) + QByteArray("abc") << true;
    QTest::newRow("shorter than the prefix") << QByteArray("ab") << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void TestCompressHelper::refusesDamagedPayload()
{
    QFETCH(QByteArray, payload);
    QFETCH(bool, zlibReason);
    // Only for the rows where the zlib stream is at fault, as an announced message that never
    // comes would fail the test.
    if (zlibReason)
        QTest::ignoreMessage(QtWarningMsg, "qUncompress: Z_DATA_ERROR: Input data is corrupted");
    QTest::ignoreMessage(QtWarningMsg, "[CompressHelper::uncompress] Failed to uncompress the data!");
    bool ok = true;
    uncompressed(payload, payload.size(), &ok);
    QVERIFY(!ok);
}

void TestCompressHelper::refusesUnsupportedCount_data()
{
    QTest::addColumn<qint64>("count");
    QTest::newRow("-1") << qint64(-1);
    // One more than 2^33, that is 8589934593.
    QTest::newRow("beyond any payload") << (qint64(1) << 33) + 1;
    QTest::newRow("2^62") << (qint64(1) << 62);
}

void TestCompressHelper::refusesUnsupportedCount()
{
    QFETCH(qint64, count);
    QTest::ignoreMessage(QtWarningMsg, "[CompressHelper::uncompress] Not enough memory!");
    bool ok = true;
    // The payload is the good one, so count is the only thing that can be refused.
    uncompressed(HandmadePackage::payload(), count, &ok);
    QVERIFY(!ok);
}

void TestCompressHelper::cutOffPayloadFailsToRead()
{
    const QByteArray payload = HandmadePackage::payload();
    QTest::ignoreMessage(QtWarningMsg, "[FSHelper::stream2data] Failed to read data from the stream!");
    bool ok = true;
    // Asks for 285 bytes where 284 exist. This must be reported as a failure to read, not as
    // damaged data.
    uncompressed(payload, payload.size() + 1, &ok);
    QVERIFY(!ok);
}

void TestCompressHelper::payloadOf2GiBAndMore()
{
    // A zlib stream at the start of a payload of 2 GiB and more (a sparse file): the size is
    // no reason to refuse it, the tree comes out, and the stream ends up after the payload.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile file(dir.filePath("package"));
    QVERIFY(file.open(QIODevice::ReadWrite));
    const QByteArray payload = qCompress(QByteArray("hello, large payload"));
    QCOMPARE(file.write(payload), payload.size());
    // 2147483664, just above the largest 32-bit signed number, so a count kept in an int would go
    // wrong.
    const qint64 count = (qint64(1) << 31) + 16;
    // Resizing leaves a hole that reads as zeros between the end of the zlib stream and the
    // trailer, without taking up the disk space.
    QVERIFY(file.resize(count + 5));
    QVERIFY(file.seek(count));
    QCOMPARE(file.write("TRAIL"), qint64(5));
    QVERIFY(file.seek(0));

    QDataStream in(&file);
    QByteArray result;
    QBuffer target(&result);
    QVERIFY(target.open(QIODevice::WriteOnly));
    QDataStream out(&target);
    QVERIFY(CompressHelper::uncompress(out, in, count));
    QCOMPARE(result, QByteArray("hello, large payload"));
    char rest[5] = {};
    // The trailer comes out only if the stream was moved over the whole hole, not just to where
    // the zlib stream ended.
    QCOMPARE(in.readRawData(rest, 5), 5);
    QCOMPARE(QByteArray(rest, 5), QByteArray("TRAIL"));
}

void TestCompressHelper::treeAtTheLimit_data()
{
    QTest::addColumn<quint64>("treeSize");
    QTest::addColumn<quint32>("prefix");
    QTest::addColumn<bool>("ok");

    // The length prefix limits a tree to 4 GiB - 1 bytes: no count may wrap at 32 bits on the
    // way there, and a byte more than the prefix says is damage.
    QTest::newRow("4 GiB - 1 bytes") << quint64(0xFFFFFFFFu) << quint32(0xFFFFFFFFu) << true;
    // The stream itself is valid here; only the prefix is one too small.
    QTest::newRow("one byte more than the prefix") << quint64(0xFFFFFFFFu) << quint32(0xFFFFFFFEu) << false;
}

void TestCompressHelper::treeAtTheLimit()
{
    QFETCH(quint64, treeSize);
    QFETCH(quint32, prefix);
    QFETCH(bool, ok);

    const QByteArray stream = zerosStream(treeSize);
    QVERIFY(!stream.isEmpty());
    const QByteArray payload = HandBytes::u32(prefix) + stream;
    QDataStream in(payload);
    CountingSink sink;
    QVERIFY(sink.open(QIODevice::WriteOnly));
    QDataStream out(&sink);
    if (!ok) {
        QTest::ignoreMessage(QtWarningMsg, "qUncompress: Z_DATA_ERROR: Input data is corrupted");
        QTest::ignoreMessage(QtWarningMsg, "[CompressHelper::uncompress] Failed to uncompress the data!");
    }
    QCOMPARE(CompressHelper::uncompress(out, in, payload.size()), ok);
    if (ok)
        QCOMPARE(quint64(sink.count), treeSize);
    else
        QVERIFY(quint64(sink.count) <= prefix);
}

void TestCompressHelper::reportsWriteFailure()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("tree");
    QFile target(path);
    // Opened for writing once just to create the file.
    QVERIFY(target.open(QIODevice::WriteOnly));
    target.close();
    QVERIFY(target.open(QIODevice::ReadOnly)); // writing to it fails
    QDataStream out(&target);
    const QByteArray payload = HandmadePackage::payload();
    QDataStream in(payload);
    QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral(
        "[FSHelper::data2stream] Failed to write data to the file \"%1\"").arg(path)));
    // Qt's own warning about writing to a read-only device, matched by its beginning only.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("QIODevice::write.*"));
    QVERIFY(!CompressHelper::uncompress(out, in, payload.size()));
}

// A small payload announcing a tree of nearly 4 GiB fills the disk long before it ends: the
// file it was written to is cut back to what it held before, and the disk is free again.
void TestCompressHelper::fullDiskKeepsNoPartOfTheTree()
{
    if (!TestFiles::SmallDisk::canMount())
        QSKIP(TestFiles::SmallDisk::skipReason());
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The disk has 4 MiB, about a thousandth of the announced tree.
    TestFiles::SmallDisk disk(dir.filePath("disk"), 4 << 20);
    QVERIFY(disk.isMounted());
    quint64 freeBefore = 0;
    const QString path = disk.path() + "/tree";
    QFile target(path);
    QVERIFY(target.open(QIODevice::ReadWrite));
    QCOMPARE(target.write("before"), qint64(6));
    // The six bytes must reach the file system before its free space is measured, or the
    // comparison at the end would be off by their block.
    QVERIFY(target.flush());
    {
        struct statvfs info;
        QVERIFY(::statvfs(QFile::encodeName(disk.path()).constData(), &info) == 0);
        freeBefore = quint64(info.f_bavail) * info.f_frsize;
    }

    // 4294967280 bytes, a size the stream really delivers, so the full disk is the only reason to
    // fail.
    const quint32 announced = 0xFFFFFFF0u;
    const QByteArray payload = HandBytes::u32(announced) + zerosStream(announced);
    QVERIFY(payload.size() < 8 << 20);
    QDataStream out(&target);
    QDataStream in(payload);
    QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral(
        "[FSHelper::data2stream] Failed to write data to the file \"%1\"").arg(path)));
    QVERIFY(!CompressHelper::uncompress(out, in, payload.size()));

    QCOMPARE(target.size(), qint64(6));
    // The position matters as well as the size: a later write would otherwise leave a gap behind
    // the old content.
    QCOMPARE(target.pos(), qint64(6));
    target.close();
    QCOMPARE(TestFiles::readFile(path), QByteArray("before"));
    struct statvfs info;
    QVERIFY(::statvfs(QFile::encodeName(disk.path()).constData(), &info) == 0);
    // Exactly equal, so no block of the partial tree may stay allocated.
    QCOMPARE(quint64(info.f_bavail) * info.f_frsize, freeBefore);
}

void TestCompressHelper::leavesStreamAfterPayload_data()
{
    QTest::addColumn<bool>("fromFile");
    QTest::newRow("payload in memory") << false;
    QTest::newRow("payload in a file") << true;
}

void TestCompressHelper::leavesStreamAfterPayload()
{
    // Whether the payload is inflated where it lies in memory or read from a file, the
    // result is the same and the stream ends up right after the payload, however early the
    // zlib stream ends.
    QFETCH(bool, fromFile);
    const QByteArray payload = HandmadePackage::payload();
    const QByteArray bytes = payload + "TRAIL";
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile file(dir.filePath("package"));
    QBuffer memory;
    // Set before opening, since QBuffer does not take new data while it is open.
    memory.setData(bytes);
    if (fromFile) {
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
        // Closing writes the bytes out, and opening again starts reading at position 0.
        file.close();
        QVERIFY(file.open(QIODevice::ReadOnly));
    } else {
        QVERIFY(memory.open(QIODevice::ReadOnly));
    }
    // The cast gives both branches a common pointer type; QFile and QBuffer pointers do not
    // convert to each other.
    QDataStream in(fromFile ? static_cast<QIODevice *>(&file) : &memory);
    QByteArray result;
    QBuffer target(&result);
    QVERIFY(target.open(QIODevice::WriteOnly));
    QDataStream out(&target);
    QVERIFY(CompressHelper::uncompress(out, in, payload.size()));
    QCOMPARE(result, HandmadePackage::tree());
    // Position 284, with TRAIL next. Reading ahead from the device must not show to the caller.
    QCOMPARE(in.device()->pos(), payload.size());
    char rest[5] = {};
    QCOMPARE(in.readRawData(rest, 5), 5);
    QCOMPARE(QByteArray(rest, 5), QByteArray("TRAIL"));
}

QTEST_GUILESS_MAIN(TestCompressHelper)
#include "tst_compresshelper.moc"
