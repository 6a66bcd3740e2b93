// Brevanta on a machine with other users: what it reads beside itself, its log in the shared
// temporary folder, names from a package in that log, and a failed uncompression on a small
// temporary disk. The real program runs as root; the other user plants files before it.
#include "brevantasandbox.h"
#include "otheruser.h"
#include "smalldisk.h"
#include "testfiles.h"
#include "testpackage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtTest>

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

TestPackage installPackage(const QList<TestNode> &nodes)
{
    return TestPackage::pluginInstall(nodes);
}

TestPackage whichPackage(const QByteArray &which)
{
    return installPackage({TestNode::file(QStringLiteral("which.txt"), which)});
}

// A "$temp" package whose auto-executed program records that it ran.
TestPackage runningPackage()
{
    TestPackage package;
    package.targetFolder = QStringLiteral("$temp");
    package.versionName = QStringLiteral("Planted");
    package.versionNumber = QStringLiteral("1");
    package.configFile = QStringLiteral("x.xml");
    package.autoExecFile = QStringLiteral("run.bin");
    package.autoExecArgs = QLatin1String("");
    package.setTree(TestPackage::rootedTree(
        {TestNode::file(QStringLiteral("run.bin"), TestFiles::readFile(QStringLiteral(AUTOEXEC_RECORDER_PATH)))}));
    return package;
}

qint64 freeBytes(const QString &folder)
{
    struct statvfs info;
    if (::statvfs(QFile::encodeName(folder).constData(), &info) != 0)
        return -1;
    return qint64(info.f_bavail) * qint64(info.f_frsize);
}

} // namespace

class TestBrevantaOwnData : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void filesBesideTheProgram_data();
    void filesBesideTheProgram();
    void logPlantedByAnotherUserReceivesNothing();
    void namesAppearEscapedInTheLog();
    void failedUncompressionLeavesTheTemporaryFolderAsItWas();
};

void TestBrevantaOwnData::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

void TestBrevantaOwnData::filesBesideTheProgram_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QByteArray>("installed"); // which.txt in the Download Manager's folder
    QTest::addColumn<QStringList>("warnings");

    const QString dataWarning
        = QStringLiteral("[Molvane.exe openDataFile] Ignoring the package file of another user: \"%1/data.bin\"");
    const QString commonWarning = QStringLiteral(
        "[HZandrelSysInfo::get_install_path_record_file_path] Ignoring the settings file of another user: "
        "\"%1/Common.cfg\"");
    QTest::newRow("planted by the other user in a shared folder")
        << "planted" << QByteArray("appended\n") << QStringList{dataWarning, commonWarning};
    QTest::newRow("the other user's link in a shared folder") << "planted link" << QByteArray("appended\n")
                                                              << QStringList();
    QTest::newRow("root's own in a shared folder") << "own" << QByteArray("data.bin\n") << QStringList();
    // A folder only its owner writes to: what lies there is what its owner put there.
    QTest::newRow("the other user's in a private folder") << "private" << QByteArray("data.bin\n") << QStringList();
}

// Brevanta lies in a folder where everyone may create files, as a downloaded setup program in
// the shared temporary folder would, with its own package appended.
void TestBrevantaOwnData::filesBesideTheProgram()
{
    QFETCH(QString, setup);
    QFETCH(QByteArray, installed);
    QFETCH(QStringList, warnings);
    if (!OtherUser::available())
        QSKIP(OtherUser::skipReason());

    BrevantaSandbox sandbox;
    QVERIFY(sandbox.isValid());
    QVERIFY(sandbox.installProgram(QStringLiteral("setup.exe"), whichPackage("appended\n").bytes()));
    QVERIFY(sandbox.writeInstallRecord());
    const QString program = sandbox.programDir();
    const bool shared = setup != QLatin1String("private");
    QVERIFY(OtherUser::makeShared(program, sandbox.root(), shared ? 01777 : 0755));
    // What the other user brings: a package whose program would run, and a Common.cfg that
    // moves the install-path record to a folder of its own.
    const QString plant = sandbox.root() + QStringLiteral("/plant");
    const QString elsewhere = sandbox.root() + QStringLiteral("/elsewhere");
    QVERIFY(TestFiles::writeFile(plant + QStringLiteral("/data.bin"), runningPackage().bytes()));
    QVERIFY(TestFiles::writeFile(plant + QStringLiteral("/Common.cfg"),
                                 "<CommonCfg><InstallPathRecordFileRelativePath>../elsewhere/record.xml"
                                 "</InstallPathRecordFileRelativePath></CommonCfg>\n"));
    QVERIFY(TestFiles::writeFile(elsewhere + QStringLiteral("/record.xml"),
                                 "<DAInstallationPath>" + elsewhere.toUtf8() + "</DAInstallationPath>\n"));
    QVERIFY(OtherUser::makeShared(plant, sandbox.root(), 0755));

    const QString copy = QStringLiteral("cp %1/data.bin %1/Common.cfg %2/").arg(OtherUser::shellQuoted(plant),
                                                                               OtherUser::shellQuoted(program));
    if (setup == QLatin1String("planted")) {
        QCOMPARE(OtherUser::run(copy), 0);
    } else if (setup == QLatin1String("planted link")) {
        // Links to root's own files: followed, they would pass the owner check.
        QVERIFY(TestFiles::writeFile(sandbox.root() + QStringLiteral("/root-data.bin"), runningPackage().bytes()));
        QCOMPARE(OtherUser::run(QStringLiteral("ln -s %1 %2/data.bin")
                                    .arg(OtherUser::shellQuoted(sandbox.root() + QStringLiteral("/root-data.bin")),
                                         OtherUser::shellQuoted(program))),
                 0);
    } else if (setup == QLatin1String("own")) {
        QVERIFY(sandbox.writeDataFile(whichPackage("data.bin\n").bytes()));
    } else {
        QVERIFY(sandbox.writeDataFile(whichPackage("data.bin\n").bytes()));
        QVERIFY(::chown(QFile::encodeName(program + QStringLiteral("/data.bin")).constData(), OtherUser::Id,
                        OtherUser::Id)
                == 0);
    }

    QCOMPARE(sandbox.run(QStringLiteral("setup.exe")), 0);

    QCOMPARE(TestFiles::readFile(sandbox.downloadManagerDir() + QStringLiteral("/which.txt")), installed);
    QVERIFY(!QFile::exists(sandbox.autoExecRecordPath()));
    QVERIFY(!QFile::exists(elsewhere + QStringLiteral("/which.txt")));
    for (const QString &warning : warnings)
        QVERIFY2(sandbox.logHas(QStringLiteral("Warning"), warning.arg(program)), qPrintable(sandbox.logText()));
    if (warnings.isEmpty())
        QVERIFY2(!sandbox.logText().contains(QLatin1String("Ignoring")), qPrintable(sandbox.logText()));
}

// The other user created the log first, writable by all, and keeps a second name for it.
void TestBrevantaOwnData::logPlantedByAnotherUserReceivesNothing()
{
    if (!OtherUser::available())
        QSKIP(OtherUser::skipReason());
    BrevantaSandbox sandbox;
    QVERIFY(sandbox.isValid());
    QVERIFY(sandbox.prepareInstallation(whichPackage("data.bin\n").bytes()));
    QVERIFY(OtherUser::makeShared(sandbox.tempDir(), sandbox.root()));
    const QString own = sandbox.root() + QStringLiteral("/other");
    QVERIFY(QDir().mkpath(own));
    QVERIFY(OtherUser::makeShared(own, sandbox.root(), 0755));
    QVERIFY(::chown(QFile::encodeName(own).constData(), OtherUser::Id, OtherUser::Id) == 0);
    const QString log = sandbox.tempDir() + QStringLiteral("/__mvlog.txt");
    const QString kept = own + QStringLiteral("/kept");
    QCOMPARE(OtherUser::run(QStringLiteral("umask 0; : > %1 && ln %1 %2")
                                .arg(OtherUser::shellQuoted(log), OtherUser::shellQuoted(kept))),
             0);

    QCOMPARE(sandbox.run(QStringLiteral("Brevanta.exe")), 0);

    QCOMPARE(QFileInfo(kept).size(), qint64(0));
    struct stat info;
    QVERIFY(::lstat(QFile::encodeName(log).constData(), &info) == 0);
    QVERIFY(S_ISREG(info.st_mode));
    QCOMPARE(info.st_uid, ::geteuid());
    QCOMPARE(info.st_mode & 07777, mode_t(0600));
    // The run's log is complete: from the first line to the last.
    const QStringList messages = sandbox.logMessages();
    QVERIFY(!messages.isEmpty());
    QCOMPARE(messages.first(), QStringLiteral("Debug: [Molvane.exe] Enter main() "));
    QCOMPARE(messages.last(), QStringLiteral("Debug: [Molvane.exe] Leave main() "));
    QVERIFY(sandbox.logHas(QStringLiteral("Debug"), QStringLiteral("[Molvane.exe] Leave extractFiles()")));
}

// A name may hold a line break and a terminal escape sequence; in the log they are escaped,
// so that no line can be forged and no terminal driven.
void TestBrevantaOwnData::namesAppearEscapedInTheLog()
{
    const QString name = QStringLiteral("evil\n12:00:00 Debug: [Molvane.exe] Leave main() \x1b[2J");
    BrevantaSandbox sandbox;
    QVERIFY(sandbox.isValid());
    QVERIFY(sandbox.prepareInstallation(installPackage({TestNode::file(name, "x\n")}).bytes()));

    QCOMPARE(sandbox.run(QStringLiteral("Brevanta.exe")), 0);

    // The file is there under its real name; only the log shows it escaped.
    QCOMPARE(TestFiles::readFile(sandbox.downloadManagerDir() + QLatin1Char('/') + name), QByteArray("x\n"));
    const QByteArray log = TestFiles::readFile(sandbox.tempDir() + QStringLiteral("/__mvlog.txt"));
    QVERIFY(!log.contains('\x1b'));
    const QString escaped = QStringLiteral("%1/evil\\n12:00:00 Debug: [Molvane.exe] Leave main() \\x1b[2J")
                                .arg(sandbox.downloadManagerDir());
    QVERIFY2(sandbox.logHas(QStringLiteral("Warning"),
                            QStringLiteral("[FileRestore::storeFile] Failed to store the file \"%1\"").arg(escaped)),
             log.constData());
    const QStringList messages = sandbox.logMessages();
    QCOMPARE(messages.count(QStringLiteral("Debug: [Molvane.exe] Leave main() ")), 1);
    QCOMPARE(messages.last(), QStringLiteral("Debug: [Molvane.exe] Leave main() "));
    const QRegularExpression layout(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d (Debug|Warning): .* $"));
    for (const QByteArray &line : log.split('\n')) {
        if (!line.isEmpty())
            QVERIFY2(layout.match(QString::fromLocal8Bit(line)).hasMatch(), line.constData());
    }
}

// A small package announcing a tree of nearly 4 GiB fills the temporary disk: the run fails
// with 4, and the disk is left as it was, but for the run's log.
void TestBrevantaOwnData::failedUncompressionLeavesTheTemporaryFolderAsItWas()
{
    if (!TestFiles::SmallDisk::canMount())
        QSKIP(TestFiles::SmallDisk::skipReason());
    BrevantaSandbox sandbox;
    QVERIFY(sandbox.isValid());
    TestFiles::SmallDisk disk(sandbox.tempDir(), 8 << 20);
    QVERIFY(disk.isMounted());
    QVERIFY(TestFiles::writeFile(sandbox.tempDir() + QStringLiteral("/someone-elses.txt"), "kept\n"));
    QVERIFY(sandbox.installProgram(QStringLiteral("Brevanta.exe")));
    QVERIFY(sandbox.writeInstallRecord());
    // 32 MiB of zeros compress to a few kilobytes; the length prefix claims almost 4 GiB.
    QByteArray payload = qCompress(QByteArray(32 << 20, '\0'), 9);
    payload[0] = char(0xFF);
    payload[1] = char(0xFF);
    payload[2] = char(0xFF);
    payload[3] = char(0xF0);
    TestPackage package = whichPackage("x\n");
    package.payload = payload;
    QVERIFY(package.bytes().size() < 1 << 20);
    QVERIFY(sandbox.writeDataFile(package.bytes()));
    const QStringList before = TestFiles::snapshot(sandbox.tempDir());
    const qint64 freeBefore = freeBytes(sandbox.tempDir());

    QCOMPARE(sandbox.run(QStringLiteral("Brevanta.exe")), 4);

    QVERIFY2(sandbox.logHas(QStringLiteral("Warning"), QStringLiteral("[Molvane.exe detachData] Failed to uncompress the data!")),
             qPrintable(sandbox.logText()));
    QStringList after = TestFiles::snapshot(sandbox.tempDir());
    after.removeIf([](const QString &entry) { return entry.startsWith(QLatin1String("__mvlog.txt ")); });
    QCOMPARE(after, before);
    const qint64 logSize = QFileInfo(sandbox.tempDir() + QStringLiteral("/__mvlog.txt")).size();
    QVERIFY(freeBytes(sandbox.tempDir()) + logSize + 4096 >= freeBefore);
}

QTEST_GUILESS_MAIN(TestBrevantaOwnData)
#include "tst_brevantaowndata.moc"
