// The launcher's own small layer over the operating system. It links no Qt, so it does
// not share the support library's layer; the rules for files, which both keep, are in the
// Qt-free file rules (fileguard.h) that both link.
#pragma once

#include "textbuffer.h"

#include <string>
#include <vector>

namespace LauncherPlatform {

// Absolute path of the running program (the target of /proc/self/exe). False when it
// cannot be read or does not fit.
bool modulePath(PathBuffer &path);

// The temporary folder: $TMPDIR when set, not empty and short enough to fit, else "/tmp".
// Never fails.
void tempFolder(PathBuffer &folder);

// Machine-wide application data: $ZANDREL_COMMON_APPDATA when set and not empty, else
// "/var/lib", without a trailing separator. False when it does not fit.
bool commonAppDataFolder(PathBuffer &folder);

// Splits a command line the way the system the launcher was written for does: a
// double-quoted (or bare) program path, then blank-separated arguments in which double
// quotes group and backslashes before a quote escape it.
std::vector<std::string> splitCommandLine(const char *commandLine);

// Splits blank-separated arguments by the same rules as the arguments of a command line.
std::vector<std::string> splitArguments(const char *arguments);

// Runs argv[0] with the arguments and the launcher's environment, in its current folder, and
// waits for it: its exit code, or -1 when it could not be started, -2 when waiting failed, -3
// when it ended without an exit code (a signal). Both verbs, "open" and "runas", run it with
// the launcher's rights, as the user who started it: the wizard asks for root's rights itself,
// for its windowless rights helper alone.
int runAndWait(const char *verb, const std::vector<std::string> &argv);

// Starts argv[0] with the arguments without waiting. The program runs on as an orphan, so
// no zombie is left behind whether it ends before or after the launcher. False when it
// could not be started.
bool startDetached(const std::vector<std::string> &argv);

// Whether the system must ask for rights to install: true when the launcher does not run as
// root. Read once and kept for the life of the process.
bool isVistaOrLater();

} // namespace LauncherPlatform
