// The receiver as the engine drives it: datagrams in, decoded blocks out,
// single-threaded here (the threaded hand-over has its own tests).
#include "engine/base/codectable.h"
#include "engine/rtp/receiver.h"
#include "engine/rtp/receiverdecoder.h"
#include "receivertesthelpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace receivertest;

namespace {

constexpr int32_t kFrames = 256; // frames per L16 packet

struct ReceiverFixture : ::testing::Test {
    EngineSettings settings;
    DecodedPool* pool = nullptr;
    Receiver* receiver = nullptr;
    OutputDevice device;
    int32_t nextSequence = 1000;
    int64_t nextFrame = 0;

    void Make(int32_t protocol, int32_t outputRate, int32_t outputChannels, int32_t baseJitterMs, int32_t rangeMs = 0,
              int32_t latencyMs = 20)
    {
        Destroy();
        PlainRtpSettings(&settings, outputRate, outputChannels, baseJitterMs, rangeMs);
        settings.protocol = protocol;
        settings.latencyMs = latencyMs;
        pool = DecodedPoolCreate();
        receiver = ReceiverCreate(&settings, pool);
        ReceiverSetClock(receiver, SimulatedClock);
        device = OutputDevice();
        device.receiver = receiver;
        device.channels = outputChannels;
    }
    void SetUp() override { Make(32, 44100, 1, 20); }
    void Destroy()
    {
        ReceiverDestroy(receiver);
        DecodedPoolDestroy(pool);
        receiver = nullptr;
        pool = nullptr;
    }
    void TearDown() override { Destroy(); }

    // The next L16 packet of the test signal (not yet sent).
    std::vector<uint8_t> NextPacket(int32_t channels = 1)
    {
        auto p = Rtp(nextSequence++, L16Payload(nextFrame, kFrames, channels),
                     WithType(channels == 1 ? 11 : 10));
        nextFrame += kFrames;
        return p;
    }
    void SendPackets(int count, int32_t channels = 1)
    {
        for (int i = 0; i < count; ++i) {
            ASSERT_EQ(Store(receiver, NextPacket(channels)), ReceiveStored);
            SimulatedMs() += 6;
        }
    }
    LinkStats Stats()
    {
        LinkStats s;
        ReceiverGetLinkStats(receiver, &s);
        return s;
    }
};

// The output sample of frame f of the test signal (`streamChannels` sent) in
// output channel 0.
int32_t Expected(int64_t f, int32_t streamChannels, int32_t outputChannels)
{
    const int32_t left = SignalAt(f, 0) * 65536;
    if (streamChannels == 2 && outputChannels == 1)
        return left / 2 + (SignalAt(f, 1) * 65536) / 2;
    return left;
}

// Where frame `first` of the test signal starts in out, or -1.
int64_t FindStart(const std::vector<int32_t>& out, int32_t channels, int64_t first = 0, int32_t streamChannels = 1)
{
    const int32_t a = Expected(first, streamChannels, channels);
    const int32_t b = Expected(first + 1, streamChannels, channels);
    for (size_t i = 0; i + 2 * channels <= out.size(); i += channels)
        if (out[i] == a && out[i + channels] == b)
            return int64_t(i / channels);
    return -1;
}

TEST_F(ReceiverFixture, HostileDatagramsGetTheirCodes)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> datagram;
        int32_t result;
    };
    const std::vector<uint8_t> payload = L16Payload(0, 8, 1);
    std::vector<uint8_t> version1 = Rtp(1, payload);
    version1[0] = 0x40;
    std::vector<uint8_t> manyCsrc = Rtp(1, {1, 2, 3, 4, 5, 6, 7, 8});
    manyCsrc[0] = 0x8F; // 15 CSRCs claimed, 8 bytes there
    std::vector<uint8_t> extensionCut = Rtp(1, {1, 2});
    extensionCut[0] |= 0x10; // extension bit, but no room for its header
    RtpOptions longExtension;
    longExtension.extension = {'X', 'Y', 0xFF, 0xFF, 0, 0, 0, 0};
    RtpOptions csrcThenExtension;
    csrcThenExtension.csrcCount = 3;
    csrcThenExtension.extension = {'L', 'S', 0, 40, 0, 0, 0, 0}; // 40 words claimed
    std::vector<uint8_t> padded = Rtp(1, payload);
    padded[0] |= 0x20;
    padded.back() = 200; // more padding than the packet holds
    std::vector<uint8_t> mpegCut = Rtp(1, {0, 0}, WithType(14));
    // RTCP on the media port: its packet types read as payload types 72 to
    // 76 with the marker bit; their neighbours are audio types like others.
    const auto marked = [&](int32_t sequence, int32_t type) {
        RtpOptions o = WithType(type);
        o.marker = true;
        return Rtp(sequence, payload, o);
    };
    const Case cases[] = {
        {"RTCP SR", marked(1, 72), ReceiveBadHeader},
        {"RTCP RR", marked(1, 73), ReceiveBadHeader},
        {"RTCP SDES", marked(1, 74), ReceiveBadHeader},
        {"RTCP BYE", marked(1, 75), ReceiveBadHeader},
        {"RTCP APP", marked(1, 76), ReceiveBadHeader},
        {"empty", {}, ReceiveTooShort},
        {"11 bytes", std::vector<uint8_t>(11, 0x80), ReceiveTooShort},
        {"header only", Rtp(1, {}), ReceiveEmptyPayload},
        {"version 1", version1, ReceiveEmptyPayload},
        {"15 CSRCs in 20 bytes", manyCsrc, ReceiveBadHeader},
        {"extension header cut", extensionCut, ReceiveBadHeader},
        {"extension longer than packet", Rtp(1, payload, longExtension), ReceiveBadHeader},
        {"extension behind CSRCs too long", Rtp(1, payload, csrcThenExtension), ReceiveBadHeader},
        {"padding beyond packet", padded, ReceiveBadHeader},
        {"MPEG header cut", mpegCut, ReceiveBadHeader},
        {"2048 bytes", Rtp(1, std::vector<uint8_t>(2036, 0)), ReceiveTooLong},
        {"2047 bytes", Rtp(1, std::vector<uint8_t>(2035, 0)), ReceiveStored},
        {"well formed", Rtp(2, payload), ReceiveStored},
        {"type 71 with the marker", marked(3, 71), ReceiveStored},
        {"type 77 with the marker", marked(4, 77), ReceiveStored},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReceiveDatagram(receiver, c.datagram.data(), int32_t(c.datagram.size())), c.result) << c.what;
    EXPECT_EQ(ReceiveDatagram(nullptr, payload.data(), 16), ReceiveTooShort);
}

TEST_F(ReceiverFixture, MalformedPacketsLeaveTheStoreAsItIs)
{
    // Two packets wait for more to start playing; malformed ones in between
    // (anyone can send them) are dropped and leave what is stored, and the
    // peer's statistics, alone. (Counted in whole blocks: the output does not
    // say what it draws.)
    device.reportsDraw = false;
    RtpOptions stats;
    stats.extension = {'L', 'S', 0, 1, 0x00, 0x09, 0x00, 0x32}; // 9 errors, jitter 50 per mille
    ASSERT_EQ(Store(receiver, Rtp(nextSequence++, L16Payload(nextFrame, kFrames, 1), stats)), ReceiveStored);
    nextFrame += kFrames;
    SendPackets(1);
    std::vector<uint8_t> csrcs = NextPacket();
    csrcs[0] = 0x8F; // 15 CSRCs: a header longer than the 40 bytes left
    csrcs.resize(40);
    std::vector<uint8_t> padding = Rtp(nextSequence, std::vector<uint8_t>(8, 0), WithType(11));
    padding[0] |= 0x20; // more padding than the datagram holds
    padding.back() = 100;
    RtpOptions badStats;
    badStats.extension = {'L', 'S', 0, 1, 0x00, 0x77, 0x00, 0x77};
    std::vector<uint8_t> mpeg = Rtp(nextSequence, {}, badStats);
    mpeg[1] = 14; // MPEG audio without room for its 4-byte header, after statistics
    const struct {
        const char* name;
        const std::vector<uint8_t>& bytes;
    } malformed[] = {{"CSRC list", csrcs}, {"padding", padding}, {"MPEG audio header", mpeg}};
    for (const auto& m : malformed)
        EXPECT_EQ(Store(receiver, m.bytes), ReceiveBadHeader) << m.name;
    int32_t jitter = -1, errors = -1;
    ReceiverPeerStats(receiver, &jitter, &errors);
    EXPECT_EQ(errors, 9);
    EXPECT_EQ(jitter, 50);
    SendPackets(2);
    device.Pull(kFrames, nullptr);
    EXPECT_EQ(device.QueuedFrames(), 0);
    EXPECT_EQ(Stats().values[StatBuffered], 4);
    // Playing starts once the store holds the fill target and the decoded
    // target is ready: (20 ms x 44100 / 256 / 1000 = 3) + 3 packets.
    SendPackets(2);
    device.Pull(kFrames, nullptr);
    EXPECT_GT(device.QueuedFrames(), 0);
}

TEST_F(ReceiverFixture, PeerStatisticsAreReadBehindTheCsrcListAndClamped)
{
    RtpOptions o;
    o.csrcCount = 2;
    o.extension = {'L', 'S', 0, 1, 0x01, 0x02, 0x13, 0x88}; // 258 errors, jitter 5000 per mille
    ASSERT_EQ(Store(receiver, Rtp(1, L16Payload(0, 8, 1), o)), ReceiveStored);
    int32_t jitter = -1, errors = -1;
    ReceiverPeerStats(receiver, &jitter, &errors);
    EXPECT_EQ(errors, 258);
    EXPECT_EQ(jitter, 1000);
    o.extension = {'R', 'X', 0, 2, 0, 0, 0, 0, 0x00, 0x07, 0x00, 0x64};
    ASSERT_EQ(Store(receiver, Rtp(2, L16Payload(0, 8, 1), o)), ReceiveStored);
    ReceiverPeerStats(receiver, &jitter, &errors);
    EXPECT_EQ(errors, 7);
    EXPECT_EQ(jitter, 100);
}

TEST_F(ReceiverFixture, SsrcFilterKeepsToTheCurrentSender)
{
    ASSERT_EQ(Store(receiver, Rtp(1, L16Payload(0, 8, 1))), ReceiveStored);
    ReceiverSetParam(receiver, 14, 1);
    RtpOptions other;
    other.ssrc = 0x55667788;
    EXPECT_EQ(Store(receiver, Rtp(2, L16Payload(0, 8, 1), other)), ReceiveOtherSsrc);
    EXPECT_EQ(Store(receiver, Rtp(3, L16Payload(0, 8, 1))), ReceiveStored);
    ReceiverSetParam(receiver, 14, 0);
    EXPECT_EQ(Store(receiver, Rtp(4, L16Payload(0, 8, 1), other)), ReceiveStored);
    EXPECT_EQ(settings.remoteSsrc.load(), 0x55667788u);
}

TEST_F(ReceiverFixture, RelayTextMessagesAndAudioArrival)
{
    Make(37, 44100, 1, 20);
    RelayMessage message;
    EXPECT_EQ(ReceiverTakeRelayMessage(receiver, &message), RelayNone);
    RtpOptions text;
    text.payloadType = 97;
    text.ssrc = 0x40E20100; // big-endian 0x0001E240 = 123456 on the wire
    const std::string hello = "call me";
    EXPECT_EQ(Store(receiver, Rtp(1, std::vector<uint8_t>(hello.begin(), hello.end()), text)), ReceiveStored);
    EXPECT_EQ(Store(receiver, Rtp(2, {}, text)), ReceiveStored); // empty: the number is the text
    RtpOptions ignored;
    ignored.payloadType = 22;
    EXPECT_EQ(Store(receiver, Rtp(3, {1, 2, 3}, ignored)), ReceiveRelayIgnored);

    ASSERT_EQ(ReceiverTakeRelayMessage(receiver, &message), RelayText);
    EXPECT_STREQ(message.number, "123456");
    EXPECT_STREQ(message.text, "call me");
    ASSERT_EQ(ReceiverTakeRelayMessage(receiver, &message), RelayText);
    EXPECT_STREQ(message.text, "123456");
    EXPECT_EQ(ReceiverTakeRelayMessage(receiver, &message), RelayNone);

    EXPECT_EQ(Store(receiver, NextPacket()), ReceiveStored);
    EXPECT_EQ(ReceiverTakeRelayMessage(receiver, nullptr), RelayAudio);
    EXPECT_EQ(ReceiverTakeRelayMessage(receiver, nullptr), RelayNone);
}

// Over SIP a dynamic payload type is mapped through the negotiation; a type
// the SIP side left open (-2) takes the own send format and is reported back.
TEST_F(ReceiverFixture, SipLinkTakesItsFormatFromTheNegotiation)
{
    Make(34, 44100, 1, 20);
    struct Sip {
        int32_t taken = -1;
        int32_t queries = 0;
    } sip;
    ReceiverSipHooks hooks;
    hooks.context = &sip;
    hooks.query = [](void* context, SipReceiveFormat* out) {
        ++static_cast<Sip*>(context)->queries;
        out->receiveType = -2;
        return true;
    };
    hooks.takeReceiveType = [](void* context, int32_t type) { static_cast<Sip*>(context)->taken = type; };
    ReceiverSetSip(receiver, &hooks);
    std::vector<int32_t> out;
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(Store(receiver, Rtp(nextSequence++, L16Payload(nextFrame, kFrames, 1), WithType(98))),
                  ReceiveStored);
        nextFrame += kFrames;
        SimulatedMs() += 6;
        device.Pull(kFrames, &out);
    }
    EXPECT_EQ(sip.taken, 98);
    EXPECT_EQ(sip.queries, 1) << "the format is detected once";
    EXPECT_GE(FindStart(out, 1), 0) << "L16, the own send format, played sample-exact";
}

TEST_F(ReceiverFixture, StatisticsBeforeAnyPacket)
{
    const LinkStats s = Stats();
    EXPECT_EQ(s.values[StatJitterPercent], -2); // max jitter -1 against the target 50
    EXPECT_EQ(s.values[StatLatencyTargetMs], 50);
    EXPECT_EQ(s.values[StatBlocksPerSecond], 20);
    EXPECT_EQ(s.values[StatLostPackets], 0);
    EXPECT_EQ(s.values[StatCurrentLatencyMs], 20);
    EXPECT_EQ(settings.linkState.load() & 7, LinkWaiting);
}

// Packets that arrive evenly, 20 ms apart, but are read by a datagram thread
// that gets to them only every 50 ms (a loaded machine): the jitter is the
// network's, measured from when each datagram arrived as the host stamps it,
// so there is none and the delay stays at the base. Without a stamp the time
// it was read stands for its arrival and the reading's unevenness shows.
TEST_F(ReceiverFixture, JitterIsMeasuredFromWhenDatagramsArrivedNotWhenTheyWereRead)
{
    struct Case {
        const char* name;
        bool stamped;
        bool wallClockStep; // stepped forward by 5 s while five datagrams waited
    };
    // Read every 50 ms with no stamps, the reading's unevenness is the most
    // jitter the stepped stamps may show; the delay stays below its cap
    // (base and range).
    constexpr int32_t kBaseMs = 20, kRangeMs = 100;
    LinkStats unstamped{};
    for (const Case c : {Case{"stamped", true, false}, Case{"not stamped", false, false},
                         Case{"stamped across a wall clock step", true, true}}) {
        SCOPED_TRACE(c.name);
        Make(32, 44100, 1, kBaseMs, kRangeMs);
        const int64_t startMs = SimulatedMs().load();
        for (int i = 0; i < 100; ++i) {
            const int64_t arrivedMs = startMs + 20 * i - (c.wallClockStep && i >= 40 && i < 45 ? 5000 : 0);
            SimulatedMs() = startMs + (20 * i / 50 + 1) * 50;
            DatagramSource source;
            source.family = DatagramFamilyIpv4;
            source.port = 5004;
            source.address[0] = 127;
            source.address[3] = 1;
            source.arrivedMs = c.stamped ? arrivedMs : -1;
            const std::vector<uint8_t> packet = NextPacket();
            ASSERT_EQ(ReceiveDatagram(receiver, packet.data(), int32_t(packet.size()), &source), ReceiveStored);
        }
        const LinkStats s = Stats();
        if (c.wallClockStep) {
            EXPECT_LE(s.values[StatJitterPercent], unstamped.values[StatJitterPercent]);
            EXPECT_LT(s.values[StatCurrentLatencyMs], kBaseMs + kRangeMs);
        } else if (c.stamped) {
            EXPECT_EQ(s.values[StatJitterPercent], 0);
            EXPECT_EQ(s.values[StatCurrentLatencyMs], kBaseMs);
        } else {
            EXPECT_GT(s.values[StatJitterPercent], 0);
            EXPECT_GT(s.values[StatCurrentLatencyMs], kBaseMs);
            unstamped = s;
        }
    }
}

// The decoded stream equals the sent one, frame for frame, for each pairing of
// stream and output channels.
TEST_F(ReceiverFixture, L16IsDecodedSampleExactIntoTheOutputLayout)
{
    struct Case {
        int32_t streamChannels, outputChannels;
    };
    for (const Case c : {Case{1, 1}, Case{2, 2}, Case{1, 2}, Case{2, 1}}) {
        Make(32, 44100, c.outputChannels, 20);
        nextFrame = 0;
        std::vector<int32_t> out;
        for (int i = 0; i < 60; ++i) {
            SendPackets(1, c.streamChannels);
            device.Pull(kFrames, &out);
        }
        const int64_t start = FindStart(out, c.outputChannels, 0, c.streamChannels);
        ASSERT_GE(start, 0) << c.streamChannels << "->" << c.outputChannels;
        const int64_t frames = int64_t(out.size()) / c.outputChannels - start;
        ASSERT_GT(frames, 40 * kFrames);
        for (int64_t f = 0; f < frames; ++f) {
            const int32_t left = SignalAt(f, 0) * 65536;
            const int32_t right = SignalAt(f, 1) * 65536;
            int32_t expected[2] = {left, c.streamChannels == 2 ? right : left};
            if (c.outputChannels == 1 && c.streamChannels == 2)
                expected[0] = left / 2 + right / 2;
            for (int32_t ch = 0; ch < c.outputChannels; ++ch)
                ASSERT_EQ(out[size_t((start + f) * c.outputChannels + ch)], expected[ch])
                    << c.streamChannels << "->" << c.outputChannels << " frame " << f;
        }
        EXPECT_EQ(settings.netInputCodec.load(), CodecL16);
        EXPECT_EQ(settings.netInputChannels.load(), c.streamChannels);
        EXPECT_EQ(settings.netInputRate.load(), 44100);
        EXPECT_EQ(settings.netInputFlags.load() & kNetInputChanged, kNetInputChanged);
    }
}

TEST_F(ReceiverFixture, ConvertsToTheOutputRate)
{
    Make(32, 48000, 2, 20);
    device.reportsDraw = false; // every block played is a decoded packet: no lead-in of silence
    std::vector<int32_t> out;
    for (int i = 0; i < 100; ++i) {
        SendPackets(1);
        device.Pull(279, &out); // 256 x 48000 / 44100 ~ 278.6
    }
    // What the buffer still holds plays out.
    for (int i = 0; i < 20; ++i)
        device.Pull(279, &out);
    int64_t decoded = 0;
    for (DecodedBlock* b : device.blocks)
        decoded += b->frames;
    // Every packet became about 278.6 frames (minus the converter's look-ahead).
    EXPECT_NEAR(double(decoded), 100 * 256 * 48000.0 / 44100, 400);
    EXPECT_EQ(ReceiverDecodeErrors(receiver), 0);
}

TEST_F(ReceiverFixture, ReorderedPacketsInTheStoreArePlayedInOrder)
{
    // A burst fills the store beyond the blocks being played, so later packets
    // wait there long enough to be put back in order.
    SendPackets(10);
    std::vector<std::vector<uint8_t>> packets;
    for (int i = 0; i < 40; ++i)
        packets.push_back(NextPacket());
    for (size_t i = 0; i + 1 < packets.size(); i += 2)
        std::swap(packets[i], packets[i + 1]); // every pair arrives the wrong way round
    std::vector<int32_t> out;
    for (const auto& p : packets) {
        ASSERT_EQ(Store(receiver, p), ReceiveStored);
        SimulatedMs() += 6;
        device.Pull(kFrames, &out);
    }
    for (int i = 0; i < 10; ++i)
        device.Pull(kFrames, &out);
    const int64_t start = FindStart(out, 1);
    ASSERT_GE(start, 0);
    for (int64_t f = 0; f < 45 * kFrames; ++f)
        ASSERT_EQ(out[size_t(start + f)], SignalAt(f, 0) * 65536) << "frame " << f;
    EXPECT_EQ(Stats().values[StatLostPackets], 0);
}

TEST_F(ReceiverFixture, LossIsConcealedByRepeatingTheLastBlockAndCounted)
{
    std::vector<int32_t> out;
    for (int i = 0; i < 20; ++i) {
        SendPackets(1);
        device.Pull(kFrames, &out);
    }
    nextSequence += 1; // one packet never arrives
    nextFrame += kFrames;
    for (int i = 0; i < 20; ++i) {
        SendPackets(1);
        device.Pull(kFrames, &out);
    }
    EXPECT_EQ(Stats().values[StatLostPackets], 1);
    // The block in place of the missing packet repeats the one before it.
    const int64_t start = FindStart(out, 1);
    ASSERT_GE(start, 0);
    int64_t missingAt = -1;
    for (int64_t f = 0; start + f < int64_t(out.size()); ++f)
        if (out[size_t(start + f)] != SignalAt(f, 0) * 65536) {
            missingAt = f;
            break;
        }
    ASSERT_EQ(missingAt % kFrames, 0);
    for (int32_t f = 0; f < kFrames; ++f)
        EXPECT_EQ(out[size_t(start + missingAt + f)], out[size_t(start + missingAt - kFrames + f)]);
    // After it, the stream goes on where the sender is, one packet later.
    for (int32_t f = 0; f < kFrames; ++f)
        EXPECT_EQ(out[size_t(start + missingAt + kFrames + f)], SignalAt(missingAt + kFrames + f, 0) * 65536);
    EXPECT_EQ(settings.linkState.load() & 7, LinkConcealed);
}

TEST_F(ReceiverFixture, DuplicatedPacketsArePlayedOnceAndCounted)
{
    std::vector<int32_t> out;
    for (int i = 0; i < 80; ++i) {
        const auto p = NextPacket();
        ASSERT_EQ(Store(receiver, p), ReceiveStored);
        ASSERT_EQ(Store(receiver, p), ReceiveStored);
        SimulatedMs() += 6;
        device.Pull(kFrames, &out);
    }
    const int64_t start = FindStart(out, 1);
    ASSERT_GE(start, 0);
    for (int64_t f = 0; start + f < int64_t(out.size()); ++f)
        ASSERT_EQ(out[size_t(start + f)], SignalAt(f, 0) * 65536) << "frame " << f;
    const LinkStats s = Stats();
    EXPECT_EQ(s.values[StatDuplicates], 1);
    EXPECT_EQ(s.values[StatLostPackets], 0);
    EXPECT_EQ(s.values[StatSequenceErrors], 0) << "copies must not disturb the jitter estimator";
}

TEST_F(ReceiverFixture, ConsecutiveLossesRestartDetectionAndPrefill)
{
    std::vector<int32_t> out;
    for (int i = 0; i < 20; ++i) {
        SendPackets(1);
        device.Pull(kFrames, &out);
    }
    // The sender jumps far ahead. Its numbers are believed once the old ones
    // have stopped for as long as a quarter second of losses (blocks per
    // second / 4) lasts; what is stored then belongs to the old numbers, and
    // the new ones start again from the prefill.
    const int32_t limit = Stats().values[StatBlocksPerSecond] / 4;
    const int64_t quietMs = int64_t(limit) * 1000 / Stats().values[StatBlocksPerSecond];
    nextSequence += 1000;
    out.clear();
    int32_t refused = 0;
    for (int i = 0; i < 2 * limit + 30; ++i) {
        const int32_t result = Store(receiver, NextPacket());
        SimulatedMs() += 6;
        if (result != ReceiveStored) {
            EXPECT_EQ(refused, i) << "refused after the new numbers were taken";
            ++refused;
        }
        device.Pull(kFrames, &out);
    }
    EXPECT_GT(refused, 0);
    EXPECT_LE(refused, quietMs / 6 + 2) << "refused longer than the old numbers' quiet";
    // The new stream plays sample-exact again.
    const int64_t resumeFrame = nextFrame - 10 * kFrames;
    const int64_t at = FindStart(out, 1, resumeFrame);
    ASSERT_GE(at, 0);
    for (int64_t f = 0; f < 5 * kFrames; ++f)
        ASSERT_EQ(out[size_t(at + f)], SignalAt(resumeFrame + f, 0) * 65536);
}

TEST_F(ReceiverFixture, ResetFromAnotherCallerDropsWhatWasQueued)
{
    SendPackets(10);
    ResetReceiver(receiver);
    std::vector<int32_t> out;
    device.Pull(kFrames, &out);
    EXPECT_EQ(device.QueuedFrames(), 0);
    EXPECT_EQ(Stats().values[StatJitterPercent], -2);
    EXPECT_EQ(settings.netInputRate.load(), 0);
    // Packets after the reset are received as a new stream.
    nextFrame = 0;
    for (int i = 0; i < 20; ++i) {
        SendPackets(1);
        device.Pull(kFrames, &out);
    }
    EXPECT_GE(FindStart(out, 1), 0);
}

// A reset while the output path still holds decoded blocks (a device that
// plays them out in small pieces): the prefill after the reset counts only
// the blocks of the new stream, opens its decoder and plays it. Counting the
// held blocks ended the prefill at once, without a decoder, and the link
// stayed silent until the next reset.
TEST_F(ReceiverFixture, ResetWhileTheOutputHoldsBlocksPlaysTheNewStream)
{
    // A 60 ms output latency: the output path holds about ten blocks, more
    // than the three a prefill starts with.
    Make(32, 44100, 1, 20, 0, 60);
    device.reportsDraw = false; // whole blocks: the decoded target follows the output latency
    std::vector<int32_t> out;
    for (int i = 0; i < 30; ++i) {
        SendPackets(1);
        device.Pull(kFrames, &out);
    }
    ASSERT_GE(device.QueuedFrames(), 3 * kFrames);
    ResetReceiver(receiver);
    // A new stream: none of its frames are held.
    const int64_t newStream = 1000 * kFrames;
    nextFrame = newStream;
    out.clear();
    for (int i = 0; i < 40; ++i) {
        SendPackets(1);
        device.Pull(kFrames, &out);
    }
    const int64_t resumeFrame = newStream + 5 * kFrames;
    const int64_t at = FindStart(out, 1, resumeFrame);
    ASSERT_GE(at, 0) << "the new stream does not play";
    ASSERT_LE(at + 10 * kFrames, int64_t(out.size()));
    for (int64_t f = 0; f < 10 * kFrames; ++f)
        ASSERT_EQ(out[size_t(at + f)], SignalAt(resumeFrame + f, 0) * 65536);
}

TEST_F(ReceiverFixture, LargerBaseJitterInsertsRepeatedBlocks)
{
    std::vector<int32_t> out;
    for (int i = 0; i < 20; ++i) {
        SendPackets(1);
        device.Pull(kFrames, &out);
    }
    const int32_t blocksPerSecond = Stats().values[StatBlocksPerSecond];
    EXPECT_EQ(blocksPerSecond, 44100 / kFrames);
    ReceiverSetParam(receiver, 16, (100 << 16) | 120); // base 20 -> 120 ms
    EXPECT_EQ(Stats().values[StatCurrentLatencyMs], 120);
    for (int i = 0; i < 40; ++i) {
        SendPackets(1);
        device.Pull(kFrames, &out);
    }
    // 100 ms more buffer: 100 x blocks per second / 1000 blocks were inserted, nothing lost.
    const int64_t start = FindStart(out, 1);
    int64_t repeated = 0;
    for (int64_t f = 0, s = 0; start + f < int64_t(out.size()) && s < 60 * kFrames; ++f, ++s)
        if (out[size_t(start + f)] != SignalAt(s, 0) * 65536) {
            ++repeated;
            --s;
        }
    EXPECT_EQ(repeated, int64_t(100 * blocksPerSecond / 1000) * kFrames);
    EXPECT_EQ(Stats().values[StatLostPackets], 0);
}

// Packets of a payload type that tells no format (comfort noise) in the middle
// of a stream are no audio of it: each is left out, the packets around it
// play on sample-exact, and none counts as lost. A run of them as long as the
// run of losses that gives a stream up starts the stream again: what was
// stored behind them goes, and the stream plays again from later packets.
// Each run comes in one burst with the audio packets after it, so the output
// never runs dry on it.
TEST_F(ReceiverFixture, PacketsOfATypeThatTellsNoFormatAreLeftOutAndALongRunStartsAgain)
{
    constexpr int32_t kComfortNoise = 13;
    constexpr int32_t kBehind = 5; // audio packets of the burst behind the run
    const int32_t limit = 44100 / kFrames / 4; // a quarter second of packets
    struct Case {
        int32_t run;
        bool restarts;
    };
    for (const Case c : {Case{1, false}, Case{3, false}, Case{limit, true}}) {
        SCOPED_TRACE(c.run);
        Make(32, 44100, 1, 20);
        nextFrame = 0;
        std::vector<int32_t> out;
        for (int i = 0; i < 30; ++i) {
            SendPackets(1);
            device.Pull(kFrames, &out);
        }
        const int64_t skippedFrom = nextFrame;
        for (int i = 0; i < c.run; ++i)
            ASSERT_EQ(Store(receiver, Rtp(nextSequence++, std::vector<uint8_t>(kFrames * 2, 0x5A),
                                          WithType(kComfortNoise))),
                      ReceiveStored);
        nextFrame += int64_t(c.run) * kFrames; // their frames are never sent
        for (int i = 0; i < kBehind; ++i)
            ASSERT_EQ(Store(receiver, NextPacket()), ReceiveStored);
        for (int i = 0; i < 40; ++i) {
            SendPackets(1);
            device.Pull(kFrames, &out);
        }
        EXPECT_EQ(Stats().values[StatLostPackets], 0);
        const int64_t resumed = skippedFrom + int64_t(c.run) * kFrames;
        const int64_t checkFrom = c.restarts ? resumed + (kBehind + 10) * kFrames : resumed;
        const int64_t at = FindStart(out, 1, checkFrom);
        ASSERT_GE(at, 0);
        for (int64_t f = 0; f < 10 * kFrames; ++f)
            ASSERT_EQ(out[size_t(at + f)], SignalAt(checkFrom + f, 0) * 65536) << "frame " << f;
        if (c.restarts) {
            // The audio stored behind the run went with the stream.
            EXPECT_LT(FindStart(out, 1, resumed), 0);
        } else {
            // Right before the resumed frames plays the last frame sent before the run.
            ASSERT_GE(at, 1);
            EXPECT_EQ(out[size_t(at - 1)], SignalAt(skippedFrom - 1, 0) * 65536);
        }
    }
}

// A link that loses every other packet keeps its buffer level below the floor
// the delay needs even at its peak: once a second the delay grows by a packet
// (a block is added), which the latency target shows. The same link without
// losses keeps its target.
TEST_F(ReceiverFixture, PacketsMissingWhileTheLevelStaysBelowItsFloorGrowTheDelay)
{
    for (const bool lossy : {false, true}) {
        SCOPED_TRACE(lossy ? "every other packet lost" : "no loss");
        Make(32, 44100, 1, 20);
        std::vector<int32_t> out;
        for (int i = 0; i < 40; ++i) {
            SendPackets(1);
            device.Pull(kFrames, &out);
        }
        const int32_t startTarget = Stats().values[StatLatencyTargetMs];
        ASSERT_GT(startTarget, 0);
        for (int i = 0; i < 4 * 44100 / kFrames; ++i) {
            if (lossy && i % 2 == 1) {
                ++nextSequence;
                nextFrame += kFrames;
                SimulatedMs() += 6;
            } else {
                SendPackets(1);
            }
            device.Pull(kFrames, &out);
        }
        if (lossy) {
            EXPECT_GT(Stats().values[StatLostPackets], 0);
            EXPECT_GE(Stats().values[StatLatencyTargetMs], startTarget + 2 * 1000 * kFrames / 44100);
        } else {
            EXPECT_EQ(Stats().values[StatLatencyTargetMs], startTarget);
        }
    }
}

// A decoder that turns every coded unit into one MPEG audio frame's worth of
// samples, as a Layer II decoder does.
int32_t FakeMp2Decode(void*, const uint8_t*, int32_t, int32_t* out, int32_t maxFrames, ReceiveStreamFormat* format)
{
    if (maxFrames < 1152)
        return ReceiveDecodeNoRoom;
    for (int32_t i = 0; i < 1152 * format->channels; ++i)
        out[i] = (i % 100) * 65536;
    return 1152;
}
int32_t fakeToken;
void* FakeOpen(ReceiveStreamFormat*, const uint8_t*, int32_t)
{
    return &fakeToken;
}
void FakeClose(void*) {}
const ReceiveDecoder kFakeMp2 = {"fake MP2", FakeOpen, FakeMp2Decode, FakeClose};

TEST_F(ReceiverFixture, DecodedOutputIsBoundedByItsBlock)
{
    // 16 kHz mono MPEG-2 Layer II at 8 kbit/s: 72-byte frames, 23 in one 1700-byte datagram.
    SetReceiveDecoder(CodecMp2, &kFakeMp2);
    Make(32, 48000, 2, 0);
    std::vector<uint8_t> payload;
    for (int i = 0; i < 23; ++i) {
        std::vector<uint8_t> frame(72, 0x55);
        frame[0] = 0xFF;
        frame[1] = 0xF5;
        frame[2] = 0x18;
        frame[3] = 0xC0;
        payload.insert(payload.end(), frame.begin(), frame.end());
    }
    RtpOptions mpeg;
    mpeg.payloadType = 14;
    std::vector<uint8_t> withHeader = {0, 0, 0, 0};
    withHeader.insert(withHeader.end(), payload.begin(), payload.end());
    for (int i = 0; i < 8; ++i) {
        ASSERT_EQ(Store(receiver, Rtp(i, withHeader, mpeg)), ReceiveStored);
        SimulatedMs() += 100;
        device.Pull(4096, nullptr);
    }
    SetReceiveDecoder(CodecMp2, nullptr);
    ASSERT_FALSE(device.blocks.empty());
    // A stereo block holds 16384 frames at 48 kHz, i.e. 5461 frames at 16 kHz: four
    // whole MPEG frames (13824 frames converted). The rest of each datagram is
    // dropped, not kept to pile up behind.
    for (DecodedBlock* b : device.blocks) {
        EXPECT_LE(b->frames * 2, kDecodedBlockSamples);
        EXPECT_LE(b->frames, 4 * 1152 * 3);
    }
    EXPECT_GT(ReceiverDecodeErrors(receiver), 0);
    EXPECT_EQ(settings.netInputCodec.load(), CodecMp2);
    EXPECT_EQ(settings.netInputRate.load(), 16000);
}

// An AAC decoder that finds no SBR: the stream is plain AAC-LC at the rate in the header.
int32_t FakeAacLcDecode(void*, const uint8_t*, int32_t, int32_t* out, int32_t maxFrames, ReceiveStreamFormat* format)
{
    if (maxFrames < 1024)
        return ReceiveDecodeNoRoom;
    format->rate = 24000;
    format->codec = CodecAacLc;
    for (int32_t i = 0; i < 1024 * format->channels; ++i)
        out[i] = 0;
    return 1024;
}
const ReceiveDecoder kFakeAac = {"fake AAC", FakeOpen, FakeAacLcDecode, FakeClose};

TEST_F(ReceiverFixture, AacLcBelow32kHzPlaysAtTheRateTheDecoderReports)
{
    SetReceiveDecoder(CodecAacHe, &kFakeAac);
    Make(32, 48000, 1, 0);
    RtpOptions mpeg;
    mpeg.payloadType = 14;
    std::vector<uint8_t> adts = {0, 0, 0, 0, 0xFF, 0xF1, 0x58, 0x40, 0x01, 0x1F, 0xFC};
    adts.resize(4 + 8, 0);
    for (int i = 0; i < 30; ++i) {
        ASSERT_EQ(Store(receiver, Rtp(i, adts, mpeg)), ReceiveStored);
        SimulatedMs() += 43;
        device.Pull(2048, nullptr);
    }
    SetReceiveDecoder(CodecAacHe, nullptr);
    EXPECT_EQ(settings.netInputRate.load(), 24000);
    EXPECT_EQ(settings.netInputCodec.load(), CodecAacLc);
    // 1024 frames at 24 kHz are about 2048 at 48 kHz, not 1024.
    ASSERT_GT(device.blocks.size(), 5u);
    EXPECT_NEAR(device.blocks.back()->frames, 2048, 40);
}

} // namespace
