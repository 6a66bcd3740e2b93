/*
 * Reads the name and number of a version entry from a configuration XML file. get_app_version has
 * setup open, parse and check the file, then walks from the root through AppVersion and key, and a
 * missing step logs its own warning and returns false. The number is passed on as text, so turning
 * it into a value is a separate call to version_number.
 */
#include "hdasysconfigreader.h"

#include "dainterface.h"
#include "logging.h"
#include "platform.h"

#include <QDebug>
#include <QDomElement>

namespace {

bool isConfigurationRoot(const QString &name)
{
    return name.compare(QLatin1String(DAInterface::SysConfigRoot), Qt::CaseInsensitive) == 0
        || name.compare(QLatin1String(DAInterface::AppConfigRoot), Qt::CaseInsensitive) == 0;
}

} // namespace

bool HDASysConfigReader::setup(const QString &filePath, QFile &file, QDomDocument &document)
{
    file.setFileName(filePath);
    // A named pipe or a folder at the path counts as a file that does not open.
    // Read as bytes: the parser handles CR LF itself, and dropping every CR byte first (text
    // mode) would shift a UTF-16 file by one byte.
    if (!Platform::openRegularFile(file, QIODevice::ReadOnly)) {
        qWarning() << "[HDASysConfigReader::setup] Failed to open the DA configuration file" << quoted(filePath);
        return false;
    }
    // With false, namespaces are not processed, so tag names stay as written in the file, prefix
    // included.
    const bool parsed = document.setContent(&file, false);
    // Closed before the result is looked at, so the caller's file is closed on either outcome; the
    // document no longer needs it.
    file.close();
    if (!parsed) {
        qWarning() << "[HDASysConfigReader::setup] Failed to parse the DA configuration file!";
        return false;
    }
    if (!isConfigurationRoot(document.documentElement().tagName())) {
        qWarning() << "[HDASysConfigReader::setup] Error DA configuration file format!";
        return false;
    }
    return true;
}

bool HDASysConfigReader::get_app_version(const QString &filePath, QString &name, QString &number)
{
    QFile file;
    QDomDocument document;
    if (!setup(filePath, file, document))
        return false;

    // Only direct children of the root are searched, and the first one wins when there are
    // several.
    const QDomElement appVersion = document.documentElement().firstChildElement(QStringLiteral("AppVersion"));
    if (appVersion.isNull()) {
        qWarning() << "[HDASysConfigReader::get_app_version] Missing a item AppVersion!";
        return false;
    }
    QDomElement key = appVersion.firstChildElement(QStringLiteral("key"));
    if (key.isNull()) {
        qWarning() << "[HDASysConfigReader::get_app_version] Missing a item key for the item AppVersion!";
        return false;
    }
    // The node tells a missing attribute from an empty one: name="" passes and gives an empty
    // name.
    const QDomAttr nameAttribute = key.attributeNode(QStringLiteral("name"));
    if (nameAttribute.isNull()) {
        qWarning() << "[HDASysConfigReader::get_app_version] Missing a attribute name for the item key!";
        return false;
    }
    name = nameAttribute.value();
    const QDomElement integer = key.firstChildElement(QStringLiteral("integer"));
    if (integer.isNull()) {
        qWarning() << "[HDASysConfigReader::get_app_version] Missing a item integer for the item key!";
        return false;
    }
    // An empty integer element still counts as found and gives an empty text with true.
    number = integer.text();
    return true;
}

quint32 HDASysConfigReader::version_number(const QString &number)
{
    bool ok = false;
    const uint value = number.toUInt(&ok, 10);
    // "12" gives 12; "1.2", "-1", an empty text and "4294967296", one beyond the range, give 0,
    // just as a real "0" does.
    return ok ? value : 0;
}
