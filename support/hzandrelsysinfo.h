// The install-path record of the Download Manager and its installed version.
// Nothing is cached: every call reads Common.cfg and the record afresh.
#pragma once

#include <QString>

class HZandrelSysInfo
{
public:
    static QString get_install_path_record_file_path();
    static bool set_install_path(const QString &installPath);
    // The install folder with "/" separators; empty when there is no usable record.
    static QString get_install_path();
    static bool get_system_version(QString &name, QString &number);

    HZandrelSysInfo() = delete;
};
