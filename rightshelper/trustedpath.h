// Which files root may run or write on behalf of the user: only those that no one but root
// and the user who holds the rights can change, down the whole path. Anyone else who could
// write the file or one of its folders could swap in a program of their own and have it run
// as root.
#pragma once

#include <QString>

#include <sys/types.h>

namespace TrustedPath {

// The canonical path of the existing regular file at path when the file and every folder
// above it belong to root or to holder and no other user may write them (a folder with the
// sticky bit, such as /tmp, counts when the entry below it belongs to root or holder);
// otherwise an empty string, and *why says what failed.
QString trustedFile(const QString &path, uid_t holder, QString *why);

// The same for an existing folder, which itself must not be writable by others even with the
// sticky bit: files are written into it.
QString trustedFolder(const QString &path, uid_t holder, QString *why);

// Whether path is canonical (as canonicalFilePath would give it) and lies below folder,
// compared with a separator after folder, so that "dest2" is not inside "dest".
bool isInside(const QString &path, const QString &folder);

} // namespace TrustedPath
