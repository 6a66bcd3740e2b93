#include "languageenumerator.h"

#include "inixmlreader.h"
#include "loadersettings.h"
#include "logging.h"
#include "platform.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>

#include <algorithm>

namespace {

const QLatin1String FilePrefix("Orvisto");
const QLatin1String ResourceSuffix(".rcc");
const QLatin1String TranslationSuffix(".qm");
// The language whose texts are built into the program; it needs no translation file.
const QLatin1String BuiltInLanguageId("USeng");
constexpr int LanguageIdLength = 5;

QString languageInfoKey(const QString &id, const char *item)
{
    return QLatin1String("LanguageInfo.") + id + QLatin1Char('.') + QLatin1String(item);
}

// Only a regular file counts: a folder cannot be loaded, and reading a named pipe would block
// the start-up. One that another user may have put beside the program is no language file:
// its texts and pictures would be shown under this product's name.
bool isLanguageFile(const QString &path)
{
    return Platform::isFileBeside(
        path, "[LanguageEnumerator::enumerateLanguages] Ignoring the language file of another user:");
}

} // namespace

LanguageEnumerator *LanguageEnumerator::instance()
{
    // Built once, on first use, from the files beside the program; later files are not seen.
    static LanguageEnumerator enumerator(QCoreApplication::applicationDirPath(), *LoaderSettings::instance());
    return &enumerator;
}

LanguageEnumerator::LanguageEnumerator(const QString &folder, const IniXmlReader &settings)
{
    enumerateLanguages(folder, settings);
    setupDefaultLanguage(settings);
}

LanguageRecord LanguageEnumerator::at(int index) const
{
    if (index < 0 || index >= m_languages.size())
        return LanguageRecord();
    return m_languages.at(index);
}

int LanguageEnumerator::indexOf(const QString &id) const
{
    for (int i = 0; i < m_languages.size(); ++i) {
        if (m_languages.at(i).id == id)
            return i;
    }
    return -1;
}

void LanguageEnumerator::enumerateLanguages(const QString &folder, const IniXmlReader &settings)
{
    // Each "?" stands for exactly one character of the language id.
    const QString pattern = FilePrefix + QString(LanguageIdLength, QLatin1Char('?')) + ResourceSuffix;
    const QStringList fileNames = QDir(folder).entryList(QStringList(pattern), QDir::Files,
                                                         QDir::Name | QDir::IgnoreCase);
    for (const QString &fileName : fileNames) {
        LanguageRecord record;
        record.resourceFile = folder + QLatin1Char('/') + fileName;
        if (!isLanguageFile(record.resourceFile))
            continue;
        record.id = fileName.mid(FilePrefix.size(), LanguageIdLength);
        record.translationFile = folder + QLatin1Char('/') + FilePrefix + record.id + TranslationSuffix;
        if (!isLanguageFile(record.translationFile)) {
            // Without its translation a language would show English texts under a foreign name.
            if (record.id != BuiltInLanguageId)
                continue;
            record.translationFile.clear();
        }
        record.description = settings.get_value(languageInfoKey(record.id, "Description"));
        if (record.description.isEmpty())
            record.description = record.id;
        record.rightToLeft = settings.get_value(languageInfoKey(record.id, "TextDirection"))
            == QLatin1String("RightToLeft");
        record.valid = true;
        m_languages.append(record);
    }
    // Plain UTF-16 code-unit order, the same on every machine whatever its locale.
    std::stable_sort(m_languages.begin(), m_languages.end(),
                     [](const LanguageRecord &a, const LanguageRecord &b) {
                         return a.description < b.description;
                     });
}

void LanguageEnumerator::setupDefaultLanguage(const IniXmlReader &settings)
{
    if (m_languages.isEmpty()) {
        m_currentIndex = -1;
        return;
    }
    const QString defaultId = settings.get_value(QStringLiteral("DefaultLanguageIdentifier"));
    if (defaultId.isEmpty()) {
        m_currentIndex = 0;
        return;
    }
    m_currentIndex = indexOf(defaultId);
    if (m_currentIndex < 0) {
        // The whole text is the quoted argument, the id inside it as it is.
        qWarning() << quoted(QStringLiteral("[LanguageEnumerator setupDefaultLanguage] The default langauge: %1"
                                            " is not in the supported languages list.").arg(defaultId));
        m_currentIndex = 0;
    }
}
