#include "choosepathpage.h"

#include "installwizard.h"

ChoosePathPage::ChoosePathPage(QWidget *parent)
    : ZWizardPage(parent)
{
}

void ChoosePathPage::initializePage()
{
    removePreviousPages();
    useNextCancelButtons(true, true);
}

int ChoosePathPage::nextId() const
{
    // "DASetupExists" is only set by a download; without one the setup is skipped.
    if (const InstallWizard *const owner = installWizard()) {
        if (owner->wizardValue(QStringLiteral("DASetupExists")).toBool())
            return InstallWizard::InstallDAPageId;
    }
    return InstallWizard::InstallProdPageId;
}
