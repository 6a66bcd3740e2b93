// An editable XML document addressed by element paths whose steps may select by attribute,
// as in "key|name=Country.value".
#pragma once

#include <QDomDocument>
#include <QDomElement>
#include <QString>

class SimpleXml
{
public:
    bool init(const QString &filePath);
    bool saveAs(const QString &filePath) const;

    QDomElement findElement(const QString &elementPath) const;
    QDomElement findOrCreateElement(const QString &elementPath);
    bool setValue(const QString &elementPath, const QString &text);

    const QDomDocument &document() const { return m_document; }

private:
    struct Step
    {
        QString tag;
        QString attributeName;
        QString attributeValue;
    };

    static Step parseStep(const QString &step);
    static QDomElement findChildElement(const QDomElement &parent, const Step &step);
    QDomElement createStepElement(const Step &step);

    QDomDocument m_document;
    QString m_declaration; // as read, written back unchanged
    bool m_byteOrderMark = false; // the file started with one; it is written back
};
