/*
 * Holds the parallel inflater to the verdict of plain zlib. A payload is a four-byte big-endian
 * size followed by a zlib stream: singleStream inflates it as the reference, inflateParallel reads
 * it through a ParallelInflater, and the two must agree on whether it is sound and, if so, on the
 * bytes. Counters in the inflater tell whether bytes came from blocks done by the workers or from
 * its single stream. Further tests put the parallel code in the package reader's place, check
 * where the device is left, and measure memory on a large file.
 */
#include "compresshelper.h"
#include "paralleldeflater.h"
#include "parallelinflater.h"
#include "paralleluncompress.h"
#include "warningcapture.h"
#include "zlibpayloads.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <zlib.h>


namespace {

using namespace ZlibPayloads;

// What the package reader always did: one zlib inflate over the whole stream, sound when it
// ends with the stream's end, its Adler-32 matching, of exactly the announced size.
bool singleStream(const QByteArray &payload, QByteArray &out)
{
    // A payload too short for its size field leaves out empty and counts as damaged.
    out.clear();
    if (payload.size() < 4)
        return false;
    // The size is stored highest byte first: 00 04 00 00 announces 262144 bytes.
    const quint32 expected = (quint32(quint8(payload[0])) << 24) | (quint32(quint8(payload[1])) << 16)
        | (quint32(quint8(payload[2])) << 8) | quint32(quint8(payload[3]));
    z_stream zs{};
    inflateInit(&zs);
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(payload.constData() + 4));
    zs.avail_in = uInt(payload.size() - 4);
    char chunk[65536];
    int result = Z_OK;
    // With all the announced bytes out, zlib may still have to read the end of the stream and its
    // checksum, so the loop goes on at equality and stops only beyond it. A stream that is too
    // long therefore adds at most one chunk more than announced. A stream that is cut off ends the
    // loop too, as inflate returns an error once it can make no progress.
    while (result == Z_OK && quint64(out.size()) <= expected) {
        zs.next_out = reinterpret_cast<Bytef *>(chunk);
        zs.avail_out = sizeof chunk;
        result = inflate(&zs, Z_NO_FLUSH);
        out.append(chunk, qsizetype(sizeof chunk - zs.avail_out));
    }
    inflateEnd(&zs);
    // An announced size of 0 is refused even when the stream itself is sound. Bytes behind the end
    // of the stream are not looked at.
    return result == Z_STREAM_END && expected != 0 && quint64(out.size()) == expected;
}

struct Outcome
{
    ParallelInflater::Status status = ParallelInflater::Status::Inflating;
    QByteArray bytes;
    QString error;
    qint64 blocks = 0;
    qint64 singleBytes = 0;
    qint64 devicePos = -1;
};

// Reads the payload in pieces of pieceSize bytes (a tree reader asks for little at a time).
Outcome inflateParallel(const QByteArray &payload, int threads, ParallelInflater::Engine engine,
                        qint64 pieceSize = 100 * 1000, const QByteArray &after = QByteArray())
{
    // The device holds more than the payload when after is given, while the inflater is told only
    // the payload's size. devicePos then shows whether it stopped there.
    QByteArray bytes = payload + after;
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    Outcome outcome;
    ParallelInflater inflater(&device, payload.size(), threads, engine);
    QByteArray piece(pieceSize, Qt::Uninitialized);
    qint64 n = 0;
    // Zero and negative results both end the reading, so the status is asked for afterwards to
    // tell a finished stream from a damaged one.
    while ((n = inflater.read(piece.data(), pieceSize)) > 0)
        outcome.bytes.append(piece.constData(), n);
    outcome.status = inflater.status();
    outcome.error = inflater.errorString();
    outcome.blocks = inflater.parallelBlocks();
    outcome.singleBytes = inflater.singleStreamBytes();
    outcome.devicePos = device.pos();
    return outcome;
}

qint64 residentPeakKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // The kernel writes a line such as "VmHWM: 12345 kB"; without its first six characters and
        // the blanks, the first word is the number. A missing line gives -1, like an unreadable
        // file.
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

qint64 residentNowKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // VmRSS is the size at this moment, where VmHWM is the highest so far. The label is six
        // characters long as well.
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// Makes the kernel start the peak resident size afresh from the current one.
bool resetResidentPeak()
{
    // The file closes on return, which hands the value to the kernel before the caller goes on to
    // measure.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

// How the blocks of a payload are to be inflated.
constexpr int Any = 0;
constexpr int AllParallel = 1; // every block comes from the workers
constexpr int NoneParallel = 2; // the single stream does it all
// At least one block comes from the workers and at least one byte from the single stream; the
// share of each is left open.
constexpr int Both = 3;

// What an uncompression gave: its result, the tree, where it left the input, its warnings.
struct Uncompressed
{
    bool ok = false;
    QByteArray tree;
    qint64 inputPos = -1;
    QStringList warnings;
};

// Both uncompress functions have this signature, output stream first, so one helper can run either
// of them under the same conditions.
Uncompressed uncompressWith(bool (*uncompress)(QDataStream &, QDataStream &, qint64), const QByteArray &payload,
                            qint64 count)
{
    Uncompressed result;
    // The extra bytes let inputPos show whether the function stops at the end of the payload or
    // reads on.
    QByteArray input = payload + QByteArray("after");
    QBuffer inDevice(&input);
    inDevice.open(QIODevice::ReadOnly);
    QDataStream in(&inDevice);
    QBuffer outDevice(&result.tree);
    outDevice.open(QIODevice::WriteOnly);
    QDataStream out(&outDevice);
    {
        // The capture lives only around the call, so the lines it gathers are those of the
        // uncompression. Rows that fail are expected to warn, which init would otherwise turn into
        // a test failure.
        const WarningCapture capture;
        result.ok = uncompress(out, in, count);
        result.warnings = capture.warnings();
    }
    result.inputPos = inDevice.pos();
    return result;
}

using Engine = ParallelInflater::Engine;
using Status = ParallelInflater::Status;

} // namespace

class TestParallelInflater : public QObject
{
    Q_OBJECT

private slots:
    void init() { QTest::failOnWarning(QRegularExpression(".*")); }

    void sameBytesAsOneStream_data();
    void sameBytesAsOneStream();
    void damageGetsTheSameVerdict_data();
    void damageGetsTheSameVerdict();
    void checksumOfTheWholeIsChecked();
    void plugsIntoThePackageReader_data();
    void plugsIntoThePackageReader();
    void leavesTheDeviceAfterThePayload();
    void memoryStaysBounded_data();
    void memoryStaysBounded();
};

void TestParallelInflater::sameBytesAsOneStream_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<int>("how");

    const QByteArray data = sampleData(20 * Block + 12345);
    QTest::newRow("zpack") << zpackPayload(data) << AllParallel;
    // The data ends exactly on a block's edge, so there is no short block at the end.
    QTest::newRow("zpack, exact multiple of the block") << zpackPayload(data.left(8 * Block)) << AllParallel;
    QTest::newRow("zpack, one block") << zpackPayload(data.left(1000)) << AllParallel;
    QTest::newRow("zpack, level 1") << zpackPayload(data, 1) << AllParallel;
    QTest::newRow("zpack, level 9") << zpackPayload(data, 9) << AllParallel;
    // Level 0 stores every block: the marker bytes of the data stand in the stored blocks.
    QTest::newRow("zpack, stored, markers inside") << zpackPayload(data, 0) << Any;
    QTest::newRow("zpack, small blocks") << zpackPayload(data, 6, 64 * KiB) << AllParallel;
    QTest::newRow("zpack, blocks beyond a worker's room") << zpackPayload(data, 6, 3 * MiB) << Any;
    const QByteArray zeros(12 * Block, '\0');
    QTest::newRow("zpack, zeros") << zpackPayload(zeros) << AllParallel;
    QTest::newRow("zlib full flushes") << zlibPayload(data, 6, Z_FULL_FLUSH, 300 * KiB) << AllParallel;
    // qCompress writes one stream without flushes, so there are no block edges at which a worker
    // could start.
    QTest::newRow("qCompress") << qCompress(data) << NoneParallel;
    QTest::newRow("qCompress, level 0") << qCompress(data, 0) << Any;
    // The first block stands alone, the next ones refer back.
    QTest::newRow("sync flushes, references across")
        << zlibPayload(data, 6, Z_SYNC_FLUSH, 200 * KiB) << Both;
    // Blocks in doubt (marker bytes inside stored blocks) after sound ones, and sound ones
    // after them again.
    const QByteArray mixed = sampleData(3 * Block, 7, false) + sampleData(2 * Block, 8) + sampleData(3 * Block, 9, false);
    QTest::newRow("zpack, stored, some blocks in doubt") << zpackPayload(mixed, 0) << Both;
    QTest::newRow("sync flushes, stored") << zlibPayload(data, 0, Z_SYNC_FLUSH, 200 * KiB) << Any;
    // A header for a 512-byte window: left to the single stream.
    QTest::newRow("a smaller window") << zlibPayload(data, 6, Z_FULL_FLUSH, 300 * KiB, 9) << NoneParallel;
}

void TestParallelInflater::sameBytesAsOneStream()
{
    QFETCH(QByteArray, payload);
    QFETCH(int, how);
    QByteArray expected;
    // A row must be sound by plain zlib first; otherwise the comparisons below would have nothing
    // to stand on.
    QVERIFY(singleStream(payload, expected));

    // The package reader's own single-stream uncompression reads every one of them too.
    QByteArray input = payload;
    QBuffer inDevice(&input);
    inDevice.open(QIODevice::ReadOnly);
    QDataStream in(&inDevice);
    QByteArray tree;
    QBuffer outDevice(&tree);
    outDevice.open(QIODevice::WriteOnly);
    QDataStream out(&outDevice);
    QVERIFY(CompressHelper::uncompress(out, in, payload.size()));
    QVERIFY(tree == expected);

    for (const Engine engine : {Engine::Fastest, Engine::Zlib}) {
        // One thread and eight must deliver the same bytes, and also split them alike between the
        // workers and the single stream wherever the row asks for a particular way.
        for (const int threads : {1, 8}) {
            const Outcome outcome = inflateParallel(payload, threads, engine);
            QVERIFY2(outcome.status == Status::Finished,
                     qPrintable(outcome.error + (engine == Engine::Zlib ? " (zlib)" : " (fastest)")));
            QCOMPARE(outcome.bytes.size(), expected.size());
            QVERIFY(outcome.bytes == expected);
            if (how == AllParallel) {
                // Correct bytes alone would not show that the workers did the job, since the
                // single stream could have produced them just as well. The counters rule that out.
                QCOMPARE(outcome.singleBytes, 0);
                QVERIFY(outcome.blocks >= 1);
            } else if (how == NoneParallel) {
                QCOMPARE(outcome.blocks, 0);
                QCOMPARE(outcome.singleBytes, expected.size());
            } else if (how == Both) {
                QVERIFY(outcome.blocks >= 1);
                QVERIFY(outcome.singleBytes > 0);
            }
        }
    }
}

void TestParallelInflater::damageGetsTheSameVerdict_data()
{
    QTest::addColumn<QByteArray>("payload");

    const QByteArray data = sampleData(10 * Block + 777, 31);
    const QByteArray zpack = zpackPayload(data);
    const QByteArray stored = zpackPayload(data.left(3 * Block), 0);
    const QByteArray sync = zlibPayload(data, 6, Z_SYNC_FLUSH, 200 * KiB);
    // An edge is the position right behind a marker 00 00 FF FF. The marker itself takes edge - 4
    // to edge - 1, which is what the offsets in the rows below rely on.
    const QList<qsizetype> edges = markerEnds(zpack);
    // Guards the fixed index on the next line, and makes sure there are blocks on both sides of
    // the damage.
    QVERIFY(edges.size() >= 9);
    const qsizetype edge = edges.at(4);

    // Takes the bytes by value, so the payload shared by the rows stays as it is. The default mask
    // turns over a single bit.
    auto flipped = [](QByteArray bytes, qsizetype at, char mask = 0x10) {
        bytes[at] = char(bytes[at] ^ mask);
        return bytes;
    };
    // The blocks before the cut inflate without an error; only the missing final block and
    // checksum give the damage away.
    QTest::newRow("cut right after a marker") << zpack.left(edge);
    QTest::newRow("cut inside a marker") << zpack.left(edge - 2);
    QTest::newRow("cut one byte into a block") << zpack.left(edge + 1);
    QTest::newRow("cut before the last block") << zpack.left(edges.last());
    QTest::newRow("cut inside the trailer") << zpack.left(zpack.size() - 2);
    QTest::newRow("cut to the prefix") << zpack.left(4);
    QTest::newRow("cut inside the prefix") << zpack.left(3);
    QTest::newRow("empty payload") << QByteArray();
    QTest::newRow("flip the first byte of a block") << flipped(zpack, edge);
    QTest::newRow("flip the byte before a marker") << flipped(zpack, edge - 5);
    QTest::newRow("flip a marker byte") << flipped(zpack, edge - 1);
    // Byte 5 is the second byte of the zlib header, behind the four of the size. Changing it by
    // one breaks the rule that the header is a multiple of 31.
    QTest::newRow("flip the header") << flipped(zpack, 5, 0x01);
    QTest::newRow("flip the trailer") << flipped(zpack, zpack.size() - 1, 0x01);
    // Deflate keeps the final flag in the lowest bit of a block's first byte. With the flag
    // cleared, the stream has no end.
    QTest::newRow("flip the final block's flag") << flipped(zpack, edges.last(), 0x01);
    QTest::newRow("prefix one too large") << flipped(zpack, 3, 0x01);
    QTest::newRow("prefix 0") << QByteArray(4, '\0') + zpack.mid(4);
    QTest::newRow("prefix too small") << flipped(zpack, 1, 0x01);
    QTest::newRow("stored, flip inside a stored marker") << flipped(stored, markerEnds(stored).at(2) - 2);
    QTest::newRow("stored, cut after an inner marker") << stored.left(markerEnds(stored).at(2));
    QTest::newRow("sync flushes, flip after a marker") << flipped(sync, markerEnds(sync).at(3));
    QTest::newRow("sync flushes, cut at a marker") << sync.left(markerEnds(sync).at(3));
    QTest::newRow("qCompress, flip") << flipped(qCompress(data), 1000);
    QTest::newRow("qCompress, cut") << qCompress(data).left(5000);
    // The end of a stream that the single-stream inflate reaches (the blocks of sync flushes
    // refer back), where it must place the trailer itself.
    QTest::newRow("sync flushes, flip the trailer") << flipped(sync, sync.size() - 2, 0x04);
    QTest::newRow("sync flushes, cut inside the trailer") << sync.left(sync.size() - 1);
    QTest::newRow("sync flushes, flip in the last block") << flipped(sync, markerEnds(sync).last() + 30);
    QTest::newRow("sync flushes, prefix one too large") << flipped(sync, 3, 0x01);
    // Sound ones among the damaged: the stream may end before the payload does.
    QTest::newRow("bytes after the stream") << zpack + QByteArray("tail\0\0\xff\xff", 8);
    QTest::newRow("sync flushes, bytes after the stream") << sync + QByteArray("tail\0\0\xff\xff", 8);
    QTest::newRow("sync flushes, a byte after the stream") << sync + QByteArray(1, '\x42');
}

void TestParallelInflater::damageGetsTheSameVerdict()
{
    QFETCH(QByteArray, payload);
    QByteArray expected;
    // The reference decides what is expected, not the row's name, so sound and damaged payloads
    // can stand in one table.
    const bool sound = singleStream(payload, expected);
    for (const Engine engine : {Engine::Fastest, Engine::Zlib}) {
        const Outcome outcome = inflateParallel(payload, 4, engine);
        if (sound) {
            QVERIFY2(outcome.status == Status::Finished, qPrintable(outcome.error));
            QVERIFY(outcome.bytes == expected);
        } else {
            // Bytes handed out before the damage was found are not compared; only the status and
            // an error text are required. The device holds the payload in full, so even a cut one
            // is Damaged and not ReadFailed.
            QCOMPARE(outcome.status, Status::Damaged);
            QVERIFY(!outcome.error.isEmpty());
        }
    }
}

void TestParallelInflater::checksumOfTheWholeIsChecked()
{
    // Blocks that stand alone and inflate cleanly, taken from two streams: only the Adler-32
    // of the whole tells.
    const QByteArray data = sampleData(6 * Block, 5);
    QByteArray other = data;
    // Flips one bit in the fourth block. The block is compressed after the change and so is valid
    // in itself.
    other[3 * Block + 10] = char(other[3 * Block + 10] ^ 1);
    const QByteArray good = zpackPayload(data);
    QByteArray spliced = zpackPayload(other);
    spliced.chop(4);
    spliced += good.right(4);
    QByteArray expected;
    QVERIFY(!singleStream(spliced, expected));
    for (const Engine engine : {Engine::Fastest, Engine::Zlib}) {
        const Outcome outcome = inflateParallel(spliced, 4, engine);
        QCOMPARE(outcome.status, Status::Damaged);
        QCOMPARE(outcome.error, QStringLiteral("the Adler-32 does not match"));
        // No byte went through the single stream, so the mismatch was found over blocks inflated
        // apart from each other.
        QCOMPARE(outcome.singleBytes, 0);
    }
}

void TestParallelInflater::plugsIntoThePackageReader_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<qint64>("count");

    const QByteArray data = sampleData(4 * Block + 99, 12);
    const QByteArray zpack = zpackPayload(data);
    QTest::newRow("zpack") << zpack << qint64(zpack.size());
    QTest::newRow("qCompress") << qCompress(data) << qint64(qCompress(data).size());
    QTest::newRow("zpack, cut") << zpack.left(zpack.size() / 2) << qint64(zpack.size() / 2);
    QByteArray trailer = zpack;
    trailer[trailer.size() - 1] = char(trailer[trailer.size() - 1] ^ 1);
    QTest::newRow("zpack, flipped trailer") << trailer << qint64(trailer.size());
    QTest::newRow("prefix 0") << QByteArray(4, '\0') + zpack.mid(4) << qint64(zpack.size());
    // Two bytes do not even fill the size field.
    QTest::newRow("two bytes") << zpack.left(2) << qint64(2);
    QTest::newRow("negative count") << zpack << qint64(-1);
    // uncompressWith adds five bytes behind the payload, so 95 of the announced ones are still
    // missing.
    QTest::newRow("count beyond the bytes") << zpack << qint64(zpack.size() + 100);
}

void TestParallelInflater::plugsIntoThePackageReader()
{
    // In place of CompressHelper::uncompress: the same result, tree, input position and lines.
    QFETCH(QByteArray, payload);
    QFETCH(qint64, count);
    const Uncompressed single = uncompressWith(&CompressHelper::uncompress, payload, count);
    const Uncompressed parallel = uncompressWith(&ParallelUncompress::uncompress, payload, count);
    // Checks the reference itself: it warns exactly when it fails. Without this, two functions
    // that both kept silent about a failure would pass.
    QCOMPARE(single.warnings.isEmpty(), single.ok);
    QCOMPARE(parallel.ok, single.ok);
    QCOMPARE(parallel.warnings, single.warnings);
    // After a failure the tree and the input position may differ between the two; only the result
    // and the warnings must be the same.
    if (single.ok) {
        QVERIFY(parallel.tree == single.tree);
        QCOMPARE(parallel.inputPos, single.inputPos);
    }
}

void TestParallelInflater::leavesTheDeviceAfterThePayload()
{
    const QByteArray data = sampleData(3 * Block + 5, 8);
    // These six bytes lie behind the end of the stream but count as payload, so the inflater has
    // to step over them and stop before NEXT.
    QByteArray payload = zpackPayload(data) + QByteArray("unused");
    const QByteArray after("NEXT");
    const Outcome outcome = inflateParallel(payload, 2, Engine::Fastest, 4096, after);
    QCOMPARE(outcome.status, Status::Finished);
    QVERIFY(outcome.bytes == data);
    QCOMPARE(outcome.devicePos, payload.size());

    // A device that ends before the payload's count: a read failure, not damage.
    QByteArray bytes = payload;
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    // The stream is complete here, checksum included. Only the announced size is ten bytes more
    // than the device holds, and that alone must lead to ReadFailed.
    ParallelInflater inflater(&device, payload.size() + 10, 2);
    char piece[65536];
    while (inflater.read(piece, sizeof piece) > 0) {
    }
    QCOMPARE(inflater.status(), Status::ReadFailed);
}

void TestParallelInflater::memoryStaysBounded_data()
{
    QTest::addColumn<bool>("standalone");
    QTest::addColumn<int>("threads");
    QTest::newRow("zpack blocks, every core") << true << 0;
    // As on a machine with many more cores than this one.
    QTest::newRow("zpack blocks, 96 threads") << true << 96;
    QTest::newRow("one stream") << false << 0;
}

void TestParallelInflater::memoryStaysBounded()
{
    // A payload far larger than the bound, in a file, inflated into a small buffer: the peak
    // resident size may grow by the inflater's bound, not with the payload.
    QFETCH(bool, standalone);
    QFETCH(int, threads);
    // The bound has to stay below 64 million bytes for any thread count in the rows, so it may not
    // simply grow with the number of threads.
    QVERIFY(ParallelInflater::memoryBound(threads) < 64 * 1000 * 1000);
    // About 403 million bytes, more than six times the limit, so an inflater that kept the whole
    // output in memory could not pass.
    const qint64 size = 384 * MiB;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("payload")));
    QVERIFY(file.open(QIODevice::ReadWrite));
    QByteArray chunk = sampleData(4 * MiB, 99);
    quint32 adler = adler32(0, nullptr, 0);
    // Changes the chunk in place, one byte in 4093 or 1025 of its 4 MiB, which saves making new
    // sample data for each of the 96 chunks.
    const auto nextChunk = [&chunk](qint64 i) {
        // Each chunk differs a little, so the stream is no long repetition.
        for (qsizetype at = 0; at < chunk.size(); at += 4093)
            chunk[at] = char(i + at);
    };
    QVERIFY(file.write(lengthPrefix(size)) == 4);
    if (standalone) {
        ParallelDeflater deflater(1, 0, [&file](const char *bytes, qint64 n) { return file.write(bytes, n) == n; });
        for (qint64 i = 0; i < size / chunk.size(); ++i) {
            nextChunk(i);
            QVERIFY(deflater.write(chunk.constData(), chunk.size()));
        }
        // finish has to come before the size is taken below, since it completes the stream.
        QVERIFY(deflater.finish());
    } else {
        z_stream zs{};
        QCOMPARE(deflateInit(&zs, 1), Z_OK);
        QByteArray out(8 * MiB, Qt::Uninitialized);
        for (qint64 i = 0; i < size / chunk.size(); ++i) {
            nextChunk(i);
            adler = quint32(adler32(adler, reinterpret_cast<const Bytef *>(chunk.constData()), uInt(chunk.size())));
            zs.next_in = reinterpret_cast<Bytef *>(chunk.data());
            zs.avail_in = uInt(chunk.size());
            const bool last = i + 1 == size / chunk.size();
            // A full output buffer means zlib may hold more, so deflate is called again until it
            // leaves room. Only the last chunk is given Z_FINISH, and no flush comes before it, so
            // the blocks have no edges for the workers.
            do {
                zs.next_out = reinterpret_cast<Bytef *>(out.data());
                zs.avail_out = uInt(out.size());
                deflate(&zs, last ? Z_FINISH : Z_NO_FLUSH);
                QVERIFY(file.write(out.constData(), out.size() - zs.avail_out) == out.size() - zs.avail_out);
            } while (zs.avail_out == 0);
        }
        deflateEnd(&zs);
    }
    const qint64 payloadSize = file.size();
    // The inflater reads from the device's current position, which is at the end after writing.
    QVERIFY(file.seek(0));
    // Given back before the first measurement. Freed later, this memory could be used again by the
    // inflater and hide part of its growth.
    chunk = QByteArray();

    const qint64 before = residentNowKiB();
    QVERIFY(before > 0);
    // The peak still holds what building the payload took. It is reset after the current size is
    // noted and before the inflater exists, so the growth is that of the inflating.
    QVERIFY(resetResidentPeak());
    qint64 total = 0;
    {
        ParallelInflater inflater(&file, payloadSize, threads);
        char piece[64 * 1024];
        qint64 n = 0;
        // The output is only counted, not kept, as storing it would add to the size being
        // measured.
        while ((n = inflater.read(piece, sizeof piece)) > 0)
            total += n;
        QVERIFY2(inflater.status() == Status::Finished, qPrintable(inflater.errorString()));
        // Makes sure the row measured the way it is meant for: the workers alone, or the single
        // stream alone.
        if (standalone)
            QCOMPARE(inflater.singleStreamBytes(), 0);
        else
            QCOMPARE(inflater.parallelBlocks(), 0);
    }
    // The peak stays recorded after the inflater is gone, so it can be read here. Both readings
    // are in KiB and are turned into bytes for the comparison with the bound.
    const qint64 grown = (residentPeakKiB() - before) * KiB;
    QCOMPARE(total, size);
    QVERIFY2(grown <= ParallelInflater::memoryBound(threads) && grown < 64 * 1000 * 1000,
             qPrintable(QStringLiteral("the peak grew by %1 MiB").arg(grown / MiB)));
}

QTEST_GUILESS_MAIN(TestParallelInflater)
#include "tst_parallelinflater.moc"
