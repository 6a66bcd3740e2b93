/*
 * Passes result 0, the value of QDialog::Rejected, to the wizard's done().
 */
#include "okbuttonstate.h"

#include "installwizard.h"

#include <QCoreApplication>

void OkButtonState::onClicked()
{
    if (wizard())
        wizard()->done(0);
}

void OkButtonState::retranslate()
{
    setCaption(QCoreApplication::translate("QObject", "OK"));
}
