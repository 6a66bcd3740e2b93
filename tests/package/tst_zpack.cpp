/*
 * Runs the zpack program as a child process and checks its exit code, its two output streams and
 * the files it leaves behind. init() gives each row a fresh folder with the same small source
 * tree, and buildArguments() gives a valid command line that the tests then bend. Built packages
 * are read back through the product's readers, through HandReader or with zlib alone, while
 * HandmadePackage and HandBytes supply packages zpack did not write. Exit code 0 means success, 1
 * a fault in the files or the writing, and 2 a fault in the arguments or settings.
 */
#include "compresshelper.h"
#include "testfiles.h"
#include "filechecksumhelper.h"
#include "handbytes.h"
#include "handmadepackage.h"
#include "handreader.h"
#include "ntreeutil.h"
#include "packagechecker.h"
#include "packageinfo.h"
#include "progressmeter.h"
#include "smalldisk.h"

#include <QDataStream>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtTest>

#include <zlib.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What one run gave. exitCode stays -1 when the program did not start, crashed or ran out of time,
// so a comparison with 0, 1 or 2 fails in those cases.
struct Run
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Blocks until the program ends, for at most 60 seconds. QProcess passes the arguments on without
// a shell, so "$install" arrives as written. After a timeout the process object's destructor kills
// the program, and the caller gets a Run with nothing filled in.
Run zpack(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(ZPACK_PATH), arguments);
    Run run;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

QByteArray readFile(const QString &path)
{
    return TestFiles::readFile(path, "<missing>");
}

// File contents in hex: the packed trees hold binary files.
QStringList listing(const QString &root)
{
    return TestFiles::listing(root, TestFiles::Contents::Hex);
}

// A command line that is complete and valid for the tree of makeSource(). Each option is followed
// by its value as a separate word, and the helpers that drop or replace a value by position depend
// on that. The paths are only copied into the list, so names that do not exist will do for tests
// of the parsing.
QStringList buildArguments(const QString &source, const QString &output)
{
    return {"build", "--source", source, "--target-folder", "$install", "--version-name", "Prod",
            "--version-number", "12", "--config-file", "Cfg/prod.xml", "--output", output};
}

// True only when the sole line break is the last character. A second message, a usage text or a
// missing line end makes it false, as does empty text.
bool isOneLine(const QString &text)
{
    return text.endsWith('\n') && text.count('\n') == 1;
}

// The arguments with one option's value replaced, or the option dropped for a null value.
QStringList withValue(QStringList arguments, const QString &option, const QString &value)
{
    const qsizetype at = arguments.indexOf(option);
    // Null and empty differ here: QString() drops the option with its value, while "" keeps the
    // option and gives it an empty value. The option has to be in the list, because for an absent
    // one the index is -1 and the assignment would hit the command word at 0.
    if (value.isNull())
        arguments.remove(at, 2);
    else
        arguments[at + 1] = value;
    return arguments;
}

// A file whose name is given as raw bytes, which need not be UTF-8.
bool writeRawName(const QString &folder, const QByteArray &name)
{
    // The name is joined as bytes and opened with the system call. Going through QString would
    // encode it anew, and a byte such as 0xE9 alone would not survive that.
    const QByteArray path = QFile::encodeName(folder) + '/' + name;
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, "x", 1) == 1;
    // close() stands first so that it runs even when the write failed; the other way round, &&
    // would skip it and leave the descriptor open.
    return ::close(fd) == 0 && written;
}

QStringList sortedListing(const QString &root)
{
    QStringList entries = listing(root);
    // Sorted by QString's own order, which compares code units and not by locale, so the result
    // does not depend on the order in which the folders were walked.
    std::sort(entries.begin(), entries.end());
    return entries;
}

// What a writer left in a folder besides the expected entries: temporary files included.
QStringList leftovers(const QString &folder, const QStringList &expected)
{
    QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &name : expected)
        entries.removeAll(name);
    return entries;
}

} // namespace

// init() and cleanup() run around each data row, so a row may add faults to the source tree
// without touching the next one. The functions ending in _data run before init(), so they must not
// use m_dir or m_source; rows that need real paths carry placeholders.
class TestZpack : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void builtPackageExtractsThroughTheReaders_data();
    void builtPackageExtractsThroughTheReaders();
    void listShowsHeaderAndTree();
    void verifiesHandWrittenPackage();
    void appendsToProgram();
    void refusesProgramHoldingTheMarker();
    void verifyRejectsDamage_data();
    void verifyRejectsDamage();
    void badArguments_data();
    void badArguments();
    void unpackableSource_data();
    void unpackableSource();
    void programHoldsNoMarker();
    void readsBackByteExact_data();
    void readsBackByteExact();
    void refusesEveryFaultyEntry_data();
    void refusesEveryFaultyEntry();
    void reportsAllFaultsInOneRun();
    void refusesUnreadableEntries();
    void checksSettingsBeforeWriting_data();
    void checksSettingsBeforeWriting();
    void helpAndVersionOnStandardOutput_data();
    void helpAndVersionOnStandardOutput();
    void takesOptionEqualsValue();
    void fullDiskNamesTheCause();
    void listEscapesControlCharacters();
    void treeSizeLimit_data();
    void treeSizeLimit();
    void progressOnTerminalOnly_data();
    void progressOnTerminalOnly();
    void progressLine_data();
    void progressLine();
    void saysWhatItWrote_data();
    void saysWhatItWrote();
    void explainsAValueTheShellAte_data();
    void explainsAValueTheShellAte();

private:
    void makeSource();

    // Holds the source tree and, in most tests, the output beside it. It is a pointer so that
    // init() can put a new folder in its place for each row.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Has no trailing slash. Its last part, "source", becomes the name of the root node in the
    // package.
    QString m_source;
};

void TestZpack::init()
{
    // This covers warnings raised in the test process, such as those of the readers called
    // directly. What zpack itself prints arrives in Run::err and has to be checked there.
    QTest::failOnWarning(QRegularExpression(".*"));
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_source = m_dir->filePath("source");
    makeSource();
}

void TestZpack::cleanup()
{
    // Names that are not UTF-8, and folders without permissions, are beyond the toolkit's
    // own removal.
    if (m_dir)
        QCOMPARE(QProcess::execute("rm", {"-rf", m_dir->path()}), 0);
    m_dir.reset();
}

// A small tree with the cases a packer can get wrong: nested folders, an empty folder, a hidden
// file, a file of no bytes, and one of 70003 bytes that ends in 00 ff 00. The Cfg folder is not
// made here beforehand, so the tests count on writeFileOrFail() to make the parent of the file it
// writes.
void TestZpack::makeSource()
{
    QVERIFY(QDir().mkpath(m_source + "/sub/deeper"));
    QVERIFY(QDir().mkpath(m_source + "/empty"));
    TestFiles::writeFileOrFail(m_source + "/a.txt", "alpha\n");
    TestFiles::writeFileOrFail(m_source + "/Cfg/prod.xml", "<DAAppConfiguration/>\n");
    TestFiles::writeFileOrFail(m_source + "/.hidden", "h");
    TestFiles::writeFileOrFail(m_source + "/zero", QByteArray());
    TestFiles::writeFileOrFail(m_source + "/sub/b.bin", QByteArray(70000, 'b') + QByteArray::fromHex("00ff00"));
    TestFiles::writeFileOrFail(m_source + "/sub/deeper/c.txt", "charlie");
    // The time is set after the contents are written, since writing would move it. It is the fixed
    // moment that the tests later compare with HandmadePackage::SampleSeconds and with the text
    // 2020-01-02T03:04:05Z.
    QFile a(m_source + "/a.txt");
    QVERIFY(a.open(QIODevice::ReadWrite));
    QVERIFY(a.setFileTime(QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5), Qt::UTC), QFileDevice::FileModificationTime));
}

void TestZpack::builtPackageExtractsThroughTheReaders_data()
{
    QTest::addColumn<QString>("level");
    // An empty level means that --level is left out, so this row covers zpack's own default.
    QTest::newRow("default level") << QString();
    QTest::newRow("level 0") << "0";
    QTest::newRow("level 9") << "9";
}

void TestZpack::builtPackageExtractsThroughTheReaders()
{
    QFETCH(QString, level);
    const QString output = m_dir->filePath("data.bin");
    QStringList arguments = buildArguments(m_source, output);
    if (!level.isEmpty())
        arguments << "--level" << level;
    // The second value starts with a dash and holds a blank and double quotes. It travels as a
    // single argument and must come back from the header unchanged.
    arguments << "--auto-exec" << "sub/deeper/c.txt" << "--auto-exec-args" << "-silent \"x y\"";
    const Run run = zpack(arguments);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(zpack({"verify", output}).exitCode, 0);

    // The header as Orvisto reads it.
    const PackageChecker checker(m_dir->filePath("Brevanta.exe"));
    QVERIFY(checker.isValid());
    const PackageInfo &info = checker.packageInfo();
    QCOMPARE(info.targetFolder, QStringLiteral("$install"));
    QCOMPARE(info.versionName, QStringLiteral("Prod"));
    QCOMPARE(info.versionNumber, QStringLiteral("12"));
    QCOMPARE(info.configFile, QStringLiteral("Cfg/prod.xml"));
    QCOMPARE(info.autoExecFile, QStringLiteral("sub/deeper/c.txt"));
    QCOMPARE(info.autoExecArgs, QStringLiteral("-silent \"x y\""));

    // The whole package as Brevanta reads it: checksum, payload, tree, contents.
    const QByteArray bytes = readFile(output);
    QDataStream in(bytes);
    PackageInfo header;
    read_package_info(in, header);
    quint64 sum = 0;
    // Counting reads through the payload, which leaves the stream at its end. The position check
    // that follows proves that dataLength covers the payload exactly, with no bytes after it.
    QVERIFY(FileCheckSumHelper::countCheckSum(in, header.dataLength, sum));
    QCOMPARE(sum, header.checkSum);
    QCOMPARE(in.device()->pos() , bytes.size());

    // A second stream over the same bytes, because the first one is used up. Reading the header
    // again places it at the first payload byte, where uncompress() has to start.
    QDataStream again(bytes);
    read_package_info(again, header);
    QTemporaryFile treeFile(m_dir->filePath("tree.XXXXXX"));
    QVERIFY(treeFile.open());
    QDataStream treeOut(&treeFile);
    QVERIFY(CompressHelper::uncompress(treeOut, again, header.dataLength));
    QVERIFY(treeFile.seek(0));
    QDataStream treeIn(&treeFile);
    // The unpacked stream holds the tree's records first and the file contents after them.
    // build_tree() stops where the contents begin and export_tree() goes on from there, so the two
    // must run in this order on the same stream. atEnd() then shows that no contents are left
    // over.
    const std::unique_ptr<NTreeNode> root = NTreeUtil::build_tree(treeIn);
    QVERIFY(root);
    QCOMPARE(root->name, QStringLiteral("source"));
    const QString target = m_dir->filePath("target");
    QVERIFY(QDir().mkpath(target));
    QDir current(target);
    QVERIFY(NTreeUtil::export_tree(root.get(), treeIn, current));
    QVERIFY(treeIn.atEnd());
    // The listings match without a "source" folder under the target, because exporting puts the
    // root's children straight into the folder it is given.
    QCOMPARE(listing(target), listing(m_source));
    QCOMPARE(QFileInfo(target + "/a.txt").lastModified().toSecsSinceEpoch(), HandmadePackage::SampleSeconds);
    QCOMPARE(QFileInfo(target + "/sub/b.bin").lastModified().toSecsSinceEpoch(),
             QFileInfo(m_source + "/sub/b.bin").lastModified().toSecsSinceEpoch());
}

void TestZpack::listShowsHeaderAndTree()
{
    const QString output = m_dir->filePath("data.bin");
    QCOMPARE(zpack(buildArguments(m_source, output)).exitCode, 0);
    const Run run = zpack({"list", output});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.out.contains("targetFolder: $install\n"));
    QVERIFY(run.out.contains("versionName: Prod\n"));
    QVERIFY(run.out.contains("configFile: Cfg/prod.xml\n"));
    // A line gives the kind, the size padded with blanks, the time in UTC and the path below the
    // root. "alpha\n" is 6 bytes and "charlie" is 7; a folder shows 0 and ends in a slash. Only
    // a.txt has a fixed time, so the other patterns accept anything there.
    QVERIFY(run.out.contains(QRegularExpression("\nf +6 2020-01-02T03:04:05Z a\\.txt\n")));
    QVERIFY(run.out.contains(QRegularExpression("\nd +0 \\S+ sub/deeper/\n")));
    QVERIFY(run.out.contains(QRegularExpression("\nf +7 \\S+ sub/deeper/c\\.txt\n")));
}

void TestZpack::verifiesHandWrittenPackage()
{
    const QString path = m_dir->filePath("handmade.bin");
    // These bytes do not come from zpack's writer, so a mistake that writer and reader share would
    // show here even though packages built by zpack read back well.
    TestFiles::writeFileOrFail(path, HandmadePackage::package());
    QCOMPARE(zpack({"verify", path}).exitCode, 0);
    const Run run = zpack({"list", path});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.out.contains("checkSum: 13384\n"));
    QVERIFY(run.out.contains(QRegularExpression("\nf +3 2020-01-02T03:04:05Z sub/b\\.txt\n")));
}

void TestZpack::appendsToProgram()
{
    const QString program = m_dir->filePath("program");
    // "\x7f" is kept apart from "ELF" because E is a hex digit and would be read into the escape.
    // The end of the program holds "ZNA" followed by a small u: three bytes of the marker and then
    // a different one, which must not be taken for a package.
    const QByteArray programBytes = QByteArray("\x7f" "ELF") + QByteArray(5000, '\0') + "ZNA" + "u-less";
    TestFiles::writeFileOrFail(program, programBytes);
    QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QString output = m_dir->filePath("setup_pid_1234.exe");
    QStringList arguments = buildArguments(m_source, output);
    arguments << "--append-to" << program;
    const Run run = zpack(arguments);
    QCOMPARE(run.exitCode, 0);
    const QByteArray bytes = readFile(output);
    QVERIFY(bytes.startsWith(programBytes));
    // The first marker in the file has to sit right where the program ends. An earlier one would
    // send a reader that searches from the front to the wrong place.
    QCOMPARE(bytes.indexOf(package_marker()), programBytes.size());
    // The output is a new file, so the program's right to execute has to be carried over to it.
    QVERIFY(QFileInfo(output).isExecutable());
    const PackageChecker checker(output);
    QVERIFY(checker.isValid());
    QCOMPARE(checker.packageInfo().versionName, QStringLiteral("Prod"));
    QCOMPARE(zpack({"verify", output}).exitCode, 0);
    // The digest a product team pins as DASetupSha256: of the whole file written.
    const QByteArray digest = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
    QVERIFY2(run.out.endsWith("zpack: SHA-256 " + QString::fromLatin1(digest) + " (DASetupSha256 in Orvisto.cfg)\n"),
             qPrintable(run.out));
}

void TestZpack::refusesProgramHoldingTheMarker()
{
    const QString program = m_dir->filePath("program");
    // "program" is 7 bytes long, so the marker starts at offset 7, the number the message has to
    // give.
    TestFiles::writeFileOrFail(program, QByteArray("program") + "ZNAU" + "rest");
    const QString output = m_dir->filePath("out.exe");
    QStringList arguments = buildArguments(m_source, output);
    arguments << "--append-to" << program;
    const Run run = zpack(arguments);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(isOneLine(run.err), qPrintable(run.err));
    QVERIFY(run.err.contains("offset 7"));
    QVERIFY(!QFileInfo::exists(output));
}

void TestZpack::verifyRejectsDamage_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("reason");
    QTest::newRow("payload byte changed") << "flip" << "checksum mismatch";
    QTest::newRow("checksum differs only in the high 32 bits") << "high sum" << "checksum mismatch";
    QTest::newRow("cut off") << "cut" << "cut off: the header announces 284 bytes, 283 follow";
    QTest::newRow("no marker") << "nomarker" << "no package marker";
    QTest::newRow("missing file") << "missing" << "cannot open";
    QTest::newRow("damaged zlib stream, checksum fixed") << "zlib" << "does not uncompress";
    QTest::newRow("tree with a name leaving the target") << "escape" << "does not parse";
}

void TestZpack::verifyRejectsDamage()
{
    QFETCH(QString, damage);
    QFETCH(QString, reason);
    const QString path = m_dir->filePath("damaged.bin");
    QByteArray bytes = HandmadePackage::package();
    const qsizetype payloadStart = HandmadePackage::header().size();
    if (damage == "flip")
        bytes[payloadStart + 40] = char(bytes[payloadStart + 40] + 1);
    // Of the sum's 8 bytes, the one 5 before the payload is the lowest of the upper four. Adding 1
    // to it raises the stored sum by 2^32, so a comparison of only the low 32 bits would let it
    // pass.
    if (damage == "high sum") // the stored sum is the header's last 8 bytes, big-endian
        bytes[payloadStart - 5] = char(bytes[payloadStart - 5] + 1);
    // The header still announces 284 bytes while 283 are left, which are the two numbers the row
    // expects in the message.
    if (damage == "cut")
        bytes.chop(1);
    // The third byte of the marker at the start of the file, which turns "ZNAU" into "ZNxU".
    if (damage == "nomarker")
        bytes[2] = 'x';
    // The last 4 bytes of the payload are zlib's Adler-32, so the contents end at size - 5 and the
    // two bytes before that one are swapped. Adler-32 depends on the order of the bytes and a
    // plain sum does not.
    if (damage == "zlib") {
        QByteArray payload = HandmadePackage::payload();
        // Swapping "a" and "b" of the stored contents keeps the sum but breaks the Adler-32.
        std::swap(payload[payload.size() - 7], payload[payload.size() - 6]);
        bytes = HandBytes::header("$install", "Prod", "12", "c.xml", "", "", payload) + payload;
    }
    // Length and checksum are computed for the changed tree, so both agree, and only the reading
    // of the tree can object to the name "../up.txt".
    if (damage == "escape") {
        const QByteArray tree = HandBytes::record({false, false, false, true, true, "pkg", 0})
            + HandBytes::record({true, false, false, false, false, "../up.txt", 1}) + "U";
        const QByteArray payload = HandBytes::storedPayload(tree);
        bytes = HandBytes::header("$install", "Prod", "12", "c.xml", "", "", payload) + payload;
    }
    if (damage != "missing")
        TestFiles::writeFileOrFail(path, bytes);
    const Run run = zpack({"verify", path});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(isOneLine(run.err), qPrintable(run.err));
    QVERIFY2(run.err.contains(reason), qPrintable(run.err));
    // zpack's own words, never a library's log line.
    QVERIFY2(!run.err.contains("qUncompress") && !run.err.contains('['), qPrintable(run.err));
}

void TestZpack::badArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    // The folder "src" is not made, as these command lines have to be refused for their form
    // before the source matters.
    const QStringList good = buildArguments("src", "out");
    auto without = [&](const QString &option) {
        QStringList arguments = good;
        const qsizetype at = arguments.indexOf(option);
        arguments.remove(at, 2);
        return arguments;
    };
    auto with = [&](const QString &option, const QString &value) {
        QStringList arguments = good;
        arguments[arguments.indexOf(option) + 1] = value;
        return arguments;
    };
    QTest::newRow("nothing") << QStringList();
    QTest::newRow("unknown command") << QStringList({"pack"});
    QTest::newRow("missing source") << without("--source");
    QTest::newRow("missing output") << without("--output");
    QTest::newRow("missing config file") << without("--config-file");
    QTest::newRow("unknown target folder") << with("--target-folder", "$Temp");
    QTest::newRow("version number not digits") << with("--version-number", "1.2");
    // The levels run from 0 to 9, and both ends are accepted in other tests, so 10 is the first
    // one outside.
    QTest::newRow("level out of range") << QStringList(good) + QStringList({"--level", "10"});
    QTest::newRow("level not a number") << QStringList(good) + QStringList({"--level", "fast"});
    QTest::newRow("option without value") << QStringList(good) + QStringList({"--auto-exec"});
    QTest::newRow("unknown option") << QStringList(good) + QStringList({"--force", "yes"});
    QTest::newRow("option twice") << QStringList(good) + QStringList({"--output", "other"});
    QTest::newRow("list without file") << QStringList({"list"});
    QTest::newRow("verify with two files") << QStringList({"verify", "a", "b"});
}

void TestZpack::badArguments()
{
    QFETCH(QStringList, arguments);
    const Run run = zpack(arguments);
    QCOMPARE(run.exitCode, 2);
    QVERIFY(run.err.startsWith("zpack: "));
    QVERIFY(run.err.contains("usage:"));
    QVERIFY(!QFileInfo::exists(m_dir->filePath("out")));
}

void TestZpack::unpackableSource_data()
{
    QTest::addColumn<QString>("problem");
    QTest::newRow("missing folder") << "missing";
    QTest::newRow("symbolic link inside") << "link";
    QTest::newRow("name with a backslash") << "backslash";
}

void TestZpack::unpackableSource()
{
    QFETCH(QString, problem);
    QString source = m_source;
    // A missing folder changes only the argument, while the other two problems are planted in the
    // good tree, where the rest could be packed.
    if (problem == "missing")
        source = m_dir->filePath("nothing");
    if (problem == "link")
        QVERIFY(QFile::link("/etc/hostname", m_source + "/sub/link"));
    if (problem == "backslash")
        TestFiles::writeFileOrFail(m_source + "/bad\\name", "x");
    const QString output = m_dir->filePath("data.bin");
    const Run run = zpack(buildArguments(source, output));
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(isOneLine(run.err), qPrintable(run.err));
    QVERIFY(!QFileInfo::exists(output));
}

void TestZpack::programHoldsNoMarker()
{
    // zpack makes header records like Brevanta does; the marker is built at run time, so the
    // program file never holds the four bytes in a row that would hide an appended package.
    const QByteArray program = readFile(QStringLiteral(ZPACK_PATH));
    // Makes sure that the program was really read. A failed read gives a short text instead, which
    // would hold no marker and pass the next check for the wrong reason.
    QVERIFY(program.size() > 10000);
    QCOMPARE(program.indexOf(QByteArray::fromHex("5a4e4155")), -1);
}

void TestZpack::readsBackByteExact_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::newRow("one thread") << QStringList({"--threads", "1"});
    QTest::newRow("every core") << QStringList();
    QTest::newRow("seven threads, level 0") << QStringList({"--threads=7", "--level=0"});
    QTest::newRow("three threads, level 9") << QStringList({"--threads", "3", "--level", "9"});
}

void TestZpack::readsBackByteExact()
{
    QFETCH(QStringList, options);
    // Contents that cross the writer's block seams several times, text that repeats across
    // them and random runs that do not compress, beside many small files and odd names.
    QByteArray large;
    // A fixed seed gives the same contents on each run. One round adds 46 bytes of text, a number
    // of one or two digits and 200 random bytes, so the loop takes nearly 7000 rounds to reach
    // 1700000 bytes.
    QRandomGenerator random(99);
    while (large.size() < 1700000) {
        large += QByteArray("Every transfer stays queued until it is done. ") + QByteArray::number(large.size() % 97);
        for (int i = 0; i < 200; ++i)
            large += char(random.bounded(256));
    }
    TestFiles::writeFileOrFail(m_source + "/big data/stream.bin", large);
    // The sizes go up in steps of 37 bytes, from f0.txt with none to f299.txt with 11063, so that
    // many files begin and end at different places within a block.
    for (int i = 0; i < 300; ++i)
        TestFiles::writeFileOrFail(m_source + QStringLiteral("/many/f%1.txt").arg(i), QByteArray(i * 37, char('a' + i % 26)));
    TestFiles::writeFileOrFail(m_source + "/Ünïcödé näme/ファイル.txt", "unicode\n");
    QVERIFY(QDir().mkpath(m_source + "/empty folder/inner empty"));

    const QString output = m_dir->filePath("data.bin");
    const Run run = zpack(buildArguments(m_source, output) + options);
    QCOMPARE(run.exitCode, 0);
    // Standard error is a pipe here, so neither a progress line nor a warning may appear.
    QCOMPARE(run.err, QString());

    const HandReader::Package package = HandReader::read(readFile(output));
    QVERIFY2(package.error.isEmpty(), qPrintable(package.error));
    QCOMPARE(package.headerOffset, 0);
    QCOMPARE(package.targetFolder, QStringLiteral("$install"));
    QCOMPARE(package.versionNumber, QStringLiteral("12"));
    QCOMPARE(package.configFile, QStringLiteral("Cfg/prod.xml"));
    QCOMPARE(package.rootName, QStringLiteral("source"));
    // Compares paths and contents of the whole tree. It also guarantees that a.txt is among the
    // nodes, without which the loop below would check nothing.
    QCOMPARE(HandReader::listing(package), sortedListing(m_source));
    for (const HandReader::Node &node : package.nodes) {
        if (node.path == "a.txt")
            QCOMPARE(node.modifiedSeconds, HandmadePackage::SampleSeconds);
    }
}

void TestZpack::refusesEveryFaultyEntry_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message");
    // The expected text holds escapes and not raw bytes: the byte 0xE9 is printed as the four
    // characters \xe9, and a line break as \n. In the backslash row the path shows the backslash
    // doubled, while the message's own quoted one stays single.
    QTest::newRow("name not UTF-8") << "latin1" << "/sub/caf\\xe9.txt: the name is not valid UTF-8";
    QTest::newRow("name with a line break") << "newline" << "/sub/two\\nlines: the name holds a line break";
    QTest::newRow("name with a backslash") << "backslash" << "/bad\\\\name: the name holds \"\\\"";
    QTest::newRow("symbolic link") << "link" << "/sub/link: a symbolic link is not packed";
    QTest::newRow("named pipe") << "fifo" << "/pipe: not a plain file or folder";
    QTest::newRow("missing folder") << "missing" << "not a folder: ";
}

void TestZpack::refusesEveryFaultyEntry()
{
    QFETCH(QString, fault);
    QFETCH(QString, message);
    QString source = m_source;
    // In UTF-8 the byte 0xE9 opens a sequence of three bytes, and the "." after it cannot continue
    // one, so the name is not valid.
    if (fault == "latin1")
        QVERIFY(writeRawName(m_source + "/sub", "caf\xe9.txt"));
    if (fault == "newline")
        TestFiles::writeFileOrFail(m_source + "/sub/two\nlines", "x");
    if (fault == "backslash")
        TestFiles::writeFileOrFail(m_source + "/bad\\name", "x");
    if (fault == "link")
        QVERIFY(QFile::link("/etc/hostname", m_source + "/sub/link"));
    if (fault == "fifo")
        QVERIFY(TestFiles::makeFifo(m_source + "/pipe"));
    if (fault == "missing")
        source = m_dir->filePath("nothing");
    const QString output = m_dir->filePath("data.bin");
    const Run run = zpack(buildArguments(source, output));
    QCOMPARE(run.exitCode, 1);
    // For the name with a line break this also checks the escaping, as a raw break would make two
    // lines of the message.
    QVERIFY2(isOneLine(run.err), qPrintable(run.err));
    QVERIFY2(run.err.startsWith("zpack: ") && run.err.contains(message), qPrintable(run.err));
    QCOMPARE(leftovers(m_dir->path(), {"source"}), QStringList());
}

void TestZpack::reportsAllFaultsInOneRun()
{
    // Four faults in four different folders. The link leads to a folder, so following it would
    // bring in entries of /etc and more lines than the one expected for the link itself. The order
    // of the lines is left open.
    QVERIFY(writeRawName(m_source + "/sub", "caf\xe9.txt"));
    QVERIFY(writeRawName(m_source + "/sub/deeper", "\xff\xfe"));
    TestFiles::writeFileOrFail(m_source + "/empty/a\nb", "x");
    QVERIFY(QFile::link("/etc", m_source + "/link"));
    const QString output = m_dir->filePath("data.bin");
    const Run run = zpack(buildArguments(m_source, output));
    QCOMPARE(run.exitCode, 1);
    const QStringList lines = run.err.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 4);
    QVERIFY2(run.err.contains("/sub/caf\\xe9.txt: ") && run.err.contains("/sub/deeper/\\xff\\xfe: ")
                 && run.err.contains("/empty/a\\nb: ") && run.err.contains("/link: "),
             qPrintable(run.err));
    QVERIFY(!QFileInfo::exists(output));
}

void TestZpack::refusesUnreadableEntries()
{
    // Root reads everything; the fault shows for an ordinary user only.
    if (::geteuid() != 0)
        QSKIP("needs root to run zpack as the user nobody");
    const QString setpriv = QStandardPaths::findExecutable("setpriv");
    if (setpriv.isEmpty())
        QSKIP("setpriv (util-linux) is not installed");
    // QTemporaryDir makes its folder for the owner alone. Without these rights the other user
    // would be stopped at the top and never reach the two locked entries.
    QVERIFY(QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                    | QFile::ReadOther | QFile::ExeOther));
    QVERIFY(QDir().mkpath(m_source + "/locked/inner"));
    TestFiles::writeFileOrFail(m_source + "/locked/inner/kept.txt", "x");
    TestFiles::writeFileOrFail(m_source + "/secret.txt", "x");
    // With mode 0 the folder cannot be listed, so it gives one line for itself and none for
    // inner/kept.txt. Together with secret.txt that makes the two lines expected below.
    QVERIFY(::chmod(QFile::encodeName(m_source + "/locked").constData(), 0) == 0);
    QVERIFY(::chmod(QFile::encodeName(m_source + "/secret.txt").constData(), 0) == 0);
    const QString out = m_dir->filePath("out");
    QVERIFY(QDir().mkpath(out));
    // Anyone may write here, so a refusal cannot come from the output folder, and a file left
    // behind would show.
    QVERIFY(::chmod(QFile::encodeName(out).constData(), 0777) == 0);

    const QStringList asNobody = {"--reuid=65534", "--regid=65534", "--clear-groups", QStringLiteral(ZPACK_PATH)};
    // A folder above the temporary one may still be closed to this user. A file that should be
    // readable is tried first, and the test is skipped if that fails, as it would then measure the
    // wrong thing.
    if (QProcess::execute(setpriv, {"--reuid=65534", "--regid=65534", "--clear-groups",
                                                             "test", "-r", m_source + "/a.txt"}) != 0)
        QSKIP("the user nobody cannot read the test folder here");
    QProcess process;
    process.start(setpriv, asNobody + buildArguments(m_source, out + "/data.bin"));
    QVERIFY(process.waitForFinished(60000));
    const QString err = QString::fromLocal8Bit(process.readAllStandardError());
    QCOMPARE(process.exitCode(), 1);
    QVERIFY2(err.contains("cannot read the folder " + m_source + "/locked: Permission denied\n")
                 && err.contains(m_source + "/secret.txt: Permission denied\n"),
             qPrintable(err));
    QCOMPARE(err.count('\n'), 2);
    QCOMPARE(leftovers(out, {}), QStringList());
    QVERIFY(::chmod(QFile::encodeName(m_source + "/locked").constData(), 0700) == 0);
}

void TestZpack::checksSettingsBeforeWriting_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    // The rows are made before init() has set up the row's folder, so SRC, OUT and NONE stand in
    // for the paths and the test replaces them. The replacement minds the case, which leaves an
    // option such as --source alone.
    const QString output = QStringLiteral("OUT");
    // The configuration file lies in the package unless a row says otherwise.
    const QStringList good = withValue(buildArguments(QStringLiteral("SRC"), output), "--config-file", "sub/b.bin");
    const QStringList temp = withValue(good, "--target-folder", "$temp");
    // The number must fit 32 unsigned bits: 4294967295 passes and 4294967296 is refused. The
    // number of 20 digits is too large even for 64 bits, so a conversion that overflows must not
    // slip through either.
    QTest::newRow("version number empty") << withValue(good, "--version-number", "") << 2 << "4294967295";
    QTest::newRow("version number 2^32") << withValue(good, "--version-number", "4294967296") << 2 << "unsigned 32-bit";
    QTest::newRow("version number 20 digits") << withValue(good, "--version-number", "99999999999999999999") << 2
                                              << "4294967295";
    QTest::newRow("version number 2^32 - 1") << withValue(good, "--version-number", "4294967295") << 0 << "";
    QTest::newRow("version name empty for $install") << withValue(good, "--version-name", "") << 2 << "--version-name";
    QTest::newRow("$temp without auto-exec") << temp << 2 << "needs --auto-exec";
    QTest::newRow("$temp with auto-exec") << temp + QStringList({"--auto-exec", "sub/deeper/c.txt"}) << 0 << "";
    // A path that is absolute or climbs out is refused with 2, from the words alone. For
    // "sub/../../a.txt", the first ".." returns to the root and the second leaves it. A
    // well-formed path that names no file in the tree gives 1, because that takes a look at the
    // source.
    QTest::newRow("auto-exec absolute") << good + QStringList({"--auto-exec", "/bin/sh"}) << 2 << "without \"..\": /bin/sh";
    QTest::newRow("auto-exec leaving") << good + QStringList({"--auto-exec", "sub/../../a.txt"}) << 2 << "\"..\"";
    QTest::newRow("auto-exec not in the package") << temp + QStringList({"--auto-exec", "setup.exe"}) << 1
                                                  << "setup.exe, which is no file in";
    QTest::newRow("auto-exec names a folder") << good + QStringList({"--auto-exec", "sub/deeper"}) << 1
                                              << "which is no file in";
    // "./sub//deeper/c.txt" names the same file as "sub/deeper/c.txt", so the lookup must not
    // compare the raw spelling.
    QTest::newRow("auto-exec with ./ and //") << good + QStringList({"--auto-exec", "./sub//deeper/c.txt"}) << 0 << "";
    QTest::newRow("config file absolute") << withValue(good, "--config-file", "/etc/prod.xml") << 2 << "--config-file";
    QTest::newRow("config file leaving") << withValue(good, "--config-file", "../prod.xml") << 2 << "--config-file";
    // Unlike a missing --auto-exec file, this is only a warning: the package is still written and
    // the exit code is 0.
    QTest::newRow("config file not in the package warns")
        << withValue(good, "--config-file", "Cfg/other.xml") << 0 << "zpack: warning: --config-file names Cfg/other.xml, which is no file in";
    QTest::newRow("config file in the package, spelt with ./") << withValue(good, "--config-file", "./sub/b.bin")
                                                               << 0 << "";
    QTest::newRow("output inside the source") << withValue(good, "--output", "SRC/sub/data.bin") << 2
                                              << "lies inside the source folder";
    QTest::newRow("output folder missing") << withValue(good, "--output", "NONE/data.bin") << 2 << "does not exist";
    // "SRC/../" is the test's own folder, which exists, so the complaint has to be about its being
    // a folder and not about a missing path.
    QTest::newRow("output is a folder") << withValue(good, "--output", "SRC/../") << 2 << "is a folder";
}

void TestZpack::checksSettingsBeforeWriting()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    const QString output = m_dir->filePath("data.bin");
    for (QString &argument : arguments) {
        argument.replace("SRC", m_source);
        argument.replace("OUT", output);
        argument.replace("NONE", m_dir->filePath("none"));
    }
    // The source is listed before and after the run, so that an output written into it, even for a
    // refused command, would be noticed.
    const QStringList before = listing(m_source);
    const Run run = zpack(arguments);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QCOMPARE(listing(m_source), before);
    if (exitCode != 0) {
        QVERIFY2(run.err.startsWith("zpack: "), qPrintable(run.err));
        QCOMPARE(leftovers(m_dir->path(), {"source"}), QStringList());
    } else {
        QCOMPARE(leftovers(m_dir->path(), {"source", "data.bin"}), QStringList());
        QCOMPARE(zpack({"verify", output}).exitCode, 0);
        // Only a row without an expected message demands silence; the warning row also ends with 0
        // but has text on standard error.
        if (message.isEmpty())
            QCOMPARE(run.err, QString());
    }
}

void TestZpack::helpAndVersionOnStandardOutput_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("expected");
    const QStringList overview = {"usage:\n  zpack build", "zpack list FILE", "zpack verify FILE", "--level=9"};
    // The text with the line break and the blanks fixes the layout of the help as well as its
    // words, so wrapping that paragraph differently needs a change here.
    const QStringList build = {"usage: zpack build", "default 6", "0 to 4294967295", "needs --auto-exec",
                               "4294967295 bytes (4 GiB - 1)", "runs in Brevanta's\n                    own folder",
                               "--quiet"};
    QTest::newRow("--help") << QStringList({"--help"}) << overview;
    QTest::newRow("-h") << QStringList({"-h"}) << overview;
    QTest::newRow("help") << QStringList({"help"}) << overview;
    QTest::newRow("help build") << QStringList({"help", "build"}) << build;
    QTest::newRow("build --help") << QStringList({"build", "--help"}) << build;
    // The command lacks its required options, yet asking for help must win over complaining about
    // them.
    QTest::newRow("build -h after options") << QStringList({"build", "--level", "3", "-h"}) << build;
    QTest::newRow("list --help") << QStringList({"list", "--help"}) << QStringList({"usage: zpack list FILE", "escaped"});
    QTest::newRow("verify -h") << QStringList({"verify", "-h"}) << QStringList({"usage: zpack verify FILE"});
    QTest::newRow("--version") << QStringList({"--version"}) << QStringList({"zpack 1."});
}

void TestZpack::helpAndVersionOnStandardOutput()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, expected);
    const Run run = zpack(arguments);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QString());
    for (const QString &text : expected)
        QVERIFY2(run.out.contains(text), qPrintable(text + " not in:\n" + run.out));
}

void TestZpack::takesOptionEqualsValue()
{
    const QString output = m_dir->filePath("data.bin");
    const Run run = zpack({"build", "--source=" + m_source, "--target-folder=$temp", "--version-name=Prod 2",
                           "--version-number=7", "--config-file", "Cfg/prod.xml", "--auto-exec=sub/deeper/c.txt",
                           "--auto-exec-args=-mode=quiet --x", "--level=1", "--quiet", "--output=" + output});
    QCOMPARE(run.exitCode, 0);
    const PackageChecker checker(m_dir->filePath("Brevanta.exe"));
    QVERIFY(checker.isValid());
    QCOMPARE(checker.packageInfo().targetFolder, QStringLiteral("$temp"));
    QCOMPARE(checker.packageInfo().versionName, QStringLiteral("Prod 2"));
    QCOMPARE(checker.packageInfo().versionNumber, QStringLiteral("7"));
    QCOMPARE(checker.packageInfo().autoExecFile, QStringLiteral("sub/deeper/c.txt"));
    QCOMPARE(checker.packageInfo().autoExecArgs, QStringLiteral("-mode=quiet --x"));
    // A flag stands alone, so "--quiet=yes" is an error in the arguments and not a way to switch
    // it on.
    const Run flagWithValue = zpack(buildArguments(m_source, output) + QStringList({"--quiet=yes"}));
    QCOMPARE(flagWithValue.exitCode, 2);
    QVERIFY(flagWithValue.err.contains("--quiet takes no value"));
}

void TestZpack::fullDiskNamesTheCause()
{
    if (!TestFiles::SmallDisk::canMount())
        QSKIP(TestFiles::SmallDisk::skipReason());
    const QString disk = m_dir->filePath("disk");
    const TestFiles::SmallDisk smallDisk(disk, 256 * 1024);
    QVERIFY(smallDisk.isMounted());
    // Random bytes hardly compress, so the package needs about 600 KiB on a disk of 256 KiB and
    // the writing must fail part of the way. The source lies outside the small disk and is not
    // affected.
    QByteArray noise(600 * 1024, '\0');
    QRandomGenerator random(7);
    for (char &byte : noise)
        byte = char(random.bounded(256));
    TestFiles::writeFileOrFail(m_source + "/noise.bin", noise);
    const Run run = zpack(buildArguments(m_source, disk + "/data.bin"));
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(isOneLine(run.err), qPrintable(run.err));
    QVERIFY2(run.err.contains(disk + "/data.bin: No space left on device"), qPrintable(run.err));
    // The part already written has to be gone, under its final name and under a temporary one.
    QCOMPARE(leftovers(disk, {}), QStringList());
}

void TestZpack::listEscapesControlCharacters()
{
    // The five flags say whether a record has a parent, a previous sibling, a next sibling and a
    // first child, and whether it is a folder. The three files therefore form a chain under "pkg":
    // the first has no previous one and the last no next one. "TBS" gives each of them its one
    // byte.
    const QByteArray tree = HandBytes::record({false, false, false, true, true, "pkg", 0})
        + HandBytes::record({true, false, true, false, false, "tab\there", 1})
        + HandBytes::record({true, true, true, false, false, QString("bell") + QChar(7), 1})
        + HandBytes::record({true, true, false, false, false, "cr\r", 1}) + "TBS";
    const QByteArray payload = HandBytes::storedPayload(tree);
    const QString path = m_dir->filePath("names.bin");
    TestFiles::writeFileOrFail(path, HandBytes::header("$install", "Prod\n2", "12", "c.xml", "", "", payload) + payload);
    const Run run = zpack({"list", path});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.contains(" tab\\there\n") && run.out.contains(" bell\\u0007\n")
                 && run.out.contains(" cr\\r\n") && run.out.contains("versionName: Prod\\n2\n"),
             qPrintable(run.out));
    // A raw line break is not looked for, since the listing ends its own lines with it; the checks
    // above cover that case through the escaped version name.
    QVERIFY(!run.out.contains('\t') && !run.out.contains(QChar(7)) && !run.out.contains('\r'));
}

void TestZpack::treeSizeLimit_data()
{
    QTest::addColumn<qint64>("overLimit");
    QTest::newRow("one byte above the limit") << qint64(1);
    QTest::newRow("exactly at the limit") << qint64(0);
}

void TestZpack::treeSizeLimit()
{
    QFETCH(qint64, overLimit);
    // A root folder "limit" holding one sparse file "big". A record takes 4 link counts (4
    // bytes each, one more for a present link), the folder flag, the name (4 + 2 per
    // character), three times (9 bytes each) and the size (8). The root has a first-child
    // link, the file a parent link.
    const qint64 records = (17 + 1 + 4 + 10 + 27 + 8) + (17 + 1 + 4 + 6 + 27 + 8);
    const qint64 limit = 0xFFFFFFFFLL;
    const QString source = m_dir->filePath("limit");
    QVERIFY(QDir().mkpath(source));
    QFile big(source + "/big");
    QVERIFY(big.open(QIODevice::WriteOnly));
    // Growing the file by resize() writes no data, so on a file system with sparse files nearly 4
    // GiB take up almost no space.
    QVERIFY(big.resize(limit - records + overLimit));
    big.close();
    const QString output = m_dir->filePath("data.bin");
    // The accepted row sends nearly 4 GiB through the compressor, which has to end within the 60
    // seconds that zpack() waits; level 1 is the fastest one that compresses.
    const Run run = zpack(buildArguments(source, output) + QStringList({"--level", "1"}));
    if (overLimit > 0) {
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(isOneLine(run.err), qPrintable(run.err));
        QVERIFY2(run.err.contains("the tree takes 4294967296 bytes, a package holds at most 4294967295 (4 GiB - 1)"),
                 qPrintable(run.err));
        QCOMPARE(leftovers(m_dir->path(), {"source", "limit"}), QStringList());
        return;
    }
    QCOMPARE(run.exitCode, 0);
    // Read back by zlib alone, counting: the prefix is 0xFFFFFFFF and so many bytes come out.
    const QByteArray bytes = readFile(output);
    // The size of the header does not depend on the payload, so one made for an empty payload
    // shows where the real payload starts. Its texts must be the same as those in
    // buildArguments().
    const qsizetype payloadStart = HandBytes::header("$install", "Prod", "12", "Cfg/prod.xml", "", "", QByteArray()).size();
    QCOMPARE(bytes.mid(payloadStart, 4), QByteArray::fromHex("ffffffff"));
    z_stream zs{};
    QCOMPARE(inflateInit(&zs), Z_OK);
    // zlib does not write to its input; the cast is needed only because next_in is declared
    // without const. The 4 bytes of the size prefix are skipped, as they are not part of the zlib
    // stream.
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData() + payloadStart + 4));
    zs.avail_in = uInt(bytes.size() - payloadStart - 4);
    std::vector<char> chunk(1 << 20);
    qint64 produced = 0;
    int result = Z_OK;
    // Ends at the end of the stream or at an error. If the input stops too early, inflate() can
    // make no progress and returns Z_BUF_ERROR, so the loop cannot run forever. The output goes
    // into the same 1 MiB block each time and is only counted.
    while (result == Z_OK) {
        zs.next_out = reinterpret_cast<Bytef *>(chunk.data());
        zs.avail_out = uInt(chunk.size());
        result = inflate(&zs, Z_NO_FLUSH);
        produced += qint64(chunk.size() - zs.avail_out);
    }
    // Stands before the comparisons because a failing QCOMPARE returns from the function and would
    // leave the inflate state allocated.
    inflateEnd(&zs);
    QCOMPARE(result, Z_STREAM_END);
    QCOMPARE(produced, limit);
}

void TestZpack::progressOnTerminalOnly_data()
{
    QTest::addColumn<bool>("terminal");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("shown");
    QTest::newRow("terminal") << true << QStringList() << true;
    QTest::newRow("terminal, --quiet") << true << QStringList({"--quiet"}) << false;
    QTest::newRow("pipe") << false << QStringList() << false;
}

void TestZpack::progressOnTerminalOnly()
{
    QFETCH(bool, terminal);
    QFETCH(QStringList, options);
    QFETCH(bool, shown);
    const QString script = QStandardPaths::findExecutable("script");
    if (terminal && script.isEmpty())
        QSKIP("script (bsdutils) is not installed to give zpack a terminal");
    QFile large(m_source + "/large.bin");
    QVERIFY(large.open(QIODevice::WriteOnly));
    // The other files of the source add only about 70 KB, so the total still reads as 70 MiB.
    QVERIFY(large.resize(70 * 1024 * 1024));
    large.close();
    const QString output = m_dir->filePath("data.bin");
    const QStringList arguments = buildArguments(m_source, output) + options;
    QString seen;
    if (terminal) {
        // script runs zpack on a pseudo-terminal and copies what it shows.
        QStringList quoted;
        // script hands the line to a shell. The single quotes keep $install from being replaced
        // and hold paths with blanks together; a path with a single quote in it would break this.
        for (const QString &argument : QStringList(QStringLiteral(ZPACK_PATH)) + arguments)
            quoted << "'" + argument + "'";
        QProcess process;
        // -e makes script return zpack's exit code, without which the check below would say
        // nothing about zpack. -q drops script's own messages, -f flushes as output comes, and the
        // recording goes to /dev/null.
        process.start(script, {"-qefc", quoted.join(' '), "/dev/null"});
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), 0);
        seen = QString::fromLocal8Bit(process.readAllStandardOutput());
    } else {
        const Run run = zpack(arguments);
        QCOMPARE(run.exitCode, 0);
        seen = run.err;
    }
    // The last line gives the rate the whole build had.
    QCOMPARE(seen.contains(QRegularExpression("\rzpack: 70 MiB of 70 MiB \\(100%\\), \\d+(\\.\\d)? [KM]iB/s, "
                                              "done in \\d+:\\d\\d *\r?\n")),
             shown);
    // Looser than the check above: when nothing is to be shown, no line from the middle of the run
    // may appear either.
    QCOMPARE(seen.contains("MiB of 70 MiB"), shown);
    QVERIFY(QFileInfo::exists(output));
}

void TestZpack::progressLine_data()
{
    QTest::addColumn<qint64>("done");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<qint64>("elapsedMsecs");
    QTest::addColumn<QString>("line");
    const qint64 MiB = 1024 * 1024;
    QTest::newRow("at the start") << qint64(0) << 300 * MiB << qint64(3) << "zpack: 0 MiB of 300 MiB (0%)";
    // A few bytes in the first moments would give "0 MiB/s, 424:03 left".
    QTest::newRow("bytes, but less than a second") << 64 * qint64(1024) << 300 * MiB << qint64(180)
                                                   << "zpack: 0 MiB of 300 MiB (0%)";
    // With nothing done there is no rate, and the time left would be a division by zero, so both
    // are left out however long it has taken.
    QTest::newRow("nothing done after seconds") << qint64(0) << 300 * MiB << qint64(5000)
                                                << "zpack: 0 MiB of 300 MiB (0%)";
    // 100 MiB in 2 s is 50 MiB/s, and the 200 MiB that remain take 4 s.
    QTest::newRow("a second measured") << 100 * MiB << 300 * MiB << qint64(2000)
                                       << "zpack: 100 MiB of 300 MiB (33%), 50 MiB/s, 0:04 left";
    // Below 10 the rate keeps one decimal. 30 MiB in 10 s is 3.0 MiB/s, and 270 MiB at that rate
    // take 90 s, shown as 1:30.
    QTest::newRow("a few MiB/s") << 30 * MiB << 300 * MiB << qint64(10000)
                                 << "zpack: 30 MiB of 300 MiB (10%), 3.0 MiB/s, 1:30 left";
    // Below one MiB/s the unit changes. 512 KiB in 2 s is 256 KiB/s; 306688 KiB remain, which take
    // 1198 s, or 19:58.
    QTest::newRow("below one MiB/s") << 512 * qint64(1024) << 300 * MiB << qint64(2000)
                                     << "zpack: 0 MiB of 300 MiB (0%), 256 KiB/s, 19:58 left";
    // From an hour on, the hours get a field of their own: 3999 MiB at 1 MiB in 10 s take 39990 s,
    // or 11:06:30.
    QTest::newRow("hours left") << MiB << 4000 * MiB << qint64(10000)
                                << "zpack: 1 MiB of 4000 MiB (0%), 102 KiB/s, 11:06:30 left";
    // A finished run shows its rate even when it took less than a second: 70 MiB in 0.2 s is 350
    // MiB/s. The time is rounded to whole seconds, so 200 ms give 0:00 here and 61.5 s give 1:02
    // in the next row.
    QTest::newRow("finished within a second") << 70 * MiB << 70 * MiB << qint64(200)
                                              << "zpack: 70 MiB of 70 MiB (100%), 350 MiB/s, done in 0:00";
    QTest::newRow("finished") << 300 * MiB << 300 * MiB << qint64(61500)
                              << "zpack: 300 MiB of 300 MiB (100%), 4.9 MiB/s, done in 1:02";
}

void TestZpack::progressLine()
{
    QFETCH(qint64, done);
    QFETCH(qint64, total);
    QFETCH(qint64, elapsedMsecs);
    QFETCH(QString, line);
    QCOMPARE(ProgressMeter::text(done, total, elapsedMsecs), line);
}

void TestZpack::saysWhatItWrote_data()
{
    QTest::addColumn<QByteArray>("program");
    QTest::newRow("a package") << QByteArray();
    // This program is 5004 bytes long and holds no marker, so the appending goes through and the
    // message has to name both parts.
    QTest::newRow("appended to a program") << QByteArray("\x7f" "ELF") + QByteArray(5000, '\0');
}

// The file's size, and the parts it is made of only when there are two.
void TestZpack::saysWhatItWrote()
{
    QFETCH(QByteArray, program);
    const QString output = m_dir->filePath("data.bin");
    QStringList arguments = buildArguments(m_source, output);
    if (!program.isEmpty()) {
        TestFiles::writeFileOrFail(m_dir->filePath("program"), program);
        arguments << "--append-to" << m_dir->filePath("program");
    }
    const Run run = zpack(arguments);
    QCOMPARE(run.exitCode, 0);
    const qint64 size = QFileInfo(output).size();
    QVERIFY(size > program.size());
    // The expected sizes come from the file on disk. With a program in front, the package's share
    // is the whole less the program's size, so the two parts must add up to the total.
    const QString wrote = program.isEmpty()
        ? QStringLiteral("zpack: wrote %1 (%2 bytes)\n").arg(output).arg(size)
        : QStringLiteral("zpack: wrote %1 (%2 bytes: %3 of the program, then %4 of the package)\n")
              .arg(output)
              .arg(size)
              .arg(program.size())
              .arg(size - program.size());
    // Only the beginning is compared, since the line with the SHA-256 digest comes after it.
    QVERIFY2(run.out.startsWith(wrote), qPrintable(run.out));
}

void TestZpack::explainsAValueTheShellAte_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    const QStringList good = buildArguments("src", "out");
    const qsizetype target = good.indexOf("--target-folder");
    const QString quoting = QStringLiteral(
        "zpack: --target-folder has no value: the shell replaces $install and $temp with nothing, unquoted "
        "or in double quotes; put them in single quotes: --target-folder '$install' or --target-folder "
        "'$temp'\n");
    // zpack build ... --target-folder $install --version-name Prod ...
    QStringList unquoted = good;
    // The shell drops an unquoted empty value altogether, so --target-folder is followed directly
    // by --version-name. That option must not be taken as the value.
    unquoted.removeAt(target + 1);
    QTest::newRow("unquoted") << unquoted << quoting;
    QStringList unquotedLast = good;
    unquotedLast.removeAt(target + 1);
    // The option's name goes to the very end, where no word follows it at all. The next row puts a
    // flag behind it, which must not count as its value either.
    unquotedLast.move(target, unquotedLast.size() - 1);
    QTest::newRow("unquoted, last") << unquotedLast << quoting;
    QTest::newRow("before a flag") << QStringList(unquotedLast) + QStringList({"--quiet"}) << quoting;
    // In double quotes the word itself survives but is empty, which is a different case for the
    // parser and must give the same advice.
    QTest::newRow("in double quotes") << withValue(good, "--target-folder", "") << quoting;
    QStringList equals = unquoted;
    equals[target] = "--target-folder=";
    QTest::newRow("after =") << equals << quoting;
    // --version-name $NAME with NAME unset.
    QStringList name = good;
    // For another option the hint about $install would be wrong, so the message names the word
    // that was found in place of the value and shows the form with "=".
    name.removeAt(name.indexOf("--version-name") + 1);
    QTest::newRow("another option") << name
                                    << "zpack: --version-name needs a value, and the next word is the option "
                                       "--version-number (a value that is an option's name goes after '=': "
                                       "--version-name=VALUE)\n";
    // Without quotes "My Product" arrives as two words. The first is taken as the value, and the
    // second belongs to no option.
    QTest::newRow("a value with blanks") << withValue(good, "--version-name", "My") + QStringList({"Product"})
                                         << "zpack: unexpected argument Product (a value that holds blanks goes "
                                            "in quotes)\n";
}

void TestZpack::explainsAValueTheShellAte()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const Run run = zpack(arguments);
    QCOMPARE(run.exitCode, 2);
    // The advice has to come first, ahead of the usage text that follows it on the same stream.
    QVERIFY2(run.err.startsWith(message), qPrintable(run.err));
    QVERIFY(run.err.contains("usage: zpack build"));
    QVERIFY(!QFileInfo::exists(m_dir->filePath("out")));
}

QTEST_GUILESS_MAIN(TestZpack)
#include "tst_zpack.moc"
