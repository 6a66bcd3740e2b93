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
    void reportsFailure();

private:
    std::unique_ptr<QTemporaryDir> m_tmp;
};

void TestTemporaryDir::init()
{
    QTest::failOnWarning(QRegularExpression(".*"));
    m_tmp = std::make_unique<QTemporaryDir>();
    QVERIFY(m_tmp->isValid());
    qputenv("TMPDIR", QFile::encodeName(m_tmp->path()));
}

void TestTemporaryDir::cleanup()
{
    qunsetenv("TMPDIR");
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

void TestTemporaryDir::reportsFailure()
{
    const QString missing = m_tmp->filePath("missing");
    qputenv("TMPDIR", QFile::encodeName(missing));
    QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral(
        "[TemporaryDir::open] Failed to make the temporary directory \"%1/qt_temp.XXXXXX\"").arg(missing)));
    QCOMPARE(TemporaryDir::open(), QString());
}

QTEST_GUILESS_MAIN(TestTemporaryDir)
#include "tst_temporarydir.moc"
