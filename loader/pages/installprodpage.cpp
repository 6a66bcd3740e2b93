#include "installprodpage.h"

#include "installwizard.h"

InstallProdPage::InstallProdPage(QWidget *parent)
    : ZWizardPage(parent)
{
}

void InstallProdPage::initializePage()
{
    removePreviousPages();
    useNextCancelButtons(false, false);
}

int InstallProdPage::nextId() const
{
    return InstallWizard::FinishPageId;
}
