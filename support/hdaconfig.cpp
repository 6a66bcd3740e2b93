/*
 * Accepts an XML configuration file only when its root element has one of two known names, and
 * gates every later change and save on that result.
 */
#include "hdaconfig.h"

#include "dainterface.h"

#include <QDebug>

HDAConfig::HDAConfig(const QString &filePath)
    : m_filePath(filePath)
{
    parse();
}

void HDAConfig::parse()
{
    // Cleared first, so that a repeated parse which fails does not keep an earlier success.
    m_valid = false;
    if (!m_document.init(m_filePath))
        return;
    const QString root = m_document.findElement(QString()).tagName();
    if (root.compare(QLatin1String(DAInterface::SysConfigRoot), Qt::CaseInsensitive) != 0
        && root.compare(QLatin1String(DAInterface::AppConfigRoot), Qt::CaseInsensitive) != 0) {
        qWarning() << "[HDAConfig::parse] Error DA configuration file format!";
        return;
    }
    m_valid = true;
}

bool HDAConfig::set_value(const QString &elementPath, const QString &value)
{
    // Without this, values could go into a document whose root was refused.
    if (!m_valid)
        return false;
    return m_document.setValue(elementPath, value);
}

bool HDAConfig::save() const
{
    if (!m_valid)
        return false;
    return m_document.saveAs(m_filePath);
}
