/*
 * Resolves a path to its canonical form and walks that form down from "/", so owners and write
 * bits are read from the real folders instead of from a symbolic link. Both public checks share
 * this walk and differ only in the kind of last entry they accept. The first entry that fails ends
 * it with an empty result and a reason in *why, which is left untouched on success. isInside()
 * compares text alone and never looks at the disk.
 */
#include "trustedpath.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <sys/stat.h>

namespace TrustedPath {

namespace {

bool ownerMayBeTrusted(const struct stat &info, uid_t holder)
{
    return info.st_uid == 0 || info.st_uid == holder;
}

// Checks each folder from "/" down to the last part of canonical (excluded) and the last
// part itself with lastCheck.
bool checkChain(const QString &canonical, uid_t holder, bool lastIsFolder, QString *why)
{
    const QStringList parts = canonical.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString path = QStringLiteral("/");
    // Pass -1 examines "/" itself, which split() drops: "/opt/a" gives "/", "/opt", "/opt/a". For
    // "/" alone parts is empty, so -1 equals size - 1 and the root counts as the last entry.
    for (qsizetype i = -1; i < parts.size(); ++i) {
        if (i >= 0)
            path = (i == 0 ? QString() : path) + QLatin1Char('/') + parts[i];
        const bool last = i == parts.size() - 1;
        struct stat info;
        // lstat() does not follow a link put in after the path was resolved; being neither folder
        // nor regular file, it is refused below.
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0) {
            *why = QStringLiteral("cannot be examined: ") + path;
            return false;
        }
        if (!ownerMayBeTrusted(info, holder)) {
            *why = QStringLiteral("belongs to another user: ") + path;
            return false;
        }
        const bool othersWrite = (info.st_mode & (S_IWGRP | S_IWOTH)) != 0;
        if (!last) {
            if (!S_ISDIR(info.st_mode)) {
                *why = QStringLiteral("is no folder: ") + path;
                return false;
            }
            // In a sticky folder others may add entries but not change ours, whose owner is
            // checked next.
            if (othersWrite && !(info.st_mode & S_ISVTX)) {
                *why = QStringLiteral("may be written by others: ") + path;
                return false;
            }
            continue;
        }
        if (lastIsFolder ? !S_ISDIR(info.st_mode) : !S_ISREG(info.st_mode)) {
            *why = QStringLiteral("is not what was expected: ") + path;
            return false;
        }
        if (othersWrite) {
            *why = QStringLiteral("may be written by others: ") + path;
            return false;
        }
    }
    return true;
}

QString trusted(const QString &path, uid_t holder, bool folder, QString *why)
{
    if (!path.startsWith(QLatin1Char('/'))) {
        *why = QStringLiteral("is not an absolute path: ") + path;
        return QString();
    }
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonical.isEmpty()) {
        *why = QStringLiteral("does not exist: ") + path;
        return QString();
    }
    return checkChain(canonical, holder, folder, why) ? canonical : QString();
}

} // namespace

QString trustedFile(const QString &path, uid_t holder, QString *why)
{
    return trusted(path, holder, false, why);
}

QString trustedFolder(const QString &path, uid_t holder, QString *why)
{
    return trusted(path, holder, true, why);
}

bool isInside(const QString &path, const QString &folder)
{
    if (folder.isEmpty() || path.isEmpty())
        return false;
    // The root keeps its single slash, since no canonical path starts with "//".
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    return path.startsWith(prefix) && path.size() > prefix.size();
}

} // namespace TrustedPath
