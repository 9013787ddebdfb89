// What tells the codecs of one family apart: the AAC profile, the Opus
// application and the G.711 law. Named once here for the codec table, whose
// rows carry them (CodecTableRow::variant), and for the coders and the
// library adapters that take them.
#pragma once
#include <cstdint>

// The AAC encoder's profile; the AAC adapter (engine/codecs/adapters/
// aacencoder.h) gives each its object type and transport.
enum AacProfile : int32_t {
    AacProfileLc = 0,    // MPEG-2 AAC-LC, ADTS
    AacProfileLd = 1,    // AAC-LD, LOAS
    AacProfileHe = 2,    // HE-AAC, ADTS
    AacProfileHeV2 = 3,  // HE-AAC v2 (two channels), ADTS
    AacProfileEld = 4,   // AAC-ELD without SBR, LOAS
    AacProfileEldV2 = 5, // AAC-ELD with MPEG Surround 2-1-2 (two channels), LOAS
};

// The low-delay profiles (AAC-LD, AAC-ELD and ELD v2): their frames travel in
// LOAS outside SIP, and their frame length (480 or 512 samples) is set by the
// caller rather than left to the library.
constexpr bool AacProfileIsLowDelay(int32_t profile)
{
    return profile == AacProfileLd || profile == AacProfileEld || profile == AacProfileEldV2;
}

// The channels a profile codes when `channels` are asked for: HE-AAC v2
// (parametric stereo) and ELD v2 (MPEG Surround 2-1-2) always two.
constexpr int32_t AacProfileChannels(int32_t profile, int32_t channels)
{
    return profile == AacProfileHeV2 || profile == AacProfileEldV2 ? 2 : channels;
}

// The Opus application: bits 0-1 of the Opus adapter's mode word
// (engine/codecs/adapters/opusadapter.h).
enum OpusApplication : int32_t {
    OpusApplicationLowDelay = 0, // restricted low delay: CELT only
    OpusApplicationVoice = 1,
    OpusApplicationAudio = 2,
};

// The companding law of G.711 (engine/codecs/g711.h).
enum G711Law : int32_t {
    G711ALaw = 0,
    G711MuLaw = 1,
};
