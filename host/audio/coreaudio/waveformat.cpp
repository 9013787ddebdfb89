/*
 * Builds and compares wave format records. PcmFormat fills in an integer record, takes its channel
 * mask from the channel count, and derives the block align and byte rate from the other fields.
 */
#include "host/audio/coreaudio/waveformat.h"

namespace coreaudio {

namespace {
constexpr uint32_t kFrontCentre = 0x4;
constexpr uint32_t kFrontLeftRight = 0x3;
} // namespace

bool operator==(const WaveFormat& a, const WaveFormat& b)
{
    // Every field counts, so records that differ only in channel mask or valid bits are unequal.
    return a.kind == b.kind && a.channels == b.channels && a.rate == b.rate && a.bytesPerSecond == b.bytesPerSecond &&
           a.blockAlign == b.blockAlign && a.containerBits == b.containerBits && a.validBits == b.validBits &&
           a.channelMask == b.channelMask;
}

uint32_t ChannelMaskFor(uint16_t channels)
{
    if (channels == 1)
        return kFrontCentre;
    if (channels == 2)
        return kFrontLeftRight;
    return 0;
}

void UpdateDerivedFields(WaveFormat* format)
{
    // For example, 2 channels in 24-bit containers give 6 bytes a frame, which at 48000 Hz is
    // 288000 bytes a second.
    format->blockAlign = static_cast<uint16_t>(format->channels * format->containerBits / 8);
    format->bytesPerSecond = format->blockAlign * format->rate;
}

WaveFormat PcmFormat(uint16_t channels, uint32_t rate, uint16_t validBits, uint16_t containerBits)
{
    WaveFormat f;
    f.kind = SampleKind::Pcm;
    f.channels = channels;
    f.rate = rate;
    f.validBits = validBits;
    f.containerBits = containerBits;
    f.channelMask = ChannelMaskFor(channels);
    UpdateDerivedFields(&f);
    return f;
}

} // namespace coreaudio
