// Orvisto, the setup wizard: one running copy, the Download Manager's cleanup, the language,
// then the wizard until the user closes it.
#include "appidentity.h"
#include "installedplugins.h"
#include "installrights.h"
#include "installwizard.h"
#include "languagecontext.h"
#include "languageenumerator.h"
#include "logging.h"
#include "platform.h"
#include "privilegedsteps.h"
#include "rightshelperclient.h"
#include "singleinstancelock.h"
#include "terminationwatcher.h"
#include "wizardlog.h"

#include <QApplication>
#include <QDebug>

#include <memory>
#include <unistd.h>
#include <vector>

namespace {

const QLatin1String InstanceKey("__ZANDREL_DALOADER_APP__");

enum ExitCode {
    OtherInstanceRunning = 1,
    NoLanguageFound = 2,
    NoInstallRights = 1,
    // SIGTERM, SIGHUP or SIGINT: the setup did not complete, so the launcher starts no monitor.
    EndedBySignal = 3,
};

} // namespace

int main(int argc, char *argv[])
{
    // Before anything is made, and before Qt loads its first plug-in.
    Platform::useStandardCreationMask();
    InstalledPlugins::keepToInstalledFolder();
    std::vector<char *> arguments = AppIdentity::applicationArguments(argc, argv);
    int argumentCount = int(arguments.size()) - 1;
    QApplication app(argumentCount, arguments.data());
    AppIdentity::apply();

    SingleInstanceLock instanceLock(InstanceKey);
    if (!instanceLock.tryLock()) {
        qWarning() << quoted(QCoreApplication::applicationFilePath()) << "[main] Other instance is already running!";
        return OtherInstanceRunning;
    }
    // Every message of the run also lands in the user's own log file, which the failure pages
    // name: started from a file manager, standard error reaches no one. Only the one running
    // copy starts it afresh.
    WizardLog::start();

    // An installed Download Manager gets to tidy up before anything is shown; the wizard waits
    // for it. As root that happens first. An ordinary user's copy has no rights before the
    // helper runs, which comes after the language (the no-rights box speaks it): its cleanup
    // follows the helper.
    const bool root = ::geteuid() == 0;
    if (root)
        PrivilegedSteps::runCleanupTool();

    const LanguageRecord language = LanguageEnumerator::instance()->current();
    if (!language.valid) {
        qWarning() << quoted(QCoreApplication::applicationFilePath()) << "[main] Failed to find a valid language!";
        instanceLock.release();
        return NoLanguageFound;
    }
    LanguageContext::setLanguage(language);
    // Declared before the wizard, so that the wizard, which may still ask the helper to stop a
    // program, goes first.
    std::unique_ptr<RightsHelperClient> rightsHelper;
    switch (InstallRights::acquire(rightsHelper)) {
    case InstallRights::Outcome::Granted:
        break;
    case InstallRights::Outcome::OtherInstance:
        qWarning() << quoted(QCoreApplication::applicationFilePath()) << "[main] Other instance is already running!";
        instanceLock.release();
        return OtherInstanceRunning;
    case InstallRights::Outcome::Denied:
        instanceLock.release();
        return NoInstallRights;
    }
    if (!root)
        PrivilegedSteps::runCleanupTool();

    auto wizard = std::make_unique<InstallWizard>(nullptr);
    TerminationWatcher termination;
    QObject::connect(&termination, &TerminationWatcher::terminationRequested, wizard.get(), [&wizard] {
        wizard->stopBeforeExit();
        QCoreApplication::exit(EndedBySignal);
    });
    termination.watch();
    wizard->show();
    qDebug() << "[main] Run the install wizard";
    const int result = app.exec();
    instanceLock.release();
    wizard.reset();
    PrivilegedSteps::setHelper(nullptr);
    return result;
}
