// Between the server's sample specifications and the layer's wave formats.
#pragma once
#include "host/audio/coreaudio/waveformat.h"

#include <pulse/sample.h>

namespace coreaudio {

// The mix format of a sink or source: its rate and channels, and its sample
// width as the nearest integer or float record.
WaveFormat MixFormatOf(const pa_sample_spec& spec);

// The server format that carries the record's samples as they lie in memory
// (24 valid bits in a 32-bit container travel as 32-bit samples);
// PA_SAMPLE_INVALID when none does.
pa_sample_format_t PulseSampleFormatOf(const WaveFormat& format);

} // namespace coreaudio
