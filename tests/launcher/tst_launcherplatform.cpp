// The launcher's command-line splitting: a double-quoted program path, then arguments with
// the quoting rules of the system the launcher was written for; and how it runs the wizard:
// as the user who started it, whichever verb.
#include "launcherplatform.h"
#include "scopedenvironment.h"

#include <QtTest>

#include <cstdlib>
#include <unistd.h>

class TestLauncherPlatform : public QObject
{
    Q_OBJECT

private slots:
    void splitCommandLine_data();
    void splitCommandLine();
    void runAndWait_data();
    void runAndWait();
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

void TestLauncherPlatform::runAndWait_data()
{
    QTest::addColumn<QByteArray>("verb");
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<int>("expected");
    // Neither verb asks for rights any more: the wizard is the user's, with the user's whole
    // environment (its proxies, its display), and asks for root's rights for its helper alone.
    for (const char *verb : {"open", "runas"}) {
        QTest::addRow("%s: exit code", verb) << QByteArray(verb) << QByteArray("exit 7") << 7;
        QTest::addRow("%s: as the caller", verb) << QByteArray(verb)
            << QByteArray("test \"$(id -u)\" = \"$CALLER_UID\" && test \"$https_proxy\" = \"http://u:p@proxy:3128\"") << 0;
        QTest::addRow("%s: ended by a signal", verb) << QByteArray(verb) << QByteArray("kill -KILL $$") << -3;
    }
    QTest::newRow("unknown verb") << QByteArray("print") << QByteArray("exit 0") << -1;
}

void TestLauncherPlatform::runAndWait()
{
    QFETCH(QByteArray, verb);
    QFETCH(QByteArray, script);
    QFETCH(int, expected);
    const ScopedEnvironment environment{{"CALLER_UID", QByteArray::number(::getuid())},
                                        {"https_proxy", "http://u:p@proxy:3128"}};
    QCOMPARE(LauncherPlatform::runAndWait(verb.constData(), {"/bin/sh", "-c", script.toStdString()}), expected);
    QCOMPARE(LauncherPlatform::runAndWait(verb.constData(), {"/nonexistent/program"}), -1);
}

QTEST_APPLESS_MAIN(TestLauncherPlatform)
#include "tst_launcherplatform.moc"
