// Turns the signals that ask Orvisto to end (SIGTERM, SIGHUP, SIGINT) into a Qt signal on the
// GUI thread. A signal handler may do next to nothing, so it only writes the signal's number
// into a pipe; a socket notifier on the pipe's other end reads it in the event loop, where
// the wizard can stop its child program before Orvisto ends.
#pragma once

#include <QObject>

#include <array>
#include <memory>

#include <csignal>

class QSocketNotifier;

class TerminationWatcher : public QObject
{
    Q_OBJECT

public:
    explicit TerminationWatcher(QObject *parent = nullptr);
    // Gives the signals their earlier handling back.
    ~TerminationWatcher() override;

    TerminationWatcher(const TerminationWatcher &) = delete;
    TerminationWatcher &operator=(const TerminationWatcher &) = delete;

    // Catches the signals from now on, except those ignored already; one watcher at a time.
    // False, with a warning, when the pipe or a handler could not be set up: the signals then
    // end Orvisto as before.
    bool watch();

signals:
    // Once per signal that arrived; signalNumber is SIGTERM, SIGHUP or SIGINT.
    void terminationRequested(int signalNumber);

private:
    static void handleSignal(int signalNumber);
    void readSignals();
    void restoreHandlers();

    int pipeEnds[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> notifier;
    // What each watched signal did before, in the order of the watched signals.
    std::array<struct sigaction, 3> previousActions{};
    int installedCount = 0;
};
