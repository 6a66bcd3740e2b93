#include "orvistowrapper.h"

#include "fileguard.h"
#include "launcherlog.h"
#include "launcherplatform.h"
#include "support/dainterface.h"

#include <tinyxml.h>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace OrvistoWrapper {

namespace {

constexpr char WizardFileName[] = "Orvisto.exe";

const LauncherLog &log()
{
    return LauncherLog::instance();
}

// Each step of keyPath names the first child element with exactly that name, starting at
// the document; the value is the reached element's text. No text is no value.
bool textAtKeyPath(int fd, const char *keyPath, std::string &value)
{
    // Texts are taken as written, as Orvisto and Brevanta read them: a folder with two
    // blanks in a row must not lose one.
    TiXmlBase::SetCondenseWhiteSpace(false);
    if (fd < 0)
        return false;
    std::FILE *file = ::fdopen(fd, "rb");
    if (!file) {
        ::close(fd);
        return false;
    }
    TiXmlDocument document;
    const bool loaded = document.LoadFile(file);
    std::fclose(file);
    if (!loaded)
        return false;

    const TiXmlNode *node = &document;
    const std::string path(keyPath);
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = path.find('.', start);
        const std::string step = path.substr(start, end == std::string::npos ? end : end - start);
        node = node->FirstChildElement(step.c_str());
        if (!node)
            return false;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }

    const char *text = node->ToElement()->GetText();
    if (!text || *text == '\0')
        return false;
    value = text;
    return true;
}

bool canOpenForReading(const char *path)
{
    const FileGuard::FileDescriptor file(FileGuard::openRegularFile(path, O_RDONLY));
    return file.get() >= 0;
}

// Joins folder, a separator when missing, and name.
bool joinPath(PathBuffer &path, const PathBuffer &folder, const char *name)
{
    PathBuffer joined = folder;
    if (!joined.appendSeparatorWhenMissing(PathSeparator) || !joined.append(name))
        return false;
    path = joined;
    return true;
}

} // namespace

bool startOrvisto()
{
    log().log("[OrvistoWrapper] Enter startOrvisto()");

    PathBuffer folder;
    PathBuffer wizard;
    if (!getModuleFolder(folder) || !joinPath(wizard, folder, WizardFileName)) {
        log().log("[OrvistoWrapper] Failed to get the path of Orvisto!");
        return false;
    }
    CommandLineBuffer file;
    file.append('"');
    file.append(wizard.c_str());
    file.append('"');
    log().log("[OrvistoWrapper] Orvisto path: %s", file.c_str());

    const int result = launchAndWait(file.c_str(), "");
    if (result != 0)
        log().log("[OrvistoWrapper] Failed to run Orvisto!");

    log().log("[OrvistoWrapper] Leave startOrvisto()");
    return result == 0;
}

bool startMonitor(const char *argument)
{
    log().log("[OrvistoWrapper] Enter startMonitor()");

    PathBuffer path;
    if (!getMonitorAppPath(path)) {
        log().log("[OrvistoWrapper] Failed to get the path of the monitor!");
        return false;
    }
    // The path comes from the install-path record. A double quote in it would end the
    // quoted program path early and turn the rest into another program's arguments.
    if (std::strchr(path.c_str(), '"')) {
        log().log("[OrvistoWrapper] The monitor path holds a double quote: %s", path.c_str());
        return false;
    }

    CommandLineBuffer commandLine;
    commandLine.append('"');
    commandLine.append(path.c_str());
    commandLine.append('"');
    if (argument && *argument != '\0' && (!commandLine.append(' ') || !commandLine.append(argument))) {
        log().log("[OrvistoWrapper] The monitor's command line is too long!");
        return false;
    }
    log().log("[OrvistoWrapper] Command line: %s", commandLine.c_str());

    const bool started = launchDetached(commandLine.c_str());
    if (!started)
        log().log("[OrvistoWrapper] Failed to run the monitor!");

    log().log("[OrvistoWrapper] Leave startMonitor()");
    return started;
}

bool getMonitorAppPath(PathBuffer &path)
{
    log().log("[OrvistoWrapper] Enter getMonitorAppPath()");

    PathBuffer systemPath;
    if (!getSystemPath(systemPath)) {
        log().log("[OrvistoWrapper] Failed to get system path!");
        return false;
    }
    PathBuffer name;
    if (!getMonitorAppName(name) || !joinPath(path, systemPath, name.c_str())) {
        log().log("[OrvistoWrapper] The monitor path is too long!");
        return false;
    }
    log().log("[OrvistoWrapper] Monitor path: %s", path.c_str());

    log().log("[OrvistoWrapper] Leave getMonitorAppPath()");
    return true;
}

bool getMonitorAppName(PathBuffer &name)
{
    log().log("[OrvistoWrapper] Enter getMonitorAppName()");

    std::string baseName;
    if (!readCommonCfg("CommonCfg.MonitorName", baseName)) {
        log().log("[OrvistoWrapper] Use default monitor base name.");
        baseName = DAInterface::DefaultMonitorName;
    }
    log().log("[OrvistoWrapper] Monitor base name: %s", baseName.c_str());

    PathBuffer fileName;
    if (!fileName.assign(baseName.c_str()) || !fileName.append(DAInterface::ProgramSuffix)) {
        log().log("[OrvistoWrapper] The monitor name is too long!");
        return false;
    }
    name = fileName;
    log().log("[OrvistoWrapper] Monitor name: %s", name.c_str());

    log().log("[OrvistoWrapper] Leave getMonitorAppName()");
    return true;
}

bool getSystemPath(PathBuffer &path)
{
    log().log("[OrvistoWrapper] Enter getSystemPath()");

    PathBuffer installPath;
    if (!getInstallPath(installPath)) {
        log().log("[OrvistoWrapper] Failed to get install path!");
        return false;
    }
    if (!joinPath(path, installPath, DAInterface::SystemFolder)) {
        log().log("[OrvistoWrapper] The system path is too long!");
        return false;
    }
    log().log("[OrvistoWrapper] System path: %s", path.c_str());

    log().log("[OrvistoWrapper] Leave getSystemPath()");
    return true;
}

bool getInstallPath(PathBuffer &path)
{
    log().log("[OrvistoWrapper] Enter getInstallPath()");

    PathBuffer recordPath;
    if (!getInstallPathRecordFilePath(recordPath)) {
        log().log("[OrvistoWrapper] Failed to get the install path record file path!");
        return false;
    }

    std::string installPath;
    // Only a regular file is read: TinyXML would take a folder's size as the length of its
    // text and fail to allocate it.
    if (!textAtKeyPath(FileGuard::openRegularFile(recordPath.c_str(), O_RDONLY), DAInterface::RecordRoot,
                       installPath)) {
        log().log("[OrvistoWrapper] Failed to get the value of DAInstallationPath!");
        return false;
    }
    if (!path.assign(installPath.c_str())) {
        log().log("[OrvistoWrapper] The install path is too long!");
        return false;
    }
    log().log("[OrvistoWrapper] Install path: %s", path.c_str());

    log().log("[OrvistoWrapper] Leave getInstallPath()");
    return true;
}

bool getInstallPathRecordFilePath(PathBuffer &path)
{
    log().log("[OrvistoWrapper] Enter getInstallPathRecordFilePath()");

    PathBuffer appData;
    if (!LauncherPlatform::commonAppDataFolder(appData)) {
        log().log("[OrvistoWrapper] Failed to get common application data path!");
        return false;
    }
    PathBuffer relativePath;
    if (!getInstallPathRecordFileRelativePath(relativePath)
        || !joinPath(path, appData, relativePath.c_str())) {
        log().log("[OrvistoWrapper] The install path record file path is too long!");
        return false;
    }
    log().log("[OrvistoWrapper] Install path record file path: %s", path.c_str());

    const bool found = canOpenForReading(path.c_str());
    if (!found)
        log().log("[OrvistoWrapper] Failed to find the install path record file!");

    log().log("[OrvistoWrapper] Leave getInstallPathRecordFilePath()");
    return found;
}

bool getInstallPathRecordFileRelativePath(PathBuffer &path)
{
    log().log("[OrvistoWrapper] Enter getInstallPathRecordFileRelativePath()");

    std::string relativePath;
    if (!readCommonCfg("CommonCfg.InstallPathRecordFileRelativePath", relativePath)) {
        log().log("[OrvistoWrapper] Use default install path record file relative path.");
        relativePath = DAInterface::DefaultRecordRelativePath;
    }
    // Common.cfg writes the relative path with "/", which is already this platform's
    // separator, so the text is used as it is.
    if (!path.assign(relativePath.c_str())) {
        log().log("[OrvistoWrapper] The install path record file relative path is too long!");
        return false;
    }
    log().log("[OrvistoWrapper] Install path record file relative path: %s", path.c_str());

    log().log("[OrvistoWrapper] Leave getInstallPathRecordFileRelativePath()");
    return true;
}

bool getModuleFolder(PathBuffer &folder)
{
    PathBuffer program;
    if (!LauncherPlatform::modulePath(program))
        return false;
    const long separator = program.lastIndexOf(PathSeparator);
    if (separator < 0)
        return false;
    program.truncate(static_cast<std::size_t>(separator));
    folder = program;
    return true;
}

bool readCommonCfg(const char *keyPath, std::string &value)
{
    PathBuffer folder;
    PathBuffer fileName;
    if (!getModuleFolder(folder) || !joinPath(fileName, folder, DAInterface::CommonCfgFileName))
        return false;
    // One that another user may have put beside the launcher would choose the monitor it
    // starts; it counts as no file, as anything does that is not a regular file.
    FileGuard::BesideFile found = FileGuard::BesideFile::Absent;
    const int fd = FileGuard::openFileBeside(fileName.c_str(), &found);
    if (found == FileGuard::BesideFile::OtherUsers)
        log().log("[OrvistoWrapper] Ignoring the settings file of another user: \"%s\"", fileName.c_str());
    return textAtKeyPath(fd, keyPath, value);
}

int launchAndWait(const char *file, const char *parameters)
{
    // The file may come in double quotes, as a command line would give it; the program
    // path is what lies between them.
    std::string program(file ? file : "");
    if (program.size() >= 2 && program.front() == '"' && program.back() == '"')
        program = program.substr(1, program.size() - 2);

    std::vector<std::string> argv = LauncherPlatform::splitArguments(parameters);
    argv.insert(argv.begin(), program);

    // The folder is left empty: the program starts in the launcher's current folder.
    const char *verb = isVistaOrLater() ? "runas" : "open";
    return LauncherPlatform::runAndWait(verb, argv);
}

bool launchDetached(const char *commandLine)
{
    return LauncherPlatform::startDetached(LauncherPlatform::splitCommandLine(commandLine));
}

bool isVistaOrLater()
{
    return LauncherPlatform::isVistaOrLater();
}

} // namespace OrvistoWrapper
