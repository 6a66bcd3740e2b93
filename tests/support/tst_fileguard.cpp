// The file rules shared by the launcher and the support library, on real files, pipes and
// a full device.
#include "fileguard.h"
#include "testsupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// Qt Test fills a table by calling the slot whose name ends in _data and then runs the slot of the
// same name once per row, so the two names must stay paired. Tests that need files make their own
// temporary folder, so no row sees what another row left.
class tst_FileGuard : public QObject
{
    Q_OBJECT

private slots:
    void writeAllGoesOnAfterAPartialWrite();
    void writeAllReportsTheReason_data();
    void writeAllReportsTheReason();
    void writeAllAtLeavesThePositionAlone();
    void readAllAtStopsWhereTheFileEnds();
    void openOwnRegularFile_data();
    void openOwnRegularFile();
    void privateFileBesideIsFreshAndPrivate();
    void flushFolderOf_data();
    void flushFolderOf();
    void folderOf_data();
    void folderOf();
    void descriptorOwner();
};

namespace {

// The factor 7 alone would repeat after 256 bytes; adding i / 251 shifts the later stretches, so a
// block that is lost, repeated or out of place shows up in a comparison. Byte 0 is 0, byte 256 is
// 1 (1792 + 1 = 1793, less 7 * 256) and byte 4096 is 16.
QByteArray pattern(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char(i * 7 + i / 251);
    return bytes;
}

} // namespace

// A pipe takes 64 KiB at a time while the other end reads: the rest follows in order.
void tst_FileGuard::writeAllGoesOnAfterAPartialWrite()
{
    int ends[2];
    QVERIFY(::pipe(ends) == 0);
    FileGuard::FileDescriptor reader(ends[0]);
    FileGuard::FileDescriptor writer(ends[1]);
    const QByteArray sent = pattern(1 << 20);
    QByteArray received;
    // The reader has to run before the write starts, or the write would wait for good on a full
    // pipe. It borrows the raw number, so the owner must stay open until join(). No QVERIFY may
    // stand before join(): it returns from the function, and destroying a thread that is not
    // joined ends the whole program.
    std::thread reading([&received, fd = reader.get()] {
        char buffer[4096];
        ssize_t got;
        while ((got = ::read(fd, buffer, sizeof buffer)) > 0)
            received.append(buffer, got);
    });
    const bool written = FileGuard::writeAll(writer.get(), sent.constData(), size_t(sent.size()));
    // With the last writing end closed, read() returns 0 and the thread ends. Joining first would
    // wait for ever.
    writer.close();
    reading.join();
    QVERIFY(written);
    QCOMPARE(received.size(), sent.size());
    QVERIFY(received == sent);
}

// A target that starts with a slash is opened as it is; the others choose how a file in the
// temporary folder is set up. kept is the number of leading bytes the file must hold afterwards,
// and -1 skips that check.
void tst_FileGuard::writeAllReportsTheReason_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("error");
    QTest::addColumn<qint64>("kept");
    // The file may grow to 1000 bytes: the first write stops there, the next one fails.
    QTest::newRow("file size limit after a partial write") << "limited" << EFBIG << qint64(1000);
    QTest::newRow("full device") << "/dev/full" << ENOSPC << qint64(-1);
    QTest::newRow("read-only descriptor") << "read-only" << EBADF << qint64(0);
}

void tst_FileGuard::writeAllReportsTheReason()
{
    QFETCH(QString, target);
    QFETCH(int, error);
    QFETCH(qint64, kept);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = target.startsWith(QLatin1Char('/')) ? target : dir.filePath(QStringLiteral("out"));
    if (target == QLatin1String("read-only"))
        QVERIFY(TestSupport::writeFile(path, QByteArray()));
    const FileGuard::FileDescriptor fd(::open(QFile::encodeName(path).constData(),
                                              target == QLatin1String("read-only") ? O_RDONLY : O_WRONLY | O_CREAT, 0600));
    QVERIFY(fd.get() >= 0);
    const QByteArray bytes = pattern(4096);
    bool written = true;
    int reason = 0;
    {
        std::unique_ptr<TestSupport::FileSizeLimit> limit;
        if (target == QLatin1String("limited"))
            limit = std::make_unique<TestSupport::FileSizeLimit>(1000);
        written = FileGuard::writeAll(fd.get(), bytes.constData(), size_t(bytes.size()));
        // errno is copied at once, since destroying the limit or reading the file back could
        // change it.
        reason = errno;
    }
    QVERIFY(!written);
    QCOMPARE(reason, error);
    if (kept >= 0)
        QCOMPARE(TestSupport::readFile(path), bytes.left(kept));
}

void tst_FileGuard::writeAllAtLeavesThePositionAlone()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("out"));
    QVERIFY(TestSupport::writeFile(path, "0123456789"));
    const FileGuard::FileDescriptor fd(::open(QFile::encodeName(path).constData(), O_RDWR));
    QVERIFY(fd.get() >= 0);
    QCOMPARE(::lseek(fd.get(), 2, SEEK_SET), off_t(2));
    QVERIFY(FileGuard::writeAllAt(fd.get(), "abc", 3, 5));
    QCOMPARE(::lseek(fd.get(), 0, SEEK_CUR), off_t(2));
    // Past the end the file grows, with a hole before the bytes.
    QVERIFY(FileGuard::writeAllAt(fd.get(), "z", 1, 12));
    // The length is given because the text holds zero bytes. "abc" at 5 replaced "567", bytes 10
    // and 11 are the hole, and z at 12 makes 13 bytes.
    QCOMPARE(TestSupport::readFile(path), QByteArray("01234abc89\0\0z", 13));
}

void tst_FileGuard::readAllAtStopsWhereTheFileEnds()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("in"));
    QVERIFY(TestSupport::writeFile(path, "0123456789"));
    const FileGuard::FileDescriptor fd(::open(QFile::encodeName(path).constData(), O_RDONLY));
    QVERIFY(fd.get() >= 0);
    char buffer[20] = {};
    QCOMPARE(FileGuard::readAllAt(fd.get(), buffer, 4, 3), ssize_t(4));
    QCOMPARE(QByteArray(buffer, 4), QByteArray("3456"));
    // Twenty bytes are asked for at offset 4, but a file of ten has six left: a short count is a
    // result, not an error.
    QCOMPARE(FileGuard::readAllAt(fd.get(), buffer, sizeof buffer, 4), ssize_t(6));
    QCOMPARE(QByteArray(buffer, 6), QByteArray("456789"));
    QCOMPARE(FileGuard::readAllAt(fd.get(), buffer, sizeof buffer, 10), ssize_t(0));
    // A folder can be opened for reading but not read, which tells the -1 of a failure apart from
    // the 0 at the end of a file.
    const FileGuard::FileDescriptor folder(::open(QFile::encodeName(dir.path()).constData(), O_RDONLY));
    QCOMPARE(FileGuard::readAllAt(folder.get(), buffer, sizeof buffer, 0), ssize_t(-1));
}

void tst_FileGuard::openOwnRegularFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("opened");
    QTest::newRow("own regular file") << "own" << true;
    QTest::newRow("link to an own file") << "link" << false;
    // Opening a pipe for writing waits for a reader, or fails at once with O_NONBLOCK. With a
    // reader present it succeeds, so the pipe of the next row is turned away only if the kind of
    // file is checked as well.
    QTest::newRow("named pipe without a reader") << "pipe" << false;
    QTest::newRow("named pipe with a reader") << "pipe with reader" << false;
    QTest::newRow("folder") << "folder" << false;
    QTest::newRow("missing") << "missing" << false;
    QTest::newRow("another user's file") << "other" << false;
}

void tst_FileGuard::openOwnRegularFile()
{
    QFETCH(QString, kind);
    QFETCH(bool, opened);
    if (kind == QLatin1String("other") && ::geteuid() != 0)
        QSKIP("giving a file to another user needs root");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("log.txt"));
    const QByteArray encoded = QFile::encodeName(path);
    // Declared out here so that the reading end is still open when the function under test runs.
    // O_NONBLOCK below keeps the opening of that end from waiting for a writer.
    FileGuard::FileDescriptor pipeReader;
    if (kind == QLatin1String("own") || kind == QLatin1String("other"))
        QVERIFY(TestSupport::writeFile(path, "kept\n"));
    if (kind == QLatin1String("other"))
        QVERIFY(::chown(encoded.constData(), 65534, 65534) == 0);
    if (kind == QLatin1String("link")) {
        QVERIFY(TestSupport::writeFile(dir.filePath(QStringLiteral("target")), "kept\n"));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("target")), path));
    }
    if (kind.startsWith(QLatin1String("pipe"))) {
        QVERIFY(TestSupport::makeFifo(path));
        if (kind == QLatin1String("pipe with reader"))
            pipeReader.reset(::open(encoded.constData(), O_RDONLY | O_NONBLOCK));
    }
    if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(path));

    FileGuard::FileDescriptor fd(FileGuard::openOwnRegularFile(encoded.constData(), O_WRONLY | O_APPEND));

    QCOMPARE(fd.get() >= 0, opened);
    if (!opened)
        return;
    // It blocks again as files do, and appends.
    QCOMPARE(::fcntl(fd.get(), F_GETFL) & O_NONBLOCK, 0);
    QVERIFY(FileGuard::writeAll(fd.get(), "more\n", 5));
    QCOMPARE(TestSupport::readFile(path), QByteArray("kept\nmore\n"));
}

// Whatever lies at the name and whatever the mask: each call makes a file of its own, 0600.
void tst_FileGuard::privateFileBesideIsFreshAndPrivate()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("__owlog.txt")));
    QVERIFY(TestSupport::writeFile(QFile::decodeName(path), "someone else's\n"));
    // With no mask, the 0600 checked below has to come from the function itself. The mask belongs
    // to the whole process, so it is put back before the first check that could return.
    const mode_t mask = ::umask(0);
    std::string first;
    std::string second;
    const FileGuard::FileDescriptor one(FileGuard::createPrivateFileBeside(path.constData(), &first));
    const FileGuard::FileDescriptor two(FileGuard::createPrivateFileBeside(path.constData(), &second));
    ::umask(mask);
    QVERIFY(one.get() >= 0);
    QVERIFY(two.get() >= 0);
    QVERIFY(first != second);
    for (const std::string &made : {first, second}) {
        QCOMPARE(QByteArray::fromStdString(made).left(path.size() + 1), path + '.');
        QCOMPARE(made.size(), size_t(path.size()) + 7);
        struct stat info;
        // lstat() does not follow a link, so a link at the name would not pass as a regular file;
        // 07777 also covers the set-id and sticky bits.
        QVERIFY(::lstat(made.c_str(), &info) == 0);
        QVERIFY(S_ISREG(info.st_mode));
        QCOMPARE(info.st_mode & 07777, mode_t(0600));
    }
    QVERIFY(FileGuard::writeAll(one.get(), "line\n", 5));
    QCOMPARE(TestSupport::readFile(QString::fromStdString(first)), QByteArray("line\n"));
    QCOMPARE(TestSupport::readFile(QFile::decodeName(path)), QByteArray("someone else's\n"));
    std::string none;
    QCOMPARE(FileGuard::createPrivateFileBeside(QFile::encodeName(dir.filePath(QStringLiteral("gone/log"))).constData(),
                                                &none),
             -1);
}

// DIR stands for the temporary folder. The test makes none of these entries, so the result depends
// on the folder above them.
void tst_FileGuard::flushFolderOf_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("flushed");
    QTest::newRow("file in a folder") << "DIR/file" << true;
    QTest::newRow("entry of the root") << "/file" << true;
    QTest::newRow("bare name: the working folder") << "file" << true;
    QTest::newRow("folder missing") << "DIR/missing/file" << false;
    QTest::newRow("a file above it") << "DIR/plain/file" << false;
}

void tst_FileGuard::flushFolderOf()
{
    QFETCH(QString, entry);
    QFETCH(bool, flushed);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(TestSupport::writeFile(dir.filePath(QStringLiteral("plain")), "x"));
    entry.replace(QLatin1String("DIR"), dir.path());
    QCOMPARE(FileGuard::flushFolderOf(QFile::encodeName(entry).constData()), flushed);
}

// Cutting at the last slash would leave nothing for "/setup.exe", and "setup.exe" has no slash to
// cut at; the answers "/" and "." can still be opened as folders.
void tst_FileGuard::folderOf_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("folder");
    QTest::newRow("absolute") << QByteArray("/tmp/dl/setup.exe") << QByteArray("/tmp/dl");
    QTest::newRow("relative") << QByteArray("dl/setup.exe") << QByteArray("dl");
    QTest::newRow("bare name") << QByteArray("setup.exe") << QByteArray(".");
    QTest::newRow("entry of the root") << QByteArray("/setup.exe") << QByteArray("/");
}

void tst_FileGuard::folderOf()
{
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, folder);
    QCOMPARE(QByteArray::fromStdString(FileGuard::folderOf(path.constData())), folder);
}

void tst_FileGuard::descriptorOwner()
{
    // F_GETFD fails on a number that is not open and changes nothing otherwise. A closed number
    // may be handed out again, so no file may be opened between closing one and asking.
    const auto isOpen = [](int fd) { return ::fcntl(fd, F_GETFD) != -1; };
    int ends[2];
    QVERIFY(::pipe(ends) == 0);
    {
        FileGuard::FileDescriptor first(ends[0]);
        // reset() closes what was held before and takes the new number. release() hands the number
        // back without closing it and leaves -1, so the close() after it has nothing to close and
        // reports false.
        first.reset(ends[1]);
        QVERIFY(!isOpen(ends[0]));
        QVERIFY(isOpen(ends[1]));
        QCOMPARE(first.release(), ends[1]);
        QCOMPARE(first.get(), -1);
        QVERIFY(!first.close());
    }
    // Released: still open after its owner went.
    QVERIFY(isOpen(ends[1]));
    {
        const FileGuard::FileDescriptor owner(ends[1]);
    }
    QVERIFY(!isOpen(ends[1]));
}

QTEST_GUILESS_MAIN(tst_FileGuard)
#include "tst_fileguard.moc"
