// Reads only the header of a product package, to learn its version and configuration file.
#pragma once

#include "packageinfo.h"

#include <QString>

class PackageChecker
{
public:
    // programPath is the Brevanta program file: "data.bin" beside it is the package when it
    // exists, else the program file itself, whose header starts at the first marker.
    explicit PackageChecker(const QString &programPath);

    bool isValid() const { return m_valid; }
    const PackageInfo &packageInfo() const { return m_info; }

private:
    bool m_valid = false;
    PackageInfo m_info;
};
