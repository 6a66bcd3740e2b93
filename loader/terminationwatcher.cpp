#include "terminationwatcher.h"

#include <QDebug>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::array<int, 3> WatchedSignals = {SIGTERM, SIGHUP, SIGINT};

// The write end for the handler: a plain integer is all a signal handler may touch.
volatile sig_atomic_t writeEnd = -1;

} // namespace

TerminationWatcher::TerminationWatcher(QObject *parent)
    : QObject(parent)
{
}

TerminationWatcher::~TerminationWatcher()
{
    restoreHandlers();
    notifier.reset();
    for (int &end : pipeEnds) {
        if (end >= 0)
            ::close(end);
        end = -1;
    }
}

bool TerminationWatcher::watch()
{
    if (installedCount > 0)
        return true;
    if (writeEnd >= 0) {
        qWarning() << "[TerminationWatcher::watch] Another watcher catches the signals already";
        return false;
    }
    // Close-on-exec: the programs Orvisto starts must not hold the pipe. Non-blocking: a
    // handler never waits on a full pipe.
    if (pipeEnds[0] < 0 && ::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) {
        qWarning() << "[TerminationWatcher::watch] Failed to create the signal pipe:" << std::strerror(errno);
        return false;
    }
    notifier = std::make_unique<QSocketNotifier>(pipeEnds[0], QSocketNotifier::Read);
    connect(notifier.get(), &QSocketNotifier::activated, this, &TerminationWatcher::readSignals);
    writeEnd = pipeEnds[1];

    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = &TerminationWatcher::handleSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls go on: the event loop learns of the signal through the pipe.
    action.sa_flags = SA_RESTART;
    for (const int number : WatchedSignals) {
        struct sigaction &previous = previousActions[size_t(installedCount)];
        // A signal ignored from the start (nohup, a background job) stays ignored: whoever
        // started Orvisto so did not want it to end on that signal.
        if (::sigaction(number, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) {
            ++installedCount;
            continue;
        }
        if (::sigaction(number, &action, &previous) != 0) {
            qWarning() << "[TerminationWatcher::watch] Failed to catch the signal" << number << ":" << std::strerror(errno);
            restoreHandlers();
            return false;
        }
        ++installedCount;
    }
    return true;
}

void TerminationWatcher::handleSignal(int signalNumber)
{
    const int savedErrno = errno;
    const unsigned char number = static_cast<unsigned char>(signalNumber);
    // Nothing to do when the pipe is full: enough signals wait in it already.
    [[maybe_unused]] const ssize_t written = ::write(writeEnd, &number, 1);
    errno = savedErrno;
}

void TerminationWatcher::readSignals()
{
    unsigned char numbers[16];
    ssize_t count;
    while ((count = ::read(pipeEnds[0], numbers, sizeof numbers)) > 0) {
        for (ssize_t i = 0; i < count; ++i) {
            qWarning() << "[TerminationWatcher::readSignals] Asked to end by the signal" << int(numbers[i]);
            emit terminationRequested(numbers[i]);
        }
    }
}

void TerminationWatcher::restoreHandlers()
{
    for (int i = 0; i < installedCount; ++i)
        ::sigaction(WatchedSignals[size_t(i)], &previousActions[size_t(i)], nullptr);
    installedCount = 0;
    if (writeEnd == pipeEnds[1])
        writeEnd = -1;
}
