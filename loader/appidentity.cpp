/*
 * Holds the program's desktop identity and applies it in two stages: extra arguments prepared for
 * building the application object, then names and icon set on it.
 */
#include "appidentity.h"

#include <QGuiApplication>
#include <QIcon>

#include <algorithm>
#include <iterator>

const char AppIdentity::DesktopFileName[] = "com.zandrel.Orvisto";
const char AppIdentity::ApplicationName[] = "Orvisto";
const char AppIdentity::InstanceName[] = "orvisto";

std::vector<char *> AppIdentity::applicationArguments(int argc, char *argv[])
{
    static char nameOption[] = "-name";
    // The vector holds pointers to writable char, so the constant is copied; sizeof counts its
    // terminating zero too.
    static char instanceName[sizeof InstanceName];
    std::copy(std::begin(InstanceName), std::end(InstanceName), instanceName);
    std::vector<char *> arguments(argv, argv + argc);
    // Goes right after the program name, or first when argc is 0: {"Orvisto.exe", "-x"} becomes
    // {"Orvisto.exe", "-name", "orvisto", "-x"}.
    arguments.insert(arguments.begin() + (argc > 0 ? 1 : 0), {nameOption, instanceName});
    arguments.push_back(nullptr);
    return arguments;
}

void AppIdentity::apply()
{
    QGuiApplication::setApplicationName(QLatin1String(ApplicationName));
    QGuiApplication::setDesktopFileName(QLatin1String(DesktopFileName));
    // A window without an icon of its own takes the application's: the wizard and every
    // dialog.
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/orvisto.png")));
}
