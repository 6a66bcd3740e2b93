/*
 * Gives each bound in seconds as a fixed default that an environment setting can only lower,
 * looked up afresh at every call.
 */
#include "transferlimits.h"

#include <QtGlobal>

namespace {

constexpr int ConnectTimeoutSeconds = 30;
constexpr int LowSpeedSeconds = 60;
constexpr int OverallSeconds = 120;

// A test may shorten a bound, never lengthen it or turn it off.
int shortenedBy(const char *testSetting, int seconds)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(testSetting, &ok);
    // With a default of 60, "5" gives 5, while "90", "0", "-3" or an unset variable gives 60.
    return ok && value > 0 && value < seconds ? value : seconds;
}

} // namespace

int TransferLimits::connectTimeoutSeconds()
{
    return shortenedBy("ZANDREL_TEST_CONNECT_TIMEOUT", ConnectTimeoutSeconds);
}

int TransferLimits::lowSpeedSeconds()
{
    return shortenedBy("ZANDREL_TEST_LOW_SPEED_TIME", LowSpeedSeconds);
}

int TransferLimits::overallSeconds()
{
    return shortenedBy("ZANDREL_TEST_OVERALL_TIME", OverallSeconds);
}
