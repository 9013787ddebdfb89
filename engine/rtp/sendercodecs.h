// The encoder of the send path, owned by the sender: the frame size of a
// codec, and opening, encoding one frame with and closing the encoder of the
// sender's codec (found in the encoder table, engine/rtp/senderencoder.h).
#pragma once
#include "engine/base/enginesettings.h"

#include <cstdint>

struct SenderCodecs;

SenderCodecs* SenderCodecsCreate();
void SenderCodecsDestroy(SenderCodecs* codecs);

// Samples per channel of one codec frame of settings->codec on this link,
// with the settings' (already checked) rate, channels and packet time.
int32_t CodecFrameSize(int32_t codec, int32_t protocol, int32_t sampleRate, int32_t ptimeMs);

// Opens the encoder of settings->codec for settings->sampleRate, channels and
// bitrate. May change settings->sampleRate (L16 on plain RTP runs at 44100,
// codecs without an encoder at 48000) and writes the AAC-ELD configuration
// text into settings->ascText over SIP. Returns the frame size.
int32_t SenderCodecsOpen(SenderCodecs* codecs, EngineSettings* settings, int32_t opusOptions);

// Encodes one frame of frameSize x channels samples (the samples may be
// overwritten). Returns the encoded bytes (0 none, negative an encoder
// error); *increment gets the RTP timestamp step in the codec's clock
// (network samples for the MPEG-audio family, scaled to 90 kHz by SendRtp).
int32_t SenderCodecsEncode(SenderCodecs* codecs, int32_t* samples, uint8_t* out, int32_t capacity,
                           int32_t* increment);

// Closes the open encoder, if any.
void SenderCodecsClose(SenderCodecs* codecs);
