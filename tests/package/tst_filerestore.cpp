#include "filerestore.h"
#include "privatemounts.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray readFile(const QString &path)
{
    return TestFiles::readFile(path, "<missing>");
}

mode_t modeOf(const QString &path)
{
    struct stat info {};
    ::lstat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 07777;
}

} // namespace

class TestFileRestore : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void createsPrivateBackupFolder();
    void restoresReplacedFilesAndDeletesNewOnes();
    void backupCopiesAreNamedAndPlaceholdersGo();
    void removeAllBackupsEmptiesFolderAndLists();
    void restoreWithoutPairsTouchesNothing();
    void successLeavesNoBackupFolder();
    void leftoverCopiesKeepTheFolder();
    void unsafeSharedFolderIsNotUsed_data();
    void unsafeSharedFolderIsNotUsed();
    void refusesWhatCannotBeBackedUp_data();
    void refusesWhatCannotBeBackedUp();
    void restoreOnFullDiskGivesOldBytesAndModes();
    void restoreThatDiskRefusesKeepsTheBackup();
    void removesFoldersTheInstallationCreated();
    void restoresFileWithLongestName();
    void noTemporaryFolderStoresNothing();

private:
    std::unique_ptr<QTemporaryDir> m_tmp;
    std::unique_ptr<QTemporaryDir> m_target;
    QString m_sharedBackup;
};

void TestFileRestore::init()
{
    QTest::failOnWarning(QRegularExpression(".*"));
    m_tmp = std::make_unique<QTemporaryDir>();
    m_target = std::make_unique<QTemporaryDir>();
    QVERIFY(m_tmp->isValid() && m_target->isValid());
    qputenv("TMPDIR", QFile::encodeName(m_tmp->path()));
    m_sharedBackup = QDir::tempPath() + "/zfrtemp";
    QCOMPARE(m_sharedBackup, m_tmp->path() + "/zfrtemp");
}

void TestFileRestore::cleanup()
{
    qunsetenv("TMPDIR");
}

void TestFileRestore::createsPrivateBackupFolder()
{
    FileRestore restore;
    QCOMPARE(restore.backupDirPath(), m_sharedBackup);
    QVERIFY(QFileInfo(m_sharedBackup).isDir());
    QCOMPARE(modeOf(m_sharedBackup), mode_t(0700));
}

void TestFileRestore::restoresReplacedFilesAndDeletesNewOnes()
{
    const QString existing = m_target->filePath("existing.txt");
    const QString readOnly = m_target->filePath("readonly.txt");
    const QString fresh = m_target->filePath("fresh.txt");
    TestFiles::writeFileOrFail(existing, "old existing");
    TestFiles::writeFileOrFail(readOnly, "old read-only");
    QVERIFY(QFile::setPermissions(readOnly, QFile::ReadOwner));
    {
        FileRestore restore;
        QVERIFY(restore.storeFile(existing));
        QVERIFY(restore.storeFile(readOnly));
        QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral(
            "[FileRestore::storeFile] Failed to store the file \"%1\"").arg(fresh)));
        QVERIFY(restore.storeFile(fresh));
        QCOMPARE(restore.storedFilePaths(), QStringList({existing, readOnly, fresh}));
        QCOMPARE(restore.backupPaths().size(), 3);

        // The extraction replaces two files, creates one, then fails.
        TestFiles::writeFileOrFail(existing, "new content");
        QVERIFY(QFile::remove(readOnly));
        TestFiles::writeFileOrFail(readOnly, "new read-only");
        TestFiles::writeFileOrFail(fresh, "brand new");

        QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral(
            "[FileRestore::restoreAllFiles] Failed to restore the file \"%1\"").arg(fresh)));
        QVERIFY(!restore.restoreAllFiles());
        QCOMPARE(readFile(existing), QByteArray("old existing"));
        QCOMPARE(readFile(readOnly), QByteArray("old read-only"));
        QVERIFY(!QFileInfo::exists(fresh));
        // The pairs stay until the backups are removed.
        QCOMPARE(restore.storedFilePaths().size(), 3);
    }
    QVERIFY(!QFileInfo::exists(m_sharedBackup));
}

void TestFileRestore::backupCopiesAreNamedAndPlaceholdersGo()
{
    const QString file = m_target->filePath("a.txt");
    TestFiles::writeFileOrFail(file, "content");
    FileRestore restore;
    QVERIFY(restore.storeFile(file));
    QVERIFY(restore.storeFile(file));
    const QStringList backups = restore.backupPaths();
    QCOMPARE(backups.size(), 2);
    QVERIFY(backups.at(0) != backups.at(1));
    const QRegularExpression name("^" + QRegularExpression::escape(m_sharedBackup) + "/zfr\\.[^/]{6}_t$");
    for (const QString &backup : backups) {
        QVERIFY2(name.match(backup).hasMatch(), qPrintable(backup));
        QCOMPARE(readFile(backup), QByteArray("content"));
    }
    QStringList names = QDir(m_sharedBackup).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(names.size(), 2);
    for (const QString &entry : names)
        QVERIFY(entry.endsWith("_t"));
}

void TestFileRestore::removeAllBackupsEmptiesFolderAndLists()
{
    const QString file = m_target->filePath("a.txt");
    TestFiles::writeFileOrFail(file, "content");
    FileRestore restore;
    QVERIFY(restore.storeFile(file));
    restore.removeAllBackups();
    QVERIFY(restore.storedFilePaths().isEmpty());
    QVERIFY(restore.backupPaths().isEmpty());
    QVERIFY(QDir(m_sharedBackup).isEmpty());
    QCOMPARE(readFile(file), QByteArray("content"));
    QVERIFY(restore.restoreAllFiles());
}

void TestFileRestore::restoreWithoutPairsTouchesNothing()
{
    const QString file = m_target->filePath("a.txt");
    TestFiles::writeFileOrFail(file, "content");
    FileRestore restore;
    QVERIFY(restore.restoreAllFiles());
    QCOMPARE(readFile(file), QByteArray("content"));
}

void TestFileRestore::successLeavesNoBackupFolder()
{
    const QString file = m_target->filePath("a.txt");
    TestFiles::writeFileOrFail(file, "old");
    {
        FileRestore restore;
        QVERIFY(restore.storeFile(file));
        TestFiles::writeFileOrFail(file, "new");
        restore.removeAllBackups();
    }
    QCOMPARE(readFile(file), QByteArray("new"));
    QVERIFY(!QFileInfo::exists(m_sharedBackup));
}

void TestFileRestore::leftoverCopiesKeepTheFolder()
{
    // Copies of a run that was killed stay where they are; a later run leaves them alone.
    QVERIFY(QDir().mkdir(m_sharedBackup));
    QVERIFY(QFile::setPermissions(m_sharedBackup, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    TestFiles::writeFileOrFail(m_sharedBackup + "/zfr.OLD123_t", "left over");
    {
        FileRestore restore;
        QCOMPARE(restore.backupDirPath(), m_sharedBackup);
    }
    QCOMPARE(readFile(m_sharedBackup + "/zfr.OLD123_t"), QByteArray("left over"));
}

void TestFileRestore::unsafeSharedFolderIsNotUsed_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("symbolic link to a folder") << "link";
    QTest::newRow("plain file") << "file";
    QTest::newRow("someone else's folder") << "foreign";
}

void TestFileRestore::unsafeSharedFolderIsNotUsed()
{
    QFETCH(QString, kind);
    const QString planted = m_target->filePath("planted");
    QVERIFY(QDir().mkdir(planted));
    if (kind == "link")
        QVERIFY(QFile::link(planted, m_sharedBackup));
    else if (kind == "file")
        TestFiles::writeFileOrFail(m_sharedBackup, "not a folder");
    else if (!QDir().mkdir(m_sharedBackup)
             || ::chown(QFile::encodeName(m_sharedBackup).constData(), 65534, 65534) != 0)
        QSKIP("handing a folder to another user needs root");

    const QString file = m_target->filePath("a.txt");
    TestFiles::writeFileOrFail(file, "content");
    QString used;
    {
        FileRestore restore;
        used = restore.backupDirPath();
        QVERIFY(!used.isEmpty());
        QVERIFY(used != m_sharedBackup);
        QVERIFY(used.startsWith(m_tmp->path() + "/zfrtemp."));
        QCOMPARE(modeOf(used), mode_t(0700));
        QVERIFY(restore.storeFile(file));
        QVERIFY(restore.backupPaths().first().startsWith(used + "/"));
        QVERIFY(QDir(planted).isEmpty());
    }
    QVERIFY(!QFileInfo::exists(used));
    QVERIFY(QFileInfo::exists(m_sharedBackup) || QFileInfo(m_sharedBackup).isSymLink());
}

void TestFileRestore::refusesWhatCannotBeBackedUp_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("warning");
    QTest::newRow("backup disk full") << "full" << "Failed to back up the existing file";
    QTest::newRow("symbolic link") << "link" << "Refused to replace what is not a regular file:";
    QTest::newRow("named pipe") << "pipe" << "Refused to replace what is not a regular file:";
}

void TestFileRestore::refusesWhatCannotBeBackedUp()
{
    QFETCH(QString, kind);
    QFETCH(QString, warning);

    std::unique_ptr<PrivateMounts::Mount> disk;
    const QString small = m_target->filePath("small.txt");
    const QString path = m_target->filePath("target");
    TestFiles::writeFileOrFail(small, "small");
    if (kind == "full") {
        if (!PrivateMounts::canMount())
            QSKIP("a full disk is a tmpfs mounted as root");
        disk = std::make_unique<PrivateMounts::Mount>(PrivateMounts::Mount::Tmpfs, m_tmp->path(), "size=32k");
        QVERIFY2(disk->isMounted(), qPrintable(disk->error()));
        TestFiles::writeFileOrFail(path, QByteArray(100000, 'o'));
    } else if (kind == "link") {
        TestFiles::writeFileOrFail(m_target->filePath("elsewhere"), "elsewhere");
        QVERIFY(QFile::link(m_target->filePath("elsewhere"), path));
    } else {
        QVERIFY(TestFiles::makeFifo(path));
    }
    const QStringList before = TestFiles::snapshot(m_target->path());

    FileRestore restore;
    QVERIFY(restore.storeFile(small));
    QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("[FileRestore::storeFile] %1 \"%2\"").arg(warning, path)));
    QVERIFY(!restore.storeFile(path));
    // Nothing is recorded for it, and no partial copy stays beside the good one.
    QCOMPARE(restore.storedFilePaths(), QStringList{small});
    QCOMPARE(QDir(restore.backupDirPath()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    QCOMPARE(readFile(restore.backupPaths().first()), QByteArray("small"));
    QCOMPARE(TestFiles::snapshot(m_target->path()), before);
}

void TestFileRestore::restoreOnFullDiskGivesOldBytesAndModes()
{
    // The installation replaced two files, created one and a folder, and filled the disk
    // with its last file. The restore needs that space back first.
    if (!PrivateMounts::canMount())
        QSKIP("a full disk is a tmpfs mounted as root");
    PrivateMounts::Mount disk(PrivateMounts::Mount::Tmpfs, m_target->path(), "size=64k");
    QVERIFY2(disk.isMounted(), qPrintable(disk.error()));
    const QString replaced = m_target->filePath("replaced.bin");
    const QString readOnly = m_target->filePath("readonly.txt");
    const QString fresh = m_target->filePath("fresh.bin");
    TestFiles::writeFileOrFail(replaced, QByteArray(30000, 'o'));
    QVERIFY(QFile::setPermissions(replaced, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
    TestFiles::writeFileOrFail(readOnly, "old read-only");
    QVERIFY(QFile::setPermissions(readOnly, QFile::ReadOwner));
    const QStringList before = TestFiles::snapshot(m_target->path());
    {
        FileRestore restore;
        QVERIFY(restore.storeFile(replaced));
        QVERIFY(restore.storeFile(readOnly));
        QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral(
            "[FileRestore::storeFile] Failed to store the file \"%1\"").arg(fresh)));
        QVERIFY(restore.storeFile(fresh));

        TestFiles::writeFileOrFail(readOnly, "new");
        QVERIFY(QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        TestFiles::writeFileOrFail(replaced, "new");
        QVERIFY(PrivateMounts::fillDisk(fresh));

        QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral(
            "[FileRestore::restoreAllFiles] Failed to restore the file \"%1\"").arg(fresh)));
        QVERIFY(!restore.restoreAllFiles());
        QVERIFY(restore.keptBackupPaths().isEmpty());
        QCOMPARE(TestFiles::snapshot(m_target->path()), before);
    }
    QVERIFY(!QFileInfo::exists(m_sharedBackup));
}

void TestFileRestore::restoreThatDiskRefusesKeepsTheBackup()
{
    // Something else fills the disk after the installation: the old file cannot be written
    // back even in the space of the new one. Its backup is the only good copy and stays.
    if (!PrivateMounts::canMount())
        QSKIP("a full disk is a tmpfs mounted as root");
    PrivateMounts::Mount disk(PrivateMounts::Mount::Tmpfs, m_target->path(), "size=64k");
    QVERIFY2(disk.isMounted(), qPrintable(disk.error()));
    const QString big = m_target->filePath("big.bin");
    const QString untouched = m_target->filePath("untouched.txt");
    const QByteArray oldBytes(20000, 'o');
    TestFiles::writeFileOrFail(big, oldBytes);
    TestFiles::writeFileOrFail(untouched, "untouched");
    QString backup;
    {
        FileRestore restore;
        QVERIFY(restore.storeFile(big));
        QVERIFY(restore.storeFile(untouched));
        backup = restore.backupPaths().first();
        TestFiles::writeFileOrFail(big, "new");
        QVERIFY(PrivateMounts::fillDisk(m_target->filePath("other")));

        QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral(
            "[FileRestore::restoreAllFiles] Failed to restore the file \"%1\"").arg(big)));
        QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral(
            "[FileRestore::restoreAllFiles] Kept the backup \"%1\" of the file \"%2\"").arg(backup, big)));
        QVERIFY(!restore.restoreAllFiles());
        QCOMPARE(restore.keptBackupPaths(), QStringList{backup});
        QCOMPARE(readFile(untouched), QByteArray("untouched"));
        restore.removeAllBackups();
    }
    // The kept copy holds the old bytes, and its folder stays with it; nothing else is left.
    QCOMPARE(readFile(backup), oldBytes);
    QCOMPARE(QDir(m_sharedBackup).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(backup).fileName()});
    // No temporary file of the restore is left beside the target.
    QCOMPARE(QDir(m_target->path()).entryList(QDir::Files | QDir::Hidden).filter(".zfr"), QStringList());
}

void TestFileRestore::removesFoldersTheInstallationCreated()
{
    const QString kept = m_target->filePath("existing");
    const QString outer = m_target->filePath("new");
    const QString inner = m_target->filePath("new/inner");
    const QString holding = m_target->filePath("holding");
    QVERIFY(QDir().mkpath(kept));
    FileRestore restore;
    restore.storeNewFolder(outer);
    restore.storeNewFolder(inner);
    restore.storeNewFolder(holding);
    QVERIFY(QDir().mkpath(inner));
    // A folder that holds something the restore did not put there stays.
    TestFiles::writeFileOrFail(holding + "/someone-else.txt", "x");
    QVERIFY(restore.restoreAllFiles());
    QCOMPARE(TestFiles::listing(m_target->path()), (QStringList{"existing/", "holding/", "holding/someone-else.txt=x"}));
}

void TestFileRestore::restoresFileWithLongestName()
{
    // The temporary file beside it must not need a longer name than the file has.
    const QString file = m_target->filePath(QString(255, 'n'));
    TestFiles::writeFileOrFail(file, "old");
    FileRestore restore;
    QVERIFY(restore.storeFile(file));
    TestFiles::writeFileOrFail(file, "new");
    QVERIFY(restore.restoreAllFiles());
    QCOMPARE(readFile(file), QByteArray("old"));
    QCOMPARE(QDir(m_target->path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

void TestFileRestore::noTemporaryFolderStoresNothing()
{
    if (!PrivateMounts::canMount())
        QSKIP("a read-only /tmp is mounted as root");
    const QString file = m_target->filePath("a.txt");
    TestFiles::writeFileOrFail(file, "content");
    qputenv("TMPDIR", QFile::encodeName(m_tmp->filePath("missing")));
    PrivateMounts::Mount readOnlyTmp(PrivateMounts::Mount::ReadOnlyView, QStringLiteral("/tmp"));
    QVERIFY2(readOnlyTmp.isMounted(), qPrintable(readOnlyTmp.error()));
    FileRestore restore;
    QCOMPARE(restore.backupDirPath(), QString());
    QTest::ignoreMessage(QtWarningMsg, "[FileRestore::storeFile] Failed to open a temporary file!");
    QVERIFY(!restore.storeFile(file));
    QVERIFY(!QFileInfo::exists("/zfrtemp"));
}

QTEST_GUILESS_MAIN(TestFileRestore)
#include "tst_filerestore.moc"
