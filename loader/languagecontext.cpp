#include "languagecontext.h"

#include "logging.h"
#include "platform.h"

#include <QCoreApplication>
#include <QDebug>
#include <QPixmapCache>
#include <QResource>
#include <QTranslator>

#include <memory>

namespace {

// The one current language of the process. Its translator is reused for every language, so
// at most one is ever installed; exactly one resource file is registered at a time.
struct LanguageState
{
    LanguageRecord current;
    std::unique_ptr<QTranslator> translator = std::make_unique<QTranslator>();
    QString registeredResourceFile;
};

// A regular file beside the program that the running user may take: a named pipe put in its
// place would block on reading, and another user's file in a folder others may write to
// would bring that user's texts and pictures.
bool isLanguageFile(const QString &path)
{
    if (path.isEmpty())
        return false;
    QFile file(path);
    const Platform::BesideFile found = Platform::openFileBeside(file);
    if (found == Platform::BesideFile::OtherUsers)
        qWarning() << "[LanguageContext::setLanguage] Ignoring the language file of another user:" << quoted(path);
    return found == Platform::BesideFile::Opened;
}

LanguageState &state()
{
    static LanguageState languageState;
    return languageState;
}

void installTranslation(LanguageState &language, const QString &translationFile)
{
    QCoreApplication::removeTranslator(language.translator.get());
    if (!isLanguageFile(translationFile))
        return;
    // A file that fails to load leaves the translator empty. It is installed all the same:
    // it translates nothing and sends no language change, so the built-in texts stay; that
    // is the whole outcome, and nothing is logged for it.
    [[maybe_unused]] const bool loaded = language.translator->load(translationFile);
    QCoreApplication::installTranslator(language.translator.get());
}

void registerResource(LanguageState &language, const QString &resourceFile)
{
    // Unregistered even when it is the same file, so that the registration below is fresh.
    if (!language.registeredResourceFile.isEmpty())
        QResource::unregisterResource(language.registeredResourceFile);
    language.registeredResourceFile.clear();
    if (!isLanguageFile(resourceFile))
        return;
    if (!QResource::registerResource(resourceFile)) {
        qWarning() << "[LanguageContext::setLanguage] Failed to register the resource file" << quoted(resourceFile);
        return;
    }
    language.registeredResourceFile = resourceFile;
}

} // namespace

void LanguageContext::setLanguage(const LanguageRecord &record)
{
    LanguageState &language = state();
    language.current = record;
    installTranslation(language, record.translationFile);
    // The language change events posted above are delivered after this returns, by which
    // time the new resource is registered and the windows can re-read their pictures.
    registerResource(language, record.resourceFile);
    // A picture loaded from ":/" is cached under its path, time stamp and size. Two languages
    // can bring same-named pictures that agree in all three, and the cache would go on
    // handing out the previous language's artwork; every picture must come from the
    // resource registered now.
    QPixmapCache::clear();
}

LanguageRecord LanguageContext::currentLanguage()
{
    return state().current;
}

bool LanguageContext::isRightToLeft()
{
    return state().current.rightToLeft;
}

Qt::LayoutDirection LanguageContext::layoutDirection()
{
    return isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
}
