#include "loadersettings.h"

#include "platform.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>

LoaderSettings::LoaderSettings()
{
    // Beside the program; one that another user may have put there would choose the
    // addresses Orvisto downloads from and runs programs of.
    const QString path = QCoreApplication::applicationDirPath() + QLatin1String("/Orvisto.cfg");
    QFile file(path);
    if (Platform::openFileBeside(file, "[LoaderSettings::LoaderSettings] Ignoring the settings file of another user:")
        == Platform::BesideFile::OtherUsers)
        return;
    set_file(file);
}

LoaderSettings *LoaderSettings::instance()
{
    // Created on first use; it reflects Orvisto.cfg as it was then.
    static LoaderSettings settings;
    return &settings;
}

QString LoaderSettings::daSetupSha256() const
{
    return get_value(QStringLiteral("DASetupSha256")).trimmed().toLower();
}

QString LoaderSettings::managerDir() const
{
    QString dir = get_value(QStringLiteral("ManagerDir"));
    if (dir.isEmpty())
        dir = QStringLiteral("DownloadManager");
    // "/" in the file becomes the separator this system shows and records folders with.
    return QDir::toNativeSeparators(dir);
}
