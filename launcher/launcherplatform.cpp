#include "launcherplatform.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace LauncherPlatform {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// A launcher started with SIGCHLD ignored (inherited from its parent) would have its
// children reaped by the kernel and could not read their exit codes.
void restoreChildSignal()
{
    std::signal(SIGCHLD, SIG_DFL);
}

std::vector<char *> toArgv(const std::vector<std::string> &arguments)
{
    std::vector<char *> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    return argv;
}

// Waits for pid, retrying when a signal interrupts the wait. False when waiting failed.
bool waitFor(pid_t pid, int *status)
{
    pid_t waited;
    do {
        waited = ::waitpid(pid, status, 0);
    } while (waited < 0 && errno == EINTR);
    return waited == pid;
}

// Reads one argument at i: 2n backslashes before a quote give n and the quote toggles
// grouping; 2n+1 give n and a literal quote; "" inside a group is a literal quote.
std::string readArgument(const char *text, std::size_t &i)
{
    std::string argument;
    bool quoted = false;
    while (text[i] != '\0' && (quoted || !isBlank(text[i]))) {
        if (text[i] == '\\') {
            std::size_t backslashes = 0;
            while (text[i] == '\\') {
                ++backslashes;
                ++i;
            }
            if (text[i] == '"') {
                argument.append(backslashes / 2, '\\');
                if (backslashes % 2) {
                    argument += '"';
                    ++i;
                }
            } else {
                argument.append(backslashes, '\\');
            }
        } else if (text[i] == '"') {
            if (quoted && text[i + 1] == '"') {
                argument += '"';
                i += 2;
            } else {
                quoted = !quoted;
                ++i;
            }
        } else {
            argument += text[i++];
        }
    }
    return argument;
}

} // namespace

bool modulePath(PathBuffer &path)
{
    char buffer[MaxPath];
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    // A result that fills the whole buffer may have been cut short.
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof buffer)
        return false;
    buffer[length] = '\0';
    return path.assign(buffer);
}

void tempFolder(PathBuffer &folder)
{
    const char *value = std::getenv("TMPDIR");
    if (value && *value && folder.assign(value))
        return;
    folder.assign("/tmp");
}

bool commonAppDataFolder(PathBuffer &folder)
{
    const char *value = std::getenv("ZANDREL_COMMON_APPDATA");
    if (!folder.assign(value && *value ? value : "/var/lib"))
        return false;
    while (folder.size() > 1 && folder.endsWith(PathSeparator))
        folder.truncate(folder.size() - 1);
    return true;
}

std::vector<std::string> splitCommandLine(const char *commandLine)
{
    std::vector<std::string> parts;
    if (!commandLine || *commandLine == '\0')
        return parts;

    // The program path runs to the closing quote when quoted, else to the first blank;
    // backslashes are plain characters in it.
    std::size_t i = 0;
    std::string program;
    if (commandLine[0] == '"') {
        ++i;
        while (commandLine[i] != '\0' && commandLine[i] != '"')
            program += commandLine[i++];
        if (commandLine[i] == '"')
            ++i;
    } else {
        while (commandLine[i] != '\0' && !isBlank(commandLine[i]))
            program += commandLine[i++];
    }
    parts.push_back(program);

    const std::vector<std::string> arguments = splitArguments(commandLine + i);
    parts.insert(parts.end(), arguments.begin(), arguments.end());
    return parts;
}

std::vector<std::string> splitArguments(const char *arguments)
{
    std::vector<std::string> parts;
    if (!arguments)
        return parts;
    std::size_t i = 0;
    for (;;) {
        while (isBlank(arguments[i]))
            ++i;
        if (arguments[i] == '\0')
            break;
        parts.push_back(readArgument(arguments, i));
    }
    return parts;
}

int runAndWait(const char *verb, const std::vector<std::string> &arguments)
{
    if (!verb)
        return -1;
    // "runas" starts the program as the user too: rights belong to the steps that need them,
    // which the wizard has its rights helper perform, never to a window.
    if (std::strcmp(verb, "runas") != 0 && std::strcmp(verb, "open") != 0)
        return -1;
    if (arguments.empty() || arguments.front().empty())
        return -1;
    restoreChildSignal();
    std::vector<char *> argv = toArgv(arguments);
    pid_t pid = 0;
    if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    if (!waitFor(pid, &status))
        return -2;
    if (!WIFEXITED(status))
        return -3;
    return WEXITSTATUS(status);
}

bool isVistaOrLater()
{
    static const bool needsRights = ::geteuid() != 0;
    return needsRights;
}

bool startDetached(const std::vector<std::string> &arguments)
{
    if (arguments.empty() || arguments.front().empty())
        return false;
    restoreChildSignal();
    std::vector<char *> argv = toArgv(arguments);

    // An intermediate child starts the program and ends at once; the program is then
    // re-parented to the system's reaper, and the launcher reaps the intermediate child.
    // Its exit code carries whether the program could be started.
    const pid_t middle = ::fork();
    if (middle < 0)
        return false;
    if (middle == 0) {
        pid_t pid = 0;
        const int result = ::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
        ::_exit(result == 0 ? 0 : 1);
    }
    int status = 0;
    return waitFor(middle, &status) && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace LauncherPlatform
