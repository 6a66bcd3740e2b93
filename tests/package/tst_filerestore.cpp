#include "filerestore.h"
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

QTEST_GUILESS_MAIN(TestFileRestore)
#include "tst_filerestore.moc"
