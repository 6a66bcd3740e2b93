// The launcher's command-line splitting: a double-quoted program path, then arguments with
// the quoting rules of the system the launcher was written for.
#include "launcherplatform.h"

#include <QtTest>

class TestLauncherPlatform : public QObject
{
    Q_OBJECT

private slots:
    void splitCommandLine_data();
    void splitCommandLine();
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

QTEST_APPLESS_MAIN(TestLauncherPlatform)
#include "tst_launcherplatform.moc"
