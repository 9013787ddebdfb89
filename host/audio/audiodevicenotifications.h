// AudioDeviceNotifications: turns an endpoint's state change into the signal
// DeviceChanged with the endpoint's id, its friendly name and the new state.
// The audio device chooser makes one and connects to it.
//
// DeviceChanged is emitted on the core-audio layer's notification thread; a
// receiver on the GUI thread gets it queued, so every argument travels by
// value (the id is a QString, not a pointer into the caller's memory).
#pragma once
#include "host/audio/coreaudio/coreaudio.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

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
    std::unique_ptr<coreaudio::DeviceEnumerator> enumerator_;
    std::unique_ptr<Client> client_;
};
