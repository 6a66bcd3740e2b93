// A page for the wizard's tests: counts the hooks the wizard calls and lets a test install
// any button pair. It joins a real InstallWizard under an id of its own.
#pragma once

#include "installwizard.h"
#include "zwizardpage.h"

class RecordingPage : public ZWizardPage
{
    Q_OBJECT

public:
    static constexpr int Id = 20;

    explicit RecordingPage(int successor, QWidget *parent = nullptr)
        : ZWizardPage(parent)
        , successor(successor)
    {
    }

    int nextId() const override { return successor; }
    void onCancel() override { ++cancelCalls; }
    void onNext() override { ++nextCalls; }

    using ZWizardPage::useAgreeButton;
    using ZWizardPage::useFinishButton;
    using ZWizardPage::useNextCancelButtons;
    using ZWizardPage::useOkButton;
    using ZWizardPage::useRebootButton;

    // Adds the page to the wizard and makes it the start page.
    static RecordingPage *startWith(InstallWizard &wizard, int successor)
    {
        auto *page = new RecordingPage(successor, &wizard);
        wizard.setPage(Id, page);
        wizard.setStartId(Id);
        return page;
    }

    // Takes the place of the wizard's page id, so that a test ends where the page before it
    // hands over instead of running that page's own work.
    static RecordingPage *standInFor(InstallWizard &wizard, int id)
    {
        wizard.removePage(id);
        auto *page = new RecordingPage(-1, &wizard);
        wizard.setPage(id, page);
        return page;
    }

    int cancelCalls = 0;
    int nextCalls = 0;

private:
    const int successor;
};
