// Read-only access to a settings file by key path: element names joined by full stops
// below the root, whatever the root is called.
#pragma once

#include <QDomDocument>
#include <QFile>
#include <QString>

class IniXmlReader
{
public:
    explicit IniXmlReader(const QString &filePath);

    // Loads and parses the file once; later changes to it are not seen.
    bool set_file(const QString &filePath);

    // The text at the key path, or a null string when the path does not resolve.
    QString get_value(const QString &keyPath) const;

private:
    QFile file;
    QDomDocument document;
};
