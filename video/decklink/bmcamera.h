// BMCamera: a capture card's input as a camera. It offers one viewfinder
// setting per display mode, rate and pixel format the input captures (see
// GetDeckLinkDevices) and, started, delivers the card's frames into the
// capture surface on the card's thread. Without a driver, or without an
// input of that display name, it offers nothing and stays unloaded.
//
// Made, loaded, configured, started, stopped and deleted by the viewfinder.
// It never emits the camera signals: the viewfinder reads its state.
//
// Threads: GUI thread; state and viewfinderSettings on any (an atomic, and
// a copy under a lock).
#pragma once
#include "video/decklink/decklinkapi.h"
#include "video/universalcamera.h"

#include <QList>

#include <atomic>
#include <cstdint>
#include <mutex>

class DeckLinkInputCallback;

class BMCamera : public UniversalCamera {
    Q_OBJECT
public:
    explicit BMCamera(const QString& deviceName, QObject* parent = nullptr);
    ~BMCamera() override;

    void setViewfinder(QAbstractVideoSurface* surface) override;
    // All settings, or with a filter that has a width, those of its size.
    QList<QCameraViewfinderSettings> supportedViewfinderSettings(
        const QCameraViewfinderSettings& filter = QCameraViewfinderSettings()) const override;
    // Selects the first offered setting equal to settings, or none.
    void setViewfinderSettings(const QCameraViewfinderSettings& settings) override;
    QCameraViewfinderSettings viewfinderSettings() const override;
    using UniversalCamera::error;
    QCamera::Error error() const override { return QCamera::NoError; }
    QString errorString() const override { return QString(); }
    QCamera* camera() const override { return nullptr; }
    bool upsideDown() const override { return false; }

    // The card's display-mode code of each offered setting, in order.
    QList<uint32_t> displayModes() const { return modeCodes; }
    // The input callback's clock for the first frame's stamp (tests).
    void SetClock(int64_t (*timeOfDayUs)());

public Q_SLOTS:
    void load() override;
    void unload() override;
    void start() override;
    void stop() override;
    QCamera::State state() const override { return QCamera::State(stateValue.load(std::memory_order_acquire)); }
    QCamera::LockStatus lockStatus() const override { return QCamera::Unlocked; }

private:
    QAbstractVideoSurface* surface = nullptr;
    QList<QCameraViewfinderSettings> offered;
    QList<uint32_t> modeCodes;
    decklink::Input* input = nullptr;
    decklink::Iterator* iterator = nullptr;
    decklink::Device* device = nullptr;
    DeckLinkInputCallback* callback = nullptr;
    int64_t (*clock)() = nullptr;
    mutable std::mutex selectedMutex;
    int selected = -1;
    std::atomic<int> stateValue{QCamera::UnloadedState};
    QString deviceName;
};
