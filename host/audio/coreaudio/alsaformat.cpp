/*
 * Chooses the ALSA sample format for an integer PCM wave format by asking the hardware, one
 * combination of format, channel count and rate at a time, what it takes. PcmCapabilities answers
 * each question with test queries on a fresh parameter set of an open PCM.
 */
#include "host/audio/coreaudio/alsaformat.h"

namespace coreaudio {

namespace {
// ALSA's 24-bit-in-32 samples sit this many bits below the wave format's.
constexpr unsigned kLowBytes24In32Shift = 8;
} // namespace

std::optional<AlsaSampleFormat> AlsaFormatFor(const WaveFormat& f, const HwCapabilities& hw)
{
    // Non-PCM records, and records with zero channels or a zero rate, are refused before the
    // hardware is asked anything.
    if (f.kind != SampleKind::Pcm || f.channels == 0 || f.rate == 0)
        return std::nullopt;
    auto offered = [&](snd_pcm_format_t format) { return hw.supports(format, f.channels, f.rate); };
    const uint16_t valid = f.validBits;
    const uint16_t container = f.containerBits;
    if (valid == 32 && container == 32 && offered(SND_PCM_FORMAT_S32_LE))
        return AlsaSampleFormat{SND_PCM_FORMAT_S32_LE, 0};
    // S32_LE comes first because the wave format's three high bytes already line up with it, so no
    // shift is needed. S24_LE needs the 8-bit move.
    if (valid == 24 && container == 32) {
        if (offered(SND_PCM_FORMAT_S32_LE))
            return AlsaSampleFormat{SND_PCM_FORMAT_S32_LE, 0};
        if (offered(SND_PCM_FORMAT_S24_LE))
            return AlsaSampleFormat{SND_PCM_FORMAT_S24_LE, kLowBytes24In32Shift};
        // No other format carries a 32-bit container, so this returns instead of falling through.
        return std::nullopt;
    }
    if (valid == 24 && container == 24 && offered(SND_PCM_FORMAT_S24_3LE))
        return AlsaSampleFormat{SND_PCM_FORMAT_S24_3LE, 0};
    if (valid == 16 && container == 16 && offered(SND_PCM_FORMAT_S16_LE))
        return AlsaSampleFormat{SND_PCM_FORMAT_S16_LE, 0};
    return std::nullopt;
}

bool PcmCapabilities::supports(snd_pcm_format_t format, unsigned channels, unsigned rate) const
{
    snd_pcm_hw_params_t* params;
    snd_pcm_hw_params_alloca(&params);
    // Each test is followed by a set, so every later test runs against the already narrowed space.
    // The local parameters are never installed on the PCM.
    if (snd_pcm_hw_params_any(pcm_, params) < 0)
        return false;
    if (snd_pcm_hw_params_test_access(pcm_, params, SND_PCM_ACCESS_RW_INTERLEAVED) < 0 ||
        snd_pcm_hw_params_set_access(pcm_, params, SND_PCM_ACCESS_RW_INTERLEAVED) < 0)
        return false;
    if (snd_pcm_hw_params_test_format(pcm_, params, format) < 0 ||
        snd_pcm_hw_params_set_format(pcm_, params, format) < 0)
        return false;
    if (snd_pcm_hw_params_test_channels(pcm_, params, channels) < 0 ||
        snd_pcm_hw_params_set_channels(pcm_, params, channels) < 0)
        return false;
    return snd_pcm_hw_params_test_rate(pcm_, params, rate, 0) == 0;
}

} // namespace coreaudio
