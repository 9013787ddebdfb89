// QTCamera: a system camera through the toolkit's QCamera (GStreamer's
// camerabin on Linux). Without a camera on the machine it holds none: it
// answers ServiceMissingError with "Camera not set", and a start reports
// that error through the error signal so the user hears of it.
//
// Threads: GUI thread; state, viewfinderSettings and upsideDown on any.
#pragma once
#include "video/universalcamera.h"

#include <QCameraInfo>

#include <atomic>
#include <mutex>

class QTCamera : public UniversalCamera {
    Q_OBJECT
public:
    // The camera whose description is deviceName, else the default camera.
    explicit QTCamera(const QString& deviceName, QObject* parent = nullptr);
    // The camera info names; none when it is null.
    explicit QTCamera(const QCameraInfo& info, QObject* parent = nullptr);
    ~QTCamera() override;

    // The camera the viewfinder would open for a device name: the default
    // camera's info, or the last available camera with that description.
    static QCameraInfo FindCamera(const QString& deviceName);

    void setViewfinder(QAbstractVideoSurface* surface) override;
    QList<QCameraViewfinderSettings> supportedViewfinderSettings(
        const QCameraViewfinderSettings& filter = QCameraViewfinderSettings()) const override;
    void setViewfinderSettings(const QCameraViewfinderSettings& settings) override;
    QCameraViewfinderSettings viewfinderSettings() const override;
    using UniversalCamera::error; // the signal beside the getter
    QCamera::Error error() const override;
    QString errorString() const override;
    QCamera* camera() const override { return cameraObject; }
    bool upsideDown() const override;
    // QCamera::status (GUI thread); UnavailableStatus without a camera.
    QCamera::Status status() const override;

public Q_SLOTS:
    void load() override;
    void unload() override;
    void start() override;
    void stop() override;
    QCamera::State state() const override;
    QCamera::LockStatus lockStatus() const override;

private:
    QCamera* cameraObject = nullptr;
    QAbstractVideoSurface* surface = nullptr;
    // Copies for the picture thread.
    std::atomic<int> cameraState{QCamera::UnloadedState};
    mutable std::mutex settingsMutex;
    QCameraViewfinderSettings selected;
};
