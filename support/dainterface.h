// What the system relies on from the Download Manager: its folders, files, programs and
// command-line words. Plain C strings so that the Qt-free launcher shares them.
#pragma once

namespace DAInterface {

// Below the Download Manager's install folder.
constexpr const char SystemFolder[] = "System";
constexpr const char SysConfigFileName[] = "DASysConfiguration.xml";
constexpr const char CleanupToolName[] = "Scourwick.exe";
constexpr const char ExtensionToolName[] = "Cordelix.exe";
constexpr const char DefaultMonitorName[] = "Watchvane";
constexpr const char ProgramSuffix[] = ".exe";

// Root elements of the Download Manager's and a product's configuration.
constexpr const char SysConfigRoot[] = "DASysConfiguration";
constexpr const char AppConfigRoot[] = "DAAppConfiguration";

// Command-line words, each exactly as it follows the quoted program path.
constexpr const char CleanupArguments[] = " -u";
constexpr const char ExtensionArguments[] = " install";
constexpr const char MonitorArguments[] = " lauch";

// The install-path record, relative to the common application data folder, and Common.cfg.
constexpr const char DefaultRecordRelativePath[] = "Zandrel/DA/InstallPath/DAInstallationPath.xml";
constexpr const char RecordRoot[] = "DAInstallationPath";
constexpr const char CommonCfgFileName[] = "Common.cfg";
constexpr const char CommonCfgRoot[] = "CommonCfg";
constexpr const char RecordPathKey[] = "InstallPathRecordFileRelativePath";
constexpr const char MonitorNameKey[] = "MonitorName";

} // namespace DAInterface
