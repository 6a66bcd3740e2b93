// Which folders an installation needs to write, whether the running user may, judged by
// trying the nearest folder that exists, and the notice's texts in every sample language.
// The rights are tried as user 65534: the test takes that effective user for the moment
// of each check (root may write everywhere).
#include "installrights.h"
#include "scopedenvironment.h"

#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <vector>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uid_t Nobody = 65534;
const QString SampleFolder = QStringLiteral(ZANDREL_SAMPLE_BIN);
const char Notice[] = "Administrator rights are needed to install. Start the setup again and enter an "
                      "administrator's password when asked.";

// Acts as user and group 65534 (keeping root's supplementary groups out of it) until it
// goes; false when that could not be done.
class EffectiveNobody
{
public:
    EffectiveNobody()
    {
        m_groups.resize(::getgroups(0, nullptr));
        m_groups.resize(std::max(0, ::getgroups(int(m_groups.size()), m_groups.data())));
        m_active = ::setgroups(0, nullptr) == 0 && ::setegid(Nobody) == 0 && ::seteuid(Nobody) == 0;
    }
    ~EffectiveNobody()
    {
        if (::seteuid(0) != 0 || ::setegid(0) != 0 || ::setgroups(m_groups.size(), m_groups.data()) != 0)
            qFatal("could not become root again");
    }
    EffectiveNobody(const EffectiveNobody &) = delete;
    EffectiveNobody &operator=(const EffectiveNobody &) = delete;

    bool isActive() const { return m_active; }

private:
    std::vector<gid_t> m_groups;
    bool m_active = false;
};

// Creates a folder (and its missing parents) and gives it an owner, a group and a mode.
bool makeFolder(const QString &path, mode_t mode, uid_t owner = 0, gid_t group = 0)
{
    const QByteArray name = QFile::encodeName(path);
    return QDir().mkpath(path) && ::chown(name.constData(), owner, group) == 0 && ::chmod(name.constData(), mode) == 0;
}

} // namespace

class TestInstallRights : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void foldersFromTheSettings();
    void deniedFolder_data();
    void deniedFolder();
    void noticeTranslated_data();
    void noticeTranslated();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_appData;
    QString m_programs;
    ScopedEnvironment m_environment;
};

void TestInstallRights::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(::chmod(QFile::encodeName(m_dir->path()).constData(), 0755) == 0);
    m_appData = m_dir->path() + QStringLiteral("/appdata");
    m_programs = m_dir->path() + QStringLiteral("/programs");
    m_environment.set("ZANDREL_COMMON_APPDATA", QFile::encodeName(m_appData));
    m_environment.set("ZANDREL_PROGRAM_FILES", QFile::encodeName(m_programs));
}

void TestInstallRights::cleanup()
{
    m_environment.restore();
}

void TestInstallRights::foldersFromTheSettings()
{
    // The record's folder and the Download Manager's folder inside the offered one.
    QCOMPARE(InstallRights::folders(),
             (QStringList{m_appData + QStringLiteral("/Zandrel/DA/InstallPath"),
                          m_programs + QStringLiteral("/Zandrel/DownloadManager")}));
}

void TestInstallRights::deniedFolder_data()
{
    // Folders below the test's root: "path mode" (owned by root), "path mode group" (group
    // 65534), or "path mode nobody" (owned by 65534); created in this order.
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QString>("denied"); // below the test's root; empty when nothing is

    const QString record = QStringLiteral("/appdata/Zandrel/DA/InstallPath");
    const QString manager = QStringLiteral("/programs/Zandrel/DownloadManager");
    QTest::newRow("nothing exists below folders anyone may write")
        << QStringList{"/appdata 1777", "/programs 1777"} << QString();
    QTest::newRow("record below a folder of root's")
        << QStringList{"/appdata 0755", "/programs 1777"} << record;
    QTest::newRow("record's folder exists and is root's")
        << QStringList{"/appdata 1777", "/appdata/Zandrel/DA/InstallPath 0755", "/programs 1777"} << record;
    QTest::newRow("record's folder the user's own, above it root's")
        << QStringList{"/appdata 0755", "/appdata/Zandrel 0755", "/appdata/Zandrel/DA 0755",
                       "/appdata/Zandrel/DA/InstallPath 0755 nobody", "/programs 1777"} << QString();
    QTest::newRow("offered folder below a folder of root's")
        << QStringList{"/appdata 1777", "/programs 0755"} << manager;
    QTest::newRow("offered folder exists and is root's")
        << QStringList{"/appdata 1777", "/programs 1777", "/programs/Zandrel 0755"} << manager;
    QTest::newRow("Download Manager's folder exists and may be written")
        << QStringList{"/appdata 1777", "/programs 0755", "/programs/Zandrel 0755",
                       "/programs/Zandrel/DownloadManager 0777"} << QString();
    // Rights, not ownership, decide.
    QTest::newRow("group members may write")
        << QStringList{"/appdata 0775 group", "/programs 0775 group"} << QString();
    QTest::newRow("both denied: the record comes first")
        << QStringList{"/appdata 0755", "/programs 0755"} << record;
}

void TestInstallRights::deniedFolder()
{
    QFETCH(QStringList, folders);
    QFETCH(QString, denied);
    if (::geteuid() != 0)
        QSKIP("trying the rights of another user needs root");

    for (const QString &folder : folders) {
        const QStringList parts = folder.split(QLatin1Char(' '));
        const mode_t mode = mode_t(parts.at(1).toUInt(nullptr, 8));
        const QString kind = parts.value(2);
        const uid_t owner = kind == QLatin1String("nobody") ? Nobody : 0;
        const gid_t group = kind == QLatin1String("group") ? Nobody : 0;
        QVERIFY2(makeFolder(m_dir->path() + parts.at(0), mode, owner, group), qPrintable(folder));
    }

    QString found;
    {
        const EffectiveNobody nobody;
        QVERIFY(nobody.isActive());
        found = InstallRights::deniedFolder();
    }
    QCOMPARE(found, denied.isEmpty() ? QString() : m_dir->path() + denied);
    // Root may write them all.
    QCOMPARE(InstallRights::deniedFolder(), QString());
}

void TestInstallRights::noticeTranslated_data()
{
    QTest::addColumn<QString>("id");
    QTest::newRow("German") << QStringLiteral("DEger");
    QTest::newRow("Hebrew") << QStringLiteral("ILheb");
}

void TestInstallRights::noticeTranslated()
{
    QFETCH(QString, id);
    QTranslator translator;
    QVERIFY(translator.load(SampleFolder + QStringLiteral("/Orvisto%1.qm").arg(id)));
    const QString notice = translator.translate("InstallRights", Notice);
    QVERIFY(!notice.isEmpty());
    QVERIFY(notice != QLatin1String(Notice));
    QVERIFY(!translator.translate("InstallRights", "OK").isEmpty());
}

QTEST_GUILESS_MAIN(TestInstallRights)
#include "tst_installrights.moc"
