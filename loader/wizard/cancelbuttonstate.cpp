/*
 * Passes a click to requestCancel, which ignores it while its question is already open.
 */
#include "cancelbuttonstate.h"

#include "installwizard.h"

#include <QCoreApplication>

void CancelButtonState::onClicked()
{
    if (wizard())
        wizard()->requestCancel();
}

void CancelButtonState::retranslate()
{
    setCaption(QCoreApplication::translate("QObject", "Cancel"));
}
