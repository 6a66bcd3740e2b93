// Orvisto's version check and Brevanta find a setup program's package by one rule: given the
// same folder, both read the same package, or neither reads one. The check runs here; the
// real Brevanta runs beside it on the same files.
#include "brevantasandbox.h"
#include "packagechecker.h"
#include "testfiles.h"
#include "testpackage.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString Program = QStringLiteral("setup.exe");

// A package whose version name and installed file both say which one it is.
QByteArray whichPackage(const QByteArray &which)
{
    TestPackage package = TestPackage::pluginInstall({TestNode::file(QStringLiteral("which.txt"), which)});
    package.versionName = QString::fromLatin1(which);
    return package.bytes();
}

} // namespace

class TestPackageLocation : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void bothReadTheSamePackage_data();
    void bothReadTheSamePackage();
};

void TestPackageLocation::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

void TestPackageLocation::bothReadTheSamePackage_data()
{
    QTest::addColumn<QString>("dataBin");     // what lies at data.bin
    QTest::addColumn<int>("folderMode");      // of the folder holding the program
    QTest::addColumn<bool>("appended");       // whether the program carries a package
    QTest::addColumn<QString>("read");        // which package both read; empty for none
    QTest::addColumn<QStringList>("warnings"); // the check's, then Brevanta's

    const QStringList notFound{QStringLiteral("[PackageChecker::PackageChecker] Failed to find the data!"),
                               QStringLiteral("[Molvane.exe readData] Failed to find the data!")};
    const QStringList otherUsers{
        QStringLiteral("[PackageChecker::PackageChecker] Ignoring the package file of another user: \"%1/data.bin\""),
        QStringLiteral("[Molvane.exe openDataFile] Ignoring the package file of another user: \"%1/data.bin\"")};

    QTest::newRow("own file, shared folder") << "own" << 01777 << true << "data.bin" << QStringList();
    QTest::newRow("link, shared folder") << "link" << 01777 << true << "appended" << QStringList();
    QTest::newRow("link, shared folder, nothing appended") << "link" << 01777 << false << "" << notFound;
    QTest::newRow("link, group-writable folder") << "link" << 0775 << true << "appended" << QStringList();
    // Only its owner writes there: what lies there is what its owner put there.
    QTest::newRow("link, private folder") << "link" << 0755 << true << "data.bin" << QStringList();
    QTest::newRow("named pipe, shared folder") << "pipe" << 01777 << true << "appended" << QStringList();
    QTest::newRow("another user's file, shared folder") << "other" << 01777 << true << "appended" << otherUsers;
    QTest::newRow("another user's file, private folder") << "other" << 0755 << true << "data.bin" << QStringList();
}

void TestPackageLocation::bothReadTheSamePackage()
{
    QFETCH(QString, dataBin);
    QFETCH(int, folderMode);
    QFETCH(bool, appended);
    QFETCH(QString, read);
    QFETCH(QStringList, warnings);
    if (dataBin == QLatin1String("other") && ::geteuid() != 0)
        QSKIP("giving a file to another user needs root");

    BrevantaSandbox sandbox;
    QVERIFY(sandbox.isValid());
    QVERIFY(sandbox.installProgram(Program, appended ? whichPackage("appended") : QByteArray()));
    QVERIFY(sandbox.writeInstallRecord());
    const QString folder = sandbox.programDir();
    const QString dataPath = folder + QStringLiteral("/data.bin");
    if (dataBin == QLatin1String("own") || dataBin == QLatin1String("other"))
        QVERIFY(sandbox.writeDataFile(whichPackage("data.bin")));
    if (dataBin == QLatin1String("other"))
        QVERIFY(::chown(QFile::encodeName(dataPath).constData(), 65534, 65534) == 0);
    if (dataBin == QLatin1String("link")) {
        // The user's own package elsewhere: followed, it would pass every owner check.
        const QString target = sandbox.root() + QStringLiteral("/elsewhere.bin");
        QVERIFY(TestFiles::writeFile(target, whichPackage("data.bin")));
        QVERIFY(QFile::link(target, dataPath));
    }
    if (dataBin == QLatin1String("pipe"))
        QVERIFY(TestFiles::makeFifo(dataPath));
    QVERIFY(::chmod(QFile::encodeName(folder).constData(), mode_t(folderMode)) == 0);

    for (QString &warning : warnings)
        warning.replace(QLatin1String("%1"), folder);
    if (!warnings.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, qPrintable(warnings.first()));
    const PackageChecker checker(folder + QLatin1Char('/') + Program);
    QCOMPARE(checker.isValid(), !read.isEmpty());
    QCOMPARE(checker.packageInfo().versionName, read);

    const int exitCode = sandbox.run(Program);
    const QString installed = sandbox.downloadManagerDir() + QStringLiteral("/which.txt");
    if (read.isEmpty()) {
        // The run ends at the step that looks for the header, as for any program without a package.
        QCOMPARE(exitCode, 2);
        QVERIFY(!QFile::exists(installed));
    } else {
        QCOMPARE(exitCode, 0);
        QCOMPARE(TestFiles::readFile(installed), read.toLatin1());
    }
    if (!warnings.isEmpty())
        QVERIFY2(sandbox.logHas(QStringLiteral("Warning"), warnings.last()), qPrintable(sandbox.logText()));
    else
        QVERIFY2(!sandbox.logText().contains(QLatin1String("Ignoring")), qPrintable(sandbox.logText()));
}

QTEST_GUILESS_MAIN(TestPackageLocation)
#include "tst_packagelocation.moc"
