/*
 * Stateless helpers that act on a process object owned by the caller. makeProcess sets up its
 * channels, which must happen before start, and stop goes from a polite request to a kill.
 */
#include "installsteps.h"

#include "languagecontext.h"
#include "languageenumerator.h"
#include "logging.h"
#include "privilegedsteps.h"

#include <QDebug>

namespace {

constexpr int KillWaitMs = 30000;

} // namespace

std::unique_ptr<QProcess> InstallSteps::makeProcess()
{
    auto process = std::make_unique<QProcess>();
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    return process;
}

bool InstallSteps::start(QProcess &process, const QString &program, const QStringList &arguments)
{
    process.start(program, arguments);
    return process.waitForStarted(-1);
}

void InstallSteps::stop(QProcess *process, int graceMs)
{
    if (!process)
        return;
    // waitForFinished emits finished itself, so the slots have to be cut off before the waiting
    // below.
    process->disconnect();
    if (process->state() == QProcess::NotRunning)
        return;
    process->terminate();
    // This blocks the calling thread. With the default grace it can take 30000 ms here and another
    // 30000 ms after the kill, about a minute in all.
    if (process->waitForFinished(graceMs))
        return;
    qWarning().noquote() << "[InstallSteps::stop] Killed the program" << quoted(process->program())
                         << "that did not end within" << graceMs << "ms of being asked to";
    process->kill();
    // A killed child ends at once; the bound only keeps a child stuck in the kernel from
    // freezing the window for ever.
    process->waitForFinished(KillWaitMs);
}

void InstallSteps::storeLanguage(const QString &configFilePath, const QString &countryPath,
                                 const QString &languagePath)
{
    // With fewer than two languages the file keeps the values it has.
    if (LanguageEnumerator::instance()->count() < 2)
        return;
    PrivilegedSteps::storeLanguage(configFilePath, countryPath, languagePath, LanguageContext::currentLanguage().id);
}
