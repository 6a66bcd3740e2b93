#include "rebootbuttonstate.h"

#include "syshelper.h"

#include <QCoreApplication>

void RebootButtonState::onClicked()
{
    // A refused restart changes nothing: the user may still cancel.
    SysHelper::reboot_now();
}

void RebootButtonState::retranslate()
{
    setCaption(QCoreApplication::translate("QObject", "Reboot"));
}

bool RebootButtonState::isSafeDefault() const
{
    return false;
}
