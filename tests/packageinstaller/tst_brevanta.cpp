// Brevanta end to end: the real program, copied under a product-specific name into a sandbox
// with its package beside it (or appended to it), run as a child process. Each case checks the
// exit code, the log lines and what is left on disk.
#include "brevantasandbox.h"
#include "compresshelper.h"
#include "otheruser.h"
#include "privatemounts.h"
#include "testfiles.h"
#include "testpackage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtTest>

#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Rows are built before a sandbox exists, so its random path cannot stand in them. A row writes
// the placeholder, and expand() puts in the real folder once the test has its sandbox.
const QString DAPlaceholder = QStringLiteral("%DA%");
const QString TempPlaceholder = QStringLiteral("%TMP%");
// The uncompressed tree file: the toolkit's default temporary file name.
const QRegularExpression TreeFileName(QStringLiteral("^qt_temp\\.[A-Za-z0-9]{6}$"));

QByteArray productConfig(const QString &name, const QString &number)
{
    // Gives the same text as BrevantaSandbox::writeProductConfig(), but as bytes for a package's
    // node. The program reads name and number from such a file to compare versions, so both
    // writers have to agree with what it expects.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DAAppConfiguration>\n    <AppVersion>\n"
           "        <key name=\"" + name.toUtf8() + "\">\n            <integer>" + number.toUtf8()
        + "</integer>\n        </key>\n    </AppVersion>\n</DAAppConfiguration>\n";
}

// The plug-in most cases install: a file at the top, the product folder with its
// configuration, and a nested folder.
QList<TestNode> pluginNodes()
{
    // The order matters to the tests: zlast.txt is the last file, so its contents are the last 5
    // bytes of the tree, and cutting the tree by 3 bytes damages this file alone. empty.dat covers
    // a file without contents, core.bin one larger than the rest together.
    return {TestNode::file(QStringLiteral("readme.txt"), "new readme\n"),
            TestNode::folder(QStringLiteral("Plugin"),
                             {TestNode::file(QStringLiteral("DAPlugin.xml"), productConfig(QStringLiteral("Plugin"), QStringLiteral("5"))),
                              TestNode::file(QStringLiteral("empty.dat"), QByteArray()),
                              TestNode::folder(QStringLiteral("lib"),
                                               {TestNode::file(QStringLiteral("core.bin"), QByteArray(10000, 'c'))})}),
            TestNode::file(QStringLiteral("zlast.txt"), "last\n")};
}

TestPackage installPackage(const QList<TestNode> &nodes = pluginNodes())
{
    return TestPackage::pluginInstall(nodes);
}

QByteArray recorderProgram()
{
    // A program whose effects the tests can read: it writes its arguments, one per line with its
    // own path first, to the file named by ZANDREL_TEST_AUTOEXEC_RECORD, and further findings to
    // files with that name and a suffix such as .mode or .pid.
    return TestFiles::readFile(QStringLiteral(AUTOEXEC_RECORDER_PATH));
}

TestPackage tempPackage(const QString &autoExecFile = QStringLiteral("run.bin"),
                        const QString &autoExecArgs = QString())
{
    // run.bin holds the recorder, so the default package really starts something, while
    // tools/Setup.MSI is plain text and serves to show how a name ending in .msi is handled.
    // autoExecArgs is null by default, which the package stores differently from an empty string.
    TestPackage package;
    package.targetFolder = QStringLiteral("$temp");
    package.versionName = QStringLiteral("Plugin");
    package.versionNumber = QStringLiteral("5");
    package.configFile = QStringLiteral("Plugin/DAPlugin.xml");
    package.autoExecFile = autoExecFile;
    package.autoExecArgs = autoExecArgs;
    package.setTree(TestPackage::rootedTree(
        {TestNode::folder(QStringLiteral("tools"), {TestNode::file(QStringLiteral("Setup.MSI"), "not really an msi")}),
         TestNode::file(QStringLiteral("data.txt"), "data\n"),
         TestNode::file(QStringLiteral("run.bin"), recorderProgram())}));
    return package;
}

QByteArray withPayloadByte(TestPackage package, qsizetype index, int delta)
{
    // The header is made from the package before the change, so its checksum still describes the
    // old payload. Adding 1 to a byte 0xFF wraps it to 0 and lowers the sum by 255, so a delta of
    // 1 or -1 shows in the sum in that case too.
    QByteArray bytes = package.bytes();
    const qsizetype at = package.payloadOffset() + index;
    bytes[at] = char(quint8(bytes.at(at)) + delta);
    return bytes;
}

QString expand(QString text, const BrevantaSandbox &sandbox)
{
    return text.replace(DAPlaceholder, sandbox.downloadManagerDir()).replace(TempPlaceholder, sandbox.tempDir());
}

} // namespace

// Qt Test runs the private slots in the order they are declared here. A slot whose name ends in
// _data builds the rows for the slot of the same name, and init() runs before each row. The cases
// that run the program make their own sandboxes, so nothing on disk passes from one row to the
// next.
class TestBrevanta : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void programHoldsNoMarker();

    void failingStep_data();
    void failingStep();

    void installsIntoDownloadManager_data();
    void installsIntoDownloadManager();

    void failedExtractionRestoresEveryFile_data();
    void failedExtractionRestoresEveryFile();

    void backupFollowsTopLevelChain();
    void walkLogsEveryEntryInOrder_data();
    void walkLogsEveryEntryInOrder();
    void plantedBackupLinkIsNotFollowed();
    void fileAndFolderOfOneNameRollBackForGood();
    void recordWithFinalSeparator();
    void typeChangeNeverWedges_data();
    void typeChangeNeverWedges();
    void linkBelowTargetIsNotFollowed_data();
    void linkBelowTargetIsNotFollowed();
    void targetOthersCanChangeIsRefused_data();
    void targetOthersCanChangeIsRefused();
    void failedFirstInstallationLeavesNoFolder();
    void fullTempDiskNeedsNoRoomForOldCopies();
    void fullTargetDiskRestoresEveryFile();
    void fileWithChildrenTouchesNothing_data();
    void fileWithChildrenTouchesNothing();
    void noTemporaryFolder();

    void createsWithTheStandardModes();
    void tempTargetRunsProgram_data();
    void tempTargetRunsProgram();

    void autoExecArguments_data();
    void autoExecArguments();

    void tempRunLogsEveryStep_data();
    void tempRunLogsEveryStep();

    void autoExecFailure_data();
    void autoExecFailure();

    void msiPackageRunsThroughMsiexec();
    void installTargetRunsProgram_data();
    void installTargetRunsProgram();

    void findsPackage_data();
    void findsPackage();

    void streamSeams_data();
    void streamSeams();
    void markerCutByTheFirstRead();

private:
    // Checks what every run leaves: a log framed by the enter and leave lines of main, with
    // time stamps and level tags, and no backup folder.
    void checkRunFrame(const BrevantaSandbox &sandbox);
};

void TestBrevanta::init()
{
    // A warning printed by the test process itself fails the case. Warnings of the program under
    // test are not touched: it is a child process with its own log. Qt forgets the pattern after
    // each test function, so it is set in init() and not once for the whole class.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

void TestBrevanta::checkRunFrame(const BrevantaSandbox &sandbox)
{
    // Called as a plain function: a failing check here leaves this function and marks the case as
    // failed, but the calling test goes on with its next line.
    const QByteArray log = TestFiles::readFile(sandbox.tempDir() + QLatin1String("/__mvlog.txt"));
    const QList<QByteArray> lines = log.split('\n');
    // The enter and leave lines of main plus the empty piece after the final newline give at least
    // three pieces; a shorter log means that the run stopped early or wrote no log at all.
    QVERIFY2(lines.size() > 2, log.constData());
    QVERIFY(lines.last().isEmpty());
    const QRegularExpression layout(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d (Debug|Warning): .* $"));
    // Stops before the last piece, which is empty by the check above and would not match the
    // layout. The blank before the end of the pattern belongs to the log's format; logCount() adds
    // the same blank.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        QVERIFY2(layout.match(QString::fromLocal8Bit(lines.at(i))).hasMatch(), lines.at(i).constData());
    const QStringList messages = sandbox.logMessages();
    // The tag in the log stays "Molvane.exe" whatever name the program copy was given, so the
    // check serves runs of Brevanta.exe and of setup_pid_0042.exe alike.
    QCOMPARE(messages.first(), QStringLiteral("Debug: [Molvane.exe] Enter main() "));
    QCOMPARE(messages.last(), QStringLiteral("Debug: [Molvane.exe] Leave main() "));
    // A planted link may stay where it was; a backup folder, journal, old copy or staged file
    // of the run may not, neither in the temporary folder nor in the Download Manager's.
    const QStringList entries = sandbox.tempEntries();
    for (const QString &entry : entries) {
        QVERIFY2(!entry.startsWith(QLatin1String("zfrtemp"))
                     || QFileInfo(sandbox.tempDir() + QLatin1Char('/') + entry).isSymLink(),
                 qPrintable(entries.join(' ')));
    }
    // QFileInfo::exists() follows links and is false for a dangling one, so isSymLink() matters
    // for a planted link whose target exists: that one may stay, a real folder may not.
    const QString backup = sandbox.downloadManagerDir() + QLatin1String("/.zfrtemp");
    QVERIFY(!QFileInfo::exists(backup) || QFileInfo(backup).isSymLink());
    const QStringList installed = TestFiles::filesBelow(sandbox.downloadManagerDir());
    QVERIFY2(installed.filter(QLatin1String(".zfr")).isEmpty(), qPrintable(installed.join(' ')));
}

void TestBrevanta::programHoldsNoMarker()
{
    // An appended package is found by the first marker in the program file, so the program's
    // own bytes must not hold one.
    const QByteArray program = TestFiles::readFile(QStringLiteral(BREVANTA_PATH));
    // A failed read would give an empty array, in which no marker is found either, and the next
    // check would pass without having looked at the program.
    QVERIFY(!program.isEmpty());
    QCOMPARE(program.indexOf(TestPackage::marker()), -1);
}

// Each row expects the run to end at one step, told by the exit code: 2 when no package is found,
// 3 at the checksum, 4 at the uncompression, 5 at the choice of the target folder, 6 at the
// extraction. The lines listed must be in the log but need not be all of it; setup holds a keyword
// that failingStep() turns into files.
void TestBrevanta::failingStep_data()
{
    QTest::addColumn<QByteArray>("package");
    QTest::addColumn<QString>("setup");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("lines");

    const TestPackage good = installPackage();

    QTest::newRow("no package") << QByteArray() << "record" << 2
                                << QStringList{"Warning: [Molvane.exe readData] Failed to find the data!"};
    QTest::newRow("empty data.bin") << TestPackage::marker().left(0) << "empty data.bin" << 2
                                    << QStringList{"Warning: [Molvane.exe readData] Failed to find the data!"};
    // No plain file counts as no "data.bin": the program itself, which holds no package, is read.
    QTest::newRow("data.bin a named pipe") << QByteArray() << "data.bin pipe" << 2
                                           << QStringList{"Warning: [Molvane.exe readData] Failed to find the data!"};
    QTest::newRow("data.bin not a file") << QByteArray() << "data.bin folder" << 2
                                         << QStringList{"Warning: [Molvane.exe readData] Failed to find the data!"};
    // Byte 20 lies behind the 4-byte length prefix, in the compressed data. The sum no longer fits
    // the header, so the run must stop with 3 before anything is uncompressed.
    QTest::newRow("one payload byte changed")
        << withPayloadByte(good, 20, 1) << "record" << 3
        << QStringList{"Warning: [Molvane.exe countDataCheckSum] The Molvane package file checksum error!"};

    // The sum of a small payload fits in 32 bits; a header whose checksum differs only
    // above them must fail as well: all 64 bits are compared.
    TestPackage highBits = good;
    // Bytes are added as quint8, as in the header, and then 4294967296 is added. A sum of 50000
    // would be stored as 4295017296, whose low 32 bits are 50000 again, so a comparison cut to 32
    // bits would accept it.
    quint64 payloadSum = 0;
    for (const char byte : good.payload)
        payloadSum += quint8(byte);
    highBits.checkSum = payloadSum + (quint64(1) << 32);
    QTest::newRow("checksum differs only in the high 32 bits")
        << highBits.bytes() << "record" << 3
        << QStringList{"Warning: [Molvane.exe countDataCheckSum] The Molvane package file checksum error!"};

    QTest::newRow("$temp, one payload byte changed")
        << withPayloadByte(tempPackage(), 100, -1) << "record" << 3
        << QStringList{"Warning: [Molvane.exe countDataCheckSum] The Molvane package file checksum error!"};

    // The marker is found behind 17 other bytes, so it need not open the file. With no header
    // behind it the checksum step still ends normally, as the first log line shows, and the
    // failure comes one step later.
    QTest::newRow("header cut off after the marker")
        << QByteArray("some bytes ahead ") + TestPackage::marker() << "record" << 4
        << QStringList{"Debug: [Molvane.exe] Leave countDataCheckSum()",
                       "Warning: [Molvane.exe detachData] Failed to uncompress the data!"};

    // checkSum is left unset and keeps following the real payload, so the length is the one wrong
    // value. The warning tells of a sum that could not be made, not of one that differs.
    TestPackage beyondEnd = good;
    beyondEnd.dataLength = good.payload.size() + 1;
    QTest::newRow("dataLength beyond the end")
        << beyondEnd.bytes() << "record" << 3
        << QStringList{"Warning: [Molvane.exe countDataCheckSum] Failed to count the data checksum!"};

    // The payload is read as a stream: one byte missing at the end of the file is found
    // while summing, one byte left out of dataLength while uncompressing.
    QByteArray cutFile = good.bytes();
    cutFile.chop(1);
    QTest::newRow("package file one byte short of the payload")
        << cutFile << "record" << 3
        << QStringList{"Warning: [FileCheckSumHelper::countCheckSum] Failed to read data from the file \"\"",
                       "Warning: [Molvane.exe countDataCheckSum] Failed to count the data checksum!"};
    TestPackage oneShort = good;
    oneShort.dataLength = good.payload.size() - 1;
    // The sum is made again for the shortened length. With the old one the run would end at the
    // checksum with 3 and would not reach the uncompression that this row is about.
    quint64 shortSum = 0;
    for (const char byte : good.payload.chopped(1))
        shortSum += quint8(byte);
    oneShort.checkSum = shortSum;
    QTest::newRow("dataLength one byte short of the payload")
        << oneShort.bytes() << "record" << 4
        << QStringList{"Debug: [Molvane.exe] Leave countDataCheckSum()",
                       "Warning: qUncompress: Z_DATA_ERROR: Input data is corrupted",
                       "Warning: [CompressHelper::uncompress] Failed to uncompress the data!",
                       "Warning: [Molvane.exe detachData] Failed to uncompress the data!"};

    // The first four bytes of the payload give the uncompressed length. checkSum is unset, so the
    // header's sum follows the altered payload and the run gets as far as the uncompression.
    TestPackage emptyPrefix = good;
    emptyPrefix.payload = QByteArray(4, '\0') + good.payload.mid(4);
    QTest::newRow("length prefix 0")
        << emptyPrefix.bytes() << "record" << 4
        << QStringList{"Warning: [CompressHelper::uncompress] Failed to uncompress the data!",
                       "Warning: [Molvane.exe detachData] Failed to uncompress the data!"};

    // The sum over no bytes is 0, so a stored 0 lets a length of -1 through the checksum step; the
    // uncompression has to refuse it. The expected exit code is therefore 4 and not 3.
    TestPackage negative = good;
    negative.dataLength = -1;
    negative.checkSum = 0;
    QTest::newRow("dataLength -1") << negative.bytes() << "record" << 4
                                   << QStringList{"Warning: [CompressHelper::uncompress] Not enough memory!",
                                                  "Warning: [Molvane.exe detachData] Failed to uncompress the data!"};

    // A sum does not depend on order, so this damage gets past the checksum and is noticed by the
    // uncompression: exit code 4, where a changed byte gives 3.
    TestPackage swapped = good;
    // The stored checksum is the one of the original payload; the sum does not change.
    std::swap(swapped.payload[10], swapped.payload[30]);
    QTest::newRow("two payload bytes swapped") << swapped.bytes() << "record" << 4
                                               << QStringList{"Debug: [Molvane.exe] Leave countDataCheckSum()",
                                                              "Warning: [Molvane.exe detachData] Failed to uncompress the data!"};

    // Target names are compared with regard to case: "$temp" is known, "$Temp" is not.
    TestPackage unknownTarget = good;
    unknownTarget.targetFolder = QStringLiteral("$Temp");
    QTest::newRow("unknown target") << unknownTarget.bytes() << "record" << 5
                                    << QStringList{"Debug: [Molvane.exe] targetDirPath:  \"$Temp\"",
                                                   "Warning: [Molvane.exe getTargetFolder] Missing target folder!"};

    // A null name here and an empty configuration path below: both spellings of a missing string
    // have to stop the run with the same message.
    TestPackage noName = good;
    noName.versionName = QString();
    QTest::newRow("no version name") << noName.bytes() << "record" << 5
                                     << QStringList{"Warning: [Molvane.exe getTargetFolder] Missing some information for the package!"};
    TestPackage noConfig = good;
    noConfig.configFile = QLatin1String("");
    QTest::newRow("no config file") << noConfig.bytes() << "record" << 5
                                    << QStringList{"Warning: [Molvane.exe getTargetFolder] Missing some information for the package!"};

    QTest::newRow("no install record") << good.bytes() << "no record" << 5
                                       << QStringList{"Warning: [Molvane.exe getTargetFolder] Failed to get the installation path!"};

    // Going back to a lower number is refused when the names agree: 6 is installed, 5 is offered.
    // With another installed name a higher number does not matter, as a row of
    // installsIntoDownloadManager_data() shows.
    QTest::newRow("installed number higher, same name")
        << good.bytes() << "installed Plugin 6" << 5
        << QStringList{"Warning: [Molvane.exe getTargetFolder] The current version [ \"Plugin\" : \"6\" ], the package version [ \"Plugin\" : \"5\" ].",
                       "Warning: [Molvane.exe getTargetFolder] The current version [ \"Plugin\" : \"6\" ] is larger than the package version [ \"Plugin\" : \"5\" ]!"};

    // For "$temp" a missing program is an error in both spellings, null and empty. For "$install"
    // the same empty string is allowed and means that nothing is started.
    TestPackage nullAutoExec = tempPackage(QString());
    QTest::newRow("$temp, null autoExecFile") << nullAutoExec.bytes() << "record" << 5
                                              << QStringList{"Warning: [Molvane.exe getTargetFolder] Missing the auto-executable file!"};
    TestPackage emptyAutoExec = tempPackage(QLatin1String(""));
    QTest::newRow("$temp, empty autoExecFile") << emptyAutoExec.bytes() << "record" << 5
                                               << QStringList{"Warning: [Molvane.exe getTargetFolder] Missing the auto-executable file!"};

    // The recorded folder lies below a plain file, so it cannot be created. The missing
    // configuration there is logged as a Debug line and does not stop the run; the failure comes
    // with the extraction, hence 6 and not 5.
    QTest::newRow("target folder cannot be made")
        << good.bytes() << "blocked target" << 6
        << QStringList{"Debug: [Molvane.exe getTargetFolder] Failed to get the current config!",
                       "Warning: [Molvane.exe extractFiles] Failed to make the destination directory:  \"%DA%/blocker/DA\""};

    // The package holds no file of that name, yet the message is about leaving the target and not
    // about a missing file, and the code is 5: the path is judged before anything is extracted.
    TestPackage escapingTemp = tempPackage(QStringLiteral("../../escape.bin"));
    QTest::newRow("$temp, autoExecFile leaves the target")
        << escapingTemp.bytes() << "record" << 5
        << QStringList{"Warning: [Molvane.exe getTargetFolder] The auto-executable file leaves the target folder:  \"../../escape.bin\""};
    TestPackage absoluteTemp = tempPackage(QStringLiteral("/bin/true"));
    QTest::newRow("$temp, absolute autoExecFile")
        << absoluteTemp.bytes() << "record" << 5
        << QStringList{"Warning: [Molvane.exe getTargetFolder] The auto-executable file leaves the target folder:  \"/bin/true\""};
    // Starts with a folder that the package really has, then goes up twice: one step back to the
    // target, the second out of it. A check of the first path part alone would miss it.
    TestPackage escapingInstall = good;
    escapingInstall.autoExecFile = QStringLiteral("Plugin/../../escape.bin");
    QTest::newRow("$install, autoExecFile leaves the target")
        << escapingInstall.bytes() << "record" << 5
        << QStringList{"Warning: [Molvane.exe getTargetFolder] The auto-executable file leaves the target folder:  \"Plugin/../../escape.bin\""};

    const QStringList unsafeNames = {QStringLiteral(".."), QStringLiteral("."), QStringLiteral("../escaped.txt"),
                                     QStringLiteral("sub/escaped.txt"), QStringLiteral("..\\escaped.txt"),
                                     QString(), QStringLiteral("a") + QChar(0) + QStringLiteral("b")};
    // An ordinary readme.txt stands ahead of the bad name. If the program wrote entries as it read
    // them, the new readme would be found by the comparison of files in failingStep().
    for (const QString &name : unsafeNames) {
        const TestPackage unsafe = installPackage({TestNode::file(QStringLiteral("readme.txt"), "new readme\n"),
                                                   TestNode::file(name, "escaped\n")});
        // A row's name is a C string and would end at the NUL, so the character is shown there as
        // a backslash and a 0; the node keeps the real one.
        QTest::addRow("entry name \"%s\"", qPrintable(QString(name).replace(QChar(0), QLatin1String("\\0"))))
            << unsafe.bytes() << "record" << 6
            << QStringList{"Warning: [Molvane.exe extractFiles] Failed to build the tree!"};
    }
}

void TestBrevanta::failingStep()
{
    QFETCH(QByteArray, package);
    QFETCH(QString, setup);
    QFETCH(int, exitCode);
    QFETCH(QStringList, lines);

    BrevantaSandbox sandbox;
    QVERIFY(sandbox.isValid());
    QVERIFY(sandbox.installProgram(QStringLiteral("Brevanta.exe")));
    if (!package.isEmpty() || setup == QLatin1String("empty data.bin"))
        QVERIFY(sandbox.writeDataFile(package));
    if (setup == QLatin1String("data.bin pipe"))
        QVERIFY(TestFiles::makeFifo(sandbox.programDir() + QLatin1String("/data.bin")));
    if (setup == QLatin1String("data.bin folder"))
        QVERIFY(QDir().mkpath(sandbox.programDir() + QLatin1String("/data.bin")));
    // The recorded folder's parent is a file called blocker. It is written before the listing
    // taken below, which therefore includes it, so it does not count as a trace of the run.
    if (setup == QLatin1String("blocked target")) {
        QVERIFY(TestFiles::writeFile(sandbox.downloadManagerDir() + QLatin1String("/blocker"), "a file\n"));
        QVERIFY(sandbox.writeInstallRecord(sandbox.downloadManagerDir() + QLatin1String("/blocker/DA")));
    } else if (setup != QLatin1String("no record")) {
        QVERIFY(sandbox.writeInstallRecord());
    }
    if (setup == QLatin1String("installed Plugin 6"))
        QVERIFY(sandbox.writeProductConfig(QStringLiteral("Plugin/DAPlugin.xml"), QStringLiteral("Plugin"), QStringLiteral("6")));
    const QStringList before = TestFiles::filesBelow(sandbox.downloadManagerDir());

    QCOMPARE(sandbox.run(QStringLiteral("Brevanta.exe")), exitCode);

    checkRunFrame(sandbox);
    for (const QString &line : lines) {
        // Splits at the first ": ". In "Warning: [Molvane.exe readData] ..." that is position 7:
        // the level is the 7 characters before it, and the message starts at 9. Later colons
        // belong to the message. logHas() adds the final blank.
        const qsizetype colon = line.indexOf(QLatin1String(": "));
        QVERIFY2(sandbox.logHas(line.left(colon), expand(line.mid(colon + 2), sandbox)),
                 qPrintable(line + QLatin1String("\n---\n") + sandbox.logText()));
    }
    // No later step runs, nothing of the package reaches the Download Manager's folder, and
    // no temporary item of the run is left, the tree file of a failed uncompression included.
    QVERIFY(!sandbox.logHas(QStringLiteral("Debug"), QStringLiteral("[Molvane.exe] Enter execTheAuto()")));
    QCOMPARE(TestFiles::filesBelow(sandbox.downloadManagerDir()), before);
    const QStringList left = sandbox.tempEntries();
    QVERIFY2(left.isEmpty(), qPrintable(left.join(' ')));
}

void TestBrevanta::installsIntoDownloadManager_data()
{
    QTest::addColumn<QString>("installedName");
    QTest::addColumn<QString>("installedNumber");

    QTest::newRow("nothing installed") << QString() << QString();
    QTest::newRow("same name, equal number") << "Plugin" << "5";
    QTest::newRow("same name, lower number") << "Plugin" << "4";
    QTest::newRow("other name, higher number") << "Other" << "9";
    // A number that cannot be read must not block the installation, in contrast to a readable
    // higher one.
    QTest::newRow("installed number not a number") << "Plugin" << "x7";
    // 4294967296 is 2 to the power of 32 and larger than the package's 5, yet the run has to go on
    // and install.
    QTest::newRow("installed number beyond 32 bits") << "Plugin" << "4294967296";
}

void TestBrevanta::installsIntoDownloadManager()
{
    QFETCH(QString, installedName);
    QFETCH(QString, installedNumber);

    BrevantaSandbox sandbox;
    QVERIFY(sandbox.isValid());
    QVERIFY(sandbox.installProgram(QStringLiteral("setup_pid_0042.exe")));
    QVERIFY(sandbox.writeDataFile(installPackage().bytes()));
    QVERIFY(sandbox.writeInstallRecord());
    const QString da = sandbox.downloadManagerDir();
    if (!installedName.isEmpty())
        QVERIFY(sandbox.writeProductConfig(QStringLiteral("Plugin/DAPlugin.xml"), installedName, installedNumber));
    // A read-only file of the same name is replaced; an unrelated file stays.
    QVERIFY(TestFiles::writeFile(da + QLatin1String("/readme.txt"), "old readme\n"));
    QVERIFY(QFile::setPermissions(da + QLatin1String("/readme.txt"), QFile::ReadOwner));
    QVERIFY(TestFiles::writeFile(da + QLatin1String("/mine.txt"), "kept\n"));

    QCOMPARE(sandbox.run(QStringLiteral("setup_pid_0042.exe")), 0);

    checkRunFrame(sandbox);
    QCOMPARE(TestFiles::filesBelow(da), (QStringList{"Plugin/DAPlugin.xml", "Plugin/empty.dat", "Plugin/lib/core.bin",
                                          "mine.txt", "readme.txt", "zlast.txt"}));
    QCOMPARE(TestFiles::readFile(da + QLatin1String("/readme.txt")), QByteArray("new readme\n"));
    QCOMPARE(TestFiles::readFile(da + QLatin1String("/Plugin/lib/core.bin")), QByteArray(10000, 'c'));
    QCOMPARE(TestFiles::readFile(da + QLatin1String("/Plugin/DAPlugin.xml")),
             productConfig(QStringLiteral("Plugin"), QStringLiteral("5")));
    QCOMPARE(QFileInfo(da + QLatin1String("/Plugin/empty.dat")).size(), 0);
    QCOMPARE(TestFiles::readFile(da + QLatin1String("/mine.txt")), QByteArray("kept\n"));
    // The package stores 2021-03-04 05:06:07 UTC for its nodes, and the installed file must carry
    // that time and not the time of the run.
    QCOMPARE(QFileInfo(da + QLatin1String("/zlast.txt")).lastModified().toUTC(),
             QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7), Qt::UTC));

    if (installedName.isEmpty()) {
        QVERIFY(sandbox.logHas(QStringLiteral("Debug"), QStringLiteral("[Molvane.exe getTargetFolder] Failed to get the current config!")));
    } else {
        // Comparing versions writes this line as a Warning even when the installation goes on, so
        // a Warning in the log is no sign of failure here. Name and number appear as they stand in
        // the installed file, "x7" included.
        QVERIFY(sandbox.logHas(QStringLiteral("Warning"),
                               QStringLiteral("[Molvane.exe getTargetFolder] The current version [ \"%1\" : \"%2\" ], the package version [ \"Plugin\" : \"5\" ].")
                                   .arg(installedName, installedNumber)));
    }
    QVERIFY(sandbox.logHas(QStringLiteral("Debug"), QStringLiteral("[Molvane.exe getTargetFolder] Installation path is \"%1\"").arg(da)));
    QVERIFY(sandbox.logHas(QStringLiteral("Debug"), QStringLiteral("[Molvane.exe] needRestore:  true")));
    // One enter and one leave line per node of the tree (root, 3 top nodes, 3 in Plugin, 1 in lib).
    QCOMPARE(sandbox.logCount(QStringLiteral("Debug"), QStringLiteral("[Molvane.exe] Enter backupFiles()")), 8);
    QCOMPARE(sandbox.logCount(QStringLiteral("Debug"), QStringLiteral("[Molvane.exe] Leave backupFiles()")), 8);
    QVERIFY(sandbox.logHas(QStringLiteral("Debug"), QStringLiteral("[Molvane.exe] Enter removeBackup()")));
    QVERIFY(!sandbox.logHas(QStringLiteral("Debug"), QStringLiteral("[Molvane.exe] Enter restoreFiles()")));
    QVERIFY(sandbox.logHas(QStringLiteral("Debug"), QStringLiteral("[Molvane.exe] Leave execTheAuto(): No auto-executed file!")));
    // The "$install" target writes no product id.
    QVERIFY(!sandbox.logHas(QStringLiteral("Debug"), QStringLiteral("pid := 42")));
    QVERIFY2(sandbox.tempEntries().isEmpty(), qPrintable(sandbox.tempEntries().join(' ')));
}

void TestBrevanta::failedExtractionRestoresEveryFile_data()
{
    QTest::addColumn<QString>("failure");
    QTest::newRow("folder in the way of the last file") << "folder in the way";
    QTest::newRow("contents cut short") << "cut short";
}

void TestBrevanta::failedExtractionRestoresEveryFile()
{
    QFETCH(QString, failure);

    BrevantaSandbox sandbox;
    QVERIFY(sandbox.isValid());
    QVERIFY(sandbox.installProgram(QStringLiteral("Brevanta.exe")));
    QVERIFY(sandbox.writeInstallRecord());
    const QString da = sandbox.downloadManagerDir();
    QVERIFY(sandbox.writeProductConfig(QStringLiteral("Plugin/DAPlugin.xml"), QStringLiteral("Plugin"), QStringLiteral("4")));
    const QByteArray oldConfig = TestFiles::readFile(da + QLatin1String("/Plugin/DAPlugin.xml"));
    QVERIFY(TestFiles::writeFile(da + QLatin1String("/readme.txt"), "old readme\n"));
    QVERIFY(QFile::setPermissions(da + QLatin1String("/readme.txt"), QFile::ReadOwner));
    QVERIFY(QDir().mkpath(da + QLatin1String("/Plugin/lib")));
    QVERIFY(TestFiles::writeFile(da + QLatin1String("/Plugin/lib/core.bin"), "old core\n"));

    // Both failures hit zlast.txt, the last entry. Either a folder already stands in its place, or
    // the tree ends in the middle of its contents while the record still promises 5 bytes. The
    // entries ahead of it are in order, so there are replaced files and new ones to account for.
    QByteArray tree = TestPackage::rootedTree(pluginNodes());
    if (failure == QLatin1String("folder in the way"))
        QVERIFY(QDir().mkpath(da + QLatin1String("/zlast.txt")));
    else
        tree.chop(3);
    TestPackage package = installPackage();
    package.setTree(tree);
    QVERIFY(sandbox.writeDataFile(package.bytes()));

    QCOMPARE(sandbox.run(QStringLiteral("Brevanta.exe")), 6);

    checkRunFrame(sandbox);
    // These lines fix the path through the program: the export fails, restoreFiles() runs to its
    // end, and removeBackup(), which belongs to the successful path, is not entered.
    QVERIFY(sandbox.logHas(QStringLiteral("Warning"), QStringLiteral("[Molvane.exe extractFiles] Failed to export the tree!")));
    QVERIFY(sandbox.logHas(QStringLiteral("Debug"), QStringLiteral("[Molvane.exe] Enter restoreFiles()")));
    QVERIFY(sandbox.logHas(QStringLiteral("Debug"), QStringLiteral("[Molvane.exe] Leave restoreFiles()")));
    QVERIFY(!sandbox.logHas(QStringLiteral("Debug"), QStringLiteral("[Molvane.exe] Enter removeBackup()")));
    // Files that were new had no backup: storing and putting them back both fail, so they go.
    QVERIFY(sandbox.logHas(QStringLiteral("Warning"),
                           QStringLiteral("[FileRestore::storeFile] Failed to store the file \"%1/Plugin/empty.dat\"").arg(da)));

    // Every replaced file has its old content; every file the run created is gone.
    QCOMPARE(TestFiles::readFile(da + QLatin1String("/readme.txt")), QByteArray("old readme\n"));
    QCOMPARE(TestFiles::readFile(da + QLatin1String("/Plugin/DAPlugin.xml")), oldConfig);
    QCOMPARE(TestFiles::readFile(da + QLatin1String("/Plugin/lib/core.bin")), QByteArray("old core\n"));
    QCOMPARE(TestFiles::filesBelow(da), (QStringList{"Plugin/DAPlugin.xml", "Plugin/lib/core.bin", "readme.txt"}));
    QVERIFY2(sandbox.tempEntries().isEmpty(), qPrintable(sandbox.tempEntries().join(' ')));
}

void TestBrevanta::backupFollowsTopLevelChain()
{
    // Nodes after the root lie in the target folder, the children of a top-level folder in
    // that folder: each replaced file is backed up at the path the extraction writes.
    BrevantaSandbox sandbox;
    QVERIFY(sandbox.isValid());
    QVERIFY(sandbox.installProgram(QStringLiteral("Brevanta.exe")));
    QVERIFY(sandbox.writeInstallRecord());
    const QString da = sandbox.downloadManagerDir();
    QVERIFY(QDir().mkpath(da + QLatin1String("/top")));
    // A folder stands where the package has a file of that name. It is the last node of the chain,
    // so the other three files have been through the backup when the run stops.
    QVERIFY(QDir().mkpath(da + QLatin1String("/blocker")));
    const QStringList existing = {"a.txt", "extra.txt", "top/t.txt"};
    for (const QString &file : existing)
        QVERIFY(TestFiles::writeFile(da + QLatin1Char('/') + file, "old " + file.toUtf8()));
    // The tree has four nodes at the top. The root's name pkg does not appear on disk: a.txt goes
    // to the target itself, beside extra.txt, while t.txt goes into top.
    TestPackage package = installPackage();
    package.setTree(TestPackage::serializeTree(
        {TestNode::folder(QStringLiteral("pkg"), {TestNode::file(QStringLiteral("a.txt"), "new")}),
         TestNode::file(QStringLiteral("extra.txt"), "new"),
         TestNode::folder(QStringLiteral("top"), {TestNode::file(QStringLiteral("t.txt"), "new")}),
         TestNode::file(QStringLiteral("blocker"), "new")}));
    QVERIFY(sandbox.writeDataFile(package.bytes()));

    QCOMPARE(sandbox.run(QStringLiteral("Brevanta.exe")), 6);

    checkRunFrame(sandbox);
    for (const QString &file : existing)
        QCOMPARE(TestFiles::readFile(da + QLatin1Char('/') + file), "old " + file.toUtf8());
    // Every existing file was backed up; the folder in the way of a file stopped the walk.
    const QStringList storeFailures = sandbox.logMessages().filter(QStringLiteral("[FileRestore::storeFile]"));
    // A file that had no old version would log its own storeFile warning. One warning in all
    // therefore shows that the three existing files were found at the paths where they are
    // installed.
    QCOMPARE(storeFailures,
             QStringList{QStringLiteral("Warning: [FileRestore::storeFile] Refused to replace the folder by a file: \"%1/blocker\" ").arg(da)});
    // Six nodes: pkg, a.txt, extra.txt, top, t.txt and blocker.
    QCOMPARE(sandbox.logCount(QStringLiteral("Debug"), QStringLiteral("[Molvane.exe] Enter backupFiles()")), 6);
}

void TestBrevanta::walkLogsEveryEntryInOrder_data()
{
    QTest::addColumn<bool>("reinstall");
    // A new file adds a warning after its enter line; a replaced one only its two lines.
    QTest::newRow("first installation") << false;
    QTest::newRow("reinstallation") << true;
}

void TestBrevanta::walkLogsEveryEntryInOrder()
{
    // Enough entries that their lines fill the log's buffer many times over: every line is
    // written, once, in the order of the walk, with each warning after the lines before it.
    // A reinstallation leaves more old copies than are removed in one piece: none stays.
    QFETCH(bool, reinstall);
    // The names run from f0000.bin to f4999.bin, and each file holds its own number as text, so
    // the last one must read "4999" after the run.
    constexpr int Files = 5000;
    BrevantaSandbox sandbox;
    QVERIFY(sandbox.isValid());
    QVERIFY(sandbox.installProgram(QStringLiteral("Brevanta.exe")));
    QVERIFY(sandbox.writeInstallRecord());
    const QString da = sandbox.downloadManagerDir();
    QList<TestNode> files;
    for (int i = 0; i < Files; ++i)
        files << TestNode::file(QString::asprintf("f%04d.bin", i), QByteArray::number(i));
    QVERIFY(sandbox.writeDataFile(
        installPackage({TestNode::folder(QStringLiteral("Plugin"), files), TestNode::file(QStringLiteral("top.txt"), "top")})
            .bytes()));
    // The first run makes the files that the second one replaces. The comparison below expects the
    // lines of one run alone, so it relies on the log starting anew with the second run.
    if (reinstall)
        QCOMPARE(sandbox.run(QStringLiteral("Brevanta.exe")), 0);

    QCOMPARE(sandbox.run(QStringLiteral("Brevanta.exe")), 0);

    const QString enter = QStringLiteral("Debug: [Molvane.exe] Enter backupFiles() ");
    const QString leave = QStringLiteral("Debug: [Molvane.exe] Leave backupFiles() ");
    // Builds a line exactly as logMessages() returns it, level in front and blank at the end,
    // because the lists are compared whole and not through logHas().
    const auto stored = [&](const QString &relative) {
        return QStringLiteral("Warning: [FileRestore::storeFile] Failed to store the file \"%1/%2\" ").arg(da, relative);
    };
    // The two enter lines after needRestore belong to the root and to the folder Plugin.
    QStringList expected{QStringLiteral("Debug: [Molvane.exe] needRestore:  true "), enter, enter};
    for (int i = 0; i < Files; ++i) {
        expected << enter;
        if (!reinstall)
            expected << stored(QString::asprintf("Plugin/f%04d.bin", i));
    }
    // The leave lines of the files come after the last file's enter line: the visit of one entry
    // lasts until the entries after it in the same folder are done. With three files the log would
    // read enter, enter, enter, leave, leave, leave.
    for (int i = 0; i < Files; ++i)
        expected << leave;
    expected << enter;
    if (!reinstall)
        expected << stored(QStringLiteral("top.txt"));
    // Closes top.txt, Plugin and the root. In all there are 5003 enter and 5003 leave lines, one
    // pair for each node, and removeBackup() starts when the root's visit is over.
    expected << leave << leave << leave << QStringLiteral("Debug: [Molvane.exe] Enter removeBackup() ");
    const QRegularExpression walkLine(QStringLiteral("backupFiles\\(\\)|storeFile|needRestore|Enter removeBackup"));
    QCOMPARE(sandbox.logMessages().filter(walkLine), expected);
    QCOMPARE(TestFiles::readFile(da + QLatin1String("/Plugin/f4999.bin")), QByteArray("4999"));
    QVERIFY(!QFileInfo::exists(da + QLatin1String("/.zfrtemp")));
}

void TestBrevanta::plantedBackupLinkIsNotFollowed()
{
    // A link at the backup folder's name in the Download Manager's folder: nothing is
    // written through it and nothing is installed; the link's target gets nothing.
    BrevantaSandbox sandbox;
    QVERIFY(sandbox.isValid());
    const QString elsewhere = sandbox.root() + QLatin1String("/elsewhere");
    const QString da = sandbox.downloadManagerDir();
    QVERIFY(QDir().mkpath(elsewhere));
    QVERIFY(QDir().mkpath(da));
    QVERIFY(QFile::link(elsewhere, da + QLatin1String("/.zfrtemp")));
    QVERIFY(sandbox.installProgram(QStringLiteral("Brevanta.exe")));
    QVERIFY(sandbox.writeInstallRecord());
    QVERIFY(TestFiles::writeFile(da + QLatin1String("/readme.txt"), "old readme\n"));
    QVERIFY(sandbox.writeDataFile(installPackage().bytes()));
    const QStringList before = TestFiles::snapshot(da);

    QCOMPARE(sandbox.run(QStringLiteral("Brevanta.exe")), 6);

    checkRunFrame(sandbox);
    QVERIFY(sandbox.logHas(QStringLiteral("Warning"),
                           QStringLiteral("[FileRestore::recover] Refused the backup folder that is not a private folder: \"%1/.zfrtemp\"").arg(da)));
    // The link is noticed while looking for an interrupted installation, ahead of reading the
    // package: openDataFile() is not entered, although the exit code is the 6 of the extraction
    // step.
    QVERIFY(!sandbox.logHas(QStringLiteral("Debug"), QStringLiteral("[Molvane.exe] Enter openDataFile()")));
    QCOMPARE(TestFiles::snapshot(da), before);
    QCOMPARE(QDir(elsewhere).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    QVERIFY2(sandbox.tempEntries().isEmpty(), qPrintable(sandbox.tempEntries().join(' ')));
}

void TestBrevanta::fileAndFolderOfOneNameRollBackForGood()
{
    // A new file and a new folder of the same name: the file cannot be renamed over the
    // folder, the installation is rolled back, and the folder in the way does not keep the
    // rollback from finishing (no journal stays to stop later runs).
    BrevantaSandbox sandbox;
    QVERIFY(sandbox.isValid());
    QVERIFY(sandbox.installProgram(QStringLiteral("Brevanta.exe")));
    QVERIFY(sandbox.writeInstallRecord());
    const QString da = sandbox.downloadManagerDir();
    QVERIFY(TestFiles::writeFile(da + QLatin1String("/readme.txt"), "old readme\n"));
    const QStringList before = TestFiles::snapshot(da);
    // The order puts the plain file ahead of the folder of the same name. Replacing readme.txt
    // adds a change with an old version, so the rollback has something to give back.
    QVERIFY(sandbox.writeDataFile(installPackage({TestNode::file(QStringLiteral("readme.txt"), "new readme\n"),
                                                  TestNode::file(QStringLiteral("twice"), "a file\n"),
                                                  TestNode::folder(QStringLiteral("twice"), {})})
                                      .bytes()));

    QCOMPARE(sandbox.run(QStringLiteral("Brevanta.exe")), 6);

    checkRunFrame(sandbox);
    QVERIFY(sandbox.logHas(QStringLiteral("Warning"), QStringLiteral("[FileRestore::replaceAll] Failed to put the file in place \"%1/twice\"").arg(da)));
    QVERIFY(sandbox.logHas(QStringLiteral("Warning"), QStringLiteral("[Molvane.exe extractFiles] Failed to export the tree!")));
    QCOMPARE(TestFiles::snapshot(da), before);
    QVERIFY(sandbox.writeDataFile(installPackage().bytes()));
    QCOMPARE(sandbox.run(QStringLiteral("Brevanta.exe")), 0);
    QCOMPARE(TestFiles::readFile(da + QLatin1String("/readme.txt")), QByteArray("new readme\n"));
}

void TestBrevanta::typeChangeNeverWedges_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("warning");
    QTest::newRow("file becomes a folder") << "file to folder"
                                           << "[FileRestore::makeFolder] Refused to replace the file by a folder: \"%DA%/Prod/x\"";
    QTest::newRow("folder becomes a file") << "folder to file"
                                           << "[FileRestore::storeFile] Refused to replace the folder by a file: \"%DA%/Prod/x\"";
}

void TestBrevanta::typeChangeNeverWedges()
{
    // The package turns an installed file into a folder, or the reverse: refused before
    // anything changes, with nothing kept for later runs, which install as ever.
    QFETCH(QString, change);
    QFETCH(QString, warning);
    BrevantaSandbox sandbox;
    QVERIFY(sandbox.isValid());
    QVERIFY(sandbox.installProgram(QStringLiteral("Brevanta.exe")));
    QVERIFY(sandbox.writeInstallRecord());
    const QString da = sandbox.downloadManagerDir();
    QVERIFY(TestFiles::writeFile(da + QLatin1String("/readme.txt"), "old readme\n"));
    // readme.txt comes before the conflict and the folder New after it. Neither may show in the
    // snapshot afterwards, so a partial installation on either side would be seen.
    QList<TestNode> nodes{TestNode::file(QStringLiteral("readme.txt"), "new readme\n")};
    if (change == QLatin1String("file to folder")) {
        QVERIFY(TestFiles::writeFile(da + QLatin1String("/Prod/x"), "old x\n"));
        nodes << TestNode::folder(QStringLiteral("Prod"),
                                  {TestNode::folder(QStringLiteral("x"), {TestNode::file(QStringLiteral("y.bin"), "y")})});
    } else {
        // The folder in the way is not empty; its inside.txt would be lost if the folder were
        // removed to make room for the file.
        QVERIFY(TestFiles::writeFile(da + QLatin1String("/Prod/x/inside.txt"), "inside\n"));
        nodes << TestNode::folder(QStringLiteral("Prod"), {TestNode::file(QStringLiteral("x"), "new x\n")});
    }
    nodes << TestNode::folder(QStringLiteral("New"), {TestNode::file(QStringLiteral("n.txt"), "n")});
    const QStringList before = TestFiles::snapshot(da);
    QVERIFY(sandbox.writeDataFile(installPackage(nodes).bytes()));

    QCOMPARE(sandbox.run(QStringLiteral("Brevanta.exe")), 6);

    checkRunFrame(sandbox);
    QVERIFY2(sandbox.logHas(QStringLiteral("Warning"), expand(warning, sandbox)), qPrintable(sandbox.logText()));
    QCOMPARE(TestFiles::snapshot(da), before);
    // The next run, with a damaged package, ends at the checksum, having nothing to undo.
    TestPackage damaged = installPackage();
    // Index 3 is the last byte of the length prefix. A package that fails at the checksum installs
    // nothing itself, so a changed snapshot would point to leftovers of the run before.
    QVERIFY(sandbox.writeDataFile(withPayloadByte(damaged, 3, 1)));
    QCOMPARE(sandbox.run(QStringLiteral("Brevanta.exe")), 3);
    QVERIFY(!sandbox.logHas(QStringLiteral("Warning"), QStringLiteral("[FileRestore::recover] Rolling back the interrupted installation recorded in \"%1/.zfrtemp/journal\"").arg(da)));
    QCOMPARE(TestFiles::snapshot(da), before);
    // And a package without the change installs.
    QVERIFY(sandbox.writeDataFile(installPackage().bytes()));
    QCOMPARE(sandbox.run(QStringLiteral("Brevanta.exe")), 0);
    QCOMPARE(TestFiles::readFile(da + QLatin1String("/readme.txt")), QByteArray("new readme\n"));
}

void TestBrevanta::linkBelowTargetIsNotFollowed_data()
{
    QTest::addColumn<QString>("maker");
    QTest::addColumn<bool>("atTop");
    QTest::newRow("made by root, in a folder") << "root" << false;
    QTest::newRow("made by root, at the top") << "root" << true;
    QTest::newRow("made by another user in a folder of theirs") << "other" << false;
}

void TestBrevanta::linkBelowTargetIsNotFollowed()
{
    // A link to a folder elsewhere stands where the package has a folder: nothing is written
    // through it, nothing in the Download Manager's folder changes, and the log names the link.
    QFETCH(QString, maker);
    QFETCH(bool, atTop);
    if (maker == QLatin1String("other") && !OtherUser::available())
        QSKIP(OtherUser::skipReason());
    BrevantaSandbox sandbox;
    QVERIFY(sandbox.isValid());
    QVERIFY(sandbox.installProgram(QStringLiteral("Brevanta.exe")));
    QVERIFY(sandbox.writeInstallRecord());
    const QString da = sandbox.downloadManagerDir();
    const QString elsewhere = sandbox.root() + QLatin1String("/elsewhere");
    QVERIFY(QDir().mkpath(elsewhere));
    QVERIFY(TestFiles::writeFile(da + QLatin1String("/readme.txt"), "old readme\n"));
    const QString link = atTop ? da + QLatin1String("/Sub") : da + QLatin1String("/Prod/Sub");
    QVERIFY(QDir().mkpath(da + QLatin1String("/Prod")));
    // QTemporaryDir gives its folder to the owner alone, mode 0700. With 0711 the other user can
    // pass through it to Prod but not list it, and ln can do its work.
    if (maker == QLatin1String("other")) {
        // The other user owns the product folder and makes the link in it.
        QVERIFY(::chmod(QFile::encodeName(sandbox.root()).constData(), 0711) == 0);
        QVERIFY(::chown(QFile::encodeName(da + QLatin1String("/Prod")).constData(), OtherUser::Id, OtherUser::Id) == 0);
        QCOMPARE(OtherUser::run(QStringLiteral("ln -s '%1' '%2'").arg(elsewhere, link)), 0);
    } else {
        QVERIFY(QFile::link(elsewhere, link));
    }
    QList<TestNode> nodes{TestNode::file(QStringLiteral("readme.txt"), "new readme\n")};
    const QList<TestNode> sub{TestNode::folder(QStringLiteral("Sub"), {TestNode::file(QStringLiteral("f.bin"), "f")})};
    if (atTop)
        nodes << sub;
    else
        nodes << TestNode::folder(QStringLiteral("Prod"), sub);
    const QStringList before = TestFiles::snapshot(da);
    QVERIFY(sandbox.writeDataFile(installPackage(nodes).bytes()));

    QCOMPARE(sandbox.run(QStringLiteral("Brevanta.exe")), 6);

    checkRunFrame(sandbox);
    QVERIFY2(sandbox.logHas(QStringLiteral("Warning"),
                            QStringLiteral("[FileRestore::makeFolder] Refused to follow the link: \"%1\"").arg(link)),
             qPrintable(sandbox.logText()));
    QCOMPARE(QDir(elsewhere).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    QCOMPARE(TestFiles::snapshot(da), before);
    QVERIFY(QFileInfo(link).isSymLink());
}

void TestBrevanta::targetOthersCanChangeIsRefused_data()
{
    // setup has two words: the folder to change, da or above, and either an octal mode or "other"
    // for a new owner. refused is the folder that the log must name, empty when the run must
    // succeed.
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("refused");
    QTest::newRow("writable by everyone") << "da 0777" << "%DA%";
    QTest::newRow("writable by its group") << "da 0775" << "%DA%";
    QTest::newRow("owned by another user") << "da other" << "%DA%";
    QTest::newRow("folder above writable by everyone") << "above 0777" << "%ABOVE%";
    QTest::newRow("folder above owned by another user") << "above other" << "%ABOVE%";
    // In a folder with the sticky bit, ordinary users cannot rename or remove entries that belong
    // to others, so they cannot swap the DA folder below it. The run has to succeed here.
    QTest::newRow("sticky folder above writable by everyone") << "above 1777" << QString();
}

void TestBrevanta::targetOthersCanChangeIsRefused()
{
    // Run as root, an installation into a folder that another user may change would let that
    // user turn root's writes anywhere: refused before anything changes.
    QFETCH(QString, setup);
    QFETCH(QString, refused);
    if (::geteuid() != 0)
        QSKIP("the check is root's");
    BrevantaSandbox sandbox;
    QVERIFY(sandbox.isValid());
    QVERIFY(sandbox.installProgram(QStringLiteral("Brevanta.exe")));
    const QString above = sandbox.root() + QLatin1String("/above");
    const QString da = above + QLatin1String("/DA");
    // The folder is set one level deeper than usual, so that the one above can be changed without
    // changing the target itself.
    QVERIFY(sandbox.writeInstallRecord(da));
    // Nothing has made above/DA so far; this write has to create both folders before their mode or
    // owner is changed.
    QVERIFY(TestFiles::writeFile(da + QLatin1String("/readme.txt"), "old readme\n"));
    const QStringList parts = setup.split(QLatin1Char(' '));
    const QByteArray folder = QFile::encodeName(parts.first() == QLatin1String("da") ? da : above);
    // "da 0775" gives the words da and 0775, and the second is read in base 8: 509 in decimal, the
    // bits rwxrwxr-x. The folder is changed after readme.txt has been written and before the
    // snapshot.
    if (parts.last() == QLatin1String("other"))
        QVERIFY(::chown(folder.constData(), OtherUser::Id, OtherUser::Id) == 0);
    else
        QVERIFY(::chmod(folder.constData(), mode_t(parts.last().toUInt(nullptr, 8))) == 0);
    const QStringList before = TestFiles::snapshot(da);
    QVERIFY(sandbox.writeDataFile(installPackage().bytes()));

    if (refused.isEmpty()) {
        QCOMPARE(sandbox.run(QStringLiteral("Brevanta.exe")), 0);
        QCOMPARE(TestFiles::readFile(da + QLatin1String("/readme.txt")), QByteArray("new readme\n"));
        return;
    }
    QCOMPARE(sandbox.run(QStringLiteral("Brevanta.exe")), 6);
    refused.replace(QLatin1String("%DA%"), da).replace(QLatin1String("%ABOVE%"), above);
    QVERIFY2(sandbox.logHas(QStringLiteral("Warning"),
                            QStringLiteral("[FileRestore::begin] Refused the folder that another user can write to: \"%1\"").arg(refused)),
             qPrintable(sandbox.logText()));
    QCOMPARE(TestFiles::snapshot(da), before);
}

void TestBrevanta::failedFirstInstallationLeavesNoFolder()
{
    // Nothing installed yet, not even the folders of the recorded path: a failed installation
    // takes away every folder it made.
    BrevantaSandbox sandbox;
    QVERIFY(sandbox.isValid());
    QVERIFY(sandbox.installProgram(QStringLiteral("Brevanta.exe")));
    const QString programs = sandbox.root() + QLatin1String("/programs");
    // The constructor does not make the folder programs, so all three levels, programs, Zandrel
    // and DownloadManager, have to come from the run and have to go again with it.
    QVERIFY(sandbox.writeInstallRecord(programs + QLatin1String("/Zandrel/DownloadManager")));
    QByteArray tree = TestPackage::rootedTree(pluginNodes());
    tree.chop(3);
    TestPackage package = installPackage();
    package.setTree(tree);
    QVERIFY(sandbox.writeDataFile(package.bytes()));

    QCOMPARE(sandbox.run(QStringLiteral("Brevanta.exe")), 6);

    QVERIFY(sandbox.logHas(QStringLiteral("Warning"), QStringLiteral("[Molvane.exe extractFiles] Failed to export the tree!")));
    QVERIFY2(!QFileInfo::exists(programs), qPrintable(TestFiles::listing(sandbox.root()).join(' ')));
    // The same package whole installs, making the folders again.
    package = installPackage();
    QVERIFY(sandbox.writeDataFile(package.bytes()));
    QCOMPARE(sandbox.run(QStringLiteral("Brevanta.exe")), 0);
    QCOMPARE(TestFiles::readFile(programs + QLatin1String("/Zandrel/DownloadManager/readme.txt")), QByteArray("new readme\n"));
}

void TestBrevanta::recordWithFinalSeparator()
{
    // The wizard records the folder with a final "/": files are still staged beside their
    // targets and renamed over them.
    BrevantaSandbox sandbox;
    QVERIFY(sandbox.isValid());
    QVERIFY(sandbox.installProgram(QStringLiteral("Brevanta.exe")));
    const QString da = sandbox.downloadManagerDir();
    QVERIFY(sandbox.writeInstallRecord(da + QLatin1Char('/')));
    QVERIFY(TestFiles::writeFile(da + QLatin1String("/readme.txt"), "old readme\n"));
    QVERIFY(sandbox.writeDataFile(installPackage().bytes()));

    QCOMPARE(sandbox.run(QStringLiteral("Brevanta.exe")), 0);

    checkRunFrame(sandbox);
    QCOMPARE(TestFiles::readFile(da + QLatin1String("/readme.txt")), QByteArray("new readme\n"));
    QCOMPARE(TestFiles::filesBelow(da), (QStringList{"Plugin/DAPlugin.xml", "Plugin/empty.dat", "Plugin/lib/core.bin", "readme.txt", "zlast.txt"}));
}

void TestBrevanta::fullTempDiskNeedsNoRoomForOldCopies()
{
    // The temporary folder has room for the tree file and nothing more: the old copies of
    // replaced files do not need it, they stay on the Download Manager's own disk.
    if (!PrivateMounts::canMount())
        QSKIP("a full disk is a tmpfs mounted as root");
    BrevantaSandbox sandbox;
    QVERIFY(sandbox.isValid());
    // Declared after the sandbox, so it is destroyed first, and mounted before the run writes its
    // log and tree file there. 64k are 65536 bytes.
    PrivateMounts::Mount temp(PrivateMounts::Mount::Tmpfs, sandbox.tempDir(), "size=64k");
    QVERIFY2(temp.isMounted(), qPrintable(temp.error()));
    QVERIFY(sandbox.installProgram(QStringLiteral("Brevanta.exe")));
    QVERIFY(sandbox.writeInstallRecord());
    QVERIFY(sandbox.writeDataFile(installPackage().bytes()));
    const QString da = sandbox.downloadManagerDir();
    QVERIFY(TestFiles::writeFile(da + QLatin1String("/readme.txt"), "old readme\n"));
    QVERIFY(sandbox.writeProductConfig(QStringLiteral("Plugin/DAPlugin.xml"), QStringLiteral("Plugin"), QStringLiteral("4")));
    // The old core.bin has 200000 bytes, about three times what the temporary folder can hold. A
    // run that copied it there before replacing it would fail.
    QVERIFY(TestFiles::writeFile(da + QLatin1String("/Plugin/lib/core.bin"), QByteArray(200000, 'o')));

    QCOMPARE(sandbox.run(QStringLiteral("Brevanta.exe")), 0);

    checkRunFrame(sandbox);
    QCOMPARE(TestFiles::readFile(da + QLatin1String("/readme.txt")), QByteArray("new readme\n"));
    QCOMPARE(TestFiles::readFile(da + QLatin1String("/Plugin/lib/core.bin")), QByteArray(10000, 'c'));
    QVERIFY2(sandbox.tempEntries().isEmpty(), qPrintable(sandbox.tempEntries().join(' ')));
}

void TestBrevanta::fullTargetDiskRestoresEveryFile()
{
    // The Download Manager's disk fills up while the package writes a large new file, after
    // it replaced a larger file with a smaller one. The files and folders it created take the
    // space the old file needs: the restore must still give every replaced file its old
    // bytes and mode.
    if (!PrivateMounts::canMount())
        QSKIP("a full disk is a tmpfs mounted as root");
    BrevantaSandbox sandbox;
    QVERIFY(sandbox.isValid());
    const QString da = sandbox.downloadManagerDir();
    // Mounted over the Download Manager's folder before the old files are written, so old and new
    // files share its 65536 bytes.
    PrivateMounts::Mount disk(PrivateMounts::Mount::Tmpfs, da, "size=64k");
    QVERIFY2(disk.isMounted(), qPrintable(disk.error()));
    QVERIFY(sandbox.installProgram(QStringLiteral("Brevanta.exe")));
    QVERIFY(sandbox.writeInstallRecord());
    QVERIFY(TestFiles::writeFile(da + QLatin1String("/readme.txt"), "old readme\n"));
    // Mode 0404 here and 0600 for core.bin below: neither is the 0755 of installed files, so a
    // restore that brought back the bytes but not the mode would not give the old state.
    QVERIFY(QFile::setPermissions(da + QLatin1String("/readme.txt"), QFile::ReadOwner | QFile::ReadOther));
    QVERIFY(sandbox.writeProductConfig(QStringLiteral("Plugin/DAPlugin.xml"), QStringLiteral("Plugin"), QStringLiteral("4")));
    QVERIFY(TestFiles::writeFile(da + QLatin1String("/Plugin/lib/core.bin"), QByteArray(30000, 'o')));
    QVERIFY(QFile::setPermissions(da + QLatin1String("/Plugin/lib/core.bin"), QFile::ReadOwner | QFile::WriteOwner));
    const QStringList before = TestFiles::snapshot(da);

    // The old core.bin of 30000 bytes is to be replaced by 100 bytes, then huge.bin asks for
    // 100000 and cannot fit into 65536. Extras and its x.txt come earlier in the tree, new items
    // that have to go before the old state is back.
    TestPackage package = installPackage(
        {TestNode::file(QStringLiteral("readme.txt"), "new readme\n"),
         TestNode::folder(QStringLiteral("Extras"), {TestNode::file(QStringLiteral("x.txt"), QByteArray(3000, 'x'))}),
         TestNode::folder(QStringLiteral("Plugin"),
                          {TestNode::file(QStringLiteral("DAPlugin.xml"), productConfig(QStringLiteral("Plugin"), QStringLiteral("5"))),
                           TestNode::file(QStringLiteral("empty.dat"), QByteArray()),
                           TestNode::folder(QStringLiteral("lib"),
                                            {TestNode::file(QStringLiteral("core.bin"), QByteArray(100, 'n')),
                                             TestNode::file(QStringLiteral("huge.bin"), QByteArray(100000, 'h'))})}),
         TestNode::file(QStringLiteral("zlast.txt"), "last\n")});
    QVERIFY(sandbox.writeDataFile(package.bytes()));

    QCOMPARE(sandbox.run(QStringLiteral("Brevanta.exe")), 6);

    checkRunFrame(sandbox);
    QVERIFY2(sandbox.logHas(QStringLiteral("Warning"), QStringLiteral("[Molvane.exe extractFiles] Failed to export the tree!")),
             qPrintable(sandbox.logText()));
    QVERIFY(sandbox.logHas(QStringLiteral("Debug"), QStringLiteral("[Molvane.exe] Enter restoreFiles()")));
    QVERIFY(sandbox.logMessages().filter(QStringLiteral("Kept the backup")).isEmpty());
    QCOMPARE(TestFiles::snapshot(da), before);
    QVERIFY2(sandbox.tempEntries().isEmpty(), qPrintable(sandbox.tempEntries().join(' ')));
}

void TestBrevanta::fileWithChildrenTouchesNothing_data()
{
    // Trees in which a file node claims children. The extraction would write the children
    // beside the file while the backup looked for them below it; such a tree is refused
    // before anything is written. Existing files stand at both places.
    QTest::addColumn<QByteArray>("tree");
    QTest::addColumn<QString>("refused");

    const TestNode child = TestNode::file(QStringLiteral("child.txt"), "new child\n");
    // TestNode::file() gives no children, so they are set by hand. writeRecords() sets the child
    // link from the list alone, without looking at isDir, which is how such a tree can be written
    // at all.
    TestNode fileWithChild = TestNode::file(QStringLiteral("f"), "new f\n");
    fileWithChild.children = {child};
    TestNode fileWithFolder = TestNode::file(QStringLiteral("f"), "new f\n");
    fileWithFolder.children = {TestNode::folder(QStringLiteral("sub"), {child})};

    QTest::newRow("file with a file child")
        << TestPackage::rootedTree({TestNode::file(QStringLiteral("readme.txt"), "new readme\n"), fileWithChild}) << "f";
    QTest::newRow("file with a folder child")
        << TestPackage::rootedTree({TestNode::file(QStringLiteral("readme.txt"), "new readme\n"), fileWithFolder}) << "f";
    QTest::newRow("in a folder, before a sibling")
        << TestPackage::rootedTree({TestNode::folder(QStringLiteral("Plugin"),
                                                     {fileWithChild, TestNode::file(QStringLiteral("after.txt"), "new\n")})})
        << "f";
    // Here the root itself is the file. It is the single node of the top chain, so the refusal has
    // to cover the root and not just the entries below it.
    TestNode rootFile = TestNode::file(QStringLiteral("f"), "new f\n");
    rootFile.children = {child};
    QTest::newRow("root file with a child") << TestPackage::serializeTree({rootFile}) << "f";
}

void TestBrevanta::fileWithChildrenTouchesNothing()
{
    QFETCH(QByteArray, tree);
    QFETCH(QString, refused);

    BrevantaSandbox sandbox;
    QVERIFY(sandbox.isValid());
    QVERIFY(sandbox.installProgram(QStringLiteral("Brevanta.exe")));
    QVERIFY(sandbox.writeInstallRecord());
    const QString da = sandbox.downloadManagerDir();
    // Old versions stand wherever a row's entries could land, so an overwritten file differs from
    // its text "old ..." and a newly made one adds a path.
    for (const QString &file : QStringList{"readme.txt", "f", "child.txt", "Plugin/f", "Plugin/child.txt", "Plugin/after.txt"})
        QVERIFY(TestFiles::writeFile(da + QLatin1Char('/') + file, "old " + file.toUtf8()));
    TestPackage package = installPackage();
    package.setTree(tree);
    QVERIFY(sandbox.writeDataFile(package.bytes()));
    // The whole sandbox but the temporary folder: no path anywhere may change.
    QVERIFY(QDir(sandbox.tempDir()).removeRecursively());
    const QStringList before = TestFiles::snapshot(sandbox.root());
    // Made again after the snapshot: the run needs it for its log.
    QVERIFY(QDir().mkpath(sandbox.tempDir()));

    QCOMPARE(sandbox.run(QStringLiteral("Brevanta.exe")), 6);

    checkRunFrame(sandbox);
    QVERIFY(sandbox.logHas(QStringLiteral("Warning"),
                           QStringLiteral("[NTreeUtil] Refused the file entry that holds other entries: \"%1\"").arg(refused)));
    QVERIFY(sandbox.logHas(QStringLiteral("Warning"), QStringLiteral("[Molvane.exe extractFiles] Failed to build the tree!")));
    QVERIFY(!sandbox.logHas(QStringLiteral("Debug"), QStringLiteral("[Molvane.exe] Enter backupFiles()")));
    QVERIFY2(sandbox.tempEntries().isEmpty(), qPrintable(sandbox.tempEntries().join(' ')));
    // Taken away again so that both snapshots lack the temporary folder with the log. The check
    // for leftovers has to come before this line, as it reads the same folder.
    QVERIFY(QDir(sandbox.tempDir()).removeRecursively());
    QCOMPARE(TestFiles::snapshot(sandbox.root()), before);
}

void TestBrevanta::noTemporaryFolder()
{
    // TMPDIR names a missing folder and /tmp is read-only: there is no temporary folder, and
    // nothing of the run may go to "/" instead.
    if (!PrivateMounts::canMount())
        QSKIP("a read-only /tmp is mounted as root");
    BrevantaSandbox sandbox;
    QVERIFY(sandbox.isValid());
    QVERIFY(sandbox.installProgram(QStringLiteral("Brevanta.exe")));
    QVERIFY(sandbox.writeInstallRecord());
    QVERIFY(TestFiles::writeFile(sandbox.downloadManagerDir() + QLatin1String("/readme.txt"), "old readme\n"));
    QVERIFY(sandbox.writeDataFile(installPackage().bytes()));
    const QStringList before = TestFiles::snapshot(sandbox.root());
    // The root of the file system is listed before and after. A program that joined an empty
    // folder name with "/name" would write there, and as root it could.
    const QStringList rootBefore = QDir(QStringLiteral("/")).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    QProcessEnvironment environment;
    // environment() inserts this map last, so it replaces the sandbox's own TMPDIR.
    environment.insert(QStringLiteral("TMPDIR"), sandbox.root() + QLatin1String("/missing"));
    QByteArray standardError;
    {
        // The inner block limits the read-only view to the run: readOnlyTmp is destroyed at its
        // end, before the snapshots are compared and the sandbox is cleaned up.
        PrivateMounts::Mount readOnlyTmp(PrivateMounts::Mount::ReadOnlyView, QStringLiteral("/tmp"));
        QVERIFY2(readOnlyTmp.isMounted(), qPrintable(readOnlyTmp.error()));
        QCOMPARE(sandbox.run(QStringLiteral("Brevanta.exe"), environment, &standardError), 5);
    }

    // With no temporary folder there is no place for the log, and the lines go to standard error.
    // The text starts behind the time stamp and includes the blank and the newline that end a
    // line.
    QVERIFY2(standardError.contains(" Warning: [Molvane.exe main] Failed to find a usable temporary folder! \n"),
             standardError.constData());
    QVERIFY(standardError.contains(" Debug: [Molvane.exe] Leave main() \n"));
    // The run must end before it looks for the package; the exit code 5 comes from main here, not
    // from the choice of the target folder.
    QVERIFY(!standardError.contains("openDataFile"));
    QCOMPARE(QDir(QStringLiteral("/")).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             rootBefore);
    QCOMPARE(TestFiles::snapshot(sandbox.root()), before);
}

// Whatever mask the user had: the folders Brevanta makes get 0755, the package's files the
// 0755 of every extracted file, the product id file 0644, and the program it runs the mask 022.
void TestBrevanta::createsWithTheStandardModes()
{
    // lstat() does not follow a link, so the mode is that of the entry itself. The mask 07777
    // drops the file type and keeps the permission, set-id and sticky bits; -1 stands for a
    // missing entry and equals no expected mode.
    const auto modeOf = [](const QString &path) {
        struct stat info;
        return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
    };
    BrevantaSandbox sandbox;
    QVERIFY(sandbox.isValid());
    QVERIFY(sandbox.installProgram(QStringLiteral("setup_pid_0042.exe")));
    QVERIFY(sandbox.writeDataFile(installPackage().bytes()));
    // The recorded folder and the one above it are not there yet.
    const QString da = sandbox.root() + QStringLiteral("/new/DA");
    QVERIFY(sandbox.writeInstallRecord(da));
    // The child inherits the mask, and 0 would let 0777 and 0666 through unchanged. The old mask
    // is put back before the first check, since a failing QCOMPARE leaves the function and would
    // leave later cases with the mask 0.
    const mode_t previousMask = ::umask(0);
    const int installed = sandbox.run(QStringLiteral("setup_pid_0042.exe"));
    ::umask(previousMask);
    QCOMPARE(installed, 0);

    for (const QString &folder : {sandbox.root() + QStringLiteral("/new"), da, da + QStringLiteral("/Plugin"),
                                  da + QStringLiteral("/Plugin/lib")})
        QCOMPARE(modeOf(folder), 0755);
    for (const QString &file : {QStringLiteral("/readme.txt"), QStringLiteral("/Plugin/lib/core.bin")})
        QCOMPARE(modeOf(da + file), 0755);
    // The log is for the owner alone, unlike the installed files, even with the mask 0.
    QCOMPARE(modeOf(sandbox.tempDir() + QStringLiteral("/__mvlog.txt")), 0600);

    // A second sandbox for "$temp". Its extraction folder is gone when the run ends, so the modes
    // cannot be read from outside; the recorder notes them while it runs.
    BrevantaSandbox tempRun;
    QVERIFY(tempRun.isValid());
    QVERIFY(tempRun.installProgram(QStringLiteral("setup_pid_0042.exe")));
    QVERIFY(tempRun.writeDataFile(tempPackage().bytes()));
    ::umask(0);
    const int ran = tempRun.run(QStringLiteral("setup_pid_0042.exe"));
    ::umask(previousMask);
    QCOMPARE(ran, 0);
    // The recorder writes octal digits without leading zeros: "22" is the mask 022.
    QCOMPARE(TestFiles::readFile(tempRun.autoExecRecordPath() + QLatin1String(".umask")), QByteArray("22"));
    QCOMPARE(TestFiles::readFile(tempRun.autoExecRecordPath() + QLatin1String(".pidmode")), QByteArray("644"));
    QCOMPARE(TestFiles::readFile(tempRun.autoExecRecordPath() + QLatin1String(".mode")), QByteArray("700"));
}

void TestBrevanta::tempTargetRunsProgram_data()
{
    QTest::addColumn<QString>("programName");
    QTest::addColumn<QByteArray>("pidFile");
    QTest::addColumn<QStringList>("pidLines");

    // The file keeps the digits as the name has them, 0042, while the log shows the number, 42.
    QTest::newRow("_pid_0042") << "setup_pid_0042.exe"
                               << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Product>\n"
                                             "    <ProductId>0042</ProductId>\n</Product>\n")
                               << QStringList{"Debug: pid := 42"};
    QTest::newRow("upper-case name") << "SETUP_PID_7.EXE"
                                     << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Product>\n"
                                                   "    <ProductId>7</ProductId>\n</Product>\n")
                                     << QStringList{"Debug: pid := 7"};
    // A product id with a letter counts as none: the log shows 0 and a warning, no id is written,
    // and the program is still started with success.
    QTest::newRow("_pid_12a") << "setup_pid_12a.exe" << QByteArray()
                              << QStringList{"Debug: pid := 0", "Warning: pid is not diagit."};
    QTest::newRow("no _pid_") << "Brevanta.exe" << QByteArray() << QStringList{"Warning: pid is empty."};
    // An id is looked for ahead of the last dot: of "setup.v2_pid_5" that is "setup", which holds
    // none.
    QTest::newRow("_pid_ after the last dot") << "setup.v2_pid_5" << QByteArray() << QStringList{"Warning: pid is empty."};
}

void TestBrevanta::tempTargetRunsProgram()
{
    QFETCH(QString, programName);
    QFETCH(QByteArray, pidFile);
    QFETCH(QStringList, pidLines);

    BrevantaSandbox sandbox;
    QVERIFY(sandbox.isValid());
    QVERIFY(sandbox.installProgram(programName));
    // No install record is written: "$temp" does without one. The quoted argument holds a blank
    // and has to reach the program in one piece.
    QVERIFY(sandbox.writeDataFile(tempPackage(QStringLiteral("run.bin"), QStringLiteral("--alpha \"two words\" 3")).bytes()));

    QCOMPARE(sandbox.run(programName), 0);

    checkRunFrame(sandbox);
    const QStringList argv = QString::fromLocal8Bit(TestFiles::readFile(sandbox.autoExecRecordPath()))
                                 .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The program's own path and the three arguments. The split drops empty pieces, so an empty
    // argument would not be counted.
    QCOMPARE(argv.size(), 4);
    QCOMPARE(argv.mid(1), (QStringList{"--alpha", "two words", "3"}));
    const QString program = argv.first();
    // The folder has a random part in its name, so the path is checked at both ends; what lies
    // ahead of "/run.bin" is the extraction folder.
    QVERIFY2(program.startsWith(sandbox.tempDir() + QLatin1String("/qt_temp.")), qPrintable(program));
    QVERIFY2(program.endsWith(QLatin1String("/run.bin")), qPrintable(program));
    const QString folder = program.left(program.size() - int(strlen("/run.bin")));

    QVERIFY(sandbox.logHas(QStringLiteral("Debug"), QStringLiteral("WritePidToRelatePath::sFullPath= \"%1\"").arg(folder)));
    // The program logs its own path in lower case, so the expected text is lowered as a whole,
    // folder included.
    QVERIFY(sandbox.logHas(QStringLiteral("Debug"),
                           QStringLiteral("sExePath= \"%1\"").arg((sandbox.programDir() + QLatin1Char('/') + programName).toLower())));
    for (const QString &line : pidLines) {
        const qsizetype colon = line.indexOf(QLatin1String(": "));
        QVERIFY2(sandbox.logHas(line.left(colon), line.mid(colon + 2)), qPrintable(sandbox.logText()));
    }
    // The id file lay in the extraction folder and went with it; the recorder's copy is read
    // instead. In rows without an id the expected bytes are empty.
    QCOMPARE(TestFiles::readFile(sandbox.autoExecRecordPath() + QLatin1String(".pid")), pidFile);
    // The extraction folder was private to the running user.
    QCOMPARE(TestFiles::readFile(sandbox.autoExecRecordPath() + QLatin1String(".mode")), QByteArray("700"));
    // While the program ran, the temporary folder held the extraction folder and the log, and
    // nothing else: the uncompressed tree lies in a file with no name, and old copies of
    // replaced files live on the target's disk, never here.
    const QStringList during = QString::fromLocal8Bit(TestFiles::readFile(sandbox.autoExecRecordPath() + QLatin1String(".tmp")))
                                   .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QVERIFY2(during.filter(TreeFileName).isEmpty(), qPrintable(during.join(' ')));
    // Exactly two entries: the count catches names that the checks around it do not mention.
    QCOMPARE(during.size(), 2);
    QVERIFY(during.contains(QFileInfo(folder).fileName() + QLatin1Char('/')));
    QVERIFY(during.contains(QStringLiteral("__mvlog.txt")));
    QVERIFY(sandbox.logHas(QStringLiteral("Debug"), QStringLiteral("[Molvane.exe] needRestore:  false")));
    QVERIFY(!sandbox.logHas(QStringLiteral("Debug"), QStringLiteral("[Molvane.exe] Enter backupFiles()")));
    QVERIFY(sandbox.logHas(QStringLiteral("Debug"),
                           QStringLiteral("[Molvane.exe] Execute:  \"\"%1\" --alpha \"two words\" 3\"  successfully!").arg(program)));
    QVERIFY(sandbox.logHas(QStringLiteral("Debug"), QStringLiteral("[Molvane.exe] Leave execTheAuto()")));
    // The extraction folder, the tree file and the backup folder are all gone.
    QVERIFY(!QFileInfo::exists(folder));
    QVERIFY2(sandbox.tempEntries().isEmpty(), qPrintable(sandbox.tempEntries().join(' ')));
}

void TestBrevanta::autoExecArguments_data()
{
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QStringList>("expected");

    // The one command string is split as the toolkit splits it, which is what the program
    // received from the toolkit on every platform.
    QTest::newRow("blanks and a quoted group") << "a  \"b c\" d" << QStringList{"a", "b c", "d"};
    // Three quotes in a row stand for one quote in the argument and do not open a group: say
    // """hi""" gives say and "hi".
    QTest::newRow("three quotes make one") << "say \"\"\"hi\"\"\"" << QStringList{"say", "\"hi\""};
    // The backslash does not escape the quote. x and the backslash are taken as they are, the
    // quote opens a group, and y z with its blank joins the same argument.
    QTest::newRow("backslash before a quote") << "x\\\"y z\"" << QStringList{"x\\y z"};
    QTest::newRow("backslashes kept") << "C:\\dir\\ a\\\\b" << QStringList{"C:\\dir\\", "a\\\\b"};
    // The quotes go, the blank between them stays, and the text ahead of them belongs to the same
    // argument.
    QTest::newRow("quoted group inside a word") << "/v\"KEY=a b\"" << QStringList{"/vKEY=a b"};
}

void TestBrevanta::autoExecArguments()
{
    QFETCH(QString, arguments);
    QFETCH(QStringList, expected);

    BrevantaSandbox sandbox;
    QVERIFY(sandbox.isValid());
    QVERIFY(sandbox.installProgram(QStringLiteral("setup_pid_3.exe")));
    QVERIFY(sandbox.writeDataFile(tempPackage(QStringLiteral("run.bin"), arguments).bytes()));

    QCOMPARE(sandbox.run(QStringLiteral("setup_pid_3.exe")), 0);

    checkRunFrame(sandbox);
    const QStringList argv = QString::fromLocal8Bit(TestFiles::readFile(sandbox.autoExecRecordPath()))
                                 .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QVERIFY(!argv.isEmpty());
    QCOMPARE(argv.mid(1), expected);
    // The command line is logged as it is, in plain double quotes.
    QVERIFY2(sandbox.logHas(QStringLiteral("Debug"),
                            QStringLiteral("[Molvane.exe] Execute:  \"\"%1\" %2\"  successfully!").arg(argv.first(), arguments)),
             qPrintable(sandbox.logText()));
}

void TestBrevanta::tempRunLogsEveryStep_data()
{
    QTest::addColumn<bool>("appended");
    QTest::newRow("data.bin beside the program") << false;
    // Without a data.bin the program's path is asked for a second time.
    QTest::newRow("package appended to the program") << true;
}

void TestBrevanta::tempRunLogsEveryStep()
{
    QFETCH(bool, appended);

    BrevantaSandbox sandbox;
    QVERIFY(sandbox.isValid());
    const QString programName = QStringLiteral("Setup_PID_7.exe");
    const QByteArray package = tempPackage().bytes();
    QVERIFY(sandbox.installProgram(programName, appended ? package : QByteArray()));
    if (!appended)
        QVERIFY(sandbox.writeDataFile(package));

    QCOMPARE(sandbox.run(programName), 0);

    const QStringList argv = QString::fromLocal8Bit(TestFiles::readFile(sandbox.autoExecRecordPath()))
                                 .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(argv.size(), 1);
    const QString folder = QFileInfo(argv.first()).absolutePath();
    const QString exePath = (sandbox.programDir() + QLatin1Char('/') + programName).toLower();
    // The complete log of a successful run, compared whole: an additional line, a missing one or a
    // changed order fails the case. A new log message in the program needs its place here.
    QStringList expected = {
        "Debug: [Molvane.exe] Enter main() ",
        "Debug: [Molvane.exe] Enter openDataFile() ",
        "Debug: [Molvane.exe] Enter getExePath() ",
        "Debug: [Molvane.exe] Leave getExePath() ",
        "Debug: [Molvane.exe] Leave openDataFile() ",
        "Debug: [Molvane.exe] Enter readData() ",
        "Debug: [Molvane.exe] Leave readData() ",
        "Debug: [Molvane.exe] Enter countDataCheckSum() ",
        "Debug: [Molvane.exe] Leave countDataCheckSum() ",
        "Debug: [Molvane.exe] Enter detachData() ",
        "Debug: [Molvane.exe] Leave detachData() ",
        "Debug: [Molvane.exe] Enter getTargetFolder() ",
        "Debug: [Molvane.exe] targetDirPath:  \"$temp\" ",
        QStringLiteral("Debug: WritePidToRelatePath::sFullPath= \"%1\" ").arg(folder),
        QStringLiteral("Debug: sExePath= \"%1\" ").arg(exePath),
        "Debug: pid := 7 ",
        "Debug: [Molvane.exe] Enter extractFiles() ",
        "Debug: [Molvane.exe] needRestore:  false ",
        "Debug: [Molvane.exe] Leave extractFiles() ",
        "Debug: [Molvane.exe] Enter execTheAuto() ",
        QStringLiteral("Debug: [Molvane.exe] Execute:  \"\"%1\"\"  successfully! ").arg(argv.first()),
        "Debug: [Molvane.exe] Leave execTheAuto() ",
        "Debug: [Molvane.exe] Leave main() ",
    };
    // Position 4 follows the first pair of getExePath lines. Inserting the enter line there and
    // the leave line at 5 keeps both inside openDataFile().
    if (appended) {
        expected.insert(4, QStringLiteral("Debug: [Molvane.exe] Enter getExePath() "));
        expected.insert(5, QStringLiteral("Debug: [Molvane.exe] Leave getExePath() "));
    }
    QCOMPARE(sandbox.logMessages(), expected);
}

void TestBrevanta::autoExecFailure_data()
{
    // One of childExitCode and signal is filled in each row. A child that exits gives 10 plus its
    // code, held at 255; one that dies from a signal gives 7, the same for both signals tried.
    QTest::addColumn<QString>("childExitCode");
    QTest::addColumn<QString>("signal");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("warning");

    QTest::newRow("program exits with 3") << "3" << "" << 13 << "Auto-Exec file failed, exit code 3";
    QTest::newRow("program exits with 1") << "1" << "" << 11 << "Auto-Exec file failed, exit code 1";
    // 10 + 246 would wrap to 0 in an 8-bit exit status and read as success.
    QTest::newRow("program exits with 246") << "246" << "" << 255 << "Auto-Exec file failed, exit code 246";
    // A kill must not read as an exit with the signal's number (which gives 19).
    QTest::newRow("program exits with 9") << "9" << "" << 19 << "Auto-Exec file failed, exit code 9";
    QTest::newRow("program killed by signal 9") << "" << "9" << 7 << "Auto-Exec file crashed, signal 9";
    QTest::newRow("program crashes with signal 11") << "" << "11" << 7 << "Auto-Exec file crashed, signal 11";
}

void TestBrevanta::autoExecFailure()
{
    QFETCH(QString, childExitCode);
    QFETCH(QString, signal);
    QFETCH(int, exitCode);
    QFETCH(QString, warning);

    BrevantaSandbox sandbox;
    QVERIFY(sandbox.isValid());
    QVERIFY(sandbox.installProgram(QStringLiteral("setup_pid_9.exe")));
    QVERIFY(sandbox.writeDataFile(tempPackage().bytes()));
    QProcessEnvironment environment;
    // An empty field leaves its variable unset, so the recorder gets either a code to exit with or
    // a signal to die from.
    if (!childExitCode.isEmpty())
        environment.insert(QStringLiteral("ZANDREL_TEST_AUTOEXEC_EXIT_CODE"), childExitCode);
    if (!signal.isEmpty())
        environment.insert(QStringLiteral("ZANDREL_TEST_AUTOEXEC_SIGNAL"), signal);

    QCOMPARE(sandbox.run(QStringLiteral("setup_pid_9.exe"), environment), exitCode);

    checkRunFrame(sandbox);
    const QStringList argv = QString::fromLocal8Bit(TestFiles::readFile(sandbox.autoExecRecordPath()))
                                 .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(argv.size(), 1);
    QVERIFY(sandbox.logHas(QStringLiteral("Warning"), QStringLiteral("Molvane.exe execTheAuto,cmdLine: \"\"%1\"\"").arg(argv.first())));
    QVERIFY2(sandbox.logHas(QStringLiteral("Warning"), QStringLiteral("[Molvane.exe extractFiles] ") + warning),
             qPrintable(sandbox.logText()));
    QCOMPARE(sandbox.logMessages().filter(QStringLiteral("[Molvane.exe extractFiles] Auto-Exec file")).size(), 1);
    QVERIFY(!sandbox.logHas(QStringLiteral("Debug"), QStringLiteral("[Molvane.exe] Leave execTheAuto()")));
    // A failing program does not undo the run's clean-up.
    QVERIFY2(sandbox.tempEntries().isEmpty(), qPrintable(sandbox.tempEntries().join(' ')));
}

void TestBrevanta::msiPackageRunsThroughMsiexec()
{
    // Without msiexec the program cannot start: exit code 10. With a recording stand-in on
    // the search path, it receives "/package" and the backslashed path as one argument.
    for (const bool withMsiexec : {false, true}) {
        // A new sandbox for each pass, so that the second does not read the log or the record of
        // the first.
        BrevantaSandbox sandbox;
        QVERIFY(sandbox.isValid());
        QVERIFY(sandbox.installProgram(QStringLiteral("setup_pid_1.exe")));
        QVERIFY(sandbox.writeDataFile(tempPackage(QStringLiteral("tools/Setup.MSI"), QStringLiteral("/quiet")).bytes()));
        QProcessEnvironment environment;
        const QString binDir = sandbox.root() + QLatin1String("/bin");
        // With the recorder's copy, the sandbox's folder comes first on the search path and is
        // found ahead of any real msiexec. Without it the path holds just this folder, which does
        // not exist, so an msiexec elsewhere on the machine is not found.
        if (withMsiexec) {
            QVERIFY(QDir().mkpath(binDir));
            QVERIFY(QFile::copy(QStringLiteral(AUTOEXEC_RECORDER_PATH), binDir + QLatin1String("/msiexec")));
            environment.insert(QStringLiteral("PATH"), binDir + QLatin1Char(':') + qEnvironmentVariable("PATH"));
        } else {
            environment.insert(QStringLiteral("PATH"), binDir);
        }

        // 10 is the base of the exit codes with 0 added, as no child ran to give one.
        QCOMPARE(sandbox.run(QStringLiteral("setup_pid_1.exe"), environment), withMsiexec ? 0 : 10);

        checkRunFrame(sandbox);
        // The folder has to come from the log, since no record of arguments exists in the pass
        // where msiexec does not start.
        const QRegularExpression folderLine(QStringLiteral("^Debug: WritePidToRelatePath::sFullPath= \"(.*)\" $"));
        QString folder;
        for (const QString &message : sandbox.logMessages()) {
            const QRegularExpressionMatch match = folderLine.match(message);
            if (match.hasMatch())
                folder = match.captured(1);
        }
        QVERIFY(!folder.isEmpty());
        // Slashes turn into backslashes in the package path alone; "/package" and "/quiet" keep
        // theirs.
        const QString msiPath = QString(folder + QLatin1String("/tools/Setup.MSI")).replace(QLatin1Char('/'), QLatin1Char('\\'));
        const QString commandLine = QStringLiteral("msiexec /package \"%1\" /quiet").arg(msiPath);
        if (withMsiexec) {
            const QStringList argv = QString::fromLocal8Bit(TestFiles::readFile(sandbox.autoExecRecordPath()))
                                         .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            QCOMPARE(argv.mid(1), (QStringList{"/package", msiPath, "/quiet"}));
            QVERIFY(sandbox.logHas(QStringLiteral("Debug"), QStringLiteral("[Molvane.exe] Execute:  \"%1\"  successfully!").arg(commandLine)));
        } else {
            QVERIFY(sandbox.logHas(QStringLiteral("Warning"), QStringLiteral("Molvane.exe execTheAuto,cmdLine: \"%1\"").arg(commandLine)));
            QVERIFY(sandbox.logHas(QStringLiteral("Warning"), QStringLiteral("[Molvane.exe extractFiles] Auto-Exec file failed, exit code 0")));
        }
        QVERIFY2(sandbox.tempEntries().isEmpty(), qPrintable(sandbox.tempEntries().join(' ')));
    }
}

void TestBrevanta::installTargetRunsProgram_data()
{
    QTest::addColumn<bool>("present");
    QTest::newRow("program in the package") << true;
    QTest::newRow("program missing after extraction") << false;
}

void TestBrevanta::installTargetRunsProgram()
{
    QFETCH(bool, present);

    BrevantaSandbox sandbox;
    QVERIFY(sandbox.isValid());
    QVERIFY(sandbox.installProgram(QStringLiteral("Brevanta.exe")));
    QVERIFY(sandbox.writeInstallRecord());
    QList<TestNode> nodes = pluginNodes();
    if (present)
        nodes << TestNode::folder(QStringLiteral("Tools"), {TestNode::file(QStringLiteral("post.exe"), recorderProgram())});
    TestPackage package = installPackage(nodes);
    package.autoExecFile = QStringLiteral("Tools/post.exe");
    package.autoExecArgs = QStringLiteral("--installed");
    QVERIFY(sandbox.writeDataFile(package.bytes()));

    // Both rows end in 0: the files are installed by then, and a program that is missing is logged
    // as a warning without failing the run.
    QCOMPARE(sandbox.run(QStringLiteral("Brevanta.exe")), 0);

    checkRunFrame(sandbox);
    const QString program = sandbox.downloadManagerDir() + QLatin1String("/Tools/post.exe");
    QVERIFY(QFileInfo::exists(sandbox.downloadManagerDir() + QLatin1String("/Plugin/DAPlugin.xml")));
    const QStringList argv = QString::fromLocal8Bit(TestFiles::readFile(sandbox.autoExecRecordPath()))
                                 .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (present) {
        QCOMPARE(argv, (QStringList{program, "--installed"}));
        QVERIFY(sandbox.logHas(QStringLiteral("Debug"),
                               QStringLiteral("[Molvane.exe] Execute:  \"\"%1\" --installed\"  successfully!").arg(program)));
        // The program stays installed; "all permissions" never make it group- or world-writable.
        QCOMPARE(QFileInfo(program).permissions() & (QFile::WriteGroup | QFile::WriteOther), QFile::Permissions());
        QVERIFY(QFileInfo(program).isExecutable());
    } else {
        QVERIFY(argv.isEmpty());
        QVERIFY(sandbox.logHas(QStringLiteral("Warning"),
                               QStringLiteral("[Molvane.exe extractFiles] Can not find the auto-executable file:  \"%1\"").arg(program)));
    }
}

void TestBrevanta::findsPackage_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QByteArray>("expected");

    // which.txt holds the name of the place its package came from, so its contents after the run
    // tell which package was used.
    QTest::newRow("appended to the program") << "appended" << QByteArray("appended\n");
    QTest::newRow("two appended: the first wins") << "two appended" << QByteArray("appended\n");
    QTest::newRow("data.bin wins over an appended one") << "both" << QByteArray("data.bin\n");
    QTest::newRow("header string changed") << "header changed" << QByteArray("data.bin\n");
}

void TestBrevanta::findsPackage()
{
    QFETCH(QString, layout);
    QFETCH(QByteArray, expected);

    auto packageWith = [](const QByteArray &content) {
        return installPackage({TestNode::file(QStringLiteral("which.txt"), content)});
    };
    BrevantaSandbox sandbox;
    QVERIFY(sandbox.isValid());
    QVERIFY(sandbox.writeInstallRecord());
    QByteArray appended;
    if (layout != QLatin1String("header changed"))
        appended = packageWith("appended\n").bytes();
    if (layout == QLatin1String("two appended"))
        appended += packageWith("second\n").bytes();
    QVERIFY(sandbox.installProgram(QStringLiteral("setup.exe"), appended));
    if (layout == QLatin1String("both"))
        QVERIFY(sandbox.writeDataFile(packageWith("data.bin\n").bytes()));
    if (layout == QLatin1String("header changed")) {
        // The checksum covers the payload only: a changed version digit still installs.
        QByteArray bytes = packageWith("data.bin\n").bytes();
        // The bytes 00 35 are the character 5 as a big-endian UTF-16 unit: the version number. The
        // check that follows makes sure that the match lies in the header and not in the
        // compressed payload; packages made by packageWith() share the same offset.
        const QByteArray five = QByteArray::fromHex("0035");
        const qsizetype at = bytes.indexOf(five);
        QVERIFY(at > 0 && at < packageWith("x").payloadOffset());
        // Changes the low byte from 0x35 to 0x37, version 5 to 7. The string's length is
        // unchanged, so all later fields stay where they are.
        bytes[at + 1] = '7';
        QVERIFY(sandbox.writeDataFile(bytes));
    }

    QCOMPARE(sandbox.run(QStringLiteral("setup.exe")), 0);

    checkRunFrame(sandbox);
    QCOMPARE(TestFiles::readFile(sandbox.downloadManagerDir() + QLatin1String("/which.txt")), expected);
}

namespace {

// Bytes that do not repeat within a few kilobytes, so they compress little.
QByteArray patterned(qsizetype size, int seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // The seed gives a.bin and b.bin different bytes, so contents mixed up between them would
    // show.
    quint32 state = 2166136261u ^ quint32(seed);
    for (qsizetype i = 0; i < size; ++i) {
        // Unsigned arithmetic wraps at 32 bits, as the generator needs. The top byte is taken
        // because the lowest bits of such a sequence repeat after a few steps.
        state = state * 1664525u + 1013904223u;
        bytes[i] = char(state >> 24);
    }
    return bytes;
}

// The tree the seam cases install: a root folder with a long name (never used on disk, so
// it can push the records that follow to any offset), a.bin, sub/b.bin and z.txt.
QList<TestNode> seamTree(qsizetype rootNameLength, qsizetype sizeA, qsizetype sizeB)
{
    return {TestNode::folder(QString(rootNameLength, QLatin1Char('R')),
                             {TestNode::file(QStringLiteral("a.bin"), patterned(sizeA, 1)),
                              TestNode::folder(QStringLiteral("sub"), {TestNode::file(QStringLiteral("b.bin"), patterned(sizeB, 2))}),
                              TestNode::file(QStringLiteral("z.txt"), "last\n")})};
}

// The root record: four links (only the first child's present), the folder flag, the name,
// three times and the size; the first child's record follows it.
qsizetype rootRecordSize(qsizetype rootNameLength)
{
    // The fixed part is 57 bytes, so a name of 40 characters gives a record of 137. The numbers
    // repeat the layout of writeRecords() and have to change with it; streamSeams() checks them
    // against a real tree.
    return 4 + 4 + 4 + 5 + 1 + 4 + 2 * rootNameLength + 27 + 8;
}

// A root name that makes the record after the root start at offset (even offsets only).
qsizetype rootNameFor(qsizetype offset)
{
    return (offset - rootRecordSize(0)) / 2;
}

} // namespace

void TestBrevanta::streamSeams_data()
{
    QTest::addColumn<qsizetype>("rootNameLength");
    QTest::addColumn<qsizetype>("sizeA");
    QTest::addColumn<qsizetype>("sizeB");
    QTest::addColumn<int>("level");
    QTest::addColumn<qsizetype>("seam"); // an offset in the tree that a chunk boundary cuts
    QTest::addColumn<qsizetype>("from"); // the record or contents that the seam must cut
    QTest::addColumn<qsizetype>("to");

    // The chunk sizes come from CompressHelper itself, so the seams move with them when they
    // change.
    const qsizetype out = CompressHelper::OutputChunk;
    const qsizetype in = CompressHelper::InputChunk;
    // a.bin's record is 67 bytes: links 17, flag 1, name 14, times 27, size 8.
    for (const qsizetype before : {qsizetype(1), qsizetype(2), qsizetype(28), qsizetype(62), qsizetype(65)}) {
        // A name takes two bytes per character, so the next record can start at every second
        // offset only. If the wanted one does not fit, the remainder takes off 1 and the record
        // starts a byte earlier. The row's name therefore shows out - start, the real number of
        // bytes ahead of the seam: at most 66, still inside the 67 of the record.
        const qsizetype name = rootNameFor(out - before - (out - before - rootRecordSize(0)) % 2);
        const qsizetype start = rootRecordSize(name);
        // Cuts after 1 and 2 bytes fall in the first link, 28 in the name, 62 and 65 in the size;
        // one byte more hits the same fields.
        QTest::addRow("a record cut after its first %d bytes", int(out - start))
            << name << qsizetype(3000) << qsizetype(5000) << 6 << out << start << start + 67;
    }
    // A name of out characters fills 2 * out bytes and starts at offset 22, behind links, flag and
    // byte count. It thus runs past both seams, at out and at 2 * out.
    QTest::newRow("the root's name cut by two output seams")
        << qsizetype(out) << qsizetype(10) << qsizetype(10) << 6 << 2 * out << qsizetype(0) << rootRecordSize(out);
    // Records end soon; the contents of a.bin and then b.bin run across the output seams.
    const qsizetype records = TestPackage::serializeTree(seamTree(40, 0, 0)).size() - 5;
    // The tree with empty files ends in the 5 bytes of z.txt, so records is the offset at which
    // file contents begin. File sizes do not change it, as the size field has a fixed width. a.bin
    // takes out + 1000 bytes from there, and the first seam lies among them.
    QTest::newRow("contents cut by output seams")
        << qsizetype(40) << out + 1000 << out << 6 << out << records << records + out + 1000;
    // a.bin ends before the second seam and b.bin, which follows it, is cut there: its out bytes
    // start at records + out + 1000.
    QTest::newRow("contents cut by the second output seam")
        << qsizetype(40) << out + 1000 << out << 6 << 2 * out << records + out + 1000 << records + 2 * out + 1000;
    // Stored without compression, the payload itself crosses the input chunks' seams.
    QTest::newRow("stored: records across input and output seams")
        << rootNameFor(out - 2) << in << 3 * in + 7 << 0 << out << rootRecordSize(rootNameFor(out - 2))
        << rootRecordSize(rootNameFor(out - 2)) + 67;
    // Level 0 stores the tree's bytes without shortening them. a.bin is 5 bytes longer than two
    // input chunks, so its contents run across at least two of their boundaries.
    QTest::newRow("stored: contents across input seams")
        << qsizetype(40) << 2 * in + 5 << 3 * in << 0 << 2 * in << records << records + 2 * in + 5;
}

void TestBrevanta::streamSeams()
{
    QFETCH(qsizetype, rootNameLength);
    QFETCH(qsizetype, sizeA);
    QFETCH(qsizetype, sizeB);
    QFETCH(int, level);
    QFETCH(qsizetype, seam);
    QFETCH(qsizetype, from);
    QFETCH(qsizetype, to);

    // The case cuts what it says it cuts.
    QVERIFY2(from < seam && seam < to, qPrintable(QStringLiteral("%1 < %2 < %3").arg(from).arg(seam).arg(to)));
    const QList<TestNode> nodes = seamTree(rootNameLength, sizeA, sizeB);
    const QByteArray tree = TestPackage::serializeTree(nodes);
    // 22 bytes into a.bin's record, behind 17 of links, 1 of flag and 4 of count, stands its name.
    // This ties the arithmetic of rootRecordSize() to the tree really written; a wrong offset
    // would make the rows miss their seams unnoticed.
    QCOMPARE(tree.mid(rootRecordSize(rootNameLength) + 22, 10), QByteArray::fromHex("0061002e00620069006e")); // "a.bin"
    TestPackage package = installPackage();
    package.setTree(tree, level);
    QVERIFY(seam < tree.size());

    BrevantaSandbox sandbox;
    QVERIFY(sandbox.isValid());
    QVERIFY(sandbox.installProgram(QStringLiteral("Brevanta.exe")));
    QVERIFY(sandbox.writeInstallRecord());
    QVERIFY(sandbox.writeDataFile(package.bytes()));

    QCOMPARE(sandbox.run(QStringLiteral("Brevanta.exe")), 0);

    checkRunFrame(sandbox);
    const QString da = sandbox.downloadManagerDir();
    QCOMPARE(TestFiles::filesBelow(da), (QStringList{"a.bin", "sub/b.bin", "z.txt"}));
    QVERIFY(TestFiles::readFile(da + QLatin1String("/a.bin")) == nodes.first().children.at(0).content);
    QVERIFY(TestFiles::readFile(da + QLatin1String("/sub/b.bin")) == nodes.first().children.at(1).children.at(0).content);
    QCOMPARE(TestFiles::readFile(da + QLatin1String("/z.txt")), QByteArray("last\n"));
}

void TestBrevanta::markerCutByTheFirstRead()
{
    // A package appended behind the program and some padding, placed so that the first read
    // of the program file ends inside the marker; then two reads further in.
    const qint64 programSize = QFileInfo(QStringLiteral(BREVANTA_PATH)).size();
    QVERIFY(programSize > 0);
    // The read size is taken to be 1 MiB, 1048576 bytes. It stands here as a number and has to
    // agree with the program's, or the marker would not lie on a seam.
    const qint64 chunk = qint64(1) << 20;
    const QByteArray package = installPackage({TestNode::file(QStringLiteral("which.txt"), "appended\n")}).bytes();
    // The first seam is programSize + 2 rounded up to a multiple of chunk. A program of 300000
    // bytes gives 1048576; the second seam lies two chunks further, at 3145728. The 2 leaves room
    // for the marker's first half, so the padding is not negative.
    for (const qint64 seam : {chunk * ((programSize + 2 + chunk - 1) / chunk), chunk * ((programSize + 2 + chunk - 1) / chunk + 2)}) {
        BrevantaSandbox sandbox;
        QVERIFY(sandbox.isValid());
        QVERIFY(sandbox.writeInstallRecord());
        // The marker has four bytes and starts two ahead of the seam, so each side gets half. With
        // 300000 bytes of program the first padding is 748574 zeros.
        const QByteArray padding(seam - 2 - programSize, '\0');
        QVERIFY(sandbox.installProgram(QStringLiteral("setup.exe"), padding + package));
        // Makes sure that the first marker in the file is the one placed here: an earlier one
        // would be found instead, and the seam would not be tested.
        QCOMPARE(TestFiles::readFile(sandbox.programDir() + QLatin1String("/setup.exe")).indexOf(TestPackage::marker()), seam - 2);

        QCOMPARE(sandbox.run(QStringLiteral("setup.exe")), 0);

        checkRunFrame(sandbox);
        QCOMPARE(TestFiles::readFile(sandbox.downloadManagerDir() + QLatin1String("/which.txt")), QByteArray("appended\n"));
    }
}

QTEST_GUILESS_MAIN(TestBrevanta)
#include "tst_brevanta.moc"
