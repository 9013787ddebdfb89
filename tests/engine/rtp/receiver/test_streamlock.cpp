// A fixed-address link holds to the first stream it plays. The studio sends
// a 1 kHz tone from its address and port while a second stream comes from
// the same address (another port, the same port with another SSRC, a copy
// of the studio's SSRC, garbage) twice as often: the output plays the
// studio's tone through, without a gap and without a trace of the other
// stream. A restarted studio, whose new stream comes alone once the old one
// ended, is heard. A studio that clones its stream over two lines is held by
// its SSRC: the copies from its second line fill the first one's losses. In
// simulated time, with an output device that plays 10 ms periods.
#include "engine/base/datagramsource.h"
#include "engine/base/engineparam.h"
#include "engine/rtp/receiver.h"
#include "receivertesthelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

using namespace receivertest;

// Names of this file alone: the program compiles its files in batches.
namespace streamlocktest {

constexpr int32_t kOutputRate = Played::kRate;
constexpr int32_t kPeriodFrames = int32_t(Played::kPeriodFrames); // 10 ms
constexpr int32_t kL16Mono = 11;
constexpr double kStudioHz = 1000.0;
constexpr double kOtherHz = 3000.0; // a whole number of cycles in a period, as the studio's
constexpr int64_t kRunMs = 4000;
constexpr int64_t kStudioStopsMs = 2000; // when the studio restarts
constexpr uint16_t kStudioPort = 5004;
constexpr uint16_t kOtherPort = 5006;
constexpr uint32_t kStudioSsrc = 0x11223344;
constexpr uint32_t kOtherSsrc = 0x55667788;
// The studio sends at whole 10 ms, the other stream at 3 ms past every 5 ms:
// a hold-up from here comes right after the reader took one of the other
// stream's datagrams, with the next one queued ahead of the studio's, and by
// the time that one is read the other stream's run seems to have lasted the
// whole hold-up.
constexpr int64_t kHoldUpFromMs = 1504;

// One stream from one source: a tone in L16 packets of packetMs, or garbage.
struct Stream {
    DatagramSource source;
    RtpOptions options;
    double hz = 0; // 0: garbage
    int32_t packetMs = 10;
    int32_t sequence = 0;
    int64_t frame = 0;
    uint32_t noise = 12345;

    std::vector<uint8_t> Next()
    {
        if (hz == 0) {
            // Anything of a plausible size, whatever its first bytes say.
            noise = noise * 1103515245u + 12345u;
            std::vector<uint8_t> bytes(100 + (noise >> 16) % 800);
            for (uint8_t& b : bytes) {
                noise = noise * 1103515245u + 12345u;
                b = uint8_t(noise >> 24);
            }
            return bytes;
        }
        return Rtp(sequence++, L16TonePayload(hz, &frame, packetMs), options);
    }
};

enum OtherStream {
    OtherTone,    // the other tone, a packet every 5 ms all along
    OtherGarbage, // a datagram every 5 ms all along
    // A copy of each of the studio's packets from another line, whose own
    // path loses every third packet.
    OtherCopies,
    // The studio stops at kStudioStopsMs; 50 ms later the other tone starts,
    // a packet every 10 ms: the studio's codec restarted.
    OtherRestart,
};

struct LockCase {
    const char* name;
    int32_t hold; // StreamHold
    uint8_t otherHost; // 1: the studio's address; 2: its second line
    uint16_t otherPort;
    uint32_t otherSsrc;
    OtherStream other;
    // The datagram thread is held up this long at kHoldUpFromMs while both
    // streams queue, then reads what came in one go.
    int64_t holdUpMs;
};

Played PlayLink(const LockCase& c)
{
    ReceiverOnDevice link(kOutputRate, 2, 40);
    ReceiverSetParam(link.receiver, ParamStreamLock, c.hold);

    Stream studio;
    studio.source = TestHostSource(1, kStudioPort);
    studio.options = WithType(kL16Mono);
    studio.options.ssrc = kStudioSsrc;
    studio.hz = kStudioHz;
    studio.sequence = 100;
    Stream other;
    other.source = TestHostSource(c.otherHost, c.otherPort);
    other.options = WithType(kL16Mono);
    other.options.ssrc = c.otherSsrc;
    other.hz = c.other == OtherGarbage ? 0 : kOtherHz;
    other.sequence = 30000;
    other.packetMs = c.other == OtherRestart ? 10 : 5;
    const int64_t otherFromMs = c.other == OtherRestart ? kStudioStopsMs + 50 : 3;
    const int64_t studioUntilMs = c.other == OtherRestart ? kStudioStopsMs : kRunMs;

    struct Queued {
        std::vector<uint8_t> bytes;
        DatagramSource source;
    };
    std::deque<Queued> queued;
    Played played;
    const int64_t startMs = SimulatedMs().load();
    for (int64_t ms = 0; ms < kRunMs; ++ms) {
        SimulatedMs() = startMs + ms;
        // Each datagram says when it came, as the host's loop tells it.
        studio.source.arrivedMs = other.source.arrivedMs = SimulatedMs().load();
        if (ms < studioUntilMs && ms % studio.packetMs == 0) {
            const std::vector<uint8_t> packet = studio.Next();
            const bool lost = c.other == OtherCopies && studio.sequence % 3 == 0;
            if (!lost)
                queued.push_back({packet, studio.source});
            if (c.other == OtherCopies)
                queued.push_back({packet, other.source});
        }
        if (c.other != OtherCopies && ms >= otherFromMs && (ms - otherFromMs) % other.packetMs == 0)
            queued.push_back({other.Next(), other.source});
        const bool heldUp = ms >= kHoldUpFromMs && ms < kHoldUpFromMs + c.holdUpMs;
        while (!heldUp && !queued.empty()) {
            const Queued& q = queued.front();
            ReceiveDatagram(link.receiver, q.bytes.data(), int32_t(q.bytes.size()), &q.source);
            queued.pop_front();
        }
        if (ms % 10 == 9)
            link.device.Pull(kPeriodFrames, &played.out);
    }
    return played;
}

TEST(StreamLock, TheOutputCarriesOnlyTheStreamTheLinkHolds)
{
    const LockCase cases[] = {
        {"another port, another SSRC", StreamHoldSender, 1, kOtherPort, kOtherSsrc, OtherTone, 0},
        {"the studio's port, another SSRC", StreamHoldSender, 1, kStudioPort, kOtherSsrc, OtherTone, 0},
        {"another port, the studio's SSRC", StreamHoldSender, 1, kOtherPort, kStudioSsrc, OtherTone, 0},
        {"garbage from another port", StreamHoldSender, 1, kOtherPort, 0, OtherGarbage, 0},
        {"garbage from the studio's port", StreamHoldSender, 1, kStudioPort, 0, OtherGarbage, 0},
        {"both queued while the reader was held up", StreamHoldSender, 1, kOtherPort, kOtherSsrc, OtherTone, 400},
        {"a restarted studio on another port", StreamHoldSender, 1, kOtherPort, kOtherSsrc, OtherRestart, 0},
        {"a cloned stream: another SSRC on the second line", StreamHoldSsrc, 2, kOtherPort, kOtherSsrc, OtherTone, 0},
        {"a cloned stream: the copies fill the first line's losses", StreamHoldSsrc, 2, kOtherPort, kStudioSsrc,
         OtherCopies, 0},
    };
    for (const LockCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Played played = PlayLink(c);
        ASSERT_EQ(played.Periods(), size_t(kRunMs / 10));
        // The studio's tone from the end of the prefill: periods that carry it
        // and nothing else.
        const size_t firstPeriod = 50;
        const size_t studioEnd = c.other == OtherRestart ? size_t(kStudioStopsMs / 10) : played.Periods();
        // The hold-up and the stream's new start.
        const size_t holdUpFrom = size_t(kHoldUpFromMs / 10);
        const size_t holdUpEnd = size_t((kHoldUpFromMs + c.holdUpMs) / 10) + 50;
        size_t gaps = 0;
        for (size_t p = firstPeriod; p < studioEnd; ++p) {
            if (c.holdUpMs > 0 && p >= holdUpFrom && p < holdUpEnd)
                continue; // the output ran dry while nothing was read
            if (played.Share(p, kStudioHz) < 0.95)
                ++gaps;
        }
        EXPECT_EQ(gaps, 0u) << "periods without the studio's clean tone";
        if (c.other != OtherRestart) {
            // A period where the studio's tone breaks off (the hold-up) has a
            // little of every frequency; one with the other tone in it, much.
            size_t otherPlayed = 0;
            for (size_t p = 0; p < played.Periods(); ++p)
                otherPlayed += played.Share(p, kOtherHz) >= 0.05 ? 1 : 0;
            EXPECT_EQ(otherPlayed, 0u) << "periods with the other stream in them";
            continue;
        }
        // The restarted studio is heard within a second, and on to the end.
        size_t heard = 0;
        for (size_t p = studioEnd; p < played.Periods() && heard == 0; ++p)
            if (played.Share(p, kOtherHz) > 0.95)
                heard = p;
        ASSERT_GT(heard, 0u) << "the restarted studio was never heard";
        EXPECT_LE(heard - studioEnd, 100u);
        for (size_t p = heard; p < played.Periods(); ++p)
            EXPECT_GT(played.Share(p, kOtherHz), 0.95) << "period " << p;
    }
}

} // namespace streamlocktest
