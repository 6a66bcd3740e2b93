/*
 * Runs a setup program and then an extension tool as child processes, each step set off by the
 * finished signal of the one before. initializePage makes three checks and starts the first child;
 * its successful end leads to the language settings and to startCordelix, and the second
 * successful end moves the wizard on. Both children use the one process member in turn. The checks
 * also fill in the paths that the later steps rely on, so they have to come first. A failed check,
 * start or child ends in one of two error methods, which stop the bar, delete the setup file and
 * offer a button.
 */
#include "installdapage.h"

#include "ui_installdapage.h"

#include "dainterface.h"
#include "hzandrelsysinfo.h"
#include "installsteps.h"
#include "installwizard.h"
#include "logging.h"
#include "packagechecker.h"
#include "platform.h"
#include "producttexts.h"
#include "syshelper.h"
#include "wizardlog.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The first half of the bar stands for the setup program, the second for the extension tool. Each
// half has 20000 ms to glide, a fixed time that does not measure the real progress.
constexpr int HalfwayValue = 50;
constexpr int FullValue = 100;
constexpr int MoveDurationMs = 20000;

} // namespace

InstallDAPage::InstallDAPage(QWidget *parent)
    : ZWizardPage(parent)
{
}

InstallDAPage::~InstallDAPage()
{
    // A child still running goes with the page, and its end reaches no half-destroyed page.
    if (process)
        process->stop(InstallSteps::StopGraceMs);
}

void InstallDAPage::initializePage()
{
    removePreviousPages();
    if (!ui) {
        ui = std::make_unique<Ui::InstallDAPage>();
        ui->setupUi(this);
    }
    InstallSteps::decorate(this, *ui, QStringLiteral("installdabg"));
    ui->logLabel->hide();
    QApplication::restoreOverrideCursor();
    // Nothing may interrupt the installation; only an error brings buttons back.
    useNextCancelButtons(false, false);

    installPath = HZandrelSysInfo::get_install_path();
    // Without a wizard the path keeps its former value, which is empty at first.
    if (const InstallWizard *const owner = installWizard())
        setupFilePath = owner->wizardValue(QStringLiteral("DASetupFilePath")).toString();
    // The first check that fails ends the chain, so only one error is shown. Each check has
    // already put its own message on the page when it returns false, which is why a bare return is
    // enough here.
    if (!checkInstallPath() || !checkDaSetup() || !checkDiskSpace())
        return;

    ui->hintLabel->setText(tr("Installing the %1...").arg(systemName()));
    progress.setProgressBar(ui->progressBar);
    progress.moveTo(HalfwayValue, MoveDurationMs);
    startDaSetup();
}

int InstallDAPage::nextId() const
{
    return InstallWizard::InstallProdPageId;
}

void InstallDAPage::onCancel()
{
    // process is still null when a check failed and no child was ever started.
    if (process)
        process->stop(InstallSteps::StopGraceMs);
    // The setup program goes on every way out, a cancel included.
    removeDaSetupFile();
}

bool InstallDAPage::checkInstallPath()
{
    // An empty path, a missing folder and a plain file of that name all fail here.
    if (!installPath.isEmpty() && QFileInfo(installPath).isDir())
        return true;
    qWarning() << "[InstallDAPage::checkInstallPath] Failed to find the install path!";
    showInstallError();
    return false;
}

bool InstallDAPage::checkDaSetup()
{
    const PackageChecker checker(setupFilePath);
    if (!checker.isValid()) {
        showInstallError();
        return false;
    }
    // configFile is taken relative to the install folder, and the extension tool is sought beside
    // the configuration file. With the install folder /a and the configFile b/c.xml, the
    // configuration is /a/b/c.xml and the tool is expected in /a/b.
    configFilePath = installPath + QLatin1Char('/') + checker.packageInfo().configFile;
    cordelixPath = QFileInfo(configFilePath).absolutePath() + QLatin1Char('/')
        + QLatin1String(DAInterface::ExtensionToolName);
    return true;
}

bool InstallDAPage::checkDiskSpace()
{
    const quint64 freeBytes = SysHelper::get_disk_free_space(installPath);
    // The need is taken as the size of the setup file itself, and an exact fit passes: 50000000
    // free bytes are enough for a file of 50000000 bytes.
    const quint64 requiredBytes = quint64(QFileInfo(setupFilePath).size());
    if (freeBytes >= requiredBytes)
        return true;
    qWarning() << "[InstallDAPage::checkDiskSpace] The free space of the disk is too small" << freeBytes << "<"
               << requiredBytes;
    showDiskSpaceError();
    return false;
}

void InstallDAPage::startDaSetup()
{
    // Each call makes a new object; one left from an earlier visit is destroyed here, together
    // with its connections.
    process = std::make_unique<ChildProgram>();
    connect(process.get(), &ChildProgram::finished, this, &InstallDAPage::onDaSetupFinished);
    // Only its owner may run it.
    QFile::setPermissions(setupFilePath, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // By its full path: a bare name would be looked up along the search path.
    if (!process->start(ChildProgram::Kind::DownloadManagerSetup, QFileInfo(setupFilePath).absoluteFilePath())) {
        qWarning() << "[InstallDAPage::startDaSetup] Failed to initialize the DA installation!";
        showInstallError();
    }
}

void InstallDAPage::onDaSetupFinished(int exitCode, QProcess::ExitStatus exitStatus)
{
    // A child that crashed counts as failed whatever its exit code is; only a normal end with code
    // 0 goes on.
    if (!InstallSteps::succeeded(exitCode, exitStatus)) {
        qWarning() << "[InstallDAPage::onDaSetupFinished] Failed to install the Download Manager"
                   << quoted(QString::number(exitCode)) << quoted(QString::number(exitStatus));
        showInstallError();
        return;
    }
    // The setup program may end long before the first glide does, so the bar is put at 50 before
    // the second half is set off.
    ui->progressBar->setValue(HalfwayValue);
    progress.moveTo(FullValue, MoveDurationMs);
    // The settings are written before the extension tool starts. The call reports nothing back, so
    // the tool is started whether or not they were saved.
    storeLanguageSettings();
    startCordelix();
}

void InstallDAPage::storeLanguageSettings()
{
    // Here the two values are addressed by key and name, not as the plain elements that a
    // product's configuration uses.
    InstallSteps::storeLanguage(configFilePath, QStringLiteral("key|name=Country.value"),
                                QStringLiteral("key|name=Language.value"));
}

void InstallDAPage::startCordelix()
{
    // A missing extension tool is no error: the bar jumps to 100, the setup file goes and the
    // wizard moves on, just as after a successful run.
    if (!QFile::exists(cordelixPath)) {
        progress.stop();
        ui->progressBar->setValue(FullValue);
        removeDaSetupFile();
        gotoNextPage();
        return;
    }
    // The object is used again for the second child. Were the old connection kept, the end of the
    // tool would call onDaSetupFinished, which would start the tool again, round after round.
    // Replacing the object instead would destroy it while its own finished signal is still being
    // handled.
    process->disconnect();
    connect(process.get(), &ChildProgram::finished, this, &InstallDAPage::onCordelixFinished);
    const QString orvistoFolder = QCoreApplication::applicationDirPath();
    // The log keeps the tool's traditional command line. The folder itself is handed over
    // as one argument of its own, so blanks and letters beyond ASCII reach the tool intact.
    const QString commandLine = QLatin1Char('"') + cordelixPath + QLatin1Char('"')
        + QLatin1String(DAInterface::ExtensionArguments) + QLatin1String("\t ") + orvistoFolder;
    qWarning() << quoted(commandLine);
    // An argument list needs no separators, so blanks around the option are cut off. The tool gets
    // exactly two arguments, the option and the folder.
    const QStringList arguments = {QString::fromLatin1(DAInterface::ExtensionArguments).trimmed(), orvistoFolder};
    if (!process->start(ChildProgram::Kind::DownloadManagerExtension, cordelixPath, arguments)) {
        qWarning() << "[InstallDAPage::startCordelix] Failed to initialize the execution for the extension!";
        showInstallError();
    }
}

void InstallDAPage::onCordelixFinished(int exitCode, QProcess::ExitStatus exitStatus)
{
    if (!InstallSteps::succeeded(exitCode, exitStatus)) {
        qWarning() << "[InstallDAPage::onCordelixFinished] Failed to execute the extension"
                   << quoted(QString::number(exitCode)) << quoted(QString::number(exitStatus));
        showInstallError();
        return;
    }
    // The animator is stopped first, so that it cannot move the bar again after it was set to 100.
    progress.stop();
    ui->progressBar->setValue(FullValue);
    removeDaSetupFile();
    gotoNextPage();
}

void InstallDAPage::showInstallError()
{
    // Failed checks, failed starts and failed children all end here, so the setup file is deleted
    // even when it was never run.
    ui->hintLabel->setText(
        tr("An error occurred when trying to install. Reboot your computer and try the installation again."));
    progress.stop();
    removeDaSetupFile();
    WizardLog::showIn(ui->logLabel, WizardLog::Logs::WizardOnly);
    useRebootButton();
}

void InstallDAPage::showDiskSpaceError()
{
    // The steps match those of showInstallError except for the button: free space is what is
    // needed here, not a reboot.
    ui->hintLabel->setText(tr("There is not enough space in the location you've chosen for the installation. "
                              "Please free up some space and try again."));
    progress.stop();
    removeDaSetupFile();
    WizardLog::showIn(ui->logLabel, WizardLog::Logs::WizardOnly);
    useOkButton();
}

// May run more than once for the same path, for instance after an error and again on cancel; a
// file that is already gone is passed over.
void InstallDAPage::removeDaSetupFile()
{
    if (setupFilePath.isEmpty())
        return;
    if (QFile::exists(setupFilePath))
        QFile::remove(setupFilePath);
    // The private folder the download page made for the program goes with it; rmdir leaves
    // any other folder alone, and a folder that still holds something too.
    const QFileInfo setup(setupFilePath);
    // Only a direct child of the temporary folder qualifies. If that is /tmp, a program
    // /tmp/x/setup lets /tmp/x go. For /tmp/setup the folder is /tmp, whose parent is /, and for
    // /tmp/x/y/setup the parent is /tmp/x, so both of those folders stay.
    const QString folder = setup.absolutePath();
    const QString temporary = Platform::tempPath();
    if (!temporary.isEmpty() && QFileInfo(folder).absolutePath() == QFileInfo(temporary).absoluteFilePath()
        && Platform::isOwnedPrivateDir(folder))
        QDir().rmdir(folder);
}
