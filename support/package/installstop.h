// Lets an installation end early and still safely: a termination request (SIGTERM) is only
// noted, and the installation honours it at its next file by rolling back.
#pragma once

class InstallStop
{
public:
    // Notes SIGTERM instead of dying of it. Call once, early.
    static void watchTermination();
    // True once a termination request arrived.
    static bool requested();

    // Counts one step of an installation or rollback (a file recorded, written, renamed or
    // put back). Tests make the process kill itself (SIGKILL) after the step that the
    // test-only setting ZANDREL_TEST_KILL_AFTER numbers, to stop a run at a known point, and
    // send themselves a termination request after the step ZANDREL_TEST_TERMINATE_AFTER numbers.
    static void stepDone();

    InstallStop() = delete;
};
