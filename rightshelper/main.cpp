// OrvistoHelper: the suite's one program that runs as root when an ordinary user installs.
// Orvisto starts it through pkexec, by its full path and without arguments, and asks it over
// its standard input and output for the steps that need root's rights. It shows nothing and
// links no graphical library; nothing of the user's environment reaches it or its children.
#include "rightshelper.h"
#include "rightsprotocol.h"

#include <QCoreApplication>
#include <QString>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The user pkexec acted for; root when the helper was started by root itself.
uid_t rightsHolder()
{
    const char *value = std::getenv("PKEXEC_UID");
    if (!value || !*value)
        return 0;
    bool ok = false;
    const uint uid = QString::fromLatin1(value).toUInt(&ok, 10);
    return ok ? uid_t(uid) : uid_t(0);
}

// Every log line of the helper goes to Orvisto, which writes it into the wizard's log.
void sendLogLine(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    const bool warning = type != QtDebugMsg && type != QtInfoMsg;
    RightsHelper::send(RightsProtocol::Log, {warning ? QStringLiteral("W") : QStringLiteral("D"), message});
    if (type == QtFatalMsg)
        std::abort();
}

} // namespace

int main(int argc, char *argv[])
{
    // Before anything is created: the user's umask must not decide the modes of what root
    // makes below /opt and /var/lib.
    ::umask(022);
    if (argc != 1 || ::getuid() != 0 || ::geteuid() != 0) {
        std::fputs("[OrvistoHelper] Runs only as root, through pkexec, without arguments\n", stderr);
        return 2;
    }
    const uid_t holder = rightsHolder();
    // Nothing of the caller's environment counts: the folders are the system's own.
    ::clearenv();
    ::setenv("PATH", "/usr/sbin:/usr/bin:/sbin:/bin", 1);
    // A channel closed by Orvisto ends the session; it must not kill the helper mid-step.
    std::signal(SIGPIPE, SIG_IGN);

    QCoreApplication app(argc, argv);
    qInstallMessageHandler(sendLogLine);
    RightsHelper helper(holder);
    int exitCode = 0;
    if (!helper.begin(&exitCode))
        return exitCode;
    return app.exec();
}
