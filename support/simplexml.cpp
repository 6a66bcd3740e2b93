#include "simplexml.h"

#include "atomicsave.h"
#include "logging.h"
#include "platform.h"

#include <QDebug>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QStringList>
#include <QTextStream>

namespace {

// The XML declaration at the very start of the document as read (after a byte order
// mark), or nothing. Its own bytes are what is written back: the toolkit would rewrite
// it with single quotes and drop a standalone="no".
QString declarationOf(const QByteArray &content)
{
    const auto encoding = QStringConverter::encodingForData(content, u'<');
    QStringDecoder decoder(encoding.value_or(QStringConverter::Utf8));
    // The declaration is ASCII in any encoding the parser accepts; a short prefix holds it.
    const QString text = decoder(content.left(1024));
    if (!text.startsWith(QLatin1String("<?xml")))
        return QString();
    const qsizetype end = text.indexOf(QLatin1String("?>"));
    return end < 0 ? QString() : text.left(end + 2);
}

bool startsWithByteOrderMark(const QByteArray &content)
{
    return content.startsWith("\xEF\xBB\xBF") || content.startsWith("\xFF\xFE")
        || content.startsWith("\xFE\xFF");
}

// The encoding that the declaration names, UTF-8 when it names none.
QByteArray encodingNamedIn(const QString &declaration)
{
    static const QRegularExpression pattern(
        QStringLiteral("encoding\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)')"));
    const QRegularExpressionMatch match = pattern.match(declaration);
    QString name = match.captured(1);
    if (name.isEmpty())
        name = match.captured(2);
    return name.isEmpty() ? QByteArrayLiteral("UTF-8") : name.toLatin1();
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
    // An element without a name would be written out as "< ...>" and spoil the whole file.
    if (step.tag.isEmpty())
        return QDomElement();
    QDomElement element = m_document.createElement(step.tag);
    if (!element.isNull() && !step.attributeName.isEmpty())
        element.setAttribute(step.attributeName, step.attributeValue);
    return element;
}

bool SimpleXml::init(const QString &filePath)
{
    m_declaration.clear();
    m_byteOrderMark = false;
    // A named pipe or a folder at the path counts as a file that does not open.
    // Read as bytes: the parser handles CR LF itself, and dropping every CR byte first (text
    // mode) would shift a UTF-16 file by one byte.
    QFile file(filePath);
    if (!Platform::openRegularFile(file, QIODevice::ReadOnly)) {
        qWarning() << "[SimpleXml::init] Failed to open the xml file" << quoted(filePath);
        return false;
    }
    const QByteArray content = file.readAll();
    if (!m_document.setContent(content, false)) {
        qWarning() << "[SimpleXml::init] Failed to parse the xml file" << quoted(filePath);
        return false;
    }
    m_declaration = declarationOf(content);
    m_byteOrderMark = startsWithByteOrderMark(content);
    return true;
}

bool SimpleXml::saveAs(const QString &filePath) const
{
    // The toolkit can only write the encodings it knows itself (anything else comes out as
    // UTF-8 under the old declaration) and rewrites the declaration: the document is
    // serialised without it, and the declaration as read goes in front.
    QDomDocument body = m_document.cloneNode(true).toDocument();
    const QDomNode first = body.firstChild();
    if (!m_declaration.isEmpty() && first.isProcessingInstruction()
        && first.nodeName() == QLatin1String("xml"))
        body.removeChild(first);
    QString text;
    {
        QTextStream stream(&text);
        body.save(stream, 4);
    }
    if (!m_declaration.isEmpty())
        text.prepend(m_declaration + QLatin1Char('\n'));

    QStringEncoder encoder(encodingNamedIn(m_declaration).constData(),
                           m_byteOrderMark ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
    if (!encoder.isValid())
        encoder = QStringEncoder(QStringConverter::Utf8);
    const QByteArray bytes = encoder(text);

    // Written beside the file and renamed over it: a full disk must neither pass for a saved
    // configuration nor leave the Download Manager's one cut off.
    switch (Platform::saveFileAtomically(filePath, bytes)) {
    case Platform::SaveResult::Saved:
        return true;
    case Platform::SaveResult::NotOpened:
        qWarning() << "[SimpleXml::saveAs] Failed to open the xml file" << quoted(filePath);
        return false;
    case Platform::SaveResult::NotWritten:
        break;
    }
    qWarning() << "[SimpleXml::saveAs] Failed to write the xml file" << quoted(filePath);
    return false;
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
