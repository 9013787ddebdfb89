/*
 * Carries core-audio endpoint state changes into a Qt signal. The Client callback runs on the
 * notification thread, reads the endpoint's friendly name and posts a Notice. The socket notifier
 * on the event's descriptor then runs deliver on the object's thread, which drains the queue and
 * emits.
 */
#include "host/audio/audiodevicenotifications.h"

using namespace coreaudio;

class AudioDeviceNotifications::Client : public NotificationClient {
public:
    Client(AudioDeviceNotifications* owner, DeviceEnumerator* enumerator) : owner_(owner), enumerator_(enumerator) {}

    void onDeviceStateChanged(const std::string& id, uint32_t newState) override
    {
        QString name;
        std::shared_ptr<Endpoint> endpoint;
        // If the device lookup or the property read fails, the notice is still posted, with an
        // empty name.
        if (enumerator_->getDevice(id, &endpoint) == Status::Ok) {
            PropertyStore store;
            std::string friendlyName;
            if (endpoint->openPropertyStore(&store) == Status::Ok &&
                store.getValue(PropertyKey::FriendlyName, &friendlyName) == Status::Ok)
                name = QString::fromStdString(friendlyName);
        }
        owner_->post({QString::fromStdString(id), name, newState});
    }

private:
    AudioDeviceNotifications* owner_;
    DeviceEnumerator* enumerator_;
};

AudioDeviceNotifications::AudioDeviceNotifications(EnumeratorFactory factory)
    : QObject(nullptr), enumerator_(factory ? factory() : createDeviceEnumerator())
{
    // Without an enumerator or a valid event, no notifier or client is made and listening() stays
    // false.
    if (!enumerator_ || !noticeEvent_.valid())
        return;
    noticeWatch_ = std::make_unique<QSocketNotifier>(noticeEvent_.descriptor(), QSocketNotifier::Read);
    connect(noticeWatch_.get(), &QSocketNotifier::activated, this, &AudioDeviceNotifications::deliver);
    client_ = std::make_unique<Client>(this, enumerator_.get());
    // A failed registration drops the client, so listening() reports false.
    if (enumerator_->registerEndpointNotificationCallback(client_.get()) != Status::Ok)
        client_.reset();
}

void AudioDeviceNotifications::post(Notice notice)
{
    {
        std::lock_guard<std::mutex> lock(noticesMutex_);
        notices_.push_back(std::move(notice));
    }
    noticeEvent_.set();
}

void AudioDeviceNotifications::deliver()
{
    // The event is reset before the queue is taken. A post that lands after the swap sets the
    // event again, so its notice is picked up on the next wake and is not stranded.
    noticeEvent_.reset();
    std::deque<Notice> ready;
    {
        std::lock_guard<std::mutex> lock(noticesMutex_);
        // The lock is held only for the swap, so connected slots run without it held.
        ready.swap(notices_);
    }
    for (const Notice& n : ready)
        emit DeviceChanged(n.id, n.name, n.newState);
}

AudioDeviceNotifications::~AudioDeviceNotifications()
{
    // Unregisters before the client is freed, so no callback can reach a freed Client.
    if (enumerator_ && client_)
        enumerator_->unregisterEndpointNotificationCallback(client_.get());
    client_.reset();
    enumerator_.reset();
}
