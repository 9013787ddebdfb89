// Floods of requests the port does not serve (REGISTER and PUBLISH, refused
// 405; a NOTIFY of no subscription, 481) at 2,000 a second: every one is
// answered, and the memory the port holds levels off instead of keeping a
// transaction per request. Memory from /proc; the bound is generous (the
// figures are the benchmark's business), the growth it catches is not.
#include "stranger_agent.h"

#include "engine/base/clock.h"
#include "tests/support/junkconnections.h"
#include "tests/support/sipflood.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using namespace testsupport;

TEST(SipStrangers, FloodsOfRequestsThePortDoesNotServeLeaveItsMemoryLevel)
{
    struct Case {
        const char* method;
        int status;
    };
    constexpr int kPerSecond = 2000;
    constexpr int kSettleMs = 4000;    // the stack's own start-up allocations are over by then
    constexpr int kFloodMs = 14000;
    constexpr int64_t kMostGrowthKb = 50 * 1024;
    StrangerAgent agent(kSipOverUdp);
    ASSERT_EQ(agent.Register(), 0);
    const uint16_t port = uint16_t(agent.ListenPort());
    ASSERT_GT(port, 0);
    // NOTIFY first: memory freed by one flood's transactions would hide the next one's growth.
    for (const Case& c : {Case{"NOTIFY", 481}, Case{"REGISTER", 405}, Case{"PUBLISH", 405}}) {
        SCOPED_TRACE(c.method);
        SipFlood flood;
        ASSERT_TRUE(flood.ok());
        flood.Start({c.method}, port, kPerSecond, kFloodMs);
        const int64_t start = MonotonicMs();
        int64_t settled = -1;
        while (flood.Running()) {
            agent.PollOnce();
            if (settled < 0 && MonotonicMs() - start >= kSettleMs)
                settled = ResidentKb();
        }
        // What was sent is answered (the last ones still on their way).
        EXPECT_TRUE(flood.WaitForAnswered(c.status, int(flood.Sent() * 9 / 10), 20000)) << flood.Summary();
        const int64_t end = ResidentKb();
        ASSERT_GT(settled, 0);
        const int64_t growthKb = end - settled;
        RecordProperty(std::string("rss_growth_kb_") + c.method, int(growthKb));
        std::printf("%s at %d/s: %lld sent, RSS %lld kB after %d ms, %lld kB at the end (%+lld kB)\n", c.method,
                    kPerSecond, static_cast<long long>(flood.Sent()), static_cast<long long>(settled), kSettleMs,
                    static_cast<long long>(end), static_cast<long long>(growthKb));
        EXPECT_LT(growthKb, kMostGrowthKb);
    }
}
