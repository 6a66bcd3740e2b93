// Orvisto's settings: Orvisto.cfg in the program's folder, read once on first use. One that
// another user may have put there (Platform::openFileBeside) is ignored with a warning.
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
