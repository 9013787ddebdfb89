/*
 * Converts device sample blocks to and from the engine's 32-bit work convention, one fixed-size
 * piece at a time. InputPieceBytes and OutputPieceFrames size each piece to fit kSlotWorkSamples.
 * WidenToWork, then DoubleMono for one channel, bring input into the work block. ApplyMonoChoice,
 * PackLeft and NarrowFromWork shape a work block for output. The functions share no state; only
 * the caller's buffers and the order it calls them in connect them.
 */
#include "host/audio/slotblocks.h"

#include <cstring>

int DeviceSampleBytes(int sampleBits)
{
    if (sampleBits == 16)
        return 2;
    if (sampleBits == 24)
        return 3;
    // Any width other than 16 or 24 counts as four bytes, so 32-bit blocks and unknown widths are
    // copied unchanged.
    return 4;
}

int InputPieceBytes(int sampleBits, int channels)
{
    // Mono takes half a work block, because DoubleMono later fills the other half: 24-bit mono
    // gives 8192 * 3 = 24576 bytes, and 16-bit stereo gives 16384 * 2 = 32768 bytes.
    const int samples = channels == 1 ? kSlotWorkSamples / 2 : kSlotWorkSamples;
    return samples * DeviceSampleBytes(sampleBits);
}

int OutputPieceFrames(int channels)
{
    // A channel count of zero or below is treated as one, so the division never uses zero; stereo
    // gives 16384 / 2 = 8192 frames.
    return kSlotWorkSamples / (channels > 1 ? channels : 1);
}

int WidenToWork(const void* in, int bytes, int sampleBits, int32_t* out)
{
    if (bytes <= 0)
        return 0;
    const auto* src = static_cast<const uint8_t*>(in);
    if (sampleBits == 24) {
        const int samples = bytes / 3;
        // Four-byte loads (the fourth byte is the next sample's and shifted
        // out), all but the last sample, which may end the block.
        for (int i = 0; i + 1 < samples; ++i) {
            uint32_t v;
            std::memcpy(&v, src + 3 * i, sizeof v);
            out[i] = int32_t(v << 8);
        }
        if (samples > 0) {
            const uint8_t* last = src + 3 * (samples - 1);
            out[samples - 1] = int32_t(uint32_t(last[0]) << 8 | uint32_t(last[1]) << 16 | uint32_t(last[2]) << 24);
        }
        return samples;
    }
    if (sampleBits == 16) {
        const int samples = bytes / 2;
        for (int i = 0; i < samples; ++i) {
            int16_t s;
            std::memcpy(&s, src + 2 * i, sizeof s);
            // The sample's bits go into the top half, so the int32 keeps the 16-bit sign.
            out[i] = int32_t(uint32_t(uint16_t(s)) << 16);
        }
        return samples;
    }
    const int samples = bytes / 4;
    std::memcpy(out, src, size_t(samples) * 4);
    return samples;
}

void DoubleMono(int32_t* block, int samples)
{
    // Walks backwards because sample i is written to 2i and 2i+1, which are never below i. Each
    // sample is therefore read before any write reaches its slot.
    for (int i = samples - 1; i >= 0; --i) {
        const int32_t s = block[i];
        block[2 * i] = s;
        block[2 * i + 1] = s;
    }
}

void NarrowFromWork(const int32_t* work, int samples, int sampleBits, void* out)
{
    auto* dst = static_cast<uint8_t*>(out);
    if (sampleBits == 24) {
        // Four-byte stores in order (each fourth byte is overwritten by the
        // next sample), all but the last sample, which may end the block.
        for (int i = 0; i + 1 < samples; ++i) {
            const uint32_t v = uint32_t(work[i]) >> 8;
            std::memcpy(dst + 3 * i, &v, sizeof v);
        }
        if (samples > 0) {
            const uint32_t s = uint32_t(work[samples - 1]);
            uint8_t* last = dst + 3 * (samples - 1);
            last[0] = uint8_t(s >> 8);
            last[1] = uint8_t(s >> 16);
            last[2] = uint8_t(s >> 24);
        }
        return;
    }
    if (sampleBits == 16) {
        for (int i = 0; i < samples; ++i) {
            const int16_t s = int16_t(uint32_t(work[i]) >> 16);
            std::memcpy(dst + 2 * i, &s, sizeof s);
        }
        return;
    }
    // memmove, not memcpy, so the copy still works if out overlaps work.
    std::memmove(dst, work, size_t(samples) * 4);
}

void ApplyMonoChoice(int32_t* block, int frames, int channels, int monoOutput)
{
    if (channels != 2 || (monoOutput != 1 && monoOutput != 2))
        return;
    // Mono choice 1 clears index 1 of each frame (right) and 2 clears index 0 (left).
    const int silenced = monoOutput == 1 ? 1 : 0;
    for (int i = 0; i < frames; ++i)
        block[2 * i + silenced] = 0;
}

void PackLeft(int32_t* block, int frames)
{
    // Starts at 1 because frame 0's left sample is already in place. Each source index 2i is at
    // least i, so going forward never overwrites a left sample still to be read.
    for (int i = 1; i < frames; ++i)
        block[i] = block[2 * i];
}
