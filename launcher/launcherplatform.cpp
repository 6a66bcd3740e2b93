#include "launcherplatform.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <cstdlib>
#include <memory>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace LauncherPlatform {

namespace {

// pkexec is looked up in PATH; the environment tool is named by its full path, since pkexec
// would look it up in the caller's PATH and run whatever it found there as root.
constexpr char RightsPromptProgram[] = "pkexec";
constexpr char EnvironmentProgram[] = "/usr/bin/env";

// pkexec ends with 126 when the user dismissed the prompt and with 127 when polkit refused;
// env, which pkexec runs, ends with the same codes when it cannot start the program.
constexpr int PromptDismissed = 126;
constexpr int NotAuthorized = 127;

// What the wizard needs to reach the user's display, speak the user's language, find its
// settings and reach the network through the user's proxy.
bool isPassedThroughRightsPrompt(const std::string &name)
{
    static const char *const names[] = {
        "DISPLAY", "XAUTHORITY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "LANG", "LANGUAGE",
        "https_proxy", "http_proxy", "all_proxy", "no_proxy",
        "HTTPS_PROXY", "HTTP_PROXY", "ALL_PROXY", "NO_PROXY",
    };
    static const char *const prefixes[] = {"LC_", "ZANDREL_"};
    // Test-only settings redirect what root writes (the reboot request, the lock's folder) to
    // wherever a test points them: an ordinary user must not hand them to root's wizard.
    static const char TestOnlyPrefix[] = "ZANDREL_TEST_";
    if (name.compare(0, std::strlen(TestOnlyPrefix), TestOnlyPrefix) == 0)
        return false;
    for (const char *passed : names) {
        if (name == passed)
            return true;
    }
    for (const char *prefix : prefixes) {
        if (name.size() > std::strlen(prefix) && name.compare(0, std::strlen(prefix), prefix) == 0)
            return true;
    }
    return false;
}

// The launcher's current folder, or empty when it cannot be read (it was removed).
std::string currentFolder()
{
    const std::unique_ptr<char, decltype(&std::free)> folder(::getcwd(nullptr, 0), &std::free);
    return folder ? std::string(folder.get()) : std::string();
}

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

int openRegularFileForReading(const char *path)
{
    // A folder opens for reading here, unlike on the system the launcher was written for,
    // and opening a named pipe would wait for a writer; without blocking, the type decides.
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return -1;
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int openFileBeside(const char *path, bool *otherUsers)
{
    *otherUsers = false;
    std::string folder(path);
    const std::size_t separator = folder.rfind(PathSeparator);
    folder = separator == std::string::npos ? std::string(".") : folder.substr(0, separator == 0 ? 1 : separator);
    struct stat folderInfo;
    const bool shared = ::stat(folder.c_str(), &folderInfo) == 0 && (folderInfo.st_mode & (S_IWGRP | S_IWOTH)) != 0;
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | (shared ? O_NOFOLLOW : 0));
    if (fd < 0)
        return -1;
    // The owner comes from the open file, so nothing swapped in after the check passes.
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return -1;
    }
    if (shared && info.st_uid != ::geteuid()) {
        *otherUsers = true;
        ::close(fd);
        return -1;
    }
    return fd;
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
    const bool elevated = std::strcmp(verb, "runas") == 0;
    if (!elevated && std::strcmp(verb, "open") != 0)
        return -1;
    if (arguments.empty() || arguments.front().empty())
        return -1;
    restoreChildSignal();
    const std::vector<std::string> command = elevated ? rightsPromptCommand(arguments) : arguments;
    std::vector<char *> argv = toArgv(command);
    pid_t pid = 0;
    const int spawned = elevated
        ? ::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ)
        : ::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    if (spawned != 0)
        return -1;
    int status = 0;
    if (!waitFor(pid, &status))
        return -2;
    if (!WIFEXITED(status))
        return -3;
    const int exitCode = WEXITSTATUS(status);
    if (elevated && (exitCode == PromptDismissed || exitCode == NotAuthorized))
        return -1;
    return exitCode;
}

std::vector<std::string> rightsPromptCommand(const std::vector<std::string> &argv)
{
    std::vector<std::string> command{RightsPromptProgram, EnvironmentProgram};

    // pkexec starts its program in root's home folder; env moves back to the folder the
    // launcher was started in, as a program started directly would be.
    std::string folder = currentFolder();
    std::string program = argv.empty() ? std::string() : argv.front();
    // env takes every argument with a "=" in front of the program for a variable, so a
    // program whose folder holds one is named from inside that folder instead.
    const std::size_t separator = program.rfind('/');
    if (program.find('=') != std::string::npos && separator != std::string::npos) {
        folder = separator == 0 ? std::string("/") : program.substr(0, separator);
        program = "./" + program.substr(separator + 1);
    }
    if (!folder.empty())
        command.push_back("--chdir=" + folder);

    for (char **entry = environ; entry && *entry; ++entry) {
        const char *equals = std::strchr(*entry, '=');
        if (equals && isPassedThroughRightsPrompt(std::string(*entry, static_cast<std::size_t>(equals - *entry))))
            command.emplace_back(*entry);
    }

    command.push_back(program);
    if (!argv.empty())
        command.insert(command.end(), argv.begin() + 1, argv.end());
    return command;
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
