/*
 * Keeps each account's re-registration backoff: a failure count, the due time of the next try and
 * the draw state. RegisterRetrySchedule counts a failure and sets the due time, the poll calls
 * RegisterRetryTakeDue until it fires once, and RegisterRetryClear resets everything after a
 * success or a final refusal.
 */
#include "engine/signalling/registerretry.h"

#include "engine/base/clock.h"

void RegisterRetryClear(RegisterRetry* retry)
{
    retry->failures = 0;
    retry->dueMs = 0;
}

int32_t RegisterRetryBoundMs(int32_t failures)
{
    int64_t bound = kRegisterRetryFirstMs;
    // The bound doubles per failure after the first: 1 gives 10000, 2 gives 20000, 3 gives 40000,
    // and 6 would give 320000, which is cut to 300000. The loop also stops doubling once the cap
    // is reached.
    for (int32_t i = 1; i < failures && bound < kRegisterRetryLongestMs; ++i)
        bound *= 2;
    return int32_t(bound < kRegisterRetryLongestMs ? bound : kRegisterRetryLongestMs);
}

int32_t RegisterRetrySchedule(RegisterRetry* retry, int64_t nowMs)
{
    // The count stops at 1000; the bound is already capped long before that.
    if (retry->failures < 1000)
        ++retry->failures;
    // The draw state is seeded on first use; the | 1 keeps it non-zero, because xorshift stays at
    // zero forever once it reaches zero.
    if (retry->random == 0)
        retry->random = uint32_t(MonotonicUs()) | 1u;
    // xorshift32: enough to spread clients apart.
    uint32_t x = retry->random;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    retry->random = x;
    const int32_t bound = RegisterRetryBoundMs(retry->failures);
    // The wait lies between half the bound and the whole bound: with a bound of 10000 it falls
    // between 5000 and 10000 ms.
    const int32_t wait = bound / 2 + int32_t(x % uint32_t(bound / 2 + 1));
    retry->dueMs = nowMs + wait;
    return wait;
}

bool RegisterRetryTakeDue(RegisterRetry* retry, int64_t nowMs)
{
    if (retry->dueMs == 0 || nowMs < retry->dueMs)
        return false;
    retry->dueMs = 0;
    return true;
}
