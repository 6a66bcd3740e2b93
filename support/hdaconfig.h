// Edits the Download Manager's or a product's configuration file: construct, check
// is_valid, set_value for each value, and save only when every set_value succeeded.
#pragma once

#include "simplexml.h"

#include <QString>

class HDAConfig
{
public:
    explicit HDAConfig(const QString &filePath);

    void parse();
    bool is_valid() const { return m_valid; }
    bool set_value(const QString &elementPath, const QString &value);
    bool save() const;

private:
    QString m_filePath;
    SimpleXml m_document;
    bool m_valid = false;
};
