// When a registration that held and then failed is sent again: a backoff of
// its own per account, as RFC 5626 4.5 asks of a client whose flow failed,
// bounded so that a reporter waiting for calls is back soon after the
// provider: the first try within 10 s, each wait about twice the last, never
// longer than 5 min, each drawn between half and all of its bound so that
// the clients of one provider do not all come back at once.
//
// A plain record of the user agent (rovad.h); GUI thread.
#pragma once
#include <cstdint>

struct RegisterRetry {
    int32_t failures;   // failures since the registration last held
    int64_t dueMs;      // MonotonicMs of the next try, 0 none waits
    uint32_t random;    // the draws' state
};

constexpr int32_t kRegisterRetryFirstMs = 10000;
constexpr int32_t kRegisterRetryLongestMs = 300000;

void RegisterRetryClear(RegisterRetry* retry);
// The bound of the wait after `failures` failures (1 the first).
int32_t RegisterRetryBoundMs(int32_t failures);
// One more failure at nowMs: the next try is scheduled; the wait in ms.
int32_t RegisterRetrySchedule(RegisterRetry* retry, int64_t nowMs);
// True once when the scheduled try is due (it is then no longer scheduled).
bool RegisterRetryTakeDue(RegisterRetry* retry, int64_t nowMs);
