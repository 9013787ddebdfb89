// A SIP call's return through the host, its real engine and datagram loop,
// while a stranger on 127.0.0.2 who knows only the program's media port
// sends ten datagrams of its own tone for each of the studio's. The studio
// (127.0.0.1) sends from another address than its SDP names (192.0.2.2,
// behind a NAT), and its answer comes scripted through the engine seam, as
// does a re-offer. The stranger sends from before the call (while the link
// waits for it), or starts once the call runs; the studio's signalling came
// from its own host, or through a provider (the host does not know it). The
// return plays the studio's tone in at least 95 % of its 10 ms periods from
// 1 s after the studio starts, and the stranger's in at most 2 %; the
// station line says that another source sends. One case cannot be told
// without ICE or SRTP: a stranger that starts after the answer, before the
// studio's first packet, while both send from hosts the call does not know.
// There the station line's word is what the reporter has.
//
// The output is played in step with the studio: each 10 ms of tone is
// handed to the engine before the next 10 ms period is played.
#include "hostfixture.h"
#include "scriptedlink.h"

#include "engine/base/sipevent.h"
#include "tests/support/toneshare.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

// Names of this file alone: the program compiles its files in batches.
namespace sipstrangerstest {

using hosttest::kLoopback;
using hosttest::L16ToneDatagram;
using hosttest::PeerSocket;
using hosttest::ScriptedLink;
using hosttest::TapRecorder;

constexpr int kPacketFrames = hosttest::kL16TonePacketFrames; // 10 ms
constexpr double kStudioHz = 1000.0;
constexpr double kStrangerHz = 3000.0;
constexpr uint32_t kStudioSsrc = 0x11223344;
constexpr uint32_t kStrangerSsrc = 0x55667788;
constexpr int kStrangerPerStep = 10; // 1,000 datagrams a second against the studio's 100
constexpr int kStepsBeforeCall = 30;
constexpr int kCallSteps = 400;     // 4 s
constexpr int kJudgedFromStep = 100; // 1 s after the studio starts
constexpr int kStrangerJoinsStep = 50;
constexpr int kStrangerBeforeCall = -1;
constexpr int kPollSteps = 10; // the call control's poll, every 100 ms
constexpr int kReofferStep = 150;
const char kSdpAddress[] = "192.0.2.2"; // where the studio's SDP says it is
constexpr int kSdpPort = 40000;

struct StrangerCase {
    const char* name;
    int strangerFromStep;  // kStrangerBeforeCall: from before the call
    bool signalFromStudio; // the studio's signalling came from its own host
    bool reoffer;          // a re-offer moves the studio's media port at kReofferStep
    bool cloning;          // the station clones its stream (the studio sends from its SDP address)
    int studioFromStep = 0;
    bool toldApart = true; // false: nothing the program has tells the studio from the stranger
    bool incoming = false; // the studio calls the reporter (else the reporter calls)
};

void PrintTo(const StrangerCase& c, std::ostream* out)
{
    *out << c.name;
}

class SipStrangers : public ::testing::TestWithParam<StrangerCase> {
protected:
    void SetUp() override { ASSERT_TRUE(privateNetwork.ok()) << "no network namespace of the test's own"; }
    void TearDown() override
    {
        if (host) {
            Fields(*host).audioRunning.store(false);
            Fields(*host).datagramTap.store(nullptr);
        }
        log.reset();
        link.reset();
        host.reset();
    }
    hosttest::PrivateNetwork privateNetwork;
    TapRecorder tap;
    std::unique_ptr<CLiveLib> host;
    std::unique_ptr<ScriptedLink> link;
    std::unique_ptr<hosttest::SignalLog> log;
};

TEST_P(SipStrangers, TheReturnIsTheStudiosWhateverTheStrangerSends)
{
    const StrangerCase& c = GetParam();
    PeerSocket studio("127.0.0.1");
    PeerSocket stranger("127.0.0.2");
    ASSERT_TRUE(studio.ok() && stranger.ok());

    host = std::make_unique<CLiveLib>();
    StationProfile station = hosttest::Station(ProtocolSip, "studio@127.0.0.1");
    station.streamCloning = c.cloning ? 1 : 0;
    host->NewProfile(&station);
    link = std::make_unique<ScriptedLink>(*host);
    log = std::make_unique<hosttest::SignalLog>(*host);
    host->SetPollInterval(kPollSteps * 10);
    Fields(*host).audioRunning.store(true);
    Fields(*host).datagramTap.store(&tap);
    ASSERT_EQ(host->Connect(true), QString());
    ASSERT_EQ(Fields(*host).state.load(), LiveLinkReady);
    const auto mediaPort = uint16_t(Fields(*host).localPort);
    ASSERT_GT(mediaPort, 0);

    const bool strangerBeforeCall = c.strangerFromStep == kStrangerBeforeCall;
    uint16_t strangerSequence = 30000;
    int64_t strangerFrame = 0;
    auto strangerSends = [&] {
        std::vector<std::vector<uint8_t>> burst;
        for (int k = 0; k < kStrangerPerStep; ++k, strangerFrame += kPacketFrames)
            burst.push_back(L16ToneDatagram(strangerSequence++, kStrangerSsrc, kStrangerHz, strangerFrame));
        return stranger.SendBurst(burst, kLoopback, mediaPort);
    };
    if (strangerBeforeCall)
        for (int step = 0; step < kStepsBeforeCall; ++step)
            ASSERT_TRUE(strangerSends());

    const QByteArray sdpAddress = c.cloning ? QByteArray("127.0.0.1") : QByteArray(kSdpAddress);
    const int sdpPort = c.cloning ? studio.Port() : kSdpPort;
    // What the engine's SDP reader and SIP port write for the call.
    auto studioMedia = [&] {
        EngineSettings& s = Fields(*host).settings;
        snprintf(s.remoteAddress, sizeof s.remoteAddress, "%s", sdpAddress.constData());
        s.remotePort.store(sdpPort);
        snprintf(s.remoteSignalAddress, sizeof s.remoteSignalAddress, "%s",
                 c.signalFromStudio ? "127.0.0.1" : "198.51.100.7");
    };
    if (c.incoming) {
        // The studio calls; the reporter takes the call, and the studio's
        // ACK makes it live.
        link->polls.push_back({SipEventCode(SipCallInvite, kSipNoStatus), "Studio", studioMedia});
        host->Poll();
        ASSERT_EQ(Fields(*host).state.load(), LiveLinkRinging);
        ASSERT_EQ(host->SetMicOn(true).answer, MicAnswer::Done);
        ASSERT_EQ(link->takes, 1);
        link->polls.push_back({SipEventCode(SipCallAck, kSipNoStatus), "", nullptr});
    } else {
        // The reporter calls; the studio answers.
        Fields(*host).transmitting.store(true);
        ASSERT_EQ(host->PlaceCall(), 0);
        link->polls.push_back({SipEventCode(SipCallAnswered, 200), "200 OK", studioMedia});
    }
    host->Poll();
    ASSERT_EQ(Fields(*host).state.load(), LiveLinkLive);

    const int rate = Fields(*host).settings.outputRate;
    const int channels = Fields(*host).settings.outputChannels == 1 ? 1 : 2;
    ASSERT_GT(rate, 0);
    std::vector<int32_t> block(size_t(rate / 100 * channels));
    int studioHeard = 0;
    int strangerHeard = 0;
    for (int step = 0; step < kCallSteps; ++step) {
        if (c.reoffer && step == kReofferStep) {
            link->polls.push_back({SipEventCode(SipCallReinvite, kSipNoStatus), "",
                                   [&] { Fields(*host).settings.remotePort.store(sdpPort + 2); }});
            host->Poll();
        }
        if (step % kPollSteps == 0)
            host->Poll();
        if (strangerBeforeCall || step >= c.strangerFromStep) {
            ASSERT_TRUE(strangerSends());
            const auto last = uint16_t(strangerSequence - 1);
            ASSERT_TRUE(hosttest::WaitFor([&] { return tap.SawPacket(last, kStrangerSsrc); }))
                << "the loop did not take the stranger's packet " << last;
        }
        if (step >= c.studioFromStep) {
            const auto sequence = uint16_t(1000 + step);
            ASSERT_TRUE(studio.SendTo(L16ToneDatagram(sequence, kStudioSsrc, kStudioHz, int64_t(step) * kPacketFrames),
                                      kLoopback, mediaPort));
            ASSERT_TRUE(hosttest::WaitFor([&] { return tap.SawPacket(sequence, kStudioSsrc); }))
                << "the loop did not take the studio's packet " << sequence;
        }
        host->DeviceSlots().AudioOutputBuffer(block.data(), int(block.size() * sizeof(int32_t)));
        if (step < c.studioFromStep + kJudgedFromStep)
            continue;
        const size_t frames = block.size() / size_t(channels);
        studioHeard += testsupport::ToneShare(block.data(), frames, channels, rate, kStudioHz) >= 0.95 ? 1 : 0;
        strangerHeard += testsupport::ToneShare(block.data(), frames, channels, rate, kStrangerHz) >= 0.05 ? 1 : 0;
    }
    const double judged = kCallSteps - c.studioFromStep - kJudgedFromStep;
    std::vector<int> said;
    for (int state : log->States())
        if (state == CallOtherSourceSending || state == CallOtherSourceGone)
            said.push_back(state);
    std::printf("[ measure  ] %s: studio heard %.1f %%, stranger heard %.1f %%, another source said: %s\n", c.name,
                100 * studioHeard / judged, 100 * strangerHeard / judged, said.empty() ? "no" : "yes");
    EXPECT_EQ(said, std::vector<int>{CallOtherSourceSending}) << "the station line says another source sends";
    if (!c.toldApart)
        return;
    EXPECT_GE(studioHeard / judged, 0.95);
    EXPECT_LE(strangerHeard / judged, 0.02);
}

INSTANTIATE_TEST_SUITE_P(
    Strangers, SipStrangers,
    ::testing::Values(
        StrangerCase{"FromBeforeTheCallTheStudioSendsFromItsSignallingsHost", kStrangerBeforeCall, true, false, false},
        StrangerCase{"FromBeforeTheCallTheStudiosHostNotKnown", kStrangerBeforeCall, false, false, false},
        StrangerCase{"DuringTheCallThenAReofferMovesTheStudiosPort", kStrangerJoinsStep, false, true, false},
        StrangerCase{"CloningFromBeforeTheCall", kStrangerBeforeCall, false, false, true},
        StrangerCase{"FromBeforeAnIncomingCallTheStudiosHostNotKnown", kStrangerBeforeCall, false, false, false, 0, true,
                     true},
        StrangerCase{"AfterTheAnswerBeforeTheStudioTheStudioSendsFromItsSignallingsHost", 0, true, false, false, 50},
        // Nothing the program has tells these two apart: the station line's
        // word is what it can give.
        StrangerCase{"AfterTheAnswerBeforeTheStudioBothFromHostsNotKnown", 0, false, false, false, 50, false}),
    [](const ::testing::TestParamInfo<StrangerCase>& info) { return std::string(info.param.name); });

} // namespace sipstrangerstest
