// Orvisto.exe, run as a real child process, asked to end by a signal: while its product page
// runs Brevanta (a held stand-in that records the signals it gets), and on the intro page.
// Orvisto asks its child to end, waits for it, and ends with 3, so that the launcher starts
// no monitor.
#include "packagewriter.h"
#include "testfiles.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace {

const QString OrvistoExe = QStringLiteral(ZANDREL_ORVISTO_EXE);
const QString LanguageFixtures = QStringLiteral(ZANDREL_LANGUAGE_FIXTURES);
// Preloaded, it clicks Next as a user does; the later pages up to the product page go on alone.
const QString WizardAdvancer = QStringLiteral(ZANDREL_WIZARD_ADVANCER);
const QString ToolRecorder = QStringLiteral(TOOL_RECORDER_PATH);
const QByteArray WizardRunning("[main] Run the install wizard");
// Only a guard against a hung child; no test depends on how fast Orvisto is.
constexpr int SafetyTimeoutMs = 60000;
// What Orvisto ends with when a signal asked it to.
constexpr int EndedBySignal = 3;

using TestFiles::readFile;
using TestFiles::writeFile;

// Orvisto's folder with one language, settings that lead from the intro page straight to the
// product page (no terms, no Download Manager check, a fixed install folder), and a stand-in
// Brevanta.exe with a package appended that the product page accepts.
class Sandbox
{
public:
    bool setUp()
    {
        if (!root.isValid())
            return false;
        binDir = root.filePath(QStringLiteral("bin"));
        if (!QDir().mkpath(binDir) || !QDir().mkpath(root.filePath(QStringLiteral("tmp")))
            || !QDir().mkpath(root.filePath(QStringLiteral("appdata")))
            || !QDir().mkpath(root.filePath(QStringLiteral("run"))))
            return false;
        if (!QFile::copy(OrvistoExe, binDir + QStringLiteral("/Orvisto.exe"))
            || !QFile::copy(LanguageFixtures + QStringLiteral("/OrvistoUSeng.rcc"), binDir + QStringLiteral("/OrvistoUSeng.rcc")))
            return false;
        const QByteArray package = productPackage();
        return !package.isEmpty()
            && writeFile(binDir + QStringLiteral("/Orvisto.cfg"),
                         "<OrvistoCfg><IgnoreLicensePage>true</IgnoreLicensePage><NoDASetup>true</NoDASetup>"
                         "<FixedInstallPath>true</FixedInstallPath></OrvistoCfg>\n")
            && writeFile(binDir + QStringLiteral("/Common.cfg"), "<CommonCfg></CommonCfg>\n")
            && writeFile(brevanta(), readFile(ToolRecorder) + package)
            && QFile::setPermissions(brevanta(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)
            && writeFile(brevanta() + QStringLiteral(".hold"), QByteArray());
    }

    std::unique_ptr<QProcess> start(bool advance) const
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("default.debug=true"));
        environment.insert(QStringLiteral("TMPDIR"), root.filePath(QStringLiteral("tmp")));
        // Orvisto's own log file goes below the user's cache folder.
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), root.filePath(QStringLiteral("cache")));
        environment.insert(QStringLiteral("ZANDREL_COMMON_APPDATA"), root.filePath(QStringLiteral("appdata")));
        environment.insert(QStringLiteral("ZANDREL_PROGRAM_FILES"), root.filePath(QStringLiteral("programs")));
        // A private run folder: the machine's own lock may be held by an installation running meanwhile.
        environment.insert(QStringLiteral("ZANDREL_TEST_RUN_DIR"), root.filePath(QStringLiteral("run")));
        if (advance)
            environment.insert(QStringLiteral("LD_PRELOAD"), WizardAdvancer);
        process->setProcessEnvironment(environment);
        process->setProcessChannelMode(QProcess::MergedChannels);
        // Whoever runs the test may have left a signal ignored (a background job ignores
        // SIGINT), which Orvisto then keeps ignoring.
        const bool hangUpIgnored = ignoreHangUp;
        process->setChildProcessModifier([hangUpIgnored] {
            for (const int number : {SIGTERM, SIGHUP, SIGINT})
                ::signal(number, SIG_DFL);
            if (hangUpIgnored)
                ::signal(SIGHUP, SIG_IGN);
        });
        process->start(binDir + QStringLiteral("/Orvisto.exe"), QStringList());
        return process;
    }

    QString brevanta() const { return binDir + QStringLiteral("/Brevanta.exe"); }

    // Started with SIGHUP ignored.
    bool ignoreHangUp = false;

private:
    static QByteArray productPackage()
    {
        QTemporaryDir source;
        QByteArray tree;
        QString error;
        if (!source.isValid() || !writeFile(source.filePath(QStringLiteral("Plugin/readme.txt")), "plug-in file\n")
            || !PackageWriter::serialize_folder(source.path(), tree, &error))
            return QByteArray();
        PackageInfo info;
        info.targetFolder = QStringLiteral("$install");
        info.versionName = QStringLiteral("1.0");
        info.versionNumber = QStringLiteral("5");
        info.configFile = QStringLiteral("Plugin/plugin.xml");
        return PackageWriter::build_package(info, tree, 6);
    }

    QTemporaryDir root;
    QString binDir;
};

// Collects the child's output until test holds; false when the child ends first.
bool waitUntil(QProcess &process, QByteArray &output, const std::function<bool()> &test)
{
    QDeadlineTimer deadline(SafetyTimeoutMs);
    while (!test()) {
        if (process.state() == QProcess::NotRunning || deadline.hasExpired())
            return false;
        process.waitForReadyRead(50);
        output += process.readAll();
    }
    return true;
}

// Orvisto's line for a signal that asks it to end.
QByteArray askedToEnd(int signalNumber)
{
    return "[TerminationWatcher::readSignals] Asked to end by the signal " + QByteArray::number(signalNumber) + '\n';
}

bool isGone(pid_t pid)
{
    return pid > 0 && ::kill(pid, 0) == -1 && errno == ESRCH;
}

} // namespace

class TestOrvistoSignals : public QObject
{
    Q_OBJECT

private slots:
    void signalWhileBrevantaRuns_data();
    void signalWhileBrevantaRuns();
    void signalOnTheIntroPage();
    void ignoredSignalStaysIgnored();
};

void TestOrvistoSignals::signalWhileBrevantaRuns_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGHUP") << int(SIGHUP);
    QTest::newRow("SIGINT") << int(SIGINT);
}

void TestOrvistoSignals::signalWhileBrevantaRuns()
{
    QFETCH(int, signalNumber);
    Sandbox sandbox;
    QVERIFY(sandbox.setUp());
    const auto orvisto = sandbox.start(true);
    QByteArray output;
    const QString started = sandbox.brevanta() + QStringLiteral(".args");
    const bool running = waitUntil(*orvisto, output, [&started] { return QFile::exists(started); });
    if (!running)
        orvisto->kill();
    QVERIFY2(running, output.constData());
    const pid_t brevanta = pid_t(readFile(sandbox.brevanta() + QStringLiteral(".pid")).toLongLong());
    QVERIFY(!isGone(brevanta));

    QCOMPARE(::kill(pid_t(orvisto->processId()), signalNumber), 0);
    const bool ended = orvisto->waitForFinished(SafetyTimeoutMs);
    output += orvisto->readAll();
    if (!ended)
        orvisto->kill();
    QVERIFY2(ended, output.constData());

    QCOMPARE(orvisto->exitStatus(), QProcess::NormalExit);
    QCOMPARE(orvisto->exitCode(), EndedBySignal);
    QVERIFY2(output.contains(askedToEnd(signalNumber)),
             output.constData());
    // Brevanta was asked to end, and it ended while held: Orvisto ended it, not its hold.
    QCOMPARE(readFile(sandbox.brevanta() + QStringLiteral(".signal")), QByteArray("TERM\n"));
    QVERIFY(QFile::exists(sandbox.brevanta() + QStringLiteral(".hold")));
    QVERIFY(isGone(brevanta));
    QVERIFY2(!output.contains("[InstallSteps::stop] Killed"), output.constData());
}

void TestOrvistoSignals::signalOnTheIntroPage()
{
    Sandbox sandbox;
    QVERIFY(sandbox.setUp());
    const auto orvisto = sandbox.start(false);
    QByteArray output;
    const bool shown = waitUntil(*orvisto, output, [&output] { return output.contains(WizardRunning); });
    if (!shown)
        orvisto->kill();
    QVERIFY2(shown, output.constData());

    QCOMPARE(::kill(pid_t(orvisto->processId()), SIGTERM), 0);
    const bool ended = orvisto->waitForFinished(SafetyTimeoutMs);
    output += orvisto->readAll();
    if (!ended)
        orvisto->kill();
    QVERIFY2(ended, output.constData());
    QCOMPARE(orvisto->exitStatus(), QProcess::NormalExit);
    QCOMPARE(orvisto->exitCode(), EndedBySignal);
    QVERIFY(!QFile::exists(sandbox.brevanta() + QStringLiteral(".args")));
}

// Started with SIGHUP ignored (as nohup does), Orvisto keeps ignoring it and runs on.
void TestOrvistoSignals::ignoredSignalStaysIgnored()
{
    Sandbox sandbox;
    QVERIFY(sandbox.setUp());
    sandbox.ignoreHangUp = true;
    const auto orvisto = sandbox.start(false);
    QByteArray output;
    const bool shown = waitUntil(*orvisto, output, [&output] { return output.contains(WizardRunning); });
    if (!shown)
        orvisto->kill();
    QVERIFY2(shown, output.constData());

    QCOMPARE(::kill(pid_t(orvisto->processId()), SIGHUP), 0);
    // SIGTERM comes second: once Orvisto has answered it, the SIGHUP before it was seen.
    QCOMPARE(::kill(pid_t(orvisto->processId()), SIGTERM), 0);
    const bool ended = orvisto->waitForFinished(SafetyTimeoutMs);
    output += orvisto->readAll();
    if (!ended)
        orvisto->kill();
    QVERIFY2(ended, output.constData());
    QCOMPARE(orvisto->exitCode(), EndedBySignal);
    QVERIFY2(!output.contains(askedToEnd(SIGHUP)), output.constData());
    QVERIFY2(output.contains(askedToEnd(SIGTERM)), output.constData());
}

QTEST_GUILESS_MAIN(TestOrvistoSignals)
#include "tst_orvistosignals.moc"
