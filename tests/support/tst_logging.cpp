#include "fshelper.h"
#include "hdasysconfigreader.h"
#include "inixmlreader.h"
#include "logging.h"
#include "simplexml.h"
#include "testsupport.h"

#include <QDataStream>
#include <QRegularExpression>

#include <functional>
#include <map>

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
    void namedPipePlantedAtTheLogPathDropsTheMessage();
    void namedPipeFoundAtStartIsReplaced();
    void quotedShowsTheTextAsItIs_data();
    void quotedShowsTheTextAsItIs();
    void supportLinesShowPathsAsTheyAre_data();
    void supportLinesShowPathsAsTheyAre();

private:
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
        const QByteArray savedTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", tmp.toLocal8Bit());
        const QtMessageHandler testHandler = qInstallMessageHandler(nullptr);
        qInstallMessageHandler(testHandler);
        install_log_file(QStringLiteral("__mvlog.txt"));
        const bool started = !afterStart || afterStart();
        log_file_handler(type, QMessageLogContext(), message);
        qInstallMessageHandler(testHandler);
        qputenv("TMPDIR", savedTmp);
        return started;
    }

    std::unique_ptr<QTemporaryDir> m_dir;
};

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

void tst_Logging::linkPlantedAtTheLogPathIsNotFollowed()
{
    const QString victim = m_dir->filePath(QStringLiteral("victim.txt"));
    QVERIFY(TestSupport::writeFile(victim, "precious\n"));
    const QString tmp = m_dir->filePath(QStringLiteral("tmp"));
    QVERIFY(QDir().mkpath(tmp));
    const QString log = tmp + QStringLiteral("/__mvlog.txt");

    // The link is planted after start.
    QVERIFY(logDirectly(tmp, QtWarningMsg, QStringLiteral("[Molvane.exe] x"),
                        [&]() { return QFile::link(victim, log); }));

    QCOMPARE(TestSupport::readFile(victim), QByteArray("precious\n"));
    QVERIFY(QFileInfo(log).isSymLink());
}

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

void tst_Logging::namedPipePlantedAtTheLogPathDropsTheMessage()
{
    const QString tmp = m_dir->filePath(QStringLiteral("tmp"));
    QVERIFY(QDir().mkpath(tmp));
    const QString log = tmp + QStringLiteral("/__mvlog.txt");

    // The pipe is planted after start, with nobody reading. The call returns at once: the
    // message is lost rather than waiting for a reader.
    QVERIFY(logDirectly(tmp, QtWarningMsg, QStringLiteral("[Molvane.exe] x"),
                        [&]() { return TestSupport::makeFifo(log); }));

    QVERIFY(QFileInfo(log).exists() && !QFileInfo(log).isFile());
}

void tst_Logging::namedPipeFoundAtStartIsReplaced()
{
    const QString tmp = m_dir->filePath(QStringLiteral("tmp"));
    const QString log = tmp + QStringLiteral("/__mvlog.txt");
    QVERIFY(TestSupport::makeFifo(log));

    const auto result = runLog(tmp);
    QCOMPARE(result.exitStatus, QProcess::NormalExit);
    QCOMPARE(result.exitCode, 0);
    QVERIFY(QFileInfo(log).isFile());
    QVERIFY(TestSupport::readFile(log).contains("Enter main()"));
}

void tst_Logging::quotedShowsTheTextAsItIs_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("plain") << "/tmp/a b" << "\"/tmp/a b\"";
    QTest::newRow("backslashes") << "C:\\Program Files\\x" << "\"C:\\Program Files\\x\"";
    QTest::newRow("double quotes") << "say \"hi\"" << "\"say \"hi\"\"";
    QTest::newRow("empty") << "" << "\"\"";
    QTest::newRow("tab and line end") << "a\tb\nc" << "\"a\tb\nc\"";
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

    const QString path = m_dir->filePath(QStringLiteral("C:\\a \"b\"/missing/x.xml"));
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
    QTest::ignoreMessage(QtWarningMsg, qPrintable(message.arg(path)));
    operations.at(operation)();
}

QTEST_GUILESS_MAIN(tst_Logging)
#include "tst_logging.moc"
