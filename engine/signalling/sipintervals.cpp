/*
 * Holds the registration interval to its range and derives the idle connection time as the largest
 * of the interval plus margin, two keep-alives, and a call's quiet spell.
 */
#include "engine/signalling/sipintervals.h"

int32_t SipRegisterIntervalSeconds(int32_t setting)
{
    if (setting <= 0)
        return kSipRegisterIntervalDefault;
    return setting < kSipRegisterIntervalLeast ? kSipRegisterIntervalLeast
         : setting > kSipRegisterIntervalMost  ? kSipRegisterIntervalMost
                                               : setting;
}

unsigned SipIdleConnectionMs(unsigned keepAliveMs, int32_t registerIntervalSeconds)
{
    const unsigned intervalMs = unsigned(SipRegisterIntervalSeconds(registerIntervalSeconds)) * 1000u;
    const unsigned refreshMs = intervalMs + kSipRefreshMarginMs;
    const unsigned keepAlivesMs = keepAliveMs * 2;
    // With keep-alive 20000 ms and setting 600: refresh 660000, keep-alives 40000, so
    // kSipCallQuietMs (1860000) wins.
    unsigned idleMs = kSipCallQuietMs;
    if (refreshMs > idleMs)
        idleMs = refreshMs;
    if (keepAlivesMs > idleMs)
        idleMs = keepAlivesMs;
    return idleMs;
}
