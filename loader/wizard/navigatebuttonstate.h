// What one of the wizard's two navigation buttons says, whether it shows, and what a
// click on it does. The wizard owns the state; the state only points at the wizard and
// the button, which live longer than it.
#pragma once

class InstallWizard;
class QAbstractButton;
class QString;

class NavigateButtonState
{
public:
    NavigateButtonState() = default;
    NavigateButtonState(const NavigateButtonState &) = delete;
    NavigateButtonState &operator=(const NavigateButtonState &) = delete;
    virtual ~NavigateButtonState();

    // Refreshes the caption, then shows the button (a state without a function hides it).
    virtual void activate();
    // A click that advances the wizard makes the next page install its own pair, which
    // deletes this state: nothing may touch the state after that call.
    virtual void onClicked() = 0;
    // Sets the caption in the current language; visibility and enabling stay as they are.
    virtual void retranslate() = 0;
    // Whether the button may be the page's default, which takes the focus and answers Return:
    // true but for a button whose press cannot be taken back (Reboot).
    virtual bool isSafeDefault() const;

    void setWizard(InstallWizard *wizard);
    // Remembers the button and enables it.
    void setButton(QAbstractButton *button);

protected:
    InstallWizard *wizard() const { return m_wizard; }
    QAbstractButton *button() const { return m_button; }
    void setCaption(const QString &caption);

private:
    InstallWizard *m_wizard = nullptr;
    QAbstractButton *m_button = nullptr;
};
