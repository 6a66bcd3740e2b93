/*
 * Calls TemporaryDir::open() with TMPDIR pointing at a folder made for the test, then looks at
 * what appears on disk. init() makes that folder and sets TMPDIR, and cleanup() puts the
 * environment back, so the rows don't affect each other. The success case expects two distinct
 * empty folders with mode 0700. The failure case first mounts a full or read-only file system and
 * expects an empty string, one exact warning and no new entry in "/".
 */
#include "privatemounts.h"
#include "scopedenvironment.h"
#include "temporarydir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

class TestTemporaryDir : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void makesTwoDifferentPrivateFolders();
    void reportsFailure_data();
    void reportsFailure();

private:
    std::unique_ptr<QTemporaryDir> m_tmp;
    ScopedEnvironment m_environment;
};

void TestTemporaryDir::init()
{
    // Qt Test drops these patterns when a test function ends, so they are set here each time. A
    // warning passes only if ignoreMessage() has announced it.
    QTest::failOnWarning(QRegularExpression(".*"));
    m_tmp = std::make_unique<QTemporaryDir>();
    QVERIFY(m_tmp->isValid());
    m_environment.set("TMPDIR", QFile::encodeName(m_tmp->path()));
}

void TestTemporaryDir::cleanup()
{
    m_environment.restore();
}

void TestTemporaryDir::makesTwoDifferentPrivateFolders()
{
    const QString first = TemporaryDir::open();
    const QString second = TemporaryDir::open();
    QVERIFY(!first.isEmpty());
    QVERIFY(!second.isEmpty());
    QVERIFY(first != second);
    for (const QString &folder : {first, second}) {
        QVERIFY(folder.startsWith(m_tmp->path() + "/qt_temp."));
        QVERIFY(QFileInfo(folder).isDir());
        QVERIFY(QDir(folder).isEmpty());
        struct stat info {};
        QCOMPARE(::lstat(QFile::encodeName(folder).constData(), &info), 0);
        QCOMPARE(info.st_mode & 07777, mode_t(0700));
    }
    // Nothing else is left in the temporary folder.
    QCOMPARE(QDir(m_tmp->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 2);
}

void TestTemporaryDir::reportsFailure_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("named"); // %T stands for the test's temporary folder

    QTest::newRow("no room for another folder") << "full" << "%T/qt_temp.XXXXXX";
    // A missing folder falls back to /tmp, so nothing is left when that one is read-only too;
    // the folder must then not be made at "/".
    QTest::newRow("no temporary folder at all") << "none" << "qt_temp.XXXXXX";
}

void TestTemporaryDir::reportsFailure()
{
    QFETCH(QString, setup);
    QFETCH(QString, named);
    if (!PrivateMounts::canMount())
        QSKIP("a full or read-only disk is mounted as root only");

    // Declared outside the branches so that the mount lasts through the checks below and ends with
    // the row, before a later init() replaces m_tmp.
    std::unique_ptr<PrivateMounts::Mount> mount;
    if (setup == "full") {
        // Its own root folder takes the one inode there is.
        mount = std::make_unique<PrivateMounts::Mount>(PrivateMounts::Mount::Tmpfs, m_tmp->path(), "nr_inodes=1");
    } else {
        m_environment.set("TMPDIR", QFile::encodeName(m_tmp->filePath("missing")));
        mount = std::make_unique<PrivateMounts::Mount>(PrivateMounts::Mount::ReadOnlyView, QStringLiteral("/tmp"));
    }
    QVERIFY2(mount->isMounted(), qPrintable(mount->error()));
    const QStringList rootBefore = QDir("/").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

    // The announced text must match exactly, and a message that never comes fails the test too.
    // This checks both the wording and that the warning is given.
    QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral(
        "[TemporaryDir::open] Failed to make the temporary directory \"%1\"").arg(named.replace("%T", m_tmp->path()))));
    QCOMPARE(TemporaryDir::open(), QString());
    QCOMPARE(QDir("/").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), rootBefore);
}

QTEST_GUILESS_MAIN(TestTemporaryDir)
#include "tst_temporarydir.moc"
