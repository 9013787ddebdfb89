// Format detection from payload types, frame headers, the format byte, the
// SIP negotiation and the own send format; splitting payloads into units.
#include "engine/base/codectable.h"
#include "engine/rtp/receiverformat.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct DetectCase {
    const char* what;
    int32_t protocol;
    int32_t payloadType;
    std::vector<uint8_t> payload;
    bool detected;
    int32_t codec, channels, rate, headerBytes;
};

TEST(FormatDetection, StaticTypesFrameHeadersAndFormatByte)
{
    const DetectCase cases[] = {
        // ADTS: sampling index 6 (24000) is taken as HE-AAC at twice the rate.
        {"ADTS 24 kHz mono", 32, 14, {0xFF, 0xF1, 0x58, 0x40, 0x00, 0x1F, 0xFC}, true, CodecAacHe, 1, 48000, 0},
        {"ADTS 48 kHz stereo", 32, 14, {0xFF, 0xF1, 0x4C, 0x80, 0x00, 0x1F, 0xFC}, true, CodecAacLc, 2, 48000, 0},
        {"ADTS in type 97", 32, 97, {0xFF, 0xF9, 0x4C, 0x80, 0x00, 0x1F, 0xFC}, true, CodecAacLc, 2, 48000, 0},
        {"MPEG-1 Layer II 48 kHz mono, no CRC", 32, 14, {0xFF, 0xFD, 0x84, 0xC0}, true, CodecMp2, 1, 48000, 0},
        {"MPEG-1 Layer II with CRC, joint stereo", 32, 14, {0xFF, 0xFC, 0x84, 0x40}, true, CodecMp2, 2, 48000, 0},
        {"MPEG-1 Layer II dual channel has two", 32, 14, {0xFF, 0xFD, 0x84, 0x80}, true, CodecMp2, 2, 48000, 0},
        {"MPEG-2 Layer II 16 kHz", 32, 14, {0xFF, 0xF5, 0x18, 0xC0}, true, CodecMp2, 1, 16000, 0},
        {"MPEG-1 Layer III is not Layer II", 32, 14, {0xFF, 0xFB, 0x90, 0x64}, false, 0, 0, 0, 0},
        {"Layer II free format", 32, 14, {0xFF, 0xFD, 0x04, 0xC0}, false, 0, 0, 0, 0},
        {"Layer II reserved rate", 32, 14, {0xFF, 0xFD, 0x8C, 0xC0}, false, 0, 0, 0, 0},
        {"LOAS", 32, 14, {0x56, 0xE0, 0x20, 0x00}, true, CodecAacLd, 1, 48000, 0},
        {"format byte DIDE-s", 32, 22, {0x0A, 0, 0}, true, CodecDideS, 1, 9600, 1},
        {"format byte DIDE-24 stereo 96 kHz", 32, 22, {0x59, 0, 0}, true, CodecDide24, 2, 96000, 1},
        {"format byte DIDE mono 44.1 kHz", 32, 22, {0x00, 0, 0}, true, CodecDide, 1, 44100, 1},
        {"format byte L24 stereo 48 kHz", 32, 22, {0x89, 0, 0}, true, CodecL24, 2, 48000, 1},
        {"Opus, stereo TOC", 32, 21, {16, 0xFC, 0x00}, true, CodecOpusAudio, 2, 48000, 1},
        {"L16 mono", 32, 11, {0, 0}, true, CodecL16, 1, 44100, 0},
        {"L16 stereo", 32, 10, {0, 0, 0, 0}, true, CodecL16, 2, 44100, 0},
        {"PCMU", 32, 0, {0xFF}, true, CodecG711U, 1, 8000, 0},
        {"PCMA", 32, 8, {0xD5}, true, CodecG711A, 1, 8000, 0},
        {"G.722", 32, 9, {0x00}, true, CodecG722, 1, 16000, 0},
        {"unknown type", 32, 96, {0x00}, false, 0, 0, 0, 0},
        {"raw UDP takes the own send codec", 33, 0, {0x12, 0x34}, true, CodecG722, 1, 16000, 0},
    };
    for (const DetectCase& c : cases) {
        FormatContext context;
        context.protocol = c.protocol;
        context.sendCodec = CodecG722;
        context.sendChannels = 2;
        context.sendRate = 48000;
        context.sendBitrate = 64000;
        ReceiveStreamFormat format;
        bool take = true;
        const bool detected =
            DetectFormat(&context, c.payloadType, c.payload.data(), int32_t(c.payload.size()), &format, &take);
        EXPECT_EQ(detected, c.detected) << c.what;
        EXPECT_FALSE(take) << c.what;
        if (!detected || !c.detected)
            continue;
        EXPECT_EQ(format.codec, c.codec) << c.what;
        EXPECT_EQ(format.channels, c.channels) << c.what;
        EXPECT_EQ(format.rate, c.rate) << c.what;
        EXPECT_EQ(format.headerBytes, c.headerBytes) << c.what;
    }
}

TEST(FormatDetection, SipNegotiation)
{
    struct Case {
        const char* encoding;
        int32_t frameLength;
        const char* config;
        int32_t clearMode;
        int32_t receiveType;
        int32_t codec, channels, rate;
        bool take;
    };
    const Case cases[] = {
        {"mpeg4-generic", 2048, "", 0, 96, CodecAacHe, 2, 32000, false},
        {"mpeg4-generic", 1024, "", 0, 96, CodecAacLc, 2, 32000, false},
        {"mpeg4-generic", 480, "B98C00", 0, 96, CodecAacLd, 2, 32000, false},
        {"mpeg4-generic", 512, "F8E85000", 0, 96, CodecAacEld, 2, 32000, false},
        {"MPA", 0, "", 0, 96, CodecMp2, 1, 48000, false}, // from the frame header behind the RFC 2250 header
        {"L16", 0, "", 0, 96, CodecL16, 2, 32000, false},
        {"PCMA", 0, "", 0, 96, CodecG711A, 1, 8000, false},
        {"anything", 0, "", 1, 96, CodecOpusAudio, 2, 48000, false}, // clear mode: own send format
        {"anything", 0, "", 0, -2, CodecOpusAudio, 2, 48000, true},  // unnegotiated: taken, and told
    };
    const std::vector<uint8_t> mpa = {0, 0, 0, 0, 0xFF, 0xFD, 0x84, 0xC0};
    for (const Case& c : cases) {
        SipReceiveFormat sip;
        std::snprintf(sip.encoding, sizeof sip.encoding, "%s", c.encoding);
        std::snprintf(sip.config, sizeof sip.config, "%s", c.config);
        sip.frameLength = c.frameLength;
        sip.clearMode = c.clearMode;
        sip.receiveType = c.receiveType;
        sip.rate = 32000;
        sip.channels = 2;
        FormatContext context;
        context.protocol = ProtocolSip;
        context.sip = &sip;
        context.sendCodec = CodecOpusAudio;
        context.sendChannels = 2;
        context.sendRate = 48000;
        ReceiveStreamFormat format;
        bool take = false;
        ASSERT_TRUE(DetectFormat(&context, 101, mpa.data(), int32_t(mpa.size()), &format, &take)) << c.encoding;
        EXPECT_EQ(format.codec, c.codec) << c.encoding << " " << c.frameLength;
        EXPECT_EQ(format.channels, c.channels) << c.encoding;
        EXPECT_EQ(format.rate, c.rate) << c.encoding;
        EXPECT_EQ(take, c.take) << c.encoding;
        EXPECT_EQ(format.sip, 1);
    }
    // A static type on a SIP link is read by its own framing, not as a negotiated one.
    SipReceiveFormat sip;
    FormatContext context;
    context.protocol = ProtocolSip;
    context.sip = &sip;
    const std::vector<uint8_t> adts = {0xFF, 0xF1, 0x4C, 0x80, 0x00, 0x1F, 0xFC};
    ReceiveStreamFormat format;
    bool take = false;
    ASSERT_TRUE(DetectFormat(&context, 14, adts.data(), int32_t(adts.size()), &format, &take));
    EXPECT_EQ(format.codec, CodecAacLc);
    EXPECT_EQ(format.sip, 0);
}

std::vector<std::vector<uint8_t>> Split(int32_t codec, int32_t sip, const std::vector<uint8_t>& payload, bool* ok)
{
    ReceiveStreamFormat format;
    format.codec = codec;
    format.sip = sip;
    std::vector<std::vector<uint8_t>> units;
    *ok = SplitUnits(&format, payload.data(), int32_t(payload.size()),
                     [](void* context, const uint8_t* unit, int32_t length) {
                         static_cast<std::vector<std::vector<uint8_t>>*>(context)->emplace_back(unit, unit + length);
                         return true;
                     },
                     &units);
    return units;
}

// An ADTS frame of `length` bytes (header included).
std::vector<uint8_t> AdtsFrame(int32_t length, uint8_t fill)
{
    std::vector<uint8_t> f(size_t(length), fill);
    const uint8_t header[7] = {0xFF, 0xF1, 0x4C, uint8_t(0x80 | ((length >> 11) & 3)), uint8_t(length >> 3),
                               uint8_t(((length & 7) << 5) | 0x1F), 0xFC};
    std::memcpy(f.data(), header, 7);
    return f;
}

// Two ADTS frames of 20 and 30 bytes in one payload.
std::vector<uint8_t> TwoAdtsFrames()
{
    std::vector<uint8_t> two = AdtsFrame(20, 1);
    const std::vector<uint8_t> second = AdtsFrame(30, 2);
    two.insert(two.end(), second.begin(), second.end());
    return two;
}

// An AU-header section as it comes over SIP: two units of 3 and 2 bytes.
const std::vector<uint8_t> kAuSection = {0x00, 0x20, 0x00, 0x18, 0x00, 0x10, 'a', 'b', 'c', 'd', 'e'};

// Three MP2 frames (MPEG-2, 8 kbit/s, 16 kHz: 72 bytes each, found by their
// own header) behind an RFC 2250 header.
std::vector<uint8_t> Mp2Payload()
{
    std::vector<uint8_t> mp2 = {0, 0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        std::vector<uint8_t> frame(72, 0x55);
        frame[0] = 0xFF;
        frame[1] = 0xF5;
        frame[2] = 0x18;
        frame[3] = 0xC0;
        mp2.insert(mp2.end(), frame.begin(), frame.end());
    }
    return mp2;
}

TEST(PayloadUnits, FramesAccessUnitsAndFaults)
{
    bool ok;
    // Two ADTS frames in one payload are two units.
    std::vector<uint8_t> two = TwoAdtsFrames();
    auto units = Split(CodecAacLc, 0, two, &ok);
    EXPECT_TRUE(ok);
    ASSERT_EQ(units.size(), 2u);
    EXPECT_EQ(units[0].size(), 20u);
    EXPECT_EQ(units[1].size(), 30u);
    // A frame length running past the payload is a fault; the frames before it are kept.
    two.resize(two.size() - 1);
    units = Split(CodecAacLc, 0, two, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(units.size(), 1u);

    // The AU-header section over SIP: its two units.
    units = Split(CodecAacLd, 1, kAuSection, &ok);
    ASSERT_EQ(units.size(), 2u);
    EXPECT_EQ(std::string(units[0].begin(), units[0].end()), "abc");
    EXPECT_EQ(std::string(units[1].begin(), units[1].end()), "de");
    // A section that does not add up is decoded whole.
    std::vector<uint8_t> odd = kAuSection;
    odd.push_back('f');
    units = Split(CodecAacLd, 1, odd, &ok);
    ASSERT_EQ(units.size(), 1u);
    EXPECT_EQ(units[0].size(), odd.size());
    // So is one whose length in bits is no whole number of 16-bit headers,
    // though its sizes would add up.
    std::vector<uint8_t> ragged = kAuSection;
    ragged[1] = 0x21;
    units = Split(CodecAacLd, 1, ragged, &ok);
    ASSERT_EQ(units.size(), 1u);
    EXPECT_EQ(units[0].size(), ragged.size());

    // MP2: three frames by their own header.
    std::vector<uint8_t> mp2 = Mp2Payload();
    units = Split(CodecMp2, 0, mp2, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(units.size(), 3u);
    // A fragment (offset not zero) is not reassembled.
    mp2[3] = 0x10;
    units = Split(CodecMp2, 0, mp2, &ok);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(units.empty());
}

// Each codec of the table splits its payloads as its kind of stream does:
// MP2 by its frame headers behind the RFC 2250 header, the AAC codecs by
// ADTS headers (and by AU-header sections over SIP), everything else (Opus
// and the sample codecs included) as one unit of the whole payload.
TEST(PayloadUnits, EachCodecSplitsAsItsKindOfStream)
{
    const std::vector<uint8_t> adts = TwoAdtsFrames();
    const std::vector<uint8_t> mp2 = Mp2Payload();
    // Units of each payload, with -1 for a payload whose framing did not add up.
    struct Split3 {
        int adts, auSection, mp2;
    };
    constexpr Split3 kMp2{-1, -1, 3};
    constexpr Split3 kAac{2, 2, 1};
    constexpr Split3 kWhole{1, 1, 1};
    for (int32_t codec = 0; codec < kCodecCount; ++codec) {
        SCOPED_TRACE(GetCodecInfo(codec, 0)->shortName);
        Split3 want = kWhole;
        if (codec == CodecMp2)
            want = kMp2;
        for (int32_t aac : {CodecAacHe, CodecAacHeV2, CodecAacLc, CodecAacLd, CodecAacEld, CodecAacEldV2})
            if (codec == aac)
                want = kAac;
        auto units = [&](const std::vector<uint8_t>& payload, int32_t sip) {
            bool ok = false;
            const size_t count = Split(codec, sip, payload, &ok).size();
            return ok ? int(count) : -1;
        };
        EXPECT_EQ(units(adts, 0), want.adts);
        EXPECT_EQ(units(kAuSection, 1), want.auSection);
        EXPECT_EQ(units(mp2, 0), want.mp2);
    }
}

} // namespace
