#include "compresshelper.h"
#include "testfiles.h"
#include "filechecksumhelper.h"
#include "handbytes.h"
#include "handmadepackage.h"
#include "ntreeutil.h"
#include "packagechecker.h"
#include "packageinfo.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtTest>

namespace {

struct Run
{
    int exitCode = -1;
    QString out;
    QString err;
};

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

QStringList buildArguments(const QString &source, const QString &output)
{
    return {"build", "--source", source, "--target-folder", "$install", "--version-name", "Prod",
            "--version-number", "12", "--config-file", "Cfg/prod.xml", "--output", output};
}

bool isOneLine(const QString &text)
{
    return text.endsWith('\n') && text.count('\n') == 1;
}

} // namespace

class TestZpack : public QObject
{
    Q_OBJECT

private slots:
    void init();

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

private:
    void makeSource();

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_source;
};

void TestZpack::init()
{
    QTest::failOnWarning(QRegularExpression(".*"));
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_source = m_dir->filePath("source");
    makeSource();
}

void TestZpack::makeSource()
{
    QVERIFY(QDir().mkpath(m_source + "/sub/deeper"));
    QVERIFY(QDir().mkpath(m_source + "/empty"));
    TestFiles::writeFileOrFail(m_source + "/a.txt", "alpha\n");
    TestFiles::writeFileOrFail(m_source + "/.hidden", "h");
    TestFiles::writeFileOrFail(m_source + "/zero", QByteArray());
    TestFiles::writeFileOrFail(m_source + "/sub/b.bin", QByteArray(70000, 'b') + QByteArray::fromHex("00ff00"));
    TestFiles::writeFileOrFail(m_source + "/sub/deeper/c.txt", "charlie");
    QFile a(m_source + "/a.txt");
    QVERIFY(a.open(QIODevice::ReadWrite));
    QVERIFY(a.setFileTime(QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5), Qt::UTC), QFileDevice::FileModificationTime));
}

void TestZpack::builtPackageExtractsThroughTheReaders_data()
{
    QTest::addColumn<QString>("level");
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
    QVERIFY(FileCheckSumHelper::countCheckSum(in, header.dataLength, sum));
    QCOMPARE(sum, header.checkSum);
    QCOMPARE(in.device()->pos() , bytes.size());

    QDataStream again(bytes);
    read_package_info(again, header);
    QTemporaryFile treeFile(m_dir->filePath("tree.XXXXXX"));
    QVERIFY(treeFile.open());
    QDataStream treeOut(&treeFile);
    QVERIFY(CompressHelper::uncompress(treeOut, again, header.dataLength));
    QVERIFY(treeFile.seek(0));
    QDataStream treeIn(&treeFile);
    const std::unique_ptr<NTreeNode> root = NTreeUtil::build_tree(treeIn);
    QVERIFY(root);
    QCOMPARE(root->name, QStringLiteral("source"));
    const QString target = m_dir->filePath("target");
    QVERIFY(QDir().mkpath(target));
    QDir current(target);
    QVERIFY(NTreeUtil::export_tree(root.get(), treeIn, current));
    QVERIFY(treeIn.atEnd());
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
    QVERIFY(run.out.contains(QRegularExpression("\nf +6 2020-01-02T03:04:05Z a\\.txt\n")));
    QVERIFY(run.out.contains(QRegularExpression("\nd +0 \\S+ sub/deeper/\n")));
    QVERIFY(run.out.contains(QRegularExpression("\nf +7 \\S+ sub/deeper/c\\.txt\n")));
}

void TestZpack::verifiesHandWrittenPackage()
{
    const QString path = m_dir->filePath("handmade.bin");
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
    QCOMPARE(bytes.indexOf(package_marker()), programBytes.size());
    QVERIFY(QFileInfo(output).isExecutable());
    const PackageChecker checker(output);
    QVERIFY(checker.isValid());
    QCOMPARE(checker.packageInfo().versionName, QStringLiteral("Prod"));
    QCOMPARE(zpack({"verify", output}).exitCode, 0);
}

void TestZpack::refusesProgramHoldingTheMarker()
{
    const QString program = m_dir->filePath("program");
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
    QTest::newRow("cut off") << "cut" << "cut off";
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
    if (damage == "high sum") // the stored sum is the header's last 8 bytes, big-endian
        bytes[payloadStart - 5] = char(bytes[payloadStart - 5] + 1);
    if (damage == "cut")
        bytes.chop(1);
    if (damage == "nomarker")
        bytes[2] = 'x';
    if (damage == "zlib") {
        QByteArray payload = HandmadePackage::payload();
        // Swapping "a" and "b" of the stored contents keeps the sum but breaks the Adler-32.
        std::swap(payload[payload.size() - 7], payload[payload.size() - 6]);
        bytes = HandBytes::header("$install", "Prod", "12", "c.xml", "", "", payload) + payload;
    }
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
}

void TestZpack::badArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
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
    QVERIFY(program.size() > 10000);
    QCOMPARE(program.indexOf(QByteArray::fromHex("5a4e4155")), -1);
}

QTEST_GUILESS_MAIN(TestZpack)
#include "tst_zpack.moc"
