/*
 * Drives FileRestore through a replacement of files in a temporary folder, stops it at different
 * points and checks what is left on disk. The calls follow an order: begin, storeFile for the
 * files to replace or add, commit to finish the journal, staging of the new contents, flushStaged
 * and replaceAll. After that removeAllBackups settles on the new files, while restoreAllFiles
 * brings the old ones back; recover does this from the journal once the object is gone. The helper
 * install walks this path up to a chosen stage, and a snapshot taken before begin shows whether
 * the old state has returned.
 */
#include "filerestore.h"
#include "smalldisk.h"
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

// Uses lstat, so a symbolic link is described itself and not its target. The struct starts zeroed:
// a path that is missing shows a link count of 0, which matches none of the counts expected below.
struct stat statOf(const QString &path)
{
    struct stat info {};
    ::lstat(QFile::encodeName(path).constData(), &info);
    return info;
}

// How far an installation got before it stopped.
enum class Reached { Recorded, Committed, Staged, HalfReplaced, Replaced };

} // namespace

// Qt Test calls init before a test function and again for each of its data rows, so no row sees
// the files of another. A slot ending in _data fills the table for the slot of the same name.
class TestFileRestore : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void oldCopiesAreLinksBesideTheTarget();
    void successLeavesOldCopiesNowhere();
    void failedInstallationIsRolledBack_data();
    void failedInstallationIsRolledBack();
    void recoverRollsBackAKilledInstallation_data();
    void recoverRollsBackAKilledInstallation();
    void recoverWithNothingThereTouchesNothing();
    void refusesWhatCannotBeBackedUp_data();
    void refusesWhatCannotBeBackedUp();
    void existingBackupFolderIsNotUsed_data();
    void existingBackupFolderIsNotUsed();
    void rollbackThatCannotFinishKeepsJournalAndCopies();
    void rollbackOnFullDisk();
    void stagingNameFitsBesideLongestName();
    void stagingFollowsTheJournal();

private:
    // The old installation: a replaced file (read-only), a replaced file in a folder, and a
    // file that the installation leaves alone.
    void writeOldInstallation();
    // Runs an installation of two replaced files, one new file in a new folder and one new
    // file at the top, up to the point reached. The object is left at that point.
    void install(FileRestore &restore, Reached reached);

    // Owns the folder on disk. Assigning a new one in init destroys the previous object, which
    // removes its folder.
    std::unique_ptr<QTemporaryDir> m_target;
    // The installation folder, one level below the temporary folder, so that a test can also put
    // things outside the target and watch them.
    QString m_dir;
    // Set by writeOldInstallation alone. A test that compares with it has to call that first, or
    // it would see the value of an earlier test.
    QStringList m_oldSnapshot;
};

void TestFileRestore::init()
{
    // Turns a warning that was not announced with ignoreMessage into a failure. An announced line
    // that does not come fails as well, so the announcements below are exact expectations about
    // what FileRestore reports.
    QTest::failOnWarning(QRegularExpression(".*"));
    m_target = std::make_unique<QTemporaryDir>();
    QVERIFY(m_target->isValid());
    m_dir = m_target->path() + "/DA";
    QVERIFY(QDir().mkpath(m_dir));
}

void TestFileRestore::writeOldInstallation()
{
    TestFiles::writeFileOrFail(m_dir + "/readme.txt", "old readme");
    // Gives mode 0404: the installation has to replace this file although its owner may not write
    // to it, and the rollback has to bring it back.
    QVERIFY(QFile::setPermissions(m_dir + "/readme.txt", QFile::ReadOwner | QFile::ReadOther));
    QVERIFY(QDir().mkpath(m_dir + "/Plugin"));
    TestFiles::writeFileOrFail(m_dir + "/Plugin/core.bin", "old core");
    TestFiles::writeFileOrFail(m_dir + "/Plugin/keep.txt", "kept");
    // Taken last, after the permissions are set, and before begin makes the backup folder inside
    // the same directory. Either order changed would make a correct rollback look different.
    m_oldSnapshot = TestFiles::snapshot(m_dir);
}

// A failed QVERIFY in here returns from this function, not from the calling test. The test is then
// already counted as failed, whatever its later checks give.
void TestFileRestore::install(FileRestore &restore, Reached reached)
{
    // The position in this list becomes the number in the journal: readme.txt is 0,
    // Plugin/core.bin 1, fresh.txt 2 and zlast.txt 3. The tests rely on it when they look for the
    // old copy named "1".
    const QStringList files = {"readme.txt", "Plugin/core.bin", "Plugin/New/fresh.txt", "zlast.txt"};
    QVERIFY(restore.begin());
    for (const QString &file : files) {
        const QString path = m_dir + '/' + file;
        // A file that does not exist yet has no old copy to keep. storeFile warns about it but
        // still returns true, since the rollback must know which files are new; here that concerns
        // fresh.txt and zlast.txt.
        if (!QFileInfo::exists(path)) {
            QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral(
                "[FileRestore::storeFile] Failed to store the file \"%1\"").arg(path)));
        }
        if (file == "Plugin/New/fresh.txt")
            restore.storeNewFolder(m_dir + "/Plugin/New");
        QVERIFY(restore.storeFile(path));
    }
    if (reached == Reached::Recorded)
        return;
    QVERIFY(restore.commit());
    if (reached == Reached::Committed)
        return;
    // The folder is made after commit, so the journal that records it is finished before there is
    // anything to undo.
    QVERIFY(QDir().mkpath(m_dir + "/Plugin/New"));
    // Same order as the storeFile calls above, because staging names are handed out along the
    // journal.
    for (const QString &file : files) {
        const QString staging = restore.nextStagingPath(m_dir + '/' + file);
        // The staged file must stand in the folder of its target, where a rename can put it in
        // place without copying data.
        QCOMPARE(QFileInfo(staging).absolutePath(), QFileInfo(m_dir + '/' + file).absolutePath());
        TestFiles::writeFileOrFail(staging, "new " + file.toUtf8());
    }
    QVERIFY(restore.flushStaged());
    if (reached == Reached::Staged)
        return;
    if (reached == Reached::HalfReplaced) {
        // The callback yields false for calls 1 and 2 and true for call 3 (3 > 2), which makes
        // replaceAll stop and return false. The static pointer lets the lambda do without a
        // capture, so it can convert to a plain function pointer, while the counter itself is
        // local and starts at 0 for every installation.
        int calls = 0;
        static int *counter = nullptr;
        counter = &calls;
        QVERIFY(!restore.replaceAll([] { return ++*counter > 2; }));
        return;
    }
    QVERIFY(restore.replaceAll());
}

void TestFileRestore::oldCopiesAreLinksBesideTheTarget()
{
    writeOldInstallation();
    const struct stat before = statOf(m_dir + "/Plugin/core.bin");
    FileRestore restore(m_dir);
    install(restore, Reached::Committed);
    QCOMPARE(restore.backupDirPath(), m_dir + "/.zfrtemp");
    // The mask 07777 drops the file type bits and keeps the permission bits with setuid, setgid
    // and sticky, so an extra bit would show too.
    QCOMPARE(statOf(restore.backupDirPath()).st_mode & 07777, mode_t(0700));
    QVERIFY(QFileInfo(restore.journalPath()).isFile());
    // Numbered by the file's place in the journal; the old file itself, not a copy.
    const struct stat copy = statOf(restore.backupDirPath() + "/1");
    // An equal inode number proves a hard link. The count of 2 stands for the two names,
    // Plugin/core.bin and .zfrtemp/1.
    QCOMPARE(copy.st_ino, before.st_ino);
    QCOMPARE(copy.st_nlink, nlink_t(2));
    // Four files were stored, yet numbers 2 and 3 are absent: they belong to the new files, which
    // have no old content.
    QCOMPARE(QDir(restore.backupDirPath()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{"0", "1", "journal"}));
    restore.removeAllBackups();
}

void TestFileRestore::successLeavesOldCopiesNowhere()
{
    writeOldInstallation();
    {
        FileRestore restore(m_dir);
        install(restore, Reached::Replaced);
        restore.removeAllBackups();
    }
    QCOMPARE(TestFiles::listing(m_dir),
             (QStringList{"Plugin/", "Plugin/New/", "Plugin/New/fresh.txt=new Plugin/New/fresh.txt",
                          "Plugin/core.bin=new Plugin/core.bin", "Plugin/keep.txt=kept",
                          "readme.txt=new readme.txt", "zlast.txt=new zlast.txt"}));
    // The new file must have a single name. A count of 2 would mean that a second link to it was
    // left somewhere.
    QCOMPARE(statOf(m_dir + "/Plugin/core.bin").st_nlink, nlink_t(1));
}

void TestFileRestore::failedInstallationIsRolledBack_data()
{
    QTest::addColumn<int>("reached");
    QTest::newRow("while recording") << int(Reached::Recorded);
    QTest::newRow("journal written") << int(Reached::Committed);
    QTest::newRow("all files staged") << int(Reached::Staged);
    QTest::newRow("half the files replaced") << int(Reached::HalfReplaced);
    QTest::newRow("all files replaced") << int(Reached::Replaced);
}

void TestFileRestore::failedInstallationIsRolledBack()
{
    QFETCH(int, reached);
    writeOldInstallation();
    {
        FileRestore restore(m_dir);
        install(restore, Reached(reached));
        // Once the journal is committed, restoreAllFiles names the two new files in a warning
        // because they have no old copy, and still returns true. Before the commit it gives no
        // such lines. The warnings therefore do not mean that the rollback failed.
        if (Reached(reached) != Reached::Recorded) {
            for (const char *file : {"/Plugin/New/fresh.txt", "/zlast.txt"})
                QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral(
                    "[FileRestore::restoreAllFiles] Failed to restore the file \"%1%2\"").arg(m_dir, file)));
        }
        QVERIFY(restore.restoreAllFiles());
    }
    QCOMPARE(TestFiles::snapshot(m_dir), m_oldSnapshot);
}

void TestFileRestore::recoverRollsBackAKilledInstallation_data()
{
    failedInstallationIsRolledBack_data();
}

void TestFileRestore::recoverRollsBackAKilledInstallation()
{
    // The object goes as a killed process would leave it: the journal stays after a commit.
    QFETCH(int, reached);
    writeOldInstallation();
    {
        FileRestore restore(m_dir);
        install(restore, Reached(reached));
    }
    // Without a commit the destructor clears the backup folder away, so recover finds nothing to
    // do. After a commit it must leave the journal, the one record from which recover can work.
    if (Reached(reached) == Reached::Recorded) {
        QVERIFY(!QFileInfo::exists(m_dir + "/.zfrtemp"));
    } else {
        QVERIFY(QFileInfo::exists(m_dir + "/.zfrtemp/journal"));
        QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral(
            "[FileRestore::recover] Rolling back the interrupted installation recorded in \"%1/.zfrtemp/journal\"").arg(m_dir)));
    }
    // Unlike restoreAllFiles on the living object, recover prints no line for the new files
    // without an old copy; one would trip failOnWarning.
    QVERIFY(FileRestore::recover(m_dir));
    QCOMPARE(TestFiles::snapshot(m_dir), m_oldSnapshot);
    // A second look finds nothing more to do.
    QVERIFY(FileRestore::recover(m_dir));
}

void TestFileRestore::recoverWithNothingThereTouchesNothing()
{
    writeOldInstallation();
    QVERIFY(FileRestore::recover(m_dir));
    // A target folder that does not exist counts as nothing to recover, not as a failure.
    QVERIFY(FileRestore::recover(m_dir + "/missing"));
    QCOMPARE(TestFiles::snapshot(m_dir), m_oldSnapshot);
}

void TestFileRestore::refusesWhatCannotBeBackedUp_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("warning");
    QTest::newRow("symbolic link") << "link" << "Refused to replace what is not a regular file:";
    QTest::newRow("named pipe") << "pipe" << "Refused to replace what is not a regular file:";
    QTest::newRow("inside the backup folder") << "backup" << "Refused to write into the backup folder:";
}

void TestFileRestore::refusesWhatCannotBeBackedUp()
{
    QFETCH(QString, kind);
    QFETCH(QString, warning);

    // Stored successfully before the refusal, so that an old copy and a begun journal exist and
    // their removal is tested as well.
    const QString small = m_dir + "/small.txt";
    QString path = m_dir + "/target";
    TestFiles::writeFileOrFail(small, "small");
    if (kind == "link") {
        // The link leads to a regular file, so a check that followed links would wrongly accept
        // it.
        TestFiles::writeFileOrFail(m_dir + "/elsewhere", "elsewhere");
        QVERIFY(QFile::link(m_dir + "/elsewhere", path));
    } else if (kind == "pipe") {
        QVERIFY(TestFiles::makeFifo(path));
    } else {
        // This is the name the old copy of small.txt gets, as the first file stored. Writing there
        // would overwrite a backup.
        path = m_dir + "/.zfrtemp/0";
    }
    const QStringList before = TestFiles::snapshot(m_dir);
    {
        FileRestore restore(m_dir);
        QVERIFY(restore.begin());
        QVERIFY(restore.storeFile(small));
        QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("[FileRestore::storeFile] %1 \"%2\"").arg(warning, path)));
        QVERIFY(!restore.storeFile(path));
        // Nothing was replaced: the old copies and the unfinished journal go with the object.
    }
    QCOMPARE(TestFiles::snapshot(m_dir), before);
}

void TestFileRestore::existingBackupFolderIsNotUsed_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("symbolic link to a folder") << "link";
    QTest::newRow("plain file") << "file";
    QTest::newRow("someone else's folder") << "foreign";
}

// The snapshots cover the whole temporary folder, including the planted one outside the target, so
// a write through the link would be noticed. The second is taken after the FileRestore object is
// gone: its destructor must not remove a backup folder it did not make.
void TestFileRestore::existingBackupFolderIsNotUsed()
{
    QFETCH(QString, kind);
    const QString planted = m_target->path() + "/planted";
    const QString backup = m_dir + "/.zfrtemp";
    QVERIFY(QDir().mkdir(planted));
    if (kind == "link")
        QVERIFY(QFile::link(planted, backup));
    else if (kind == "file")
        TestFiles::writeFileOrFail(backup, "not a folder");
    else if (!QDir().mkdir(backup) || ::chown(QFile::encodeName(backup).constData(), 65534, 65534) != 0)
        QSKIP("handing a folder to another user needs root");
    TestFiles::writeFileOrFail(m_dir + "/a.txt", "content");
    const QStringList before = TestFiles::snapshot(m_target->path());

    QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral(
        "[FileRestore::recover] Refused the backup folder that is not a private folder: \"%1\"").arg(backup)));
    QVERIFY(!FileRestore::recover(m_dir));
    {
        FileRestore restore(m_dir);
        QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral(
            "[FileRestore::begin] Failed to make the backup folder \"%1\"").arg(backup)));
        QVERIFY(!restore.begin());
    }
    QCOMPARE(TestFiles::snapshot(m_target->path()), before);
}

void TestFileRestore::rollbackThatCannotFinishKeepsJournalAndCopies()
{
    // After a kill, something stands in the way of a replaced file: a folder with content.
    // The rollback puts back what it can, keeps the journal and the old copy, and says where;
    // once the way is clear, the next recovery finishes the job.
    writeOldInstallation();
    {
        FileRestore restore(m_dir);
        install(restore, Reached::Replaced);
    }
    const QString core = m_dir + "/Plugin/core.bin";
    QVERIFY(QFile::remove(core));
    // The subfolder keeps the obstacle from being removed as an empty folder, and a file cannot be
    // renamed over a folder.
    QVERIFY(QDir().mkpath(core + "/inside"));

    QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral(
        "[FileRestore::recover] Rolling back the interrupted installation recorded in \"%1/.zfrtemp/journal\"").arg(m_dir)));
    QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral(
        "[FileRestore::restoreAllFiles] Failed to restore the file \"%1\"").arg(core)));
    QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral(
        "[FileRestore::restoreAllFiles] Kept the backup \"%1/.zfrtemp/1\" of the file \"%2\"").arg(m_dir, core)));
    QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral(
        "[FileRestore::restoreAllFiles] Kept the journal \"%1/.zfrtemp/journal\" and the old copies in \"%1/.zfrtemp\"").arg(m_dir)));
    QVERIFY(!FileRestore::recover(m_dir));
    QCOMPARE(readFile(m_dir + "/.zfrtemp/1"), QByteArray("old core"));
    QVERIFY(QFileInfo::exists(m_dir + "/.zfrtemp/journal"));
    // The blocked file is number 1, while readme.txt is 0 and zlast.txt is 3. Both being undone
    // shows that one failure does not end the rollback, in whichever direction it runs.
    QCOMPARE(readFile(m_dir + "/readme.txt"), QByteArray("old readme"));
    QVERIFY(!QFileInfo::exists(m_dir + "/zlast.txt"));

    QVERIFY(QDir(core).removeRecursively());
    QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral(
        "[FileRestore::recover] Rolling back the interrupted installation recorded in \"%1/.zfrtemp/journal\"").arg(m_dir)));
    // This run meets entries that the first one has already undone. They must pass without a
    // further warning.
    QVERIFY(FileRestore::recover(m_dir));
    QCOMPARE(TestFiles::snapshot(m_dir), m_oldSnapshot);
}

void TestFileRestore::rollbackOnFullDisk()
{
    // The installation filled the disk; putting the old files back needs no space at all.
    if (!TestFiles::SmallDisk::canMount())
        QSKIP(TestFiles::SmallDisk::skipReason());
    // Mounted before the old files are written, so that they, their old copies and the staged
    // files share one file system; hard links cannot cross to another.
    TestFiles::SmallDisk disk(m_dir, 256 * 1024);
    QVERIFY(disk.isMounted());
    writeOldInstallation();
    {
        FileRestore restore(m_dir);
        install(restore, Reached::Replaced);
        QVERIFY(disk.fill("Plugin/New/filler"));
        for (const char *file : {"/Plugin/New/fresh.txt", "/zlast.txt"})
            QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral(
                "[FileRestore::restoreAllFiles] Failed to restore the file \"%1%2\"").arg(m_dir, file)));
        QVERIFY(restore.restoreAllFiles());
    }
    // The folder the installation made holds what filled the disk, so it stays.
    QVERIFY(QFile::remove(m_dir + "/Plugin/New/filler"));
    // rmdir succeeds on an empty folder alone, so this also proves that the rollback removed
    // fresh.txt.
    QVERIFY(QDir().rmdir(m_dir + "/Plugin/New"));
    QCOMPARE(TestFiles::snapshot(m_dir), m_oldSnapshot);
}

void TestFileRestore::stagingNameFitsBesideLongestName()
{
    // 255 is the usual limit for a file name on Linux file systems. A staging name made by adding
    // to this one would not fit, hence the check for a short, independent name.
    const QString file = m_dir + '/' + QString(255, 'n');
    TestFiles::writeFileOrFail(file, "old");
    FileRestore restore(m_dir);
    QVERIFY(restore.begin());
    QVERIFY(restore.storeFile(file));
    QVERIFY(restore.commit());
    const QString staging = restore.nextStagingPath(file);
    QVERIFY(QFileInfo(staging).fileName().size() < 40);
    TestFiles::writeFileOrFail(staging, "new");
    QVERIFY(restore.flushStaged());
    QVERIFY(restore.replaceAll());
    QCOMPARE(readFile(file), QByteArray("new"));
    QVERIFY(restore.restoreAllFiles());
    QCOMPARE(readFile(file), QByteArray("old"));
    // Hidden entries are listed because .zfrtemp starts with a dot. The object still lives here,
    // so restoreAllFiles itself, not the destructor, has cleared the backup folder.
    QCOMPARE(QDir(m_dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 1);
}

void TestFileRestore::stagingFollowsTheJournal()
{
    // A staged file takes the number of the next file entered in the journal: a file out of
    // that order is refused, and the one in order is staged and rolled back as usual.
    writeOldInstallation();
    FileRestore restore(m_dir);
    QVERIFY(restore.begin());
    QVERIFY(restore.storeFile(m_dir + "/readme.txt"));
    QVERIFY(restore.storeFile(m_dir + "/Plugin/core.bin"));
    QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral(
        "[FileRestore::createStagedFile] The file is not the next one in the journal: \"%1/Plugin/core.bin\"").arg(m_dir)));
    QCOMPARE(restore.createStagedFile(m_dir + "/Plugin/core.bin"), -1);
    // The refused call did not use up the turn of readme.txt. On success the result is an open
    // file descriptor, which the caller writes to and closes.
    const int staged = restore.createStagedFile(m_dir + "/readme.txt");
    QVERIFY(staged >= 0);
    QCOMPARE(::write(staged, "new", 3), ssize_t(3));
    ::close(staged);
    // No commit was made, yet the staged file has to go as well for the snapshot to match.
    QVERIFY(restore.restoreAllFiles());
    QCOMPARE(TestFiles::snapshot(m_dir), m_oldSnapshot);
}

QTEST_GUILESS_MAIN(TestFileRestore)
#include "tst_filerestore.moc"
