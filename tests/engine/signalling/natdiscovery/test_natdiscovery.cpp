// The user agent's NAT detection runs on a thread of its own: the poll that
// starts it (the registration's success) returns at once, whatever the STUN
// server does; what would name the address it finds (the INVITE, the 200 of
// a call taken meanwhile) waits for it and then carries it; a link that ends
// meanwhile does not wait for the server.
#include "fakeport.h"
#include "stunresponder.h"

#include "engine/base/clock.h"
#include "engine/base/codectable.h"
#include "engine/base/enginesettings.h"
#include "engine/signalling/rovad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace natdiscoverytest {

using siptest::FakePort;
using siptest::MakeEvent;

// Where the responder says the requests come from: a router's public side.
constexpr uint32_t kPublicIp = 0xCB007107; // 203.0.113.7
const char kPublicText[] = "203.0.113.7";
// A call of the agent on the GUI thread that takes this long holds the
// window visibly; the STUN waits below take over a second each.
constexpr int64_t kLongestCallMs = 800;
// The shortest the discovery can take with these servers: with the
// responder's answers the hairpin probe is never answered (three rounds of
// 500 ms follow the mapping); a silent one ends after three empty rounds too.
constexpr int64_t kShortestDiscoveryMs = 1000;
constexpr int64_t kDiscoveryDeadlineMs = 20000;

const char kOffer[] =
    "v=0\r\no=- 1 1 IN IP4 198.51.100.20\r\ns=studio\r\nc=IN IP4 198.51.100.20\r\nt=0 0\r\n"
    "m=audio 7000 RTP/AVP 9\r\na=rtpmap:9 G722/8000\r\n";

// A UDP port free on 127.0.0.1 a moment ago: the media port the mapping uses.
uint16_t FreeMediaPort()
{
    const int s = stuntest::OpenUdp(stuntest::kPrimaryIp, 0);
    const uint16_t port = stuntest::LocalPort(s);
    close(s);
    return port;
}

// A registered agent with a STUN server, and the time of each of its calls.
struct StunAgent {
    EngineSettings settings;
    char ascText[kAscTextSize] = "";
    std::string stunServer;
    FakePort fake;
    Rovad* rovad = nullptr;
    int64_t longestCallMs = 0;
    uint16_t mediaPort = FreeMediaPort();

    // `user` empty: an agent without an account, which calls without registering.
    explicit StunAgent(uint16_t stunPort, const char* user = "reporter")
        : stunServer("127.0.0.1:" + std::to_string(stunPort))
    {
        settings.codec = CodecG722;
        settings.sampleRate = 48000;
        settings.channels = 1;
        settings.bitrate = 64000;
        settings.ascText = ascText;
        settings.server = "studio@127.0.0.1:5070";
        settings.user = user;
        settings.password = "Pa55-Word!";
        settings.displayName = "";
        settings.userAgent = "ZUVO LIVE SE";
        settings.bindAddress = "127.0.0.1";
        settings.stunServer = stunServer.c_str();
        settings.remotePort = mediaPort;
        rovad = RovadCreateWithPort(&settings, fake.Take());
    }
    ~StunAgent() { RovadDestroy(rovad); }

    // Runs one call of the agent as the GUI thread would, timing it.
    template <typename Call>
    auto Timed(Call call)
    {
        const int64_t start = MonotonicMs();
        auto result = call();
        longestCallMs = std::max(longestCallMs, MonotonicMs() - start);
        return result;
    }
    int32_t Poll()
    {
        return Timed([&] {
            const char* peer = nullptr;
            return RovadPoll(rovad, &peer);
        });
    }
    // Registers; the success starts the NAT detection.
    void Register()
    {
        ASSERT_EQ(RovadRegister(rovad), 0);
        ASSERT_EQ(fake.registrations.size(), 1u);
        fake.Queue(MakeEvent(SipRegistrationSuccess, 100));
        EXPECT_EQ(Poll() & 0xFFFF, SipRegistrationSuccess);
    }
    // Polls every 10 ms, as often as a busy window would, until the
    // detection's result is taken; its duration, or -1 past the deadline.
    int64_t PollUntilDiscovered(int64_t since)
    {
        while (MonotonicMs() - since < kDiscoveryDeadlineMs) {
            Poll();
            if (!RovadNatDiscoveryRunning(rovad))
                return MonotonicMs() - since;
            SleepMs(10);
        }
        return -1;
    }
};

std::string ConnectionLine(const std::string& sdp)
{
    const size_t at = sdp.find("c=IN IP4 ");
    return at == std::string::npos ? std::string() : sdp.substr(at, sdp.find('\r', at) - at);
}

} // namespace natdiscoverytest

using namespace natdiscoverytest;

TEST(NatDetection, ACallPlacedMeanwhileWaitsAndCarriesTheAddressFound)
{
    for (const stuntest::DetectionServer& server : stuntest::DetectionServers(kPublicIp)) {
        SCOPED_TRACE(server.name);
        stuntest::Responder responder(server.config);
        ASSERT_NE(responder.port(), 0);
        StunAgent agent(responder.port());
        ASSERT_NE(agent.rovad, nullptr);
        const int64_t start = MonotonicMs();
        agent.Register();
        ASSERT_TRUE(RovadNatDiscoveryRunning(agent.rovad));

        // Transmit on right after the registration: the INVITE waits.
        EXPECT_EQ(agent.Timed([&] { return RovadConnectOn(agent.rovad); }), 0);
        EXPECT_TRUE(agent.fake.invites.empty());

        const int64_t took = agent.PollUntilDiscovered(start);
        ASSERT_GE(took, 0) << "the detection never ended";
        EXPECT_GE(took, kShortestDiscoveryMs);
        EXPECT_LT(agent.longestCallMs, kLongestCallMs);
        std::printf("[ %s ] NAT detection %lld ms, longest call of the agent %lld ms\n", server.name,
                    static_cast<long long>(took), static_cast<long long>(agent.longestCallMs));

        ASSERT_EQ(agent.fake.inviteBodies.size(), 1u);
        const std::string& offer = agent.fake.inviteBodies[0];
        EXPECT_EQ(ConnectionLine(offer), std::string("c=IN IP4 ") + (server.mapped ? kPublicText : "127.0.0.1"));
        EXPECT_NE(offer.find("m=audio " + std::to_string(agent.mediaPort) + " "), std::string::npos) << offer;
        EXPECT_EQ(agent.rovad->inCall, 1);
    }
}

TEST(NatDetection, ACallTakenMeanwhileIsAnsweredWithTheAddressFound)
{
    stuntest::Responder responder(stuntest::Answering(kPublicIp, 0));
    StunAgent agent(responder.port());
    const int64_t start = MonotonicMs();
    agent.Register();
    SipEvent invite = MakeEvent(SipCallInvite, 7);
    siptest::SetBody(&invite, kOffer);
    agent.fake.Queue(invite);
    ASSERT_EQ(agent.Poll() & 0xFFFF, SipCallInvite);
    ASSERT_TRUE(RovadNatDiscoveryRunning(agent.rovad));

    // Taken at once: the peer's media is known, the 200 waits.
    const char* address = nullptr;
    EXPECT_EQ(agent.Timed([&] { return RovadAnswerCall(agent.rovad, &address); }), 7000);
    EXPECT_STREQ(address, "198.51.100.20");
    ASSERT_EQ(agent.fake.answers.size(), 1u);
    EXPECT_EQ(agent.fake.answers[0].status, 180);

    ASSERT_GE(agent.PollUntilDiscovered(start), 0);
    EXPECT_LT(agent.longestCallMs, kLongestCallMs);
    ASSERT_EQ(agent.fake.answers.size(), 2u);
    EXPECT_EQ(agent.fake.answers[1].status, 200);
    EXPECT_EQ(ConnectionLine(agent.fake.answers[1].body), std::string("c=IN IP4 ") + kPublicText);
}

TEST(NatDetection, ALinkEndedMeanwhileNeitherWaitsForTheServerNorSendsWhatWaited)
{
    struct EndCase {
        const char* name;
        void (*end)(Rovad*);
    };
    const EndCase ends[] = {
        {"hang-up", [](Rovad* r) { RovadHangUp(r); }},
        {"connect off", [](Rovad* r) { RovadConnectOff(r); }},
    };
    for (const EndCase& c : ends) {
        SCOPED_TRACE(c.name);
        stuntest::Responder responder(stuntest::Silent());
        StunAgent agent(responder.port());
        agent.Register();
        ASSERT_EQ(RovadConnectOn(agent.rovad), 0);
        ASSERT_TRUE(RovadNatDiscoveryRunning(agent.rovad));
        agent.Timed([&] {
            c.end(agent.rovad);
            return 0;
        });
        EXPECT_LT(agent.longestCallMs, kLongestCallMs);
        EXPECT_EQ(agent.rovad->inCall, 0);
        // Past the server's whole silence: the INVITE never went.
        const int64_t end = MonotonicMs() + 2 * kShortestDiscoveryMs;
        while (MonotonicMs() < end && RovadNatDiscoveryRunning(agent.rovad)) {
            agent.Poll();
            SleepMs(10);
        }
        agent.Poll();
        EXPECT_TRUE(agent.fake.invites.empty());
        EXPECT_TRUE(agent.fake.terminations.empty());
    }
}

TEST(NatDetection, ACallWithoutAccountWaitsAndNamesTheAddressFoundInContactFromAndOffer)
{
    stuntest::Responder responder(stuntest::Answering(kPublicIp, 0));
    StunAgent agent(responder.port(), "");
    ASSERT_NE(agent.rovad, nullptr);

    // The stack starts and the detection with it; the call waits for it.
    const int64_t start = MonotonicMs();
    EXPECT_EQ(agent.Timed([&] { return RovadConnectOn(agent.rovad); }), 0);
    ASSERT_TRUE(RovadNatDiscoveryRunning(agent.rovad));
    EXPECT_TRUE(agent.fake.invites.empty());
    EXPECT_EQ(agent.fake.masqueradeAddress, "127.0.0.1");

    ASSERT_GE(agent.PollUntilDiscovered(start), 0);
    EXPECT_LT(agent.longestCallMs, kLongestCallMs);
    EXPECT_EQ(agent.fake.masqueradeAddress, kPublicText);
    EXPECT_EQ(agent.fake.masqueradePort, agent.fake.listenPort);
    ASSERT_EQ(agent.fake.inviteBodies.size(), 1u);
    EXPECT_EQ(ConnectionLine(agent.fake.inviteBodies[0]), std::string("c=IN IP4 ") + kPublicText);
    EXPECT_STREQ(agent.rovad->from, "<sip:203.0.113.7>");
}
