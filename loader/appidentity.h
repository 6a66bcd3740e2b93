// How the desktop tells Orvisto apart: its application name and window class ("Orvisto"),
// its desktop file name, which is also its application id on Wayland, and the suite's icon
// on every window.
#pragma once

#include <QString>

#include <vector>

class AppIdentity
{
public:
    static const char DesktopFileName[]; // "com.zandrel.Orvisto"
    static const char ApplicationName[]; // "Orvisto": the class of WM_CLASS
    static const char InstanceName[];    // "orvisto": the instance of WM_CLASS

    // The program's arguments for the application object, with "-name" and the instance name
    // added: X11 would otherwise name the windows' instance after the file, "Orvisto.exe".
    // The strings are static; the vector ends with a null pointer, which the count leaves out.
    static std::vector<char *> applicationArguments(int argc, char *argv[]);

    // Names the application and gives every window the suite's icon. Call once the
    // application object exists, before the first window is shown.
    static void apply();

    AppIdentity() = delete;
};
