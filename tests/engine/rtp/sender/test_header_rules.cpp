// The RTP header rules of the send path: version byte, payload type per codec
// and link, the marker, timestamp steps in each codec's clock, the payload
// headers, and where the "LS" statistics and the compatibility blocks go.
#include "sendercapture.h"

#include "engine/base/codectable.h"
#include "engine/base/crc32.h"
#include "engine/rtp/rtpheader.h"
#include "engine/rtp/decodedpool.h"
#include "engine/rtp/receiver.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace sendertest;

namespace {

// One row per codec and link: the settings to open with, the increment and type passed to SendRtp,
// and what the header and payload header must then hold.
struct Rule {
    const char* name;
    int32_t codec, channels, rate, protocol;
    uint8_t compMode;
    int32_t requestedType;  // -1 automatic
    int32_t increment;      // what the codec's encoder reports per frame
    int32_t payloadType;
    // A fraction keeps steps that are not whole ticks exact: MP2 at 44.1 kHz steps 1152 * 90000 /
    // 44100 = 2351.02 ticks, so packet 120 must sit at 282122, not 120 * 2351 = 282120.
    int64_t stepNumerator;  // timestamp of packet k = k * numerator / denominator
    int64_t stepDenominator;
    std::vector<uint8_t> payloadHeader;
    bool markerEveryPacket;
};

// Sends `count` packets of a 100-byte payload through SendRtp.
std::vector<Packet> SendPackets(Sender* sender, const Rule& rule, int count)
{
    // Bytes 1 to 100, so the first payload byte reads 1 and marks where the payload starts after
    // any payload header.
    std::vector<uint8_t> payload(100);
    for (size_t i = 0; i < payload.size(); ++i)
        payload[i] = uint8_t(i + 1);
    for (int i = 0; i < count; ++i)
        SendRtp(sender, payload.data(), int32_t(payload.size()), rule.increment, rule.requestedType);
    return Capture::Take();
}

} // namespace

TEST(SendRtpHeader, RulesPerCodecAndLink)
{
    const Rule rules[] = {
        // MPEG audio runs on a 90 kHz clock whatever its rate (RFC 2250).
        {"MP2 48 kHz", CodecMp2, 2, 48000, 32, 0, -1, 1152, 14, 1152 * 90000, 48000, {0, 0, 0, 0}, false},
        {"MP2 44.1 kHz", CodecMp2, 2, 44100, 32, 0, -1, 1152, 14, 1152 * 90000, 44100, {0, 0, 0, 0}, false},
        {"MP2 32 kHz", CodecMp2, 1, 32000, 32, 0, -1, 1152, 14, 1152 * 90000, 32000, {0, 0, 0, 0}, false},
        {"MP2 24 kHz", CodecMp2, 1, 24000, 32, 0, -1, 1152, 14, 1152 * 90000, 24000, {0, 0, 0, 0}, false},
        {"MP2 compatibility mode", CodecMp2, 2, 48000, 32, 1, -1, 1152, 97, 1152 * 90000, 48000, {}, false},
        {"MPA over SIP", CodecMp2, 2, 48000, 34, 0, 14, 1152, 14, 1152 * 90000, 48000, {0, 0, 0, 0}, false},
        {"AAC-LC over SIP", CodecAacLc, 2, 48000, 34, 0, 96, 1024, 96, 1024, 1, {}, true},
        {"AAC-HE plain", CodecAacHe, 2, 48000, 32, 0, -1, 2048, 14, 2048 * 90000, 48000, {0, 0, 0, 0}, false},
        {"Opus 64 kbit/s", CodecOpusAudio, 2, 48000, 32, 0, -1, 960, 21, 960, 1, {16}, false},
        {"L16 stereo", CodecL16, 2, 44100, 32, 0, -1, 256, 10, 256, 1, {}, false},
        {"L16 mono", CodecL16, 1, 44100, 32, 0, -1, 512, 11, 512, 1, {}, false},
        {"L16 over SIP", CodecL16, 2, 48000, 34, 0, -1, 256, 97, 256, 1, {}, false},
        {"L24 stereo 96 kHz", CodecL24, 2, 96000, 32, 0, -1, 192, 22, 192, 1, {0x99}, false},
        {"L24 mono 48 kHz", CodecL24, 1, 48000, 32, 0, -1, 384, 22, 384, 1, {0x88}, false},
        {"DIDE-24 stereo 96 kHz", CodecDide24, 2, 96000, 32, 0, -1, 512, 22, 512, 1, {0x59}, false},
        {"DIDE mono 44.1 kHz", CodecDide, 1, 44100, 32, 0, -1, 512, 22, 512, 1, {0x00}, false},
        {"DIDE-s", CodecDideS, 1, 48000, 32, 0, -1, 192, 22, 192, 1, {0x0A}, false},
        {"G.711 A-law", CodecG711A, 1, 48000, 32, 0, -1, 160, 8, 160, 1, {}, false},
        {"G.711 u-law", CodecG711U, 1, 48000, 32, 0, -1, 160, 0, 160, 1, {}, false},
        {"G.722", CodecG722, 1, 48000, 32, 0, -1, 160, 9, 160, 1, {}, false},
    };
    for (const Rule& rule : rules) {
        SCOPED_TRACE(rule.name);
        EngineSettings settings;
        FillSettings(settings, rule.codec, rule.channels, rule.rate, rule.protocol);
        settings.compMode = rule.compMode;
        Sender* sender = SenderCreate();
        SenderSetParam(sender, 17, 0); // no receiver statistics here
        SenderInit(sender, &settings);
        Capture::Take();
        // Enough packets for a carried fraction of the 90 kHz clock to show.
        const int count = 120;
        std::vector<Packet> packets = SendPackets(sender, rule, count);
        ASSERT_EQ(packets.size(), size_t(count));
        // Timestamps are checked relative to the first packet, so only the steps matter.
        const uint32_t firstTimestamp = Be32(packets[0], 4);
        for (int k = 0; k < count; ++k) {
            const Packet& p = packets[size_t(k)];
            SCOPED_TRACE(k);
            // With compMode 1, packets 2 and 3 carry the compatibility blocks; 0x90 is 0x80 with
            // the extension bit set.
            const bool compatibilityBlock = rule.compMode == 1 && (k == 2 || k == 3);
            ASSERT_EQ(p[0], compatibilityBlock ? 0x90 : 0x80);
            EXPECT_EQ(PayloadType(p), rule.payloadType);
            // The marker is set on packet 1 only, unless the row marks every packet.
            EXPECT_EQ(Marker(p), rule.markerEveryPacket || k == 1);
            // Sequence numbers start at 0 and rise by one per packet.
            EXPECT_EQ(Be16(p, 2), uint16_t(k));
            // The difference is taken in uint32_t, so a timestamp that wraps past 2^32 still gives
            // the right step.
            ASSERT_EQ(Be32(p, 4) - firstTimestamp, uint32_t(k * rule.stepNumerator / rule.stepDenominator));
            const size_t at = PayloadOffset(p);
            // The packet holds the header, the payload header, and the 100 payload bytes, nothing
            // more.
            ASSERT_EQ(p.size(), at + rule.payloadHeader.size() + 100);
            EXPECT_EQ(std::vector<uint8_t>(p.begin() + long(at), p.begin() + long(at + rule.payloadHeader.size())),
                      rule.payloadHeader);
            EXPECT_EQ(p[at + rule.payloadHeader.size()], 1); // the payload follows
        }
        SenderReset(sender);
        SenderDestroy(sender);
    }
}

namespace {

// One way to attach or leave out the two kinds of header extension.
struct ExtensionCase {
    const char* name;
    uint8_t compMode;
    int32_t statistics; // parameter 17
    bool withReceiver;
};

} // namespace

TEST(SendRtpHeader, StatisticsAndCompatibilityExtensions)
{
    const ExtensionCase cases[] = {
        {"statistics on", 0, 1, true},
        {"statistics off", 0, 0, true},
        {"no receiver", 0, 1, false},
        {"compatibility mode", 1, 1, true},
    };
    // One pool serves the receiver of every case.
    DecodedPool* pool = DecodedPoolCreate();
    for (const ExtensionCase& c : cases) {
        SCOPED_TRACE(c.name);
        EngineSettings settings;
        FillSettings(settings, CodecL16, 2, 44100, 32);
        settings.compMode = c.compMode;
        settings.compCodec = 2;
        settings.compBitrate = 0x00012345;
        settings.bitrate = 1411200;
        // Without a receiver there are no statistics to send, whatever parameter 17 says.
        Receiver* receiver = c.withReceiver ? ReceiverCreate(&settings, pool) : nullptr;
        Sender* sender = SenderCreate();
        sender->receiver = receiver;
        SenderSetParam(sender, 17, c.statistics);
        SenderInit(sender, &settings);
        Capture::Take();
        uint8_t payload[64] = {};
        for (int i = 0; i < 20; ++i)
            SendRtp(sender, payload, sizeof payload, 256, -1);
        std::vector<Packet> packets = Capture::Take();
        ASSERT_EQ(packets.size(), 20u);
        for (int k = 0; k < 20; ++k) {
            SCOPED_TRACE(k);
            const Packet& p = packets[size_t(k)];
            const bool block = c.compMode == 1 && (k == 2 || k == 3);
            // Statistics go on packets 0, 8 and 16, but only with parameter 17 nonzero and a
            // receiver attached; in compatibility mode, packets 2 and 3 take the blocks instead.
            const bool statistics = k % 8 == 0 && c.statistics && c.withReceiver;
            ASSERT_EQ(HasExtension(p), block || statistics);
            if (block) {
                // 0x0045, nine words, then the little-endian fields.
                EXPECT_EQ(Be16(p, 12), 0x0045);
                EXPECT_EQ(Be16(p, 14), 9);
                // Block fields are read at 12 plus their offset; the byte at offset 6 is 1 for the
                // first block (packet 2) and 0 for the second (packet 3).
                EXPECT_EQ(p[12 + 6], k == 2 ? 1 : 0);
                // The rate field reads 48000 here even though the stream runs at 44100 Hz.
                EXPECT_EQ(p[12 + 10] | (p[12 + 11] << 8), 48000);
                const uint32_t bitrate = uint32_t(p[12 + 14] | (p[12 + 15] << 8) | (p[12 + 16] << 16) | (p[12 + 17] << 24));
                // The first block carries compBitrate, the second the stream bitrate.
                EXPECT_EQ(bitrate, k == 2 ? 0x00012345u : 1411200u);
                EXPECT_EQ(p[12 + 18], k == 2 ? 0x03 : 0x00); // B: two channels
                // 12 header bytes plus 40 of extension: the 4-byte extension header and nine
                // 4-byte words.
                EXPECT_EQ(p.size(), 12u + 40u + sizeof payload);
            } else if (statistics) {
                EXPECT_EQ(p[12], 'L');
                EXPECT_EQ(p[13], 'S');
                EXPECT_EQ(Be16(p, 14), 1);
                EXPECT_EQ(Be16(p, 16), 0); // no sequence errors seen
                EXPECT_EQ(Be16(p, 18), 0); // no jitter measured yet
                // 12 header bytes plus 8 of extension: the 4-byte "LS" header and its one word.
                EXPECT_EQ(p.size(), 12u + 8u + sizeof payload);
            } else {
                EXPECT_EQ(p.size(), 12u + sizeof payload);
            }
        }
        SenderReset(sender);
        SenderDestroy(sender);
        ReceiverDestroy(receiver);
    }
    DecodedPoolDestroy(pool);
}

TEST(SendRtpHeader, SsrcFromPasswordRelayNumberOrRandom)
{
    struct Case {
        const char* name;
        int32_t protocol;
        const char* user;
        const char* password;
        // 0xFFFFFFFF asks for the value derived from the password's CRC-32.
        uint32_t expectedWire; // 0 = random: two senders differ
    };
    // CRC-32 of "tirvaku-9": its host-order bytes are what goes on the wire.
    const Case cases[] = {
        {"RTP with a password", 32, "", "tirvaku-9", 0xFFFFFFFF},
        {"relay number", 37, "40123@relay", "", 40123},
        {"RTP without a password", 32, "", "", 0},
        {"SIP ignores the password", 34, "u", "tirvaku-9", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case is run twice, so a fixed SSRC can be told apart from a random one.
        uint32_t wire[2] = {0, 0};
        for (int round = 0; round < 2; ++round) {
            EngineSettings settings;
            FillSettings(settings, CodecL16, 1, 44100, c.protocol);
            settings.user = c.user;
            settings.password = c.password;
            Sender* sender = SenderCreate();
            SenderSetParam(sender, 17, 0);
            SenderInit(sender, &settings);
            uint8_t payload[4] = {};
            Capture::Take();
            SendRtp(sender, payload, 4, 512, -1);
            std::vector<Packet> packets = Capture::Take();
            ASSERT_EQ(packets.size(), 1u);
            // The SSRC sits at bytes 8 to 11 and is read big-endian.
            wire[round] = Be32(packets[0], 8);
            SenderDestroy(sender);
        }
        if (c.expectedWire == 0xFFFFFFFF) {
            const uint32_t crc = Crc32(c.password, strlen(c.password));
            uint8_t bytes[4];
            memcpy(bytes, &crc, 4);
            // Reading the CRC's bytes in memory order as a big-endian number gives the value seen
            // on the wire; both rounds must then match.
            EXPECT_EQ(wire[0], (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | bytes[3]);
            EXPECT_EQ(wire[0], wire[1]);
        } else if (c.expectedWire != 0) {
            EXPECT_EQ(wire[0], c.expectedWire);
        } else {
            // A random SSRC is only checked to differ between the two senders.
            EXPECT_NE(wire[0], wire[1]);
        }
    }
}

TEST(SendRtpHeader, CompatibilityBlockCodecFields)
{
    struct Case {
        uint8_t compCodec;
        int32_t codec, channels;
        uint16_t codeA, codeB;
        uint8_t mpegA, mpegB, modeB;
    };
    // Expected codes and MPEG flags for blocks A and B, and B's mode byte: 0x00 in the stereo
    // rows, 0x03 in the mono ones.
    const Case cases[] = {
        {0, CodecMp2, 2, 2, 2, 1, 1, 0x00},
        {2, CodecAacHe, 1, 0, 0, 0, 0, 0x03},
        {3, CodecAacLdOld, 2, 12, 11, 0, 0, 0x00},
        {1, CodecAacOld, 1, 11, 12, 0, 0, 0x03},
        {0, CodecL24, 1, 2, 2, 1, 1, 0x03}, // a codec of no row of its own: as in A
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codec);
        EngineSettings settings;
        settings.compCodec = c.compCodec;
        settings.codec = c.codec;
        settings.channels = c.channels;
        settings.compBitrate = 128000;
        settings.bitrate = 256000;
        uint8_t a[kCompatibilityBlockBytes];
        uint8_t b[kCompatibilityBlockBytes];
        BuildCompatibilityBlocks(&settings, a, b);
        // The codec code is read little-endian from bytes 8 and 9 of each block.
        EXPECT_EQ(a[8] | (a[9] << 8), c.codeA);
        EXPECT_EQ(b[8] | (b[9] << 8), c.codeB);
        EXPECT_EQ(a[22], c.mpegA);
        EXPECT_EQ(b[22], c.mpegB);
        // Block A's byte 18 is 0x03 in every row.
        EXPECT_EQ(a[18], 0x03);
        EXPECT_EQ(b[18], c.modeB);
        // Byte 23 tells the blocks apart, 1 in A and 0 in B.
        EXPECT_EQ(a[23], 1);
        EXPECT_EQ(b[23], 0);
        // Every byte from 24 to the end is zero in both blocks.
        for (int i = 24; i < kCompatibilityBlockBytes; ++i)
            EXPECT_EQ(a[i] | b[i], 0);
    }
}

// Every codec number, the table's and those outside it: the format byte of
// payload type 22 names DIDE-s, DIDE-24 and L24 by their own bits (DIDE-s in
// place of the channels) and every other codec by its channels alone; block
// B of the compatibility extension gives the six codecs it knows their own
// code (MP2 and the older AAC-LD also their MPEG flag), and every other
// codec the code and flag of block A.
TEST(SendRtpHeader, EveryCodecsFormatByteAndCompatibilityCode)
{
    struct Known {
        int32_t codec;
        uint8_t monoByte, stereoByte; // mono at 48000 Hz, stereo at 96000 Hz
        int32_t codeB;                // -1: block A's
        int32_t mpegB;                // -1: block A's
    };
    const Known known[] = {
        {CodecMp2, 0x08, 0x19, 2, 1},      {CodecAacLdOld, 0x08, 0x19, 11, 0}, {CodecAacOld, 0x08, 0x19, 12, -1},
        {CodecAacHe, 0x08, 0x19, 0, -1},   {CodecAacHeV2, 0x08, 0x19, 0, -1},  {CodecHqSbr, 0x08, 0x19, 0, -1},
        {CodecDideS, 0x0A, 0x1A, -1, -1},  {CodecDide24, 0x48, 0x59, -1, -1},  {CodecL24, 0x88, 0x99, -1, -1},
    };
    // The loop runs from -1 to kCodecCount inclusive, so one number below the table and one above
    // it are covered too.
    for (int32_t codec = -1; codec <= kCodecCount; ++codec) {
        SCOPED_TRACE(codec);
        // Codecs with no row in the known list expect 0x08 for mono at 48 kHz, 0x19 for stereo at
        // 96 kHz, and block A's code and flag in block B.
        Known want{codec, 0x08, 0x19, -1, -1};
        for (const Known& k : known)
            if (k.codec == codec)
                want = k;
        EXPECT_EQ(FormatByte(codec, 1, 48000), want.monoByte);
        EXPECT_EQ(FormatByte(codec, 2, 96000), want.stereoByte);
        // Three named compatibility codecs and the plain value 1.
        for (uint8_t compCodec : {uint8_t(CompCodecMp2), uint8_t(CompCodecAac), uint8_t(1), uint8_t(CompCodecOther)}) {
            SCOPED_TRACE(int(compCodec));
            EngineSettings settings;
            settings.compCodec = compCodec;
            settings.codec = codec;
            uint8_t a[kCompatibilityBlockBytes];
            uint8_t b[kCompatibilityBlockBytes];
            BuildCompatibilityBlocks(&settings, a, b);
            // A -1 in the row means block B must repeat block A's field.
            EXPECT_EQ(b[8] | (b[9] << 8), want.codeB >= 0 ? want.codeB : a[8] | (a[9] << 8));
            EXPECT_EQ(b[22], want.mpegB >= 0 ? want.mpegB : a[22]);
        }
    }
}
