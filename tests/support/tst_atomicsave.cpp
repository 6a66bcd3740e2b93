// Replacing a file through a flushed file beside it: what reaches the file, what it keeps of
// the old one (mode, owner), and that a flush the disk refuses leaves the old file whole.
// The saves run in the probe program, so that a flush can be made to fail in it alone.
#include "testsupport.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uid_t NobodyId = 65534;

struct Owner
{
    uid_t user = 0;
    gid_t group = 0;
    mode_t mode = 0;
};

Owner ownerOf(const QString &path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return {info.st_uid, info.st_gid, mode_t(info.st_mode & 07777)};
}

} // namespace

class tst_AtomicSave : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void save_data();
    void save();
    void keepsTheOwnersFile();

private:
    // The probe's answer to a save of text at path; the flush fails when failFlush is set.
    QString probeSave(const QString &path, const QString &text, bool failFlush) const;

    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_AtomicSave::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

QString tst_AtomicSave::probeSave(const QString &path, const QString &text, bool failFlush) const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (failFlush)
        environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(FAILING_FSYNC));
    const QString programDir = m_dir->filePath(QStringLiteral("program"));
    if (!QDir().mkpath(programDir))
        return QStringLiteral("<no program folder>");
    const TestSupport::ProbeResult result =
        TestSupport::runProbe(programDir, {QStringLiteral("save-atomically"), path, text}, environment);
    if (result.exitStatus != QProcess::NormalExit || result.exitCode != 0)
        return QStringLiteral("<probe failed: %1>").arg(result.err);
    return result.out.trimmed();
}

void tst_AtomicSave::save_data()
{
    QTest::addColumn<bool>("oldFile");
    QTest::addColumn<bool>("failFlush");
    QTest::addColumn<QString>("result");

    QTest::newRow("replaces the file") << true << false << "Saved";
    QTest::newRow("makes a new file") << false << false << "Saved";
    QTest::newRow("flush fails: the old file stays") << true << true << "NotWritten";
    QTest::newRow("flush fails: no new file") << false << true << "NotWritten";
}

void tst_AtomicSave::save()
{
    QFETCH(bool, oldFile);
    QFETCH(bool, failFlush);
    QFETCH(QString, result);

    const QString folder = m_dir->filePath(QStringLiteral("config"));
    const QString path = folder + QStringLiteral("/plugin.xml");
    QVERIFY(QDir().mkpath(folder));
    const QByteArray old = "<DAAppConfiguration>old</DAAppConfiguration>\n";
    if (oldFile) {
        QVERIFY(TestSupport::writeFile(path, old));
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0640) == 0);
    }

    QCOMPARE(probeSave(path, QStringLiteral("<DAAppConfiguration>new</DAAppConfiguration>"), failFlush), result);

    const bool saved = result == QLatin1String("Saved");
    if (saved)
        QCOMPARE(TestSupport::readFile(path), QByteArray("<DAAppConfiguration>new</DAAppConfiguration>"));
    else if (oldFile)
        QCOMPARE(TestSupport::readFile(path), old);
    if (oldFile)
        QCOMPARE(ownerOf(path).mode, mode_t(0640));
    // Nothing of the new file is left beside the target when the save failed.
    const QStringList expected = (oldFile || saved) ? QStringList{QStringLiteral("plugin.xml")} : QStringList();
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), expected);
}

// Run by root on another user's file: the new file is that user's again.
void tst_AtomicSave::keepsTheOwnersFile()
{
    if (::geteuid() != 0)
        QSKIP("Only root may give a file to another user");
    const QString path = m_dir->filePath(QStringLiteral("plugin.xml"));
    QVERIFY(TestSupport::writeFile(path, "old"));
    QVERIFY(::chown(QFile::encodeName(path).constData(), NobodyId, NobodyId) == 0);
    QVERIFY(::chmod(QFile::encodeName(path).constData(), 0604) == 0);

    QCOMPARE(probeSave(path, QStringLiteral("new"), false), QStringLiteral("Saved"));
    QCOMPARE(TestSupport::readFile(path), QByteArray("new"));
    const Owner owner = ownerOf(path);
    QCOMPARE(owner.user, NobodyId);
    QCOMPARE(owner.group, gid_t(NobodyId));
    QCOMPARE(owner.mode, mode_t(0604));
}

QTEST_MAIN(tst_AtomicSave)
#include "tst_atomicsave.moc"
