// OrvistoWrapper: runs the setup wizard beside it, waits for it, and when the wizard ended
// with 0 starts the Download Manager's monitor. Exit code 0 when the wizard succeeded,
// 1 otherwise; whether the monitor started does not change it.
#include "launcherlog.h"
#include "orvistowrapper.h"
#include "support/dainterface.h"

int main()
{
    const LauncherLog &log = LauncherLog::instance();
    log.log("[OrvistoWrapper] Enter main()");

    if (!OrvistoWrapper::startOrvisto()) {
        log.log("[OrvistoWrapper] Failed to start the Orvisto!");
        return 1;
    }

    // The monitor's word without the blank that separates it from the program path.
    OrvistoWrapper::startMonitor(DAInterface::MonitorArguments + 1);

    log.log("[OrvistoWrapper] Leave main()");
    return 0;
}
