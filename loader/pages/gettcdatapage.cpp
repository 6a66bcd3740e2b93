#include "gettcdatapage.h"

#include "installwizard.h"

GetTCDataPage::GetTCDataPage(QWidget *parent)
    : ZWizardPage(parent)
{
}

void GetTCDataPage::initializePage()
{
    removePreviousPages();
    useNextCancelButtons(false, false);
}

int GetTCDataPage::nextId() const
{
    return termsOk ? InstallWizard::LicensePageId : InstallWizard::NetworkErrorPageId;
}
