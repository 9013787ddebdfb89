/*
 * Translates between the server's sample specifications and the layer's wave format records. One
 * widens a server spec into an integer or float mix format; the other picks the little-endian
 * server format whose layout matches a record's samples in memory.
 */
#include "host/audio/coreaudio/pulseformat.h"

namespace coreaudio {

WaveFormat MixFormatOf(const pa_sample_spec& spec)
{
    uint16_t bits = 16;
    SampleKind kind = SampleKind::Pcm;
    // Zero means the valid bits equal the container bits; only the 24-in-32 formats set it.
    uint16_t valid = 0;
    switch (spec.format) {
    case PA_SAMPLE_U8:
        bits = 8;
        break;
    case PA_SAMPLE_S24LE:
    case PA_SAMPLE_S24BE:
        bits = 24;
        break;
    case PA_SAMPLE_S24_32LE:
    case PA_SAMPLE_S24_32BE:
        bits = 32;
        valid = 24;
        break;
    case PA_SAMPLE_S32LE:
    case PA_SAMPLE_S32BE:
        bits = 32;
        break;
    case PA_SAMPLE_FLOAT32LE:
    case PA_SAMPLE_FLOAT32BE:
        bits = 32;
        kind = SampleKind::Float;
        break;
    default: // 16-bit, and the companded laws, which the server widens to 16 bits
        bits = 16;
        break;
    }
    // For S24_32LE at 48000 Hz stereo this is PcmFormat(2, 48000, 24, 32), giving a block align of
    // 8 and 384000 bytes a second.
    WaveFormat f = PcmFormat(spec.channels, spec.rate, valid ? valid : bits, bits);
    f.kind = kind;
    return f;
}

pa_sample_format_t PulseSampleFormatOf(const WaveFormat& format)
{
    if (format.kind == SampleKind::Float)
        return format.containerBits == 32 ? PA_SAMPLE_FLOAT32LE : PA_SAMPLE_INVALID;
    // A record of another kind, with no valid bits, or with more valid bits than its container
    // holds, has no server format.
    if (format.kind != SampleKind::Pcm || format.validBits == 0 || format.validBits > format.containerBits)
        return PA_SAMPLE_INVALID;
    // The server format is chosen by container width alone and is always little-endian, so a
    // record with 24 valid bits in 32 goes as S32LE.
    switch (format.containerBits) {
    case 8:
        return PA_SAMPLE_U8;
    case 16:
        return PA_SAMPLE_S16LE;
    case 24:
        return PA_SAMPLE_S24LE;
    case 32:
        return PA_SAMPLE_S32LE;
    default:
        return PA_SAMPLE_INVALID;
    }
}

} // namespace coreaudio
