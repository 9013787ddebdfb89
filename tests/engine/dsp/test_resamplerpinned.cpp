// The converter's output pinned bit for bit: for every pair of the rates the
// engine runs at and both set-ups, a fixed input goes through every entry
// point (convert and drain, mono and stereo, split into calls that carry the
// phase over) and a 64-bit FNV-1a hash of the output samples, the frames
// consumed and the frames produced must match the hash taken from the first,
// one-tap-at-a-time converter. Any change to the kernel tables, the phase
// stepping, the rounding of each product, the clip or the consumed counts
// shows here; a faster converter must leave every hash as it is. Each of the
// converter's loops (the plain one and the vector ones) must give the pinned
// output on its own.
#include "engine/dsp/resampler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <climits>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Lets PinnedSrcPtr hand the converter back through SrcDestroy, so a converter made in a helper is
// released even when an ASSERT macro returns from that helper early.
struct PinnedSrcDeleter {
    void operator()(SrcState* s) const { SrcDestroy(s); }
};
using PinnedSrcPtr = std::unique_ptr<SrcState, PinnedSrcDeleter>;

// Every rate the codecs, devices and files run at.
constexpr int32_t kRates[] = {8000, 11025, 16000, 22050, 24000, 32000, 44100, 48000, 88200, 96000, 176400, 192000};

// Folds values into a 64-bit FNV-1a hash one byte at a time. The result depends on the order of
// the Add calls as well as on the values, so callers must add counts and samples in a fixed order
// for the pinned hashes to repeat.
class Fnv {
public:
    void Add(int32_t v)
    {
        // Casting to unsigned gives the bytes of the two's-complement pattern, so -1 adds four
        // 0xFF bytes and INT32_MIN adds 0x00, 0x00, 0x00, 0x80.
        const uint32_t u = static_cast<uint32_t>(v);
        // Bytes go in from the lowest up, so 0x01020304 adds 0x04, 0x03, 0x02, 0x01. Taking them
        // by shifts rather than by reading memory keeps the hash the same whatever the host's byte
        // order.
        for (int shift = 0; shift < 32; shift += 8) {
            // XOR before multiply is the FNV-1a order. The multiply by the 64-bit FNV prime wraps
            // modulo 2^64, as unsigned arithmetic does.
            hash_ ^= (u >> shift) & 0xFF;
            hash_ *= 0x100000001B3ull;
        }
    }
    // Adds count values in order; a count of zero leaves the hash unchanged.
    void Add(const int32_t* v, size_t count)
    {
        for (size_t i = 0; i < count; ++i)
            Add(v[i]);
    }
    uint64_t Value() const { return hash_; }

private:
    // The 64-bit FNV offset basis, so a hash that has had nothing added starts from it rather than
    // from zero.
    uint64_t hash_ = 0xCBF29CE484222325ull;
};

// A fixed input that reaches every corner of the kernel: stretches of
// arbitrary 32-bit values, of 16-bit values (low half zero, as from 16-bit
// devices and files), of full-scale square waves that overload the kernel
// sum and must clip, and of a quiet ramp. Each channel gets its own stream.
// The 16-bit input is the same with every low half cleared, as whole calls
// of 16-bit audio take loops of their own.
std::vector<int32_t> PinnedInput(int32_t frames, int32_t channels, bool sixteenBit)
{
    // Interleaved layout: frame i, channel ch sits at i * channels + ch. The size is computed in
    // size_t, so frames times channels cannot overflow int32 here.
    std::vector<int32_t> v(static_cast<size_t>(frames) * channels);
    // The generator below steps once per sample whatever stretch the sample falls in. The seed at
    // a sample therefore depends only on its index in the interleaved buffer, and mono and stereo
    // inputs differ.
    uint32_t seed = 0x2545F491u;
    for (int32_t i = 0; i < frames; ++i) {
        for (int32_t ch = 0; ch < channels; ++ch) {
            // Unsigned arithmetic wraps modulo 2^32, which this linear congruential step relies
            // on; the multiplier and increment are the common 32-bit pair.
            seed = seed * 1664525u + 1013904223u;
            int32_t sample = 0;
            // Stretches are 97 frames long, and channel 1 runs one kind ahead of channel 0. In
            // frames 0 to 96, channel 0 gets arbitrary values and channel 1 gets 16-bit values. In
            // frames 97 to 193, channel 0 gets 16-bit values and channel 1 the square wave. So in
            // stereo the two channels never carry the same kind at once.
            switch ((i / 97 + ch) % 4) {
            case 0:
                sample = static_cast<int32_t>(seed);
                break;
            case 1:
                sample = static_cast<int32_t>(seed & 0xFFFF0000u);
                break;
            case 2:
                // Square wave of 7 frames at INT32_MAX, then 7 at INT32_MIN, a 14-frame period.
                // Channel 1 is shifted by 3 frames, so its edges fall between channel 0's.
                sample = ((i + 3 * ch) / 7) % 2 ? INT32_MIN : INT32_MAX;
                break;
            default:
                // Ramp from -125 * 4099 = -512375 up to 125 * 4099 = 512375, repeating every 251
                // frames and negated on channel 1.
                sample = (i % 251 - 125) * 4099 * (ch ? -1 : 1);
                break;
            }
            // Clearing the low half rounds toward minus infinity. The ramp's 512375 (0x0007D177)
            // becomes 458752, -512375 becomes -524288, INT32_MAX becomes 0x7FFF0000 and INT32_MIN
            // is unchanged.
            if (sixteenBit)
                sample = static_cast<int32_t>(static_cast<uint32_t>(sample) & 0xFFFF0000u);
            v[static_cast<size_t>(i) * channels + ch] = sample;
        }
    }
    return v;
}

// A true receive picks SrcSetupReceive, otherwise SrcSetup. Both take the same rates, and every
// caller requires a result of 0. Each row of kPinned holds the same hash for both set-ups.
int32_t Setup(SrcState* s, int32_t inRate, int32_t outRate, bool receive)
{
    return receive ? SrcSetupReceive(s, inRate, outRate) : SrcSetup(s, inRate, outRate);
}

// Uses EXPECT_EQ because gtest's ASSERT macros only work in functions returning void. A failed
// selection is recorded, and the converter comes back with the kernel it already had.
PinnedSrcPtr MakeSrc(int32_t kernel)
{
    PinnedSrcPtr s(SrcCreate());
    EXPECT_EQ(SrcSelectKernel(s.get(), kernel), 0);
    return s;
}

// One conversion case: the kernel loop, the rate pair, which set-up call to use and whether the
// input has its low halves cleared. PairHash runs every entry point for one of these.
struct PinnedRun {
    int32_t kernel;
    int32_t inRate, outRate;
    bool receive;
    bool sixteenBit;
};

// Exactly counted conversions of 613 and then 387 frames, the second going
// on from the phase and position the first left.
void HashConvert(Fnv* hash, const PinnedRun& run, int32_t channels)
{
    PinnedSrcPtr s = MakeSrc(run.kernel);
    ASSERT_EQ(Setup(s.get(), run.inRate, run.outRate, run.receive), 0);
    // Otherwise a vector loop would hand the work to the plain one.
    ASSERT_TRUE(s->vectorSafe);
    const int32_t calls[] = {613, 387};
    // The input is sized from SrcInputFrames for all 1000 output frames (613 + 387) in one go,
    // plus 64 spare frames. The check inside the loop confirms each split call still fits.
    std::vector<int32_t> in = PinnedInput(SrcInputFrames(s.get(), 1000) + 64, channels, run.sixteenBit);
    int32_t position = 0;
    for (int32_t outFrames : calls) {
        // The second call's input count is asked of the state as the first call left it, so the
        // check covers the carried-over phase. A failure here means the call would read past the
        // end of the buffer.
        ASSERT_LE(position + SrcInputFrames(s.get(), outFrames), static_cast<int32_t>(in.size()) / channels);
        std::vector<int32_t> out(static_cast<size_t>(outFrames) * channels);
        const int32_t* from = in.data() + static_cast<size_t>(position) * channels;
        // used is the number of input frames the call consumed. It is hashed before the samples,
        // so a change in consumption alone alters the hash.
        int32_t used = channels == 1 ? SrcConvertMono(from, out.data(), outFrames, s.get())
                                     : SrcConvertStereo(from, out.data(), outFrames, s.get());
        hash->Add(used);
        hash->Add(out.data(), out.size());
        // Starting the next call at position + used, on the same state, is what carries the phase
        // and position between the two calls.
        position += used;
    }
}

// The callers' streaming pattern: chunks of varying size arrive, the drain
// produces what they allow (with a room that sometimes limits it) and the
// unconsumed rest goes in front of the next chunk.
void HashDrain(Fnv* hash, const PinnedRun& run, int32_t channels)
{
    PinnedSrcPtr s = MakeSrc(run.kernel);
    ASSERT_EQ(Setup(s.get(), run.inRate, run.outRate, run.receive), 0);
    // Seven chunk sizes from 1 to 960 frames, repeating. They sum to 1677, so 4000 frames take 19
    // calls, and the last is cut from 960 to 162 by the min below.
    const int32_t chunks[] = {1, 37, 441, 5, 960, 160, 73};
    const int32_t total = 4000;
    std::vector<int32_t> in = PinnedInput(total, channels, run.sixteenBit);
    std::vector<int32_t> pending, out;
    int32_t position = 0;
    // Runs until all input has been offered. Whatever is still pending after the last call is
    // never drained, and only what the calls produced is hashed.
    for (int32_t call = 0; position < total; ++call) {
        const int32_t n = std::min(chunks[call % 7], total - position);
        // New frames go behind the ones earlier calls left unconsumed, so pending always begins at
        // the first frame the converter has not used.
        pending.insert(pending.end(), in.begin() + static_cast<size_t>(position) * channels,
                       in.begin() + static_cast<size_t>(position + n) * channels);
        position += n;
        const int32_t have = static_cast<int32_t>(pending.size()) / channels;
        // room starts as SrcMaxOutputFrames for what is pending. On calls 2, 5, 8 and so on it is
        // halved, so the drain runs out of output space before it runs out of input.
        int32_t room = SrcMaxOutputFrames(s.get(), have);
        if (call % 3 == 2)
            room = room / 2; // a full output buffer stops the drain early
        // One frame past room is allocated. Only the first produced frames are hashed, so nothing
        // written beyond them reaches the hash.
        out.assign(static_cast<size_t>(room) * channels + channels, 0);
        // Starting at -1 lets the ASSERT below catch a drain that never sets produced.
        int32_t produced = -1;
        int32_t used = channels == 1 ? SrcDrainMono(pending.data(), out.data(), have, room, &produced, s.get())
                                     : SrcDrainStereo(pending.data(), out.data(), have, room, &produced, s.get());
        // produced must lie in 0 to room and used in 0 to have. These bounds keep the hash and the
        // erase below inside the buffers.
        ASSERT_GE(produced, 0);
        ASSERT_LE(produced, room);
        ASSERT_LE(used, have);
        hash->Add(used);
        hash->Add(produced);
        hash->Add(out.data(), static_cast<size_t>(produced) * channels);
        // Drops the consumed frames from the front; the rest is fed again ahead of the next chunk.
        pending.erase(pending.begin(), pending.begin() + static_cast<size_t>(used) * channels);
    }
}

// Hashes mono convert, mono drain, stereo convert and stereo drain into one value, in that fixed
// order. Each gets its own converter, so no state passes between them, but changing the order
// would change every hash.
uint64_t PairHash(const PinnedRun& run)
{
    Fnv hash;
    for (int32_t channels : {1, 2}) {
        HashConvert(&hash, run, channels);
        HashDrain(&hash, run, channels);
    }
    return hash.Value();
}

// One row of kPinned: the rate pair and the four expected hashes, in the order ExpectPinnedOutput
// computes them.
struct Pinned {
    int32_t inRate, outRate;
    uint64_t send, receive;     // SrcSetup, SrcSetupReceive
    uint64_t send16, receive16; // the same over 16-bit input
};

// Taken from the one-tap-at-a-time converter.
const Pinned kPinned[] = {
    {8000, 8000, 0xCEAE6B6FBF4C80B1ull, 0xCEAE6B6FBF4C80B1ull, 0xBB21CB42AD599A50ull, 0xBB21CB42AD599A50ull},
    {8000, 11025, 0x85999FA155E32F0Full, 0x85999FA155E32F0Full, 0x123B8D99B0E7CE66ull, 0x123B8D99B0E7CE66ull},
    {8000, 16000, 0xD5D478D2AB869C41ull, 0xD5D478D2AB869C41ull, 0x3B7DCF11AE261D36ull, 0x3B7DCF11AE261D36ull},
    {8000, 22050, 0x040A2A93927A7858ull, 0x040A2A93927A7858ull, 0x5C78468D4C31CA2Dull, 0x5C78468D4C31CA2Dull},
    {8000, 24000, 0xAE184CBD19D63289ull, 0xAE184CBD19D63289ull, 0x03F9409EE2295033ull, 0x03F9409EE2295033ull},
    {8000, 32000, 0xC16980A8AF51AE3Full, 0xC16980A8AF51AE3Full, 0x1DE127EF5DE3FD04ull, 0x1DE127EF5DE3FD04ull},
    {8000, 44100, 0x410FBD648057B992ull, 0x410FBD648057B992ull, 0x0BEF1D83D37716D3ull, 0x0BEF1D83D37716D3ull},
    {8000, 48000, 0x20CF1A7E68FA186Bull, 0x20CF1A7E68FA186Bull, 0x9A28BE848B0ECAE3ull, 0x9A28BE848B0ECAE3ull},
    {8000, 88200, 0xAFE7B4A866A93499ull, 0xAFE7B4A866A93499ull, 0xAAE1CD1CFF3CC129ull, 0xAAE1CD1CFF3CC129ull},
    {8000, 96000, 0xE2FA84E7784526D0ull, 0xE2FA84E7784526D0ull, 0xCFD41FDF65083BF2ull, 0xCFD41FDF65083BF2ull},
    {8000, 176400, 0xA8DFE07DF5D2FE3Cull, 0xA8DFE07DF5D2FE3Cull, 0x48230C49DE0826AFull, 0x48230C49DE0826AFull},
    {8000, 192000, 0x845B8E6F5FCF9B9Full, 0x845B8E6F5FCF9B9Full, 0x38A120951D9EA91Full, 0x38A120951D9EA91Full},
    {11025, 8000, 0xA111706DF05B1FD6ull, 0xA111706DF05B1FD6ull, 0x9F35DC4C123EAD56ull, 0x9F35DC4C123EAD56ull},
    {11025, 11025, 0x616C0BEF999E0550ull, 0x616C0BEF999E0550ull, 0x02C212CF848E4B65ull, 0x02C212CF848E4B65ull},
    {11025, 16000, 0x9D16FB91315A0FB7ull, 0x9D16FB91315A0FB7ull, 0x4EF52FEA73D4326Bull, 0x4EF52FEA73D4326Bull},
    {11025, 22050, 0xD1A8CAE2601626B3ull, 0xD1A8CAE2601626B3ull, 0x4F467B034A71435Aull, 0x4F467B034A71435Aull},
    {11025, 24000, 0x447B84F2D0D91079ull, 0x447B84F2D0D91079ull, 0x147D2E8E86F85E52ull, 0x147D2E8E86F85E52ull},
    {11025, 32000, 0x45DC2B7E8F3BF991ull, 0x45DC2B7E8F3BF991ull, 0xD9B9ED4044BA82DEull, 0xD9B9ED4044BA82DEull},
    {11025, 44100, 0x261544E4D6159234ull, 0x261544E4D6159234ull, 0x3CCD75156E2FE16Full, 0x3CCD75156E2FE16Full},
    {11025, 48000, 0xF2DF523797CBEFB2ull, 0xF2DF523797CBEFB2ull, 0x2FC57EF85EFB9EE8ull, 0x2FC57EF85EFB9EE8ull},
    {11025, 88200, 0xBB78504110783B44ull, 0xBB78504110783B44ull, 0x2FFA4C8FB3492E7Dull, 0x2FFA4C8FB3492E7Dull},
    {11025, 96000, 0x2F3FD9B0C128F521ull, 0x2F3FD9B0C128F521ull, 0xD0525AAEAC55E251ull, 0xD0525AAEAC55E251ull},
    {11025, 176400, 0xF3DDCA6CD204A8AFull, 0xF3DDCA6CD204A8AFull, 0x8BA59C923016D67Full, 0x8BA59C923016D67Full},
    {11025, 192000, 0x641B27232E674827ull, 0x641B27232E674827ull, 0xD84DC8D6B4EDFB50ull, 0xD84DC8D6B4EDFB50ull},
    {16000, 8000, 0x7CCD6355048A085Full, 0x7CCD6355048A085Full, 0xEA68B7E7C156A0A8ull, 0xEA68B7E7C156A0A8ull},
    {16000, 11025, 0xE3E58DF85B90813Full, 0xE3E58DF85B90813Full, 0x647C3BCA55CB8B13ull, 0x647C3BCA55CB8B13ull},
    {16000, 16000, 0x1DE11BFF1EFD8B8Cull, 0x1DE11BFF1EFD8B8Cull, 0x847B4BCFE8C36538ull, 0x847B4BCFE8C36538ull},
    {16000, 22050, 0xB4DFEFA7B118F910ull, 0xB4DFEFA7B118F910ull, 0x0A771C11864169E1ull, 0x0A771C11864169E1ull},
    {16000, 24000, 0xB3D1AFE49122D7BBull, 0xB3D1AFE49122D7BBull, 0xC4AC7BD8F4B2D459ull, 0xC4AC7BD8F4B2D459ull},
    {16000, 32000, 0x89A7E3E193C58C9Dull, 0x89A7E3E193C58C9Dull, 0xC12AB85430E35910ull, 0xC12AB85430E35910ull},
    {16000, 44100, 0x3254A9D67921DA4Aull, 0x3254A9D67921DA4Aull, 0x122BAB0E4151C73Bull, 0x122BAB0E4151C73Bull},
    {16000, 48000, 0xFA3CDA864BFECC5Aull, 0xFA3CDA864BFECC5Aull, 0x1F5102362A47B1F2ull, 0x1F5102362A47B1F2ull},
    {16000, 88200, 0xE8EC0257F2145FD1ull, 0xE8EC0257F2145FD1ull, 0x79B31421732BB566ull, 0x79B31421732BB566ull},
    {16000, 96000, 0x8259B69D6BEE1685ull, 0x8259B69D6BEE1685ull, 0xC92C1C1D3D52F096ull, 0xC92C1C1D3D52F096ull},
    {16000, 176400, 0xAFE7B4A866A93499ull, 0xAFE7B4A866A93499ull, 0xAAE1CD1CFF3CC129ull, 0xAAE1CD1CFF3CC129ull},
    {16000, 192000, 0xE2FA84E7784526D0ull, 0xE2FA84E7784526D0ull, 0xCFD41FDF65083BF2ull, 0xCFD41FDF65083BF2ull},
    {22050, 8000, 0x1222AFE3D8543F01ull, 0x1222AFE3D8543F01ull, 0x91E3A90AFC370B74ull, 0x91E3A90AFC370B74ull},
    {22050, 11025, 0x1A65040BF0C4F1D7ull, 0x1A65040BF0C4F1D7ull, 0xEA234190BD7178D5ull, 0xEA234190BD7178D5ull},
    {22050, 16000, 0xB4E3B49BA1799B7Cull, 0xB4E3B49BA1799B7Cull, 0xED64535FD89A11B5ull, 0xED64535FD89A11B5ull},
    {22050, 22050, 0x4D30532468771C90ull, 0x4D30532468771C90ull, 0x3F9305E6F28424C8ull, 0x3F9305E6F28424C8ull},
    {22050, 24000, 0x2DCAFA4BF0017696ull, 0x2DCAFA4BF0017696ull, 0x232B995431857A76ull, 0x232B995431857A76ull},
    {22050, 32000, 0x4A156510E3211BF2ull, 0x4A156510E3211BF2ull, 0xAED4CA9AC1C2F74Full, 0xAED4CA9AC1C2F74Full},
    {22050, 44100, 0xDD33FD992BC6140Dull, 0xDD33FD992BC6140Dull, 0xD81CF1C1F8FA20A6ull, 0xD81CF1C1F8FA20A6ull},
    {22050, 48000, 0x394D8A32D85ECD09ull, 0x394D8A32D85ECD09ull, 0xF2F93F4440161A86ull, 0xF2F93F4440161A86ull},
    {22050, 88200, 0x4F5F53A5F07670E7ull, 0x4F5F53A5F07670E7ull, 0x934DE9E7A7EFA4A2ull, 0x934DE9E7A7EFA4A2ull},
    {22050, 96000, 0x7975C38C81E9BE8Cull, 0x7975C38C81E9BE8Cull, 0x497BF0F154830C50ull, 0x497BF0F154830C50ull},
    {22050, 176400, 0xBB78504110783B44ull, 0xBB78504110783B44ull, 0x2FFA4C8FB3492E7Dull, 0x2FFA4C8FB3492E7Dull},
    {22050, 192000, 0x2F3FD9B0C128F521ull, 0x2F3FD9B0C128F521ull, 0xD0525AAEAC55E251ull, 0xD0525AAEAC55E251ull},
    {24000, 8000, 0xB7AD56A7989462F5ull, 0xB7AD56A7989462F5ull, 0xE6F5FF62385472E6ull, 0xE6F5FF62385472E6ull},
    {24000, 11025, 0xCA6B1D7BE42F8709ull, 0xCA6B1D7BE42F8709ull, 0x1521E290547E5C7Full, 0x1521E290547E5C7Full},
    {24000, 16000, 0x1DC42A7CBC7B2E52ull, 0x1DC42A7CBC7B2E52ull, 0x423BA8026292792Eull, 0x423BA8026292792Eull},
    {24000, 22050, 0x77331047276935C1ull, 0x77331047276935C1ull, 0x477E175D70442931ull, 0x477E175D70442931ull},
    {24000, 24000, 0x13816E1DC241FC93ull, 0x13816E1DC241FC93ull, 0x2D706D95278F2CF7ull, 0x2D706D95278F2CF7ull},
    {24000, 32000, 0x1AA4883235343CD9ull, 0x1AA4883235343CD9ull, 0x62897C51599848F7ull, 0x62897C51599848F7ull},
    {24000, 44100, 0x57EAFA059CE8037Full, 0x57EAFA059CE8037Full, 0xBC74332156FC293Full, 0xBC74332156FC293Full},
    {24000, 48000, 0x85FE4E4CFAD3FEDAull, 0x85FE4E4CFAD3FEDAull, 0xE95D0292CDD2E86Aull, 0xE95D0292CDD2E86Aull},
    {24000, 88200, 0x0D186DD171576FC4ull, 0x0D186DD171576FC4ull, 0xFDE88DFE41955052ull, 0xFDE88DFE41955052ull},
    {24000, 96000, 0xA25F08DD2A19F82Cull, 0xA25F08DD2A19F82Cull, 0x674C40055090B409ull, 0x674C40055090B409ull},
    {24000, 176400, 0x8CE8BD5837FF90F5ull, 0x8CE8BD5837FF90F5ull, 0x53A8CEDEEA543874ull, 0x53A8CEDEEA543874ull},
    {24000, 192000, 0x37B5C250DC839511ull, 0x37B5C250DC839511ull, 0xD34E54D504993224ull, 0xD34E54D504993224ull},
    {32000, 8000, 0x2A1A51F43C78EA94ull, 0x2A1A51F43C78EA94ull, 0x1126ED6BA92C3339ull, 0x1126ED6BA92C3339ull},
    {32000, 11025, 0xCC84F2D93F46A02Dull, 0xCC84F2D93F46A02Dull, 0xC32A9AB09DE4D250ull, 0xC32A9AB09DE4D250ull},
    {32000, 16000, 0x158BE13E5D3BE95Eull, 0x158BE13E5D3BE95Eull, 0xEBD533D984310C63ull, 0xEBD533D984310C63ull},
    {32000, 22050, 0x00CE9E1D670D7DCAull, 0x00CE9E1D670D7DCAull, 0x12CE7FB146EC93D1ull, 0x12CE7FB146EC93D1ull},
    {32000, 24000, 0x990F34B95DD37D3Bull, 0x990F34B95DD37D3Bull, 0xF1B01C26FA3935ACull, 0xF1B01C26FA3935ACull},
    {32000, 32000, 0xBEE973F654248F93ull, 0xBEE973F654248F93ull, 0x212FC5AB84B9B621ull, 0x212FC5AB84B9B621ull},
    {32000, 44100, 0xD4EE378E092CFB2Dull, 0xD4EE378E092CFB2Dull, 0xE995713E9AF68981ull, 0xE995713E9AF68981ull},
    {32000, 48000, 0xAEBEF3A3B24D7C20ull, 0xAEBEF3A3B24D7C20ull, 0x90731DD1CF5127D9ull, 0x90731DD1CF5127D9ull},
    {32000, 88200, 0x7D806DB5EF3AA925ull, 0x7D806DB5EF3AA925ull, 0xE5502CD1FFB62BB0ull, 0xE5502CD1FFB62BB0ull},
    {32000, 96000, 0x4C3F5786A230E53Eull, 0x4C3F5786A230E53Eull, 0xF8780D10F157B3E3ull, 0xF8780D10F157B3E3ull},
    {32000, 176400, 0xE8EC0257F2145FD1ull, 0xE8EC0257F2145FD1ull, 0x79B31421732BB566ull, 0x79B31421732BB566ull},
    {32000, 192000, 0x8259B69D6BEE1685ull, 0x8259B69D6BEE1685ull, 0xC92C1C1D3D52F096ull, 0xC92C1C1D3D52F096ull},
    {44100, 8000, 0xE032FD2748B9E7D1ull, 0xE032FD2748B9E7D1ull, 0xB874A1548C6443F3ull, 0xB874A1548C6443F3ull},
    {44100, 11025, 0x3D3FE3A8B2E597CAull, 0x3D3FE3A8B2E597CAull, 0xB39AAA0FD6367F0Cull, 0xB39AAA0FD6367F0Cull},
    {44100, 16000, 0xA6D22D7DA1B0236Aull, 0xA6D22D7DA1B0236Aull, 0x8CA9E71D36CD4770ull, 0x8CA9E71D36CD4770ull},
    {44100, 22050, 0xA4D01978AED746BEull, 0xA4D01978AED746BEull, 0x521986BDBDC320B6ull, 0x521986BDBDC320B6ull},
    {44100, 24000, 0xEC5E5BF8123B486Eull, 0xEC5E5BF8123B486Eull, 0x68724F3B12CEE974ull, 0x68724F3B12CEE974ull},
    {44100, 32000, 0x7AAA8F5E0A2E2CBBull, 0x7AAA8F5E0A2E2CBBull, 0x54E9E7F06E589867ull, 0x54E9E7F06E589867ull},
    {44100, 44100, 0x1B7214D539B454A8ull, 0x1B7214D539B454A8ull, 0x4303EB053EE0B372ull, 0x4303EB053EE0B372ull},
    {44100, 48000, 0xBFCED86FA4F1C2F8ull, 0xBFCED86FA4F1C2F8ull, 0x86D1D3BD81EB860Aull, 0x86D1D3BD81EB860Aull},
    {44100, 88200, 0xE50A2BD581C18E5Dull, 0xE50A2BD581C18E5Dull, 0x64CDDD524F945E31ull, 0x64CDDD524F945E31ull},
    {44100, 96000, 0xE200D55A1D271605ull, 0xE200D55A1D271605ull, 0x77FD683A8C918D06ull, 0x77FD683A8C918D06ull},
    {44100, 176400, 0xA25F08DD2A19F82Cull, 0xA25F08DD2A19F82Cull, 0x674C40055090B409ull, 0x674C40055090B409ull},
    {44100, 192000, 0x2B9FB370A26CCDC1ull, 0x2B9FB370A26CCDC1ull, 0x0472A7A42135EF83ull, 0x0472A7A42135EF83ull},
    {48000, 8000, 0x3994A5CC2EAA6691ull, 0x3994A5CC2EAA6691ull, 0xE0B20DAAB07E2BD1ull, 0xE0B20DAAB07E2BD1ull},
    {48000, 11025, 0x50A6B3D181509E7Dull, 0x50A6B3D181509E7Dull, 0x59A366DDE482879Eull, 0x59A366DDE482879Eull},
    {48000, 16000, 0x238C8990ED1CA412ull, 0x238C8990ED1CA412ull, 0x1B3DA555F145CC55ull, 0x1B3DA555F145CC55ull},
    {48000, 22050, 0x29887580DEBB57ADull, 0x29887580DEBB57ADull, 0x1912CA9A17A31B84ull, 0x1912CA9A17A31B84ull},
    {48000, 24000, 0x879A71E196DCF2C0ull, 0x879A71E196DCF2C0ull, 0x49DAF4AB98EB27ABull, 0x49DAF4AB98EB27ABull},
    {48000, 32000, 0x9249B75C1A6E8E77ull, 0x9249B75C1A6E8E77ull, 0x539FC62211C9EFF5ull, 0x539FC62211C9EFF5ull},
    {48000, 44100, 0xD969ABF35DB5B788ull, 0xD969ABF35DB5B788ull, 0x010438D616AC3336ull, 0x010438D616AC3336ull},
    {48000, 48000, 0x1C905C3C024C2FD8ull, 0x1C905C3C024C2FD8ull, 0x8FCC03EBD9E7DDDBull, 0x8FCC03EBD9E7DDDBull},
    {48000, 88200, 0x6928EC8C8A1E72A4ull, 0x6928EC8C8A1E72A4ull, 0x2A0EBA366E7E5FB5ull, 0x2A0EBA366E7E5FB5ull},
    {48000, 96000, 0xE50A2BD581C18E5Dull, 0xE50A2BD581C18E5Dull, 0x64CDDD524F945E31ull, 0x64CDDD524F945E31ull},
    {48000, 176400, 0x0D186DD171576FC4ull, 0x0D186DD171576FC4ull, 0xFDE88DFE41955052ull, 0xFDE88DFE41955052ull},
    {48000, 192000, 0xA25F08DD2A19F82Cull, 0xA25F08DD2A19F82Cull, 0x674C40055090B409ull, 0x674C40055090B409ull},
    {88200, 8000, 0x651665EC568AF8C4ull, 0x651665EC568AF8C4ull, 0x4F5D5671FCE92013ull, 0x4F5D5671FCE92013ull},
    {88200, 11025, 0xD5DF9D1BDD955C12ull, 0xD5DF9D1BDD955C12ull, 0x1CEE5F6396B8E576ull, 0x1CEE5F6396B8E576ull},
    {88200, 16000, 0xE90B4A60893FB5F5ull, 0xE90B4A60893FB5F5ull, 0x359FCF7CA7D38A10ull, 0x359FCF7CA7D38A10ull},
    {88200, 22050, 0xBDBEF85FCFCAE3D8ull, 0xBDBEF85FCFCAE3D8ull, 0x16D0D2CF0ABFDB46ull, 0x16D0D2CF0ABFDB46ull},
    {88200, 24000, 0x8483F62952D783EEull, 0x8483F62952D783EEull, 0xD9D83B36EBC16332ull, 0xD9D83B36EBC16332ull},
    {88200, 32000, 0xAE0E247BF2B44DE3ull, 0xAE0E247BF2B44DE3ull, 0xAC027ADD9B1B9434ull, 0xAC027ADD9B1B9434ull},
    {88200, 44100, 0x879A71E196DCF2C0ull, 0x879A71E196DCF2C0ull, 0x49DAF4AB98EB27ABull, 0x49DAF4AB98EB27ABull},
    {88200, 48000, 0xFF4A6968D6852322ull, 0xFF4A6968D6852322ull, 0x1D9FB52846EA6361ull, 0x1D9FB52846EA6361ull},
    {88200, 88200, 0x3089BDCD67433BC4ull, 0x3089BDCD67433BC4ull, 0x5C22C456CEEC3091ull, 0x5C22C456CEEC3091ull},
    {88200, 96000, 0x8433061B4DE79BF5ull, 0x8433061B4DE79BF5ull, 0x0CC05A738869B4B8ull, 0x0CC05A738869B4B8ull},
    {88200, 176400, 0xE50A2BD581C18E5Dull, 0xE50A2BD581C18E5Dull, 0x64CDDD524F945E31ull, 0x64CDDD524F945E31ull},
    {88200, 192000, 0xE200D55A1D271605ull, 0xE200D55A1D271605ull, 0x77FD683A8C918D06ull, 0x77FD683A8C918D06ull},
    {96000, 8000, 0x71695721DCE0F381ull, 0x71695721DCE0F381ull, 0xCCE89E91957BB9C6ull, 0xCCE89E91957BB9C6ull},
    {96000, 11025, 0x5FF3638BF905DECFull, 0x5FF3638BF905DECFull, 0x7EF69A769D514BCDull, 0x7EF69A769D514BCDull},
    {96000, 16000, 0x3994A5CC2EAA6691ull, 0x3994A5CC2EAA6691ull, 0xE0B20DAAB07E2BD1ull, 0xE0B20DAAB07E2BD1ull},
    {96000, 22050, 0xD4CC7024E1DEDE32ull, 0xD4CC7024E1DEDE32ull, 0xC4F35B1EE9352A70ull, 0xC4F35B1EE9352A70ull},
    {96000, 24000, 0x55EBA42B208F81A8ull, 0x55EBA42B208F81A8ull, 0xBB4AF2336092B3FFull, 0xBB4AF2336092B3FFull},
    {96000, 32000, 0x238C8990ED1CA412ull, 0x238C8990ED1CA412ull, 0x1B3DA555F145CC55ull, 0x1B3DA555F145CC55ull},
    {96000, 44100, 0x70B8344A171CD957ull, 0x70B8344A171CD957ull, 0x364762A289D2903Full, 0x364762A289D2903Full},
    {96000, 48000, 0x12D6F43E502FA706ull, 0x12D6F43E502FA706ull, 0x21F6D7AEE893A5FBull, 0x21F6D7AEE893A5FBull},
    {96000, 88200, 0xD969ABF35DB5B788ull, 0xD969ABF35DB5B788ull, 0x010438D616AC3336ull, 0x010438D616AC3336ull},
    {96000, 96000, 0x247691953C31ED98ull, 0x247691953C31ED98ull, 0xA5C922B610557B6Cull, 0xA5C922B610557B6Cull},
    {96000, 176400, 0x6928EC8C8A1E72A4ull, 0x6928EC8C8A1E72A4ull, 0x2A0EBA366E7E5FB5ull, 0x2A0EBA366E7E5FB5ull},
    {96000, 192000, 0xE50A2BD581C18E5Dull, 0xE50A2BD581C18E5Dull, 0x64CDDD524F945E31ull, 0x64CDDD524F945E31ull},
    {176400, 8000, 0x0284F05F7BF055D5ull, 0x0284F05F7BF055D5ull, 0x9AAD8C432C21F85Cull, 0x9AAD8C432C21F85Cull},
    {176400, 11025, 0x76E619DC5EA74888ull, 0x76E619DC5EA74888ull, 0x5502C04D6419CCADull, 0x5502C04D6419CCADull},
    {176400, 16000, 0x651665EC568AF8C4ull, 0x651665EC568AF8C4ull, 0x4F5D5671FCE92013ull, 0x4F5D5671FCE92013ull},
    {176400, 22050, 0xD5DF9D1BDD955C12ull, 0xD5DF9D1BDD955C12ull, 0x1CEE5F6396B8E576ull, 0x1CEE5F6396B8E576ull},
    {176400, 24000, 0xC624F48B3C7DE7A2ull, 0xC624F48B3C7DE7A2ull, 0x3530BBA2EE43EA3Cull, 0x3530BBA2EE43EA3Cull},
    {176400, 32000, 0xE90B4A60893FB5F5ull, 0xE90B4A60893FB5F5ull, 0x359FCF7CA7D38A10ull, 0x359FCF7CA7D38A10ull},
    {176400, 44100, 0x55EBA42B208F81A8ull, 0x55EBA42B208F81A8ull, 0xBB4AF2336092B3FFull, 0xBB4AF2336092B3FFull},
    {176400, 48000, 0x7E33605D71DA399Full, 0x7E33605D71DA399Full, 0x0A39954DD2F450ACull, 0x0A39954DD2F450ACull},
    {176400, 88200, 0x879A71E196DCF2C0ull, 0x879A71E196DCF2C0ull, 0x49DAF4AB98EB27ABull, 0x49DAF4AB98EB27ABull},
    {176400, 96000, 0x77807E27A68BE934ull, 0x77807E27A68BE934ull, 0x493B1F9A1DC92439ull, 0x493B1F9A1DC92439ull},
    {176400, 176400, 0xDEE95FB916BD66B4ull, 0xDEE95FB916BD66B4ull, 0x040B17D62729F911ull, 0x040B17D62729F911ull},
    {176400, 192000, 0x8433061B4DE79BF5ull, 0x8433061B4DE79BF5ull, 0x0CC05A738869B4B8ull, 0x0CC05A738869B4B8ull},
    {192000, 8000, 0x99631DFC6BC9D93Bull, 0x99631DFC6BC9D93Bull, 0x4425030B9A0E1F5Dull, 0x4425030B9A0E1F5Dull},
    {192000, 11025, 0x732C96F14ABE3938ull, 0x732C96F14ABE3938ull, 0xC9B3D38AB9ABF012ull, 0xC9B3D38AB9ABF012ull},
    {192000, 16000, 0x71695721DCE0F381ull, 0x71695721DCE0F381ull, 0xCCE89E91957BB9C6ull, 0xCCE89E91957BB9C6ull},
    {192000, 22050, 0x5FF3638BF905DECFull, 0x5FF3638BF905DECFull, 0x7EF69A769D514BCDull, 0x7EF69A769D514BCDull},
    {192000, 24000, 0xD086FDEF0E8C9FA5ull, 0xD086FDEF0E8C9FA5ull, 0x58AE75449C55F17Dull, 0x58AE75449C55F17Dull},
    {192000, 32000, 0x3994A5CC2EAA6691ull, 0x3994A5CC2EAA6691ull, 0xE0B20DAAB07E2BD1ull, 0xE0B20DAAB07E2BD1ull},
    {192000, 44100, 0x1D77349D69DCF0BAull, 0x1D77349D69DCF0BAull, 0x33EEBC1DD403DF3Cull, 0x33EEBC1DD403DF3Cull},
    {192000, 48000, 0x7255245E080FD4FBull, 0x7255245E080FD4FBull, 0x6E8D200BCD90FA10ull, 0x6E8D200BCD90FA10ull},
    {192000, 88200, 0x70B8344A171CD957ull, 0x70B8344A171CD957ull, 0x364762A289D2903Full, 0x364762A289D2903Full},
    {192000, 96000, 0x879A71E196DCF2C0ull, 0x879A71E196DCF2C0ull, 0x49DAF4AB98EB27ABull, 0x49DAF4AB98EB27ABull},
    {192000, 176400, 0xD969ABF35DB5B788ull, 0xD969ABF35DB5B788ull, 0x010438D616AC3336ull, 0x010438D616AC3336ull},
    {192000, 192000, 0xA73DE5BF59BB9444ull, 0xA73DE5BF59BB9444ull, 0x01DE7921FF52A019ull, 0x01DE7921FF52A019ull},
};

// Walks all 12 by 12 rate pairs in kRates order and matches each pair to the next kPinned row. For
// each pair it computes the four hashes with the given kernel and compares them with the row.
void ExpectPinnedOutput(int32_t kernel)
{
    constexpr size_t kRateCount = sizeof kRates / sizeof kRates[0];
    // The table must have exactly one row per pair, 144 in all; the rate checks below catch rows
    // that are out of order.
    ASSERT_EQ(sizeof kPinned / sizeof kPinned[0], kRateCount * kRateCount);
    size_t row = 0;
    for (int32_t inRate : kRates) {
        for (int32_t outRate : kRates) {
            const Pinned& p = kPinned[row++];
            ASSERT_EQ(p.inRate, inRate);
            ASSERT_EQ(p.outRate, outRate);
            uint64_t hashes[4];
            for (int32_t k = 0; k < 4; ++k)
                hashes[k] = PairHash({kernel, inRate, outRate, k % 2 == 1, k >= 2});
            // The actual hashes are printed in the syntax of a kPinned row, so a failure shows the
            // row the converter now gives. 160 characters hold the longest row.
            char actual[160];
            std::snprintf(actual, sizeof actual,
                          "{%d, %d, 0x%016" PRIX64 "ull, 0x%016" PRIX64 "ull, 0x%016" PRIX64 "ull, 0x%016" PRIX64 "ull},",
                          inRate, outRate, hashes[0], hashes[1], hashes[2], hashes[3]);
            EXPECT_EQ(hashes[0], p.send) << actual;
            EXPECT_EQ(hashes[1], p.receive) << actual;
            EXPECT_EQ(hashes[2], p.send16) << actual;
            EXPECT_EQ(hashes[3], p.receive16) << actual;
        }
    }
}

TEST(SrcPinned, PlainLoopGivesThePinnedOutputForEveryRatePair)
{
    // The plain loop is supported on every processor, so this check runs everywhere.
    ExpectPinnedOutput(SrcKernelPlain);
}

TEST(SrcPinned, Avx2LoopGivesThePinnedOutputForEveryRatePair)
{
    // Skipped where the processor lacks AVX2, because selecting that kernel there fails.
    if (!SrcKernelSupported(SrcKernelAvx2))
        GTEST_SKIP() << "this processor has no AVX2";
    ExpectPinnedOutput(SrcKernelAvx2);
}

// A new converter runs the fastest loop the processor has; selecting one it
// lacks leaves the selection as it was.
TEST(SrcKernel, CreateSelectsTheFastestSupportedLoop)
{
    PinnedSrcPtr s(SrcCreate());
    // s->kernel is read straight from the state. On a processor with AVX2 a new converter must
    // already hold SrcKernelAvx2; without it, SrcKernelPlain.
    EXPECT_EQ(s->kernel, SrcKernelSupported(SrcKernelAvx2) ? SrcKernelAvx2 : SrcKernelPlain);
    EXPECT_TRUE(SrcKernelSupported(SrcKernelPlain));
    // -1 and 7 must both be reported unsupported; 7 is then used below to show a failed selection.
    EXPECT_FALSE(SrcKernelSupported(-1));
    EXPECT_FALSE(SrcKernelSupported(7));
    const int32_t before = s->kernel;
    // A failed selection returns -1 and must leave kernel as it was before the call.
    EXPECT_EQ(SrcSelectKernel(s.get(), 7), -1);
    EXPECT_EQ(s->kernel, before);
}

// 16-bit input takes loops of its own only while every sample a call reads
// is 16-bit: one sample with a low half anywhere in the call (first, inside
// the eight-sample stretches the check reads at once, in their remainder,
// last) sends the call down the 32-bit loops, and the output stays the
// plain loop's. At 44.1 to 48 kHz every row is full, so the last input frame
// meets a real coefficient.
TEST(SrcKernel, OneSampleWithALowHalfKeepsTheCallOffTheSixteenBitLoops)
{
    if (!SrcKernelSupported(SrcKernelAvx2))
        GTEST_SKIP() << "this processor has no AVX2";
    // The plain converter here is only a probe for SrcInputFrames at this rate pair; it converts
    // nothing.
    PinnedSrcPtr probe = MakeSrc(SrcKernelPlain);
    ASSERT_EQ(SrcSetup(probe.get(), 44100, 48000), 0);
    int32_t outFrames = 1000;
    while (SrcInputFrames(probe.get(), outFrames) % 4 == 0) // leave samples past the last stretch of eight
        ++outFrames;
    // frames % 4 is 1, 2 or 3, so the 2 * frames stereo samples leave 2, 4 or 6 past the last full
    // stretch of eight. The last two positions tested therefore always lie in that remainder.
    const int32_t frames = SrcInputFrames(probe.get(), outFrames);
    // The marked sample goes at index 0 (first), 1 (the right channel of the first frame), 9
    // (inside the second stretch of eight), frames (mid-buffer), and the last two samples.
    for (int32_t position : {0, 1, 9, frames, 2 * frames - 2, 2 * frames - 1}) {
        SCOPED_TRACE(position);
        // The buffer is rebuilt for each position, so exactly one sample carries a low half.
        std::vector<int32_t> in(2 * size_t(frames));
        for (int32_t i = 0; i < 2 * frames; ++i)
            in[size_t(i)] = static_cast<int32_t>(static_cast<uint32_t>((i * 7919) % 60001 - 30000) << 16);
        // Setting the low 16 bits makes this one sample 32-bit, which must send the whole call
        // down the 32-bit loops.
        in[size_t(position)] |= 0xFFFF;
        std::vector<int32_t> outputs[2];
        int32_t used[2] = {};
        const int32_t kernels[2] = {SrcKernelPlain, SrcKernelAvx2};
        // The plain and AVX2 converters get the same input, rates and set-up; the plain loop's
        // result is the reference.
        for (int32_t k = 0; k < 2; ++k) {
            PinnedSrcPtr s = MakeSrc(kernels[k]);
            ASSERT_EQ(SrcSetup(s.get(), 44100, 48000), 0);
            outputs[k].assign(2 * size_t(outFrames), 0);
            used[k] = SrcConvertStereo(in.data(), outputs[k].data(), outFrames, s.get());
        }
        // Both the consumed frame count and every output sample must match the plain loop's.
        EXPECT_EQ(used[0], used[1]);
        EXPECT_EQ(outputs[0], outputs[1]);
    }
}

} // namespace
