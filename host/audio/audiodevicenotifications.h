// AudioDeviceNotifications: turns an endpoint's state change into the signal
// DeviceChanged with the endpoint's id, its friendly name and the new state.
// The audio device chooser makes one and connects to it.
//
// The core-audio layer reports a change on its notification thread; the
// object hands it over to its own (the GUI) thread and emits DeviceChanged
// there, so every argument travels by value (the id is a QString, not a
// pointer into the caller's memory). The hand-over is a queue under a lock
// of our own and an event the object's event loop watches, rather than a
// queued signal: a queued call is made on the notification thread and read
// on the GUI thread through Qt's own locks, which the race detector cannot
// see, while the lock and the event's descriptor it can.
#pragma once
#include "host/audio/coreaudio/coreaudio.h"
#include "host/audio/coreaudio/event.h"

#include <QObject>
#include <QSocketNotifier>
#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

class AudioDeviceNotifications : public QObject {
    Q_OBJECT
public:
    using EnumeratorFactory = std::function<std::unique_ptr<coreaudio::DeviceEnumerator>()>;

    // Without a sound server the object stays without enumerator and never
    // signals.
    explicit AudioDeviceNotifications(EnumeratorFactory factory = {});
    // Unregisters first: no signal is emitted once the destructor has begun.
    ~AudioDeviceNotifications() override;

    bool listening() const { return client_ != nullptr; }

Q_SIGNALS:
    // name is empty when it could not be read; newState as the layer gives it
    // (1 active, 8 unplugged).
    void DeviceChanged(QString id, QString name, uint newState);

private:
    class Client;
    struct Notice {
        QString id, name;
        uint newState;
    };
    // Notification thread: queues the notice and sets the event.
    void post(Notice notice);
    // The object's thread, when the event is set: emits DeviceChanged for
    // every queued notice.
    void deliver();

    // Producer: the notification thread; consumer: the object's thread.
    std::mutex noticesMutex_;
    std::deque<Notice> notices_;
    coreaudio::Event noticeEvent_;
    std::unique_ptr<QSocketNotifier> noticeWatch_; // on noticeEvent_, freed before it
    std::unique_ptr<coreaudio::DeviceEnumerator> enumerator_;
    std::unique_ptr<Client> client_;
};
