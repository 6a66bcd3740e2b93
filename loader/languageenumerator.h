// The languages installed beside Orvisto ("Orvisto?????.rcc" with its ".qm"), sorted by
// description, and the one chosen at start-up.
#pragma once

#include "languagerecord.h"

#include <QList>
#include <QString>

class IniXmlReader;

class LanguageEnumerator
{
public:
    // The process-wide list, built from Orvisto's folder and Orvisto.cfg on the first call;
    // it never changes afterwards and is never destroyed.
    static LanguageEnumerator *instance();

    // Builds the list from the language files in folder, with the descriptions, directions
    // and the default id taken from settings (which is only read here, not kept).
    LanguageEnumerator(const QString &folder, const IniXmlReader &settings);

    int count() const { return m_languages.size(); }
    // The record at a list index; an invalid record for an index outside the list.
    LanguageRecord at(int index) const;
    // The list index of the first record with exactly this id, -1 when there is none.
    int indexOf(const QString &id) const;
    // The language chosen at start-up; an invalid record when no language is installed.
    LanguageRecord current() const { return at(m_currentIndex); }
    int currentIndex() const { return m_currentIndex; }

private:
    void enumerateLanguages(const QString &folder, const IniXmlReader &settings);
    void setupDefaultLanguage(const IniXmlReader &settings);

    QList<LanguageRecord> m_languages;
    int m_currentIndex = -1;
};
