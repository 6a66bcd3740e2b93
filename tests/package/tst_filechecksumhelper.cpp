/*
 * Tests FileCheckSumHelper::countCheckSum, which adds up a given number of bytes from a stream as
 * unsigned values and returns false when the stream ends too early. Expected sums are worked out
 * by hand, computed by a plain loop, or taken from the handmade package. The two failure tests
 * also fix the warning text, which carries the file's path or, for a stream in memory, an empty
 * name.
 */
#include "filechecksumhelper.h"
#include "handmadepackage.h"

#include <QDataStream>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

class TestFileCheckSumHelper : public QObject
{
    Q_OBJECT

private slots:
    // Makes every warning that was not announced a failure, so the successful cases also prove
    // that nothing is logged.
    void init() { QTest::failOnWarning(QRegularExpression(".*")); }

    void sumsBytes_data();
    void sumsBytes();
    void handmadePayloadMatchesItsHeader();
    void shortStreamFailsWithFileName();
    void shortMemoryStreamFailsWithEmptyName();
};

void TestFileCheckSumHelper::sumsBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint64>("count");
    QTest::addColumn<quint64>("sum");

    // 97 + 98 + 99 = 294.
    QTest::newRow("abc") << QByteArray("abc") << qint64(3) << quint64(294);
    // 255 + 128 = 383; taken as signed chars, the bytes would give -129.
    QTest::newRow("bytes above 127 count unsigned") << QByteArray::fromHex("ff80") << qint64(2) << quint64(383);
    // Only "ab" counts, 97 + 98 = 195, although more data follows.
    QTest::newRow("count shorter than the data") << QByteArray("abcdef") << qint64(2) << quint64(195);
    QTest::newRow("zero count") << QByteArray("abc") << qint64(0) << quint64(0);
    QTest::newRow("negative count sums nothing") << QByteArray("abc") << qint64(-1) << quint64(0);
    QTest::newRow("several blocks") << QByteArray(10000, char(0xFF)) << qint64(10000) << quint64(2550000);
    // One byte more than 4096, each of value 1, so a byte lost or counted twice changes the sum by
    // one.
    QTest::newRow("block boundary") << QByteArray(4097, char(1)) << qint64(4097) << quint64(4097);
    // Every byte value, high ones included, in groups of sixteen and a ragged tail.
    QByteArray mixed;
    quint64 mixedSum = 0;
    for (int i = 0; i < 5011; ++i) {
        // 37 is odd, so any 256 consecutive steps give each byte value once. The length 5011 is
        // 313 groups of sixteen and 3 bytes.
        mixed.append(char((i * 37 + 11) & 0xFF));
        mixedSum += quint8((i * 37 + 11) & 0xFF);
    }
    QTest::newRow("all byte values, ragged end") << mixed << qint64(mixed.size()) << mixedSum;
    // 4113 is 4096 + 17: one more group of sixteen and a single byte, with data left behind it.
    QTest::newRow("ragged count") << mixed << qint64(4113) << [&] {
        quint64 sum = 0;
        for (int i = 0; i < 4113; ++i)
            sum += quint8(mixed.at(i));
        return sum;
    }();
}

void TestFileCheckSumHelper::sumsBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, count);
    QFETCH(quint64, sum);
    QDataStream in(bytes);
    // A start value other than 0 shows that the result is replaced, not added to.
    quint64 result = 12345;
    QVERIFY(FileCheckSumHelper::countCheckSum(in, count, result));
    QCOMPARE(result, sum);
}

void TestFileCheckSumHelper::handmadePayloadMatchesItsHeader()
{
    const QByteArray payload = HandmadePackage::payload();
    QDataStream in(payload);
    quint64 sum = 0;
    QVERIFY(FileCheckSumHelper::countCheckSum(in, payload.size(), sum));
    // The same number as the header's checkSum field; it covers the prefix and the zlib framing as
    // well as the tree.
    QCOMPARE(sum, 13384u);

    // Swapping two bytes keeps the sum; changing one does not.
    QByteArray swapped = payload;
    // Byte 10 is fe and byte 20 is 00, so the swap really changes the data while the sum stays.
    std::swap(swapped[10], swapped[20]);
    QDataStream swappedIn(swapped);
    QVERIFY(FileCheckSumHelper::countCheckSum(swappedIn, swapped.size(), sum));
    QCOMPARE(sum, 13384u);
    QByteArray changed = payload;
    // fe becomes ff without wrapping around, so the sum grows by exactly 1.
    changed[10] = char(changed[10] + 1);
    QDataStream changedIn(changed);
    QVERIFY(FileCheckSumHelper::countCheckSum(changedIn, changed.size(), sum));
    QCOMPARE(sum, 13385u);
}

void TestFileCheckSumHelper::shortStreamFailsWithFileName()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("payload");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(5000, 'x'));
    file.close();
    QVERIFY(file.open(QIODevice::ReadOnly));
    QDataStream in(&file);
    quint64 sum = 7;
    QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral(
        "[FileCheckSumHelper::countCheckSum] Failed to read data from the file \"%1\"").arg(path)));
    // One byte more than the file holds.
    QVERIFY(!FileCheckSumHelper::countCheckSum(in, 5001, sum));
}

void TestFileCheckSumHelper::shortMemoryStreamFailsWithEmptyName()
{
    const QByteArray bytes("abc");
    QDataStream in(bytes);
    quint64 sum = 0;
    // The stream reads from a byte array, so there is no file name to put between the quotes.
    QTest::ignoreMessage(QtWarningMsg, "[FileCheckSumHelper::countCheckSum] Failed to read data from the file \"\"");
    QVERIFY(!FileCheckSumHelper::countCheckSum(in, 4, sum));
}

QTEST_GUILESS_MAIN(TestFileCheckSumHelper)
#include "tst_filechecksumhelper.moc"
