/*
 * Checks the free space, folder and restart calls of SysHelper against temporary folders,
 * environment variables and a replaceable restart handler. The restart tests either install a
 * handler or name a marker file in the environment, so that the request ends there. The handler is
 * shared by the whole process and is cleared after each test.
 */
#include "rebootrequest.h"
#include "scopedenvironment.h"
#include "syshelper.h"
#include "testsupport.h"

#include <QRegularExpression>
#include <QStorageInfo>

class tst_SysHelper : public QObject
{
    Q_OBJECT

private slots:
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }
    // Runs after a failed test too, so a handler that refers to a test's local variable does not
    // outlive it.
    void cleanup() { Platform::setRebootHandler(nullptr); }
    void diskFreeSpaceOfNewFolder();
    void diskFreeSpaceWithMissingParent();
    void folderPaths_data();
    void folderPaths();
    void unknownFolder();
    void rebootGoesThroughTheSeam();
    void rebootRefusalIsNotLogged();
    void rebootThroughTestSetting();
};

void tst_SysHelper::diskFreeSpaceOfNewFolder()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The install folder need not exist; its parent does.
    const quint64 free = SysHelper::get_disk_free_space(dir.filePath(QStringLiteral("DownloadManager")));
    // Checked on its own because 0 is what the call returns on failure.
    QVERIFY(free > 0);
    // Other tests write to the same disk meanwhile: the figures agree to within a few percent.
    const double available = double(QStorageInfo(dir.path()).bytesAvailable());
    // Both figures are compared as double, since subtracting unsigned numbers would wrap when free
    // is the smaller. With 100 GB available the difference must stay under 5 GB.
    QVERIFY2(qAbs(double(free) - available) < available * 0.05, qPrintable(QString::number(free)));
}

void tst_SysHelper::diskFreeSpaceWithMissingParent()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QTest::ignoreMessage(QtWarningMsg, "[SysHelper::get_disk_free_space] Failed to get the disk free space 2");
    QCOMPARE(SysHelper::get_disk_free_space(dir.filePath(QStringLiteral("missing/DownloadManager"))), quint64(0));
}

void tst_SysHelper::folderPaths_data()
{
    QTest::addColumn<QByteArray>("variable");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("csidl");
    QTest::addColumn<QString>("expected");

    QTest::newRow("common app data set") << QByteArray("ZANDREL_COMMON_APPDATA") << QByteArray("/srv/appdata") << 0x23 << "/srv/appdata";
    QTest::newRow("common app data trailing slash") << QByteArray("ZANDREL_COMMON_APPDATA") << QByteArray("/srv/appdata/") << 0x23 << "/srv/appdata";
    // A variable that is set but empty counts as not set, so the default folder is returned.
    QTest::newRow("common app data empty") << QByteArray("ZANDREL_COMMON_APPDATA") << QByteArray("") << 0x23 << "/var/lib";
    QTest::newRow("program files set") << QByteArray("ZANDREL_PROGRAM_FILES") << QByteArray("/srv/programs") << 0x26 << "/srv/programs";
    QTest::newRow("program files empty") << QByteArray("ZANDREL_PROGRAM_FILES") << QByteArray("") << 0x26 << "/opt";
}

void tst_SysHelper::folderPaths()
{
    QFETCH(QByteArray, variable);
    QFETCH(QByteArray, value);
    QFETCH(int, csidl);
    QFETCH(QString, expected);

    ScopedEnvironment environment;
    environment.set(variable, value);
    QCOMPARE(SysHelper::get_folder_path(csidl), expected);
    // Picks the named getter that belongs to the number: 0x23 for the common data, anything else
    // for the program files. A row with a third number would need a case here.
    QCOMPARE(csidl == 0x23 ? SysHelper::get_common_app_data_path() : SysHelper::get_program_files_path(), expected);
}

void tst_SysHelper::unknownFolder()
{
    QTest::ignoreMessage(QtWarningMsg, "[SysHelper::get_folder_path] Failed to get folder path 5 2");
    QVERIFY(SysHelper::get_folder_path(5).isEmpty());
}

void tst_SysHelper::rebootGoesThroughTheSeam()
{
    int calls = 0;
    // Holds calls by reference, which shows that the request reached the handler exactly once.
    Platform::setRebootHandler([&calls] { ++calls; return true; });
    QVERIFY(SysHelper::reboot_now());
    QCOMPARE(calls, 1);
}

void tst_SysHelper::rebootRefusalIsNotLogged()
{
    // No message is announced here, so a warning about the refusal would fail the test through
    // init().
    Platform::setRebootHandler([] { return false; });
    QVERIFY(!SysHelper::reboot(SysHelper::EwxReboot));
}

void tst_SysHelper::rebootThroughTestSetting()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString marker = dir.filePath(QStringLiteral("reboot.txt"));
    ScopedEnvironment environment;
    // No handler is set in this test; the variable alone turns the request into a line in the
    // marker file, so it must be set before the call.
    environment.set("ZANDREL_TEST_REBOOT_FILE", marker.toLocal8Bit());
    QVERIFY(SysHelper::reboot_now());
    environment.restore();
    QCOMPARE(TestSupport::readFile(marker), QByteArray("reboot\n"));
}

QTEST_GUILESS_MAIN(tst_SysHelper)
#include "tst_syshelper.moc"
