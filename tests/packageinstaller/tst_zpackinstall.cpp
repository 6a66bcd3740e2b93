// Packages built by the real zpack, installed by the real Brevanta: whatever folder zpack
// accepts must install, for both targets.
#include "brevantasandbox.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Runs the real zpack; its exit code, or -1 when it did not end normally in time.
int zpack(const QStringList &arguments, QString *errors = nullptr)
{
    QProcess process;
    process.start(QStringLiteral(ZPACK_PATH), arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        process.waitForFinished();
        return -1;
    }
    if (errors)
        *errors = QString::fromLocal8Bit(process.readAllStandardError());
    return process.exitCode();
}

// The auto-executed program of a "$temp" package: copies the folder it was extracted into,
// so the test can see what Brevanta extracted before the folder goes, and ends with the
// exit code it is given.
const char CopyScript[] = "#!/bin/sh\n"
                          "cp -R \"$(dirname \"$0\")/.\" \"$ZPACK_TEST_COPY\" || exit 99\n"
                          "exit \"${ZPACK_TEST_EXIT:-0}\"\n";

} // namespace

class TestZpackInstall : public QObject
{
    Q_OBJECT

private slots:
    void installsWhatZpackBuilt_data();
    void installsWhatZpackBuilt();
};

void TestZpackInstall::installsWhatZpackBuilt_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("programExit");
    QTest::addColumn<int>("expectedExit");
    QTest::newRow("$install") << "$install" << 0 << 0;
    QTest::newRow("$temp, program ends with 0") << "$temp" << 0 << 0;
    QTest::newRow("$temp, program ends with 3") << "$temp" << 3 << 13;
}

void TestZpackInstall::installsWhatZpackBuilt()
{
    QFETCH(QString, target);
    QFETCH(int, programExit);
    QFETCH(int, expectedExit);
    const BrevantaSandbox sandbox;
    QVERIFY(sandbox.isValid());
    QVERIFY(sandbox.writeInstallRecord());

    // Blanks, non-ASCII names, empty folders and empty files.
    const QString source = sandbox.root() + "/source/My Plug-in";
    TestFiles::writeFileOrFail(source + "/read me.txt", "hello world\n");
    TestFiles::writeFileOrFail(source + "/Ünïcödé ñame — ファイル.txt", "unicode\n");
    TestFiles::writeFileOrFail(source + "/empty file", QByteArray());
    TestFiles::writeFileOrFail(source + "/sub dir/deep er/data with blanks.bin", QByteArray(100000, '\x5a') + "end");
    TestFiles::writeFileOrFail(source + "/Cfg/prod.xml", "<DAAppConfiguration/>\n");
    TestFiles::writeFileOrFail(source + "/run me.sh", CopyScript);
    QVERIFY(QDir().mkpath(source + "/empty folder"));
    QVERIFY(QDir().mkpath(source + "/nested empty/inner"));

    QStringList arguments = {"build", "--source", source, "--target-folder", target, "--version-name", "Prod",
                             "--version-number", "3", "--config-file", "Cfg/prod.xml",
                             "--output", sandbox.programDir() + "/data.bin"};
    if (target == "$temp")
        arguments << "--auto-exec" << "run me.sh" << "--auto-exec-args" << "--from-package";
    QString errors;
    QCOMPARE(zpack(arguments, &errors), 0);
    QCOMPARE(errors, QString());
    QVERIFY(sandbox.installProgram("Brevanta.exe"));

    const QString copy = sandbox.root() + "/copy";
    QProcessEnvironment environment;
    environment.insert("ZPACK_TEST_COPY", copy);
    environment.insert("ZPACK_TEST_EXIT", QString::number(programExit));
    QVERIFY(QDir().mkpath(copy));
    QCOMPARE(sandbox.run("Brevanta.exe", environment), expectedExit);

    const QString installed = target == "$install" ? sandbox.downloadManagerDir() : copy;
    QCOMPARE(TestFiles::listing(installed, TestFiles::Contents::Hex),
             TestFiles::listing(source, TestFiles::Contents::Hex));
    if (target == "$install") {
        // The package carries no permissions; every installed file gets 0755.
        const QFile::Permissions mode = QFileInfo(installed + "/empty file").permissions();
        QVERIFY(mode & QFile::ExeOwner);
        QVERIFY(!(mode & QFile::WriteOther));
    }
}

QTEST_GUILESS_MAIN(TestZpackInstall)
#include "tst_zpackinstall.moc"
