// The connection record through which the host configures the engine and the
// engine reports the negotiated and detected link parameters back.
//
// The host owns one record, fills it on the GUI thread before or between
// engine calls, and hands its address to LiveLibApplySettings; engine parts
// keep the pointer and read it on every use. Fields the engine writes back
// from its device, encoder and datagram threads are atomics, so the host can
// read them from any thread.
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

// linkState low 3 bits: the receive state.
enum ReceiveLinkState : int32_t {
    LinkQuiet = 0,        // none of the others for 500 ms
    LinkWaiting = 1,      // after a reset or an output underrun
    LinkConcealed = 2,    // a missing packet was concealed
    LinkResynced = 3,     // the buffer was filled or resynchronised
    LinkNoReturn = 4,     // transmitting without return audio
};

constexpr int kRemoteAddressSize = 64;
constexpr int kAscTextSize = 256;

struct EngineSettings {
    StationProfile* profile = nullptr; // null = no station: apply copies nothing
    int32_t codec = 0;                 // send CodecType
    int32_t bitrate = 0;               // bit/s; below 1 becomes 64000 at apply
    int32_t protocol = 0;              // ProtocolCode
    const char* server = nullptr;      // destination text of the station
    const char* stunServer = nullptr;
    const char* user = nullptr;
    const char* password = nullptr;    // never traced; its CRC-32 seeds the SSRC
    const char* mount = nullptr;
    const char* description = nullptr;
    const char* streamTitle = nullptr;
    uint8_t compMode = 0;
    uint8_t compCodec = 0;             // 0 mp2, 2 aac, 3 other
    int32_t compBitrate = 0;
    std::atomic<int32_t> sampleRate{0}; // network rate; the encoder set-up may change it
    int32_t channels = 0;              // network channel count
    std::atomic<int32_t> jitterMs{0};  // low 16 bits base ms, high 16 bits automatic range ms
    uint8_t qos = 0;                   // DSCP/TOS byte of the media socket
    uint8_t frames = 0;                // codec frames per RTP packet, 0 or 1 = one
    int32_t secondMediaPort = 0;
    const char* extraMediaSdp = nullptr;
    const char* sdpAttributes = nullptr;
    const char* displayName = nullptr;
    std::atomic<int32_t> ptime{0};     // ms, 0 = codec default; the peer's SDP may set it
    std::atomic<int32_t> opusCbr{0};
    int32_t inputRate = 0;             // input device rate
    int32_t outputRate = 0;            // output device rate
    int32_t monoInputSelect = 0;       // 0 as is, 1 left, 2 right, 3 sum
    int32_t outputChannels = 0;
    int32_t latencyMs = 0;             // 0 disables the local-monitor ring
    EngineSendCallback sendCallback = nullptr;
    EngineAudioReadyCallback audioReadyCallback = nullptr;
    int32_t interopProfile = 31;
    const char* userAgent = nullptr;
    const char* sipDomain = nullptr;
    int32_t identityCount = 0;
    char** identities = nullptr;       // "label,server,third,user,password" each
    int32_t ebuAcipJitter = 0;
    int16_t meterAttackMs = 0;
    int16_t meterReleaseMs = 300;
    const char* bindAddress = nullptr;
    char* ascText = nullptr;           // engine-owned buffer of kAscTextSize bytes
    // Written back by the engine:
    std::atomic<int32_t> netInputFlags{0};   // bit 0: received format detected or changed
    std::atomic<int32_t> frameSize{0};       // samples per channel in one codec frame
    std::atomic<int32_t> netInputRate{0};
    std::atomic<int32_t> netInputCodec{-1};
    std::atomic<int32_t> netInputBitrate{0};
    std::atomic<int32_t> netInputChannels{0};
    std::atomic<uint32_t> remoteSsrc{0};
    std::atomic<int32_t> linkState{0};
    std::atomic<int32_t> remotePort{0};
    std::atomic<int32_t> sdpMediaPort{0};
    std::atomic<int32_t> videoKbps{0};
    // The peer's media address, copied here (not pointed to) so it never
    // outlives the SIP context it came from. Written and read on the GUI thread.
    char remoteAddress[kRemoteAddressSize] = {};
};

constexpr int32_t kNetInputChanged = 1;
