/*
 * Installs a product package through two child processes while a timed bar runs beside them.
 * initializePage checks the install folder, the package and the disk space, starts the bar and
 * launches the installer; its successful end leads to the language settings, the product's own
 * configuration and then the extension tool. The work and the bar end independently, and the flags
 * workDone and barDone bring them together. checkProdVersion also sets the paths that all later
 * steps use, so nothing after it works without it. Errors stop the bar and leave the page standing
 * with a message and a button.
 */
#include "installprodpage.h"

#include "ui_installprodpage.h"

#include "dainterface.h"
#include "hdasysconfigreader.h"
#include "hzandrelsysinfo.h"
#include "inixmlreader.h"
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
#include <QFile>
#include <QFileInfo>

namespace {

constexpr int FullValue = 100;
constexpr int MoveDurationMs = 10000;

const QLatin1String BrevantaName("Brevanta.exe");
const QLatin1String ProductIdFileName("CurrentPid.cfg");

} // namespace

InstallProdPage::InstallProdPage(QWidget *parent)
    : ZWizardPage(parent)
{
}

InstallProdPage::~InstallProdPage()
{
    // A child still running goes with the page, and its end reaches no half-destroyed page.
    if (process)
        process->stop(InstallSteps::StopGraceMs);
}

void InstallProdPage::initializePage()
{
    removePreviousPages();
    if (!ui) {
        ui = std::make_unique<Ui::InstallProdPage>();
        ui->setupUi(this);
    }
    InstallSteps::decorate(this, *ui, QStringLiteral("installprodbg"));
    ui->logLabel->hide();
    QApplication::restoreOverrideCursor();
    // Nothing may interrupt the installation; only an error brings buttons back.
    useNextCancelButtons(false, false);
    // The folder check has to come first, because the other two build on the install folder, which
    // they ask for anew instead of taking it from a member.
    if (!checkInstallPath() || !checkProdVersion() || !checkDiskSpace())
        return;

    ui->hintLabel->setText(tr("Installing %1 plugin...").arg(prodName()));
    // progress lives as long as the page, so a second entry would connect the slot again without
    // UniqueConnection, and one end of the bar would then be handled twice. The connection is made
    // before the glide starts, so its end cannot be missed.
    connect(&progress, &ZProgressBar::move_done, this, &InstallProdPage::onVBarMoveDone, Qt::UniqueConnection);
    progress.setProgressBar(ui->progressBar);
    progress.moveTo(FullValue, MoveDurationMs);
    startBrevanta();
}

int InstallProdPage::nextId() const
{
    return InstallWizard::FinishPageId;
}

void InstallProdPage::onCancel()
{
    // process is null as long as no check has let the installation start.
    if (process)
        process->stop(InstallSteps::StopGraceMs);
}

// The version check, the size check and the start all take the path from here, so they speak of
// the same file beside the program.
QString InstallProdPage::brevantaPath()
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + BrevantaName;
}

bool InstallProdPage::checkInstallPath()
{
    const QString installPath = HZandrelSysInfo::get_install_path();
    if (!installPath.isEmpty() && QFileInfo(installPath).isDir())
        return true;
    showInstallError();
    return false;
}

bool InstallProdPage::checkProdVersion()
{
    const PackageChecker checker(brevantaPath());
    if (!checker.isValid()) {
        showInstallError();
        return false;
    }
    const PackageInfo &package = checker.packageInfo();
    // With the install folder /p and the configFile q/r.xml, configFilePath becomes /p/q/r.xml,
    // the extension tool is expected in /p/q, and configFolder is /p/q as well.
    configFilePath = HZandrelSysInfo::get_install_path() + QLatin1Char('/') + package.configFile;
    cordelixPath = QFileInfo(configFilePath).absolutePath() + QLatin1Char('/')
        + QLatin1String(DAInterface::ExtensionToolName);
    configFolder = configFilePath.left(configFilePath.lastIndexOf(QLatin1Char('/')));

    // Only one case is refused: equal names and a larger installed number. If the installed number
    // ranks as 20 and the package's as 19, the page stops; 19 against 20, 20 against 20 and any
    // pair under different names go on.
    QString installedName;
    QString installedNumber;
    // Typically the product is not installed yet.
    if (!HDASysConfigReader::get_app_version(configFilePath, installedName, installedNumber))
        return true;
    // Versions of different names are not compared; the same version may be installed again.
    if (installedName != package.versionName
        || HDASysConfigReader::version_number(installedNumber) <= HDASysConfigReader::version_number(package.versionNumber))
        return true;
    qWarning() << "[InstallProdPage::checkProdVersion] The current version [" << quoted(installedName) << ":"
               << quoted(installedNumber) << "] is larger than the package version [" << quoted(package.versionName)
               << ":" << quoted(package.versionNumber) << "]!";
    // False means "do not go on" here, not that something broke: the page stays with its message
    // and an OK button.
    showAlreadyInstalled();
    return false;
}

bool InstallProdPage::checkDiskSpace()
{
    const quint64 freeBytes = SysHelper::get_disk_free_space(HZandrelSysInfo::get_install_path() + QLatin1Char('/'));
    // The size of the package file is taken as the space needed, and free space of exactly that
    // size is enough.
    const quint64 requiredBytes = quint64(QFileInfo(brevantaPath()).size());
    if (freeBytes >= requiredBytes)
        return true;
    qWarning() << "[InstallProdPage::checkDiskSpace] The free space of the disk is too small!";
    showDiskSpaceError();
    return false;
}

void InstallProdPage::startBrevanta()
{
    // Assigning the new object destroys one left from an earlier visit, so its connections cannot
    // reach this run.
    process = std::make_unique<ChildProgram>();
    connect(process.get(), &ChildProgram::finished, this, &InstallProdPage::onBrevantaFinished);
    if (!process->start(ChildProgram::Kind::ProductInstaller, brevantaPath())) {
        qWarning() << "[InstallProdPage::startBrevanta] Failed to initialize the prod installation!";
        showInstallError();
    }
}

void InstallProdPage::onBrevantaFinished(int exitCode, QProcess::ExitStatus exitStatus)
{
    // Every failure of Brevanta, whichever step it names, means the same here.
    if (!InstallSteps::succeeded(exitCode, exitStatus)) {
        qWarning() << "[InstallProdPage::onBrevantaFinished] Failed to install the plugin" << quoted(prodName())
                   << quoted(QString::number(exitCode)) << quoted(QString::number(exitStatus));
        showInstallError();
        return;
    }
    // The order matters: the language goes into the configuration first, the product's own copy is
    // dealt with next, and the extension tool starts last, when this page has no more changes to
    // make to the file. Neither of the first two steps reports back, so the tool is started
    // whatever came of them.
    storeLanguageSettings();
    restoreProductConfig();
    startCordelix();
}

void InstallProdPage::storeLanguageSettings()
{
    // A product's configuration keeps them as plain elements under its root.
    InstallSteps::storeLanguage(configFilePath, QStringLiteral("Country"), QStringLiteral("Language"));
}

// Returns -1 when the file was not opened, 0 when it was opened but holds no usable number, and
// otherwise the number. The text 42 gives 42, while abc and 0x2A both give 0, because base 10
// accepts no prefix or letters.
int InstallProdPage::readCurrentProductId() const
{
    const QString path = QCoreApplication::applicationDirPath() + QLatin1Char('/') + ProductIdFileName;
    qDebug() << "pid file:" << quoted(path);
    // A file beside the program: in a folder others may write to, anyone may have put it there.
    QFile file(path);
    if (Platform::openFileBeside(file, "[InstallProdPage::readCurrentProductId] Ignoring the product id file of another user:")
        != Platform::BesideFile::Opened)
        return -1;
    IniXmlReader reader;
    // The reader is handed the open file, not its path, so that it works on the very file that
    // passed the check above.
    reader.set_file(file);
    const QString value = reader.get_value(QStringLiteral("ProductId"));
    if (value.isEmpty())
        return 0;
    bool ok = false;
    const int id = value.toInt(&ok, 10);
    return ok ? id : 0;
}

void InstallProdPage::restoreProductConfig()
{
    const int productId = readCurrentProductId();
    // This path only serves the log; the step below gets the target file and the id. With
    // configFolder /p/q and the id 42 the log shows /p/q/Config/42.xml. The id is passed on as it
    // is, -1 and 0 included.
    const QString sourcePath = configFolder + QLatin1String("/Config/") + QString::number(productId)
        + QLatin1String(".xml");
    qDebug() << "ProdConfigPath:" << quoted(sourcePath);
    PrivilegedSteps::putProductConfig(configFilePath, productId);
}

void InstallProdPage::startCordelix()
{
    // Without an extension tool the work counts as done, but the page still waits for the bar.
    if (!QFile::exists(cordelixPath)) {
        finishWork();
        return;
    }
    // One object serves both children. With the old connection in place, the end of the tool would
    // run onBrevantaFinished, which starts the tool again.
    process->disconnect();
    connect(process.get(), &ChildProgram::finished, this, &InstallProdPage::onCordelixFinished);
    // The option text is one single argument: blanks at its ends are cut off, but it is not split
    // at blanks inside. No folder follows it here.
    const QStringList arguments = {QString::fromLatin1(DAInterface::ExtensionArguments).trimmed()};
    if (!process->start(ChildProgram::Kind::ProductExtension, cordelixPath, arguments)) {
        qWarning() << "[InstallProdPage::startCordelix] Failed to initialize the execution for the extension!";
        showInstallError();
    }
}

void InstallProdPage::onCordelixFinished(int exitCode, QProcess::ExitStatus exitStatus)
{
    if (!InstallSteps::succeeded(exitCode, exitStatus)) {
        qWarning() << "[InstallProdPage::onCordelixFinished] Failed to execute the extension"
                   << quoted(QString::number(exitCode)) << quoted(QString::number(exitStatus));
        showInstallError();
        return;
    }
    // The bar is left to arrive on its own.
    finishWork();
}

// The wizard moves on once, from whichever of the work and the bar ends second.
void InstallProdPage::finishWork()
{
    // If the work ends after 4 seconds, barDone is still false and nothing happens until
    // onVBarMoveDone finds workDone set at 10 seconds. If it takes 25 seconds, the bar has turned
    // busy at 10 and the wizard moves on from here.
    workDone = true;
    if (barDone)
        gotoNextPage();
}

void InstallProdPage::onVBarMoveDone()
{
    barDone = true;
    if (workDone) {
        gotoNextPage();
        return;
    }
    // The ten seconds are over and the work goes on (a large package): a busy bar shows that
    // it does, until the work ends.
    ui->progressBar->setRange(0, 0);
}

void InstallProdPage::stopBar()
{
    // The maximum of 0 tested below is the mark that onVBarMoveDone left. With any other maximum
    // the bar stays where the glide was stopped, for example at 60.
    progress.stop();
    // A busy bar stops at the end it had reached.
    if (ui->progressBar->maximum() == 0) {
        ui->progressBar->setRange(0, FullValue);
        ui->progressBar->setValue(FullValue);
    }
}

void InstallProdPage::showInstallError()
{
    ui->hintLabel->setText(
        tr("An error occurred when trying to install. Reboot your computer and try the installation again."));
    stopBar();
    WizardLog::showIn(ui->logLabel, WizardLog::Logs::WizardAndInstaller);
    useRebootButton();
}

void InstallProdPage::showDiskSpaceError()
{
    ui->hintLabel->setText(tr("There is not enough space in the location you've chosen for the installation. "
                              "Please free up some space and try again."));
    stopBar();
    // No child has been started in this visit when the space check fails, so the wizard's own log
    // is enough.
    WizardLog::showIn(ui->logLabel, WizardLog::Logs::WizardOnly);
    useOkButton();
}

void InstallProdPage::showAlreadyInstalled()
{
    ui->hintLabel->setText(tr("%1%2 is already installed on this computer.").arg(installProdPageString1(), prodName()));
    stopBar();
    // Nothing is being installed, so there is no progress to show.
    ui->progressBar->hide();
    useOkButton();
}
