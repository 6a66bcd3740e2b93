// The launcher's command-line splitting: a double-quoted program path, then arguments with
// the quoting rules of the system the launcher was written for; and the command that asks
// for root's rights through pkexec.
#include "launcherplatform.h"

#include <QtTest>

#include <cstdlib>
#include <unistd.h>

namespace {

QStringList toStringList(const std::vector<std::string> &parts)
{
    QStringList list;
    for (const std::string &part : parts)
        list << QString::fromStdString(part);
    return list;
}

} // namespace

class TestLauncherPlatform : public QObject
{
    Q_OBJECT

private slots:
    void splitCommandLine_data();
    void splitCommandLine();
    void rightsPromptCommand_data();
    void rightsPromptCommand();
};

void TestLauncherPlatform::splitCommandLine_data()
{
    QTest::addColumn<QByteArray>("commandLine");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("empty") << QByteArray() << QStringList();
    QTest::newRow("monitor")
        << QByteArray("\"/opt/Down Manager/System/Watchvane.exe\" lauch")
        << QStringList{"/opt/Down Manager/System/Watchvane.exe", "lauch"};
    QTest::newRow("quoted program alone") << QByteArray("\"/x/m.exe\"") << QStringList{"/x/m.exe"};
    QTest::newRow("bare program, blanks and tabs")
        << QByteArray("/x/m.exe  lauch\ttwo ") << QStringList{"/x/m.exe", "lauch", "two"};
    QTest::newRow("quotes group an argument")
        << QByteArray("\"/x/m.exe\" \"a b\" c") << QStringList{"/x/m.exe", "a b", "c"};
    QTest::newRow("escaped quote") << QByteArray("\"/x/m.exe\" a\\\"b") << QStringList{"/x/m.exe", "a\"b"};
    QTest::newRow("doubled quote inside a group")
        << QByteArray("\"/x/m.exe\" \"a\"\"b\"") << QStringList{"/x/m.exe", "a\"b"};
    QTest::newRow("even backslashes before a quote")
        << QByteArray("\"/x/m.exe\" a\\\\\\\\\"b c\"") << QStringList{"/x/m.exe", "a\\\\b c"};
    QTest::newRow("backslashes not before a quote")
        << QByteArray("\"/x/m.exe\" a\\\\b") << QStringList{"/x/m.exe", "a\\\\b"};
    QTest::newRow("backslash in the program path")
        << QByteArray("\"/x\\\\y/m.exe\" z") << QStringList{"/x\\\\y/m.exe", "z"};
    QTest::newRow("unterminated program quote")
        << QByteArray("\"/x/m.exe lauch") << QStringList{"/x/m.exe lauch"};
}

void TestLauncherPlatform::splitCommandLine()
{
    QFETCH(QByteArray, commandLine);
    QFETCH(QStringList, expected);

    QStringList parts;
    for (const std::string &part : LauncherPlatform::splitCommandLine(commandLine.constData()))
        parts << QString::fromStdString(part);
    QCOMPARE(parts, expected);
}

void TestLauncherPlatform::rightsPromptCommand_data()
{
    // The launcher's whole environment, "NAME=value" each, and what of it reaches env.
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QStringList>("passed");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("folder"); // empty: the launcher's current folder
    QTest::addColumn<QString>("programArgument");

    const QString wizard = QStringLiteral("/opt/My Setup/Orvisto.exe");
    const QStringList session = {
        "DISPLAY=:1", "XAUTHORITY=/run/user/1000/.Xauth x", "WAYLAND_DISPLAY=wayland-0",
        "XDG_RUNTIME_DIR=/run/user/1000", "LANG=de_DE.UTF-8", "LANGUAGE=de:en", "LC_ALL=de_DE.UTF-8",
        "LC_MESSAGES=he_IL.UTF-8"};
    QTest::newRow("graphical session and language")
        << session + QStringList{"HOME=/home/u", "PATH=/usr/bin:/bin", "SHELL=/bin/bash", "USER=u",
                                 "DBUS_SESSION_BUS_ADDRESS=unix:path=/run/user/1000/bus", "TMPDIR=/home/u/tmp"}
        << session << wizard << QString() << wizard;

    const QStringList settings = {
        "ZANDREL_COMMON_APPDATA=/srv/appdata", "ZANDREL_PROGRAM_FILES=/srv/programs",
        "https_proxy=http://u:p@proxy:3128", "http_proxy=http://proxy:3128", "all_proxy=socks5://proxy",
        "no_proxy=127.0.0.1,localhost", "HTTPS_PROXY=http://proxy:3128", "HTTP_PROXY=http://proxy:3128",
        "ALL_PROXY=socks5://proxy", "NO_PROXY=.example"};
    QTest::newRow("settings and proxies") << settings + QStringList{"ftp_proxy=http://proxy"} << settings
                                          << wizard << QString() << wizard;

    const QStringList odd = {"ZANDREL_ODD=two  words \"quoted\" $(id) `id`; *|&> '\\", "LANG="};
    QTest::newRow("values are arguments as they are") << odd << odd << wizard << QString() << wizard;

    QTest::newRow("test-only settings stay behind")
        << QStringList{"ZANDREL_TEST_REBOOT_FILE=/etc/shadow", "ZANDREL_TEST_RUN_DIR=/home/u",
                       "ZANDREL_TEST_=x", "ZANDREL_PROGRAM_FILES=/srv/programs"}
        << QStringList{"ZANDREL_PROGRAM_FILES=/srv/programs"} << wizard << QString() << wizard;

    QTest::newRow("names that only look alike")
        << QStringList{"DISPLAYS=:1", "XDISPLAY=:1", "LC_=x", "lc_all=C", "ZANDREL=x", "ZANDREL_=x",
                       "Https_Proxy=http://proxy", "MY_LANG=C", "WAYLAND_DISPLAY_X=w"}
        << QStringList() << wizard << QString() << wizard;

    // env would take the path for one more variable and start nothing.
    QTest::newRow("program in a folder with an equals sign")
        << QStringList{"DISPLAY=:1"} << QStringList{"DISPLAY=:1"} << QStringLiteral("/opt/a=b/Orvisto.exe")
        << QStringLiteral("/opt/a=b") << QStringLiteral("./Orvisto.exe");
}

void TestLauncherPlatform::rightsPromptCommand()
{
    QFETCH(QStringList, environment);
    QFETCH(QStringList, passed);
    QFETCH(QString, program);
    QFETCH(QString, folder);
    QFETCH(QString, programArgument);

    QVERIFY(::clearenv() == 0);
    for (const QString &entry : environment) {
        const qsizetype equals = entry.indexOf(QLatin1Char('='));
        QVERIFY(::setenv(entry.left(equals).toUtf8().constData(), entry.mid(equals + 1).toUtf8().constData(), 1) == 0);
    }
    char current[4096];
    QVERIFY(::getcwd(current, sizeof current));
    if (folder.isEmpty())
        folder = QString::fromLocal8Bit(current);

    const QStringList command = toStringList(LauncherPlatform::rightsPromptCommand(
        {program.toStdString(), "first argument", "second"}));

    QStringList expectedStart{QStringLiteral("pkexec"), QStringLiteral("/usr/bin/env"),
                              QStringLiteral("--chdir=") + folder};
    QCOMPARE(command.mid(0, 3), expectedStart);
    QCOMPARE(command.mid(command.size() - 3),
             (QStringList{programArgument, QStringLiteral("first argument"), QStringLiteral("second")}));
    QStringList variables = command.mid(3, command.size() - 6);
    variables.sort();
    passed.sort();
    QCOMPARE(variables, passed);
}

QTEST_APPLESS_MAIN(TestLauncherPlatform)
#include "tst_launcherplatform.moc"
