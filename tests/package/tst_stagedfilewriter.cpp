// New files written on the writers' threads: every byte in place with its mode and times,
// whatever the mix of sizes, with a bounded number of files open; a device that gives too
// few bytes or a disk that runs full fails the file and the rest, and no descriptor stays.
#include "smalldisk.h"
#include "stagedfilewriter.h"
#include "testfiles.h"
#include "warningcapture.h"
#include "zlibpayloads.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace ZlibPayloads;

namespace {

int openDescriptors()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::System).size());
}

int createFile(const QString &path)
{
    return ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0755);
}

// Lowers the limit of open descriptors while it lives.
class DescriptorLimit
{
public:
    explicit DescriptorLimit(rlim_t limit)
    {
        m_set = ::getrlimit(RLIMIT_NOFILE, &m_previous) == 0;
        rlimit lowered = m_previous;
        lowered.rlim_cur = qMin(limit, m_previous.rlim_cur);
        m_set = m_set && ::setrlimit(RLIMIT_NOFILE, &lowered) == 0;
    }
    ~DescriptorLimit()
    {
        if (m_set)
            ::setrlimit(RLIMIT_NOFILE, &m_previous);
    }
    DescriptorLimit(const DescriptorLimit &) = delete;
    DescriptorLimit &operator=(const DescriptorLimit &) = delete;

    bool isSet() const { return m_set; }

private:
    rlimit m_previous{};
    bool m_set = false;
};

const QDateTime LastWrite = QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7), Qt::UTC);
const QDateTime LastAccess = QDateTime(QDate(2022, 8, 9), QTime(10, 11, 12), Qt::UTC);
constexpr qint64 Buffer = 256 * KiB;

} // namespace

class TestStagedFileWriter : public QObject
{
    Q_OBJECT

private slots:
    void writesEveryFileByteExact_data();
    void writesEveryFileByteExact();
    void shortDeviceFailsTheFile();
    void fullDiskFailsTheRest();
};

void TestStagedFileWriter::writesEveryFileByteExact_data()
{
    QTest::addColumn<QList<qint64>>("sizes");
    QTest::addColumn<int>("threads");

    QList<qint64> small;
    for (int i = 0; i < 3000; ++i)
        small.append((i * 7919) % 6000); // empty ones among them
    QTest::newRow("many small files, more than may be open") << small << 0;
    QTest::newRow("many small files, one writer") << small.mid(0, 700) << 1;
    const QList<qint64> edges{Buffer - 1, Buffer, Buffer + 1, 1, 0, 2 * Buffer, 3 * MiB + 5, 17, Buffer - 16, 40};
    QTest::newRow("sizes around the buffer's") << edges << 0;
    QTest::newRow("sizes around the buffer's, one writer") << edges << 1;
    // More than all buffers together: the reading waits for the writers.
    QTest::newRow("larger than the bytes in flight") << QList<qint64>{100, 12 * MiB + 3, 100} << 3;
}

void TestStagedFileWriter::writesEveryFileByteExact()
{
    QFETCH(QList<qint64>, sizes);
    QFETCH(int, threads);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QByteArray stream;
    for (int i = 0; i < sizes.size(); ++i)
        stream += sampleData(sizes.at(i), quint32(i + 1), i % 2 == 0);
    QBuffer contents(&stream);
    QVERIFY(contents.open(QIODevice::ReadOnly));

    const int openBefore = openDescriptors();
    {
        // Far fewer descriptors than files, as a process may be given.
        DescriptorLimit limit(rlim_t(openBefore + 300));
        QVERIFY(limit.isSet());
        StagedFileWriter writer(threads);
        for (int i = 0; i < sizes.size(); ++i) {
            const QString path = dir.filePath(QString::number(i));
            const int fd = createFile(path);
            QVERIFY2(fd >= 0, qPrintable(path));
            QVERIFY(writer.add(fd, contents, sizes.at(i), LastWrite, LastAccess, path));
        }
        QVERIFY(writer.finish());
        QCOMPARE(openDescriptors(), openBefore);
    }
    QVERIFY(contents.atEnd());

    qint64 at = 0;
    for (int i = 0; i < sizes.size(); ++i) {
        const QString path = dir.filePath(QString::number(i));
        // The times before reading moves the last access.
        struct stat info;
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
        QCOMPARE(info.st_mode & 07777, mode_t(0755));
        QCOMPARE(qint64(info.st_mtim.tv_sec), LastWrite.toSecsSinceEpoch());
        QCOMPARE(qint64(info.st_atim.tv_sec), LastAccess.toSecsSinceEpoch());
        QVERIFY2(TestFiles::readFile(path) == stream.mid(at, sizes.at(i)), qPrintable(path));
        at += sizes.at(i);
    }
}

// The device ends inside the second file: that file fails with the reader's lines, the
// writer does too, and the file before it is still written whole.
void TestStagedFileWriter::shortDeviceFailsTheFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QByteArray stream = sampleData(Buffer + 10, 3) + sampleData(Buffer, 4);
    QBuffer contents(&stream);
    QVERIFY(contents.open(QIODevice::ReadOnly));
    const int openBefore = openDescriptors();
    WarningCapture warnings;
    {
        StagedFileWriter writer;
        const QString first = dir.filePath(QStringLiteral("first"));
        QVERIFY(writer.add(createFile(first), contents, Buffer + 10, LastWrite, LastAccess, first));
        const QString second = dir.filePath(QStringLiteral("second"));
        QVERIFY(!writer.add(createFile(second), contents, 3 * Buffer, LastWrite, LastAccess, second));
        QVERIFY(!writer.finish());
        QCOMPARE(openDescriptors(), openBefore);
        QCOMPARE(TestFiles::readFile(first), stream.left(Buffer + 10));
        const QString third = dir.filePath(QStringLiteral("third"));
        QVERIFY(!writer.add(createFile(third), contents, 0, LastWrite, LastAccess, third));
    }
    QCOMPARE(openDescriptors(), openBefore);
    QCOMPARE(warnings.count(QStringLiteral("[FSHelper::streamncopy] Failed to read data from the file")), 1);
    QVERIFY2(warnings.count(QStringLiteral("[NTreeUtil::export_tree] Failed to export data to the file: \"")
                            + dir.filePath(QStringLiteral("second")))
                 == 1,
             qPrintable(warnings.text()));
    QCOMPARE(warnings.count(QStringLiteral("[NTreeUtil::export_tree]")), 1);
}

// A disk that runs full part of the way: a writer's failure shows at the next add or at the
// end, the files after it are given up without lines of their own, and every descriptor is
// closed.
void TestStagedFileWriter::fullDiskFailsTheRest()
{
    if (!TestFiles::SmallDisk::canMount())
        QSKIP(TestFiles::SmallDisk::skipReason());
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    TestFiles::SmallDisk disk(dir.filePath(QStringLiteral("disk")), 2 * MiB);
    QVERIFY(disk.isMounted());
    constexpr int Files = 40;
    constexpr qint64 Size = 300 * KiB;
    QByteArray stream = sampleData(Files * Size, 5, false);
    QBuffer contents(&stream);
    QVERIFY(contents.open(QIODevice::ReadOnly));
    const int openBefore = openDescriptors();
    WarningCapture warnings;
    bool allAdded = true;
    {
        StagedFileWriter writer;
        for (int i = 0; i < Files && allAdded; ++i) {
            const QString path = disk.path() + QLatin1Char('/') + QString::number(i);
            const int fd = createFile(path);
            QVERIFY2(fd >= 0, qPrintable(path));
            allAdded = writer.add(fd, contents, Size, LastWrite, LastAccess, path);
        }
        QVERIFY(!writer.finish());
    }
    QCOMPARE(openDescriptors(), openBefore);
    QVERIFY2(warnings.count(QStringLiteral("[FSHelper::streamncopy] Failed to write data to the file")) >= 1,
             qPrintable(warnings.text()));
    // One file's failure; the others given up after it say nothing of their own.
    QCOMPARE(warnings.count(QStringLiteral("[NTreeUtil::export_tree] Failed to export data to the file:")),
             warnings.count(QStringLiteral("[FSHelper::streamncopy] Failed to write data to the file")));
}

QTEST_GUILESS_MAIN(TestStagedFileWriter)
#include "tst_stagedfilewriter.moc"
