#include "downloaddapage.h"

#include "installwizard.h"

DownloadDAPage::DownloadDAPage(QWidget *parent)
    : ZWizardPage(parent)
{
}

void DownloadDAPage::initializePage()
{
    removePreviousPages();
    useNextCancelButtons(false, true);
}

int DownloadDAPage::nextId() const
{
    return InstallWizard::ChoosePathPageId;
}
