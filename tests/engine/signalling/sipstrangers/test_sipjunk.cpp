// Strangers who know only the SIP port over TCP, from another loopback
// address: whatever they write and however they close, every connection
// they closed is closed on this side too and its descriptor comes back;
// the studio's call over TCP then still gets through.
#include "sipprun.h"
#include "stranger_agent.h"

#include "engine/base/clock.h"
#include "tests/support/junkconnections.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <string>
#include <vector>

using namespace siptest;
using namespace testsupport;

namespace {

// The descriptor limit a desktop session gives a program.
constexpr rlim_t kDescriptorLimit = 1024;
// How far the descriptors may stay above where they started once a shape is over.
constexpr int kDescriptorSlack = 10;

class LoweredDescriptorLimit {
public:
    explicit LoweredDescriptorLimit(rlim_t soft)
    {
        getrlimit(RLIMIT_NOFILE, &saved_);
        rlimit lowered = saved_;
        lowered.rlim_cur = soft;
        setrlimit(RLIMIT_NOFILE, &lowered);
    }
    ~LoweredDescriptorLimit() { setrlimit(RLIMIT_NOFILE, &saved_); }

private:
    rlimit saved_{};
};

bool WaitForNoCloseWait(int port, int timeoutMs)
{
    const int64_t end = MonotonicMs() + timeoutMs;
    while (CloseWaitConnections(port) > 0) {
        if (MonotonicMs() > end)
            return false;
        SleepMs(20);
    }
    return true;
}

std::vector<std::string> BinaryJunk(int kinds, size_t length)
{
    std::vector<std::string> texts;
    for (int i = 0; i < kinds; ++i)
        texts.push_back(RandomBytes(length, uint32_t(0x5eed + i)));
    return texts;
}

} // namespace

TEST(SipStrangers, JunkConnectionsOfEveryShapeLeaveNoDescriptorsBehind)
{
    const std::string tlsHello("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03", 11);
    struct Case {
        const char* shape;
        JunkShape junk;
    };
    std::vector<Case> cases;
    {
        JunkShape s;
        s.texts = BinaryJunk(16, 4000);
        s.count = 3000;
        cases.push_back({"binary junk then close", s});
    }
    {
        JunkShape s;
        s.texts = {"OPTIONS sip:reporter@127.0.0.1 SIP/2.0\r\nVia: SIP/2.0/TCP 127.0.0.2:5060\r\nFrom: <sip:x@y>\r\n"};
        s.count = 200;
        s.together = 200;
        s.dripMs = 20;
        cases.push_back({"slowloris", s});
    }
    {
        JunkShape s;
        s.count = 1000;
        s.together = 50;
        cases.push_back({"short closes", s});
    }
    {
        JunkShape s;
        s.count = 1000;
        s.together = 50;
        s.reset = true;
        s.texts = {"OPTIONS sip:x SIP/2.0\r\n"};
        cases.push_back({"short closes with a reset", s});
    }
    {
        JunkShape s;
        s.texts = {tlsHello, tlsHello + RandomBytes(300, 7)};
        s.count = 1000;
        cases.push_back({"TLS junk", s});
    }
    {
        JunkShape s;
        s.count = 3000;
        s.together = 300;
        cases.push_back({"connection flood", s});
    }

    LoweredDescriptorLimit limit(kDescriptorLimit);
    StrangerAgent agent(kSipOverTcp);
    ASSERT_EQ(agent.Register(), 0);
    const int port = agent.ListenPort();
    ASSERT_GT(port, 0);
    const int before = OpenDescriptors();
    RecordProperty("descriptors_before", before);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        {
            JunkSender sender("127.0.0.1", port, c.junk);
            EXPECT_GE(sender.Connected(), c.junk.count * 9 / 10);
        }
        const int64_t sent = MonotonicMs();
        EXPECT_TRUE(WaitForNoCloseWait(port, 30000)) << CloseWaitConnections(port) << " connections in CLOSE-WAIT";
        const int64_t closedMs = MonotonicMs() - sent;
        const int after = WaitForDescriptors(before + kDescriptorSlack, 30000);
        RecordProperty(std::string("descriptors_after_") + c.shape, after);
        RecordProperty(std::string("ms_until_closed_after_") + c.shape, int(closedMs));
        std::printf("%s: descriptors %d -> %d, every closed connection closed here after %lld ms\n", c.shape, before,
                    after, static_cast<long long>(closedMs));
        EXPECT_LE(after, before + kDescriptorSlack) << "descriptors before " << before << ", after " << after;
    }
    // The studio's call over TCP still reaches the port (a call: the studio
    // waits for the answer, so it is seen listening before it ends).
    Sipp studio;
    ASSERT_TRUE(studio.Start("uac_call.xml", FreeSipPort(), "127.0.0.1:" + std::to_string(port), {}, 1, "t1"));
    ASSERT_EQ(agent.WaitFor(SipCallInvite, 20000) & 0xFFFF, SipCallInvite) << studio.Log();
    EXPECT_EQ(RovadAnswerCall(agent.rovad, nullptr), 6004);
    EXPECT_EQ(agent.Serve(studio, 20000), 0) << studio.Log();
}

// A stranger holding idle connections from one address (as many as it can
// open) keeps neither the studio's call over TCP out nor the port's
// descriptors: its connections beyond a few are ended as new ones come,
// and the studio's call, from another address, is taken while the
// stranger still holds what it has.
TEST(SipStrangers, IdleConnectionsFromOneAddressLeaveRoomForTheStudiosCall)
{
    LoweredDescriptorLimit limit(kDescriptorLimit);
    StrangerAgent agent(kSipOverTcp);
    ASSERT_EQ(agent.Register(), 0);
    const int port = agent.ListenPort();
    ASSERT_GT(port, 0);
    const int before = OpenDescriptors();
    JunkShape idle;
    idle.count = 1000;
    idle.together = 1000;
    idle.hold = true;
    idle.source = "127.0.0.2";
    JunkSender stranger("127.0.0.1", port, idle);
    EXPECT_GE(stranger.Connected(), 700);
    const int during = OpenDescriptors();
    RecordProperty("descriptors_while_a_stranger_holds_idle_connections", during);
    std::printf("descriptors %d before, %d while the stranger holds its connections\n", before, during);
    EXPECT_LE(during, before + 40);

    Sipp studio;
    ASSERT_TRUE(studio.Start("uac_call.xml", FreeSipPort(), "127.0.0.1:" + std::to_string(port), {}, 1, "t1"));
    ASSERT_EQ(agent.WaitFor(SipCallInvite, 20000) & 0xFFFF, SipCallInvite) << studio.Log();
    EXPECT_EQ(RovadAnswerCall(agent.rovad, nullptr), 6004);
    EXPECT_EQ(agent.WaitFor(SipCallClosed, 20000) & 0xFFFF, SipCallClosed);
    EXPECT_EQ(agent.Serve(studio, 20000), 0) << studio.Log();
    stranger.Release();
}

// A connection that brought a whole message may carry a call: a stranger
// opening idle connections from the studio's own address (a provider's
// proxy that others share, a NAT) never ends the studio's connection to
// make room, and the own hang-up still reaches the studio over it.
TEST(SipStrangers, IdleConnectionsFromTheStudiosAddressLeaveItsCallAlone)
{
    LoweredDescriptorLimit limit(kDescriptorLimit);
    StrangerAgent agent(kSipOverTcp);
    ASSERT_EQ(agent.Register(), 0);
    const int port = agent.ListenPort();
    ASSERT_GT(port, 0);
    char cwd[4096];
    const std::string dialogFile = std::string(getcwd(cwd, sizeof(cwd)) ? cwd : ".") + "/held_dialog_shared.txt";
    unlink(dialogFile.c_str());
    const std::string held = ScenarioFromTemplate("uac_call_held.xml.in", {{"dialog_file", dialogFile}, {"record_route", ""}},
                                                  "uac_call_held_shared.xml");
    Sipp studio;
    ASSERT_TRUE(studio.Start(held, FreeSipPort(), "127.0.0.1:" + std::to_string(port), {}, 1, "t1", "127.0.0.2"));
    ASSERT_EQ(agent.WaitFor(SipCallInvite, 20000) & 0xFFFF, SipCallInvite) << studio.Log();
    ASSERT_EQ(RovadAnswerCall(agent.rovad, nullptr), 6004);
    ASSERT_EQ(agent.WaitFor(SipCallAck, 20000) & 0xFFFF, SipCallAck);

    JunkShape idle;
    idle.count = 1000;
    idle.together = 1000;
    idle.hold = true;
    idle.source = "127.0.0.2";
    JunkSender stranger("127.0.0.1", port, idle);
    EXPECT_GE(stranger.Connected(), 700);
    RovadHangUp(agent.rovad);
    EXPECT_EQ(agent.Serve(studio, 30000), 0) << studio.Log();
    stranger.Release();
}
