#include "packagechecker.h"

#include "logging.h"
#include "platform.h"

#include <QDataStream>
#include <QDebug>
#include <QFile>
#include <QFileInfo>

PackageChecker::PackageChecker(const QString &programPath)
{
    // Without a program there is no folder to look in: an empty path would read "data.bin"
    // from the working folder.
    if (programPath.isEmpty()) {
        qWarning() << "[PackageChecker::PackageChecker] Failed to open the package file!";
        return;
    }
    // "data.bin" beside the program wins over a package appended to the program itself. Only
    // a regular file counts: a folder or a named pipe of that name is as good as none, and
    // is never opened (a pipe would wait for a writer for ever).
    const QString dataPath = QFileInfo(programPath).absolutePath() + QLatin1String("/data.bin");
    bool programItself = !QFileInfo(dataPath).isFile();
    QFile file(programItself ? programPath : dataPath);
    // Only a plain file is read, also when it was swapped since it was looked at.
    const auto open = [&file]() {
        if (Platform::openRegularFile(file, QIODevice::ReadOnly))
            return true;
        qWarning() << "[PackageChecker::PackageChecker] Failed to open the package file!";
        return false;
    };
    if (!open())
        return;
    // Beside a downloaded program in the shared temporary folder, another user may have put a
    // "data.bin" whose header would choose the configuration file and the tool run beside it.
    if (!programItself && Platform::isFromOtherUserInSharedFolder(file.handle(), dataPath)) {
        qWarning() << "[PackageChecker::PackageChecker] Ignoring the package file of another user:" << quoted(dataPath);
        file.close();
        file.setFileName(programPath);
        programItself = true;
        if (!open())
            return;
    }
    QByteArray bytes = file.readAll();
    if (bytes.size() < file.size()) {
        qWarning() << "[PackageChecker::PackageChecker] Failed to read data from the package file!";
        return;
    }
    // Behind a program's own bytes the header starts at the first marker; "data.bin" holds
    // nothing else, so its header starts at offset 0.
    if (programItself) {
        const qsizetype start = bytes.indexOf(package_marker());
        if (start < 0) {
            qWarning() << "[PackageChecker::PackageChecker] Failed to find the data!";
            return;
        }
        bytes.remove(0, start);
    }
    QDataStream in(bytes);
    read_package_info(in, m_info);
    m_valid = true;
}
