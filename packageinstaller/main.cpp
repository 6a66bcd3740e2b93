// Brevanta: installs the product package that lies beside it (or is appended to it) without
// showing a window. The exit code names the first step that failed.
#include "logging.h"
#include "packageinstaller.h"
#include "platform.h"

#include <QCoreApplication>
#include <QDebug>

int main(int argc, char *argv[])
{
    // Before anything is made: nothing Brevanta makes is writable by the group or by others.
    Platform::useStandardCreationMask();
    // Every log line asks for the local time. Without TZ the C library looks at the system's
    // zone file again for each one; naming that same file makes it read it once, which
    // matters on packages of a million entries.
    if (qEnvironmentVariableIsEmpty("TZ"))
        qputenv("TZ", ":/etc/localtime");
    // First of all, so that every line of the run reaches the log file.
    install_log_file(QStringLiteral("__mvlog.txt"));
    qDebug() << "[Molvane.exe] Enter main()";

    QCoreApplication application(argc, argv);
    int exitCode = 0;
    {
        PackageInstaller installer;
        exitCode = installer.run();
    }

    qDebug() << "[Molvane.exe] Leave main()";
    return exitCode;
}
