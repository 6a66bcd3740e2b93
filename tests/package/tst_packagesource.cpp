// The package file as Brevanta and the version check read it: the marker is found wherever the chunked reads cut
// it, and the window from the marker on reads every byte, small and large reads alike, across
// the seams between chunks, with its length checked against the file.
#include "packagesource.h"

#include "testfiles.h"

#include <QDataStream>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>

namespace {

const QByteArray Marker = QByteArray::fromHex("5A4E4155");
constexpr qint64 Chunk = PackageSource::ChunkSize;

// Bytes that never hold the marker: no 0x5A byte at all.
QByteArray filler(qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char((i * 131 + i / 4093) % 0x5A);
    return bytes;
}

} // namespace

class TestPackageSource : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void findsMarker_data();
    void findsMarker();
    void missingMarker_data();
    void missingMarker();
    void readErrorIsNoMissingMarker();
    void readsFromMarkerOn_data();
    void readsFromMarkerOn();
    void boundsFollowTheFile();

private:
    // The file's path; empty when it could not be written.
    QString writePackageFile(const QByteArray &bytes);
    QTemporaryDir m_dir;
};

void TestPackageSource::init()
{
    QVERIFY(m_dir.isValid());
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

QString TestPackageSource::writePackageFile(const QByteArray &bytes)
{
    const QString path = m_dir.filePath(QStringLiteral("data-%1.bin").arg(QTest::currentDataTag()).replace(' ', '_'));
    return TestFiles::writeFile(path, bytes) ? path : QString();
}

void TestPackageSource::findsMarker_data()
{
    QTest::addColumn<qint64>("offset");
    QTest::addColumn<qint64>("fileSize");

    QTest::newRow("at the first byte") << qint64(0) << qint64(100);
    QTest::newRow("last bytes of the file") << qint64(96) << qint64(100);
    // The first read ends inside the marker: one, two or three of its bytes come with it.
    QTest::newRow("three bytes before the seam") << Chunk - 3 << Chunk + 100;
    QTest::newRow("two bytes before the seam") << Chunk - 2 << Chunk + 100;
    QTest::newRow("one byte before the seam") << Chunk - 1 << Chunk + 100;
    QTest::newRow("right at the seam") << Chunk << Chunk + 100;
    QTest::newRow("whole, just before the seam") << Chunk - 4 << Chunk + 100;
    // Behind a program several chunks long.
    QTest::newRow("far in, cut by the third seam") << 3 * Chunk - 2 << 3 * Chunk + 10;
}

void TestPackageSource::findsMarker()
{
    QFETCH(qint64, offset);
    QFETCH(qint64, fileSize);

    QByteArray bytes = filler(fileSize);
    bytes.replace(offset, Marker.size(), Marker);
    // A second marker later on is not the one the header starts at.
    if (offset + 20 + Marker.size() <= fileSize)
        bytes.replace(offset + 20, Marker.size(), Marker);
    const QString path = writePackageFile(bytes);
    QVERIFY(!path.isEmpty());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));

    qint64 found = -1;
    QCOMPARE(PackageSource::find_marker(file, Marker, found), PackageSource::MarkerSearch::Found);
    QCOMPARE(found, offset);
}

void TestPackageSource::missingMarker_data()
{
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("shorter than the marker") << Marker.left(3);
    // Three marker bytes at the end of one read and the fourth missing from the next.
    QByteArray cut = filler(Chunk + 10);
    cut.replace(Chunk - 3, 3, Marker.left(3));
    QTest::newRow("three marker bytes at the seam, then others") << cut;
    QByteArray split = filler(2 * Chunk);
    split.replace(Chunk - 2, 2, Marker.left(2));
    split.replace(Chunk + 2, 2, Marker.mid(2));
    QTest::newRow("marker halves apart") << split;
}

void TestPackageSource::missingMarker()
{
    QFETCH(QByteArray, bytes);
    const QString path = writePackageFile(bytes);
    QVERIFY(!path.isEmpty());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    qint64 found = -1;
    QCOMPARE(PackageSource::find_marker(file, Marker, found), PackageSource::MarkerSearch::NotFound);
}

void TestPackageSource::readErrorIsNoMissingMarker()
{
    // A device whose reads fail (a folder's descriptor has a size but gives no bytes) is a
    // read failure, not a package without a marker; so is a file that is not open.
    const int fd = ::open(QFile::encodeName(m_dir.path()).constData(), O_RDONLY | O_CLOEXEC);
    QVERIFY(fd >= 0);
    QFile folder;
    QVERIFY(folder.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle));
    QVERIFY(folder.size() > 0);
    qint64 found = -1;
    QCOMPARE(PackageSource::find_marker(folder, Marker, found), PackageSource::MarkerSearch::ReadFailed);
    QFile closed(m_dir.filePath(QStringLiteral("never-opened")));
    QCOMPARE(PackageSource::find_marker(closed, Marker, found), PackageSource::MarkerSearch::ReadFailed);
    QCOMPARE(found, qint64(-1));
}

void TestPackageSource::readsFromMarkerOn_data()
{
    QTest::addColumn<qint64>("start");
    QTest::addColumn<qint64>("windowSize");
    QTest::addColumn<int>("readSize");

    QTest::newRow("4096-byte blocks over several chunks") << qint64(17) << 3 * Chunk + 5 << 4096;
    QTest::newRow("odd blocks across every seam") << Chunk - 5 << 2 * Chunk + 333 << 4093;
    QTest::newRow("header-sized reads") << qint64(3) << Chunk + 9 << 7;
    QTest::newRow("reads larger than a chunk") << qint64(1) << 3 * Chunk << int(Chunk + 4099);
    QTest::newRow("one read of the whole window") << qint64(100) << Chunk / 2 << int(Chunk / 2);
}

void TestPackageSource::readsFromMarkerOn()
{
    QFETCH(qint64, start);
    QFETCH(qint64, windowSize);
    QFETCH(int, readSize);

    const QByteArray bytes = filler(start + windowSize);
    const QString path = writePackageFile(bytes);
    QVERIFY(!path.isEmpty());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    PackageSource source(file, start);
    QVERIFY(source.open(QIODevice::ReadOnly));
    QCOMPARE(source.size(), windowSize);

    QDataStream in(&source);
    QByteArray read;
    QByteArray block(readSize, Qt::Uninitialized);
    while (read.size() < windowSize) {
        const int expected = int(qMin<qint64>(readSize, windowSize - read.size()));
        QCOMPARE(in.readRawData(block.data(), readSize), expected);
        read += block.left(expected);
        QCOMPARE(source.bytesAvailable(), windowSize - read.size());
    }
    QVERIFY(read == bytes.mid(start));
    QCOMPARE(in.readRawData(block.data(), 1), 0);
}

void TestPackageSource::boundsFollowTheFile()
{
    // A skip within the window, a skip past its end, and the bytes left after each: lengths
    // read from the package are checked against these.
    const QByteArray bytes = filler(2 * Chunk);
    const QString path = writePackageFile(bytes);
    QVERIFY(!path.isEmpty());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    PackageSource source(file, 10);
    QVERIFY(source.open(QIODevice::ReadOnly));
    QDataStream in(&source);
    QCOMPARE(in.skipRawData(int(Chunk)), int(Chunk));
    QCOMPARE(source.bytesAvailable(), Chunk - 10);
    char four[4] = {};
    QCOMPARE(in.readRawData(four, 4), 4);
    QCOMPARE(QByteArray(four, 4), bytes.mid(Chunk + 10, 4));
    QCOMPARE(in.skipRawData(int(Chunk)), int(Chunk - 14));
    QCOMPARE(source.bytesAvailable(), qint64(0));
    QCOMPARE(in.readRawData(four, 4), 0);
    QCOMPARE(in.status(), QDataStream::ReadPastEnd);
    // The window is for reading only.
    QVERIFY(!PackageSource(file, 0).open(QIODevice::ReadWrite));
}

QTEST_GUILESS_MAIN(TestPackageSource)
#include "tst_packagesource.moc"
