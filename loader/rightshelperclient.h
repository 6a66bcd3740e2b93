// Orvisto's side of the private channel to its rights helper (OrvistoHelper.exe beside it).
// Orvisto, run by an ordinary user, starts the helper once through pkexec, which asks polkit
// (and so the user) for root's rights, and then sends it one request a step over the
// helper's standard input; answers, the helper's log lines and the end of the programs it
// runs come back over its standard output.
#pragma once

#include "rightsprotocol.h"

#include <QObject>
#include <QProcess>

#include <optional>

class RightsHelperClient : public QObject
{
    Q_OBJECT

public:
    enum class StartResult {
        Ready,   // the helper runs as root and holds the machine-wide lock
        Busy,    // another installation holds the lock
        NoRights // no pkexec, no polkit agent, a dismissed prompt, a refusal or a failed helper
    };

    explicit RightsHelperClient(QObject *parent = nullptr);
    // Closes the channel, which ends the helper, and waits a bounded time for it.
    ~RightsHelperClient() override;

    // The helper program beside Orvisto.
    static QString helperPath();

    // Starts the helper through pkexec with nothing but fixed words on its command line and
    // an environment of nothing but a safe search path, and waits (while the user answers the
    // prompt) until it is ready or gone. *why says why it did not start.
    StartResult start(QString *why);

    // Sends a request and waits for its answer (DONE, STARTED or NOTSTARTED); nullopt when the
    // helper is gone or answers out of turn.
    std::optional<RightsProtocol::Message> ask(const QByteArray &word, const QStringList &fields = {});

    // Asks the helper to stop the program it runs (it is killed when it has not ended within
    // the helper's grace time) and waits for its end, which reaches no slot.
    void stopProgram();

    bool isConnected() const;

signals:
    // The program a step started has ended.
    void programFinished(int exitCode, QProcess::ExitStatus exitStatus);

private:
    void readLines();
    void handleLine(const QByteArray &line);
    bool waitForMore();
    void breakChannel(const QString &why);

    QProcess m_process;
    QByteArray m_buffer;
    QList<RightsProtocol::Message> m_answers;
    bool m_programRuns = false;
    bool m_stopping = false;
    bool m_broken = false;
};
