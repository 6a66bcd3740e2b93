// Orvisto's main window: the skinned, frameless wizard that holds the ten pages and moves
// through them strictly forwards. It owns the pages (as child widgets), the value store
// through which pages hand results on, and the states of the two navigation buttons.
#pragma once

#include "framelesswizard.h"

#include <QHash>
#include <QVariant>

#include <memory>

class NavigateButtonState;
class ZWizardPage;

class InstallWizard : public FramelessWizard
{
    Q_OBJECT

public:
    // The page ids; each page's successor is decided by its nextId.
    enum PageId {
        IntroPageId = 0,
        GetTCDataPageId = 1,
        LicensePageId = 2,
        CheckDAPageId = 3,
        NetworkErrorPageId = 4,
        DownloadDAPageId = 5,
        ChoosePathPageId = 6,
        InstallDAPageId = 7,
        InstallProdPageId = 8,
        FinishPageId = 9
    };

    explicit InstallWizard(QWidget *parent = nullptr);
    ~InstallWizard() override;

    virtual ZWizardPage *currentZWizardPage() const;

    // Closes the wizard with the result: 1 after a confirmed cancel or Finish, 0 from OK.
    using FramelessWizard::done;

    // The advance: pages call it when their work is done. While the cancel question is open
    // the advance waits for the answer.
    void goNext();
    // Asks whether to stop the setup; Yes stops the page's work and closes the wizard.
    void requestCancel();
    // Orvisto must end (a signal): the page's work stops as after a confirmed cancel, and
    // nothing advances or asks any more, also when an open question returns.
    void stopBeforeExit();

    void setWizardValue(const QString &key, const QVariant &value);
    // A key that was never set gives an invalid variant (false, 0, empty text).
    QVariant wizardValue(const QString &key) const;

    // Takes both states; each replaces (and deletes) the state its button had.
    void setButtonStates(std::unique_ptr<NavigateButtonState> first,
                         std::unique_ptr<NavigateButtonState> second);
    // The same for states made with new: the wizard takes ownership of both at once.
    void setButtonStates(NavigateButtonState *first, NavigateButtonState *second);
    void setButtonsEnabled(bool firstEnabled, bool secondEnabled);

public slots:
    void onCustomButtonClicked(int which);

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void createPages();
    void applySkin();
    void layOutButtons();
    void advance();
    bool wayOutAvailable() const;
    void answerCloseRequest();
    // Makes the page's default button the default and gives it the keyboard focus when it can
    // take it: the first button, or the second when the first is hidden (OK, Finish) or may
    // not be pressed by a stray Return (Reboot: Cancel is then the default); soon means once
    // the events queued now are handled.
    void focusDefaultButton();
    void focusDefaultButtonSoon();
    void ringPageButtons();

    QHash<QString, QVariant> values;
    std::unique_ptr<NavigateButtonState> firstButtonState;
    std::unique_ptr<NavigateButtonState> secondButtonState;
    bool cancelQuestionOpen = false;
    bool nextPending = false;
    bool stopping = false;
    bool buttonsLaidOut = false;
    Qt::LayoutDirection buttonDirection = Qt::LeftToRight;
};
