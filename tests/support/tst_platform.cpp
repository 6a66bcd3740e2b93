/*
 * Checks the file and folder helpers of Platform against real objects in throwaway folders:
 * regular files, named pipes, links, folders and missing paths. The tests share no state with each
 * other; each builds its own QTemporaryDir, and where a helper reads the environment, the variable
 * is set just before the call. The umask is also changed for one call and then put back.
 * Table-driven tests take a short keyword from their data slot and turn it into the matching
 * object on disk before calling the helper. Cases that need a foreign owner, a mount or a
 * root-owned folder are skipped without the rights for them.
 */
#include "platform.h"
#include "privatemounts.h"
#include "scopedenvironment.h"
#include "testsupport.h"

#include <QRegularExpression>

#include <sys/stat.h>
#include <unistd.h>

// Qt Test runs the private slots in the order declared here and calls a slot ending in _data
// first, to fill the table for the slot of the same name. A new test therefore has to be declared
// here, wherever its body stands.
class tst_Platform : public QObject
{
    Q_OBJECT

private slots:
    void openRegularFile_data();
    void openRegularFile();
    void appendNeverWaitsOnAPipe();
    void fileTimes();
    void fileTimesDoNotFollowLinks();
    void privateTempDir();
    void ownedPrivateDir();
    void tempPath_data();
    void tempPath();
    void noUsableTempPath();
    void runningProgramPath();
    void openFileBeside_data();
    void openFileBeside();
    void readFileBeside_data();
    void readFileBeside();
    void privateRuntimePathOfRoot_data();
    void privateRuntimePathOfRoot();
};

void tst_Platform::openRegularFile_data()
{
    QTest::addColumn<QString>("kind"); // what lies at the path: file, missing, fifo, folder
    QTest::addColumn<bool>("writing");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QByteArray>("contentAfter"); // of a file at the path

    QTest::newRow("read a regular file") << "file" << false << true << QByteArray("old");
    QTest::newRow("read a missing file") << "missing" << false << false << QByteArray();
    // Nobody holds the other end of the pipe. An ordinary blocking open would wait for a writer
    // here, so an open that waits shows up as a hang and not as a failed comparison.
    QTest::newRow("read a named pipe") << "fifo" << false << false << QByteArray();
    QTest::newRow("read a folder") << "folder" << false << false << QByteArray();
    QTest::newRow("write truncates a regular file") << "file" << true << true << QByteArray();
    QTest::newRow("write creates a missing file") << "missing" << true << true << QByteArray();
    QTest::newRow("write a named pipe") << "fifo" << true << false << QByteArray();
    QTest::newRow("write a folder") << "folder" << true << false << QByteArray();
}

void tst_Platform::openRegularFile()
{
    QFETCH(QString, kind);
    QFETCH(bool, writing);
    QFETCH(bool, opens);
    QFETCH(QByteArray, contentAfter);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("settings.xml"));
    // For "missing" no branch matches, so nothing is made and the path stays free.
    if (kind == QLatin1String("file"))
        QVERIFY(TestSupport::writeFile(path, "old"));
    else if (kind == QLatin1String("fifo"))
        QVERIFY(TestSupport::makeFifo(path));
    else if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(path));

    QFile file(path);
    const QIODevice::OpenMode mode = writing ? QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text
                                             : QIODevice::ReadOnly | QIODevice::Text;
    QCOMPARE(Platform::openRegularFile(file, mode), opens);
    // The return value and the state of the QFile have to agree: a refused path must not leave the
    // file open.
    QCOMPARE(file.isOpen(), opens);
    if (!opens)
        return;
    if (writing) {
        QVERIFY(file.write("new") == 3);
        // Closing flushes QFile's buffer, so the read through the path below sees the three bytes.
        file.close();
        contentAfter = "new";
    } else {
        QCOMPARE(file.readAll(), contentAfter);
        file.close();
    }
    // After a read, the file on disk must still hold "old"; after a write, it must hold what was
    // written through the handle.
    QCOMPARE(TestSupport::readFile(path), contentAfter);
}

void tst_Platform::appendNeverWaitsOnAPipe()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString pipe = dir.filePath(QStringLiteral("__mvlog.txt"));
    QVERIFY(TestSupport::makeFifo(pipe));
    // The pipe has no reader, and a blocking open for writing would wait until one came. The call
    // has to return at once with -1 in place of a descriptor.
    QCOMPARE(Platform::openForAppendNoFollow(pipe), -1);
    const QString folder = dir.filePath(QStringLiteral("folder"));
    QVERIFY(QDir().mkpath(folder));
    QCOMPARE(Platform::openForAppendNoFollow(folder), -1);
}

void tst_Platform::fileTimes()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("new.txt"));
    // Two different times, 2001-09-09 and 2008-01-10 in UTC, so that swapping access and write
    // time would be noticed.
    const QDateTime access = QDateTime::fromSecsSinceEpoch(1000000000, Qt::UTC);
    const QDateTime write = QDateTime::fromSecsSinceEpoch(1200000000, Qt::UTC);
    QVERIFY(Platform::setFileTimes(path, access, write)); // created when missing
    const QFileInfo info(path);
    QVERIFY(info.exists());
    QCOMPARE(info.lastModified().toUTC(), write);
    QCOMPARE(info.lastRead().toUTC(), access);

    // An invalid time leaves that time as it is.
    QVERIFY(Platform::setFileTimes(path, QDateTime(), QDateTime::fromSecsSinceEpoch(5, Qt::UTC)));
    // A new QFileInfo is needed because the earlier one may answer from the values it cached
    // before the second change.
    QFileInfo after(path);
    QCOMPARE(after.lastRead().toUTC(), access);
    QCOMPARE(after.lastModified().toUTC(), QDateTime::fromSecsSinceEpoch(5, Qt::UTC));

    // A missing file is created, but a missing parent folder is not: "missing/x" has to fail.
    QVERIFY(!Platform::setFileTimes(dir.filePath(QStringLiteral("missing/x")), access, write));
}

void tst_Platform::fileTimesDoNotFollowLinks()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString target = dir.filePath(QStringLiteral("target"));
    QVERIFY(TestSupport::writeFile(target, "x"));
    const QDateTime before = QFileInfo(target).lastModified();
    const QString link = dir.filePath(QStringLiteral("link"));
    QVERIFY(QFile::link(target, link));
    // The call must fail on the link itself, and the target's time is compared afterwards because
    // a refusal alone would not show that the target was left untouched.
    QVERIFY(!Platform::setFileTimes(link, QDateTime::fromSecsSinceEpoch(1, Qt::UTC), QDateTime::fromSecsSinceEpoch(1, Qt::UTC)));
    QCOMPARE(QFileInfo(target).lastModified(), before);
}

void tst_Platform::privateTempDir()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    ScopedEnvironment environment;
    environment.set("TMPDIR", dir.path().toLocal8Bit());
    // The same prefix is used twice so that the two results can only differ by what the helper
    // adds to it.
    const QString first = Platform::makePrivateTempDir(QStringLiteral("zx"));
    const QString second = Platform::makePrivateTempDir(QStringLiteral("zx"));
    environment.restore();
    QVERIFY(!first.isEmpty());
    QVERIFY(first != second);
    QVERIFY(first.startsWith(dir.path() + QStringLiteral("/zx")));
    struct stat info;
    QCOMPARE(::stat(QFile::encodeName(first).constData(), &info), 0);
    // The mask 07777 drops the file type bits but keeps setuid, setgid and sticky, so exactly 0700
    // is required, with no extra bit set.
    QCOMPARE(int(info.st_mode & 07777), 0700);
}

void tst_Platform::ownedPrivateDir()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // QTemporaryDir creates its folder for the current user alone, which makes it the accepted
    // case. The link below leads to this same folder and is still refused, so the entry at the
    // path is judged and not what it points to.
    QVERIFY(Platform::isOwnedPrivateDir(dir.path()));
    const QString link = dir.filePath(QStringLiteral("link"));
    QVERIFY(QFile::link(dir.path(), link));
    QVERIFY(!Platform::isOwnedPrivateDir(link));
    const QString file = dir.filePath(QStringLiteral("file"));
    QVERIFY(TestSupport::writeFile(file, "x"));
    QVERIFY(!Platform::isOwnedPrivateDir(file));
    QVERIFY(!Platform::isOwnedPrivateDir(dir.filePath(QStringLiteral("missing"))));
}

void tst_Platform::tempPath_data()
{
    QTest::addColumn<QString>("setting"); // %D stands for an existing folder
    QTest::addColumn<bool>("unset");
    QTest::addColumn<QString>("expected");

    QTest::newRow("existing folder") << "%D" << false << "%D";
    // With a folder /tmp/x, the setting "/tmp/x//" has to come back as "/tmp/x", so callers can
    // append "/name" without doubling the separator.
    QTest::newRow("trailing separators dropped") << "%D//" << false << "%D";
    QTest::newRow("empty") << "" << false << "/tmp";
    QTest::newRow("unset") << "" << true << "/tmp";
    // The folder that does not exist must not turn into "/" for the callers.
    QTest::newRow("missing folder") << "%D/missing" << false << "/tmp";
    QTest::newRow("a file") << "%D/file" << false << "/tmp";
    QTest::newRow("below a file") << "%D/file/sub" << false << "/tmp";
}

void tst_Platform::tempPath()
{
    QFETCH(QString, setting);
    QFETCH(bool, unset);
    QFETCH(QString, expected);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(TestSupport::writeFile(dir.filePath(QStringLiteral("file")), "x"));
    ScopedEnvironment environment;
    if (unset)
        environment.unset("TMPDIR");
    else
        environment.set("TMPDIR", QFile::encodeName(QString(setting).replace(QLatin1String("%D"), dir.path())));
    const QString path = Platform::tempPath();
    // The result is already held in a local, so the environment can be put back before a failing
    // comparison leaves the function.
    environment.restore();
    QCOMPARE(path, QString(expected).replace(QLatin1String("%D"), dir.path()));
}

// Takes the candidates away one after the other: first the folder in TMPDIR, then /tmp as well.
// With both read-only the answer is an empty string, which callers must treat as "no folder".
void tst_Platform::noUsableTempPath()
{
    if (!PrivateMounts::canMount())
        QSKIP("making /tmp read-only for this process needs root");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    ScopedEnvironment environment;
    environment.set("TMPDIR", QFile::encodeName(dir.path()));
    {
        // A read-only folder refuses even root; /tmp is then the only candidate left.
        PrivateMounts::Mount readOnly(PrivateMounts::Mount::ReadOnlyView, dir.path());
        QVERIFY2(readOnly.isMounted(), qPrintable(readOnly.error()));
        QCOMPARE(Platform::tempPath(), QStringLiteral("/tmp"));

        // The first mount is still in place here, so from this point neither candidate can be
        // written to.
        PrivateMounts::Mount readOnlyTmp(PrivateMounts::Mount::ReadOnlyView, QStringLiteral("/tmp"));
        QVERIFY2(readOnlyTmp.isMounted(), qPrintable(readOnlyTmp.error()));
        QCOMPARE(Platform::tempPath(), QString());
        // Nothing is made at "/" in its place.
        QCOMPARE(Platform::makePrivateTempDir(QStringLiteral("zandrel-test.")), QString());
    }
    environment.unset("TMPDIR");
    // The block above has ended, so /tmp is expected to be usable again; with TMPDIR unset it is
    // the default.
    QCOMPARE(Platform::tempPath(), QStringLiteral("/tmp"));
}

void tst_Platform::runningProgramPath()
{
    // applicationFilePath() needs an application object, which the main function generated below
    // provides.
    QCOMPARE(Platform::runningProgramPath(), QCoreApplication::applicationFilePath());
}

// Builds a main function around QCoreApplication, so no display is needed. The moc output has to
// be included because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(tst_Platform)
#include "tst_platform.moc"

void tst_Platform::openFileBeside_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("folderMode");
    QTest::addColumn<int>("expected");

    const int opened = int(Platform::BesideFile::Opened);
    const int absent = int(Platform::BesideFile::Absent);
    const int otherUsers = int(Platform::BesideFile::OtherUsers);
    // The folder mode decides how much is accepted. If group or others may write to it (01777,
    // 0775, 0770), someone else could have placed the entry, so links and foreign files are
    // refused. With 0755 only the owner can place entries, and both are accepted.
    QTest::newRow("own file, shared folder") << "own" << 01777 << opened;
    QTest::newRow("own file, private folder") << "own" << 0755 << opened;
    QTest::newRow("missing") << "missing" << 01777 << absent;
    // Pipe and folder are tried in a 0755 folder, where even links and foreign files pass, so the
    // refusal can only come from the type of the entry.
    QTest::newRow("named pipe") << "pipe" << 0755 << absent;
    QTest::newRow("folder") << "folder" << 0755 << absent;
    QTest::newRow("link to an own file, private folder") << "link" << 0755 << opened;
    QTest::newRow("link to an own file, shared folder") << "link" << 01777 << absent;
    QTest::newRow("link to an own file, group-writable folder") << "link" << 0775 << absent;
    // A foreign file gets its own result, apart from Absent, so that a caller can tell it from a
    // file that is not there.
    QTest::newRow("other user's file, shared folder") << "other" << 01777 << otherUsers;
    QTest::newRow("other user's file, group-writable folder") << "other" << 0770 << otherUsers;
    QTest::newRow("other user's file, private folder") << "other" << 0755 << opened;
}

void tst_Platform::openFileBeside()
{
    QFETCH(QString, kind);
    QFETCH(int, folderMode);
    QFETCH(int, expected);
    // Only the rows with a foreign owner are skipped; the others also run for an ordinary user.
    if (kind == QLatin1String("other") && ::geteuid() != 0)
        QSKIP("giving a file to another user needs root");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("program"));
    const QString path = folder + QStringLiteral("/Common.cfg");
    QVERIFY(QDir().mkpath(folder));
    if (kind == QLatin1String("own") || kind == QLatin1String("other"))
        QVERIFY(TestSupport::writeFile(path, "<CommonCfg/>"));
    if (kind == QLatin1String("other"))
        QVERIFY(::chown(QFile::encodeName(path).constData(), 65534, 65534) == 0);
    if (kind == QLatin1String("pipe"))
        QVERIFY(TestSupport::makeFifo(path));
    if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(path));
    if (kind == QLatin1String("link")) {
        // The target lies outside the folder under test and belongs to the user running the test,
        // so the link rows differ only in the mode of the folder holding the link.
        QVERIFY(TestSupport::writeFile(dir.filePath(QStringLiteral("target.cfg")), "<CommonCfg/>"));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("target.cfg")), path));
    }
    // mkpath() is subject to the umask, chmod() is not, so the folder gets exactly the mode from
    // the table.
    QVERIFY(::chmod(QFile::encodeName(folder).constData(), mode_t(folderMode)) == 0);

    QFile file(path);
    const Platform::BesideFile found = Platform::openFileBeside(file);

    QCOMPARE(int(found), expected);
    QCOMPARE(file.isOpen(), found == Platform::BesideFile::Opened);
    if (file.isOpen())
        QCOMPARE(file.readAll(), QByteArray("<CommonCfg/>"));
}

void tst_Platform::readFileBeside_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<bool>("warned");
    QTest::newRow("own file") << "own" << true << false;
    // An empty file still counts as taken, so callers must go by the return value and not by
    // whether bytes arrived.
    QTest::newRow("empty own file") << "empty" << true << false;
    QTest::newRow("other user's file, shared folder") << "other" << false << true;
    // A refused link is passed over in silence; the warning is kept for files of another user.
    QTest::newRow("link, shared folder") << "link" << false << false;
    QTest::newRow("named pipe") << "pipe" << false << false;
    QTest::newRow("missing") << "missing" << false << false;
}

// The bytes come from the file that was checked, with one warning for a file another user
// may have put there; asking only whether the file is taken warns the same way.
void tst_Platform::readFileBeside()
{
    QFETCH(QString, kind);
    QFETCH(bool, taken);
    QFETCH(bool, warned);
    if (kind == QLatin1String("other") && ::geteuid() != 0)
        QSKIP("giving a file to another user needs root");
    // Turns each warning not announced with ignoreMessage() into a failure, which is how the rows
    // without a warning prove that none was given.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("download"));
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/OrvistoDEger.qm");
    // The length is given because the text contains a zero byte: 11 + 1 + 5 = 17. Without it the
    // array would end after "translation", and a reader that stops at zero would go unnoticed.
    const QByteArray content = kind == QLatin1String("empty") ? QByteArray() : QByteArray("translation\0bytes", 17);
    if (kind == QLatin1String("own") || kind == QLatin1String("empty") || kind == QLatin1String("other"))
        QVERIFY(TestSupport::writeFile(path, content));
    if (kind == QLatin1String("other"))
        QVERIFY(::chown(QFile::encodeName(path).constData(), 65534, 65534) == 0);
    if (kind == QLatin1String("link")) {
        QVERIFY(TestSupport::writeFile(dir.filePath(QStringLiteral("target.qm")), content));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("target.qm")), path));
    }
    if (kind == QLatin1String("pipe"))
        QVERIFY(TestSupport::makeFifo(path));
    QVERIFY(::chmod(QFile::encodeName(folder).constData(), 01777) == 0);

    const char *warning = "[Test::load] Ignoring the language file of another user:";
    // The quotes around the path are part of the expected message, which has to match in full.
    // Both arguments go into one arg() call, so a percent sign in the path is not taken for a
    // placeholder.
    const QString expected = QStringLiteral("%1 \"%2\"").arg(QLatin1String(warning), path);
    if (warned)
        QTest::ignoreMessage(QtWarningMsg, qPrintable(expected));
    // Filled beforehand so that a refused file can be seen to leave the caller's buffer alone.
    QByteArray bytes("left as it was");
    QCOMPARE(Platform::readFileBeside(path, warning, &bytes), taken);
    QCOMPARE(bytes, taken ? content : QByteArray("left as it was"));
    if (warned)
        QTest::ignoreMessage(QtWarningMsg, qPrintable(expected));
    QCOMPARE(Platform::isFileBeside(path, warning), taken);
}

void tst_Platform::privateRuntimePathOfRoot_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<bool>("isPrivate");

    QTest::newRow("made when missing") << "missing" << true;
    QTest::newRow("there already") << "there" << true;
    QTest::newRow("a link in its place") << "link" << false;
    QTest::newRow("writable by others") << "shared" << false;
    // The folder itself would be fine in this row, but whoever can write to its parent could
    // replace it, so the parent has to be checked too.
    QTest::newRow("run folder writable by others") << "shared run" << false;
    QTest::newRow("no run folder") << "no run" << false;
}

// Root's private folder lies below the stand-in for /run; whatever is not root's alone there
// gives the temporary folder instead.
void tst_Platform::privateRuntimePathOfRoot()
{
    QFETCH(QString, setup);
    QFETCH(bool, isPrivate);
    if (::geteuid() != 0)
        QSKIP("the folder below /run is root's");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString run = dir.filePath(QStringLiteral("run"));
    const QString tmp = dir.filePath(QStringLiteral("tmp"));
    const QString folder = run + QStringLiteral("/zandrel");
    // Made for each row, because TMPDIR has to name an existing folder to be returned as the
    // fallback.
    QVERIFY(QDir().mkpath(tmp));
    if (setup != QLatin1String("no run"))
        QVERIFY(QDir().mkpath(run));
    if (setup == QLatin1String("there") || setup == QLatin1String("shared"))
        QVERIFY(QDir().mkpath(folder));
    if (setup == QLatin1String("shared"))
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 01777) == 0);
    if (setup == QLatin1String("shared run"))
        QVERIFY(::chmod(QFile::encodeName(run).constData(), 01777) == 0);
    // The link leads to the fallback folder itself. Since paths are compared as text, the result
    // still shows whether the link was refused ("tmp") or accepted ("run/zandrel").
    if (setup == QLatin1String("link"))
        QVERIFY(QFile::link(tmp, folder));
    ScopedEnvironment environment;
    environment.set("ZANDREL_TEST_RUN_DIR", QFile::encodeName(run));
    environment.set("TMPDIR", QFile::encodeName(tmp));
    // A strict mask shows whether the mode depends on the caller: creating a folder with 0755
    // under 077 gives only 0700, yet 0755 is expected below. The mask applies to the whole
    // process, so it is put back before the first comparison can leave the function.
    const mode_t savedMask = ::umask(077);

    const QString path = Platform::privateRuntimePath();

    ::umask(savedMask);
    environment.restore();
    QCOMPARE(path, isPrivate ? folder : tmp);
    if (isPrivate) {
        struct stat info;
        // lstat() and not stat(), so that a link to a folder would not pass as the folder itself.
        QVERIFY(::lstat(QFile::encodeName(folder).constData(), &info) == 0);
        QVERIFY(S_ISDIR(info.st_mode));
        QCOMPARE(info.st_mode & 07777, mode_t(0755));
        QCOMPARE(info.st_uid, uid_t(0));
    }
}
