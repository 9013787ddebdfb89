// The connection record through which the host configures the engine and the
// engine reports the negotiated and detected link parameters back.
//
// The host owns one record, fills it on the GUI thread before or between
// engine calls, and hands its address to LiveLibApplySettings; engine parts
// keep the pointer and read it on every use. Fields the engine writes back
// from its device, encoder and datagram threads are atomics, so the host can
// read them from any thread.
//
// Who writes each field, in the brackets after it:
//   host      the host, on the GUI thread, before an apply or between engine calls
//   apply     LiveLibApplySettings: from the station (`profile`) when there is
//             one, and the fallbacks for values below 1
//   sender    the sender's set-up (apply, restart, reinit): a value the codec
//             does not offer falls back to one it does
//   SDP       the SIP context, when it reads the peer's offer or answer
//             (GUI thread, inside LiveLibPoll and LiveLibTakeCall)
//   receiver  the receive path, from what arrives (datagram and output threads)
//   link      the link functions: connect on, poll and take call, and the SIP
//             context's NAT detection
// A field the engine also writes holds the engine's result after the call
// that writes it: the host keeps its own request elsewhere (its copy of the
// station) and fills the field again before the next apply.
#pragma once
#include <atomic>
#include <cstdint>

// The station the record was filled from (engine/phonebook/stationprofile.h):
// only pointed to here, since base sits below the phonebook.
struct StationProfile;
struct EngineSettings;

// Receives every outgoing packet (an RTP packet, or the raw encoded bytes for
// protocol 33); it must copy what it keeps before returning.
using EngineSendCallback = int (*)(const char* data, int32_t length, EngineSettings* settings);
using EngineAudioReadyCallback = void (*)();

// Compatibility modes with other makers' codecs.
enum CompatibilityMode : uint8_t { CompNone = 0, CompMayah = 1, CompProdys = 2, CompComrex = 3 };
// The codec the compatibility header announces.
enum CompatibilityCodec : uint8_t { CompCodecMp2 = 0, CompCodecAac = 2, CompCodecOther = 3 };

// linkState low 3 bits: the receive state.
enum ReceiveLinkState : int32_t {
    LinkQuiet = 0,        // none of the others for 500 ms
    LinkWaiting = 1,      // after a reset or an output underrun
    LinkConcealed = 2,    // a missing packet was concealed
    LinkResynced = 3,     // the buffer was filled or resynchronised
    LinkNoReturn = 4,     // transmitting without return audio
};
constexpr int32_t kReceiveLinkStateMask = 7;

constexpr int kRemoteAddressSize = 64;
constexpr int kAscTextSize = 256;

struct EngineSettings {
    StationProfile* profile = nullptr; // [host] null = no station: apply copies nothing
    int32_t codec = 0;                 // [host, apply, SDP] send CodecType
    int32_t bitrate = 0;               // [host, apply, SDP] bit/s; below 1 becomes 64000 at apply
    int32_t protocol = 0;              // [host, apply] ProtocolCode
    const char* server = nullptr;      // [host, apply] destination text of the station
    const char* stunServer = nullptr;  // [host, apply]
    const char* user = nullptr;        // [host, apply] apply keeps the host's for a "Default user" station
    const char* password = nullptr;    // [host, apply] never traced; its CRC-32 seeds the SSRC
    const char* mount = nullptr;       // [host, apply]
    const char* description = nullptr; // [host, apply]
    const char* streamTitle = nullptr; // [host, apply] the station's name when it has no title
    uint8_t compMode = 0;              // [host, apply] CompatibilityMode
    uint8_t compCodec = 0;             // [host, apply] CompatibilityCodec
    int32_t compBitrate = 0;           // [host, apply]
    // [host, apply, sender, SDP] network rate: apply gives 48000 for a value
    // below 1; the sender falls back to a rate the codec offers (L16 over
    // plain RTP: 44100; no encoder: 48000); SDP takes the peer's clock rate.
    std::atomic<int32_t> sampleRate{0};
    // [host, apply, sender, SDP] network channel count: apply gives 1 for a
    // value below 1, the sender the codec's first offer when it does not
    // offer this one, SDP the peer's.
    int32_t channels = 0;
    // [host, apply, SDP] low 16 bits base ms, high 16 bits automatic range ms;
    // SDP takes the peer's EBU ACIP jitter profile.
    std::atomic<int32_t> jitterMs{0};
    uint8_t qos = 0;                   // [host, apply] DSCP/TOS byte of the media socket
    uint8_t frames = 0;                // [host, apply] codec frames per RTP packet, 0 or 1 = one
    int32_t secondMediaPort = 0;       // [host] second local media port for NAT detection, 0 none
    const char* extraMediaSdp = nullptr; // [host]
    const char* sdpAttributes = nullptr; // [host, apply]
    const char* displayName = nullptr; // [host, apply] apply clears it when the station has its own user
    // [host, apply, sender, SDP] ms, 0 = codec default: the sender clears a
    // value that gives no legal Opus frame, SDP takes the peer's a=ptime.
    std::atomic<int32_t> ptime{0};
    std::atomic<int32_t> opusCbr{0};   // [host, apply, SDP]
    int32_t inputRate = 0;             // [host] input device rate
    int32_t outputRate = 0;            // [host] output device rate
    int32_t monoInputSelect = 0;       // [host] 0 as is, 1 left, 2 right, 3 sum
    int32_t outputChannels = 0;        // [host]
    int32_t latencyMs = 0;             // [host] 0 disables the local-monitor ring
    EngineSendCallback sendCallback = nullptr;             // [host]
    // [host] Whom sendCallback sends for: the engine only hands it back with
    // the record, so a callback needs no process-wide pointer to find it.
    void* sendContext = nullptr;
    EngineAudioReadyCallback audioReadyCallback = nullptr; // [host]
    int32_t interopProfile = 31;       // [host]
    const char* userAgent = nullptr;   // [host]
    const char* sipDomain = nullptr;   // [host]
    int32_t identityCount = 0;         // [host]
    char** identities = nullptr;       // [host] "label,server,third,user,password" each
    int32_t ebuAcipJitter = 0;         // [host]
    int16_t meterAttackMs = 0;         // [host]
    int16_t meterReleaseMs = 300;      // [host]
    const char* bindAddress = nullptr; // [host]
    char* ascText = nullptr;           // [apply] engine-owned buffer of kAscTextSize bytes, null after the end

    // What the engine found out: the host only reads these.
    // [receiver] kNetInputChanged: a received format was detected or changed;
    // cleared when the receiver closes its decoder (a reset, a new apply).
    std::atomic<int32_t> netInputFlags{0};
    std::atomic<int32_t> frameSize{0};       // [sender, SDP] samples per channel in one codec frame (SDP: AAC frame length)
    // The received format: [apply] the station's requested receive format
    // (codec -1), [SDP] the negotiated one, [receiver] the detected one.
    std::atomic<int32_t> netInputRate{0};
    std::atomic<int32_t> netInputCodec{-1};
    std::atomic<int32_t> netInputBitrate{0};
    std::atomic<int32_t> netInputChannels{0};
    std::atomic<uint32_t> remoteSsrc{0};     // [receiver]
    // [apply, receiver] low 3 bits ReceiveLinkState; apply, restart and the
    // receiver's resets start it at LinkWaiting.
    std::atomic<int32_t> linkState{0};
    // [host, link] SIP links: the host's local media port until the SIP
    // context's NAT detection takes it (and sets -1); then the peer's RTP port
    // from connect on, poll (answer, re-INVITE) and take call. Other links:
    // -1 after connect on (SRT links keep the host's value).
    std::atomic<int32_t> remotePort{0};
    std::atomic<int32_t> sdpMediaPort{0};    // [SDP] the peer's video port
    // [SDP] 1 while the peer holds a SIP call (its offer is send-only or
    // inactive, RFC 3264 section 8.4): the sender sends nothing until an
    // offer takes the hold back. 0 with every new call.
    std::atomic<int32_t> sendHeld{0};
    std::atomic<int32_t> videoKbps{0};       // [receiver] received video bitrate
    // [link] The peer's media address, copied here (not pointed to) so it
    // never outlives the SIP context it came from; emptied when the context
    // goes. Written and read on the GUI thread.
    char remoteAddress[kRemoteAddressSize] = {};
    // [link] Where the call's signalling came from (the peer, or the proxy
    // it came through), numeric; empty when not known. As remoteAddress.
    char remoteSignalAddress[kRemoteAddressSize] = {};
};

constexpr int32_t kNetInputChanged = 1;
