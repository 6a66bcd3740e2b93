// The one place where Orvisto and Brevanta touch the operating system beyond Qt.
// Each function keeps the contract of the Windows call it stands in for: the same
// results and the same failure results; the callers log.
#pragma once

#include "fileguard.h"

#include <QDateTime>
#include <QFile>
#include <QString>
#include <QStringList>

namespace Platform {

// Machine-wide application data: $ZANDREL_COMMON_APPDATA when set and not empty, else
// "/var/lib". Never ends with a separator.
QString commonAppDataPath();

// Where programs are installed: $ZANDREL_PROGRAM_FILES when set and not empty, else "/opt".
QString programFilesPath();

// The temporary folder, no trailing separator: $TMPDIR when it is set, not empty and a folder
// the program can create files in; else "/tmp" when that one is; else an empty string, and
// the caller has no temporary folder (nothing may then be made at "/" + name).
QString tempPath();

// A folder for files of the running user that no other user may create, replace or hold:
// for root "zandrel" below /run (made with mode 0755 when missing; the test-only setting
// ZANDREL_TEST_RUN_DIR stands in for /run), for other users $XDG_RUNTIME_DIR when it is set
// and private (isPrivateFolder). Only when neither is there the temporary folder, which
// may be shared; an empty string when there is none either.
QString privateRuntimePath();

// True when path is a real folder (not a link) of the running user that no one else may
// write to: neither group- nor world-writable.
bool isPrivateFolder(const QString &path);

// Absolute path of the running program (the target of /proc/self/exe).
QString runningProgramPath();

// Free bytes available to the caller on the disk holding folder. On failure returns false
// and stores errno in *error.
bool diskFreeSpace(const QString &folder, quint64 *bytes, int *error);

// Creates the file when missing and sets its last access and last write times, without
// following a symbolic link at the path. A creation time cannot be set here and is skipped.
// An invalid date-time leaves that time as it is. When the file cannot be opened,
// *openError receives errno; it is 0 when only setting the times failed.
bool setFileTimes(const QString &path, const QDateTime &lastAccess, const QDateTime &lastWrite,
                  int *openError = nullptr);

// Opens path for appending, creating it with mode 0600 when missing, and refuses to follow
// a symbolic link planted there or to use anything but a regular file (a named pipe would
// block the caller). Returns the descriptor or -1.
int openForAppendNoFollow(const QString &path);

// Opens file (its file name set) in mode, ReadOnly or WriteOnly (with Truncate and Text as
// wanted), only when the path is a regular file or, for writing, missing; resource paths
// (":/...") open as usual. A named pipe, a
// device or a folder counts as a file that cannot be opened: nothing waits for a writer
// or reader at the other end. The caller reports the failure.
bool openRegularFile(QFile &file, QIODevice::OpenMode mode);

// Sets the process's file mode creation mask to 022, whatever the user's was: nothing the
// program (or a program it starts) creates is writable by the group or by others. Orvisto
// and Brevanta call it first thing.
void useStandardCreationMask();

// Makes folder and every missing folder above it, each with mode 0755 set explicitly (not
// left to the mask). True when folder is a folder afterwards.
bool makeFolderPath(const QString &folder);

// Makes one folder with mode 0755 set explicitly. True when it was made; errno tells why not.
bool makeFolder(const QString &folder);

// Makes a fresh private folder (mode 0700, mkdtemp semantics) in the temporary folder whose
// name starts with prefix. Returns its path, or an empty string.
QString makePrivateTempDir(const QString &prefix);

// True when path is a real folder (not a link) owned by the running user.
bool isOwnedPrivateDir(const QString &path);

// What a program finds at a file that it reads from its own folder (its settings, its
// package, its languages): Opened, Absent or OtherUsers.
using BesideFile = FileGuard::BesideFile;

// Opens file (its file name set) read-only when it is a file the running program may take
// from beside itself. Anything that is not a regular file counts as absent, and so does a
// symbolic link in a folder others may write to (it is not followed there). A file that
// belongs to another user and lies in a folder where others than its owner may create files
// gives OtherUsers: anyone may have put it there. The owner is taken from the open file, so
// nothing swapped in after the check passes for what was checked. The file stays closed
// unless Opened; the caller warns about OtherUsers.
BesideFile openFileBeside(QFile &file);

// The same, with the one warning for a file another user may have put there: ignoredWarning
// ("[Caller] Ignoring the settings file of another user:") followed by the quoted path.
BesideFile openFileBeside(QFile &file, const char *ignoredWarning);

// Whether openFileBeside takes the file at path, with the same one warning.
bool isFileBeside(const QString &path, const char *ignoredWarning);

// Reads the whole file at path into *bytes when openFileBeside takes it, with the same one
// warning. What the caller then uses are these bytes, never the file opened again by name,
// which could be another one by then. False when the file is not taken or not read whole.
bool readFileBeside(const QString &path, const char *ignoredWarning, QByteArray *bytes);

} // namespace Platform
