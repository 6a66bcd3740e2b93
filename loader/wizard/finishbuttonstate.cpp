/*
 * Ends the wizard without a question, with result 1, as a confirmed cancel does.
 */
#include "finishbuttonstate.h"

#include "installwizard.h"

#include <QCoreApplication>

void FinishButtonState::onClicked()
{
    if (wizard())
        wizard()->done(1);
}

void FinishButtonState::retranslate()
{
    setCaption(QCoreApplication::translate("QObject", "Finish"));
}
