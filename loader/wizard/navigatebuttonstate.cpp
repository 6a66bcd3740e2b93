/*
 * Keeps the wizard and button pointers that the concrete states act through; either may be null,
 * and without a button the calls here change nothing on screen.
 */
#include "navigatebuttonstate.h"

#include <QAbstractButton>

NavigateButtonState::~NavigateButtonState() = default;

void NavigateButtonState::activate()
{
    retranslate();
    if (m_button)
        m_button->show();
}

bool NavigateButtonState::isSafeDefault() const
{
    return true;
}

void NavigateButtonState::setWizard(InstallWizard *wizard)
{
    m_wizard = wizard;
}

void NavigateButtonState::setButton(QAbstractButton *button)
{
    m_button = button;
    if (m_button)
        m_button->setEnabled(true);
}

void NavigateButtonState::setCaption(const QString &caption)
{
    if (m_button)
        m_button->setText(caption);
}
