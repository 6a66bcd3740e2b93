/*
 * Checks where PackageChecker finds a package and what it reads from its header. Each test lays
 * out a program file, a data.bin beside it, both or neither, then constructs a checker from the
 * program path and looks at isValid and packageInfo. Two packages with different version names
 * show which source was used. The large-package test also caps the address space, so that reading
 * or mapping the whole file would fail.
 */
#include "handbytes.h"
#include "testfiles.h"
#include "handmadepackage.h"
#include "packagechecker.h"

#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

#include <sys/resource.h>
#include <unistd.h>

namespace {

// A second package, distinguishable from the hand-made one by its version.
QByteArray otherPackage()
{
    // The payload is the same as in the hand-made package, so the two differ in their headers
    // alone.
    const QByteArray payload = HandmadePackage::payload();
    return HandBytes::header("$temp", "Other", "99", "other.xml", "setup.exe", "-q", payload) + payload;
}

// While it lives, the process's address space may grow by at most bytes.
class MemoryLimit
{
public:
    explicit MemoryLimit(qint64 bytes)
    {
        QFile statm(QStringLiteral("/proc/self/statm"));
        if (!statm.open(QIODevice::ReadOnly) || ::getrlimit(RLIMIT_AS, &m_saved) != 0)
            return;
        // The first field of statm is the total program size in pages. With 50000 pages of 4096
        // bytes and 256 MiB allowed, the limit becomes 204800000 + 268435456 = 473235456 bytes.
        const qint64 pages = statm.readAll().split(' ').value(0).toLongLong();
        rlimit limit = m_saved;
        // Only the soft limit changes. The hard limit stays as it was, so the destructor can raise
        // the soft one again without privileges.
        limit.rlim_cur = rlim_t(pages * ::sysconf(_SC_PAGESIZE) + bytes);
        // An unreadable size gives 0 pages; the first condition then keeps setrlimit from being
        // called with a limit below what the process already uses.
        m_set = pages > 0 && ::setrlimit(RLIMIT_AS, &limit) == 0;
    }
    ~MemoryLimit()
    {
        if (m_set)
            ::setrlimit(RLIMIT_AS, &m_saved);
    }
    // A copy would restore the saved limit a second time, possibly while the original still needs
    // its own.
    MemoryLimit(const MemoryLimit &) = delete;
    MemoryLimit &operator=(const MemoryLimit &) = delete;

    bool isSet() const { return m_set; }

private:
    rlimit m_saved{};
    // True only while the lowered limit is in force; otherwise the destructor has nothing to
    // restore.
    bool m_set = false;
};

} // namespace

class TestPackageChecker : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void readsDataBinBesideProgram();
    void dataBinWinsOverAppendedPackage();
    void findsFirstOfTwoAppendedPackages();
    void dataBinIsReadFromOffsetZero();
    void shortDataBinIsStillValid();
    void onlyTheHeaderOfALargePackageIsRead_data();
    void onlyTheHeaderOfALargePackageIsRead();
    void failures_data();
    void failures();
    void dataBinThatIsNoFileIsAbsent_data();
    void dataBinThatIsNoFileIsAbsent();
    void emptyProgramPathReadsNothing();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_program;
};

void TestPackageChecker::init()
{
    QTest::failOnWarning(QRegularExpression(".*"));
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Only the path is set. No file is created, so a test that writes none runs without a program.
    m_program = m_dir->filePath("Brevanta.exe");
}

void TestPackageChecker::readsDataBinBesideProgram()
{
    TestFiles::writeFileOrFail(m_program, "program bytes");
    TestFiles::writeFileOrFail(m_dir->filePath("data.bin"), HandmadePackage::package());
    const PackageChecker checker(m_program);
    QVERIFY(checker.isValid());
    QCOMPARE(checker.packageInfo().versionName, QStringLiteral("Prod"));
    QCOMPARE(checker.packageInfo().versionNumber, QStringLiteral("12"));
    QCOMPARE(checker.packageInfo().configFile, QStringLiteral("Cfg/prod.xml"));
}

void TestPackageChecker::dataBinWinsOverAppendedPackage()
{
    TestFiles::writeFileOrFail(m_program, QByteArray("program bytes") + otherPackage());
    TestFiles::writeFileOrFail(m_dir->filePath("data.bin"), HandmadePackage::package());
    const PackageChecker checker(m_program);
    QVERIFY(checker.isValid());
    QCOMPARE(checker.packageInfo().versionName, QStringLiteral("Prod"));
}

void TestPackageChecker::findsFirstOfTwoAppendedPackages()
{
    // The literal is split after \x7f because E is a hex digit and would otherwise become part of
    // the escape.
    TestFiles::writeFileOrFail(m_program, QByteArray("\x7f" "ELF program bytes") + otherPackage() + HandmadePackage::package());
    const PackageChecker checker(m_program);
    QVERIFY(checker.isValid());
    QCOMPARE(checker.packageInfo().targetFolder, QStringLiteral("$temp"));
    QCOMPARE(checker.packageInfo().versionName, QStringLiteral("Other"));
    QCOMPARE(checker.packageInfo().autoExecFile, QStringLiteral("setup.exe"));
    QCOMPARE(checker.packageInfo().autoExecArgs, QStringLiteral("-q"));
}

void TestPackageChecker::dataBinIsReadFromOffsetZero()
{
    // "data.bin" is not searched: whatever stands at its start is read as the header.
    TestFiles::writeFileOrFail(m_program, "program bytes");
    // The first four bytes are passed over without being compared, and the string behind them
    // becomes the first header field. The complete package further on is not looked for.
    TestFiles::writeFileOrFail(m_dir->filePath("data.bin"), QByteArray("xxxx") + HandBytes::str("garbage") + HandmadePackage::package());
    const PackageChecker checker(m_program);
    QVERIFY(checker.isValid());
    QCOMPARE(checker.packageInfo().targetFolder, QStringLiteral("garbage"));
}

void TestPackageChecker::shortDataBinIsStillValid()
{
    TestFiles::writeFileOrFail(m_program, "program bytes");
    // Two bytes don't even fill the four in front of the first field, and still the checker is
    // valid: isValid doesn't promise a complete header, whose fields may be empty or zero.
    TestFiles::writeFileOrFail(m_dir->filePath("data.bin"), "ZN");
    const PackageChecker checker(m_program);
    QVERIFY(checker.isValid());
    QVERIFY(checker.packageInfo().versionName.isEmpty());
    QCOMPARE(checker.packageInfo().dataLength, 0);
}

void TestPackageChecker::onlyTheHeaderOfALargePackageIsRead_data()
{
    QTest::addColumn<bool>("appended");
    QTest::newRow("data.bin") << false;
    QTest::newRow("appended to the program") << true;
}

// A package of 5 GiB (a hole in the file, so it costs no disk) while the process may take
// only 256 MiB more memory: its header is read all the same, as Brevanta reads it, without
// the rest.
void TestPackageChecker::onlyTheHeaderOfALargePackageIsRead()
{
    QFETCH(bool, appended);
    const QString packagePath = appended ? m_program : m_dir->filePath("data.bin");
    if (!appended)
        TestFiles::writeFileOrFail(m_program, "program bytes");
    TestFiles::writeFileOrFail(packagePath, (appended ? QByteArray("\x7f" "ELF program bytes") : QByteArray())
                                                + HandmadePackage::package());
    // Growing the file leaves the package at its front and adds bytes that read as zero. The cast
    // comes before the shift because 5 << 30 is 5368709120, too large for a 32-bit int.
    QVERIFY(::truncate(QFile::encodeName(packagePath).constData(), off_t(5) << 30) == 0);
    // The optional lets the checker be constructed inside the limited block and outlive it, so the
    // checks below run with normal memory again.
    std::optional<PackageChecker> checker;
    {
        const MemoryLimit limit(256 << 20);
        // Without this check a limit that could not be set would let the test pass and prove
        // nothing.
        QVERIFY(limit.isSet());
        checker.emplace(m_program);
    }
    QVERIFY(checker->isValid());
    QCOMPARE(checker->packageInfo().versionName, QStringLiteral("Prod"));
    QCOMPARE(checker->packageInfo().configFile, QStringLiteral("Cfg/prod.xml"));
}

void TestPackageChecker::failures_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("message");
    QTest::newRow("no program, no data.bin") << "none" << "[PackageChecker::PackageChecker] Failed to open the package file!";
    QTest::newRow("program without a package") << "plain" << "[PackageChecker::PackageChecker] Failed to find the data!";
    // In this row and the next no program file is written either. The unusable data.bin is passed
    // over and opening the program then fails, hence the same message as with no files at all.
    QTest::newRow("data.bin is a folder") << "folder" << "[PackageChecker::PackageChecker] Failed to open the package file!";
    QTest::newRow("data.bin is a named pipe") << "fifo" << "[PackageChecker::PackageChecker] Failed to open the package file!";
}

void TestPackageChecker::failures()
{
    QFETCH(QString, setup);
    QFETCH(QString, message);
    if (setup == "plain")
        TestFiles::writeFileOrFail(m_program, "program bytes ZNA U but no marker");
    if (setup == "folder")
        QVERIFY(QDir().mkdir(m_dir->filePath("data.bin")));
    // Opening a named pipe would wait for a writer for ever; it must fail at once.
    if (setup == "fifo")
        QVERIFY(TestFiles::makeFifo(m_dir->filePath("data.bin")));
    QTest::ignoreMessage(QtWarningMsg, qPrintable(message));
    const PackageChecker checker(m_program);
    QVERIFY(!checker.isValid());
    QVERIFY(checker.packageInfo().versionName.isEmpty());
}

// A folder or named pipe called data.bin beside the program counts as no data.bin: the
// header comes from the program itself, and the pipe is never opened.
void TestPackageChecker::dataBinThatIsNoFileIsAbsent_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("folder") << "folder";
    QTest::newRow("named pipe") << "fifo";
}

void TestPackageChecker::dataBinThatIsNoFileIsAbsent()
{
    QFETCH(QString, kind);
    // The program carries a package this time, so passing over data.bin leads to a valid result.
    TestFiles::writeFileOrFail(m_program, QByteArray("\x7f" "ELF program bytes") + otherPackage());
    const QString dataPath = m_dir->filePath("data.bin");
    if (kind == "folder")
        QVERIFY(QDir().mkdir(dataPath));
    else
        QVERIFY(TestFiles::makeFifo(dataPath));
    const PackageChecker checker(m_program);
    QVERIFY(checker.isValid());
    QCOMPARE(checker.packageInfo().versionName, QStringLiteral("Other"));
    QCOMPARE(checker.packageInfo().configFile, QStringLiteral("other.xml"));
}

// No program: nothing is read, not even a data.bin in the working folder.
void TestPackageChecker::emptyProgramPathReadsNothing()
{
    TestFiles::writeFileOrFail(m_dir->filePath("data.bin"), HandmadePackage::package());
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_dir->path()));
    // The guard also runs when a failing QVERIFY returns early. It captures previous by reference,
    // which works because that variable is declared first and so outlives it.
    const auto restore = qScopeGuard([&previous] { QDir::setCurrent(previous); });
    QTest::ignoreMessage(QtWarningMsg, "[PackageChecker::PackageChecker] Failed to open the package file!");
    // The braces are needed: with parentheses the line would declare a function instead of an
    // object.
    const PackageChecker checker{QString()};
    QVERIFY(!checker.isValid());
    QVERIFY(checker.packageInfo().versionName.isEmpty());
}

QTEST_GUILESS_MAIN(TestPackageChecker)
#include "tst_packagechecker.moc"
