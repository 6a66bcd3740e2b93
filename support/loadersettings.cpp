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

QString LoaderSettings::managerDir() const
{
    QString dir = get_value(QStringLiteral("ManagerDir"));
    if (dir.isEmpty())
        dir = QStringLiteral("DownloadManager");
    // Written with either separator in the file; shown and used with the native one.
    dir.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir::toNativeSeparators(dir);
}
