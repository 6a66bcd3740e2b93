/*
 * Forwards a click to the wizard's goNext(), or does nothing without a wizard.
 */
#include "nextbuttonstate.h"

#include "installwizard.h"

#include <QCoreApplication>

void NextButtonState::onClicked()
{
    if (wizard())
        wizard()->goNext();
}

void NextButtonState::retranslate()
{
    setCaption(QCoreApplication::translate("QObject", "Next"));
}
