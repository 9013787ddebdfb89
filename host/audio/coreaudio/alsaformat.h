// Which ALSA sample format carries an exclusive-mode wave format on a given
// piece of hardware. ALSA keeps a 24-bit sample in a 32-bit container in the
// container's low three bytes, the wave format in its high three; such
// samples are moved by `shift` bits on their way through.
#pragma once
#include "host/audio/coreaudio/waveformat.h"

#include <alsa/asoundlib.h>

#include <optional>

namespace coreaudio {

// What the hardware takes: one (format, channels, rate) combination at a time.
class HwCapabilities {
public:
    virtual ~HwCapabilities() = default;
    virtual bool supports(snd_pcm_format_t format, unsigned channels, unsigned rate) const = 0;
};

struct AlsaSampleFormat {
    snd_pcm_format_t format = SND_PCM_FORMAT_UNKNOWN;
    unsigned shift = 0; // bits a sample moves up on capture and down on render
};

// The hardware format for an integer PCM record, preferring one that needs no
// shift; nullopt when the hardware offers none. 8-bit samples are never
// carried: the program's buffers do not convert them.
std::optional<AlsaSampleFormat> AlsaFormatFor(const WaveFormat& format, const HwCapabilities& hardware);

// The capabilities of an open PCM, asked with snd_pcm_hw_params_test_* on the
// interleaved read/write access the streams use.
class PcmCapabilities : public HwCapabilities {
public:
    explicit PcmCapabilities(snd_pcm_t* pcm) : pcm_(pcm) {}
    bool supports(snd_pcm_format_t format, unsigned channels, unsigned rate) const override;

private:
    snd_pcm_t* pcm_;
};

} // namespace coreaudio
