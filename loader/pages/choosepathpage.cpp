#include "choosepathpage.h"

#include "ui_choosepathpage.h"

#include "hzandrelsysinfo.h"
#include "installwizard.h"
#include "loadersettings.h"
#include "pagelook.h"
#include "privilegedsteps.h"
#include "producttexts.h"
#include "syshelper.h"
#include "zfiledialog.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <optional>

namespace {

const char ProductFolder[] = "Zandrel";

// The folder the Download Manager's folder lies in, from a recorded Download Manager folder
// whose last part (its last parts, for a ManagerDir of several) is ManagerDir, case counting:
// the text before it. Any other record was not written by this page and names no parent we
// could offer: nullopt.
std::optional<QString> parentOfRecordedFolder(const QString &recorded)
{
    const QString cleaned = QDir::toNativeSeparators(QDir::cleanPath(recorded));
    const QString name = QDir::separator()
        + QDir::toNativeSeparators(QDir::cleanPath(LoaderSettings::instance()->managerDir()));
    if (!cleaned.endsWith(name, Qt::CaseSensitive))
        return std::nullopt;
    return cleaned.chopped(name.size());
}

QString withFinalSeparator(const QString &folder)
{
    return folder.endsWith(QDir::separator()) ? folder : folder + QDir::separator();
}

} // namespace

ChoosePathPage::ChoosePathPage(QWidget *parent)
    : ZWizardPage(parent)
{
}

ChoosePathPage::~ChoosePathPage() = default;

void ChoosePathPage::initializePage()
{
    removePreviousPages();
    // A folder is offered (or fixed) when a Download Manager setup will run, and when the
    // product ships without the setup ("NoDASetup") and none is installed either, so that the
    // plug-in still has a folder. Otherwise the Download Manager that page 3 found stays
    // where its record says, and there is nothing to choose.
    if (setupWillRun()
        || (LoaderSettings::instance()->value(QStringLiteral("NoDASetup")) == QLatin1String("true")
            && !downloadManagerInstalled())) {
        recordsFolder = true;
        computeInitialPath();
    } else {
        keepInstalledFolder();
    }
    if (!ui) {
        ui = std::make_unique<Ui::ChoosePathPage>();
        ui->setupUi(this);
        connect(ui->browseBtn, &QPushButton::clicked, this, &ChoosePathPage::onBrowseBtnClicked);
    }
    decorate();
    useNextCancelButtons(true, true);
    if (!userMayChoose)
        skipPage();
}

int ChoosePathPage::nextId() const
{
    return setupWillRun() ? InstallWizard::InstallDAPageId : InstallWizard::InstallProdPageId;
}

// "DASetupExists" is only set by the download page; without it the setup is skipped.
bool ChoosePathPage::setupWillRun() const
{
    const InstallWizard *const owner = installWizard();
    return owner && owner->wizardValue(QStringLiteral("DASetupExists")).toBool();
}

// The same test page 3 makes: a record whose Download Manager configuration gives a version.
bool ChoosePathPage::downloadManagerInstalled()
{
    QString name;
    QString number;
    return HZandrelSysInfo::get_system_version(name, number);
}

void ChoosePathPage::onNext()
{
    // A page that was never entered has no folder to record.
    if (!ui)
        return;
    if (recordsFolder)
        recordFolder();
    // The installation pages that follow restore the cursor when they start.
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void ChoosePathPage::recordFolder()
{
    const QString chosen = ui->pathEdit->text();
    const QString parentFolder = chosen.isEmpty() ? initialPath : chosen;
    const QString managerFolder = parentFolder + QDir::separator() + LoaderSettings::instance()->managerDir()
        + QDir::separator();
    // A record that cannot be written has been logged; the next page stops on it.
    if (!PrivilegedSteps::recordInstallPath(managerFolder))
        qWarning() << "[ChoosePathPage::nextId] Failed to create install path!";
}

// The installed Download Manager's folder is kept. A record in this page's own form (an
// existing folder whose last name is ManagerDir) is written again as this page writes it,
// with its final separator; any other record, whatever its folder is called, stays exactly
// as it is, and nothing is created.
void ChoosePathPage::keepInstalledFolder()
{
    userMayChoose = false;
    const std::optional<QString> parent = parentOfExistingRecordedFolder();
    recordsFolder = parent.has_value();
    if (parent)
        initialPath = *parent;
}

std::optional<QString> ChoosePathPage::parentOfExistingRecordedFolder()
{
    const QString recorded = HZandrelSysInfo::get_install_path();
    if (recorded.isEmpty() || !QFileInfo(recorded).isDir())
        return std::nullopt;
    return parentOfRecordedFolder(recorded);
}

void ChoosePathPage::computeInitialPath()
{
    if (const std::optional<QString> parent = parentOfExistingRecordedFolder()) {
        initialPath = *parent;
        userMayChoose = false;
        return;
    }
    QString programFiles = SysHelper::get_program_files_path();
    if (programFiles.isEmpty())
        programFiles = QStringLiteral("/opt");
    initialPath = QDir::toNativeSeparators(programFiles) + QDir::separator() + QLatin1String(ProductFolder);
    userMayChoose = LoaderSettings::instance()->value(QStringLiteral("FixedInstallPath")) != QLatin1String("true");
}

void ChoosePathPage::decorate()
{
    PageLook::setPageBackground(this, QStringLiteral(".QFrame { background-image: url(:/images/choosepathbg.png); }"));
    PageLook::showLogo(ui->logoLabel);
    PageLook::mirrorPlacement(ui->verticalLayoutWidget_2);
    for (QBoxLayout *row : {ui->headerLayout, ui->hintLayout0, ui->hintLayout1, ui->pathLayout, ui->sizeLayout})
        PageLook::mirror(row);
    const QWidgetList mirrored = {ui->logoLabel, ui->titleLabel, ui->hintLabel0, ui->hintLabel1,
                                  ui->pathEdit, ui->browseBtn, ui->sizeLabel};
    for (QWidget *widget : mirrored)
        PageLook::mirror(widget);

    ui->hintLabel0->setText(tr("Setup will install the %1 into the following folder:").arg(systemName()));
    ui->hintLabel1->setText(tr("To continue, click Next. If you would like to select a different folder, click Browse."));
    ui->pathEdit->setText(initialPath);
    ui->pathEdit->setEnabled(false);
    // Never set when no download took place: 0.0.
    double megabytes = 0.0;
    if (const InstallWizard *const owner = installWizard())
        megabytes = owner->wizardValue(QStringLiteral("DMSize")).toDouble();
    ui->sizeLabel->setText(tr("%1 MB of free space is required.").arg(megabytes, 0, 'f', 1));
}

void ChoosePathPage::skipPage()
{
    useNextCancelButtons(false, false);
    const QWidgetList choice = {ui->hintLabel0, ui->hintLabel1, ui->pathEdit, ui->browseBtn, ui->sizeLabel};
    for (QWidget *widget : choice)
        widget->hide();
    // Leaves as soon as the page is on screen; leaving writes the record as usual.
    QTimer::singleShot(0, this, &ChoosePathPage::gotoNextPage);
}

QString ChoosePathPage::offeredParentFolder() const
{
    // The field shows the chosen folder with the product's folder added: the dialog opens at
    // the chosen one, so that OK there offers the same path again.
    const QFileInfo offered(QDir::fromNativeSeparators(ui->pathEdit->text()));
    return offered.fileName() == QLatin1String(ProductFolder) ? offered.path() : offered.filePath();
}

void ChoosePathPage::onBrowseBtnClicked()
{
    ZFileDialog dialog;
    dialog.openAt(offeredParentFolder());
    if (dialog.exec() != QDialog::Accepted)
        return;
    ui->pathEdit->setText(withFinalSeparator(QDir::toNativeSeparators(dialog.selectedPath()))
                          + QLatin1String(ProductFolder));
}
