#include "licensepage.h"

#include "installwizard.h"

LicensePage::LicensePage(QWidget *parent)
    : ZWizardPage(parent)
{
}

void LicensePage::initializePage()
{
    removePreviousPages();
    useAgreeButton();
}

int LicensePage::nextId() const
{
    return InstallWizard::CheckDAPageId;
}
