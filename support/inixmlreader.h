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
    // A reader without a file: every key reads as missing until set_file succeeds.
    IniXmlReader() = default;

    // Loads and parses the file once; later changes to it are not seen.
    bool set_file(const QString &filePath);
    // The same for a file that the caller has opened for reading after checking it; one that
    // is not open counts as a file that did not open. The file is closed afterwards.
    bool set_file(QFile &openedFile);

    // The text at the key path, or a null string when the path does not resolve.
    QString get_value(const QString &keyPath) const;

private:
    QFile file;
    QDomDocument document;
};
