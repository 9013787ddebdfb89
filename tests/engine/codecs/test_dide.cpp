#include "codectestsignals.h"

#include "engine/codecs/dide.h"
#include "engine/codecs/dideblock.h"
#include "engine/codecs/didesdecimator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace {

using codectest::AlignedSnrDb;
using codectest::FittedSineSnrDb;
using codectest::Sine;

struct EncoderDeleter {
    void operator()(DideEncoder* e) const { DideEncoderFree(e); }
};
struct DecoderDeleter {
    void operator()(DideDecoder* d) const { DideDecoderFree(d); }
};
using EncoderPtr = std::unique_ptr<DideEncoder, EncoderDeleter>;
using DecoderPtr = std::unique_ptr<DideDecoder, DecoderDeleter>;

EncoderPtr MakeEncoder(int32_t member)
{
    switch (member) {
    case DideMono16: return EncoderPtr(DideEncoderCreate(1, 16));
    case DideStereo16: return EncoderPtr(DideEncoderCreate(2, 16));
    case DideMono24: return EncoderPtr(DideEncoderCreate(1, 24));
    case DideStereo24: return EncoderPtr(DideEncoderCreate(2, 24));
    default: return EncoderPtr(DideSEncoderCreate());
    }
}

DecoderPtr MakeDecoder(int32_t member)
{
    switch (member) {
    case DideMono16: return DecoderPtr(DideDecoderCreate(1, 16));
    case DideStereo16: return DecoderPtr(DideDecoderCreate(2, 16));
    case DideMono24: return DecoderPtr(DideDecoderCreate(1, 24));
    case DideStereo24: return DecoderPtr(DideDecoderCreate(2, 24));
    default: return DecoderPtr(DideSDecoderCreate());
    }
}

bool Is24(int32_t member) { return member == DideMono24 || member == DideStereo24; }

// One packet through the member's encoder as the send path hands it: 512
// frames of engine samples (960 mono samples for DIDE-s). Returns the payload.
std::vector<uint8_t> EncodePacket(DideEncoder* encoder, const std::vector<int32_t>& engineSamples)
{
    std::vector<int32_t> work = engineSamples;
    int32_t bytes;
    if (encoder->member == DideS) {
        bytes = DideSEncode(work.data(), int32_t(work.size()), encoder);
    } else if (Is24(encoder->member)) {
        bytes = DideEncode24(work.data(), int32_t(work.size()), encoder);
    } else {
        std::vector<int16_t> narrow(work.size());
        for (size_t i = 0; i < work.size(); ++i)
            narrow[i] = int16_t(work[i] >> 16);
        bytes = DideEncode16(narrow.data(), int32_t(narrow.size()), encoder);
        const auto* p = reinterpret_cast<const uint8_t*>(narrow.data());
        return std::vector<uint8_t>(p, p + (bytes > 0 ? bytes : 0));
    }
    const auto* p = reinterpret_cast<const uint8_t*>(work.data());
    return std::vector<uint8_t>(p, p + (bytes > 0 ? bytes : 0));
}

// Decodes a payload into values in 16-bit units (DIDE-24: value / 4096).
std::vector<double> DecodePacket(DideDecoder* decoder, const std::vector<uint8_t>& payload)
{
    int32_t capacity = 2048;
    std::vector<double> out;
    if (Is24(decoder->member)) {
        std::vector<int32_t> samples(capacity);
        int32_t frames = DideDecode24(payload.data(), int32_t(payload.size()), samples.data(), capacity, decoder);
        for (int32_t i = 0; i < frames * decoder->channels; ++i)
            out.push_back(samples[i] / 4096.0);
    } else {
        std::vector<int16_t> samples(capacity);
        int32_t frames = decoder->member == DideS
                             ? DideSDecode(payload.data(), int32_t(payload.size()), samples.data(), capacity, decoder)
                             : DideDecode16(payload.data(), int32_t(payload.size()), samples.data(), capacity, decoder);
        for (int32_t i = 0; i < frames * decoder->channels; ++i)
            out.push_back(samples[i]);
    }
    return out;
}

int32_t PacketSamples(int32_t member)
{
    if (member == DideS)
        return 960;
    return 512 * DideMemberLookup(member)->channels;
}

// ---------------------------------------------------------------------------

TEST(DideBlocks, SilenceEncodesToModeSevenZeroStepZeroCodesAndDecodesToSilence)
{
    struct Case {
        int32_t member;
        int32_t packetBytes;
        int32_t modeOffset;
        uint8_t modeByte;
    };
    // The mode byte holds mode 7 for every channel, in the member's nibble or bits.
    const Case cases[] = {
        {DideMono16, 336, 5, 0x70},   {DideStereo16, 656, 9, 0x77}, {DideMono24, 368, 7, 0x70},
        {DideStereo24, 720, 13, 0x77}, {DideS, 128, 4, 0xE0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        EncoderPtr encoder = MakeEncoder(c.member);
        DecoderPtr decoder = MakeDecoder(c.member);
        std::vector<int32_t> silence(PacketSamples(c.member), 0);
        std::vector<uint8_t> payload = EncodePacket(encoder.get(), silence);
        ASSERT_EQ(int32_t(payload.size()), c.packetBytes);
        int32_t blockBytes = DideBlockBytes(c.member);
        for (size_t i = 0; i < payload.size(); ++i) {
            uint8_t expected = int32_t(i % blockBytes) == c.modeOffset ? c.modeByte : 0;
            ASSERT_EQ(payload[i], expected) << "byte " << i;
        }
        std::vector<double> decoded = DecodePacket(decoder.get(), payload);
        ASSERT_EQ(decoded.size(), c.member == DideS ? 192u : silence.size());
        for (double v : decoded)
            ASSERT_EQ(v, 0);
    }
}

TEST(DideBlocks, FieldsSurviveThePackingOfEveryMember)
{
    std::mt19937 rng(7);
    for (int32_t member = DideMono16; member <= DideS; ++member) {
        SCOPED_TRACE(member);
        const DideMemberInfo* info = DideMemberLookup(member);
        for (int trial = 0; trial < 200; ++trial) {
            DideBlockFields in{};
            for (int c = 0; c < info->channels; ++c) {
                int64_t span = int64_t(1) << info->firstValueBits;
                in.firstValue[c] = int32_t(int64_t(rng() % span) - span / 2);
                in.stepCode[c] = int32_t(rng() % (uint32_t(info->stepMax) + 1));
                in.mode[c] = (rng() & 1) ? 7 : 0;
                for (int i = 1; i < info->blockFrames; ++i)
                    in.codes[c][i] = int8_t(info->codeMin + int32_t(rng() % uint32_t(info->codeMax - info->codeMin + 1)));
            }
            std::vector<uint8_t> bytes(info->blockBytes);
            DidePackBlock(member, in, bytes.data());
            DideBlockFields out{};
            DideUnpackBlock(member, bytes.data(), out);
            for (int c = 0; c < info->channels; ++c) {
                ASSERT_EQ(out.firstValue[c], in.firstValue[c]);
                ASSERT_EQ(out.stepCode[c], in.stepCode[c]);
                ASSERT_EQ(out.mode[c], in.mode[c]);
                for (int i = 1; i < info->blockFrames; ++i)
                    ASSERT_EQ(out.codes[c][i], in.codes[c][i]) << "code " << i;
            }
        }
    }
}

TEST(DideBlocks, ByteLayoutsPlaceTheFieldsWhereTheWireFormatSays)
{
    DideBlockFields f{};
    f.firstValue[0] = -2; // all ones but the last bit
    f.firstValue[1] = 0x12345;
    f.stepCode[0] = 0xABC;
    f.stepCode[1] = 0x123;
    f.mode[0] = 7;
    f.mode[1] = 0;
    f.codes[0][1] = -1;
    f.codes[0][2] = 3;
    f.codes[0][3] = -4;
    f.codes[1][1] = 5;

    uint8_t mono[21];
    DidePackBlock(DideMono16, f, mono);
    EXPECT_EQ(mono[0], 0xFF);
    EXPECT_EQ(mono[2], 0xFE);
    EXPECT_EQ(mono[3], 0x0A);
    EXPECT_EQ(mono[4], 0xBC);
    EXPECT_EQ(mono[5], 0x7F); // mode 7, code of sample 1 = -1
    EXPECT_EQ(mono[6], 0x3C); // samples 2 and 3: 3 and -4

    uint8_t mono24[23];
    DidePackBlock(DideMono24, f, mono24);
    EXPECT_EQ(mono24[3], 0xF8); // first value bits 5-0 of its last byte, S bits 25-24 = 0
    EXPECT_EQ(mono24[5], 0x0A);
    EXPECT_EQ(mono24[6], 0xBC);
    EXPECT_EQ(mono24[7], 0x7F);

    // The stereo layouts keep the left mode in opposite nibbles.
    uint8_t stereo[41];
    DidePackBlock(DideStereo16, f, stereo);
    EXPECT_EQ(stereo[2], 0xE1); // left bits 3-0 (0xE), right bits 19-16 (0x1)
    EXPECT_EQ(stereo[3], 0x23);
    EXPECT_EQ(stereo[4], 0x45);
    EXPECT_EQ(stereo[9], 0x07);
    EXPECT_EQ(stereo[10], 0xF5); // frame 1: left -1, right 5
    uint8_t stereo24[45];
    DidePackBlock(DideStereo24, f, stereo24);
    EXPECT_EQ(stereo24[3], 0xE0);
    EXPECT_EQ(stereo24[4], 0x01);
    EXPECT_EQ(stereo24[13], 0x70);
    EXPECT_EQ(stereo24[14], 0xF5);

    // DIDE-s: 20-bit first value and 12-bit step share bytes 0-3; codes of
    // samples 2.. packed five bits each from the least significant bit.
    uint8_t s[64];
    DidePackBlock(DideS, f, s);
    EXPECT_EQ(s[2], 0xEA);
    EXPECT_EQ(s[3], 0xBC);
    EXPECT_EQ(s[4], 0xFF); // mode 7 in bits 7-5, code -1 in bits 4-0
    EXPECT_EQ(s[5], 0x03 | (0x1C << 5 & 0xFF)); // code 3, then the low bits of -4 (11100)
    EXPECT_EQ(s[6] & 0x03, 0x03);
    EXPECT_EQ(s[63] & 0xC0, 0); // the two top bits of the last byte stay 0
}

// A block whose samples alternate between peak and peak - difference has
// exactly that peak A and largest difference D (for D <= 2A).
std::vector<int16_t> DecisionBlock(int32_t peak, int32_t difference, int32_t frames)
{
    std::vector<int16_t> block(frames);
    for (int32_t i = 0; i < frames; ++i)
        block[i] = int16_t(i % 2 ? peak - difference : peak);
    return block;
}

int32_t ModeOfLastBlock(DideEncoder* encoder, std::vector<int16_t> block)
{
    int32_t bytes = DideEncode16(block.data(), int32_t(block.size()), encoder);
    DideBlockFields f{};
    DideUnpackBlock(encoder->member, reinterpret_cast<uint8_t*>(block.data()) + bytes - encoder->blockBytes, f);
    return f.mode[0];
}

TEST(DideEncoder, EmphasisSwitchesOnAtTenTimesAndStaysOnWhileThePeakReachesTheDifference)
{
    struct Case {
        int32_t member;
        bool previousOff; // a block before that switched emphasis off
        int32_t peak, difference;
        int32_t mode;
    };
    const Case cases[] = {
        // DIDE: F = 1 while on (and for the first block), 10 after a block with emphasis off.
        {DideMono16, false, 1000, 1000, 7}, {DideMono16, false, 999, 1000, 0},
        {DideMono16, true, 10000, 1000, 7}, {DideMono16, true, 9999, 1000, 0},
        // DIDE-s: 0.75 and 1.25, compared in single precision.
        {DideS, false, 750, 1000, 7}, {DideS, false, 749, 1000, 0},
        {DideS, true, 1250, 1000, 7}, {DideS, true, 1249, 1000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.member << " peak " << c.peak << " previous off " << c.previousOff);
        EncoderPtr encoder = MakeEncoder(c.member);
        int32_t frames = encoder->blockFrames;
        if (c.previousOff) {
            ASSERT_EQ(ModeOfLastBlock(encoder.get(), DecisionBlock(100, 200, frames)), 0);
        }
        EXPECT_EQ(ModeOfLastBlock(encoder.get(), DecisionBlock(c.peak, c.difference, frames)), c.mode);
    }
}

TEST(DideEncoder, PacketSizesOfTheSendPath)
{
    struct Case {
        int32_t member;
        int32_t samples; // handed to the encoder
        int32_t bytes;
    };
    const Case cases[] = {
        {DideMono16, 512, 336},  {DideStereo16, 1024, 656}, {DideMono24, 512, 368},
        {DideStereo24, 1024, 720}, {DideS, 960, 128},
        {DideMono16, 500, 315},  // 15 whole blocks; the partial block is not coded
        {DideS, 964, 128},       // the 4 left-over input samples are dropped
        {DideS, 400, 0},         // 80 decimated samples: no whole block
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.member << " " << c.samples);
        EncoderPtr encoder = MakeEncoder(c.member);
        std::vector<int32_t> samples(c.samples);
        for (int32_t i = 0; i < c.samples; ++i)
            samples[i] = int32_t(Sine(8000 * 65536.0, 440, 48000, i));
        EXPECT_EQ(int32_t(EncodePacket(encoder.get(), samples).size()), c.bytes);
    }
}

TEST(DideEncoder, RefusesMissingBuffersAndOtherMembers)
{
    EncoderPtr mono16 = MakeEncoder(DideMono16);
    EncoderPtr mono24 = MakeEncoder(DideMono24);
    EncoderPtr s = MakeEncoder(DideS);
    int16_t narrow[32] = {};
    int32_t wide[32] = {};
    EXPECT_EQ(DideEncode16(narrow, 32, mono24.get()), -1);
    EXPECT_EQ(DideEncode24(wide, 32, mono16.get()), -1);
    EXPECT_EQ(DideSEncode(wide, 32, mono16.get()), -1);
    EXPECT_EQ(DideEncode16(nullptr, 32, mono16.get()), -1);
    EXPECT_EQ(DideEncode16(narrow, 32, nullptr), -1);
    EXPECT_EQ(DideEncoderCreate(3, 16), nullptr);
    EXPECT_EQ(DideDecoderCreate(0, 24), nullptr);
    DideEncoderFree(nullptr);
    DideDecoderFree(nullptr);
}

// Round trip of a -6 dBFS sine at 48 kHz, 1 s. The aligned SNR counts the
// decoder's smoothing delay as noise (as the reference model of the codec
// measured it); the fitted SNR shows the coding noise itself.
TEST(DideRoundTrip, SineAtMinusSixDbfsMeetsTheCodecsSignalToNoise)
{
    struct Case {
        int32_t member;
        double frequency;
        double alignedDb;
        double fittedDb;
    };
    // Measured: DIDE and DIDE-24 39.2 / 65.6 dB at 440 Hz and 32.0 / 55.8 dB at
    // 1 kHz; DIDE-s 46.3 dB at 440 Hz and 32.4 dB at 1 kHz against the
    // decimated signal.
    const Case cases[] = {
        {DideMono16, 440, 38.5, 63},   {DideMono16, 1000, 31.5, 54},   {DideStereo16, 440, 38.5, 63},
        {DideStereo16, 1000, 31.5, 54}, {DideMono24, 440, 38.5, 63},   {DideMono24, 1000, 31.5, 54},
        {DideStereo24, 440, 38.5, 63}, {DideStereo24, 1000, 31.5, 54}, {DideS, 440, 45.5, 0},
        {DideS, 1000, 31.5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "member " << c.member << " at " << c.frequency << " Hz");
        EncoderPtr encoder = MakeEncoder(c.member);
        DecoderPtr decoder = MakeDecoder(c.member);
        int32_t channels = encoder->channels;
        int32_t perPacket = PacketSamples(c.member);
        DideSDecimator referenceDecimator{};
        std::vector<double> reference[2], output[2];
        for (int32_t packet = 0; packet < 48000 / (perPacket / channels); ++packet) {
            std::vector<int32_t> samples(perPacket);
            for (int32_t i = 0; i < perPacket; ++i) {
                int64_t n = int64_t(packet) * perPacket / channels + i / channels;
                // The right channel carries the same tone a quarter period later.
                samples[i] = int32_t(std::lrint(Sine(16384 * 65536.0, c.frequency, 48000, n, (i % channels) * 1.5708)));
            }
            if (c.member == DideS) {
                for (int32_t j = 0; j < perPacket / 5; ++j)
                    reference[0].push_back(DideSDecimateGroup(&referenceDecimator, &samples[5 * j]));
            } else {
                for (int32_t i = 0; i < perPacket; ++i)
                    reference[i % channels].push_back(samples[i] / 65536.0);
            }
            std::vector<double> decoded = DecodePacket(decoder.get(), EncodePacket(encoder.get(), samples));
            for (size_t i = 0; i < decoded.size(); ++i)
                output[i % channels].push_back(decoded[i]);
        }
        double rate = c.member == DideS ? 9600 : 48000;
        for (int32_t ch = 0; ch < channels; ++ch) {
            ASSERT_EQ(output[ch].size(), reference[ch].size());
            EXPECT_GT(AlignedSnrDb(reference[ch], output[ch], size_t(rate / 100)), c.alignedDb) << "channel " << ch;
            if (c.fittedDb > 0) {
                EXPECT_GT(FittedSineSnrDb(output[ch], c.frequency, rate, size_t(rate / 100)), c.fittedDb);
            }
        }
    }
}

// Longest run of consecutive samples pinned at the same full-scale rail.
int32_t LongestRailRun(const std::vector<int16_t>& samples, int32_t channels, int32_t channel)
{
    int32_t longest = 0, run = 0, rail = 0;
    for (size_t i = channel; i < samples.size(); i += channels) {
        int32_t r = samples[i] >= 32767 ? 1 : (samples[i] <= -32767 ? -1 : 0);
        run = r != 0 && r == rail ? run + 1 : (r != 0 ? 1 : 0);
        rail = r;
        if (run > longest)
            longest = run;
    }
    return longest;
}

// A full-scale 8 kHz sine drives DIDE's noise feedback so hard that the
// carried error can push a block's first value past the stereo layout's
// 20 bits. Written with its high bits dropped, such a value decodes as a
// click: tens of samples pinned at the wrong rail. The encoder clamps the
// value instead, so the decoded tone stays a tone (its 6-sample period never
// rests on one rail for a whole period).
TEST(DideRoundTrip, FullScaleEightKilohertzStereoSineHasNoFullScaleClick)
{
    int32_t clampedBlocks = 0;
    for (double phaseDegrees : {0.0, 7.5, 30.0, 97.5, 180.0}) {
        SCOPED_TRACE(phaseDegrees);
        EncoderPtr encoder = MakeEncoder(DideStereo16);
        DecoderPtr decoder = MakeDecoder(DideStereo16);
        std::vector<int16_t> decoded;
        for (int32_t packet = 0; packet < 94; ++packet) {
            std::vector<int16_t> block(1024);
            for (int32_t i = 0; i < 512; ++i)
                for (int32_t ch = 0; ch < 2; ++ch)
                    block[2 * i + ch] = int16_t(std::lrint(Sine(32767, 8000, 48000, packet * 512 + i,
                                                                (phaseDegrees + 90 * ch) * codectest::kPi / 180)));
            int32_t bytes = DideEncode16(block.data(), 1024, encoder.get());
            ASSERT_EQ(bytes, 656);
            const auto* payload = reinterpret_cast<const uint8_t*>(block.data());
            for (int32_t b = 0; b < 16; ++b) {
                DideBlockFields f{};
                DideUnpackBlock(DideStereo16, payload + b * 41, f);
                for (int32_t ch = 0; ch < 2; ++ch)
                    clampedBlocks += f.firstValue[ch] == 524287 || f.firstValue[ch] == -524288;
            }
            std::vector<int16_t> out(1024);
            ASSERT_EQ(DideDecode16(payload, bytes, out.data(), 1024, decoder.get()), 512);
            decoded.insert(decoded.end(), out.begin(), out.end());
        }
        EXPECT_LT(LongestRailRun(decoded, 2, 0), 6);
        EXPECT_LT(LongestRailRun(decoded, 2, 1), 6);
    }
    // The signal did reach the overflow the clamp exists for.
    EXPECT_GT(clampedBlocks, 0);
}

// DIDE-24's smoothing product exceeds 32 bits on a full-scale step; computed
// in 64 bits, a full-scale square wave decodes with the right sign
// everywhere except right at its edges.
TEST(DideRoundTrip, FullScaleTwentyFourBitSquareWaveKeepsItsSign)
{
    for (int32_t channels : {1, 2}) {
        DideEncoder* rawEncoder = DideEncoderCreate(channels, 24);
        DideDecoder* rawDecoder = DideDecoderCreate(channels, 24);
        EncoderPtr encoder(rawEncoder);
        DecoderPtr decoder(rawDecoder);
        int32_t wrongSign = 0;
        int32_t peak = 0;
        for (int32_t packet = 0; packet < 20; ++packet) {
            std::vector<int32_t> samples(512 * channels);
            std::vector<int32_t> input(samples.size());
            for (int32_t i = 0; i < 512; ++i)
                for (int32_t ch = 0; ch < channels; ++ch)
                    input[i * channels + ch] = ((packet * 512 + i) / 24) % 2 ? INT32_MIN : 0x7FFFFF00;
            samples = input;
            int32_t bytes = DideEncode24(samples.data(), int32_t(samples.size()), encoder.get());
            std::vector<int32_t> out(samples.size());
            const auto* payload = reinterpret_cast<const uint8_t*>(samples.data());
            ASSERT_EQ(DideDecode24(payload, bytes, out.data(), int32_t(out.size()), decoder.get()), 512);
            for (int32_t i = 0; i < 512; ++i) {
                int32_t sinceEdge = (packet * 512 + i) % 24;
                for (int32_t ch = 0; ch < channels; ++ch) {
                    int32_t v = out[i * channels + ch];
                    peak = std::max(peak, std::abs(v));
                    if (sinceEdge >= 4 && (v < 0) != (input[i * channels + ch] < 0))
                        ++wrongSign;
                }
            }
        }
        EXPECT_EQ(wrongSign, 0) << channels << " channels";
        EXPECT_LE(peak, 0x7FFF000);
        EXPECT_GT(peak, 0x7000000); // the wave does reach full scale
    }
}

// Decoders take network payloads: every length, every byte value.
TEST(DideDecoder, HostilePayloadsDecodeOnlyWholeBlocksInsideTheirBuffers)
{
    std::mt19937 rng(11);
    const int32_t lengths[] = {0, 1, 2, 3, 20, 21, 22, 23, 40, 41, 44, 45, 46, 63, 64, 65, 127, 128, 2047};
    const uint8_t fills[] = {0x00, 0x7F, 0x80, 0xFF, 0x55};
    for (int32_t member = DideMono16; member <= DideS; ++member) {
        DecoderPtr decoder = MakeDecoder(member);
        int32_t blockBytes = DideBlockBytes(member);
        int32_t samplesPerBlock = decoder->blockFrames * decoder->channels;
        for (int32_t length : lengths) {
            for (int32_t pattern = 0; pattern < 6; ++pattern) {
                SCOPED_TRACE(testing::Message() << "member " << member << " length " << length << " pattern " << pattern);
                // Exact-size heap buffers: a read or write past them is caught by ASan.
                std::unique_ptr<uint8_t[]> payload(new uint8_t[length > 0 ? length : 1]);
                for (int32_t i = 0; i < length; ++i)
                    payload[i] = pattern < 5 ? fills[pattern] : uint8_t(rng());
                int32_t blocks = length / blockBytes;
                // Room for one block less than the payload holds, plus a guard sample.
                int32_t capacity = (blocks > 1 ? blocks - 1 : blocks) * samplesPerBlock;
                int32_t expectedBlocks = capacity / samplesPerBlock;
                int32_t frames;
                if (Is24(member)) {
                    std::unique_ptr<int32_t[]> out(new int32_t[capacity + 1]);
                    out[capacity] = 0x12345678;
                    frames = DideDecode24(payload.get(), length, out.get(), capacity, decoder.get());
                    EXPECT_EQ(out[capacity], 0x12345678);
                    for (int32_t i = 0; i < frames * decoder->channels; ++i)
                        ASSERT_LE(std::abs(out[i]), 0x7FFF000);
                } else {
                    std::unique_ptr<int16_t[]> out(new int16_t[capacity + 1]);
                    out[capacity] = 0x1234;
                    frames = member == DideS ? DideSDecode(payload.get(), length, out.get(), capacity, decoder.get())
                                             : DideDecode16(payload.get(), length, out.get(), capacity, decoder.get());
                    EXPECT_EQ(out[capacity], 0x1234);
                }
                EXPECT_EQ(frames, expectedBlocks * decoder->blockFrames);
            }
        }
        int16_t narrow[96];
        int32_t wide[64];
        uint8_t bytes[64] = {};
        if (Is24(member)) {
            EXPECT_EQ(DideDecode16(bytes, 64, narrow, 96, decoder.get()), -1);
        } else {
            EXPECT_EQ(DideDecode24(bytes, 64, wide, 64, decoder.get()), -1);
        }
        EXPECT_EQ(DideDecode16(nullptr, 64, narrow, 96, decoder.get()), -1);
    }
}

// Each owner (sender, receiver, renderer) has its own codec state: a second
// encoder, decoder or DIDE-s decimator working between the calls of the
// first must not change the first's stream.
TEST(DideState, InstancesNeverShareState)
{
    for (int32_t member = DideMono16; member <= DideS; ++member) {
        SCOPED_TRACE(member);
        int32_t perPacket = PacketSamples(member);
        auto packet = [&](int32_t index, double frequency) {
            std::vector<int32_t> samples(perPacket);
            for (int32_t i = 0; i < perPacket; ++i)
                samples[i] = int32_t(std::lrint(Sine(12000 * 65536.0, frequency, 48000, int64_t(index) * perPacket + i)));
            return samples;
        };
        // Alone.
        std::vector<std::vector<uint8_t>> alonePayloads;
        std::vector<std::vector<double>> aloneDecoded;
        {
            EncoderPtr encoder = MakeEncoder(member);
            DecoderPtr decoder = MakeDecoder(member);
            for (int32_t k = 0; k < 4; ++k) {
                alonePayloads.push_back(EncodePacket(encoder.get(), packet(k, 440)));
                aloneDecoded.push_back(DecodePacket(decoder.get(), alonePayloads.back()));
            }
        }
        // The same, with another live link's encoder and decoder created and
        // used between the packets.
        EncoderPtr encoder = MakeEncoder(member);
        DecoderPtr decoder = MakeDecoder(member);
        for (int32_t k = 0; k < 4; ++k) {
            EncoderPtr other = MakeEncoder(member);
            DecoderPtr otherDecoder = MakeDecoder(member);
            DecodePacket(otherDecoder.get(), EncodePacket(other.get(), packet(k, 3000)));
            std::vector<uint8_t> payload = EncodePacket(encoder.get(), packet(k, 440));
            ASSERT_EQ(payload, alonePayloads[k]) << "packet " << k;
            ASSERT_EQ(DecodePacket(decoder.get(), payload), aloneDecoded[k]) << "packet " << k;
        }
    }
}

TEST(DideSDecimator, TapsAreTheHannWindowedSincAndTheFilterPassesDc)
{
    const int32_t* taps = DideSDecimatorTaps();
    const double cutoff = double(0.1f);
    for (int n = 0; n < kDideSTapCount; ++n) {
        int t = n - 13;
        double window = 0.5 + 0.5 * std::cos(2 * codectest::kPi * t / 27);
        double sinc = t == 0 ? 2 * cutoff : std::sin(2 * codectest::kPi * cutoff * t) / (codectest::kPi * t);
        int32_t expected = t == 0 ? 6553 : int32_t(32767 * window * sinc);
        EXPECT_EQ(taps[n], expected) << "tap " << n;
    }
    // A constant input comes out with the taps' DC gain (sum 32711 / 32768),
    // rounded; a near full-scale input alternating with the taps' signs
    // saturates instead of wrapping.
    struct Case {
        int32_t input16;
        int32_t expected;
    };
    for (Case c : {Case{10000, int32_t(std::lround(10000 * 32711 / 32768.0))}, Case{-32768, -32711}}) {
        DideSDecimator d{};
        int16_t out = 0;
        int32_t group[5];
        for (int32_t& g : group)
            g = c.input16 * 65536;
        for (int k = 0; k < 6; ++k)
            out = DideSDecimateGroup(&d, group);
        EXPECT_EQ(out, c.expected);
    }
    DideSDecimator d{};
    int16_t out = 0;
    for (int k = 0; k < 6; ++k) {
        int32_t group[5];
        for (int i = 0; i < 5; ++i) {
            // The sample that meets tap n after the sixth group is sample 5k + i;
            // give it the sign of its tap.
            int n = (5 * k + i) - 3;
            int32_t tap = n >= 0 && n < kDideSTapCount ? taps[n] : 0;
            group[i] = tap < 0 ? INT32_MIN : 0x7FFF0000;
        }
        out = DideSDecimateGroup(&d, group);
    }
    EXPECT_EQ(out, 32767);
}

} // namespace
