/*
 * Starts the log in a temporary folder chosen by the test, sends it messages and reads back the
 * file. Some tests do this in a probe program through runLog(), others in this process through
 * logDirectly(), where the opened log stays in use after the call. A test that plants a link, a
 * pipe or a folder at the log's name checks what became of it and, if it was there before the
 * start, that the lines reached a file of the run's own. The last tests leave the log file aside
 * and compare text alone, from quoted() and from the warnings of the support classes.
 */
#include "fshelper.h"
#include "hdasysconfigreader.h"
#include "inixmlreader.h"
#include "logging.h"
#include "otheruser.h"
#include "scopedenvironment.h"
#include "simplexml.h"
#include "testsupport.h"

#include <QDataStream>
#include <QRegularExpression>

#include <functional>
#include <map>

#include <sys/stat.h>
#include <unistd.h>

// Brevanta's log file. The handler runs in the probe program, as it does in Brevanta, or is
// called directly here, so that the test framework keeps its own handler.
class tst_Logging : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void linesOfARun();
    void eachRunStartsAFreshFile();
    void levelTags_data();
    void levelTags();
    void fatalAbortsAfterItsLine();
    void unwritableTemporaryFolder();
    void linkPlantedAtTheLogPathIsNotFollowed();
    void linkFoundAtStartIsRemovedNotFollowed();
    void namedPipePlantedAtTheLogPathIsNeverOpened();
    void namedPipeFoundAtStartIsReplaced();
    void theFileOpenedAtStartTakesEveryLine();
    void batchedLinesReachTheFileInOrder_data();
    void batchedLinesReachTheFileInOrder();
    void logPlantedByAnotherUserReceivesNothing_data();
    void logPlantedByAnotherUserReceivesNothing();
    void logNameThatStaysTakenGoesBesideIt_data();
    void logNameThatStaysTakenGoesBesideIt();
    void controlCharactersInAMessageAreEscaped_data();
    void controlCharactersInAMessageAreEscaped();
    void quotedShowsTheTextAsItIs_data();
    void quotedShowsTheTextAsItIs();
    void supportLinesShowPathsAsTheyAre_data();
    void supportLinesShowPathsAsTheyAre();

private:
    // TMPDIR is set in the probe's environment alone, so this process keeps its own. The arguments
    // after "log" are the file name and then whatever extra holds, such as "fatal". Exit status,
    // output and errors come back in the result for the caller to judge.
    TestSupport::ProbeResult runLog(const QString &tmp, const QStringList &extra = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TMPDIR"), tmp);
        return TestSupport::runProbe(m_dir->path(), QStringList{QStringLiteral("log"), QStringLiteral("__mvlog.txt")} + extra,
                                     environment);
    }
    // Installs the file handler for one call and puts the test framework's handler back.
    // afterStart, when given, runs once the log file is started and before the call (a test
    // plants something at the log path there); its result is returned, true without one.
    bool logDirectly(const QString &tmp, QtMsgType type, const QString &message,
                     const std::function<bool()> &afterStart = {})
    {
        ScopedEnvironment environment;
        environment.set("TMPDIR", tmp.toLocal8Bit());
        // qInstallMessageHandler() tells the current handler only by replacing it: the first call
        // returns the test's handler and the second puts it back straight away.
        const QtMessageHandler testHandler = qInstallMessageHandler(nullptr);
        qInstallMessageHandler(testHandler);
        install_log_file(QStringLiteral("__mvlog.txt"));
        const bool started = !afterStart || afterStart();
        // Called even when afterStart failed; the caller checks the returned value. The handler is
        // called by hand, so no other handler sees the message.
        log_file_handler(type, QMessageLogContext(), message);
        // From here on messages go to the test framework again. The log file itself stays started,
        // which theFileOpenedAtStartTakesEveryLine() uses for its second line.
        qInstallMessageHandler(testHandler);
        return started;
    }

    // A pointer, so that init() can give each test and each row a new folder; assigning it deletes
    // the old folder with its content.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Matches the eight characters of a time such as 12:00:00. The tests that call mid(8) rely on this
// length to cut the time off.
static const QString timeStamp = QStringLiteral("[0-2][0-9]:[0-5][0-9]:[0-5][0-9]");

void tst_Logging::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void tst_Logging::linesOfARun()
{
    const QString tmp = m_dir->filePath(QStringLiteral("tmp"));
    QVERIFY(QDir().mkpath(tmp));
    const auto result = runLog(tmp);
    QCOMPARE(result.exitCode, 0);
    const QStringList lines = QString::fromLocal8Bit(TestSupport::readFile(tmp + QStringLiteral("/__mvlog.txt"))).split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 3);
    // The blank before the end of the line is part of the format: levelTags() hands over text
    // without one and still finds it in the file.
    QVERIFY2(QRegularExpression(QStringLiteral("^%1 Debug: \\[Molvane\\.exe\\] Enter main\\(\\) $").arg(timeStamp)).match(lines.at(0)).hasMatch(),
             qPrintable(lines.at(0)));
    QVERIFY2(QRegularExpression(QStringLiteral("^%1 Debug: \\[Molvane\\.exe\\] Leave main\\(\\) $").arg(timeStamp)).match(lines.at(1)).hasMatch(),
             qPrintable(lines.at(1)));
    QCOMPARE(lines.at(2), QString());
}

void tst_Logging::eachRunStartsAFreshFile()
{
    const QString tmp = m_dir->filePath(QStringLiteral("tmp"));
    const QString log = tmp + QStringLiteral("/__mvlog.txt");
    QVERIFY(TestSupport::writeFile(log, "an old line\n"));
    QCOMPARE(runLog(tmp).exitCode, 0);
    QCOMPARE(runLog(tmp).exitCode, 0);
    const QByteArray content = TestSupport::readFile(log);
    QVERIFY(!content.contains("an old line"));
    // Two runs wrote to the same name, so a single "Enter main()" shows that the second run
    // started over instead of appending.
    QCOMPARE(content.count("Enter main()"), 1);
}

void tst_Logging::levelTags_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("expectedTail");

    QTest::newRow("debug") << int(QtDebugMsg) << "[Molvane.exe] Enter main()" << " Debug: [Molvane.exe] Enter main() \n";
    QTest::newRow("warning with a quoted path")
        << int(QtWarningMsg) << "[FSHelper::stream2file] Failed to open the file \"/tmp/a b\""
        << " Warning: [FSHelper::stream2file] Failed to open the file \"/tmp/a b\" \n";
    QTest::newRow("critical") << int(QtCriticalMsg) << "x" << " Critical: x \n";
    // Without a tag the blank before it is gone too: the text follows the time directly, as in
    // 12:00:00x.
    QTest::newRow("info has no tag") << int(QtInfoMsg) << "x" << "x \n";
}

void tst_Logging::levelTags()
{
    QFETCH(int, type);
    QFETCH(QString, message);
    QFETCH(QString, expectedTail);

    logDirectly(m_dir->path(), QtMsgType(type), message);
    const QString line = QString::fromLocal8Bit(TestSupport::readFile(m_dir->filePath(QStringLiteral("__mvlog.txt"))));
    QVERIFY2(QRegularExpression(QStringLiteral("^%1").arg(timeStamp)).match(line).hasMatch(), qPrintable(line));
    QCOMPARE(line.mid(8), expectedTail);
}

void tst_Logging::fatalAbortsAfterItsLine()
{
    const QString tmp = m_dir->filePath(QStringLiteral("tmp"));
    QVERIFY(QDir().mkpath(tmp));
    const auto result = runLog(tmp, {QStringLiteral("fatal")});
    // A fatal message ends the process by a crash, so nothing can be written later: its line has
    // to be in the file already, and "Leave main()" is never reached.
    QCOMPARE(result.exitStatus, QProcess::CrashExit);
    const QByteArray content = TestSupport::readFile(tmp + QStringLiteral("/__mvlog.txt"));
    QVERIFY2(content.endsWith(" Fatal: [Molvane.exe] fatal \n"), content.constData());
    QVERIFY(!content.contains("Leave main()"));
}

void tst_Logging::unwritableTemporaryFolder()
{
    // A temporary folder below a plain file cannot hold anything, whoever runs the test.
    const QString blocker = m_dir->filePath(QStringLiteral("file"));
    QVERIFY(TestSupport::writeFile(blocker, "x"));
    const auto result = runLog(blocker + QStringLiteral("/tmp"));
    QCOMPARE(result.exitStatus, QProcess::NormalExit);
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(TestSupport::readFile(blocker), QByteArray("x"));
}

// The link appears only after the start, unlike in the next test. logDirectly() returns the result
// of the swap, so a failed swap cannot pass for a success.
void tst_Logging::linkPlantedAtTheLogPathIsNotFollowed()
{
    const QString victim = m_dir->filePath(QStringLiteral("victim.txt"));
    QVERIFY(TestSupport::writeFile(victim, "precious\n"));
    const QString tmp = m_dir->filePath(QStringLiteral("tmp"));
    QVERIFY(QDir().mkpath(tmp));
    const QString log = tmp + QStringLiteral("/__mvlog.txt");

    // The log is swapped for a link after start: the line goes to the file opened at start.
    QVERIFY(logDirectly(tmp, QtWarningMsg, QStringLiteral("[Molvane.exe] x"),
                        [&]() { return QFile::remove(log) && QFile::link(victim, log); }));

    QCOMPARE(TestSupport::readFile(victim), QByteArray("precious\n"));
    QVERIFY(QFileInfo(log).isSymLink());
}

// Here the link exists before the run, so the start has to clear the name itself. Starting a fresh
// log through the link would have cut or changed the victim's text; instead a regular file takes
// the link's place.
void tst_Logging::linkFoundAtStartIsRemovedNotFollowed()
{
    const QString victim = m_dir->filePath(QStringLiteral("victim.txt"));
    QVERIFY(TestSupport::writeFile(victim, "precious\n"));
    const QString tmp = m_dir->filePath(QStringLiteral("tmp"));
    QVERIFY(QDir().mkpath(tmp));
    const QString log = tmp + QStringLiteral("/__mvlog.txt");
    QVERIFY(QFile::link(victim, log));

    QCOMPARE(runLog(tmp).exitCode, 0);
    QCOMPARE(TestSupport::readFile(victim), QByteArray("precious\n"));
    QVERIFY(!QFileInfo(log).isSymLink());
    QVERIFY(TestSupport::readFile(log).contains("Enter main()"));
}

void tst_Logging::namedPipePlantedAtTheLogPathIsNeverOpened()
{
    const QString tmp = m_dir->filePath(QStringLiteral("tmp"));
    QVERIFY(QDir().mkpath(tmp));
    const QString log = tmp + QStringLiteral("/__mvlog.txt");

    // The log is swapped for a pipe after start, with nobody reading. The call returns at
    // once: the line goes to the file opened at start, never to the pipe.
    QVERIFY(logDirectly(tmp, QtWarningMsg, QStringLiteral("[Molvane.exe] x"),
                        [&]() { return QFile::remove(log) && TestSupport::makeFifo(log); }));

    // A pipe exists but is no regular file, so this shows that it was left in place at the log's
    // name.
    QVERIFY(QFileInfo(log).exists() && !QFileInfo(log).isFile());
}

void tst_Logging::namedPipeFoundAtStartIsReplaced()
{
    const QString tmp = m_dir->filePath(QStringLiteral("tmp"));
    const QString log = tmp + QStringLiteral("/__mvlog.txt");
    // Nobody reads this pipe, so a start that opened it for writing could wait for good; the
    // probe's normal end shows that it did not.
    QVERIFY(TestSupport::makeFifo(log));

    const auto result = runLog(tmp);
    QCOMPARE(result.exitStatus, QProcess::NormalExit);
    QCOMPARE(result.exitCode, 0);
    QVERIFY(QFileInfo(log).isFile());
    QVERIFY(TestSupport::readFile(log).contains("Enter main()"));
}

void tst_Logging::theFileOpenedAtStartTakesEveryLine()
{
    const QString tmp = m_dir->filePath(QStringLiteral("tmp"));
    QVERIFY(QDir().mkpath(tmp));
    const QString log = tmp + QStringLiteral("/__mvlog.txt");
    const QString moved = tmp + QStringLiteral("/moved.txt");

    // Moved away after start: a log that opened its path for every line would make a new
    // file there and leave the moved one with nothing.
    QVERIFY(logDirectly(tmp, QtDebugMsg, QStringLiteral("[Molvane.exe] first"),
                        [&]() { return QFile::rename(log, moved); }));
    const QtMessageHandler testHandler = qInstallMessageHandler(nullptr);
    qInstallMessageHandler(testHandler);
    // logDirectly() has returned, yet the log it started is still open, so this line has to join
    // the first one in the moved file.
    log_file_handler(QtWarningMsg, QMessageLogContext(), QStringLiteral("[Molvane.exe] second"));

    QVERIFY(!QFileInfo::exists(log));
    const QList<QByteArray> lines = TestSupport::readFile(moved).split('\n');
    QCOMPARE(lines.size(), 3);
    QVERIFY2(lines.at(0).endsWith(" Debug: [Molvane.exe] first "), lines.at(0).constData());
    QVERIFY2(lines.at(1).endsWith(" Warning: [Molvane.exe] second "), lines.at(1).constData());
    QCOMPARE(QFileInfo(moved).permissions() & (QFileDevice::ReadGroup | QFileDevice::WriteGroup
                                               | QFileDevice::ReadOther | QFileDevice::WriteOther),
             QFileDevice::Permissions());
}

// The three modes cover the ways held lines must come out: a warning in the middle of the batch,
// the end of the batch, and a normal end of the process while the batch is still open.
void tst_Logging::batchedLinesReachTheFileInOrder_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("lastLine");
    QTest::addColumn<bool>("killed");
    // Killed right after: only what was written before the kill can be in the file.
    QTest::newRow("warning inside the batch") << "warning" << " Warning: [Molvane.exe] warned " << true;
    QTest::newRow("batch ended") << "ended" << " Debug: [Molvane.exe] line 2999 " << true;
    QTest::newRow("exit inside the batch") << "exit" << " Debug: [Molvane.exe] line 2999 " << false;
}

void tst_Logging::batchedLinesReachTheFileInOrder()
{
    QFETCH(QString, mode);
    QFETCH(QString, lastLine);
    QFETCH(bool, killed);
    const QString tmp = m_dir->filePath(QStringLiteral("tmp"));
    QVERIFY(QDir().mkpath(tmp));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), tmp);
    const auto result = TestSupport::runProbe(
        m_dir->path(), {QStringLiteral("log-batch"), QStringLiteral("__mvlog.txt"), mode}, environment);
    QCOMPARE(result.exitStatus, killed ? QProcess::CrashExit : QProcess::NormalExit);

    QStringList lines = QString::fromLocal8Bit(TestSupport::readFile(tmp + QStringLiteral("/__mvlog.txt"))).split(QLatin1Char('\n'));
    // What follows the last line end must be empty; anything else would be a line cut short.
    QCOMPARE(lines.takeLast(), QString());
    // "Enter main()" and 3000 numbered lines make 3001; the warning adds one more.
    QCOMPARE(lines.size(), mode == QLatin1String("warning") ? 3002 : 3001);
    QVERIFY2(lines.first().endsWith(QStringLiteral(" Debug: [Molvane.exe] Enter main() ")), qPrintable(lines.first()));
    for (int i = 0; i < 3000; ++i)
        QVERIFY2(lines.at(i + 1).endsWith(QStringLiteral(" Debug: [Molvane.exe] line %1 ").arg(i)), qPrintable(lines.at(i + 1)));
    QVERIFY2(lines.last().endsWith(lastLine), qPrintable(lines.last()));
}

// In the first row $own is a second name of the planted file itself. What is written into that
// file shows there even after the log's name has been removed.
void tst_Logging::logPlantedByAnotherUserReceivesNothing_data()
{
    QTest::addColumn<QString>("plant");
    // In the shell of the other user: $log is the log's path, $own a file in a folder of its
    // own that shows what reaches the planted file.
    QTest::newRow("file readable and writable by all")
        << "umask 0; : > \"$log\" && ln \"$log\" \"$own\"";
    QTest::newRow("link to a file of its own") << "umask 0; : > \"$own\" && ln -s \"$own\" \"$log\"";
    QTest::newRow("named pipe") << "umask 0; : > \"$own\" && mkfifo -m 0666 \"$log\"";
}

// Brevanta runs as root with the shared temporary folder; the other user was there first.
void tst_Logging::logPlantedByAnotherUserReceivesNothing()
{
    QFETCH(QString, plant);
    if (!OtherUser::available())
        QSKIP(OtherUser::skipReason());
    const QString tmp = m_dir->filePath(QStringLiteral("tmp"));
    const QString own = m_dir->filePath(QStringLiteral("other"));
    QVERIFY(QDir().mkpath(tmp) && QDir().mkpath(own));
    QVERIFY(OtherUser::makeShared(tmp, m_dir->path()));
    QVERIFY(OtherUser::makeShared(own, m_dir->path(), 0755));
    QVERIFY(::chown(QFile::encodeName(own).constData(), OtherUser::Id, OtherUser::Id) == 0);
    const QString log = tmp + QStringLiteral("/__mvlog.txt");
    const QString ownFile = own + QStringLiteral("/kept");
    QByteArray output;
    // The semicolon makes log and own variables of the shell, which the planted commands then
    // expand. Passing all three values to one arg() call keeps a percent sign in a path from being
    // taken for a place marker.
    QCOMPARE(OtherUser::run(QStringLiteral("log=%1 own=%2; %3")
                                .arg(OtherUser::shellQuoted(log), OtherUser::shellQuoted(ownFile), plant),
                            &output),
             0);

    const auto result = runLog(tmp);
    QCOMPARE(result.exitStatus, QProcess::NormalExit);
    QCOMPARE(result.exitCode, 0);

    // Still empty, so no line reached the planted file or the link's target. In the pipe's row
    // $own is not tied to the log's name; there the normal end and the checks below do the work.
    QCOMPARE(QFileInfo(ownFile).size(), 0);
    const QFileInfo logInfo(log);
    // The name now belongs to a new file: regular, owned by the running user and closed to group
    // and others.
    QVERIFY(logInfo.isFile() && !logInfo.isSymLink());
    QCOMPARE(int(logInfo.ownerId()), int(::geteuid()));
    QCOMPARE(logInfo.permissions() & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther
                                      | QFileDevice::WriteOther),
             QFileDevice::Permissions());
    const QByteArray content = TestSupport::readFile(log);
    QCOMPARE(content.count('\n'), 2);
    QVERIFY2(content.contains("Enter main()") && content.contains("Leave main()"), content.constData());
}

// Each row leaves something that the run cannot remove: a file or folder of someone else in the
// sticky folder, or a folder that is not empty. The last row needs no other user, so it runs
// without root too.
void tst_Logging::logNameThatStaysTakenGoesBesideIt_data()
{
    QTest::addColumn<bool>("runAsOtherUser");
    QTest::addColumn<QString>("plant"); // "file" or "folder", made by the test's user
    // Only someone who may not remove it meets a file at the name: root may remove any.
    QTest::newRow("file readable and writable by all, kept by the sticky folder") << true << "file";
    QTest::newRow("folder of another user") << true << "folder";
    QTest::newRow("folder, run by the folder's owner") << false << "folder";
}

// Whatever stays at the log's name, the run has a log: a private file of its own beside it,
// named on standard error. What stays at the name receives nothing.
void tst_Logging::logNameThatStaysTakenGoesBesideIt()
{
    QFETCH(bool, runAsOtherUser);
    QFETCH(QString, plant);
    if (runAsOtherUser && !OtherUser::available())
        QSKIP(OtherUser::skipReason());
    const QString tmp = m_dir->filePath(QStringLiteral("tmp"));
    QVERIFY(QDir().mkpath(tmp));
    const QString log = tmp + QStringLiteral("/__mvlog.txt");
    if (plant == QLatin1String("file")) {
        QVERIFY(TestSupport::writeFile(log, QByteArray()));
        // chmod() after the write, since the mask would limit the mode at creation. Others could
        // open this file and write to it, so it is not the mode that keeps the log out of it.
        QVERIFY(::chmod(QFile::encodeName(log).constData(), 0666) == 0);
    } else {
        // A folder with something in it cannot be removed by anyone but through its content.
        QVERIFY(QDir().mkpath(log + QStringLiteral("/inside")));
    }

    QString errors;
    uid_t writer = ::geteuid();
    if (runAsOtherUser) {
        // The shared folder lets every user through the test's folder to the probe.
        QVERIFY(OtherUser::makeShared(tmp, m_dir->path()));
        // The copy lies where the other user can get at it, whatever the rights on the folder the
        // probe was built in. QFile::copy() carries the permissions over, so it can still be run.
        const QString probe = m_dir->filePath(QStringLiteral("support_probe"));
        QVERIFY(QFile::copy(QStringLiteral(SUPPORT_PROBE), probe));
        QByteArray output;
        QCOMPARE(OtherUser::run(QStringLiteral("TMPDIR=%1 %2 log __mvlog.txt")
                                    .arg(OtherUser::shellQuoted(tmp), OtherUser::shellQuoted(probe)),
                                &output),
                 0);
        errors = QString::fromLocal8Bit(output);
        writer = OtherUser::Id;
    } else {
        const auto result = runLog(tmp);
        QCOMPARE(result.exitStatus, QProcess::NormalExit);
        QCOMPARE(result.exitCode, 0);
        errors = result.err;
    }

    if (plant == QLatin1String("file"))
        QCOMPARE(QFileInfo(log).size(), 0);
    else
        QCOMPARE(QDir(log).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("inside")});
    // The pattern asks for a dot after the name, so the log's own name does not match. Folders and
    // hidden entries are listed too, so that any second leftover would raise the count.
    const QStringList besides = QDir(tmp).entryList({QStringLiteral("__mvlog.txt.*")}, QDir::AllEntries | QDir::Hidden);
    QCOMPARE(besides.size(), 1);
    const QString fallback = tmp + QLatin1Char('/') + besides.constFirst();
    QVERIFY(QRegularExpression(QStringLiteral("^__mvlog\\.txt\\.[A-Za-z0-9]{6}$")).match(besides.constFirst()).hasMatch());
    QVERIFY2(errors.contains(QStringLiteral("[install_log_file] Cannot start the log file \"%1\"; writing the log to \"%2\"")
                                 .arg(log, fallback)),
             qPrintable(errors));
    struct stat info;
    QVERIFY(::lstat(QFile::encodeName(fallback).constData(), &info) == 0);
    QVERIFY(S_ISREG(info.st_mode));
    QCOMPARE(info.st_uid, writer);
    QCOMPARE(info.st_mode & 07777, mode_t(0600));
    const QByteArray content = TestSupport::readFile(fallback);
    QCOMPARE(content.count('\n'), 2);
    QVERIFY2(content.contains("Enter main()") && content.contains("Leave main()"), content.constData());
}

void tst_Logging::controlCharactersInAMessageAreEscaped_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("expectedTail");

    // Left as it is, the line end would start a second line that looks like one of the log's own.
    // It becomes a backslash and an n, and the escape character becomes \x1b.
    QTest::newRow("forged line and escape sequence")
        << QStringLiteral("[FileRestore::storeFile] x\n12:00:00 Debug: [Molvane.exe] Leave main() \x1b[2J")
        << QStringLiteral(" Warning: [FileRestore::storeFile] x\\n12:00:00 Debug: [Molvane.exe] Leave main() "
                          "\\x1b[2J \n");
    // Codes without a short form become \x and two hex digits, so U+0085 gives \x85 and NUL gives
    // \x00. The literal is split after \x7f because the d that follows would count as a hex digit.
    QTest::newRow("carriage return, NUL, DEL, C1; a tab stays")
        << QStringLiteral("a\rb\tc\x7f" "d\u0085e\u009b") + QChar(0)
        << QStringLiteral(" Warning: a\\rb\tc\\x7fd\\x85e\\x9b\\x00 \n");
    // Backslashes are not doubled. A backslash and an n in the message therefore look the same as
    // an escaped line end, and the logged text cannot be turned back with certainty.
    QTest::newRow("beyond ASCII and backslashes stay")
        << QStringLiteral("Z\u00fcrich C:\\x\\n") << QStringLiteral(" Warning: Z\u00fcrich C:\\x\\n \n");
}

void tst_Logging::controlCharactersInAMessageAreEscaped()
{
    QFETCH(QString, message);
    QFETCH(QString, expectedTail);

    logDirectly(m_dir->path(), QtWarningMsg, message);
    const QString line = QString::fromLocal8Bit(TestSupport::readFile(m_dir->filePath(QStringLiteral("__mvlog.txt"))));
    QCOMPARE(line.count(QLatin1Char('\n')), 1);
    QCOMPARE(line.mid(8), expectedTail);
}

void tst_Logging::quotedShowsTheTextAsItIs_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("plain") << "/tmp/a b" << "\"/tmp/a b\"";
    QTest::newRow("backslashes") << "C:\\Program Files\\x" << "\"C:\\Program Files\\x\"";
    QTest::newRow("double quotes") << "say \"hi\"" << "\"say \"hi\"\"";
    QTest::newRow("empty") << "" << "\"\"";
    QTest::newRow("line end escaped, tab as it is") << "a\tb\nc" << "\"a\tb\\nc\"";
    QTest::newRow("escape sequence escaped") << "x\x1b[31my" << "\"x\\x1b[31my\"";
    QTest::newRow("beyond ASCII") << "Zürich/שלום" << "\"Zürich/שלום\"";
}

// One text, and the stream goes on quoting the usual way after it (a string on its own
// stream keeps the blank after the last item).
void tst_Logging::quotedShowsTheTextAsItIs()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);

    QString line;
    QDebug(&line) << "[X::y] text" << quoted(text) << QStringLiteral("a\\b") << 7;
    // After quoted() the ordinary string a\b is printed in quotes with its backslash doubled, and
    // the number without quotes, so quoted() changed no setting of the stream for good.
    QCOMPARE(line, QStringLiteral("[X::y] text ") + expected + QStringLiteral(" \"a\\\\b\" 7 "));
}

void tst_Logging::supportLinesShowPathsAsTheyAre_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("message");

    // %1 is a path whose folder name holds a backslash and double quotes.
    QTest::newRow("IniXmlReader") << "IniXmlReader" << "[IniXmlReader::set_file] Failed to open the DA configuration file \"%1\"";
    QTest::newRow("HDASysConfigReader") << "HDASysConfigReader" << "[HDASysConfigReader::setup] Failed to open the DA configuration file \"%1\"";
    QTest::newRow("SimpleXml::init") << "SimpleXml::init" << "[SimpleXml::init] Failed to open the xml file \"%1\"";
    QTest::newRow("SimpleXml::saveAs") << "SimpleXml::saveAs" << "[SimpleXml::saveAs] Failed to open the xml file \"%1\"";
    QTest::newRow("FSHelper::stream2file") << "FSHelper::stream2file" << "[FSHelper::stream2file] Failed to open the file \"%1\"";
    QTest::newRow("FSHelper::dir_rm_sub") << "FSHelper::dir_rm_sub" << "[FSHelper::dir_rm_sub] Failed to find the directory \"%1\"";
}

void tst_Logging::supportLinesShowPathsAsTheyAre()
{
    QFETCH(QString, operation);
    QFETCH(QString, message);
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));

    // Neither the folder with the odd name nor "missing" is made, so all six operations fail on
    // the path and print their warning.
    const QString path = m_dir->filePath(QStringLiteral("C:\\a \"b\"/missing/x.xml"));
    // Keyed by the operation column. at() throws on a name that is not here, so a new row needs an
    // entry as well.
    const std::map<QString, std::function<void()>> operations = {
        {QStringLiteral("IniXmlReader"), [&] { IniXmlReader reader(path); }},
        {QStringLiteral("HDASysConfigReader"), [&] {
             QString name, number;
             HDASysConfigReader::get_app_version(path, name, number);
         }},
        {QStringLiteral("SimpleXml::init"), [&] { SimpleXml().init(path); }},
        {QStringLiteral("SimpleXml::saveAs"), [&] { SimpleXml().saveAs(path); }},
        {QStringLiteral("FSHelper::stream2file"), [&] {
             QDataStream in(QByteArray("x"));
             FSHelper::stream2file(path, in, 1);
         }},
        {QStringLiteral("FSHelper::dir_rm_sub"), [&] { FSHelper::dir_rm_sub(path); }},
    };
    // Must come before the call. The message has to match to the last character, or the test fails
    // twice over: for a warning that was not announced and for an announced one that never came.
    QTest::ignoreMessage(QtWarningMsg, qPrintable(message.arg(path)));
    operations.at(operation)();
}

QTEST_GUILESS_MAIN(tst_Logging)
#include "tst_logging.moc"
