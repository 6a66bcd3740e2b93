// How Brevanta words the command line of a package's auto-executed file, and the exit code a
// failing program gives.
#include "packageinstaller.h"

#include <QtTest>

class TestAutoExecCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void commandLine_data();
    void commandLine();
    void exitCode_data();
    void exitCode();
};

void TestAutoExecCommandLine::commandLine_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("autoExecFile");
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QString>("expected");

    QTest::newRow("program") << "/t/x/run.exe" << "run.exe" << "" << "\"/t/x/run.exe\"";
    QTest::newRow("program with arguments") << "/t/x/run.exe" << "run.exe" << "-s \"a b\"" << "\"/t/x/run.exe\" -s \"a b\"";
    QTest::newRow("msi") << "/t/x/sub/Setup.msi" << "sub/Setup.msi" << ""
                         << "msiexec /package \"\\t\\x\\sub\\Setup.msi\"";
    QTest::newRow("MSI in capitals, with arguments") << "/t/x/Setup.MSI" << "Setup.MSI" << "/quiet"
                                                     << "msiexec /package \"\\t\\x\\Setup.MSI\" /quiet";
    QTest::newRow("msi only in the middle") << "/t/x/setup.msi.exe" << "setup.msi.exe" << ""
                                            << "\"/t/x/setup.msi.exe\"";
    QTest::newRow("msi folder, program file") << "/t/x.msi/run" << "x.msi/run" << "" << "\"/t/x.msi/run\"";
}

void TestAutoExecCommandLine::commandLine()
{
    QFETCH(QString, path);
    QFETCH(QString, autoExecFile);
    QFETCH(QString, arguments);
    QFETCH(QString, expected);
    QCOMPARE(PackageInstaller::autoExecCommandLine(path, autoExecFile, arguments), expected);
}

void TestAutoExecCommandLine::exitCode_data()
{
    QTest::addColumn<int>("child");
    QTest::addColumn<int>("expected");

    QTest::newRow("not started") << 0 << 10;
    QTest::newRow("3") << 3 << 13;
    QTest::newRow("245, the largest that fits") << 245 << 255;
    QTest::newRow("246 would wrap to 0") << 246 << 255;
    QTest::newRow("beyond 8 bits") << 1000 << 255;
    QTest::newRow("negative") << -1 << 255;
}

void TestAutoExecCommandLine::exitCode()
{
    QFETCH(int, child);
    QFETCH(int, expected);
    QCOMPARE(PackageInstaller::autoExecExitCode(child), expected);
}

QTEST_GUILESS_MAIN(TestAutoExecCommandLine)
#include "tst_autoexeccommandline.moc"
