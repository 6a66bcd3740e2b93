#include "packagechecker.h"

#include "packagesource.h"
#include "platform.h"

#include <QDataStream>
#include <QDebug>
#include <QFile>
#include <QFileInfo>

namespace {

void warnNotOpened()
{
    qWarning() << "[PackageChecker::PackageChecker] Failed to open the package file!";
}

} // namespace

PackageChecker::PackageChecker(const QString &programPath)
{
    // Without a program there is no folder to look in: an empty path would read "data.bin"
    // from the working folder.
    if (programPath.isEmpty()) {
        warnNotOpened();
        return;
    }
    // "data.bin" beside the program wins over a package appended to the program itself, taken
    // by the rule Brevanta takes it by, so that both read the same package: only a regular
    // file counts, never through a link in a folder others may write to, and one that
    // another user may have put there is ignored.
    const QString dataPath = QFileInfo(programPath).absolutePath() + QLatin1String("/data.bin");
    QFile file(dataPath);
    const bool programItself
        = Platform::openFileBeside(file, "[PackageChecker::PackageChecker] Ignoring the package file of another user:")
        != Platform::BesideFile::Opened;
    if (programItself) {
        file.setFileName(programPath);
        // Only a plain file is read: opening a named pipe would wait for a writer for ever.
        if (!Platform::openRegularFile(file, QIODevice::ReadOnly)) {
            warnNotOpened();
            return;
        }
    }
    // Behind a program's own bytes the header starts at the first marker; "data.bin" holds
    // nothing else, so its header starts at offset 0. Only the header is read, whatever the
    // size of the package.
    qint64 start = 0;
    if (programItself) {
        switch (PackageSource::find_marker(file, package_marker(), start)) {
        case PackageSource::MarkerSearch::ReadFailed:
            qWarning() << "[PackageChecker::PackageChecker] Failed to read data from the package file!";
            return;
        case PackageSource::MarkerSearch::NotFound:
            qWarning() << "[PackageChecker::PackageChecker] Failed to find the data!";
            return;
        case PackageSource::MarkerSearch::Found:
            break;
        }
    }
    PackageSource package(file, start);
    // Opening the window only fails without memory for its chunk.
    if (!package.open(QIODevice::ReadOnly)) {
        qWarning() << "[PackageChecker::PackageChecker] Failed to read data from the package file!";
        return;
    }
    QDataStream in(&package);
    read_package_info(in, m_info);
    m_valid = true;
}
