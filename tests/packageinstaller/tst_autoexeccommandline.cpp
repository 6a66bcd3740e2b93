// How Brevanta words the command line of a package's auto-executed file, and the exit code a
// failing program gives.
#include "packageinstaller.h"

#include <QtTest>

// Three static functions are checked by tables, without a package or a child process: the command
// line, the exit code derived from the child's, and the test for paths that stay below the target
// folder.
class TestAutoExecCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void commandLine_data();
    void commandLine();
    void exitCode_data();
    void exitCode();
    void insideTarget_data();
    void insideTarget();
};

void TestAutoExecCommandLine::commandLine_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("autoExecFile");
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QString>("expected");

    QTest::newRow("program") << "/t/x/run.exe" << "run.exe" << "" << "\"/t/x/run.exe\"";
    QTest::newRow("program with arguments") << "/t/x/run.exe" << "run.exe" << "-s \"a b\"" << "\"/t/x/run.exe\" -s \"a b\"";
    // The package path gets backslashes, the arguments do not: /quiet keeps its slash in the next
    // row.
    QTest::newRow("msi") << "/t/x/sub/Setup.msi" << "sub/Setup.msi" << ""
                         << "msiexec /package \"\\t\\x\\sub\\Setup.msi\"";
    QTest::newRow("MSI in capitals, with arguments") << "/t/x/Setup.MSI" << "Setup.MSI" << "/quiet"
                                                     << "msiexec /package \"\\t\\x\\Setup.MSI\" /quiet";
    // The name's last suffix decides, so .msi ahead of .exe or in a folder's name does not bring
    // in msiexec.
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

    // The result is 10 plus the child's code, held at 255: 3 gives 13. Without the limit 1000
    // would give 1010, of which an exit status keeps the low 8 bits, 242.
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

void TestAutoExecCommandLine::insideTarget_data()
{
    QTest::addColumn<QString>("autoExecFile");
    QTest::addColumn<bool>("inside");

    // An empty path means no program to start, so there is nothing to refuse.
    QTest::newRow("none") << "" << true;
    QTest::newRow("plain name") << "run.exe" << true;
    QTest::newRow("in a folder") << "tools/Setup.msi" << true;
    QTest::newRow("dot steps and doubled separators") << "./tools//run.exe" << true;
    QTest::newRow("dots inside a name") << "..run..exe" << true;
    QTest::newRow("backslash is a plain character here") << "..\\run.exe" << true;
    QTest::newRow("absolute") << "/bin/sh" << false;
    QTest::newRow("parent folder") << "../x" << false;
    QTest::newRow("up twice") << "../../x" << false;
    // Counting the depth step by step gives 1, 0, -1: the path leaves the target although it
    // starts with a folder inside it.
    QTest::newRow("down then out") << "tools/../../x" << false;
    // Ends at the target folder itself, which is no file below it.
    QTest::newRow("ends in ..") << "tools/.." << false;
    // A C string would end at the NUL, so the path checked and the path opened could differ.
    QTest::newRow("NUL") << QStringLiteral("run.exe") + QChar(0) + QStringLiteral("/../../x") << false;
}

void TestAutoExecCommandLine::insideTarget()
{
    QFETCH(QString, autoExecFile);
    QFETCH(bool, inside);
    QCOMPARE(PackageInstaller::isInsideRelativePath(autoExecFile), inside);
}

QTEST_GUILESS_MAIN(TestAutoExecCommandLine)
#include "tst_autoexeccommandline.moc"
