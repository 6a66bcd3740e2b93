#include "installdapage.h"

#include "installwizard.h"

InstallDAPage::InstallDAPage(QWidget *parent)
    : ZWizardPage(parent)
{
}

void InstallDAPage::initializePage()
{
    removePreviousPages();
    useNextCancelButtons(false, false);
}

int InstallDAPage::nextId() const
{
    return InstallWizard::InstallProdPageId;
}
