// The launcher's log. It opens "__owlog.txt" in the temporary folder for appending for the
// life of the process, so the file exists after a run, but every message is discarded: the
// file is created when missing and the user's own existing one is never changed. Anything
// else at that name (another user's file, a link, a pipe) is removed and the file created
// anew, privately (mode 0600). When something not the user's stays at the name (another
// user's file or folder in a sticky folder), the log is a fresh private file beside it (the
// name, "." and six random characters; mode 0600), named on standard error:
//   [OrvistoWrapper] Cannot start the log file "<path>"; using "<other path>"
//
// Tests read the messages through the test-only setting ZANDREL_TEST_LAUNCHER_LOG: when it
// names a file, every message is appended to that file as one line.
#pragma once

class LauncherLog
{
public:
    // The one log object; it is created before main runs and closed at process exit.
    static LauncherLog &instance();

    // Accepts a message with printf-style conversions and writes nothing (but to the test
    // log, when one is set).
    void log(const char *format, ...) const __attribute__((format(printf, 2, 3)));

    // True when the log file is open (a failed open leaves the log working, just closed).
    bool isOpen() const { return m_fd >= 0; }

    LauncherLog(const LauncherLog &) = delete;
    LauncherLog &operator=(const LauncherLog &) = delete;

private:
    LauncherLog();
    ~LauncherLog();

    int m_fd = -1;
    int m_testFd = -1;
};
