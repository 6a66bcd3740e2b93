// System services beyond Qt: restarting the machine, free disk space, special folders.
#pragma once

#include <QString>

class SysHelper
{
public:
    static constexpr unsigned EwxReboot = 0x2;
    static constexpr int CsidlCommonAppData = 0x23;
    static constexpr int CsidlProgramFiles = 0x26;

    // True when the system accepted the restart request.
    static bool reboot(unsigned flags);
    static bool reboot_now() { return reboot(EwxReboot); }

    // Free bytes available to the caller on the disk of path's parent folder; 0 on failure.
    static quint64 get_disk_free_space(const QString &path);

    // The special folder's path, no trailing separator; empty on failure.
    static QString get_folder_path(int csidl);
    static QString get_common_app_data_path() { return get_folder_path(CsidlCommonAppData); }
    static QString get_program_files_path() { return get_folder_path(CsidlProgramFiles); }

    SysHelper() = delete;
};
