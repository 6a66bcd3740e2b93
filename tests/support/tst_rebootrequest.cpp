// The restart request as the desktop makes it: the session manager on the session bus is asked
// first, logind (interactive) only without one. Everything runs on two private buses of the
// test's own, one standing in for the session bus and one for the system bus, so no request can
// reach a real session manager or logind.
#include "syshelper.h"
#include "testfiles.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>

namespace {

// What a test waits at most for a helper process to start or answer.
constexpr int EventTimeoutMs = 60000;

const char BusConfig[] =
    "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN\"\n"
    " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
    "<busconfig>\n"
    "  <type>session</type>\n"
    "  <listen>unix:path=%1</listen>\n"
    "  <auth>EXTERNAL</auth>\n"
    "  <policy context=\"default\">\n"
    "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
    "    <allow eavesdrop=\"true\"/>\n"
    "    <allow own=\"*\"/>\n"
    "  </policy>\n"
    "</busconfig>\n";

// A bus daemon of the test's own, with a configuration of its own; ended with the test.
class PrivateBus
{
public:
    bool start(const QString &folder)
    {
        const QString config = folder + QStringLiteral("/bus.conf");
        const QString socket = folder + QStringLiteral("/bus");
        if (!TestFiles::writeFile(config, QString::fromLatin1(BusConfig).arg(socket).toUtf8()))
            return false;
        daemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--config-file=") + config,
                                                     QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                                                     QStringLiteral("--print-address=1")});
        if (!daemon.waitForStarted(EventTimeoutMs))
            return false;
        while (!daemon.canReadLine()) {
            if (!daemon.waitForReadyRead(EventTimeoutMs))
                return false;
        }
        address = QString::fromUtf8(daemon.readLine()).trimmed();
        return !address.isEmpty();
    }

    ~PrivateBus()
    {
        daemon.kill();
        daemon.waitForFinished(EventTimeoutMs);
    }

    QString address;

private:
    QProcess daemon;
};

} // namespace

class tst_RebootRequest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void theDesktopSessionManagerIsAsked_data();
    void theDesktopSessionManagerIsAsked();
    void logindOnlyWithoutASessionManager_data();
    void logindOnlyWithoutASessionManager();
    void nothingToAskIsARefusal();

private:
    // Starts a stand-in owning service at path on the bus at address; it records its calls in
    // recordFile.
    bool startStandIn(const QString &address, const QString &service, const QString &path, bool refuse = false);
    QStringList recorded(const QString &file) const;

    QTemporaryDir temp;
    std::unique_ptr<PrivateBus> sessionBus;
    std::unique_ptr<PrivateBus> systemBus;
    std::vector<std::unique_ptr<QProcess>> standIns;
    QStringList ownedNames;
    QString sessionRecord;
    QString systemRecord;
};

void tst_RebootRequest::initTestCase()
{
    QVERIFY(temp.isValid());
    QVERIFY(QDir(temp.path()).mkpath(QStringLiteral("session")));
    QVERIFY(QDir(temp.path()).mkpath(QStringLiteral("system")));
    sessionBus = std::make_unique<PrivateBus>();
    systemBus = std::make_unique<PrivateBus>();
    QVERIFY(sessionBus->start(temp.filePath(QStringLiteral("session"))));
    QVERIFY(systemBus->start(temp.filePath(QStringLiteral("system"))));
    // Before the first connection: the process's buses are these two from here on.
    qputenv("DBUS_SESSION_BUS_ADDRESS", sessionBus->address.toUtf8());
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", systemBus->address.toUtf8());
    qunsetenv("ZANDREL_TEST_REBOOT_FILE");
    sessionRecord = temp.filePath(QStringLiteral("session-calls"));
    systemRecord = temp.filePath(QStringLiteral("system-calls"));
}

void tst_RebootRequest::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    QFile::remove(sessionRecord);
    QFile::remove(systemRecord);
}

void tst_RebootRequest::cleanup()
{
    for (const auto &standIn : standIns) {
        standIn->kill();
        standIn->waitForFinished(EventTimeoutMs);
    }
    standIns.clear();
    // The next case starts once the buses have let go of the names, so that it finds only its
    // own stand-ins.
    for (const QString &name : std::as_const(ownedNames)) {
        QDBusConnection session = QDBusConnection::sessionBus();
        QDBusConnection system = QDBusConnection::systemBus();
        QTRY_VERIFY_WITH_TIMEOUT(!session.interface()->isServiceRegistered(name).value()
                                     && !system.interface()->isServiceRegistered(name).value(),
                                 EventTimeoutMs);
    }
    ownedNames.clear();
}

bool tst_RebootRequest::startStandIn(const QString &address, const QString &service, const QString &path, bool refuse)
{
    auto standIn = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
    standIn->setProcessEnvironment(environment);
    QStringList arguments{address == sessionBus->address ? sessionRecord : systemRecord, service, path};
    if (refuse)
        arguments << QStringLiteral("refuse");
    standIn->start(QStringLiteral(STANDIN_SESSION_MANAGER), arguments);
    if (!standIn->waitForStarted(EventTimeoutMs))
        return false;
    while (!standIn->canReadLine()) {
        if (!standIn->waitForReadyRead(EventTimeoutMs))
            return false;
    }
    const bool ready = standIn->readLine().trimmed() == "ready";
    standIns.push_back(std::move(standIn));
    ownedNames << service;
    return ready;
}

QStringList tst_RebootRequest::recorded(const QString &file) const
{
    return QString::fromUtf8(TestFiles::readFile(file)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void tst_RebootRequest::theDesktopSessionManagerIsAsked_data()
{
    QTest::addColumn<QString>("service");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("call");
    QTest::newRow("GNOME") << "org.gnome.SessionManager" << "/org/gnome/SessionManager"
                           << "org.gnome.SessionManager.Reboot interactive";
    QTest::newRow("KDE Plasma") << "org.kde.LogoutPrompt" << "/LogoutPrompt"
                                << "org.kde.LogoutPrompt.promptReboot interactive";
    QTest::newRow("older KDE Plasma") << "org.kde.ksmserver" << "/KSMServer"
                                      << "org.kde.KSMServerInterface.logout 1 1 3 interactive";
    QTest::newRow("Xfce") << "org.xfce.SessionManager" << "/org/xfce/SessionManager"
                          << "org.xfce.Session.Manager.Restart true interactive";
}

void tst_RebootRequest::theDesktopSessionManagerIsAsked()
{
    QFETCH(QString, service);
    QFETCH(QString, path);
    QFETCH(QString, call);
    QVERIFY(startStandIn(sessionBus->address, service, path));
    QVERIFY(startStandIn(systemBus->address, QStringLiteral("org.freedesktop.login1"),
                         QStringLiteral("/org/freedesktop/login1")));

    QVERIFY(SysHelper::reboot_now());
    QCOMPARE(recorded(sessionRecord), QStringList{call});
    // The desktop restarts the computer itself, after its programs had their say.
    QCOMPARE(recorded(systemRecord), QStringList());
}

void tst_RebootRequest::logindOnlyWithoutASessionManager_data()
{
    QTest::addColumn<bool>("refusingSessionManager");
    QTest::addColumn<QStringList>("sessionCalls");
    QTest::newRow("no session manager") << false << QStringList();
    QTest::newRow("the session manager refuses") << true
                                                 << QStringList{"org.gnome.SessionManager.Reboot interactive"};
}

void tst_RebootRequest::logindOnlyWithoutASessionManager()
{
    QFETCH(bool, refusingSessionManager);
    QFETCH(QStringList, sessionCalls);
    if (refusingSessionManager) {
        QVERIFY(startStandIn(sessionBus->address, QStringLiteral("org.gnome.SessionManager"),
                             QStringLiteral("/org/gnome/SessionManager"), true));
    }
    QVERIFY(startStandIn(systemBus->address, QStringLiteral("org.freedesktop.login1"),
                         QStringLiteral("/org/freedesktop/login1")));

    QVERIFY(SysHelper::reboot_now());
    QCOMPARE(recorded(sessionRecord), sessionCalls);
    // Interactive: polkit may ask the user; never the forced, silent restart.
    QCOMPARE(recorded(systemRecord), QStringList{"org.freedesktop.login1.Manager.Reboot true interactive"});
}

void tst_RebootRequest::nothingToAskIsARefusal()
{
    QVERIFY(!SysHelper::reboot_now());
    QVERIFY(!QFile::exists(sessionRecord));
    QVERIFY(!QFile::exists(systemRecord));
}

QTEST_GUILESS_MAIN(tst_RebootRequest)
#include "tst_rebootrequest.moc"
