#include "rebootrequest.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace Platform {

namespace {

std::function<bool()> &rebootHandler()
{
    static std::function<bool()> handler;
    return handler;
}

// How long a restart request may keep the wizard waiting for its answer: a session manager
// answers at once and asks its questions afterwards; logind answers once polkit has had the
// user's password, which takes a person a while.
constexpr int RebootCallTimeoutMs = 10000;
constexpr int InteractiveRebootTimeoutMs = 60000;

// A desktop's session manager and the call that asks it to restart the computer, in the
// order they are tried.
struct SessionManagerReboot
{
    const char *service;
    const char *path;
    const char *interface;
    const char *method;
    QVariantList arguments;
};

QList<SessionManagerReboot> sessionManagerReboots()
{
    return {
        // KDE Plasma 5.25 and later: the desktop's own logout screen, set to restart.
        {"org.kde.LogoutPrompt", "/LogoutPrompt", "org.kde.LogoutPrompt", "promptReboot", {}},
        // GNOME, and the desktops built on its session manager: the end-session dialog.
        {"org.gnome.SessionManager", "/org/gnome/SessionManager", "org.gnome.SessionManager", "Reboot", {}},
        // Older KDE Plasma: confirm always (1), then log out and restart (1), interactively (3).
        {"org.kde.ksmserver", "/KSMServer", "org.kde.KSMServerInterface", "logout", {1, 1, 3}},
        // Xfce: restart after the session has been saved.
        {"org.xfce.SessionManager", "/org/xfce/SessionManager", "org.xfce.Session.Manager", "Restart", {true}},
    };
}

// True when the name has an owner on the bus or the bus can start one.
bool isAvailable(const QDBusConnection &bus, const QString &service, const QStringList &activatable)
{
    const QDBusConnectionInterface *const names = bus.interface();
    return (names && names->isServiceRegistered(service).value()) || activatable.contains(service);
}

bool askSessionManagerToReboot()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    const QDBusMessage listCall = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ListActivatableNames"));
    const QDBusMessage listReply = bus.call(listCall, QDBus::Block, RebootCallTimeoutMs);
    const QStringList activatable = listReply.type() == QDBusMessage::ReplyMessage && !listReply.arguments().isEmpty()
        ? listReply.arguments().first().toStringList()
        : QStringList();
    for (const SessionManagerReboot &manager : sessionManagerReboots()) {
        const QString service = QLatin1String(manager.service);
        if (!isAvailable(bus, service, activatable))
            continue;
        QDBusMessage call = QDBusMessage::createMethodCall(service, QLatin1String(manager.path),
                                                           QLatin1String(manager.interface),
                                                           QLatin1String(manager.method));
        call.setArguments(manager.arguments);
        // The desktop's confirmation may ask for a password before it restarts.
        call.setInteractiveAuthorizationAllowed(true);
        if (bus.call(call, QDBus::Block, RebootCallTimeoutMs).type() == QDBusMessage::ReplyMessage)
            return true;
    }
    return false;
}

bool askLogindToReboot()
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("Reboot"));
    // Interactive: polkit asks the user for an administrator's password where one is needed.
    call << true;
    call.setInteractiveAuthorizationAllowed(true);
    return bus.call(call, QDBus::Block, InteractiveRebootTimeoutMs).type() == QDBusMessage::ReplyMessage;
}

} // namespace

void setRebootHandler(std::function<bool()> handler)
{
    rebootHandler() = std::move(handler);
}

bool requestReboot()
{
    if (rebootHandler())
        return rebootHandler()();

    const QString testFile = qEnvironmentVariable("ZANDREL_TEST_REBOOT_FILE");
    if (!testFile.isEmpty()) {
        QFile file(testFile);
        if (!file.open(QIODevice::Append | QIODevice::Text))
            return false;
        return file.write("reboot\n") > 0;
    }

    // As the desktop restarts: its session manager lets running programs save their work and
    // shows its own confirmation. Only without one is logind asked, allowed to ask for the
    // user's authorisation, so that nothing restarts behind the user's back.
    return askSessionManagerToReboot() || askLogindToReboot();
}

} // namespace Platform
