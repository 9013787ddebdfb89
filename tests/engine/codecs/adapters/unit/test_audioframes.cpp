// Frame headers, the AU-header section and the 16-bit dither.
#include "engine/codecs/adapters/audioframes.h"
#include "engine/codecs/adapters/dither.h"

#include <gtest/gtest.h>
#include <climits>
#include <vector>

namespace {

// Invalid cases set only the header bytes and valid; the other fields default to zero and are
// never checked.
struct MpegCase {
    uint8_t header[4];
    bool valid;
    int32_t version = 0, bitrate = 0, rate = 0, channels = 0, frameBytes = 0;
    bool protection = false;
};

TEST(MpegAudioHeader, ReadsLayerTwoHeadersAndRefusesOthers)
{
    // A Layer II frame is 144 * bitrate / rate bytes plus the padding byte, for MPEG-2 as well. So
    // 144 * 128000 / 44100 = 417.96 gives 417, or 418 with padding; 144 * 384000 / 32000 = 1728;
    // and 144 * 64000 / 24000 = 384.
    const MpegCase cases[] = {
        // MPEG-1 Layer II, no CRC, 256 kbit/s, 48 kHz, stereo.
        {{0xFF, 0xFD, 0xC4, 0x00}, true, 1, 256000, 48000, 2, 768, false},
        // Same with CRC, joint stereo.
        {{0xFF, 0xFC, 0xC4, 0x40}, true, 1, 256000, 48000, 2, 768, true},
        // 44.1 kHz, 128 kbit/s without and with the padding bit: 417 or 418 bytes.
        {{0xFF, 0xFD, 0x80, 0x00}, true, 1, 128000, 44100, 2, 417, false},
        {{0xFF, 0xFD, 0x82, 0x00}, true, 1, 128000, 44100, 2, 418, false},
        // 32 kHz, 384 kbit/s: the longest frame.
        {{0xFF, 0xFD, 0xE8, 0xC0}, true, 1, 384000, 32000, 1, 1728, false},
        // MPEG-2 Layer II, 24 kHz, 64 kbit/s, mono.
        {{0xFF, 0xF5, 0x84, 0xC0}, true, 2, 64000, 24000, 1, 384, false},
        // MPEG-2 Layer II, 16 kHz, 8 kbit/s.
        {{0xFF, 0xF5, 0x18, 0xC0}, true, 2, 8000, 16000, 1, 72, false},
        {{0xFF, 0xFB, 0x90, 0x00}, false},  // MPEG-1 Layer III
        {{0xFF, 0xFF, 0x90, 0x00}, false},  // MPEG-1 Layer I
        {{0xFF, 0xE5, 0x80, 0x00}, false},  // MPEG-2.5
        {{0xFF, 0xFD, 0x04, 0x00}, false},  // free format
        {{0xFF, 0xFD, 0xF4, 0x00}, false},  // bitrate index 15
        {{0xFF, 0xFD, 0x8C, 0x00}, false},  // reserved rate
        {{0xFE, 0xFD, 0xC4, 0x00}, false},  // no sync
        {{0xFF, 0xF1, 0x50, 0x80}, false},  // ADTS
    };
    for (const MpegCase& c : cases) {
        MpegAudioHeader h{};
        SCOPED_TRACE(::testing::Message() << std::hex << int(c.header[1]) << " " << int(c.header[2]));
        ASSERT_EQ(ParseMpegAudioHeader(c.header, 4, &h), c.valid);
        if (!c.valid)
            continue;
        EXPECT_EQ(h.version, c.version);
        EXPECT_EQ(h.bitrate, c.bitrate);
        EXPECT_EQ(h.sampleRate, c.rate);
        EXPECT_EQ(h.channels, c.channels);
        EXPECT_EQ(h.frameBytes, c.frameBytes);
        EXPECT_EQ(h.protection, c.protection);
        // Every accepted header must fit the buffer size the adapters reserve for one frame.
        EXPECT_LE(h.frameBytes, kMpegMaxFrameBytes);
    }
    const uint8_t good[4] = {0xFF, 0xFD, 0xC4, 0x00};
    MpegAudioHeader h{};
    // The header needs four bytes, so three bytes or a null pointer are refused.
    EXPECT_FALSE(ParseMpegAudioHeader(good, 3, &h));
    EXPECT_FALSE(ParseMpegAudioHeader(nullptr, 4, &h));
}

TEST(AdtsHeader, ReadsRateChannelsCrcAndLength)
{
    // AAC-LC, 24 kHz (index 6), two channels, no CRC, 371 bytes.
    const uint8_t lc24[7] = {0xFF, 0xF1, 0x58, 0x80, 0x2E, 0x7F, 0xFC};
    AdtsHeader h{};
    ASSERT_TRUE(ParseAdtsHeader(lc24, 7, &h));
    EXPECT_EQ(h.objectType, 2);
    EXPECT_EQ(h.sampleRate, 24000);
    EXPECT_EQ(h.channelConfig, 2);
    EXPECT_FALSE(h.crcPresent);
    // Without CRC the header is 7 bytes; the two CRC bytes make it 9.
    EXPECT_EQ(h.headerBytes, 7);
    EXPECT_EQ(h.frameBytes, 371);
    // MPEG-2 ID, CRC present, 48 kHz (index 3), mono.
    const uint8_t crc48[7] = {0xFF, 0xF8, 0x4C, 0x40, 0x20, 0x1F, 0xFC};
    ASSERT_TRUE(ParseAdtsHeader(crc48, 7, &h));
    EXPECT_TRUE(h.crcPresent);
    EXPECT_EQ(h.headerBytes, 9);
    EXPECT_EQ(h.sampleRate, 48000);
    EXPECT_EQ(h.channelConfig, 1);
    EXPECT_EQ(h.frameBytes, 256);

    const uint8_t layer2[7] = {0xFF, 0xFD, 0xC4, 0x00, 0, 0, 0};      // MPEG audio, not ADTS
    const uint8_t reservedRate[7] = {0xFF, 0xF1, 0x78, 0x80, 0x2E, 0x7F, 0xFC};
    // A frame length shorter than the header itself is refused.
    const uint8_t tooShort[7] = {0xFF, 0xF1, 0x58, 0x80, 0x00, 0x9F, 0xFC}; // length 4 < 7
    EXPECT_FALSE(ParseAdtsHeader(layer2, 7, &h));
    EXPECT_FALSE(ParseAdtsHeader(reservedRate, 7, &h));
    EXPECT_FALSE(ParseAdtsHeader(tooShort, 7, &h));
    // One byte short of the 7-byte header is refused, even though the contents are valid.
    EXPECT_FALSE(ParseAdtsHeader(lc24, 6, &h));
}

TEST(LoasSync, GivesTheFrameLength)
{
    const uint8_t loas[3] = {0x56, 0xE1, 0x23};
    // The result is the 3-byte header plus the length it carries: 3 + 0x123 = 294. A different
    // second byte, or fewer than three bytes, gives 0.
    EXPECT_EQ(LoasFrameBytes(loas, 3), 3 + 0x123);
    const uint8_t other[3] = {0x56, 0xC1, 0x23};
    EXPECT_EQ(LoasFrameBytes(other, 3), 0);
    EXPECT_EQ(LoasFrameBytes(loas, 2), 0);
}

TEST(AuHeaderSection, WritesAndReadsOneSectionForSeveralFrames)
{
    // Each AU header is 16 bits: the 13-bit size shifted left by three. The headers follow a
    // 16-bit count of header bits. Three frames take 2 + 6 = 8 bytes, and 8191 is the largest size
    // that fits.
    const int32_t sizes[3] = {371, 8191, 0};
    uint8_t payload[2 + 6 + 371 + 8191] = {};
    ASSERT_EQ(WriteAuHeaderSection(payload, sizeof payload, sizes, 3), 8);
    EXPECT_EQ(payload[0], 0x00);
    EXPECT_EQ(payload[1], 0x30); // 48 bits of AU headers
    EXPECT_EQ(payload[2], 0x0B); // 371 << 3 = 0x0B98
    EXPECT_EQ(payload[3], 0x98);
    EXPECT_EQ(payload[4], 0xFF);
    EXPECT_EQ(payload[5], 0xF8);

    int32_t read[kAuMaxFrames] = {};
    // Parsing succeeds only when the frame sizes add up exactly to the payload left after the
    // section.
    ASSERT_EQ(ParseAuHeaderSection(payload, int32_t(sizeof payload), read, kAuMaxFrames), 3);
    EXPECT_EQ(read[0], 371);
    EXPECT_EQ(read[1], 8191);
    EXPECT_EQ(read[2], 0);
    // A payload whose sizes do not add up is not split.
    EXPECT_EQ(ParseAuHeaderSection(payload, int32_t(sizeof payload) - 1, read, kAuMaxFrames), -1);
    // Three frames with room for only two are refused as a whole, not partly filled.
    EXPECT_EQ(ParseAuHeaderSection(payload, int32_t(sizeof payload), read, 2), -1);
    const uint8_t oddBits[4] = {0x00, 0x0F, 0, 0};
    // 15 bits is not a whole number of 16-bit headers.
    EXPECT_EQ(ParseAuHeaderSection(oddBits, 4, read, kAuMaxFrames), -1);
    // 0xFFF0 bits is 65520, which is 4095 headers of 16 bits, far more than two bytes can hold.
    const uint8_t huge[2] = {0xFF, 0xF0}; // 4095 headers announced in 2 bytes
    EXPECT_EQ(ParseAuHeaderSection(huge, 2, read, kAuMaxFrames), -1);

    const int32_t tooBig[1] = {8192};
    // 8192 needs 14 bits, one more than the size field has.
    EXPECT_EQ(WriteAuHeaderSection(payload, sizeof payload, tooBig, 1), 0);
    int32_t sixteen[16] = {};
    EXPECT_EQ(WriteAuHeaderSection(payload, sizeof payload, sixteen, 16), 0);
    // A three-byte buffer cannot hold the two length bytes plus one header.
    EXPECT_EQ(WriteAuHeaderSection(payload, 3, sizes, 1), 0);
}

// Each value is repeated 200 times, so the dither makes many draws for every input.
TEST(Dither, RoundsWithUpToTwoLsbAndClamps)
{
    DitherState state;
    std::vector<int32_t> in;
    for (int32_t v : {0, 65535, 65536 * 100 + 40000, -65536 * 5, -65536 * 5 + 1, -1})
        for (int i = 0; i < 200; i++)
            in.push_back(v);
    std::vector<int16_t> out(in.size());
    DitherTo16(&state, in.data(), out.data(), int32_t(in.size()));
    int histogram[3] = {};
    for (size_t i = 0; i < in.size(); i++) {
        // In 64 bits the +32768 cannot overflow near INT_MAX, and the arithmetic shift rounds
        // down: 65535 gives 1, -1 gives 0, and -65536 * 5 + 1 gives -5.
        int64_t nearest = (int64_t(in[i]) + 32768) >> 16; // round to nearest, negatives included
        int64_t added = out[i] - nearest;
        ASSERT_GE(added, 0) << in[i];
        ASSERT_LE(added, 2) << in[i];
        histogram[added]++;
    }
    EXPECT_GT(histogram[0], 0);
    EXPECT_GT(histogram[1], 0); // a real dither, not a constant offset

    const int32_t extremes[2] = {INT_MAX, INT_MIN};
    int16_t clamped[2];
    DitherTo16(&state, extremes, clamped, 2);
    // INT_MAX rounds to 32768 and must clamp to 32767. INT_MIN plus up to two of dither may land
    // just above -32768.
    EXPECT_EQ(clamped[0], 32767);
    EXPECT_LE(clamped[1], -32766); // no wrap to positive values


    const int32_t stereo[4] = {65536 * 7, -65536 * 9, 65536 * 7, -65536 * 9};
    int16_t left[2], right[2];
    // Splits two interleaved stereo frames into planes with the same dither. So 7 plus zero to two
    // gives 7 to 9, and -9 gives -9 to -7.
    DitherToPlanes16(&state, stereo, 2, 2, left, right);
    for (int i = 0; i < 2; i++) {
        EXPECT_GE(left[i], 7);
        EXPECT_LE(left[i], 9);
        EXPECT_GE(right[i], -9);
        EXPECT_LE(right[i], -7);
    }
}

} // namespace
