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
    document = QDomDocument();
    if (file.isOpen())
        file.close();
    file.setFileName(filePath);
    // A named pipe or a folder at the path counts as a file that does not open.
    // Read as bytes: the parser handles CR LF itself, and dropping every CR byte first (text
    // mode) would shift a UTF-16 file by one byte.
    if (!Platform::openRegularFile(file, QIODevice::ReadOnly)) {
        // The wording names the DA configuration file for every file this reader opens.
        qWarning() << "[IniXmlReader::set_file] Failed to open the DA configuration file" << quoted(filePath);
        return false;
    }
    if (!document.setContent(&file, false)) {
        qWarning() << "[IniXmlReader::set_file] Failed to parse the xml ini file!";
        document = QDomDocument();
        file.close();
        return false;
    }
    file.close();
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
