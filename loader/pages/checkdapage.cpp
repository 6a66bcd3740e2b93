/*
 * Weighs the installed Download Manager against the configured minimum, then leaves without
 * waiting for input. initializePage() queues onDownloadSuccess(), which keeps the answer of
 * isSetupNeeded() in setupNeeded, and nextId() turns that into a page. Until the slot has run,
 * nextId() answers ChoosePathPageId.
 */
#include "checkdapage.h"

#include "ui_checkdapage.h"

#include "hdasysconfigreader.h"
#include "hzandrelsysinfo.h"
#include "installwizard.h"
#include "loadersettings.h"
#include "pagelook.h"

#include <QTimer>

CheckDAPage::CheckDAPage(QWidget *parent)
    : ZWizardPage(parent)
{
}

CheckDAPage::~CheckDAPage() = default;

void CheckDAPage::initializePage()
{
    removePreviousPages();
    // Built on the first entry only; a later entry reuses the form.
    if (!ui) {
        ui = std::make_unique<Ui::CheckDAPage>();
        ui->setupUi(this);
    }
    decorate(this, *ui);
    // The user cannot act here; the decision runs once the page is on screen.
    useNextCancelButtons(false, false);
    QTimer::singleShot(0, this, &CheckDAPage::onDownloadSuccess);
}

int CheckDAPage::nextId() const
{
    return setupNeeded ? InstallWizard::DownloadDAPageId : InstallWizard::ChoosePathPageId;
}

void CheckDAPage::decorate(QWizardPage *page, Ui::CheckDAPage &form)
{
    PageLook::setPageBackground(page, QStringLiteral(".QFrame { background-image: url(:/images/checkdabg.png); }"));
    PageLook::mirrorPlacement(form.verticalLayoutWidget);
    PageLook::mirror(form.headerLayout);
    PageLook::mirror(form.nextStepLayout);
    PageLook::mirror(form.titleLabel);
    PageLook::mirror(form.nextStepLabel);
    PageLook::showLogo(form.logoLabel);
    form.nextStepLabel->clear();
}

bool CheckDAPage::isSetupNeeded()
{
    const LoaderSettings *const settings = LoaderSettings::instance();
    // Tested first, so it holds even when no Download Manager is installed.
    if (settings->value(QStringLiteral("NoDASetup")) == QLatin1String("true"))
        return false;
    // An installation whose version cannot be read counts as missing.
    QString name;
    QString number;
    if (!HZandrelSysInfo::get_system_version(name, number))
        return true;
    const QString minimum = settings->value(QStringLiteral("MinimumSystemVersion"));
    // With no minimum configured, any version that could be read will do.
    if (minimum.isEmpty())
        return false;
    // An equal version is enough; only a lower one asks for the setup.
    return HDASysConfigReader::version_number(number) < HDASysConfigReader::version_number(minimum);
}

void CheckDAPage::onDownloadDone(bool)
{
}

void CheckDAPage::onDownloadSuccess()
{
    // Stored before leaving, because nextId() chooses the page from it.
    setupNeeded = isSetupNeeded();
    gotoNextPage();
}
