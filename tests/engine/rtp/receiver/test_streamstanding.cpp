// A SIP call's return while a stranger who knows only the program's ports
// sends to its media port, and the studio sends from another address than
// its SDP names (behind a NAT). What the host knows of each datagram's
// source comes with it: the studio's host is the one its signalling came
// from (a studio that calls directly) or none the host knows (a studio that
// calls through a provider); the stranger's host sent before the offer and
// answer were done, or only once the call ran. The studio sends a 1 kHz
// tone, the stranger a 3 kHz one, each in 10 ms L16 packets; a listener
// hears whichever tone fills a 10 ms period. From 1 s after the studio
// starts, the studio is heard in at least 95 % of the periods and the
// stranger in at most 2 %. In simulated time, with an output device that
// plays 10 ms periods.
#include "engine/base/datagramsource.h"
#include "engine/base/engineparam.h"
#include "engine/rtp/receiver.h"
#include "receivertesthelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace receivertest;

// Names of this file alone: the program compiles its files in batches.
namespace streamstandingtest {

constexpr int32_t kOutputRate = Played::kRate;
constexpr int32_t kPeriodFrames = int32_t(Played::kPeriodFrames); // 10 ms
constexpr int32_t kL16Mono = 11;
constexpr double kStudioHz = 1000.0;
constexpr double kStrangerHz = 3000.0;
constexpr int64_t kRunMs = 12000;
constexpr uint32_t kStudioSsrc = 0x11223344;
constexpr uint32_t kStrangerSsrc = 0x55667788;
constexpr double kStudioHeardAtLeast = 0.95;
constexpr double kStrangerHeardAtMost = 0.02;

enum StudioSends {
    FromSignalHost, // behind a NAT, from the host its signalling came from
    FromElsewhere,  // behind a NAT, from a host the program knows nothing of
    FromSdpAddress, // from the address and port its SDP named
};

// What the stranger does: a blast of one packet a millisecond from
// blastFromMs to blastUntilMs, then one packet every trickleEveryMs until
// trickleUntilMs (0: none), and a few packets at given times.
struct StrangerPlan {
    int64_t blastFromMs = 0;
    int64_t blastUntilMs = 0;
    int64_t trickleEveryMs = 0;
    int64_t trickleUntilMs = 0;
    std::vector<int64_t> single;
    bool Sends(int64_t ms) const
    {
        if (ms >= blastFromMs && ms < blastUntilMs)
            return true;
        if (trickleEveryMs > 0 && ms >= blastUntilMs && ms < trickleUntilMs && (ms - blastUntilMs) % trickleEveryMs == 0)
            return true;
        for (int64_t at : single)
            if (at == ms)
                return true;
        return false;
    }
};

struct StandingCase {
    const char* name;
    int32_t hold; // StreamHold
    StudioSends studio;
    int64_t studioFromMs;
    // The stranger's host sent before the offer and answer were done.
    bool strangerEarly;
    StrangerPlan stranger;
    // A cloning studio also sends each packet from its second line.
    bool studioClones = false;
};

struct Heard {
    double studio = 0;   // the part of the judged periods with the studio's clean tone
    double stranger = 0; // the part with the stranger's tone in them
};

Heard PlayCall(const StandingCase& c)
{
    ReceiverOnDevice link(kOutputRate, 2, 40);
    ReceiverSetParam(link.receiver, ParamStreamLock, c.hold);

    DatagramSource studio = TestHostSource(1, 5004);
    studio.fromPeer = c.studio == FromSdpAddress;
    studio.fromStudioHost = c.studio != FromElsewhere;
    DatagramSource studioSecondLine = TestHostSource(3, 5004);
    DatagramSource stranger = TestHostSource(2, 40000);
    stranger.early = c.strangerEarly;
    RtpOptions studioOptions = WithType(kL16Mono);
    studioOptions.ssrc = kStudioSsrc;
    RtpOptions strangerOptions = WithType(kL16Mono);
    strangerOptions.ssrc = kStrangerSsrc;
    int32_t studioSequence = 100;
    int32_t strangerSequence = 30000;
    int64_t studioFrame = 0;
    int64_t strangerFrame = 0;

    Played played;
    const int64_t startMs = SimulatedMs().load();
    for (int64_t ms = 0; ms < kRunMs; ++ms) {
        SimulatedMs() = startMs + ms;
        studio.arrivedMs = studioSecondLine.arrivedMs = stranger.arrivedMs = SimulatedMs().load();
        if (c.stranger.Sends(ms)) {
            const std::vector<uint8_t> bytes =
                Rtp(strangerSequence++, L16TonePayload(kStrangerHz, &strangerFrame), strangerOptions);
            ReceiveDatagram(link.receiver, bytes.data(), int32_t(bytes.size()), &stranger);
        }
        if (ms >= c.studioFromMs && ms % 10 == 0) {
            const std::vector<uint8_t> bytes =
                Rtp(studioSequence++, L16TonePayload(kStudioHz, &studioFrame), studioOptions);
            ReceiveDatagram(link.receiver, bytes.data(), int32_t(bytes.size()), &studio);
            if (c.studioClones)
                ReceiveDatagram(link.receiver, bytes.data(), int32_t(bytes.size()), &studioSecondLine);
        }
        if (ms % 10 == 9)
            link.device.Pull(kPeriodFrames, &played.out);
    }
    Heard heard;
    const size_t from = size_t((c.studioFromMs + 1000) / 10);
    size_t studioPeriods = 0;
    size_t strangerPeriods = 0;
    for (size_t p = from; p < played.Periods(); ++p) {
        studioPeriods += played.Share(p, kStudioHz) >= 0.95 ? 1 : 0;
        strangerPeriods += played.Share(p, kStrangerHz) >= 0.05 ? 1 : 0;
    }
    const double judged = double(played.Periods() - from);
    heard.studio = double(studioPeriods) / judged;
    heard.stranger = double(strangerPeriods) / judged;
    return heard;
}

TEST(StreamStanding, TheStudiosStreamWinsOverAStrangerWhateverItDoes)
{
    StrangerPlan blastAll;
    blastAll.blastUntilMs = kRunMs;
    StrangerPlan blastThenTrickle;
    blastThenTrickle.blastUntilMs = 3000;
    blastThenTrickle.trickleEveryMs = 2000;
    blastThenTrickle.trickleUntilMs = kRunMs;
    // Three packets within 5 s of the studio's taking over.
    StrangerPlan blastThenThree;
    blastThenThree.blastUntilMs = 2000;
    blastThenThree.single = {5500, 5600, 5700};
    StrangerPlan trickle;
    trickle.blastUntilMs = 0;
    trickle.trickleEveryMs = 2000;
    trickle.trickleUntilMs = kRunMs;
    StrangerPlan blastDuringCall;
    blastDuringCall.blastFromMs = 2000;
    blastDuringCall.blastUntilMs = kRunMs;
    // Starts once the call runs, before the studio's first packet.
    StrangerPlan blastBeforeStudio;
    blastBeforeStudio.blastFromMs = 50;
    blastBeforeStudio.blastUntilMs = kRunMs;

    const StandingCase cases[] = {
        {"1,000/s from before the call; the studio sends from its signalling's host", StreamHoldPeer, FromSignalHost,
         500, true, blastAll},
        {"1,000/s from before the call; the studio sends from a host not known", StreamHoldPeer, FromElsewhere, 500,
         true, blastAll},
        {"1,000/s from before the call, then one every 2 s", StreamHoldPeer, FromElsewhere, 500, true,
         blastThenTrickle},
        {"1,000/s from before the call, stops, then 3 packets", StreamHoldPeer, FromElsewhere, 2500, true,
         blastThenThree},
        {"1,000/s from before the call while the studio has not started yet", StreamHoldPeer, FromElsewhere, 4000,
         true, blastAll},
        {"1,000/s from after the answer, before the studio's first packet", StreamHoldPeer, FromSignalHost, 1000,
         false, blastBeforeStudio},
        {"1,000/s during the call", StreamHoldPeer, FromSignalHost, 0, false, blastDuringCall},
        {"1,000/s during the call; the studio sends from a host not known", StreamHoldPeer, FromElsewhere, 0, false,
         blastDuringCall},
        {"cloning: 1,000/s from before the call", StreamHoldSsrc, FromSdpAddress, 500, true, blastAll, true},
        {"cloning: 1,000/s from after the answer, before the studio's first packet", StreamHoldSsrc, FromSdpAddress,
         1000, false, blastBeforeStudio, true},
        {"cloning: one every 2 s", StreamHoldSsrc, FromSdpAddress, 0, false, trickle, true},
        {"cloning: 1,000/s during the call", StreamHoldSsrc, FromSdpAddress, 0, false, blastDuringCall, true},
    };
    for (const StandingCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Heard heard = PlayCall(c);
        std::printf("[ measure  ] %s: studio heard %.1f %%, stranger heard %.1f %%\n", c.name, 100 * heard.studio,
                    100 * heard.stranger);
        EXPECT_GE(heard.studio, kStudioHeardAtLeast);
        EXPECT_LE(heard.stranger, kStrangerHeardAtMost);
    }
}

} // namespace streamstandingtest
