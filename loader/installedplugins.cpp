#include "installedplugins.h"

#include "platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <unistd.h>

namespace {

const char PluginPathVariable[] = "QT_PLUGIN_PATH";
const char PlatformPluginPathVariable[] = "QT_QPA_PLATFORM_PLUGIN_PATH";

// The program's folder in the form Qt adds it to the plug-in folders.
QString programFolder()
{
    return QDir(QFileInfo(Platform::runningProgramPath()).absolutePath()).canonicalPath();
}

} // namespace

void InstalledPlugins::keepToInstalledFolder()
{
    if (::geteuid() == 0) {
        qunsetenv(PluginPathVariable);
        qunsetenv(PlatformPluginPathVariable);
    }
    const QString folder = programFolder();
    if (folder.isEmpty())
        return;

    // The application object adds the program's folder to the plug-in folders, and keeps of
    // what was set before it existed only the changes made to the list Qt had then. Named in
    // QT_PLUGIN_PATH for this moment, the folder is on that list, so that taking it off is a
    // change that lasts.
    const bool userPathSet = qEnvironmentVariableIsSet(PluginPathVariable);
    const QByteArray userPaths = qgetenv(PluginPathVariable);
    QByteArray withProgramFolder = QFile::encodeName(folder);
    if (!userPaths.isEmpty())
        withProgramFolder += ':' + userPaths;
    qputenv(PluginPathVariable, withProgramFolder);
    QStringList paths = QCoreApplication::libraryPaths();
    paths.removeAll(folder);
    QCoreApplication::setLibraryPaths(paths);
    if (userPathSet)
        qputenv(PluginPathVariable, userPaths);
    else
        qunsetenv(PluginPathVariable);
}
