#include "simplexml.h"

#include <QBuffer>
#include <QDebug>
#include <QFile>
#include <QStringList>
#include <QTextStream>

namespace {

// The XML declaration at the very start of an ASCII-compatible document, or nothing.
QByteArray declarationOf(const QByteArray &content)
{
    if (!content.startsWith("<?xml"))
        return QByteArray();
    const qsizetype end = content.indexOf("?>");
    return end < 0 ? QByteArray() : content.left(end + 2);
}

} // namespace

SimpleXml::Step SimpleXml::parseStep(const QString &step)
{
    Step parsed;
    const QStringList pieces = step.split(QLatin1Char('|'));
    parsed.tag = pieces.first();
    if (pieces.size() >= 2) {
        const QStringList selector = pieces.at(1).split(QLatin1Char('='));
        if (selector.size() >= 2) {
            parsed.attributeName = selector.at(0);
            parsed.attributeValue = selector.at(1);
        }
    }
    return parsed;
}

QDomElement SimpleXml::findChildElement(const QDomElement &parent, const Step &step)
{
    QDomElement child = parent.firstChildElement(step.tag);
    while (!child.isNull()) {
        if (step.attributeName.isEmpty())
            return child;
        const QDomAttr attribute = child.attributeNode(step.attributeName);
        if (!attribute.isNull() && attribute.value() == step.attributeValue)
            return child;
        child = child.nextSiblingElement(step.tag);
    }
    return child;
}

QDomElement SimpleXml::createStepElement(const Step &step)
{
    QDomElement element = m_document.createElement(step.tag);
    if (!element.isNull() && !step.attributeName.isEmpty())
        element.setAttribute(step.attributeName, step.attributeValue);
    return element;
}

bool SimpleXml::init(const QString &filePath)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qWarning() << "[SimpleXml::init] Failed to open the xml file" << filePath;
        return false;
    }
    const QByteArray content = file.readAll();
    if (!m_document.setContent(content, false)) {
        qWarning() << "[SimpleXml::init] Failed to parse the xml file" << filePath;
        return false;
    }
    m_declaration = declarationOf(content);
    return true;
}

bool SimpleXml::saveAs(const QString &filePath) const
{
    QFile file(filePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        qWarning() << "[SimpleXml::saveAs] Failed to open the xml file" << filePath;
        return false;
    }
    // QDomDocument::save writes in the encoding that the document's declaration names
    // (UTF-8 when it names none), but rewrites the declaration with single quotes: the one
    // read from the file is put back as it stood.
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QTextStream stream(&buffer);
        m_document.save(stream, 4, QDomNode::EncodingFromDocument);
    }
    const QByteArray written = declarationOf(bytes);
    if (!m_declaration.isEmpty() && !written.isEmpty())
        bytes.replace(0, written.size(), m_declaration);
    file.write(bytes);
    return true;
}

QDomElement SimpleXml::findElement(const QString &elementPath) const
{
    QDomElement current = m_document.documentElement();
    if (elementPath.isEmpty())
        return current;
    const QStringList steps = elementPath.split(QLatin1Char('.'));
    for (const QString &step : steps) {
        current = findChildElement(current, parseStep(step));
        if (current.isNull())
            return current;
    }
    return current;
}

QDomElement SimpleXml::findOrCreateElement(const QString &elementPath)
{
    QDomElement parent = m_document.documentElement();
    QDomElement current = parent;
    if (elementPath.isEmpty())
        return current;
    const QStringList steps = elementPath.split(QLatin1Char('.'));
    for (const QString &text : steps) {
        const Step step = parseStep(text);
        current = findChildElement(parent, step);
        if (current.isNull()) {
            current = createStepElement(step);
            if (current.isNull())
                break;
            const QDomNode appended = parent.appendChild(current);
            if (appended.isNull()) {
                current = QDomElement();
                break;
            }
            current = appended.toElement();
        }
        parent = current;
    }
    return current;
}

bool SimpleXml::setValue(const QString &elementPath, const QString &text)
{
    QDomElement element = findOrCreateElement(elementPath);
    if (element.isNull())
        return false;
    for (QDomNode child = element.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (child.isText()) { // CDATA sections are text nodes too
            child.setNodeValue(text);
            return true;
        }
    }
    const QDomText node = m_document.createTextNode(text);
    return !element.appendChild(node).isNull();
}
