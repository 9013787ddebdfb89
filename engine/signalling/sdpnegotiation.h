// The codec negotiation state of one SIP call and the choice of codecs from
// it: the payloads the peer offered (in the order of its m= line), the
// payloads chosen for sending and receiving, the peer's EBU ACIP jitter
// profiles, and the mapping of a chosen payload onto the engine's send and
// receive formats in EngineSettings. The SIP context embeds one record.
#pragma once
#include "engine/base/engineparam.h"
#include "engine/base/enginesettings.h"

#include <cstdint>

constexpr int kSdpTextSize = 32;          // every text of a payload entry; longer texts are stored empty
constexpr int kOfferedPayloadSlots = 10;  // at most 9 payloads and the ending entry
constexpr int kJitterProfileCount = 32;
constexpr int32_t kPayloadEnd = -1;       // payloadType of the entry that ends offeredPayloads
constexpr int32_t kPayloadNotChosen = -1; // sendPayloadType: the builder uses its default and stores it
constexpr int32_t kPayloadOwnFormat = -2; // send (or receive) the own format

struct NegotiatedPayload {
    int32_t payloadType;
    int32_t clockRate;                    // Hz, from rtpmap or fmtp
    int32_t channels;
    char encodingName[kSdpTextSize];
    char constantDuration[kSdpTextSize];  // fmtp text
    char config[kSdpTextSize];            // fmtp text, hexadecimal AudioSpecificConfig
    char bitrate[kSdpTextSize];           // fmtp text
};

enum JitterMode : int32_t { JitterNone = -1, JitterFixed = 0, JitterAuto = 1 };

struct JitterProfile {
    int32_t mode; // JitterMode
    int32_t minMs;
    int32_t maxMs; // -1 when the peer gave no upper value
};

struct SdpNegotiation {
    int32_t sendPayloadType;  // RTP payload type of the own payload, or kPayloadNotChosen / kPayloadOwnFormat
    int32_t clearModeCall;    // both directions use the chosen payload unchanged
    NegotiatedPayload sendPayload;
    NegotiatedPayload receivePayload;
    NegotiatedPayload offeredPayloads[kOfferedPayloadSlots];
    JitterProfile jitterProfiles[kJitterProfileCount];
};

// Empties the record: nothing chosen or offered, no jitter profiles, clear
// mode off. The SIP context calls it once when it is made.
void SdpNegotiationInit(SdpNegotiation* negotiation);

// Every jitter profile back to "none" (a new incoming call).
void SdpClearJitterProfiles(SdpNegotiation* negotiation);

// The index of the first usable payload of offeredPayloads, in the m= line's
// order. Usable: a known name (or static type 0, 8, 9, 10, 11, 14), one or
// two channels, and a clock rate its codec can run at. When none is, entry 0
// becomes G.722 (payload 9) and 0 is returned.
int RovadPickPayload(SdpNegotiation* negotiation);
// The same choice without the fallback: -1 when no entry is usable.
int SdpFirstUsablePayload(SdpNegotiation* negotiation);

// The index of payloadType in offeredPayloads, or -1.
int RovadFindPayload(const SdpNegotiation* negotiation, int32_t payloadType);

// The dynamic payload type the peer's description (offeredPayloads) gives
// the format this side sends, found by what the own description states for
// it (encoding name, clock rate, and the channels where the rtpmap carries
// the format's own count; clear mode when the call is one): RTP goes out
// with the number its receiver's description names (RFC 3264 sections 5.1
// and 6.1). -1 when the peer names the format under no dynamic type.
int32_t SdpPeerDynamicTypeOf(const SdpNegotiation* negotiation, int32_t codec, int32_t rate, int32_t channels);

// The send format (codec, channels, sampleRate, bitrate, frameSize, ascText)
// from sendPayload. Bitrates are clamped to the codec's list.
void RovadSetSendCodec(SdpNegotiation* negotiation, EngineSettings* settings);

// The receive format (netInputCodec, netInputRate, netInputBitrate,
// netInputChannels) from receivePayload.
void FillNetInputWithCodec(SdpNegotiation* negotiation, EngineSettings* settings);

// The CodecType a payload entry maps to when received (-1 when none), and
// whether the entry can be used at all (name, channels, rate).
int32_t SdpReceiveCodecOf(const NegotiatedPayload* payload);
bool SdpPayloadUsable(const NegotiatedPayload* payload);

// Whether a packet time in ms is one the framing of a send codec produces.
bool SdpPtimeFitsCodec(int32_t codec, int32_t ptimeMs);

// A bitrate text from the peer as bit/s within the codec's bitrate list: the
// largest listed rate not above it, or the smallest listed rate. fallback
// when the text is empty or not a positive number.
int32_t SdpClampBitrate(const char* text, int32_t codec, int32_t channels, int32_t sampleRate, int32_t fallback);
