/*
 * Passes a click to goNext, which only remembers it while the cancel question is open.
 */
#include "agreebuttonstate.h"

#include "installwizard.h"

#include <QCoreApplication>

void AgreeButtonState::onClicked()
{
    if (wizard())
        wizard()->goNext();
}

void AgreeButtonState::retranslate()
{
    setCaption(QCoreApplication::translate("QObject", "I Agree"));
}
