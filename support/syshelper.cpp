#include "syshelper.h"

#include "platform.h"

#include <QDebug>
#include <QFileInfo>

quint64 SysHelper::get_disk_free_space(const QString &path)
{
    // The path itself need not exist yet; the folder that will hold it must.
    const QString folder = QFileInfo(path).absolutePath();
    quint64 bytes = 0;
    int error = 0;
    if (!Platform::diskFreeSpace(folder, &bytes, &error)) {
        qWarning() << "[SysHelper::get_disk_free_space] Failed to get the disk free space" << error;
        return 0;
    }
    return bytes;
}

QString SysHelper::get_folder_path(int csidl)
{
    switch (csidl) {
    case CsidlCommonAppData:
        return Platform::commonAppDataPath();
    case CsidlProgramFiles:
        return Platform::programFilesPath();
    default:
        // ERROR_FILE_NOT_FOUND: no such special folder on this system.
        qWarning() << "[SysHelper::get_folder_path] Failed to get folder path" << csidl << 2;
        return QString();
    }
}
