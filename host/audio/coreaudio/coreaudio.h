// The core-audio platform layer: audio endpoints, their clients and endpoint
// notifications, in the shape the Wasapi client drives them. Shared mode runs
// on the PulseAudio server (libpulse, threaded main loop), exclusive mode on
// the ALSA hardware PCM paired with a PulseAudio endpoint through its
// "alsa.card" and "alsa.device" properties, notifications come from
// PulseAudio's subscription events. The layer sees neither the engine nor a
// window; every interface here can be replaced by a test double.
//
// Ownership
// - createDeviceEnumerator() makes the enumerator; endpoints and audio clients
//   keep the server connection alive on their own, so they may outlive it.
// - An AudioClient owns its capture or render service; the pointers handed out
//   by getCaptureClient/getRenderClient stay valid while the client lives.
//
// Threads
// - Enumerator, endpoints, property stores and AudioClient set-up
//   (isFormatSupported, initialize, setEventHandle, start, stop, reset): any
//   one thread at a time, normally the GUI thread.
// - Once started, the capture and render services, getCurrentPadding, start,
//   stop and reset belong to the one thread that runs the stream loop.
// - A NotificationClient is called on the enumerator's own notification
//   thread, one call at a time; it may call the enumerator's getDevice.
#pragma once
#include "host/audio/coreaudio/event.h"
#include "host/audio/coreaudio/waveformat.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace coreaudio {

// The outcome of every call. Ok and False are successes; False means "not
// this one, but the closest format given is".
enum class Status {
    Ok,
    False,
    Fail,
    Unsupported,           // the format cannot be carried in that mode
    ExclusiveNotAvailable, // the endpoint has no hardware device of its own
    BufferSizeNotAligned,  // getBufferSize then tells a size the device takes
    NotInitialized,
    AlreadyInitialized,
    BufferTooLarge,        // more render frames asked for than are free
    DeviceInvalidated,     // the endpoint or the server went away
    NotFound,
};
inline bool Succeeded(Status s) { return s == Status::Ok || s == Status::False; }

enum class Direction { Render, Capture };
enum class ShareMode { Shared, Exclusive };

// Times in units of 100 ns, as the buffer durations and periods are given.
using RefTime = int64_t;
constexpr RefTime kRefTimePerSecond = 10000000;
constexpr RefTime kRefTimePerMs = 10000;

// Endpoint states as notifications carry them (bits).
namespace DeviceState {
constexpr uint32_t Active = 1;
constexpr uint32_t Disabled = 2;
constexpr uint32_t NotPresent = 4;
constexpr uint32_t Unplugged = 8;
} // namespace DeviceState

// Stream flags of AudioClient::initialize.
namespace StreamFlags {
constexpr uint32_t EventCallback = 0x1; // the capture event is signalled once a period is ready
} // namespace StreamFlags

// The one property the program reads.
enum class PropertyKey { FriendlyName };

class PropertyStore {
public:
    void set(PropertyKey key, std::string value);
    Status getValue(PropertyKey key, std::string* value) const;

private:
    std::optional<std::string> friendlyName_;
};

// Running and stopping one stream of a client.
class StreamControl {
public:
    virtual ~StreamControl() = default;
    virtual Status start() = 0;
    virtual Status stop() = 0;
    virtual Status reset() = 0;
};

// Captured packets: one period each; the data stays valid until releaseBuffer.
class CaptureClient {
public:
    virtual ~CaptureClient() = default;
    virtual Status getNextPacketSize(uint32_t* frames) = 0;
    // devicePosition: frames the device has captured before this packet.
    virtual Status getBuffer(uint8_t** data, uint32_t* frames, uint32_t* flags, uint64_t* devicePosition) = 0;
    virtual Status releaseBuffer(uint32_t frames) = 0;
};
// Bits of CaptureClient::getBuffer's flags.
namespace BufferFlags {
constexpr uint32_t Discontinuity = 0x1; // frames were lost before this packet
constexpr uint32_t Silent = 0x2;
} // namespace BufferFlags

class RenderClient {
public:
    virtual ~RenderClient() = default;
    // At most the buffer size less the current padding.
    virtual Status getBuffer(uint32_t frames, uint8_t** data) = 0;
    virtual Status releaseBuffer(uint32_t frames, uint32_t flags) = 0;
};

class AudioClient {
public:
    virtual ~AudioClient() = default;
    virtual Status getMixFormat(WaveFormat* format) = 0;
    // Ok: supported as it is. False: not, but *closest is (shared mode).
    // Unsupported / ExclusiveNotAvailable: not at all.
    virtual Status isFormatSupported(ShareMode mode, const WaveFormat& format, std::optional<WaveFormat>* closest) = 0;
    virtual Status getDevicePeriod(RefTime* defaultPeriod, RefTime* minimumPeriod) = 0;
    virtual Status initialize(ShareMode mode, uint32_t streamFlags, RefTime bufferDuration, RefTime periodicity,
                              const WaveFormat& format) = 0;
    virtual Status getBufferSize(uint32_t* frames) = 0;
    // The event stays the caller's and must outlive the client's stream.
    virtual Status setEventHandle(Event* event) = 0;
    virtual Status getCaptureClient(CaptureClient** service) = 0;
    virtual Status getRenderClient(RenderClient** service) = 0;
    virtual Status getCurrentPadding(uint32_t* frames) = 0;
    virtual Status start() = 0;
    virtual Status stop() = 0;
    virtual Status reset() = 0;
};

class Endpoint {
public:
    virtual ~Endpoint() = default;
    virtual std::string id() const = 0;
    virtual uint32_t state() const = 0;
    virtual Status openPropertyStore(PropertyStore* store) = 0;
    virtual Status activate(std::unique_ptr<AudioClient>* client) = 0;
};

// A snapshot of the active endpoints of one direction.
class EndpointCollection {
public:
    explicit EndpointCollection(std::vector<std::shared_ptr<Endpoint>> endpoints);
    Status getCount(uint32_t* count) const;
    Status item(uint32_t index, std::shared_ptr<Endpoint>* endpoint) const;

private:
    std::vector<std::shared_ptr<Endpoint>> endpoints_;
};

// The name of the thread that calls a NotificationClient (as ps and
// /proc/<pid>/task/*/comm show it).
constexpr const char kNoticeThreadName[] = "zuvo-devnotice";

class NotificationClient {
public:
    virtual ~NotificationClient() = default;
    // Called on the notification thread (kNoticeThreadName), which sleeps
    // until a notice comes.
    // A new endpoint is Active, a removed one Unplugged; a port losing or
    // regaining its plug gives Unplugged or Active.
    virtual void onDeviceStateChanged(const std::string& id, uint32_t newState) = 0;
};

class DeviceEnumerator {
public:
    virtual ~DeviceEnumerator() = default;
    virtual Status enumAudioEndpoints(Direction direction, std::unique_ptr<EndpointCollection>* collection) = 0;
    virtual Status getDefaultAudioEndpoint(Direction direction, std::shared_ptr<Endpoint>* endpoint) = 0;
    // Also finds an endpoint that has gone since it was seen (its state says so).
    virtual Status getDevice(const std::string& id, std::shared_ptr<Endpoint>* endpoint) = 0;
    // One client at a time; the client must stay alive until unregistered.
    virtual Status registerEndpointNotificationCallback(NotificationClient* client) = 0;
    virtual Status unregisterEndpointNotificationCallback(NotificationClient* client) = 0;
};

// Connects to the PulseAudio server named by the environment (PULSE_SERVER or
// the user's default); never starts one. Null when no server answers, with
// the reason in *why.
std::unique_ptr<DeviceEnumerator> createDeviceEnumerator(std::string* why = nullptr);

} // namespace coreaudio
