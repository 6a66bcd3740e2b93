#include "loadersettings.h"

#include <QCoreApplication>
#include <QDir>

LoaderSettings::LoaderSettings()
    : IniXmlReader(QCoreApplication::applicationDirPath() + QLatin1String("/Orvisto.cfg"))
{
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
