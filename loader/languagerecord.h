// One installed language: its id, the name shown for it, its text direction and its two files.
// A plain value, copied freely; the default-constructed record stands for "no language".
#pragma once

#include <QString>

struct LanguageRecord
{
    // False only for the empty record that stands for the absence of any language.
    bool valid = false;
    // Five characters: a two-letter country code, then a three-letter language code ("USeng").
    QString id;
    // The name shown in the language list; the id when Orvisto.cfg gives none.
    QString description;
    bool rightToLeft = false;
    // Full path of the ".qm" translation; empty for USeng shipped without one.
    QString translationFile;
    // Full path of the ".rcc" resource file.
    QString resourceFile;
};
