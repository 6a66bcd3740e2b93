// The buffer Brevanta reads its whole package into: every byte arrives however the device hands
// them out, a short or failing device is reported, and sizes no memory can hold fail cleanly.
#include "packagebuffer.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QtTest>

#include <limits>

namespace {

// A device that hands out at most chunk bytes a call and, when failAfter is reached, reports
// a read error instead of an end of data.
class TrickleDevice : public QIODevice
{
public:
    TrickleDevice(const QByteArray &data, qint64 chunk, qint64 failAfter = -1)
        : m_data(data)
        , m_chunk(chunk)
        , m_failAfter(failAfter)
    {
    }

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        if (m_failAfter >= 0 && m_position >= m_failAfter)
            return -1;
        const qint64 count = qMin(qMin(maxSize, m_chunk), qint64(m_data.size()) - m_position);
        if (count <= 0)
            return 0;
        memcpy(data, m_data.constData() + m_position, size_t(count));
        m_position += count;
        return count;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_data;
    qint64 m_chunk;
    qint64 m_failAfter;
    qint64 m_position = 0;
};

QByteArray patterned(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char((i * 131 + i / 4093) & 0xFF);
    return bytes;
}

} // namespace

class TestPackageBuffer : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void readsEveryByte_data();
    void readsEveryByte();
    void shortDevice_data();
    void shortDevice();
    void sizeNoMemoryHolds_data();
    void sizeNoMemoryHolds();
    void readsAFile();
    void dropFront();
};

void TestPackageBuffer::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

void TestPackageBuffer::readsEveryByte_data()
{
    QTest::addColumn<qsizetype>("size");
    QTest::addColumn<qint64>("chunk");

    QTest::newRow("empty") << qsizetype(0) << qint64(4096);
    QTest::newRow("one byte") << qsizetype(1) << qint64(4096);
    QTest::newRow("seven bytes a call") << qsizetype(100000) << qint64(7);
    QTest::newRow("one huge page exactly") << qsizetype(2 << 20) << qint64(1 << 20);
    QTest::newRow("just over one huge page") << qsizetype((2 << 20) + 1) << qint64(65536);
    QTest::newRow("several huge pages at once") << qsizetype(5 << 20) << qint64(5 << 20);
}

void TestPackageBuffer::readsEveryByte()
{
    QFETCH(qsizetype, size);
    QFETCH(qint64, chunk);

    const QByteArray data = patterned(size);
    TrickleDevice device(data, chunk);
    QVERIFY(device.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    PackageBuffer buffer;
    QVERIFY(buffer.readFrom(device, size));
    QCOMPARE(buffer.bytes().size(), size);
    QVERIFY(buffer.bytes() == data);
}

void TestPackageBuffer::shortDevice_data()
{
    QTest::addColumn<qint64>("failAfter");
    QTest::addColumn<qsizetype>("arrived");

    // The file got shorter after its size was taken.
    QTest::newRow("ends early") << qint64(-1) << qsizetype(3000);
    QTest::newRow("read error midway") << qint64(1000) << qsizetype(1001);
    QTest::newRow("read error at once") << qint64(0) << qsizetype(0);
}

void TestPackageBuffer::shortDevice()
{
    QFETCH(qint64, failAfter);
    QFETCH(qsizetype, arrived);

    const QByteArray data = patterned(3000);
    // Chunks of 7 bytes: an error at 1000 comes after the call that reached 1001.
    TrickleDevice device(data, 7, failAfter);
    QVERIFY(device.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    PackageBuffer buffer;
    QVERIFY(!buffer.readFrom(device, 5000));
    QCOMPARE(buffer.bytes(), data.left(arrived));
}

void TestPackageBuffer::sizeNoMemoryHolds_data()
{
    QTest::addColumn<qint64>("size");
    QTest::newRow("negative") << qint64(-1);
    QTest::newRow("largest 64-bit size") << std::numeric_limits<qint64>::max();
    QTest::newRow("just below the largest size") << std::numeric_limits<qint64>::max() - (qint64(4) << 20);
    QTest::newRow("one tebibyte") << (qint64(1) << 40);
}

void TestPackageBuffer::sizeNoMemoryHolds()
{
    QFETCH(qint64, size);

    // Whether the memory is refused at once or the device runs dry first, the read fails
    // without touching memory it cannot have, and the buffer can be used again.
    const QByteArray data = patterned(10);
    TrickleDevice device(data, 4096);
    QVERIFY(device.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    PackageBuffer buffer;
    QVERIFY(!buffer.readFrom(device, size));
    QVERIFY(buffer.bytes().size() <= data.size());

    TrickleDevice again(data, 4096);
    QVERIFY(again.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    QVERIFY(buffer.readFrom(again, data.size()));
    QCOMPARE(buffer.bytes(), data);
}

void TestPackageBuffer::readsAFile()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QByteArray data = patterned(3 << 20);
    QFile file(folder.filePath(QStringLiteral("data.bin")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(data), qint64(data.size()));
    file.close();

    QVERIFY(file.open(QIODevice::ReadOnly));
    PackageBuffer buffer;
    QVERIFY(buffer.readFrom(file, file.size()));
    QVERIFY(buffer.bytes() == data);
    // A second read replaces the first.
    QVERIFY(file.seek(0));
    QVERIFY(buffer.readFrom(file, 100));
    QCOMPARE(buffer.bytes(), data.left(100));
}

void TestPackageBuffer::dropFront()
{
    const QByteArray data("ahead of the marker|ZNAU and the header");
    QBuffer device;
    device.setData(data);
    QVERIFY(device.open(QIODevice::ReadOnly));
    PackageBuffer buffer;
    QVERIFY(buffer.readFrom(device, data.size()));
    buffer.dropFront(data.indexOf('|') + 1);
    QCOMPARE(buffer.bytes(), QByteArray("ZNAU and the header"));
    buffer.dropFront(0);
    QCOMPARE(buffer.bytes(), QByteArray("ZNAU and the header"));
}

QTEST_GUILESS_MAIN(TestPackageBuffer)
#include "tst_packagebuffer.moc"
