// The shipped folder as stage.cmake lays it out holds the launcher a second time as "Setup",
// a name a file manager does not take for a Windows program: GIO, which decides what a
// double-click does, must call it an executable program.
#include "testfiles.h"

#include <QtTest>

#include <unistd.h>

namespace {

constexpr int SafetyTimeoutMs = 120000;

// GIO's content type for the file: what a file manager's double-click goes by.
QString contentType(const QString &path)
{
    QProcess gio;
    gio.start(QStringLiteral("gio"), {QStringLiteral("info"), QStringLiteral("-a"),
                                      QStringLiteral("standard::content-type"), path});
    if (!gio.waitForFinished(SafetyTimeoutMs) || gio.exitCode() != 0)
        return QString();
    static const QRegularExpression line(QStringLiteral("standard::content-type: (\\S+)"));
    return line.match(QString::fromUtf8(gio.readAllStandardOutput())).captured(1);
}

// What the dynamic loader brings with the program, as ldd lists it.
QByteArray linkedLibraries(const QString &program)
{
    QProcess ldd;
    ldd.start(QStringLiteral("ldd"), {program});
    if (!ldd.waitForFinished(SafetyTimeoutMs) || ldd.exitCode() != 0)
        return QByteArray();
    return ldd.readAllStandardOutput();
}

} // namespace

class TestShippedFolder : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void setupIsTheLauncher();
    void fileManagerSeesAProgram_data();
    void fileManagerSeesAProgram();
    void helperShipsBesideTheWizard();
    void windowlessProgramsLinkNoBus_data();
    void windowlessProgramsLinkNoBus();
    void setupRunsTheWizardBesideIt();

private:
    QString ship() const { return m_dir.path() + QStringLiteral("/ship"); }

    QTemporaryDir m_dir;
};

void TestShippedFolder::initTestCase()
{
    QVERIFY(m_dir.isValid());
    if (QStandardPaths::findExecutable(QStringLiteral("gio")).isEmpty())
        QFAIL("gio (libglib2.0-bin) is not installed");
    TestFiles::writeFileOrFail(m_dir.path() + QStringLiteral("/ca.crt"), "authorities\n");
    QProcess stage;
    stage.setProcessChannelMode(QProcess::MergedChannels);
    stage.start(QStringLiteral(CMAKE_COMMAND),
                {QStringLiteral("-DBIN=" ZANDREL_BIN_DIR), QStringLiteral("-DPACKAGE=" ZANDREL_PRODUCT_PACKAGE),
                 QStringLiteral("-DSETTINGS=" ZANDREL_SAMPLE_SETTINGS),
                 QStringLiteral("-DTERMS_URL=https://127.0.0.1:1/terms.html"),
                 QStringLiteral("-DSETUP_URL=https://127.0.0.1:1/ZandrelDMSetup.exe"),
                 QStringLiteral("-DCA_BUNDLE=") + m_dir.path() + QStringLiteral("/ca.crt"),
                 QStringLiteral("-DOUT=") + ship(), QStringLiteral("-P"), QStringLiteral(ZANDREL_STAGE_SCRIPT)});
    QVERIFY(stage.waitForFinished(SafetyTimeoutMs));
    QVERIFY2(stage.exitCode() == 0, stage.readAll().constData());
}

void TestShippedFolder::setupIsTheLauncher()
{
    const QFileInfo setup(ship() + QStringLiteral("/Setup"));
    QVERIFY(setup.isFile());
    QCOMPARE(TestFiles::readFile(setup.filePath()), TestFiles::readFile(ship() + QStringLiteral("/OrvistoWrapper.exe")));
    // Every user may start it, nobody but its owner may change it.
    const QFile::Permissions startable = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
        | QFile::ReadOther | QFile::ExeOther;
    QCOMPARE(setup.permissions() & startable, startable);
    QCOMPARE(setup.permissions() & (QFile::WriteGroup | QFile::WriteOther), QFile::Permissions());
}

void TestShippedFolder::fileManagerSeesAProgram_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("types");
    // GIO calls a position-independent program a shared library or an executable, depending
    // on its version; either starts on a double-click.
    QTest::newRow("Setup") << QStringLiteral("Setup")
                           << QStringList{"application/x-executable", "application/x-sharedlib"};
    // The reason for Setup: by its name, the launcher is a Windows program.
    QTest::newRow("OrvistoWrapper.exe") << QStringLiteral("OrvistoWrapper.exe")
                                        << QStringList{"application/x-ms-dos-executable"};
}

void TestShippedFolder::fileManagerSeesAProgram()
{
    QFETCH(QString, name);
    QFETCH(QStringList, types);
    const QString type = contentType(ship() + QLatin1Char('/') + name);
    QVERIFY2(types.contains(type), qPrintable(type));
}

// The rights helper ships beside the wizard, which starts it by that path, and is the one
// program that runs as root for an ordinary user: no graphical library may come with it.
void TestShippedFolder::helperShipsBesideTheWizard()
{
    const QFileInfo helper(ship() + QStringLiteral("/OrvistoHelper.exe"));
    QVERIFY(helper.isFile());
    QVERIFY(helper.isExecutable());
    QCOMPARE(helper.permissions() & (QFile::WriteGroup | QFile::WriteOther), QFile::Permissions());
    const QByteArray libraries = linkedLibraries(helper.filePath());
    QVERIFY2(libraries.contains("libQt6Core.so"), libraries.constData());
    for (const char *graphical : {"libQt6Gui", "libQt6Widgets", "libxcb", "libX11", "libwayland"})
        QVERIFY2(!libraries.contains(graphical), libraries.constData());
}

void TestShippedFolder::windowlessProgramsLinkNoBus_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("package installer") << QStringLiteral("Brevanta.exe");
    QTest::newRow("rights helper") << QStringLiteral("OrvistoHelper.exe");
}

// Only the wizard asks for a restart; the programs without a window never talk on a bus.
void TestShippedFolder::windowlessProgramsLinkNoBus()
{
    QFETCH(QString, name);
    const QByteArray libraries = linkedLibraries(ship() + QLatin1Char('/') + name);
    QVERIFY2(libraries.contains("libQt6Core.so"), libraries.constData());
    QVERIFY2(!libraries.contains("libQt6DBus"), libraries.constData());
    QVERIFY2(!libraries.contains("libdbus-1"), libraries.constData());
}

void TestShippedFolder::setupRunsTheWizardBesideIt()
{
    // A stand-in wizard in the shipped folder records how it was started.
    const QString wizard = ship() + QStringLiteral("/Orvisto.exe");
    QVERIFY(QFile::remove(wizard));
    QVERIFY(QFile::copy(QStringLiteral(WIZARD_FIXTURE_PATH), wizard));
    const QString record = m_dir.path() + QStringLiteral("/wizard.txt");

    QProcess setup;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ZANDREL_FIXTURE_WIZARD_RECORD"), record);
    environment.insert(QStringLiteral("ZANDREL_FIXTURE_WIZARD_EXIT"), QStringLiteral("3"));
    environment.insert(QStringLiteral("TMPDIR"), m_dir.path());
    setup.setProcessEnvironment(environment);
    setup.start(ship() + QStringLiteral("/Setup"), QStringList());
    QVERIFY(setup.waitForFinished(SafetyTimeoutMs));
    QCOMPARE(setup.exitCode(), 1);
    QCOMPARE(TestFiles::readFile(record), QFile::encodeName(wizard) + "\n--end--\n");
}

QTEST_GUILESS_MAIN(TestShippedFolder)
#include "tst_shippedfolder.moc"
