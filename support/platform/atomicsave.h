// Saving a whole file so that a failure part-way (a full disk, a crash) leaves the old file
// as it was: the new bytes go to a fresh file beside it, reach the disk, and only then take
// the old one's place.
#pragma once

#include <QByteArray>
#include <QString>

namespace Platform {

enum class SaveResult {
    Saved,
    NotOpened, // nothing was written: the path is no regular file, or not writable, or no
               // new file can be made beside it
    NotWritten, // the new bytes did not all reach the disk; the old file is unchanged
};

// Replaces the file at path with bytes. An existing file keeps its permissions and, where
// the caller may set it, its owner; a new one gets mode 0644, whatever the umask.
// A symbolic link at the path stays and the file it points to is replaced. A file the caller
// may not write, or a folder, named pipe or device at the path, is left alone (NotOpened).
// The temporary file is removed on every failure.
SaveResult saveFileAtomically(const QString &path, const QByteArray &bytes);

} // namespace Platform
