// The base of the wizard's pages: the entry preparation that removes the earlier pages,
// the hooks the wizard calls on cancel and before advancing, and the button pairs.
#pragma once

#include <QWizardPage>

class InstallWizard;

class ZWizardPage : public QWizardPage
{
    Q_OBJECT

public:
    explicit ZWizardPage(QWidget *parent = nullptr);

    // Called on the current page once the user has confirmed cancelling: stop running work.
    virtual void onCancel();
    // Called on the current page right before the wizard advances.
    virtual void onNext();

protected:
    // The wizard that holds the page, or none while the page is not in an InstallWizard.
    InstallWizard *installWizard() const;

    // Removes every page with a lower id, so that there is no way back.
    void removePreviousPages();

    void useNextCancelButtons(bool nextEnabled, bool cancelEnabled);
    void useOkButton();
    void useRebootButton();
    void useAgreeButton();
    void useFinishButton();

protected slots:
    void gotoNextPage();
};
