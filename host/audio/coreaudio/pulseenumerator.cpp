// The device enumerator on the PulseAudio server: sinks are render
// endpoints, sources other than sink monitors capture endpoints, the server's
// subscription events endpoint notifications.
#include "host/audio/coreaudio/coreaudio.h"
#include "host/audio/coreaudio/endpointclient.h"
#include "host/audio/coreaudio/pulseconnection.h"
#include "host/audio/coreaudio/spscring.h"

#include <atomic>
#include <pthread.h>
#include <thread>

namespace coreaudio {

namespace {

class PulseEndpoint : public Endpoint {
public:
    PulseEndpoint(std::shared_ptr<PulseConnection> connection, EndpointInfo info)
        : connection_(std::move(connection)), info_(std::move(info))
    {
    }
    std::string id() const override { return EndpointId(info_.direction, info_.name); }
    uint32_t state() const override { return StateOf(info_); }
    Status openPropertyStore(PropertyStore* store) override
    {
        *store = PropertyStore();
        store->set(PropertyKey::FriendlyName, info_.description);
        return Status::Ok;
    }
    Status activate(std::unique_ptr<AudioClient>* client) override
    {
        if (!info_.present)
            return Status::DeviceInvalidated;
        *client = std::make_unique<EndpointClient>(connection_, info_);
        return Status::Ok;
    }

private:
    std::shared_ptr<PulseConnection> connection_;
    EndpointInfo info_;
};

// Notices cross from the main loop thread (producer) to the notification
// thread (consumer), which calls the registered client.
struct Notice {
    std::string id;
    uint32_t state = 0;
};
constexpr size_t kNoticeRingSize = 64;

class PulseEnumerator : public DeviceEnumerator {
public:
    explicit PulseEnumerator(std::shared_ptr<PulseConnection> connection) : connection_(std::move(connection)) {}
    ~PulseEnumerator() override
    {
        if (client_)
            unregisterEndpointNotificationCallback(client_);
    }

    Status enumAudioEndpoints(Direction direction, std::unique_ptr<EndpointCollection>* collection) override
    {
        std::vector<std::shared_ptr<Endpoint>> active;
        std::vector<EndpointInfo> all;
        if (!connection_->listEndpoints(direction, &all))
            return Status::DeviceInvalidated;
        for (EndpointInfo& e : all) {
            if (!e.monitor && StateOf(e) == DeviceState::Active)
                active.push_back(std::make_shared<PulseEndpoint>(connection_, std::move(e)));
        }
        *collection = std::make_unique<EndpointCollection>(std::move(active));
        return Status::Ok;
    }

    Status getDefaultAudioEndpoint(Direction direction, std::shared_ptr<Endpoint>* endpoint) override
    {
        std::vector<EndpointInfo> all;
        if (!connection_->listEndpoints(direction, &all))
            return Status::DeviceInvalidated;
        std::string name;
        connection_->defaultEndpointName(direction, &name);
        const EndpointInfo* chosen = nullptr;
        for (const EndpointInfo& e : all) {
            if (e.monitor || StateOf(e) != DeviceState::Active)
                continue;
            if (!chosen || e.name == name)
                chosen = &e;
            if (e.name == name)
                break;
        }
        // The server's default may be a monitor or unplugged: then the first
        // active endpoint stands in, as long as there is one.
        if (!chosen)
            return Status::NotFound;
        *endpoint = std::make_shared<PulseEndpoint>(connection_, *chosen);
        return Status::Ok;
    }

    Status getDevice(const std::string& id, std::shared_ptr<Endpoint>* endpoint) override
    {
        Direction direction;
        std::string name;
        if (!ParseEndpointId(id, &direction, &name))
            return Status::NotFound;
        EndpointInfo info;
        if (!connection_->findEndpoint(direction, name, &info) &&
            !connection_->cachedEndpoint(direction, name, &info))
            return Status::NotFound;
        *endpoint = std::make_shared<PulseEndpoint>(connection_, info);
        return Status::Ok;
    }

    Status registerEndpointNotificationCallback(NotificationClient* client) override
    {
        if (!client || client_)
            return Status::Fail;
        if (!noticeEvent_.valid() || !stopEvent_.valid())
            return Status::Fail;
        client_ = client;
        stopEvent_.reset();
        thread_ = std::thread([this] { deliverNotices(); });
        const bool ok = connection_->setEventHandler([this](const EndpointInfo& info, uint32_t state) {
            Notice n{EndpointId(info.direction, info.name), state};
            if (notices_.write(&n, 1) == 1)
                noticeEvent_.set();
        });
        if (!ok) {
            unregisterEndpointNotificationCallback(client);
            return Status::Fail;
        }
        return Status::Ok;
    }

    Status unregisterEndpointNotificationCallback(NotificationClient* client) override
    {
        if (!client || client != client_)
            return Status::NotFound;
        // After this no handler runs: it is called with the main loop lock held.
        connection_->setEventHandler(nullptr);
        stopEvent_.set();
        if (thread_.joinable())
            thread_.join();
        client_ = nullptr;
        return Status::Ok;
    }

private:
    // The notification thread sleeps until a notice or the stop comes: with
    // the program idle and the devices unchanged, nothing wakes it. A notice
    // written after the ring was read sets the event, so the wait returns at
    // once and the loop reads it.
    void deliverNotices()
    {
        pthread_setname_np(pthread_self(), kNoticeThreadName);
        for (;;) {
            Notice n;
            while (notices_.read(&n, 1) == 1)
                client_->onDeviceStateChanged(n.id, n.state);
            const Event::Wait woke = noticeEvent_.wait(Event::kNoTimeout, &stopEvent_);
            if (woke == Event::Wait::Stopped || woke == Event::Wait::Failed)
                return;
        }
    }

    std::shared_ptr<PulseConnection> connection_;
    NotificationClient* client_ = nullptr; // set before the thread starts, cleared after it is joined
    SpscRing<Notice> notices_{kNoticeRingSize};
    Event noticeEvent_;
    Event stopEvent_;
    std::thread thread_;
};

} // namespace

std::unique_ptr<DeviceEnumerator> createDeviceEnumerator(std::string* why)
{
    std::shared_ptr<PulseConnection> connection = PulseConnection::connect(why);
    if (!connection)
        return nullptr;
    return std::make_unique<PulseEnumerator>(std::move(connection));
}

} // namespace coreaudio
