// What a SIP link's return plays while others send to its media port. The
// studio sends a 1 kHz tone from the address and port its SDP named (or,
// behind a NAT, from another one) while a second sender sends too: a stranger
// with its own SSRC, a stranger copying the studio's SSRC a little ahead of
// its numbers, RTCP on the media port, malformed datagrams, or a burst of the
// studio's own SSRC with numbers far from its own. The output plays the
// studio's tone through, without a gap and without a trace of the other
// sender. A studio that restarts (new numbers, or a new SSRC) is heard again
// within a second. In simulated time, with an output device that plays 10 ms
// periods.
#include "engine/base/datagramsource.h"
#include "engine/base/engineparam.h"
#include "engine/rtp/receiver.h"
#include "engine/rtp/streamlock.h"
#include "receivertesthelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <vector>

using namespace receivertest;

// Names of this file alone: the program compiles its files in batches.
namespace streamguardtest {

constexpr int32_t kOutputRate = Played::kRate;
constexpr int32_t kPeriodFrames = int32_t(Played::kPeriodFrames); // 10 ms
constexpr int32_t kL16Mono = 11;
constexpr double kStudioHz = 1000.0;
constexpr double kOtherHz = 3000.0;
constexpr double kRestartHz = 2000.0; // the restarted studio's: a block repeated for a loss is no restart
constexpr int64_t kRunMs = 6000;
constexpr int64_t kBurstFromMs = 1000;
constexpr int64_t kBurstUntilMs = 4000;
constexpr int64_t kStudioStopsMs = 2000; // when the studio restarts
constexpr uint16_t kStudioPort = 5004;
constexpr uint32_t kStudioSsrc = 0x11223344;
constexpr uint32_t kOtherSsrc = 0x55667788;

// A sender report and a source description in one compound datagram, as a
// peer that multiplexes RTCP with its media sends them.
std::vector<uint8_t> RtcpReport(uint32_t count)
{
    std::vector<uint8_t> bytes(28 + 20);
    bytes[0] = 0x80;
    bytes[1] = 200; // SR
    WriteBe16(&bytes[2], 6);
    std::memcpy(&bytes[4], &kStudioSsrc, 4);
    WriteBe32(&bytes[8], 0xE1A2B3C4u + count);  // NTP seconds
    WriteBe32(&bytes[12], count * 0x01000000u); // NTP fraction
    WriteBe32(&bytes[16], count * 441u);
    WriteBe32(&bytes[20], count);
    WriteBe32(&bytes[24], count * 882u);
    uint8_t* sdes = &bytes[28];
    sdes[0] = 0x81;
    sdes[1] = 202; // SDES
    WriteBe16(&sdes[2], 4);
    std::memcpy(&sdes[4], &kStudioSsrc, 4);
    sdes[8] = 1; // CNAME
    sdes[9] = 6;
    std::memcpy(&sdes[10], "studio", 6);
    return bytes;
}

// The studio's SSRC and next number in a datagram that is no valid RTP.
std::vector<uint8_t> Malformed(int32_t sequence, int32_t kind)
{
    RtpOptions options = WithType(kL16Mono);
    options.ssrc = kStudioSsrc;
    std::vector<uint8_t> bytes = Rtp(sequence, std::vector<uint8_t>(40, 0x55), options);
    switch (kind % 3) {
    case 0:
        bytes[0] |= 0x0F; // fifteen CSRCs in a 52-byte datagram
        break;
    case 1:
        bytes[0] |= 0x10; // an extension of 0x5555 words
        break;
    default:
        bytes[0] |= 0x20; // more padding than the datagram holds
        bytes.back() = 200;
        break;
    }
    return bytes;
}

enum OtherKind {
    OtherTone,      // the other tone in RTP packets
    OtherCopy,      // the other tone with the studio's SSRC, its numbers 5 ahead of the studio's
    OtherRtcp,      // RTCP reports
    OtherMalformed, // malformed datagrams with the studio's SSRC and numbers
    OtherBurst,     // the studio's SSRC, numbers far from its own (see SequenceBurst)
    OtherRestart,   // the studio stops at kStudioStopsMs; 50 ms later it sends again (see restart)
};

enum SequenceBurst {
    BurstNone,
    BurstHalfway,   // half the number space ahead and back again, in turn
    BurstRunAhead,  // a run of numbers from `burstAhead` ahead of the studio's
    BurstScattered, // each 1000 to 4000 ahead
};

struct GuardCase {
    const char* name;
    int32_t hold;               // StreamHold
    bool studioFromPeer;        // false: the studio sends from behind a NAT
    int64_t studioFromMs;       // when the studio's first packet comes
    OtherKind other;
    uint8_t otherHost;          // 1: the studio's address
    uint16_t otherPort;
    int64_t otherEveryMs;       // one datagram of the other sender every ...
    int64_t otherFromMs, otherUntilMs;
    SequenceBurst burst;
    int32_t burstAhead;
    bool restartSsrc;           // the restarted studio's new SSRC (else the same, with new numbers)
    // The studio's sender held up on a loaded machine: every stallEveryMs
    // from kBurstFromMs it sends nothing for stallMs, then what it held back
    // in one go (0: never).
    int64_t stallEveryMs = 0;
    int64_t stallMs = 0;
};

Played PlayLink(const GuardCase& c)
{
    ReceiverOnDevice link(kOutputRate, 2, 40);
    ReceiverSetParam(link.receiver, ParamStreamLock, c.hold);

    DatagramSource studio = TestHostSource(1, kStudioPort, c.studioFromPeer);
    DatagramSource other = TestHostSource(c.otherHost, c.otherPort, c.otherHost == 1 && c.otherPort == kStudioPort
                                                                 ? c.studioFromPeer
                                                                 : false);
    RtpOptions studioOptions = WithType(kL16Mono);
    studioOptions.ssrc = kStudioSsrc;
    RtpOptions otherOptions = WithType(kL16Mono);
    otherOptions.ssrc = c.other == OtherTone ? kOtherSsrc : kStudioSsrc;
    int32_t studioSequence = 100;
    int32_t otherSequence = 30000;
    int64_t studioFrame = 0;
    int64_t otherFrame = 0;
    uint32_t count = 0;
    uint32_t noise = 12345;

    struct Queued {
        std::vector<uint8_t> bytes;
        DatagramSource source;
    };
    std::deque<Queued> queued;
    std::deque<std::vector<uint8_t>> heldBack; // the studio's, not yet sent
    Played played;
    const int64_t startMs = SimulatedMs().load();
    const int64_t studioUntilMs = c.other == OtherRestart ? kStudioStopsMs : kRunMs;
    for (int64_t ms = 0; ms < kRunMs; ++ms) {
        SimulatedMs() = startMs + ms;
        studio.arrivedMs = other.arrivedMs = SimulatedMs().load();
        double studioHz = kStudioHz;
        if (c.other == OtherRestart && ms >= kStudioStopsMs)
            studioHz = kRestartHz;
        if (c.other == OtherRestart && ms == kStudioStopsMs + 50) {
            if (c.restartSsrc)
                studioOptions.ssrc = kOtherSsrc;
            else
                studioSequence += 20000;
        }
        const bool studioSends = ms >= c.studioFromMs && (ms < studioUntilMs || ms >= kStudioStopsMs + 50);
        if (studioSends && ms % 10 == 0)
            heldBack.push_back(Rtp(studioSequence++, L16TonePayload(studioHz, &studioFrame), studioOptions));
        const bool stalled = c.stallEveryMs > 0 && ms >= kBurstFromMs
                          && (ms - kBurstFromMs) % c.stallEveryMs < c.stallMs;
        for (; !stalled && !heldBack.empty(); heldBack.pop_front())
            queued.push_back({heldBack.front(), studio});
        const bool otherSends = c.other != OtherRestart && ms >= c.otherFromMs && ms < c.otherUntilMs
                             && (ms - c.otherFromMs) % c.otherEveryMs == 0;
        if (otherSends) {
            ++count;
            switch (c.other) {
            case OtherTone: {
                int32_t number = otherSequence++;
                if (c.burst == BurstHalfway)
                    number = 30000 + int32_t(count / 2) + (count % 2 ? 32768 : 0);
                queued.push_back({Rtp(number, L16TonePayload(kOtherHz, &otherFrame), otherOptions), other});
                break;
            }
            case OtherCopy:
                queued.push_back({Rtp(studioSequence + 5, L16TonePayload(kOtherHz, &otherFrame), otherOptions), other});
                break;
            case OtherRtcp:
                queued.push_back({RtcpReport(count), other});
                break;
            case OtherMalformed:
                queued.push_back({Malformed(studioSequence, int32_t(count)), other});
                break;
            case OtherBurst: {
                int32_t number = studioSequence;
                if (c.burst == BurstHalfway) {
                    number += count % 2 ? 16384 : 49152;
                } else if (c.burst == BurstRunAhead) {
                    number = 100 + c.burstAhead + int32_t(count);
                } else {
                    noise = noise * 1103515245u + 12345u;
                    number += 1000 + int32_t((noise >> 16) % 3001);
                }
                queued.push_back({Rtp(number, L16TonePayload(kOtherHz, &otherFrame), otherOptions), other});
                break;
            }
            case OtherRestart:
                break;
            }
        }
        while (!queued.empty()) {
            const Queued& q = queued.front();
            ReceiveDatagram(link.receiver, q.bytes.data(), int32_t(q.bytes.size()), &q.source);
            queued.pop_front();
        }
        if (ms % 10 == 9)
            link.device.Pull(kPeriodFrames, &played.out);
    }
    return played;
}

TEST(StreamGuard, TheReturnCarriesOnlyTheStudio)
{
    // {name, hold, studio from the SDP address, studio from ms, other, its host, port, every ms, from, until,
    //  burst, ahead, restart with a new SSRC}
    const GuardCase cases[] = {
        {"a stranger's own SSRC at 10 packets/s", StreamHoldPeer, true, 0, OtherTone, 2, 40000, 100, 3, kRunMs,
         BurstNone, 0, false},
        {"a stranger's own SSRC at 200 packets/s", StreamHoldPeer, true, 0, OtherTone, 2, 40000, 5, 3, kRunMs,
         BurstNone, 0, false},
        {"a stranger that sent first", StreamHoldPeer, true, 500, OtherTone, 2, 40000, 5, 3, kRunMs, BurstNone, 0,
         false},
        {"a stranger copying the studio's SSRC a little ahead", StreamHoldPeer, true, 0, OtherCopy, 2, 40000, 10, 3,
         kRunMs, BurstNone, 0, false},
        {"the studio's SSRC from its own address, another port", StreamHoldPeer, true, 0, OtherCopy, 1, 5006, 10, 3,
         kRunMs, BurstNone, 0, false},
        {"behind a NAT: a stranger's own SSRC", StreamHoldPeer, false, 0, OtherTone, 2, 40000, 5, 3, kRunMs,
         BurstNone, 0, false},
        {"behind a NAT: a stranger copying the studio's SSRC", StreamHoldPeer, false, 0, OtherCopy, 2, 40000, 10, 3,
         kRunMs, BurstNone, 0, false},
        {"RTCP at 1000/s on the media port", StreamHoldPeer, true, 0, OtherRtcp, 1, kStudioPort, 1, kBurstFromMs,
         kBurstUntilMs, BurstNone, 0, false},
        {"RTCP at 1000/s, no stream held", StreamHoldOff, true, 0, OtherRtcp, 1, kStudioPort, 1, kBurstFromMs,
         kBurstUntilMs, BurstNone, 0, false},
        {"malformed datagrams with the studio's SSRC", StreamHoldPeer, true, 0, OtherMalformed, 1, kStudioPort, 10, 5,
         kRunMs, BurstNone, 0, false},
        {"numbers half the space away, back and forth", StreamHoldPeer, true, 0, OtherBurst, 1, kStudioPort, 2,
         kBurstFromMs, kBurstUntilMs, BurstHalfway, 0, false},
        {"a run 1000 ahead", StreamHoldPeer, true, 0, OtherBurst, 1, kStudioPort, 2, kBurstFromMs, kBurstUntilMs,
         BurstRunAhead, 1000, false},
        {"a run 4000 ahead", StreamHoldPeer, true, 0, OtherBurst, 1, kStudioPort, 2, kBurstFromMs, kBurstUntilMs,
         BurstRunAhead, 4000, false},
        {"numbers 1000 to 4000 ahead", StreamHoldPeer, true, 0, OtherBurst, 1, kStudioPort, 2, kBurstFromMs,
         kBurstUntilMs, BurstScattered, 0, false},
        {"a run 32768 ahead, no stream held", StreamHoldOff, true, 0, OtherBurst, 1, kStudioPort, 2, kBurstFromMs,
         kBurstUntilMs, BurstRunAhead, 32768, false},
        {"a restarted studio: new numbers", StreamHoldPeer, true, 0, OtherRestart, 1, kStudioPort, 10, 0, 0,
         BurstNone, 0, false},
        {"a restarted studio: a new SSRC", StreamHoldPeer, true, 0, OtherRestart, 1, kStudioPort, 10, 0, 0,
         BurstNone, 0, true},
        // The studio's sender held up 300 ms each second while a stranger on
        // another address sends 500 packets/s, half the number space apart in
        // turn; the studio's SDP names an address it does not send from.
        {"a held-up studio behind a NAT, a stranger at 500/s", StreamHoldPeer, false, 0, OtherTone, 2, 40000, 2, 3,
         kRunMs, BurstHalfway, 0, false, 1000, 300},
        {"a held-up studio behind a NAT, held up 1.5 s", StreamHoldPeer, false, 0, OtherTone, 2, 40000, 2, 3,
         kRunMs, BurstNone, 0, false, 2500, 1500},
        {"a held-up studio, a stranger at 500/s", StreamHoldPeer, true, 0, OtherTone, 2, 40000, 2, 3, kRunMs,
         BurstHalfway, 0, false, 1000, 300},
    };
    for (const GuardCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Played played = PlayLink(c);
        ASSERT_EQ(played.Periods(), size_t(kRunMs / 10));
        const size_t firstPeriod = size_t(c.studioFromMs / 10) + 50; // after the prefill
        const size_t studioEnd = c.other == OtherRestart ? size_t(kStudioStopsMs / 10) : played.Periods();
        size_t clean = 0;
        size_t lastGap = 0;
        size_t judged = 0;
        for (size_t p = firstPeriod; p < studioEnd; ++p) {
            // While the studio is held up, and until it plays at its delay
            // again, the output has nothing of it to play.
            const int64_t pMs = int64_t(p) * 10;
            if (c.stallEveryMs > 0 && pMs >= kBurstFromMs
                && (pMs - kBurstFromMs) % c.stallEveryMs < c.stallMs + 500)
                continue;
            ++judged;
            if (played.Share(p, kStudioHz) >= 0.95)
                ++clean;
            else
                lastGap = p;
        }
        std::printf("[ measure  ] %s: clean %.1f %%, last gap at %.2f s\n", c.name, 100.0 * double(clean) / double(judged),
                    lastGap ? double(lastGap) / 100.0 : 0.0);
        EXPECT_EQ(clean, judged) << "periods without the studio's clean tone; the last at " << lastGap;
        if (c.other != OtherRestart) {
            size_t otherPlayed = 0;
            // A stranger that sends before the studio's first packet is the
            // first source there is: heard until the studio's own address sends.
            for (size_t p = c.studioFromMs > 0 ? firstPeriod : 0; p < played.Periods(); ++p)
                otherPlayed += played.Share(p, kOtherHz) >= 0.05 ? 1 : 0;
            EXPECT_EQ(otherPlayed, 0u) << "periods with the other sender in them";
            continue;
        }
        // The restarted studio is heard within a second, and on to the end.
        size_t heard = 0;
        for (size_t p = studioEnd; p < played.Periods() && heard == 0; ++p)
            if (played.Share(p, kRestartHz) > 0.95)
                heard = p;
        ASSERT_GT(heard, 0u) << "the restarted studio was never heard";
        EXPECT_LE(heard - studioEnd, 100u);
        for (size_t p = heard; p < played.Periods(); ++p)
            EXPECT_GT(played.Share(p, kRestartHz), 0.95) << "period " << p;
    }
}

// A stream's numbers, packet by packet: what lies near them is taken, what
// lies far off is refused unless the stream's numbers start again there (two
// in sequence once the old ones stopped for the quiet time).
TEST(StreamGuard, SequenceNumbersFarFromTheStreamsAreRefusedUntilItStartsAgain)
{
    constexpr int64_t kQuietMs = 250;
    struct Step {
        int32_t sequence;
        int64_t atMs;
        SequenceVerdict verdict;
        bool otherSsrc = false;
    };
    struct Run {
        const char* name;
        std::vector<Step> steps;
    };
    const Run runs[] = {
        {"in order, a gap of 100, 100 late, a copy",
         {{1000, 0, SequenceTaken}, {1001, 10, SequenceTaken}, {1101, 20, SequenceTaken}, {1001, 30, SequenceTaken},
          {1101, 40, SequenceTaken}, {1102, 50, SequenceTaken}}},
        {"a gap of 101, 101 late",
         {{1000, 0, SequenceTaken}, {1101, 10, SequenceRefused}, {899, 20, SequenceRefused},
          {1001, 30, SequenceTaken}}},
        {"across the wrap",
         {{65534, 0, SequenceTaken}, {65535, 10, SequenceTaken}, {0, 20, SequenceTaken}, {65500, 30, SequenceTaken},
          {50, 40, SequenceTaken}}},
        {"half the space away and back, in sequence, while the stream goes on",
         {{1000, 0, SequenceTaken}, {33768, 1, SequenceRefused}, {33769, 2, SequenceRefused},
          {1001, 10, SequenceTaken}, {33770, 11, SequenceRefused}, {33771, 12, SequenceRefused},
          {1002, 20, SequenceTaken}}},
        {"1000 to 4000 ahead, in sequence, while the stream goes on",
         {{1000, 0, SequenceTaken}, {2000, 50, SequenceRefused}, {2001, 60, SequenceRefused},
          {1001, 100, SequenceTaken}, {5001, 150, SequenceRefused}, {5002, 160, SequenceRefused},
          {1002, 200, SequenceTaken}}},
        {"the quiet time to the ms",
         {{1000, 0, SequenceTaken}, {3000, 100, SequenceRefused}, {3001, 249, SequenceRefused},
          {3002, 250, SequenceNewPoint}}},
        {"a restarted sender: two in sequence once the old numbers stopped",
         {{1000, 0, SequenceTaken}, {1001, 10, SequenceTaken}, {40000, 100, SequenceRefused},
          {40001, 200, SequenceRefused}, {40003, 270, SequenceRefused}, {40004, 280, SequenceNewPoint},
          {40005, 290, SequenceTaken}, {1002, 300, SequenceRefused}}},
        {"numbers going back once the old ones stopped",
         {{1000, 0, SequenceTaken}, {500, 300, SequenceRefused}, {501, 310, SequenceNewPoint},
          {502, 320, SequenceTaken}}},
        {"another stream starts afresh",
         {{1000, 0, SequenceTaken}, {40000, 10, SequenceTaken, true}, {40001, 20, SequenceTaken, true},
          {1001, 30, SequenceTaken}}},
    };
    for (const Run& run : runs) {
        SCOPED_TRACE(run.name);
        SequenceCheck check;
        StreamIdentity studio;
        studio.ssrc = kStudioSsrc;
        studio.source = TestHostSource(1, kStudioPort, true);
        StreamIdentity other = studio;
        other.ssrc = kOtherSsrc;
        for (const Step& step : run.steps)
            EXPECT_EQ(SequenceAdmits(&check, step.otherSsrc ? other : studio, step.sequence, step.atMs, kQuietMs),
                      step.verdict)
                << "number " << step.sequence << " at " << step.atMs << " ms";
    }
}

// Which stream the lock lets through, datagram by datagram, when the held
// one pauses: another stream of its host takes over after the quiet time,
// one of another host only after kOtherHostQuietMs; a stream given up that
// comes again as a stream is held again, and the one that took over from it
// is refused from then on. A trickle of datagrams keeps no stream out and
// takes none back.
TEST(StreamGuard, APausedStreamIsNotGivenUpToAStranger)
{
    constexpr int64_t kQuietMs = 250;
    enum Who { Studio, SameHost, OtherHost };
    struct Step {
        Who who;
        int64_t atMs;
        bool admitted;
    };
    struct Run {
        const char* name;
        bool studioFromPeer;
        std::vector<Step> steps;
    };
    const Run runs[] = {
        {"another host: not after the quiet time, after kOtherHostQuietMs",
         false,
         {{Studio, 0, true}, {OtherHost, 10, false}, {OtherHost, 300, false}, {OtherHost, 2999, false},
          {OtherHost, 3010, true}, {Studio, 9000, false}}},
        {"the studio's host: after the quiet time",
         false,
         {{Studio, 0, true}, {SameHost, 10, false}, {SameHost, 260, true}, {Studio, 5300, false}}},
        // Taken back by a run of kTakeBackDatagrams lasting kRunSpanMs.
        {"the held stream comes again: held again, the other refused for good",
         false,
         {{Studio, 0, true}, {SameHost, 10, false}, {SameHost, 260, true}, {Studio, 400, false},
          {Studio, 425, false}, {Studio, 450, false}, {Studio, 475, false}, {Studio, 500, true},
          {SameHost, 510, false}, {SameHost, 1000, false}, {SameHost, 20000, false}, {Studio, 20010, true}}},
        {"another host, the studio away longer than kOtherHostQuietMs and back",
         false,
         {{Studio, 0, true}, {OtherHost, 10, false}, {OtherHost, 3010, true}, {Studio, 3500, false},
          {Studio, 3525, false}, {Studio, 3550, false}, {Studio, 3575, false}, {Studio, 3600, true},
          {OtherHost, 3610, false}, {OtherHost, 9000, false}}},
        {"a trickle of the held stream breaks no other stream's run",
         false,
         {{Studio, 0, true}, {OtherHost, 10, false}, {Studio, 1000, true}, {OtherHost, 1010, false},
          {Studio, 2000, true}, {OtherHost, 2010, false}, {OtherHost, 3010, true}, {Studio, 3020, false}}},
        {"a few datagrams of the stream given up take nothing back",
         false,
         {{Studio, 0, true}, {OtherHost, 10, false}, {OtherHost, 3010, true}, {Studio, 3100, false},
          {Studio, 3110, false}, {Studio, 3120, false}, {OtherHost, 3130, true}, {Studio, 5000, false},
          {OtherHost, 5010, true}}},
        {"the studio from its SDP address: never given up",
         true,
         {{Studio, 0, true}, {SameHost, 10, false}, {OtherHost, 20, false}, {SameHost, 5000, false},
          {OtherHost, 5010, false}}},
    };
    for (const Run& run : runs) {
        SCOPED_TRACE(run.name);
        StreamLock lock;
        StreamLockSwitch(&lock, StreamHoldPeer);
        ASSERT_EQ(StreamLockFollow(&lock), StreamHoldPeer);
        StreamIdentity studio;
        studio.ssrc = kStudioSsrc;
        studio.source = TestHostSource(1, kStudioPort, run.studioFromPeer);
        StreamIdentity sameHost;
        sameHost.ssrc = kOtherSsrc;
        sameHost.source = TestHostSource(1, kStudioPort + 2, false);
        StreamIdentity otherHost = sameHost;
        otherHost.source = TestHostSource(2, 40000, false);
        for (const Step& step : run.steps) {
            const StreamIdentity& stream = step.who == Studio ? studio : step.who == SameHost ? sameHost : otherHost;
            const bool admitted = StreamLockAdmits(&lock, stream, step.atMs, kQuietMs);
            EXPECT_EQ(admitted, step.admitted) << "stream " << int(step.who) << " at " << step.atMs << " ms";
            if (admitted)
                StreamLockStored(&lock, stream);
        }
    }
}

} // namespace streamguardtest
