// SysHelper::reboot on its own: the restart request needs D-Bus, which only Orvisto links.
#include "syshelper.h"

#include "rebootrequest.h"

bool SysHelper::reboot(unsigned flags)
{
    // There is no privilege to enable here: logind decides whether the caller may reboot.
    // A refusal of the request itself is not logged.
    Q_UNUSED(flags);
    return Platform::requestReboot();
}
