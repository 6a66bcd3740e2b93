#include "installstop.h"

#include <QtGlobal>

#include <csignal>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t terminationRequested = 0;

extern "C" void noteTermination(int)
{
    terminationRequested = 1;
}

// The steps after which the process kills itself, or asks itself to end; 0 for never.
qint64 killAfterStep()
{
    static const qint64 step = qEnvironmentVariableIntValue("ZANDREL_TEST_KILL_AFTER");
    return step;
}

qint64 terminateAfterStep()
{
    static const qint64 step = qEnvironmentVariableIntValue("ZANDREL_TEST_TERMINATE_AFTER");
    return step;
}

} // namespace

void InstallStop::watchTermination()
{
    struct sigaction action = {};
    action.sa_handler = noteTermination;
    sigemptyset(&action.sa_mask);
    // Restarted, so that a request arriving in the middle of a read or write does not fail it.
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
}

bool InstallStop::requested()
{
    return terminationRequested != 0;
}

void InstallStop::stepDone()
{
    static qint64 steps = 0;
    ++steps;
    if (steps == killAfterStep())
        ::kill(::getpid(), SIGKILL);
    if (steps == terminateAfterStep())
        ::kill(::getpid(), SIGTERM);
}
