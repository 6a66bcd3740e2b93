// The commands of the zpack package builder.
#pragma once

#include <QString>
#include <QStringList>

class PackageTool
{
public:
    static constexpr int Success = 0;
    static constexpr int Failure = 1;
    static constexpr int BadArguments = 2;

    // Runs one command line (without the program name) and returns the exit code. Failures
    // print one line on stderr; bad arguments print the usage text.
    static int run(const QStringList &arguments);

    PackageTool() = delete;
};
