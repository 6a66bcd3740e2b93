/*
 * Builds the form on the first entry, then on each entry renews its look and, unless a setting
 * forbids it, replaces the document in the viewer with the one held by the wizard.
 */
#include "licensepage.h"

#include "ui_licensepage.h"

#include "installwizard.h"
#include "loadersettings.h"
#include "pagelook.h"

LicensePage::LicensePage(QWidget *parent)
    : ZWizardPage(parent)
{
}

// Defaulted here because unique_ptr needs the complete form type, which the header only declares,
// to delete it.
LicensePage::~LicensePage() = default;

void LicensePage::initializePage()
{
    removePreviousPages();
    if (!ui) {
        ui = std::make_unique<Ui::LicensePage>();
        ui->setupUi(this);
    }
    decorate();
    // The built-in document stays when the terms were not fetched on purpose.
    if (LoaderSettings::instance()->value(QStringLiteral("IgnoreDownlaodTC")) != QLatin1String("true")) {
        const InstallWizard *const owner = installWizard();
        // Without an owning wizard the viewer is emptied; the built-in document does not remain.
        ui->licenseEdit->setHtml(owner ? owner->wizardValue(QStringLiteral("tcHTMLData")).toString() : QString());
    }
    useAgreeButton();
}

int LicensePage::nextId() const
{
    return InstallWizard::CheckDAPageId;
}

void LicensePage::decorate()
{
    PageLook::setPageBackground(this, QStringLiteral(".QFrame { background-image: url(:/images/licensebg.png); }"));
    PageLook::mirrorPlacement(ui->verticalLayoutWidget);
    PageLook::mirror(ui->headerLayout);
    PageLook::mirror(ui->titleLabel);
    PageLook::mirror(ui->hintLabel);
    PageLook::mirror(ui->licenseEdit);
    PageLook::showLogo(ui->logoLabel);
}
