/*
 * Checks the FSHelper functions against real files in a temporary folder that init makes anew for
 * each test. They copy counted bytes from a QDataStream into memory or a file, write bytes to a
 * stream, set file times and permissions, and empty a folder. The failure tests expect both a
 * false result and the exact warning, because an unannounced warning fails a test. Several tests
 * also check what must stay untouched, such as the rest of the stream or the target of a link.
 */
#include "fshelper.h"
#include "testfiles.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {

QByteArray readFile(const QString &path)
{
    return TestFiles::readFile(path, "<unreadable>");
}

QByteArray pattern(int size)
{
    QByteArray bytes;
    // The period 253 does not divide 4096, so blocks of that size differ: the second starts with
    // 4096 % 253 = 48 instead of 0. A block that is repeated, lost or swapped therefore changes
    // the content.
    for (int i = 0; i < size; ++i)
        bytes.append(char(i % 253));
    return bytes;
}

struct stat statOf(const QString &path)
{
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return info;
}

} // namespace

class TestFSHelper : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void stream2dataReadsExactly();
    void stream2dataRefusesBadCounts_data();
    void stream2dataRefusesBadCounts();
    void data2streamReportsWriteFailure();

    void stream2fileWrites_data();
    void stream2fileWrites();
    void stream2fileReplacesReadOnlyFile();
    void stream2fileReportsOpenFailure();
    void stream2fileReportsShortInput();

    void fileTimeSeconds_data();
    void fileTimeSeconds();
    void setFileTimeStampsTimes();
    void setFileTimeCreatesMissingFile();
    void setFileTimeReportsOpenFailure();

    void dirRmSubEmptiesFolder();
    void dirRmSubLeavesSymlinkTargetsAlone();
    void dirRmSubHandlesDeepNesting();
    void dirRmSubReportsMissingFolder();

    void allPermissionsAre0755();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestFSHelper::init()
{
    // An expected warning has to be announced with ignoreMessage before the call that causes it.
    QTest::failOnWarning(QRegularExpression(".*"));
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestFSHelper::stream2dataReadsExactly()
{
    const QByteArray bytes("0123456789");
    QDataStream in(bytes);
    std::unique_ptr<char[]> data;
    QVERIFY(FSHelper::stream2data(data, in, 4));
    QCOMPARE(QByteArray(data.get(), 4), QByteArray("0123"));
    // The second read goes on where the first stopped and takes exactly the remaining 6 of 10
    // bytes. The array it fills replaces the previous one, and its length has to be kept by the
    // caller, as no terminator is promised.
    QVERIFY(FSHelper::stream2data(data, in, 6));
    QCOMPARE(QByteArray(data.get(), 6), QByteArray("456789"));
}

// The message shows which check refused the count. 0x7FFFFFFF is still attempted and fails for
// lack of data, while one more, 2^31, is turned down as too large before reading. A negative count
// falls in the same group.
void TestFSHelper::stream2dataRefusesBadCounts_data()
{
    QTest::addColumn<qint64>("count");
    QTest::addColumn<QString>("message");
    QTest::newRow("one beyond the end") << qint64(11) << "[FSHelper::stream2data] Failed to read data from the stream!";
    QTest::newRow("far beyond the end") << qint64(0x7FFFFFFF) << "[FSHelper::stream2data] Failed to read data from the stream!";
    QTest::newRow("2^31, more than can be allocated") << (qint64(1) << 31) << "[FSHelper::stream2data] Not enough memory!";
    QTest::newRow("1 TiB") << (qint64(1) << 40) << "[FSHelper::stream2data] Not enough memory!";
    QTest::newRow("negative") << qint64(-5) << "[FSHelper::stream2data] Not enough memory!";
}

void TestFSHelper::stream2dataRefusesBadCounts()
{
    QFETCH(qint64, count);
    QFETCH(QString, message);
    const QByteArray bytes("0123456789");
    QDataStream in(bytes);
    std::unique_ptr<char[]> data;
    QTest::ignoreMessage(QtWarningMsg, qPrintable(message));
    QVERIFY(!FSHelper::stream2data(data, in, count));
    // After a failure the caller holds no buffer, not a partly filled one.
    QVERIFY(!data);
}

void TestFSHelper::data2streamReportsWriteFailure()
{
    const QString path = m_dir->filePath("out");
    TestFiles::writeFileOrFail(path, "x");
    QFile file(path);
    // Opening for reading makes the write fail. Qt warns about that itself, before the helper adds
    // its own line with the path.
    QVERIFY(file.open(QIODevice::ReadOnly));
    QDataStream out(&file);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("QIODevice::write.*"));
    QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral(
        "[FSHelper::data2stream] Failed to write data to the file \"%1\"").arg(path)));
    QVERIFY(!FSHelper::data2stream(out, "abc", 3));
}

// A null "existing" means that no file is there beforehand. The row with 100 old bytes proves
// truncation: without it, 97 of them would follow "new". The last row has 3 * 4096 + 17 = 12305
// bytes, so it ends in an incomplete block.
void TestFSHelper::stream2fileWrites_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<qint64>("count");
    QTest::addColumn<QByteArray>("existing");

    QTest::newRow("new file") << QByteArray("hello world") << qint64(5) << QByteArray();
    QTest::newRow("empty file") << QByteArray("abc") << qint64(0) << QByteArray();
    QTest::newRow("shorter than the old file") << QByteArray("new") << qint64(3) << QByteArray(100, 'o');
    QTest::newRow("several blocks") << pattern(3 * 4096 + 17) << qint64(3 * 4096 + 17) << QByteArray();
}

void TestFSHelper::stream2fileWrites()
{
    QFETCH(QByteArray, input);
    QFETCH(qint64, count);
    QFETCH(QByteArray, existing);
    const QString path = m_dir->filePath("file.bin");
    if (!existing.isNull())
        TestFiles::writeFileOrFail(path, existing);
    QDataStream in(input);
    QVERIFY(FSHelper::stream2file(path, in, count));
    QCOMPARE(readFile(path), input.left(count));
    // The stream must stand right behind the bytes copied, with nothing read ahead, so that
    // whatever follows can be read next.
    QCOMPARE(in.device()->pos(), count);
}

void TestFSHelper::stream2fileReplacesReadOnlyFile()
{
    const QString path = m_dir->filePath("readonly.txt");
    TestFiles::writeFileOrFail(path, "old content");
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
    const QByteArray input("new");
    QDataStream in(input);
    QVERIFY(FSHelper::stream2file(path, in, 3));
    QCOMPARE(readFile(path), QByteArray("new"));
    // The old mode 0400 is not carried over to the new content. This check also holds for root,
    // whom a read-only mode does not stop from writing.
    QVERIFY(QFile::permissions(path) & QFile::WriteOwner);
}

void TestFSHelper::stream2fileReportsOpenFailure()
{
    // The parent folder is missing, and stream2file does not create it.
    const QString path = m_dir->filePath("missing/file.txt");
    const QByteArray input("abc");
    QDataStream in(input);
    QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral(
        "[FSHelper::stream2file] Failed to open the file \"%1\"").arg(path)));
    QVERIFY(!FSHelper::stream2file(path, in, 3));
}

void TestFSHelper::stream2fileReportsShortInput()
{
    const QString source = m_dir->filePath("source");
    TestFiles::writeFileOrFail(source, pattern(5000));
    QFile file(source);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QDataStream in(&file);
    QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral(
        "[FSHelper::streamncopy] Failed to read data from the file \"%1\"").arg(source)));
    // One byte more than the source holds. The stream reads from a QFile here, which is how the
    // warning can name the source.
    QVERIFY(!FSHelper::stream2file(m_dir->filePath("target"), in, 5001));
}

void TestFSHelper::fileTimeSeconds_data()
{
    QTest::addColumn<QDateTime>("time");
    QTest::addColumn<quint32>("seconds");

    QTest::newRow("epoch") << QDateTime(QDate(1970, 1, 1), QTime(0, 0), Qt::UTC) << 0u;
    // The 999 milliseconds are dropped, not rounded up to the next second.
    QTest::newRow("2020-01-02 03:04:05")
        << QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5, 999), Qt::UTC) << 1577934245u;
    // This time is -1 second, which a plain cast would turn into the same number. The year 1960 in
    // setFileTimeStampsTimes shows that earlier times are set to it as well.
    QTest::newRow("before 1970") << QDateTime(QDate(1969, 12, 31), QTime(23, 59, 59), Qt::UTC) << 0xFFFFFFFFu;
    QTest::newRow("last second below the limit")
        << QDateTime(QDate(2106, 2, 7), QTime(6, 28, 14), Qt::UTC) << 0xFFFFFFFEu;
    // The real count, 4294967295, equals the value that also stands for times out of range; later
    // times stay at it instead of wrapping round to small numbers.
    QTest::newRow("at the limit") << QDateTime(QDate(2106, 2, 7), QTime(6, 28, 15), Qt::UTC) << 0xFFFFFFFFu;
    QTest::newRow("far future") << QDateTime(QDate(3000, 1, 1), QTime(0, 0), Qt::UTC) << 0xFFFFFFFFu;
    // The clock reading is used as if it were UTC and the offset is ignored. Converted properly to
    // UTC it would be 01:04:05, or 1577927045, which is 7200 less.
    QTest::newRow("local time taken as it is")
        << QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5), Qt::OffsetFromUTC, 7200) << 1577934245u;
    QTest::newRow("invalid") << QDateTime() << 0xFFFFFFFFu;
}

void TestFSHelper::fileTimeSeconds()
{
    QFETCH(QDateTime, time);
    QFETCH(quint32, seconds);
    QCOMPARE(FSHelper::file_time_seconds(time), seconds);
}

void TestFSHelper::setFileTimeStampsTimes()
{
    const QString path = m_dir->filePath("stamped");
    TestFiles::writeFileOrFail(path, "x");
    const QDateTime created(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    const QDateTime written(QDate(2020, 1, 2), QTime(3, 4, 5), Qt::UTC);
    const QDateTime accessed(QDate(1960, 5, 5), QTime(1, 2, 3), Qt::UTC);
    // The order is created, written, accessed. stat has no creation time, so the first one is
    // passed but not checked.
    QVERIFY(FSHelper::set_file_time(path, created, written, accessed));
    const struct stat info = statOf(path);
    QCOMPARE(qint64(info.st_mtime), 1577934245);
    // A time before 1970 becomes 0xFFFFFFFF seconds, in February 2106.
    QCOMPARE(qint64(info.st_atime), qint64(0xFFFFFFFF));
}

void TestFSHelper::setFileTimeCreatesMissingFile()
{
    const QString path = m_dir->filePath("created-by-stamp");
    const QDateTime time(QDate(2010, 6, 1), QTime(12, 0), Qt::UTC);
    // A missing file is created empty and then stamped; the next test shows that a missing folder
    // is an error.
    QVERIFY(FSHelper::set_file_time(path, time, time, time));
    QVERIFY(QFileInfo(path).isFile());
    QCOMPARE(QFileInfo(path).size(), 0);
    QCOMPARE(qint64(statOf(path).st_mtime), time.toSecsSinceEpoch());
}

void TestFSHelper::setFileTimeReportsOpenFailure()
{
    const QString path = m_dir->filePath("missing/file");
    const QDateTime time(QDate(2010, 6, 1), QTime(12, 0), Qt::UTC);
    QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral(
        "[FSHelper::set_file_time] Failed to open the file \"%1\" 2").arg(path)));
    QVERIFY(!FSHelper::set_file_time(path, time, time, time));
}

void TestFSHelper::dirRmSubEmptiesFolder()
{
    const QString root = m_dir->filePath("victim");
    QVERIFY(QDir().mkpath(root + "/Sub/deeper"));
    QVERIFY(QDir().mkpath(root + "/empty"));
    TestFiles::writeFileOrFail(root + "/a.txt", "a");
    TestFiles::writeFileOrFail(root + "/.hidden", "h");
    TestFiles::writeFileOrFail(root + "/Sub/b.txt", "b");
    TestFiles::writeFileOrFail(root + "/Sub/deeper/readonly.txt", "r");
    // Deleting a file needs write permission on its folder, not on the file, so a read-only file
    // must not stop the removal.
    QVERIFY(QFile::setPermissions(root + "/Sub/deeper/readonly.txt", QFile::ReadOwner));
    QVERIFY(FSHelper::dir_rm_sub(root));
    QVERIFY(QFileInfo(root).isDir());
    // Without the Hidden and System filters a leftover dot file or broken link would be overlooked
    // and the folder would seem empty.
    QCOMPARE(QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList());
}

void TestFSHelper::dirRmSubLeavesSymlinkTargetsAlone()
{
    const QString outside = m_dir->filePath("outside");
    QVERIFY(QDir().mkpath(outside));
    TestFiles::writeFileOrFail(outside + "/precious.txt", "keep");
    const QString root = m_dir->filePath("victim");
    QVERIFY(QDir().mkpath(root));
    TestFiles::writeFileOrFail(root + "/a.txt", "a");
    QVERIFY(QFile::link(outside, root + "/link"));
    QVERIFY(FSHelper::dir_rm_sub(root));
    QCOMPARE(readFile(outside + "/precious.txt"), QByteArray("keep"));
    QVERIFY(!QFileInfo::exists(root + "/a.txt"));
    // The link itself stays in the folder, and the call still returns true. Success therefore does
    // not promise an empty folder when it held links.
    QVERIFY(QFileInfo(root + "/link").isSymLink());
}

void TestFSHelper::dirRmSubHandlesDeepNesting()
{
    const QString root = m_dir->filePath("deep");
    QString path = root;
    // Adds 1000 levels but just 2000 characters, which keeps the path below the 4096 that Linux
    // accepts in one call.
    for (int i = 0; i < 1000; ++i)
        path += "/d";
    QVERIFY(QDir().mkpath(path));
    TestFiles::writeFileOrFail(path + "/leaf.txt", "leaf");
    QVERIFY(FSHelper::dir_rm_sub(root));
    QVERIFY(QDir(root).isEmpty());
}

void TestFSHelper::dirRmSubReportsMissingFolder()
{
    const QString path = m_dir->filePath("nothing-here");
    QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral(
        "[FSHelper::dir_rm_sub] Failed to find the directory \"%1\"").arg(path)));
    QVERIFY(!FSHelper::dir_rm_sub(path));
}

void TestFSHelper::allPermissionsAre0755()
{
    const QString path = m_dir->filePath("program");
    TestFiles::writeFileOrFail(path, "x");
    // Starts from mode 0622, so reaching 0755 takes both adding read and execute bits and removing
    // write for group and others.
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::WriteGroup
                                            | QFile::WriteOther));
    QVERIFY(FSHelper::set_all_permissions(path));
    QCOMPARE(statOf(path).st_mode & 07777, mode_t(0755));
}

QTEST_GUILESS_MAIN(TestFSHelper)
#include "tst_fshelper.moc"
