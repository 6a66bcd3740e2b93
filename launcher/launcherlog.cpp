#include "launcherlog.h"

#include "launcherplatform.h"
#include "textbuffer.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr char LogFileName[] = "__owlog.txt";
constexpr char TestLogVariable[] = "ZANDREL_TEST_LAUNCHER_LOG";

// Opened before main so that the file exists even when the launcher ends early.
[[maybe_unused]] const LauncherLog &g_openedBeforeMain = LauncherLog::instance();

} // namespace

LauncherLog &LauncherLog::instance()
{
    static LauncherLog log;
    return log;
}

LauncherLog::LauncherLog()
{
    PathBuffer path;
    LauncherPlatform::tempFolder(path);
    if (!path.appendSeparatorWhenMissing(PathSeparator) || !path.append(LogFileName))
        return; // no room for the name: the log simply stays closed

    // The temporary folder is shared: never write through a link someone planted there, and
    // never wait for a reader of a named pipe planted there (without blocking it fails at
    // once). Append mode keeps whatever an earlier run left.
    m_fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);

    const char *testLog = std::getenv(TestLogVariable);
    if (testLog && *testLog)
        m_testFd = ::open(testLog, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
}

LauncherLog::~LauncherLog()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (m_testFd >= 0)
        ::close(m_testFd);
}

void LauncherLog::log(const char *format, ...) const
{
    // Messages are accepted and dropped; the callers keep their texts for readers of the code.
    if (m_testFd < 0)
        return;
    char line[2 * MaxPath + 128];
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(line, sizeof line - 1, format, arguments);
    va_end(arguments);
    if (length < 0)
        return;
    const std::size_t size = std::min(static_cast<std::size_t>(length), sizeof line - 2);
    line[size] = '\n';
    [[maybe_unused]] const ssize_t written = ::write(m_testFd, line, size + 1);
}
