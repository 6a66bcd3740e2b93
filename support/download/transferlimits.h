// The bounds every download keeps, so that a server can neither hold a transfer for ever nor
// trickle it out: a connection must be made within connectTimeoutSeconds(), and a transfer
// that receives less than lowSpeedBytesPerSecond() on average over lowSpeedSeconds() ends.
// A transfer that the user cannot cancel (the terms page's) also ends after overallSeconds()
// in all, whatever it receives.
#pragma once

class TransferLimits
{
public:
    // 30 s; the test-only setting ZANDREL_TEST_CONNECT_TIMEOUT (whole seconds) shortens it.
    static int connectTimeoutSeconds();
    // 60 s; the test-only setting ZANDREL_TEST_LOW_SPEED_TIME (whole seconds) shortens it.
    static int lowSpeedSeconds();
    static constexpr int lowSpeedBytesPerSecond() { return 1; }
    // 120 s; the test-only setting ZANDREL_TEST_OVERALL_TIME (whole seconds) shortens it.
    static int overallSeconds();

    TransferLimits() = delete;
};
