// One connection to the PulseAudio server: a threaded main loop and its
// context, shared (std::shared_ptr) by the enumerator, its endpoints and
// their clients. It lists sinks and sources as endpoint descriptions, reads
// the default endpoints, suspends and resumes an endpoint, and keeps a cache
// of every endpoint it has seen, updated from the server's subscription
// events, so a device that went away still has its name.
//
// Threads: the public functions are called from any thread except the main
// loop's own; each takes the main loop lock. The event handler is called on
// the main loop thread with the lock held and must not wait. The main loop
// thread asks for real-time scheduling as it starts: the streams' data
// passes through it.
#pragma once
#include "host/audio/coreaudio/coreaudio.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct pa_threaded_mainloop;
struct pa_context;
struct pa_operation;

namespace coreaudio {

// Whether the endpoint's active port has something plugged in.
enum class PortPresence { NoPorts, Unknown, Plugged, Unplugged };

// What the layer knows of one sink (render) or source (capture).
struct EndpointInfo {
    Direction direction = Direction::Render;
    uint32_t index = 0; // the server's index, valid while the endpoint exists
    std::string name;   // the server's name; the endpoint id is made from it
    std::string description;
    WaveFormat mixFormat;
    std::string alsaDevice; // "hw:CARD,DEVICE" of the paired hardware, or empty
    PortPresence port = PortPresence::NoPorts;
    bool monitor = false; // a sink's monitor source: not an endpoint
    bool present = true;  // false once the server removed it
};

// "render:NAME" / "capture:NAME"; the parse gives false for anything else.
std::string EndpointId(Direction direction, const std::string& name);
bool ParseEndpointId(const std::string& id, Direction* direction, std::string* name);

// The state an endpoint's description gives it.
uint32_t StateOf(const EndpointInfo& info);

// What a server event means for an endpoint: the new state to report, or 0
// for nothing (a change that leaves the port's presence as it was).
enum class ServerEvent { New, Change, Remove };
uint32_t StateChangeFor(ServerEvent event, PortPresence before, PortPresence after);

// The hardware PCM named by the "alsa.card" and "alsa.device" properties;
// empty unless both are plain decimal numbers.
std::string AlsaDeviceFor(const char* card, const char* device);

class PulseConnection {
public:
    // An endpoint changed: its (cached) description and the state to report.
    using EventHandler = std::function<void(const EndpointInfo& info, uint32_t newState)>;

    static std::shared_ptr<PulseConnection> connect(std::string* why);
    ~PulseConnection();
    PulseConnection(const PulseConnection&) = delete;
    PulseConnection& operator=(const PulseConnection&) = delete;

    pa_threaded_mainloop* loop() const { return loop_; }
    pa_context* context() const { return context_; }
    bool alive();

    // Every sink or source the server has now, monitors included.
    bool listEndpoints(Direction direction, std::vector<EndpointInfo>* out);
    bool findEndpoint(Direction direction, const std::string& name, EndpointInfo* out);
    // The cached description of an endpoint seen before (also one since removed).
    bool cachedEndpoint(Direction direction, const std::string& name, EndpointInfo* out);
    bool defaultEndpointName(Direction direction, std::string* name);
    bool suspend(Direction direction, const std::string& name, bool suspended);

    // Subscribes to sink and source events; the handler runs on the main loop
    // thread. An empty handler stops the reports.
    bool setEventHandler(EventHandler handler);

    // With the lock held: runs an operation to its end; false when the
    // connection failed meanwhile.
    bool waitForOperation(pa_operation* op);
    // With the lock held: waits for the next main loop signal.
    void waitSignal();

    class Lock {
    public:
        explicit Lock(PulseConnection& c);
        ~Lock();
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        PulseConnection& c_;
    };

private:
    PulseConnection() = default;
    void remember(const EndpointInfo& info);
    void onServerEvent(int facility, int type, uint32_t index);
    void reportEndpoint(const EndpointInfo& info, ServerEvent event);

    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    EventHandler handler_;
    bool subscribed_ = false;
    // Endpoints by direction and server index; written on the main loop
    // thread (with the lock held), read by anyone holding the lock.
    std::map<std::pair<int, uint32_t>, EndpointInfo> cache_;
    // Endpoints the server removed, by direction and name.
    std::map<std::pair<int, std::string>, EndpointInfo> gone_;

    friend struct PulseCallbacks;
};

} // namespace coreaudio
