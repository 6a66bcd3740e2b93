// Brevanta stopped in the middle of an installation: killed at known points and at random
// moments, asked to end, traced. After any stop every file of the Download Manager's folder
// is either its old or its new version, and the next run puts the old installation back
// before it does anything else.
#include "brevantasandbox.h"
#include "testfiles.h"
#include "testpackage.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>

#include <csignal>
#include <sys/stat.h>

namespace {

struct FileVersion
{
    QByteArray bytes;
    mode_t mode = 0;
};

QByteArray productConfig(const QString &number)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DAAppConfiguration>\n    <AppVersion>\n"
           "        <key name=\"Plugin\">\n            <integer>" + number.toUtf8()
        + "</integer>\n        </key>\n    </AppVersion>\n</DAAppConfiguration>\n";
}

// The installed version 4: what the package replaces, in folders of their own modes, and a
// file the package does not name.
QMap<QString, FileVersion> oldFiles(int manyFiles)
{
    QMap<QString, FileVersion> files;
    files.insert("readme.txt", {"old readme\n", 0640});
    files.insert("Plugin/DAPlugin.xml", {productConfig("4"), 0644});
    files.insert("Plugin/lib/core.bin", {QByteArray(150000, 'o'), 0600});
    files.insert("keep.txt", {"not in the package\n", 0644});
    for (int i = 0; i < manyFiles; ++i)
        files.insert(QString::asprintf("Plugin/f%03d.bin", i), {QByteArray(3000 + i * 500, char('a' + i % 26)), 0644});
    return files;
}

// Version 5: every old file but one replaced, new files beside them, and a new folder
// holding a new folder.
QMap<QString, QByteArray> newFiles(int manyFiles)
{
    QMap<QString, QByteArray> files;
    files.insert("readme.txt", "new readme, a little longer\n");
    files.insert("Plugin/DAPlugin.xml", productConfig("5"));
    files.insert("Plugin/lib/core.bin", QByteArray(90000, 'n'));
    files.insert("Plugin/added.bin", QByteArray(20000, 'A'));
    files.insert("added.txt", "added at the top\n");
    files.insert("Extras/x.txt", "extra\n");
    files.insert("Extras/deep/y.bin", QByteArray(70000, 'y'));
    for (int i = 0; i < manyFiles; ++i)
        files.insert(QString::asprintf("Plugin/f%03d.bin", i), QByteArray(1000 + i * 700, char('A' + i % 26)));
    return files;
}

// The package's nodes from relative paths, folders made on the way.
QList<TestNode> nodesOf(const QMap<QString, QByteArray> &files, const QString &prefix = QString())
{
    QList<TestNode> nodes;
    QStringList folders;
    for (auto it = files.begin(); it != files.end(); ++it) {
        if (!it.key().startsWith(prefix))
            continue;
        const QString rest = it.key().mid(prefix.size());
        const qsizetype slash = rest.indexOf('/');
        if (slash < 0) {
            nodes << TestNode::file(rest, it.value());
        } else if (!folders.contains(rest.left(slash))) {
            folders << rest.left(slash);
            nodes << TestNode::folder(rest.left(slash), nodesOf(files, prefix + rest.left(slash) + '/'));
        }
    }
    return nodes;
}

TestPackage packageOf(const QMap<QString, QByteArray> &files)
{
    return TestPackage::pluginInstall(nodesOf(files));
}

QByteArray damaged(const TestPackage &package)
{
    QByteArray bytes = package.bytes();
    const qsizetype at = package.payloadOffset() + 20;
    bytes[at] = char(quint8(bytes.at(at)) + 1);
    return bytes;
}

mode_t modeOf(const QString &path)
{
    struct stat info {};
    ::lstat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 07777;
}

bool writeFiles(const QString &root, const QMap<QString, FileVersion> &files)
{
    for (auto it = files.begin(); it != files.end(); ++it) {
        const QString path = root + '/' + it.key();
        if (!QDir().mkpath(QFileInfo(path).absolutePath()) || !TestFiles::writeFile(path, it.value().bytes)
            || ::chmod(QFile::encodeName(path).constData(), it.value().mode) != 0)
            return false;
    }
    return ::chmod(QFile::encodeName(root + "/Plugin/lib").constData(), 0700) == 0;
}

bool isLeftover(const QString &relative)
{
    return relative.startsWith(".zfrtemp/") || QFileInfo(relative).fileName().startsWith(".zfr-");
}

// Runs Brevanta under strace with arguments before the program; its exit code, -2 when strace
// could not run it to the end.
int runTraced(const BrevantaSandbox &sandbox, const QStringList &straceArguments)
{
    QProcess process;
    process.setProcessEnvironment(sandbox.environment());
    process.start(QStandardPaths::findExecutable(QStringLiteral("strace")),
                  straceArguments + QStringList{sandbox.programDir() + QLatin1String("/Brevanta.exe")});
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return -2;
    return process.exitCode();
}

// The index of the first line at or after from that holds every one of parts; -1 for none.
qsizetype findCall(const QStringList &calls, const QStringList &parts, qsizetype from = 0)
{
    for (qsizetype i = qMax<qsizetype>(from, 0); i < calls.size(); ++i) {
        bool all = true;
        for (const QString &part : parts)
            all = all && calls.at(i).contains(part);
        if (all)
            return i;
    }
    return -1;
}

qsizetype findLastCall(const QStringList &calls, const QStringList &parts)
{
    qsizetype last = -1;
    for (qsizetype i = findCall(calls, parts); i >= 0; i = findCall(calls, parts, i + 1))
        last = i;
    return last;
}

} // namespace

class TestBrevantaCrash : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void killAtEveryStep();
    void killAtRandomMoments();
    void killDuringRecovery();
    void terminationRequestRollsBack();
    void rollbackThatCannotFinishStopsTheRun();
    void callsReachTheDiskInOrder();
    void failedFlushRollsBack_data();
    void failedFlushRollsBack();

private:
    // A sandbox holding the old installation; m_old and m_new describe both versions.
    bool prepare(BrevantaSandbox &sandbox, int manyFiles = 10);
    // Every file is its old version or its new one (a new file may be missing), every old
    // file is there, and nothing else is, but what the next run cleans up.
    void checkOldOrNew(const BrevantaSandbox &sandbox);
    // A reboot empties the temporary folder; then a damaged package leaves exactly the old
    // installation (the new one when mayBeComplete and the kill came after the installation
    // was complete) and the good one installs exactly the new one.
    void checkRecoveryAndReinstall(const BrevantaSandbox &sandbox, bool mayBeComplete = false);

    QMap<QString, FileVersion> m_old;
    QMap<QString, QByteArray> m_new;
    QStringList m_oldSnapshot;
    QStringList m_newSnapshot;
    QByteArray m_good;
    QByteArray m_damaged;
    std::unique_ptr<QTemporaryDir> m_expected;
};

void TestBrevantaCrash::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

bool TestBrevantaCrash::prepare(BrevantaSandbox &sandbox, int manyFiles)
{
    m_old = oldFiles(manyFiles);
    m_new = newFiles(manyFiles);
    const TestPackage package = packageOf(m_new);
    m_good = package.bytes();
    m_damaged = damaged(package);
    const QString da = sandbox.downloadManagerDir();
    if (!sandbox.isValid() || !sandbox.installProgram(QStringLiteral("Brevanta.exe")) || !sandbox.writeInstallRecord()
        || !writeFiles(da, m_old) || !sandbox.writeDataFile(m_good))
        return false;
    m_oldSnapshot = TestFiles::snapshot(da);

    // The new installation, laid out by hand: the old one with every package file written
    // over with mode 0755, and the new folders made as a program makes them.
    m_expected = std::make_unique<QTemporaryDir>();
    if (!m_expected->isValid() || !writeFiles(m_expected->path(), m_old))
        return false;
    for (auto it = m_new.begin(); it != m_new.end(); ++it) {
        const QString path = m_expected->path() + '/' + it.key();
        if (!QDir().mkpath(QFileInfo(path).absolutePath()) || !TestFiles::writeFile(path, it.value())
            || ::chmod(QFile::encodeName(path).constData(), 0755) != 0)
            return false;
    }
    m_newSnapshot = TestFiles::snapshot(m_expected->path());
    return true;
}

void TestBrevantaCrash::checkOldOrNew(const BrevantaSandbox &sandbox)
{
    const QString da = sandbox.downloadManagerDir();
    QDirIterator it(da, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(da).relativeFilePath(path);
        if (isLeftover(relative))
            continue;
        const QByteArray bytes = TestFiles::readFile(path, "<unreadable>");
        const mode_t mode = modeOf(path);
        const bool isOld = m_old.contains(relative) && m_old.value(relative).bytes == bytes
            && m_old.value(relative).mode == mode;
        const bool isNew = m_new.contains(relative) && m_new.value(relative) == bytes && mode == 0755;
        QVERIFY2(isOld || isNew, qPrintable(QStringLiteral("%1: %2 bytes, mode %3").arg(relative).arg(bytes.size()).arg(mode, 0, 8)));
    }
    for (auto old = m_old.begin(); old != m_old.end(); ++old)
        QVERIFY2(QFileInfo(da + '/' + old.key()).isFile(), qPrintable(old.key()));
    // No folder appears but the package's own.
    QDirIterator folders(da, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (folders.hasNext()) {
        const QString relative = QDir(da).relativeFilePath(folders.next());
        QVERIFY2(relative == ".zfrtemp" || QFileInfo::exists(m_expected->path() + '/' + relative), qPrintable(relative));
    }
}

void TestBrevantaCrash::checkRecoveryAndReinstall(const BrevantaSandbox &sandbox, bool mayBeComplete)
{
    QVERIFY(QDir(sandbox.tempDir()).removeRecursively());
    QVERIFY(QDir().mkpath(sandbox.tempDir()));
    QVERIFY(sandbox.writeDataFile(m_damaged));
    // Only a kill after the journal went (the installation was complete) leaves the new one.
    const bool wasComplete = !QFileInfo::exists(sandbox.downloadManagerDir() + QLatin1String("/.zfrtemp/journal"))
        && TestFiles::listing(sandbox.downloadManagerDir()).filter(QLatin1String("DAPlugin.xml=")).join(' ').contains(QLatin1String("<integer>5<"));
    QCOMPARE(sandbox.run(QStringLiteral("Brevanta.exe")), 3);
    QCOMPARE(TestFiles::snapshot(sandbox.downloadManagerDir()), (wasComplete && mayBeComplete) ? m_newSnapshot : m_oldSnapshot);

    QVERIFY(sandbox.writeDataFile(m_good));
    QCOMPARE(sandbox.run(QStringLiteral("Brevanta.exe")), 0);
    QCOMPARE(TestFiles::snapshot(sandbox.downloadManagerDir()), m_newSnapshot);
    QVERIFY2(sandbox.tempEntries().isEmpty(), qPrintable(sandbox.tempEntries().join(' ')));
}

void TestBrevantaCrash::killAtEveryStep()
{
    // Each step is a file recorded, written beside its target, renamed over it, or the
    // journal's removal: stopping after each one covers the whole run.
    int step = 1;
    for (;; ++step) {
        BrevantaSandbox sandbox;
        QVERIFY(prepare(sandbox));
        QProcessEnvironment kill;
        kill.insert(QStringLiteral("ZANDREL_TEST_KILL_AFTER"), QString::number(step));
        const int exitCode = sandbox.run(QStringLiteral("Brevanta.exe"), kill);
        if (exitCode == 0) {
            // Past the last step: the run was not stopped.
            QCOMPARE(TestFiles::snapshot(sandbox.downloadManagerDir()), m_newSnapshot);
            break;
        }
        QVERIFY2(exitCode == -1, qPrintable(QString::number(exitCode)));
        // The uncompressed tree had no name in the temporary folder: nothing of it stays.
        QVERIFY2(sandbox.tempEntries().isEmpty(), qPrintable(QStringLiteral("killed after step %1: %2").arg(step).arg(sandbox.tempEntries().join(' '))));
        checkOldOrNew(sandbox);
        if (QTest::currentTestFailed())
            QFAIL(qPrintable(QStringLiteral("killed after step %1").arg(step)));
        checkRecoveryAndReinstall(sandbox);
        if (QTest::currentTestFailed())
            QFAIL(qPrintable(QStringLiteral("killed after step %1").arg(step)));
    }
    // Recorded, written and renamed, one step each per file, and the journal's removal.
    QCOMPARE(step, int(3 * m_new.size() + 2));
}

void TestBrevantaCrash::killAtRandomMoments()
{
    // A larger package, killed with SIGKILL after a random wait, as a power cut would.
    BrevantaSandbox probe;
    QVERIFY(prepare(probe, 150));
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(probe.run(QStringLiteral("Brevanta.exe")), 0);
    const qint64 fullRun = qMax<qint64>(clock.elapsed(), 20);

    for (int round = 0; round < 6; ++round) {
        BrevantaSandbox sandbox;
        QVERIFY(prepare(sandbox, 150));
        QProcess process;
        sandbox.start(process, QStringLiteral("Brevanta.exe"));
        QVERIFY(process.waitForStarted(30000));
        const int delay = int(QRandomGenerator::global()->bounded(fullRun));
        // The last line before a failure names the moment that broke it.
        qInfo("Round %d: killed %d ms after the start (a whole run took %lld ms)", round + 1, delay, fullRun);
        QTest::qSleep(delay);
        ::kill(pid_t(process.processId()), SIGKILL);
        QVERIFY(process.waitForFinished(60000));
        QVERIFY2(sandbox.tempEntries().isEmpty(), qPrintable(sandbox.tempEntries().join(' ')));
        checkOldOrNew(sandbox);
        if (QTest::currentTestFailed())
            return;
        checkRecoveryAndReinstall(sandbox, true);
        if (QTest::currentTestFailed())
            return;
    }
}

void TestBrevantaCrash::killDuringRecovery()
{
    // Killed while renaming, then killed again while rolling back: the rollback starts over
    // and finishes on the next run.
    BrevantaSandbox sandbox;
    QVERIFY(prepare(sandbox));
    const int renaming = int(2 * m_new.size() + 3);
    QProcessEnvironment kill;
    kill.insert(QStringLiteral("ZANDREL_TEST_KILL_AFTER"), QString::number(renaming));
    QCOMPARE(sandbox.run(QStringLiteral("Brevanta.exe"), kill), -1);
    for (int step = 1; step <= 4; ++step) {
        kill.insert(QStringLiteral("ZANDREL_TEST_KILL_AFTER"), QString::number(step));
        QCOMPARE(sandbox.run(QStringLiteral("Brevanta.exe"), kill), -1);
        checkOldOrNew(sandbox);
    }
    checkRecoveryAndReinstall(sandbox);
}

void TestBrevantaCrash::terminationRequestRollsBack()
{
    // A request to end (SIGTERM) in the middle of the renames: the run stops at the next file,
    // puts the old installation back and ends with the extraction's failure code.
    BrevantaSandbox sandbox;
    QVERIFY(prepare(sandbox));
    QProcessEnvironment terminate;
    terminate.insert(QStringLiteral("ZANDREL_TEST_TERMINATE_AFTER"), QString::number(2 * m_new.size() + 3));
    QCOMPARE(sandbox.run(QStringLiteral("Brevanta.exe"), terminate), 6);
    QCOMPARE(TestFiles::snapshot(sandbox.downloadManagerDir()), m_oldSnapshot);
    QVERIFY(sandbox.logHas(QStringLiteral("Warning"),
                           QStringLiteral("[Molvane.exe extractFiles] Stopped by a request to end: the installation is rolled back!")));
    QVERIFY(sandbox.logHas(QStringLiteral("Debug"), QStringLiteral("[Molvane.exe] Enter restoreFiles()")));
    QVERIFY(sandbox.logHas(QStringLiteral("Debug"),
                           QStringLiteral("[FileRestore::restoreAllFiles] Restored the file \"%1/readme.txt\"").arg(sandbox.downloadManagerDir())));
    QVERIFY2(sandbox.tempEntries().isEmpty(), qPrintable(sandbox.tempEntries().join(' ')));
}

void TestBrevantaCrash::rollbackThatCannotFinishStopsTheRun()
{
    // After a kill, a folder with content stands where a replaced file was: the rollback
    // cannot put that file back. The run keeps the journal and the old copy, says where,
    // and installs nothing over it; once the way is clear the next run rolls back and
    // installs.
    BrevantaSandbox sandbox;
    QVERIFY(prepare(sandbox));
    const QString da = sandbox.downloadManagerDir();
    QProcessEnvironment kill;
    kill.insert(QStringLiteral("ZANDREL_TEST_KILL_AFTER"), QString::number(3 * m_new.size() + 1));
    QCOMPARE(sandbox.run(QStringLiteral("Brevanta.exe"), kill), -1);
    const QString blocked = da + QLatin1String("/readme.txt");
    QVERIFY(QFile::remove(blocked));
    QVERIFY(QDir().mkpath(blocked + QLatin1String("/inside")));

    QCOMPARE(sandbox.run(QStringLiteral("Brevanta.exe")), 6);
    QVERIFY(sandbox.logHas(QStringLiteral("Warning"),
                           QStringLiteral("[FileRestore::restoreAllFiles] Kept the journal \"%1/.zfrtemp/journal\" and the old copies in \"%1/.zfrtemp\"").arg(da)));
    const QStringList kept = sandbox.logMessages().filter(QStringLiteral("Kept the backup"));
    QCOMPARE(kept.size(), 1);
    QVERIFY2(kept.first().endsWith(QStringLiteral("of the file \"%1\" ").arg(blocked)), qPrintable(kept.first()));
    QVERIFY(!sandbox.logHas(QStringLiteral("Debug"), QStringLiteral("[Molvane.exe] Enter openDataFile()")));
    QVERIFY(QFileInfo(da + QLatin1String("/.zfrtemp/journal")).isFile());

    QVERIFY(QDir(blocked).removeRecursively());
    checkRecoveryAndReinstall(sandbox);
}

void TestBrevantaCrash::callsReachTheDiskInOrder()
{
    // A kill keeps the page cache, so only the order of the calls shows what a power cut
    // would leave. Traced with the paths of the descriptors (-y).
    if (QStandardPaths::findExecutable(QStringLiteral("strace")).isEmpty())
        QSKIP("strace is not installed (tools/deps.sh installs it)");
    BrevantaSandbox sandbox;
    QVERIFY(prepare(sandbox));
    const QString trace = sandbox.root() + QLatin1String("/trace.txt");
    QCOMPARE(runTraced(sandbox, {QStringLiteral("-f"), QStringLiteral("-y"), QStringLiteral("-o"), trace,
                                 QStringLiteral("-e"),
                                 QStringLiteral("trace=openat,fsync,fdatasync,syncfs,rename,renameat,renameat2,unlink,unlinkat,linkat,mkdirat")}),
             0);
    QCOMPARE(TestFiles::snapshot(sandbox.downloadManagerDir()), m_newSnapshot);

    const QStringList calls = QString::fromLocal8Bit(TestFiles::readFile(trace)).split('\n');
    const QString backup = QStringLiteral("%1/.zfrtemp>").arg(sandbox.downloadManagerDir());
    const QString why = calls.join('\n');
    // Every staged file is made, then all of them are flushed, then the journal.
    const qsizetype lastStaged = findLastCall(calls, {QStringLiteral("openat("), QStringLiteral("\".zfr-"), QStringLiteral("O_CREAT")});
    const qsizetype stagedFlushed = findCall(calls, {QStringLiteral("syncfs(")}, lastStaged);
    const qsizetype journalFlushed = findCall(calls, {QStringLiteral("fdatasync("), QStringLiteral("/.zfrtemp/journal.new>")});
    QVERIFY2(lastStaged >= 0 && stagedFlushed > lastStaged && journalFlushed > stagedFlushed, qPrintable(why));
    // The journal under its final name, its folder flushed, and only then the first rename
    // of a staged file over its target.
    const qsizetype journalRenamed = findCall(calls, {QStringLiteral("renameat"), QStringLiteral("\"journal.new\""), QStringLiteral("\"journal\"")});
    const qsizetype folderFlushed = findCall(calls, {QStringLiteral("fsync("), backup}, journalRenamed);
    const qsizetype firstReplaced = findCall(calls, {QStringLiteral("renameat"), QStringLiteral("\".zfr-")});
    QVERIFY2(journalRenamed > journalFlushed && folderFlushed > journalRenamed && firstReplaced > folderFlushed, qPrintable(why));
    // A flush between the last rename and the journal's removal, which comes before the
    // removal of any old copy.
    const qsizetype lastReplaced = findLastCall(calls, {QStringLiteral("renameat"), QStringLiteral("\".zfr-")});
    const qsizetype journalRemoved = findCall(calls, {QStringLiteral("unlinkat("), backup, QStringLiteral("\"journal\", 0) = 0")});
    const qsizetype replacedFlushed = findCall(calls, {QStringLiteral("syncfs(")}, lastReplaced);
    QVERIFY2(replacedFlushed > lastReplaced && journalRemoved > replacedFlushed, qPrintable(why));
    QVERIFY2(findCall(calls, {QStringLiteral("fsync("), backup}, journalRemoved) > journalRemoved, qPrintable(why));
    const QRegularExpression oldCopyRemoval(QStringLiteral(".*unlinkat\\(\\d+<%1, \"\\d+\", 0\\) += 0.*")
                                                .arg(QRegularExpression::escape(backup)));
    const qsizetype firstOldCopyRemoved = calls.indexOf(oldCopyRemoval);
    QVERIFY2(firstOldCopyRemoved > journalRemoved, qPrintable(why));
}

void TestBrevantaCrash::failedFlushRollsBack_data()
{
    QTest::addColumn<QString>("inject");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<bool>("journalKept");
    QTest::newRow("staged files") << "syncfs:error=EIO:when=1"
                                  << "[FileRestore::flushStaged] Failed to flush the installed files to disk in \"%DA%\"" << false;
    QTest::newRow("journal") << "fdatasync:error=EIO:when=1"
                             << "[FileRestore::commit] Failed to write the journal \"%DA%/.zfrtemp/journal\"" << false;
    QTest::newRow("journal's folder") << "fsync:error=EIO:when=1"
                                      << "[FileRestore::commit] Failed to write the journal \"%DA%/.zfrtemp/journal\"" << false;
    QTest::newRow("replaced files") << "syncfs:error=EIO:when=2"
                                    << "[FileRestore::flushStaged] Failed to flush the installed files to disk in \"%DA%\"" << false;
    QTest::newRow("journal's removal") << "fsync:error=EIO:when=3"
                                       << "[FileRestore::removeAllBackups] Failed to remove the journal on disk \"%DA%/.zfrtemp/journal\"" << false;
    QTest::newRow("replaced and restored files") << "syncfs:error=EIO:when=2+"
                                                 << "[FileRestore::restoreAllFiles] Failed to flush the restored files to disk in \"%DA%\"" << true;
}

void TestBrevantaCrash::failedFlushRollsBack()
{
    // A flush that fails never lets the run end with 0: it rolls the installation back, or
    // keeps the journal for the next run, which rolls back before anything else.
    QFETCH(QString, inject);
    QFETCH(QString, warning);
    QFETCH(bool, journalKept);
    if (QStandardPaths::findExecutable(QStringLiteral("strace")).isEmpty())
        QSKIP("strace is not installed (tools/deps.sh installs it)");
    BrevantaSandbox sandbox;
    QVERIFY(prepare(sandbox));
    const QString da = sandbox.downloadManagerDir();
    QCOMPARE(runTraced(sandbox, {QStringLiteral("-f"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
                                 QStringLiteral("-e"), QStringLiteral("inject=") + inject}),
             6);
    QVERIFY2(sandbox.logHas(QStringLiteral("Warning"), warning.replace(QLatin1String("%DA%"), da)), qPrintable(sandbox.logText()));
    QCOMPARE(QFileInfo::exists(da + QLatin1String("/.zfrtemp/journal")), journalKept);
    if (!journalKept)
        QCOMPARE(TestFiles::snapshot(da), m_oldSnapshot);
    checkOldOrNew(sandbox);
    checkRecoveryAndReinstall(sandbox);
}

QTEST_GUILESS_MAIN(TestBrevantaCrash)
#include "tst_brevantacrash.moc"
