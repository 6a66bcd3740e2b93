// Orvisto's settings: Orvisto.cfg in the program's folder, read once on first use.
#pragma once

#include "inixmlreader.h"

class LoaderSettings : public IniXmlReader
{
public:
    static LoaderSettings *instance();

    QString value(const QString &keyPath) const { return get_value(keyPath); }

    // ManagerDir, "DownloadManager" when empty, with native separators.
    QString managerDir() const;

private:
    LoaderSettings();
};
