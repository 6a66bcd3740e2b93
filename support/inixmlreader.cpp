#include "inixmlreader.h"

#include "logging.h"
#include "platform.h"

#include <QDebug>
#include <QStringList>

IniXmlReader::IniXmlReader(const QString &filePath)
{
    set_file(filePath);
}

bool IniXmlReader::set_file(const QString &filePath)
{
    QFile input(filePath);
    // A named pipe or a folder at the path counts as a file that does not open; the set_file
    // below reports it.
    Platform::openRegularFile(input, QIODevice::ReadOnly);
    return set_file(input);
}

bool IniXmlReader::set_file(QFile &openedFile)
{
    document = QDomDocument();
    if (file.isOpen())
        file.close();
    file.setFileName(openedFile.fileName());
    if (!openedFile.isOpen()) {
        // The wording names the DA configuration file for every file this reader opens.
        qWarning() << "[IniXmlReader::set_file] Failed to open the DA configuration file" << quoted(openedFile.fileName());
        return false;
    }
    // Read as bytes: the parser handles CR LF itself, and dropping every CR byte first (text
    // mode) would shift a UTF-16 file by one byte.
    if (!document.setContent(&openedFile, false)) {
        qWarning() << "[IniXmlReader::set_file] Failed to parse the xml ini file!";
        document = QDomDocument();
        openedFile.close();
        return false;
    }
    openedFile.close();
    return true;
}

QString IniXmlReader::get_value(const QString &keyPath) const
{
    QDomElement current = document.documentElement();
    if (current.isNull())
        return QString();
    const QStringList steps = keyPath.split(QLatin1Char('.'));
    for (const QString &step : steps) {
        // An empty step matches the first child element of any name.
        current = step.isEmpty() ? current.firstChildElement() : current.firstChildElement(step);
        if (current.isNull())
            return QString();
    }
    return current.text();
}
