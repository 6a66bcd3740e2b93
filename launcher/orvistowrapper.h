// The launcher's operations: run the setup wizard beside the launcher and wait for it, then
// start the Download Manager's monitor. Paths are 8-bit texts in fixed buffers; a path that
// does not fit its buffer is a failure of the operation that forms it.
#pragma once

#include "textbuffer.h"

#include <string>

namespace OrvistoWrapper {

// Runs Orvisto.exe from the launcher's folder as the user who started the launcher, and
// waits; true only when it ended with 0. The wizard asks for root's rights itself, for its
// windowless rights helper alone.
bool startOrvisto();

// Starts the monitor program with argument (may be empty) without waiting.
bool startMonitor(const char *argument);

// Full path of the monitor program: the system folder and the monitor's file name.
bool getMonitorAppPath(PathBuffer &path);

// File name of the monitor program: "MonitorName" from Common.cfg or "Watchvane", and
// ".exe". Fails only when the name does not fit.
bool getMonitorAppName(PathBuffer &name);

// The "System" folder below the Download Manager's folder.
bool getSystemPath(PathBuffer &path);

// The Download Manager's folder: the text of the install-path record, unchanged.
bool getInstallPath(PathBuffer &path);

// The install-path record's path; true only when that file can be opened for reading.
bool getInstallPathRecordFilePath(PathBuffer &path);

// The record's path relative to the common application data folder, from Common.cfg or
// the default. Fails only when it does not fit.
bool getInstallPathRecordFileRelativePath(PathBuffer &path);

// The folder that holds the running launcher.
bool getModuleFolder(PathBuffer &folder);

// The text at keyPath ("CommonCfg.MonitorName": element names from the document down,
// joined by full stops) in Common.cfg beside the launcher. False when there is none.
bool readCommonCfg(const char *keyPath, std::string &value);

// Runs file (a program path, in double quotes when it holds blanks) with parameters and
// waits: its exit code, or -1 when it could not be started, -2 when waiting failed, -3 when
// it ended without an exit code.
int launchAndWait(const char *file, const char *parameters);

// Starts a command line (a double-quoted program path, then arguments) without waiting.
bool launchDetached(const char *commandLine);

// Whether the system must ask for rights to install (the launcher does not run as root). The
// verb it picks ("runas") still starts the wizard as the user.
bool isVistaOrLater();

} // namespace OrvistoWrapper
