#include "languagecontext.h"

#include "logging.h"
#include "platform.h"

#include <QCoreApplication>
#include <QDebug>
#include <QPixmapCache>
#include <QResource>
#include <QTranslator>
#include <QtEndian>

#include <memory>

namespace {

// The one current language of the process. Its translator is reused for every language, so
// at most one is ever installed; exactly one resource is registered at a time. Both are
// loaded from the bytes that were read when the files were checked, which are kept here as
// long as the translator and the resource use them: a file swapped in after the check is
// never what is loaded.
struct LanguageState
{
    LanguageRecord current;
    std::unique_ptr<QTranslator> translator = std::make_unique<QTranslator>();
    QByteArray translation;
    QByteArray resource;
};

// A regular file beside the program that the running user may take: a named pipe put in its
// place would block on reading, and another user's file in a folder others may write to
// would bring that user's texts and pictures.
bool readLanguageFile(const QString &path, QByteArray *bytes)
{
    return !path.isEmpty()
        && Platform::readFileBeside(path, "[LanguageContext::setLanguage] Ignoring the language file of another user:",
                                    bytes);
}

// The header of a compiled resource: its magic, version and three offsets into the data,
// which must lie inside it before the data is registered (registering by address takes no
// size, so nothing else bounds the offsets).
bool isWholeResource(const QByteArray &bytes)
{
    constexpr qsizetype HeaderSize = 20;
    if (bytes.size() < HeaderSize || !bytes.startsWith("qres"))
        return false;
    const auto offsetAt = [&bytes](qsizetype at) { return qFromBigEndian<quint32>(bytes.constData() + at); };
    const quint32 tree = offsetAt(8);
    const quint32 data = offsetAt(12);
    const quint32 names = offsetAt(16);
    const quint64 size = quint64(bytes.size());
    return tree < size && data < size && names < size;
}

LanguageState &state()
{
    static LanguageState languageState;
    return languageState;
}

void installTranslation(LanguageState &language, const QString &translationFile)
{
    QCoreApplication::removeTranslator(language.translator.get());
    QByteArray bytes;
    if (!readLanguageFile(translationFile, &bytes))
        return;
    // A file that fails to load leaves the translator empty. It is installed all the same:
    // it translates nothing and sends no language change, so the built-in texts stay; that
    // is the whole outcome, and nothing is logged for it. The translator lets go of the
    // bytes before these take their place.
    [[maybe_unused]] const bool loaded
        = language.translator->load(reinterpret_cast<const uchar *>(bytes.constData()), int(bytes.size()));
    language.translation = bytes;
    QCoreApplication::installTranslator(language.translator.get());
}

void registerResource(LanguageState &language, const QString &resourceFile)
{
    // Unregistered even when it is the same file, so that the registration below is fresh.
    if (!language.resource.isEmpty())
        QResource::unregisterResource(reinterpret_cast<const uchar *>(language.resource.constData()));
    language.resource.clear();
    QByteArray bytes;
    if (!readLanguageFile(resourceFile, &bytes))
        return;
    if (!isWholeResource(bytes) || !QResource::registerResource(reinterpret_cast<const uchar *>(bytes.constData()))) {
        qWarning() << "[LanguageContext::setLanguage] Failed to register the resource file" << quoted(resourceFile);
        return;
    }
    language.resource = bytes;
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
