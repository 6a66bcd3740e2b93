/*
 * Checks that input compressed block by block on several threads comes out as one ordinary zlib
 * stream. deflateInPieces feeds sample data to a ParallelDeflater and gathers what its sink
 * receives; the tests then inflate that with zlib or qUncompress, or cut it at the flush markers
 * and inflate the blocks one at a time. Other tests compare streams made with different thread
 * counts, put a foreign checksum on a stream, and let the sink refuse data halfway.
 */
#include "handreader.h"
#include "paralleldeflater.h"

#include <QRandomGenerator>
#include <QtTest>

namespace {

constexpr qint64 Block = 32 * 1024; // the smallest block size, so seams come cheap

// Text that repeats across block seams (so that a block needs the one before it as its
// dictionary) mixed with random runs that do not compress.
QByteArray sampleData(qint64 size)
{
    // The fixed seed gives the same bytes on each call, so a failure can be repeated and two calls
    // can be compared. The text lines start over after 50, which is close enough together for
    // deflate's 32 KiB window to find them again.
    QRandomGenerator random(2718);
    QByteArray data;
    data.reserve(size);
    int line = 0;
    while (data.size() < size) {
        if (random.bounded(4) == 0) {
            for (int i = 0; i < 300; ++i)
                data.append(char(random.bounded(256)));
        } else {
            data.append(QByteArray("The queue keeps every transfer until it is done, line ") + QByteArray::number(line++ % 50)
                        + '\n');
        }
    }
    data.truncate(size);
    return data;
}

struct Result
{
    bool written = false;
    QByteArray stream;
    QString error;
};

// Feeds data in pieces of pieceSize bytes (the last may be shorter).
Result deflateInPieces(const QByteArray &data, int level, int threads, qint64 pieceSize)
{
    Result result;
    // The sink writes into result by reference, so result is declared first and outlives the
    // deflater.
    ParallelDeflater deflater(level, threads,
                              [&result](const char *bytes, qint64 size) {
                                  result.stream.append(bytes, size);
                                  return true;
                              },
                              Block);
    bool ok = true;
    // Empty data never enters the loop: finish alone must then produce a complete stream. A
    // refused write ends the loop, and finish is not called after it.
    for (qint64 at = 0; ok && at < data.size(); at += pieceSize)
        ok = deflater.write(data.constData() + at, qMin(pieceSize, data.size() - at));
    result.written = ok && deflater.finish();
    result.error = deflater.errorString();
    return result;
}

// Plain zlib, as any reader uses it: the whole stream, checked up to its Adler-32.
QByteArray inflateWithZlib(const QByteArray &stream, bool &clean)
{
    QString error;
    const QByteArray data = HandReader::inflateAll(stream, error);
    clean = error.isEmpty();
    return data;
}

QByteArray prefixed(const QByteArray &stream, qint64 size)
{
    // qUncompress expects the uncompressed size in four bytes, highest first: 32769 is 0x8001 and
    // becomes 00 00 80 01. The cast limits this to sizes below 4 GiB.
    const quint32 n = quint32(size);
    return QByteArray(1, char(n >> 24)) + char((n >> 16) & 0xFF) + char((n >> 8) & 0xFF) + char(n & 0xFF)
        + stream;
}

} // namespace

class TestParallelDeflater : public QObject
{
    Q_OBJECT

private slots:
    void init() { QTest::failOnWarning(QRegularExpression(".*")); }

    void readsBackWithAnyZlibReader_data();
    void readsBackWithAnyZlibReader();
    void everyBlockStandsAlone_data();
    void everyBlockStandsAlone();
    void sameStreamOnOneOrManyThreads();
    void damageIsCaughtByTheChecksum();
    void refusingSinkStopsTheStream();
};

void TestParallelDeflater::readsBackWithAnyZlibReader_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("threads");
    QTest::addColumn<qint64>("pieceSize");
    QTest::newRow("empty") << qint64(0) << 6 << 4 << qint64(1);
    QTest::newRow("one byte") << qint64(1) << 6 << 4 << qint64(1);
    QTest::newRow("one byte short of a block") << Block - 1 << 6 << 4 << qint64(1000);
    QTest::newRow("exactly one block") << Block << 6 << 4 << Block;
    // 4681 pieces of 7 bytes make 32767, so the last piece, of 2 bytes, lies across the seam at
    // 32768.
    QTest::newRow("one byte past a block") << Block + 1 << 6 << 4 << qint64(7);
    QTest::newRow("many blocks, one thread") << 40 * Block + 123 << 6 << 1 << qint64(65536);
    QTest::newRow("many blocks, more threads than cores") << 40 * Block + 123 << 6 << 32 << qint64(5000);
    QTest::newRow("many blocks, one big write") << 40 * Block << 6 << 8 << 40 * Block;
    QTest::newRow("level 0 stores") << 5 * Block + 9 << 0 << 4 << qint64(4096);
    QTest::newRow("level 1") << 5 * Block + 9 << 1 << 4 << qint64(4096);
    QTest::newRow("level 9") << 5 * Block + 9 << 9 << 4 << qint64(4096);
    QTest::newRow("zlib default") << 5 * Block + 9 << -1 << 0 << qint64(4096);
}

void TestParallelDeflater::readsBackWithAnyZlibReader()
{
    QFETCH(qint64, size);
    QFETCH(int, level);
    QFETCH(int, threads);
    QFETCH(qint64, pieceSize);
    const QByteArray data = sampleData(size);
    const Result result = deflateInPieces(data, level, threads, pieceSize);
    QVERIFY2(result.written, qPrintable(result.error));

    // The header zlib itself would write for this level.
    const int flags = level == -1 ? 2 : level < 2 ? 0 : level < 6 ? 1 : level == 6 ? 2 : 3;
    // 0x78 means deflate with a 32 KiB window. The top two bits of the second byte hold the level
    // class, and its low bits make the pair, taken as one number, a multiple of 31. At level 6
    // that gives 0x789C: the class is 2, and 30876 is 31 * 996.
    QCOMPARE(quint8(result.stream.at(0)), quint8(0x78));
    QCOMPARE(quint8(result.stream.at(1)) >> 6, flags);
    QCOMPARE((quint8(result.stream.at(0)) * 256 + quint8(result.stream.at(1))) % 31, 0);

    bool clean = false;
    QCOMPARE(inflateWithZlib(result.stream, clean), data);
    QVERIFY(clean);
    // The toolkit's reader, given the payload's length prefix.
    if (size > 0)
        QCOMPARE(qUncompress(prefixed(result.stream, size)), data);
    // Compression does compress, and the seams cost little.
    if (level != 0 && size >= 5 * Block) {
        // qCompress puts a four-byte size in front, which is no part of the stream. Against a
        // single stream of 100000 bytes the blocks may take up to 102063.
        const qsizetype single = qCompress(data, level).size() - 4;
        QVERIFY2(result.stream.size() < single * 102 / 100 + 64,
                 qPrintable(QStringLiteral("%1 bytes against %2").arg(result.stream.size()).arg(single)));
    }
}

void TestParallelDeflater::everyBlockStandsAlone_data()
{
    QTest::addColumn<int>("level");
    QTest::newRow("level 1") << 1;
    QTest::newRow("level 6") << 6;
    QTest::newRow("level 9") << 9;
}

void TestParallelDeflater::everyBlockStandsAlone()
{
    // Each block ends with the full-flush marker 00 00 FF FF, and inflates on its own, with
    // raw deflate and no dictionary, to exactly its block of the input.
    QFETCH(int, level);
    const QByteArray data = sampleData(12 * Block + 100);
    const Result result = deflateInPieces(data, level, 4, 10000);
    QVERIFY(result.written);
    const QByteArray marker = QByteArray::fromHex("0000ffff");
    // The first block starts behind the two-byte zlib header.
    qsizetype start = 2;
    for (qint64 block = 0; block * Block < data.size(); ++block) {
        const bool last = (block + 1) * Block >= data.size();
        // The last block has no marker to look for and ends where the four-byte Adler-32 begins.
        // The others end just behind the next marker, which is also where the following block
        // starts.
        const qsizetype end = last ? result.stream.size() - 4 : result.stream.indexOf(marker, start) + 4;
        QVERIFY(end > start);
        z_stream zs{};
        QCOMPARE(inflateInit2(&zs, -MAX_WBITS), Z_OK);
        QByteArray out(Block, '\0');
        zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(result.stream.constData() + start));
        zs.avail_in = uInt(end - start);
        zs.next_out = reinterpret_cast<Bytef *>(out.data());
        zs.avail_out = uInt(out.size());
        const int status = inflate(&zs, Z_NO_FLUSH);
        out.truncate(out.size() - zs.avail_out);
        const int dataType = zs.data_type;
        inflateEnd(&zs);
        // Only the last block carries deflate's final flag. The others stop with Z_OK, because for
        // zlib more could follow.
        QCOMPARE(status, last ? Z_STREAM_END : Z_OK);
        QCOMPARE(zs.avail_in, 0u);
        // zlib keeps the count of unused bits in the low six bits of data_type, adds 64 in a final
        // block and 128 at a block's end. Exactly 128 therefore also says that the block is not
        // marked final.
        if (!last)
            QCOMPARE(dataType & (128 | 64 | 63), 128); // between two blocks, no bits left
        QVERIFY(out == data.mid(block * Block, Block));
        start = end;
    }
}

void TestParallelDeflater::sameStreamOnOneOrManyThreads()
{
    const QByteArray data = sampleData(25 * Block + 5);
    const Result one = deflateInPieces(data, 6, 1, 3000);
    // Pieces of 70000 bytes span more than two blocks, those of 3000 only a part of one, so
    // neither the thread count nor the size of the writes may show in the stream.
    const Result many = deflateInPieces(data, 6, 16, 70000);
    QVERIFY(one.written);
    QVERIFY(many.written);
    QCOMPARE(many.stream, one.stream);
}

void TestParallelDeflater::damageIsCaughtByTheChecksum()
{
    // Blocks are checked as one stream: a stream whose blocks were made from other data fails.
    const QByteArray data = sampleData(6 * Block);
    QByteArray other = data;
    other[3 * Block + 10] = char(other[3 * Block + 10] ^ 1);
    const Result good = deflateInPieces(data, 0, 4, Block);
    const Result changed = deflateInPieces(other, 0, 4, Block);
    QVERIFY(good.written && changed.written);
    QByteArray spliced = changed.stream;
    // At level 0 the blocks are stored and stay valid with the changed byte. With the other
    // stream's Adler-32 at the end, only the sum over the whole data can tell.
    spliced.chop(4);
    spliced += good.stream.right(4);
    bool clean = true;
    inflateWithZlib(spliced, clean);
    QVERIFY(!clean);
}

void TestParallelDeflater::refusingSinkStopsTheStream()
{
    qint64 delivered = 0;
    int calls = 0;
    // The sink accepts two deliveries and refuses the third. It must not be called again after
    // that, so calls stays at 3.
    ParallelDeflater deflater(6, 4,
                              [&](const char *, qint64 size) {
                                  delivered += size;
                                  return ++calls < 3;
                              },
                              Block);
    const QByteArray data = sampleData(30 * Block);
    bool ok = true;
    for (qint64 at = 0; ok && at < data.size(); at += Block)
        ok = deflater.write(data.constData() + at, Block);
    // The refusal may come to light in a write or only in finish, so both count.
    ok = ok && deflater.finish();
    QVERIFY(!ok);
    QCOMPARE(calls, 3);
    QVERIFY(!deflater.errorString().isEmpty());
    QVERIFY(!deflater.write("x", 1));
}

QTEST_GUILESS_MAIN(TestParallelDeflater)
#include "tst_paralleldeflater.moc"
