// Reads the version item of the Download Manager's or a product's configuration file.
#pragma once

#include <QDomDocument>
#include <QFile>
#include <QString>

class HDASysConfigReader
{
public:
    static bool setup(const QString &filePath, QFile &file, QDomDocument &document);
    // The name is filled before the number is looked for, so it stays set when only the
    // number is missing. The number is returned as text, unconverted.
    static bool get_app_version(const QString &filePath, QString &name, QString &number);
    // A version number as the installers compare it: an unsigned 32-bit decimal; a text
    // that is no such number counts as 0.
    static quint32 version_number(const QString &number);

    HDASysConfigReader() = delete;
};
