/*
 * Connects to the PulseAudio server through a threaded main loop and turns sink and source
 * descriptions into EndpointInfo records. connect builds the loop and context, waits for the loop
 * thread's first pass, then waits under the loop lock until the context is ready. Each query takes
 * the loop lock and starts a library operation. A C callback in PulseCallbacks fills a request on
 * the caller's stack and signals the loop, while waitForOperation sleeps on that signal until the
 * operation ends. Descriptions from listings, lookups and events pass through remember into cache_
 * by direction and index, and removals move entries to gone_ by name. Subscription events reach
 * onServerEvent on the loop thread, which either reports a removal from the cache or fetches a
 * fresh description for reportEndpoint.
 */
#include "host/audio/coreaudio/pulseconnection.h"

#include "host/audio/coreaudio/pulseformat.h"
#include "host/audio/coreaudio/realtime.h"

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/introspect.h>
#include <pulse/subscribe.h>
#include <pulse/thread-mainloop.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <type_traits>

namespace coreaudio {

namespace {
const char kRenderPrefix[] = "render:";
const char kCapturePrefix[] = "capture:";
// The name the server shows for this program's connection and streams.
const char kClientName[] = "ZUVO LIVE SE";

// The main loop thread's first pass, awaited before anyone takes the loop's
// lock. The library makes its record of the current thread once, lazily, in
// whichever thread asks first (the new loop thread on its way in, the caller
// when it takes the lock) and publishes it through atomics of its own that
// the race detector cannot follow, so a caller taking the lock while the
// loop thread is still on its way in is reported as racing it. Once the loop
// has run a pass, that record exists and the wait below orders it.
struct LoopStarted {
    std::mutex mutex;
    std::condition_variable wake;
    // Set by the loop thread under the mutex and waited for with a predicate, so a spurious wake
    // cannot let connect go on early.
    bool started = false;
};

// Only sources can be monitors; the sink overload lets Describe call IsMonitor for either info
// type. A source whose monitor_of_sink is a real index mirrors that sink.
bool IsMonitor(const pa_sink_info*) { return false; }
bool IsMonitor(const pa_source_info* s) { return s->monitor_of_sink != PA_INVALID_INDEX; }

template <class Port>
PortPresence PresenceOf(const Port* port)
{
    // A null active port means the endpoint has no ports; any availability other than yes or no
    // maps to Unknown.
    if (!port)
        return PortPresence::NoPorts;
    switch (port->available) {
    case PA_PORT_AVAILABLE_NO:
        return PortPresence::Unplugged;
    case PA_PORT_AVAILABLE_YES:
        return PortPresence::Plugged;
    default:
        return PortPresence::Unknown;
    }
}

template <class Info>
EndpointInfo Describe(const Info* i, Direction direction)
{
    // A missing name becomes empty and a missing description falls back to the name; alsaDevice
    // stays empty unless both ALSA properties are short decimal numbers.
    EndpointInfo e;
    e.direction = direction;
    e.index = i->index;
    e.name = i->name ? i->name : "";
    e.description = i->description ? i->description : e.name;
    e.mixFormat = MixFormatOf(i->sample_spec);
    e.alsaDevice = AlsaDeviceFor(pa_proplist_gets(i->proplist, "alsa.card"),
                                 pa_proplist_gets(i->proplist, "alsa.device"));
    e.port = PresenceOf(i->active_port);
    e.monitor = IsMonitor(i);
    return e;
}

// The int forms the first half of the cache_ and gone_ keys: 0 for render, 1 for capture.
int DirectionKey(Direction d) { return d == Direction::Render ? 0 : 1; }
} // namespace

std::string EndpointId(Direction direction, const std::string& name)
{
    return (direction == Direction::Render ? kRenderPrefix : kCapturePrefix) + name;
}

bool ParseEndpointId(const std::string& id, Direction* direction, std::string* name)
{
    // sizeof counts the terminating NUL, so subtracting one gives the prefix length: 7 for
    // "render:", 8 for "capture:".
    const size_t renderLen = sizeof kRenderPrefix - 1;
    const size_t captureLen = sizeof kCapturePrefix - 1;
    // The size check rejects a bare prefix: "render:" alone fails, while "render:x" yields Render
    // and "x".
    if (id.compare(0, renderLen, kRenderPrefix) == 0 && id.size() > renderLen) {
        *direction = Direction::Render;
        *name = id.substr(renderLen);
        return true;
    }
    if (id.compare(0, captureLen, kCapturePrefix) == 0 && id.size() > captureLen) {
        *direction = Direction::Capture;
        *name = id.substr(captureLen);
        return true;
    }
    return false;
}

uint32_t StateOf(const EndpointInfo& info)
{
    // Only a removed endpoint or an unplugged active port counts as unplugged; Unknown and NoPorts
    // count as active.
    if (!info.present || info.port == PortPresence::Unplugged)
        return DeviceState::Unplugged;
    return DeviceState::Active;
}

uint32_t StateChangeFor(ServerEvent event, PortPresence before, PortPresence after)
{
    switch (event) {
    case ServerEvent::New:
        return DeviceState::Active;
    case ServerEvent::Remove:
        return DeviceState::Unplugged;
    case ServerEvent::Change:
        // Only a crossing into or out of Unplugged is reported: Plugged to Unknown gives 0,
        // Plugged to Unplugged gives Unplugged, Unplugged to NoPorts gives Active.
        if (before != PortPresence::Unplugged && after == PortPresence::Unplugged)
            return DeviceState::Unplugged;
        if (before == PortPresence::Unplugged && after != PortPresence::Unplugged)
            return DeviceState::Active;
        return 0;
    }
    return 0;
}

std::string AlsaDeviceFor(const char* card, const char* device)
{
    auto decimal = [](const char* s) {
        // Accepts one to three digits only, so null, empty, signed or longer strings give an empty
        // name; card "1" and device "0" give "hw:1,0".
        if (!s || !*s || std::strlen(s) > 3)
            return false;
        for (const char* p = s; *p; ++p)
            if (*p < '0' || *p > '9')
                return false;
        return true;
    };
    if (!decimal(card) || !decimal(device))
        return {};
    return std::string("hw:") + card + "," + device;
}

// C callbacks of the server library, with the connection as user data.
struct PulseCallbacks {
    static void contextState(pa_context*, void* user)
    {
        auto* c = static_cast<PulseConnection*>(user);
        // Wakes any waiter in pa_threaded_mainloop_wait on every state change; connect re-reads
        // the state after each wake.
        pa_threaded_mainloop_signal(c->loop_, 0);
    }
    template <class Info>
    static void collect(pa_context*, const Info* i, int eol, void* user)
    {
        // The request lives on the stack of the caller that waits in waitForOperation for this
        // operation.
        auto* req = static_cast<std::pair<PulseConnection*, std::vector<EndpointInfo>*>*>(user);
        // A nonzero eol marks the end of the list; the entry pointer is not used then, and the
        // signal lets waitForOperation see the end.
        if (eol) {
            pa_threaded_mainloop_signal(req->first->loop_, 0);
            return;
        }
        const Direction d = std::is_same<Info, pa_sink_info>::value ? Direction::Render : Direction::Capture;
        req->second->push_back(Describe(i, d));
    }
    static void serverInfo(pa_context*, const pa_server_info* i, void* user)
    {
        auto* req = static_cast<std::pair<PulseConnection*, std::pair<std::string, std::string>>*>(user);
        // A null info leaves both names empty, so defaultEndpointName then returns false.
        if (i) {
            req->second.first = i->default_sink_name ? i->default_sink_name : "";
            req->second.second = i->default_source_name ? i->default_source_name : "";
        }
        pa_threaded_mainloop_signal(req->first->loop_, 0);
    }
    static void success(pa_context*, int ok, void* user)
    {
        auto* req = static_cast<std::pair<PulseConnection*, bool>*>(user);
        req->second = ok != 0;
        pa_threaded_mainloop_signal(req->first->loop_, 0);
    }
    static void loopStarted(pa_mainloop_api* api, pa_defer_event* event, void* user)
    {
        // The deferred event frees itself, so this runs only on the loop's first pass.
        api->defer_free(event);
        auto* started = static_cast<LoopStarted*>(user);
        // Every packet of a stream passes through this thread on its way to
        // or from the server (libpulse writes and reads the socket here, and
        // the server's requests for more arrive here): it runs at the audio
        // thread's priority, or a busy machine starves it while the audio
        // thread goes on and the server's buffer runs dry.
        RequestRealtimeScheduling();
        // Setting the flag under the mutex keeps connect from missing the notify between its check
        // and its sleep.
        std::lock_guard<std::mutex> lock(started->mutex);
        started->started = true;
        started->wake.notify_one();
    }
    static void subscription(pa_context*, pa_subscription_event_type_t t, uint32_t index, void* user)
    {
        // The event type carries a facility (sink or source) and a kind (new, change or remove),
        // split out with the library's masks.
        static_cast<PulseConnection*>(user)->onServerEvent(t & PA_SUBSCRIPTION_EVENT_FACILITY_MASK,
                                                          t & PA_SUBSCRIPTION_EVENT_TYPE_MASK, index);
    }
    // The description of an endpoint named by an event arrives.
    struct EventRequest {
        // Allocated on the heap because onServerEvent returns before the reply arrives.
        PulseConnection* connection;
        ServerEvent event;
    };
    template <class Info>
    static void eventInfo(pa_context*, const Info* i, int eol, void* user)
    {
        auto* req = static_cast<EventRequest*>(user);
        // Each reply ends with an eol call, where the request is freed; entries before it are
        // reported with the event kind recorded when the request was made.
        if (eol) {
            delete req;
            return;
        }
        const Direction d = std::is_same<Info, pa_sink_info>::value ? Direction::Render : Direction::Capture;
        req->connection->reportEndpoint(Describe(i, d), req->event);
    }
};

std::shared_ptr<PulseConnection> PulseConnection::connect(std::string* why)
{
    // make_shared cannot reach the private constructor. On each failure below, the shared
    // pointer's destructor releases whatever was already made.
    std::shared_ptr<PulseConnection> c(new PulseConnection);
    c->loop_ = pa_threaded_mainloop_new();
    if (!c->loop_) {
        if (why)
            *why = "no main loop";
        return nullptr;
    }
    c->context_ = pa_context_new(pa_threaded_mainloop_get_api(c->loop_), kClientName);
    if (!c->context_) {
        if (why)
            *why = "no context";
        return nullptr;
    }
    // The state callback gets the raw pointer; the destructor clears it before disconnecting.
    pa_context_set_state_callback(c->context_, &PulseCallbacks::contextState, c.get());
    // With no autospawn flag, an absent server fails the connection instead of being started.
    if (pa_context_connect(c->context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        if (why)
            *why = pa_strerror(pa_context_errno(c->context_));
        return nullptr;
    }
    LoopStarted started;
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(c->loop_);
    // The deferred event is queued before the loop starts, so the loop thread runs it in its first
    // iteration.
    if (!api->defer_new(api, &PulseCallbacks::loopStarted, &started) || pa_threaded_mainloop_start(c->loop_) < 0) {
        if (why)
            *why = "main loop did not start";
        return nullptr;
    }
    {
        std::unique_lock<std::mutex> wait(started.mutex);
        started.wake.wait(wait, [&] { return started.started; });
    }
    // The lock is held across the state loop; pa_threaded_mainloop_wait releases it while sleeping
    // so the loop thread can run contextState.
    Lock lock(*c);
    for (;;) {
        const pa_context_state_t state = pa_context_get_state(c->context_);
        if (state == PA_CONTEXT_READY)
            break;
        if (!PA_CONTEXT_IS_GOOD(state)) {
            if (why)
                *why = pa_strerror(pa_context_errno(c->context_));
            return nullptr; // the destructor takes the lock itself: released first
        }
        pa_threaded_mainloop_wait(c->loop_);
    }
    return c;
}

PulseConnection::~PulseConnection()
{
    if (loop_ && context_) {
        // Callbacks are cleared under the lock before disconnecting, so none reaches this object
        // afterwards; the loop is stopped only after the lock is released, as the library
        // requires.
        pa_threaded_mainloop_lock(loop_);
        pa_context_set_subscribe_callback(context_, nullptr, nullptr);
        pa_context_set_state_callback(context_, nullptr, nullptr);
        pa_context_disconnect(context_);
        pa_threaded_mainloop_unlock(loop_);
    }
    if (loop_)
        pa_threaded_mainloop_stop(loop_);
    // The context is unreferenced only after the loop thread has stopped, and the loop is freed
    // last.
    if (context_)
        pa_context_unref(context_);
    if (loop_)
        pa_threaded_mainloop_free(loop_);
}

PulseConnection::Lock::Lock(PulseConnection& c) : c_(c) { pa_threaded_mainloop_lock(c_.loop_); }
PulseConnection::Lock::~Lock() { pa_threaded_mainloop_unlock(c_.loop_); }

bool PulseConnection::alive()
{
    Lock lock(*this);
    return pa_context_get_state(context_) == PA_CONTEXT_READY;
}

// Call with the lock held, like waitForOperation; the lock is released while asleep.
void PulseConnection::waitSignal() { pa_threaded_mainloop_wait(loop_); }

bool PulseConnection::waitForOperation(pa_operation* op)
{
    // A null operation means the request was never sent. Each wake re-checks the context, so a
    // dropped connection cancels the operation instead of waiting forever; only DONE counts as
    // success.
    if (!op)
        return false;
    while (pa_operation_get_state(op) == PA_OPERATION_RUNNING) {
        if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context_))) {
            pa_operation_cancel(op);
            pa_operation_unref(op);
            return false;
        }
        pa_threaded_mainloop_wait(loop_);
    }
    const bool done = pa_operation_get_state(op) == PA_OPERATION_DONE;
    pa_operation_unref(op);
    return done;
}

bool PulseConnection::listEndpoints(Direction direction, std::vector<EndpointInfo>* out)
{
    // Cleared first so out holds only this listing; after a failure it may still hold the entries
    // collected before it.
    out->clear();
    std::pair<PulseConnection*, std::vector<EndpointInfo>*> req{this, out};
    Lock lock(*this);
    pa_operation* op =
        direction == Direction::Render
            ? pa_context_get_sink_info_list(context_, &PulseCallbacks::collect<pa_sink_info>, &req)
            : pa_context_get_source_info_list(context_, &PulseCallbacks::collect<pa_source_info>, &req);
    if (!waitForOperation(op))
        return false;
    // remember runs here under the lock, which guards cache_.
    for (const EndpointInfo& e : *out)
        remember(e);
    return true;
}

bool PulseConnection::findEndpoint(Direction direction, const std::string& name, EndpointInfo* out)
{
    std::vector<EndpointInfo> found;
    std::pair<PulseConnection*, std::vector<EndpointInfo>*> req{this, &found};
    Lock lock(*this);
    pa_operation* op =
        direction == Direction::Render
            ? pa_context_get_sink_info_by_name(context_, name.c_str(), &PulseCallbacks::collect<pa_sink_info>, &req)
            : pa_context_get_source_info_by_name(context_, name.c_str(), &PulseCallbacks::collect<pa_source_info>,
                                                 &req);
    // An unknown name ends the operation with an error and nothing collected.
    waitForOperation(op);
    // A lookup by name collects at most one entry, the one used here.
    if (found.empty())
        return false;
    remember(found.front());
    *out = found.front();
    return true;
}

bool PulseConnection::cachedEndpoint(Direction direction, const std::string& name, EndpointInfo* out)
{
    Lock lock(*this);
    // cache_ is keyed by index, so live entries are found by scanning; gone_ is consulted only
    // when no live endpoint has the name.
    for (const auto& entry : cache_) {
        if (entry.second.direction == direction && entry.second.name == name) {
            *out = entry.second;
            return true;
        }
    }
    auto it = gone_.find({DirectionKey(direction), name});
    if (it == gone_.end())
        return false;
    *out = it->second;
    return true;
}

bool PulseConnection::defaultEndpointName(Direction direction, std::string* name)
{
    std::pair<PulseConnection*, std::pair<std::string, std::string>> req{this, {}};
    Lock lock(*this);
    // False when the query fails or the server has no default for this direction.
    if (!waitForOperation(pa_context_get_server_info(context_, &PulseCallbacks::serverInfo, &req)))
        return false;
    *name = direction == Direction::Render ? req.second.first : req.second.second;
    return !name->empty();
}

bool PulseConnection::suspend(Direction direction, const std::string& name, bool suspended)
{
    std::pair<PulseConnection*, bool> req{this, false};
    Lock lock(*this);
    pa_operation* op =
        direction == Direction::Render
            ? pa_context_suspend_sink_by_name(context_, name.c_str(), suspended, &PulseCallbacks::success, &req)
            : pa_context_suspend_source_by_name(context_, name.c_str(), suspended, &PulseCallbacks::success, &req);
    // True only if the operation completed and the server reported success through the callback.
    return waitForOperation(op) && req.second;
}

bool PulseConnection::setEventHandler(EventHandler handler)
{
    Lock lock(*this);
    handler_ = std::move(handler);
    // The handler is replaced on each call, but only the first nonempty one lists and subscribes;
    // an empty handler keeps the subscription, and the event paths check handler_ before calling
    // it.
    if (subscribed_ || !handler_)
        return true;
    // Known first, so a removal reported later has a name.
    for (Direction d : {Direction::Render, Direction::Capture}) {
        std::vector<EndpointInfo> all;
        std::pair<PulseConnection*, std::vector<EndpointInfo>*> req{this, &all};
        pa_operation* op = d == Direction::Render
                               ? pa_context_get_sink_info_list(context_, &PulseCallbacks::collect<pa_sink_info>, &req)
                               : pa_context_get_source_info_list(context_,
                                                                 &PulseCallbacks::collect<pa_source_info>, &req);
        if (!waitForOperation(op))
            return false;
        for (const EndpointInfo& e : all)
            remember(e);
    }
    // The callback is installed before the subscribe request, so every event that follows the
    // subscription has a receiver.
    pa_context_set_subscribe_callback(context_, &PulseCallbacks::subscription, this);
    std::pair<PulseConnection*, bool> req{this, false};
    pa_operation* op = pa_context_subscribe(
        context_, static_cast<pa_subscription_mask_t>(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SOURCE),
        &PulseCallbacks::success, &req);
    // A failure leaves subscribed_ false, so the next nonempty handler retries the listing and the
    // subscription.
    subscribed_ = waitForOperation(op) && req.second;
    return subscribed_;
}

void PulseConnection::remember(const EndpointInfo& info)
{
    // A description seen again is live, so any entry for its name in gone_ is dropped.
    cache_[{DirectionKey(info.direction), info.index}] = info;
    gone_.erase({DirectionKey(info.direction), info.name});
}

void PulseConnection::onServerEvent(int facility, int type, uint32_t index)
{
    Direction d;
    if (facility == PA_SUBSCRIPTION_EVENT_SINK)
        d = Direction::Render;
    else if (facility == PA_SUBSCRIPTION_EVENT_SOURCE)
        d = Direction::Capture;
    else
        return;
    if (type == PA_SUBSCRIPTION_EVENT_REMOVE) {
        auto it = cache_.find({DirectionKey(d), index});
        // An index never remembered is ignored: there is no name to report.
        if (it == cache_.end())
            return;
        EndpointInfo gone = it->second;
        gone.present = false;
        // The server may give the index to a new endpoint; the name stays known.
        cache_.erase(it);
        gone_[{DirectionKey(d), gone.name}] = gone;
        // Monitors are tracked but never reported; passing the same port twice gives the Remove
        // state, Unplugged.
        if (!gone.monitor && handler_)
            handler_(gone, StateChangeFor(ServerEvent::Remove, gone.port, gone.port));
        return;
    }
    // Any kind other than remove is taken as new or change. The description is fetched
    // asynchronously, because this runs on the loop thread and cannot wait for a reply.
    auto* req = new PulseCallbacks::EventRequest{
        this, type == PA_SUBSCRIPTION_EVENT_NEW ? ServerEvent::New : ServerEvent::Change};
    pa_operation* op =
        d == Direction::Render
            ? pa_context_get_sink_info_by_index(context_, index, &PulseCallbacks::eventInfo<pa_sink_info>, req)
            : pa_context_get_source_info_by_index(context_, index, &PulseCallbacks::eventInfo<pa_source_info>, req);
    // The operation reference is dropped at once and the callback still frees req at eol; if the
    // request could not be sent, req is freed here.
    if (op)
        pa_operation_unref(op);
    else
        delete req;
}

void PulseConnection::reportEndpoint(const EndpointInfo& info, ServerEvent event)
{
    const auto key = std::make_pair(DirectionKey(info.direction), info.index);
    auto it = cache_.find(key);
    // before is read from the cache before remember overwrites it; an endpoint not yet cached
    // counts as NoPorts.
    const PortPresence before = it != cache_.end() ? it->second.port : PortPresence::NoPorts;
    if (event == ServerEvent::Change && it == cache_.end())
        event = ServerEvent::New; // appeared between the listing and the subscription
    remember(info);
    // Example: a cached Plugged sink that now reports Unplugged gives Change, Plugged, Unplugged
    // and so Unplugged; a New event always gives Active.
    const uint32_t state = StateChangeFor(event, before, info.port);
    if (state && !info.monitor && handler_)
        handler_(info, state);
}

} // namespace coreaudio
