/*
 * Lets a page reach its wizard to choose the two navigation buttons, to advance and to cut off the
 * way back. Each button helper hands a fresh pair of states over to setButtonStates(), and does
 * nothing while the page is in no InstallWizard.
 */
#include "zwizardpage.h"

#include "agreebuttonstate.h"
#include "cancelbuttonstate.h"
#include "finishbuttonstate.h"
#include "installwizard.h"
#include "nextbuttonstate.h"
#include "nofuncbuttonstate.h"
#include "okbuttonstate.h"
#include "rebootbuttonstate.h"

#include <memory>

ZWizardPage::ZWizardPage(QWidget *parent)
    : QWizardPage(parent)
{
}

void ZWizardPage::onCancel()
{
}

void ZWizardPage::onNext()
{
}

InstallWizard *ZWizardPage::installWizard() const
{
    // QWizardPage::wizard() is null until the page is added, and qobject_cast passes null through,
    // so callers need just one check.
    return qobject_cast<InstallWizard *>(wizard());
}

void ZWizardPage::removePreviousPages()
{
    QWizard *const owner = wizard();
    if (!owner)
        return;
    // The list is a copy, so removing pages below does not disturb the loop.
    const QList<int> ids = owner->pageIds();
    int ownId = -1;
    for (const int id : ids) {
        if (owner->page(id) == this)
            ownId = id;
    }
    if (ownId < 0)
        return;
    // Pages that were never shown go as well; the objects stay alive as the wizard's children.
    for (const int id : ids) {
        // With ids 0, 1 and 2 and this page at 2, pages 0 and 1 go.
        if (id < ownId)
            owner->removePage(id);
    }
}

void ZWizardPage::useNextCancelButtons(bool nextEnabled, bool cancelEnabled)
{
    InstallWizard *const owner = installWizard();
    if (!owner)
        return;
    owner->setButtonStates(std::make_unique<NextButtonState>(), std::make_unique<CancelButtonState>());
    // setButton() enables the button a state receives, so disabling has to come after the new pair
    // is handed over.
    if (!nextEnabled || !cancelEnabled)
        owner->setButtonsEnabled(nextEnabled, cancelEnabled);
}

void ZWizardPage::useOkButton()
{
    if (InstallWizard *const owner = installWizard())
        owner->setButtonStates(std::make_unique<NoFuncButtonState>(), std::make_unique<OkButtonState>());
}

void ZWizardPage::useRebootButton()
{
    if (InstallWizard *const owner = installWizard())
        owner->setButtonStates(std::make_unique<RebootButtonState>(), std::make_unique<CancelButtonState>());
}

void ZWizardPage::useAgreeButton()
{
    if (InstallWizard *const owner = installWizard())
        owner->setButtonStates(std::make_unique<AgreeButtonState>(), std::make_unique<CancelButtonState>());
}

void ZWizardPage::useFinishButton()
{
    if (InstallWizard *const owner = installWizard())
        owner->setButtonStates(std::make_unique<NoFuncButtonState>(), std::make_unique<FinishButtonState>());
}

void ZWizardPage::gotoNextPage()
{
    if (InstallWizard *const owner = installWizard())
        owner->goNext();
}
