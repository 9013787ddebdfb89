// The format that goes out: the send codec, its channels, sample rate and
// bitrate in the settings record (EngineSettings::codec, channels,
// sampleRate, bitrate). Every write of those four fields goes through
// WriteSentFormat, from these places only, each at its own moment:
//   - the host, between links: the format a station, an own call or a
//     caller asks for (host/session/sendformat.h, TakeSendFormat);
//   - the apply: the station's format, with the defaults below for what it
//     leaves unset (engine/instance/livelib.cpp);
//   - the SDP negotiation: the format of the peer's answer or re-offer
//     (engine/signalling/sdpnegotiation.cpp, RovadSetSendCodec), and the
//     format put back as it was when a re-offer's answer cannot be built
//     (engine/signalling/rovadcall.cpp);
//   - the sender as it opens its codec: the channels and rate the codec
//     offers (SentFormatFittedToCodec below), the input rate for a rate
//     still unset (engine/rtp/sender.cpp), and the rate of a codec's static
//     payload types on plain RTP and of a codec without an encoder
//     (engine/rtp/sendercodecs.cpp).
// A new writer is one more call of WriteSentFormat, and one more line here.
//
// Threads: every writer runs on the GUI thread (the host with the engine
// gate closed; the apply and the sender's set-up with the audio quiesced;
// the SDP negotiation inside LiveLibPoll and LiveLibTakeCall). The receive
// path reads sampleRate on the datagram thread meanwhile, which is why it is
// an atomic.
#pragma once
#include "engine/base/enginesettings.h"

#include <cstdint>

struct SentFormat {
    int32_t codec = 0; // CodecType
    int32_t channels = 0;
    int32_t sampleRate = 0; // Hz
    int32_t bitrate = 0;    // bit/s
};

// Which of the four fields a write sets.
enum SentFormatField : uint32_t {
    SentCodec = 1u << 0,
    SentChannels = 1u << 1,
    SentRate = 1u << 2,
    SentBitrate = 1u << 3,
    SentAllFields = SentCodec | SentChannels | SentRate | SentBitrate,
};

SentFormat ReadSentFormat(const EngineSettings& settings);

// The one write: the `fields` of `format` into the record; the others stay.
void WriteSentFormat(EngineSettings& settings, const SentFormat& format, uint32_t fields);

// Writes the fields in which `after` differs from `before` (a rule applied
// to what the record held).
void WriteSentFormatChanges(EngineSettings& settings, const SentFormat& before, const SentFormat& after);

// The apply's defaults: a rate below 1 is 48000 Hz, channels below 1 are
// one, a bitrate below 1 is 64 kbit/s.
SentFormat SentFormatWithDefaults(SentFormat format);

// What the send codec takes: channels it does not offer become its first
// offer, a rate it does not offer 48000 Hz; a codec the table does not know
// (or one without channels, such as no encoding) keeps one or two channels.
SentFormat SentFormatFittedToCodec(SentFormat format);
