// Where Orvisto takes Qt's plug-ins from: Qt's installed plug-in folder, never the program's
// own folder. Orvisto may be started as root from a folder that others can write to (a
// download folder, the shared /tmp); Qt looks for plug-ins beside the program as well, and a
// library someone put there would run with the program's rights.
//
// The qt.conf built into Orvisto (":/qt/etc/qt.conf", made at build time from Qt's own
// installed paths) keeps Qt from reading one beside the program.
#pragma once

namespace InstalledPlugins {

// To be called before the application object exists. Leaves Qt's installed plug-in folder
// as the only one; for a user other than root, also the folders that the user's own
// QT_PLUGIN_PATH and QT_QPA_PLATFORM_PLUGIN_PATH name. As root these two settings are
// removed from the environment, for Orvisto and the programs it starts.
void keepToInstalledFolder();

} // namespace InstalledPlugins
