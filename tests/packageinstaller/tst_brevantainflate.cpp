// Brevanta installing payloads of zpack and of other writers: blocks that stand alone are
// inflated in parallel, anything else as one stream, with the same files or the same failure.
#include "brevantasandbox.h"
#include "smalldisk.h"
#include "testfiles.h"
#include "testpackage.h"
#include "zlibpayloads.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>

#include <csignal>
#include <sys/types.h>

using namespace ZlibPayloads;

namespace {

// Files big enough for the payload to span a dozen blocks; one holds nothing but the
// full-flush marker's bytes, another nothing that compresses.
QList<TestNode> bigNodes()
{
    return {TestNode::file(QStringLiteral("readme.txt"), "new readme\n"),
            TestNode::folder(QStringLiteral("Plugin"),
                             {TestNode::file(QStringLiteral("text.dat"), sampleData(3 * Block + 17, 11)),
                              TestNode::file(QStringLiteral("markers.dat"), QByteArray::fromHex("0000ffff").repeated(200000)),
                              TestNode::file(QStringLiteral("empty.dat"), QByteArray()),
                              TestNode::folder(QStringLiteral("lib"),
                                               {TestNode::file(QStringLiteral("plain.bin"), sampleData(4 * Block, 12, false))})}),
            TestNode::file(QStringLiteral("zlast.txt"), sampleData(2 * Block + 5, 13))};
}

QList<TestNode> smallNodes()
{
    return {TestNode::file(QStringLiteral("a.txt"), "a\n")};
}

QList<TestNode> nodesFor(const QString &contents)
{
    return contents == QLatin1String("small") ? smallNodes() : bigNodes();
}

void expectFiles(const QString &folder, const QList<TestNode> &nodes)
{
    for (const TestNode &node : nodes) {
        const QString path = folder + QLatin1Char('/') + node.name;
        if (node.isDir) {
            QVERIFY2(QFileInfo(path).isDir(), qPrintable(path));
            expectFiles(path, node.children);
            if (QTest::currentTestFailed())
                return;
        } else {
            QVERIFY2(TestFiles::readFile(path) == node.content, qPrintable(path));
        }
    }
}

QByteArray flipped(QByteArray bytes, qsizetype at, char mask = 0x10)
{
    bytes[at] = char(bytes[at] ^ mask);
    return bytes;
}

const QString UncompressFailed = QStringLiteral("[Molvane.exe detachData] Failed to uncompress the data!");
const QString DataCorrupted = QStringLiteral("[CompressHelper::uncompress] Failed to uncompress the data!");
const QString ExportFailed = QStringLiteral("[Molvane.exe extractFiles] Failed to export the tree!");

// An older installation that the big package replaces in part, with a file of its own.
void writeOldInstallation(const BrevantaSandbox &sandbox)
{
    const QString folder = sandbox.downloadManagerDir();
    QVERIFY(QDir().mkpath(folder + QLatin1String("/Plugin/lib")));
    TestFiles::writeFileOrFail(folder + QLatin1String("/readme.txt"), "old readme\n");
    TestFiles::writeFileOrFail(folder + QLatin1String("/Plugin/text.dat"), "old text\n");
    TestFiles::writeFileOrFail(folder + QLatin1String("/Plugin/lib/plain.bin"), QByteArray(70000, 'p'));
    TestFiles::writeFileOrFail(folder + QLatin1String("/Plugin/own.dat"), "not in the package\n");
}

} // namespace

class TestBrevantaInflate : public QObject
{
    Q_OBJECT

private slots:
    void installsByteExact_data();
    void installsByteExact();
    void damagedPayloadFails_data();
    void damagedPayloadFails();
    void damageFoundAfterStagingRollsBack_data();
    void damageFoundAfterStagingRollsBack();
    void damageOutranksLaterFailures_data();
    void damageOutranksLaterFailures();
    void killWhileInflatingLeavesNothing();
    void fullDiskWhileWritingRollsBack();
    void stagedFilesClosedBeforeTheFlush();
};

void TestBrevantaInflate::installsByteExact_data()
{
    QTest::addColumn<QString>("contents");
    QTest::addColumn<QByteArray>("payload");

    const QByteArray tree = TestPackage::rootedTree(bigNodes());
    QTest::newRow("zpack") << "big" << zpackPayload(tree);
    QTest::newRow("zpack, level 9") << "big" << zpackPayload(tree, 9);
    QTest::newRow("zpack, small blocks") << "big" << zpackPayload(tree, 6, 64 * KiB);
    QTest::newRow("zpack, one block") << "small" << zpackPayload(TestPackage::rootedTree(smallNodes()));
    // Stored blocks carry the marker's bytes of markers.dat inside them.
    QTest::newRow("zpack, stored, markers inside") << "big" << zpackPayload(tree, 0);
    QTest::newRow("qCompress") << "big" << qCompress(tree);
    QTest::newRow("qCompress, level 0") << "big" << qCompress(tree, 0);
    QTest::newRow("zlib full flushes") << "big" << zlibPayload(tree, 6, Z_FULL_FLUSH, 300 * KiB);
    QTest::newRow("sync flushes") << "big" << zlibPayload(tree, 6, Z_SYNC_FLUSH, 200 * KiB);
    QTest::newRow("sync flushes, stored") << "big" << zlibPayload(tree, 0, Z_SYNC_FLUSH, 200 * KiB);
    QTest::newRow("a smaller window") << "big" << zlibPayload(tree, 6, Z_FULL_FLUSH, 300 * KiB, 9);
}

void TestBrevantaInflate::installsByteExact()
{
    QFETCH(QString, contents);
    QFETCH(QByteArray, payload);

    TestPackage package = TestPackage::pluginInstall(nodesFor(contents));
    package.payload = payload;

    BrevantaSandbox sandbox;
    QVERIFY(sandbox.isValid());
    QVERIFY(sandbox.prepareInstallation(package.bytes()));

    QVERIFY2(sandbox.run(QStringLiteral("Brevanta.exe")) == 0, qPrintable(sandbox.logText()));

    expectFiles(sandbox.downloadManagerDir(), nodesFor(contents));
    QVERIFY(!sandbox.logHas(QStringLiteral("Warning"), UncompressFailed));
    QVERIFY(sandbox.logHas(QStringLiteral("Debug"), QStringLiteral("[Molvane.exe] Leave detachData()")));
    QVERIFY2(sandbox.tempEntries().isEmpty(), qPrintable(sandbox.tempEntries().join(' ')));
}

void TestBrevantaInflate::damagedPayloadFails_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QStringList>("lines");

    const QByteArray tree = TestPackage::rootedTree(bigNodes());
    const QByteArray zpack = zpackPayload(tree);
    const QByteArray stored = zpackPayload(tree, 0);
    const QByteArray sync = zlibPayload(tree, 6, Z_SYNC_FLUSH, 200 * KiB);
    const QList<qsizetype> edges = markerEnds(zpack);
    QVERIFY(edges.size() >= 9);
    const qsizetype edge = edges.at(4);
    const QStringList corrupted{QStringLiteral("Warning: qUncompress: Z_DATA_ERROR: Input data is corrupted"),
                                QStringLiteral("Warning: ") + DataCorrupted,
                                QStringLiteral("Warning: ") + UncompressFailed};

    QTest::newRow("cut right after a marker") << zpack.left(edge) << corrupted;
    QTest::newRow("cut inside a marker") << zpack.left(edge - 2) << corrupted;
    QTest::newRow("cut one byte into a block") << zpack.left(edge + 1) << corrupted;
    QTest::newRow("cut before the last block") << zpack.left(edges.last()) << corrupted;
    QTest::newRow("cut inside the trailer") << zpack.left(zpack.size() - 2) << corrupted;
    QTest::newRow("flip the first byte of a block") << flipped(zpack, edge) << corrupted;
    QTest::newRow("flip the byte before a marker") << flipped(zpack, edge - 5) << corrupted;
    QTest::newRow("flip a marker byte") << flipped(zpack, edge - 1) << corrupted;
    QTest::newRow("flip the final block's flag") << flipped(zpack, edges.last(), 0x01) << corrupted;
    QTest::newRow("flip the trailer") << flipped(zpack, zpack.size() - 1, 0x01) << corrupted;
    QTest::newRow("prefix one too large") << flipped(zpack, 3, 0x01) << corrupted;
    QTest::newRow("prefix 0") << QByteArray(4, '\0') + zpack.mid(4)
                              << QStringList{QStringLiteral("Warning: ") + DataCorrupted,
                                             QStringLiteral("Warning: ") + UncompressFailed};
    QTest::newRow("stored, flip inside a stored marker") << flipped(stored, markerEnds(stored).at(2) - 2) << corrupted;
    QTest::newRow("stored, cut after an inner marker") << stored.left(markerEnds(stored).at(2)) << corrupted;
    QTest::newRow("sync flushes, flip after a marker") << flipped(sync, markerEnds(sync).at(3)) << corrupted;
    QTest::newRow("sync flushes, cut at a marker") << sync.left(markerEnds(sync).at(3)) << corrupted;
    QTest::newRow("qCompress, flip") << flipped(qCompress(tree), 1000) << corrupted;
    QTest::newRow("qCompress, cut") << qCompress(tree).left(5000) << corrupted;
}

// The payload's checksum in the header is the damaged payload's own, so the damage is found
// while uncompressing, most of it only after files were staged: exit code 4, nothing
// installed, no staged file or journal left, nothing left in the temporary folder.
void TestBrevantaInflate::damagedPayloadFails()
{
    QFETCH(QByteArray, payload);
    QFETCH(QStringList, lines);

    TestPackage package = TestPackage::pluginInstall(bigNodes());
    package.payload = payload;

    BrevantaSandbox sandbox;
    QVERIFY(sandbox.isValid());
    QVERIFY(sandbox.prepareInstallation(package.bytes()));
    const QStringList before = TestFiles::filesBelow(sandbox.downloadManagerDir());

    QCOMPARE(sandbox.run(QStringLiteral("Brevanta.exe")), 4);

    QVERIFY(sandbox.logHas(QStringLiteral("Debug"), QStringLiteral("[Molvane.exe] Leave countDataCheckSum()")));
    for (const QString &line : lines) {
        const qsizetype colon = line.indexOf(QLatin1String(": "));
        QVERIFY2(sandbox.logCount(line.left(colon), line.mid(colon + 2)) == 1,
                 qPrintable(line + QLatin1String("\n---\n") + sandbox.logText()));
    }
    QVERIFY(!sandbox.logHas(QStringLiteral("Warning"), ExportFailed));
    QCOMPARE(TestFiles::filesBelow(sandbox.downloadManagerDir()), before);
    QVERIFY2(sandbox.tempEntries().isEmpty(), qPrintable(sandbox.tempEntries().join(' ')));
}

void TestBrevantaInflate::damageFoundAfterStagingRollsBack_data()
{
    QTest::addColumn<QString>("contents");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<bool>("foundWhileExtracting");

    const QByteArray tree = TestPackage::rootedTree(bigNodes());
    const QByteArray zpack = zpackPayload(tree);
    const QByteArray oneStream = qCompress(tree);
    const QByteArray sync = zlibPayload(tree, 6, Z_SYNC_FLUSH, 200 * KiB);
    const QByteArray small = zpackPayload(TestPackage::rootedTree(smallNodes()));
    const qsizetype lastBlock = markerEnds(zpack).last();

    // The damage lies far behind the start: every file but the last is staged by then.
    QTest::newRow("zpack, flip inside the last block") << "big" << flipped(zpack, lastBlock + 40) << true;
    QTest::newRow("zpack, flip the trailer") << "big" << flipped(zpack, zpack.size() - 1, 0x01) << true;
    QTest::newRow("zpack, cut inside the trailer") << "big" << zpack.left(zpack.size() - 2) << true;
    QTest::newRow("zpack, prefix one too large") << "big" << lengthPrefix(tree.size() + 1) + zpack.mid(4) << true;
    QTest::newRow("zpack, prefix one too small") << "big" << lengthPrefix(tree.size() - 1) + zpack.mid(4) << true;
    QTest::newRow("one stream, flip near the end") << "big" << flipped(oneStream, oneStream.size() - 300) << true;
    QTest::newRow("sync flushes, flip the trailer") << "big" << flipped(sync, sync.size() - 2, 0x04) << true;
    // A payload that is inflated whole ahead is refused before the target is even looked at.
    QTest::newRow("small, flip the trailer") << "small" << flipped(small, small.size() - 1, 0x01) << false;
    QTest::newRow("small, cut inside the trailer") << "small" << small.left(small.size() - 1) << false;
}

// An older installation is in place. Damage found while the files are being written beside
// their targets rolls everything back before anything was replaced: the folder's files and
// contents are as before, no staged file and no journal stay, and the run ends as any run
// with a damaged payload ends.
void TestBrevantaInflate::damageFoundAfterStagingRollsBack()
{
    QFETCH(QString, contents);
    QFETCH(QByteArray, payload);
    QFETCH(bool, foundWhileExtracting);

    TestPackage package = TestPackage::pluginInstall(nodesFor(contents));
    package.payload = payload;

    BrevantaSandbox sandbox;
    QVERIFY(sandbox.isValid());
    QVERIFY(sandbox.prepareInstallation(package.bytes()));
    writeOldInstallation(sandbox);
    if (QTest::currentTestFailed())
        return;
    const QStringList before = TestFiles::listing(sandbox.downloadManagerDir(), TestFiles::Contents::Hex);

    QCOMPARE(sandbox.run(QStringLiteral("Brevanta.exe")), 4);

    for (const QString &line : {QStringLiteral("qUncompress: Z_DATA_ERROR: Input data is corrupted"), DataCorrupted,
                                UncompressFailed}) {
        QVERIFY2(sandbox.logCount(QStringLiteral("Warning"), line) == 1,
                 qPrintable(line + QLatin1String("\n---\n") + sandbox.logText()));
    }
    QCOMPARE(sandbox.logHas(QStringLiteral("Debug"), QStringLiteral("[Molvane.exe] Enter backupFiles()")),
             foundWhileExtracting);
    QCOMPARE(sandbox.logHas(QStringLiteral("Debug"), QStringLiteral("[Molvane.exe] Enter getTargetFolder()")),
             foundWhileExtracting);
    QVERIFY(!sandbox.logHas(QStringLiteral("Warning"), ExportFailed));
    QCOMPARE(TestFiles::listing(sandbox.downloadManagerDir(), TestFiles::Contents::Hex), before);
    QVERIFY2(sandbox.tempEntries().isEmpty(), qPrintable(sandbox.tempEntries().join(' ')));
}

void TestBrevantaInflate::damageOutranksLaterFailures_data()
{
    QTest::addColumn<bool>("damaged");
    QTest::addColumn<int>("exitCode");

    QTest::newRow("sound payload") << false << 5;
    QTest::newRow("damaged payload") << true << 4;
}

// The installed version is newer than the package's, which fails the target step while the
// payload is still being inflated. The payload is read to its end all the same: a damaged one
// gives its own exit code, as when the whole payload was inflated before that step.
void TestBrevantaInflate::damageOutranksLaterFailures()
{
    QFETCH(bool, damaged);
    QFETCH(int, exitCode);

    TestPackage package = TestPackage::pluginInstall(bigNodes());
    const QByteArray payload = zpackPayload(TestPackage::rootedTree(bigNodes()));
    package.payload = damaged ? flipped(payload, payload.size() - 1, 0x01) : payload;

    BrevantaSandbox sandbox;
    QVERIFY(sandbox.isValid());
    QVERIFY(sandbox.prepareInstallation(package.bytes()));
    QVERIFY(sandbox.writeProductConfig(QStringLiteral("Plugin/DAPlugin.xml"), QStringLiteral("Plugin"),
                                       QStringLiteral("9")));
    const QStringList before = TestFiles::listing(sandbox.downloadManagerDir(), TestFiles::Contents::Hex);

    QCOMPARE(sandbox.run(QStringLiteral("Brevanta.exe")), exitCode);

    QVERIFY(sandbox.logHas(QStringLiteral("Warning"),
                           QStringLiteral("[Molvane.exe getTargetFolder] The current version [ \"Plugin\" : \"9\" ] is "
                                          "larger than the package version [ \"Plugin\" : \"5\" ]!")));
    QCOMPARE(sandbox.logCount(QStringLiteral("Warning"), UncompressFailed), damaged ? 1 : 0);
    QCOMPARE(TestFiles::listing(sandbox.downloadManagerDir(), TestFiles::Contents::Hex), before);
    QVERIFY2(sandbox.tempEntries().isEmpty(), qPrintable(sandbox.tempEntries().join(' ')));
}

// SIGKILL at random moments of a run whose payload takes a while to inflate on every core: no
// thread outlives the process, nothing stays in the temporary folder, and the next run
// installs the package whole.
void TestBrevantaInflate::killWhileInflatingLeavesNothing()
{
    QList<TestNode> nodes = bigNodes();
    nodes.append(TestNode::file(QStringLiteral("big.dat"), sampleData(48 * MiB, 14)));
    TestPackage package = TestPackage::pluginInstall(nodes);
    package.payload = zpackPayload(TestPackage::rootedTree(nodes));

    BrevantaSandbox probe;
    QVERIFY(probe.isValid());
    QVERIFY(probe.installProgram(QStringLiteral("Brevanta.exe")));
    QVERIFY(probe.writeDataFile(package.bytes()));
    QVERIFY(probe.writeInstallRecord());
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(probe.run(QStringLiteral("Brevanta.exe")), 0);
    const qint64 fullRun = qMax<qint64>(clock.elapsed(), 20);

    for (int round = 0; round < 4; ++round) {
        BrevantaSandbox sandbox;
        QVERIFY(sandbox.isValid());
        QVERIFY(sandbox.prepareInstallation(package.bytes()));
        QProcess process;
        sandbox.start(process, QStringLiteral("Brevanta.exe"));
        QVERIFY(process.waitForStarted(30000));
        QTest::qSleep(int(QRandomGenerator::global()->bounded(fullRun)));
        ::kill(pid_t(process.processId()), SIGKILL);
        QVERIFY(process.waitForFinished(60000));
        QVERIFY2(sandbox.tempEntries().isEmpty(), qPrintable(sandbox.tempEntries().join(' ')));

        QCOMPARE(sandbox.run(QStringLiteral("Brevanta.exe")), 0);
        expectFiles(sandbox.downloadManagerDir(), nodes);
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(sandbox.tempEntries().isEmpty(), qPrintable(sandbox.tempEntries().join(' ')));
    }
}

// The Download Manager's folder is on a disk that runs full while the staged files are
// written on the writers' threads: the run fails with 6 and the older installation stays as
// it was, with no staged file, journal or old copy left.
void TestBrevantaInflate::fullDiskWhileWritingRollsBack()
{
    if (!TestFiles::SmallDisk::canMount())
        QSKIP(TestFiles::SmallDisk::skipReason());
    TestPackage package = TestPackage::pluginInstall(bigNodes());
    package.payload = zpackPayload(TestPackage::rootedTree(bigNodes()));

    BrevantaSandbox sandbox;
    QVERIFY(sandbox.isValid());
    QVERIFY(sandbox.prepareInstallation(package.bytes()));
    // Room for the older installation, the journal and the first small file, not for the
    // first large one (1.5 MiB).
    TestFiles::SmallDisk disk(sandbox.downloadManagerDir(), 1 * MiB);
    QVERIFY(disk.isMounted());
    writeOldInstallation(sandbox);
    if (QTest::currentTestFailed())
        return;
    const QStringList before = TestFiles::listing(sandbox.downloadManagerDir(), TestFiles::Contents::Hex);

    QCOMPARE(sandbox.run(QStringLiteral("Brevanta.exe")), 6);

    const QStringList warnings = sandbox.logMessages().filter(QStringLiteral("Warning: "));
    QVERIFY2(warnings.filter(QStringLiteral("[FSHelper::streamncopy] Failed to write data to the file \"")
                             + sandbox.downloadManagerDir() + QStringLiteral("/Plugin/text.dat\""))
                     .size()
                 == 1,
             qPrintable(warnings.join(QLatin1Char('\n'))));
    QCOMPARE(sandbox.logCount(QStringLiteral("Warning"), ExportFailed), 1);
    QVERIFY(!sandbox.logHas(QStringLiteral("Warning"), UncompressFailed));
    QCOMPARE(TestFiles::listing(sandbox.downloadManagerDir(), TestFiles::Contents::Hex), before);
    QVERIFY2(sandbox.tempEntries().isEmpty(), qPrintable(sandbox.tempEntries().join(' ')));
}

// The writers' calls, traced on every thread with the paths of the descriptors: every
// staged file is written and closed before the staged files are flushed.
void TestBrevantaInflate::stagedFilesClosedBeforeTheFlush()
{
    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    if (strace.isEmpty())
        QSKIP("strace is not installed (tools/deps.sh installs it)");
    TestPackage package = TestPackage::pluginInstall(bigNodes());
    package.payload = zpackPayload(TestPackage::rootedTree(bigNodes()));
    BrevantaSandbox sandbox;
    QVERIFY(sandbox.isValid());
    QVERIFY(sandbox.prepareInstallation(package.bytes()));
    writeOldInstallation(sandbox);
    if (QTest::currentTestFailed())
        return;
    const QString trace = sandbox.root() + QLatin1String("/trace.txt");

    QProcess process;
    process.setProcessEnvironment(sandbox.environment());
    process.start(strace, {QStringLiteral("-f"), QStringLiteral("-y"), QStringLiteral("-o"), trace, QStringLiteral("-e"),
                           QStringLiteral("trace=write,pwrite64,close,syncfs"),
                           sandbox.programDir() + QLatin1String("/Brevanta.exe")});
    QVERIFY(process.waitForFinished(120000));
    QCOMPARE(process.exitCode(), 0);
    expectFiles(sandbox.downloadManagerDir(), bigNodes());

    const QStringList calls = QString::fromLocal8Bit(TestFiles::readFile(trace)).split(QLatin1Char('\n'));
    const auto isStagedCall = [](const QString &call, const QString &name) {
        return call.contains(name + QLatin1Char('(')) && call.contains(QLatin1String("/.zfr-"));
    };
    const qsizetype flush = calls.indexOf(QRegularExpression(QStringLiteral(".*syncfs\\(.*")));
    QVERIFY2(flush > 0, qPrintable(calls.join(QLatin1Char('\n'))));
    qsizetype closed = 0;
    qsizetype written = 0;
    for (qsizetype i = 0; i < calls.size(); ++i) {
        const bool isClose = isStagedCall(calls.at(i), QStringLiteral("close"));
        const bool isWrite = isStagedCall(calls.at(i), QStringLiteral("pwrite64"))
            || isStagedCall(calls.at(i), QStringLiteral("write"));
        QVERIFY2(!(isClose || isWrite) || i < flush, qPrintable(calls.at(i)));
        closed += isClose ? 1 : 0;
        written += isWrite ? 1 : 0;
    }
    // readme.txt, text.dat, markers.dat, empty.dat, plain.bin and zlast.txt.
    QCOMPARE(closed, 6);
    QVERIFY(written >= 5);
}

QTEST_GUILESS_MAIN(TestBrevantaInflate)
#include "tst_brevantainflate.moc"
