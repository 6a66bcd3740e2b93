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

// The step after which the process kills itself; 0 for never.
qint64 killAfterStep()
{
    static const qint64 step = qEnvironmentVariableIntValue("ZANDREL_TEST_KILL_AFTER");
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
    const qint64 killAt = killAfterStep();
    if (killAt > 0 && ++steps == killAt)
        ::kill(::getpid(), SIGKILL);
}
