// Fresh private folders in the temporary folder.
#pragma once

#include <QString>

class TemporaryDir
{
public:
    // Path of a new, empty folder only the running user can enter (mode 0700, "qt_temp."
    // and a unique part, in the temporary folder); an empty string on failure.
    static QString open();

    TemporaryDir() = delete;
};
