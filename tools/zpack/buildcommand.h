// "zpack build": checks the settings and the source, then streams the package to its file.
#pragma once

#include <QStringList>

class BuildCommand
{
public:
    // Runs the command with its arguments (without "build") and returns the exit code. Every
    // check runs before the output is created; a failed build leaves no output behind.
    static int run(const QStringList &arguments);

    BuildCommand() = delete;
};
