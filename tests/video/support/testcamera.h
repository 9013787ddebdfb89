// TestCamera: a UniversalCamera for tests only. It offers a list of
// viewfinder settings and, once started, delivers MakeFrame pictures in the
// selected format and size through its surface's present, on a thread of
// its own at the selected frame rate, with or without start times, in any
// row and plane layout. Selected by tests through ViewFinder::SetCameraMaker.
#pragma once
#include "testframes.h"
#include "video/universalcamera.h"

#include <QAbstractVideoSurface>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace videotest {

struct TestCameraOptions {
    bool withTimes = true;    // start times from firstTimeUs on, one period apart
    int64_t firstTimeUs = 0;
    FrameLayout layout;
    bool upsideDown = false;
    int frameLimit = -1;      // pictures to deliver, -1 without end
    int loadMs = 0;           // loads in the background for this long, as
                              // Qt's cameras do (offering no settings meanwhile)
};


class TestCamera : public UniversalCamera {
    Q_OBJECT
public:
    using Options = TestCameraOptions;

    explicit TestCamera(QList<QCameraViewfinderSettings> offered, Options options = Options(),
                        QObject* parent = nullptr);
    ~TestCamera() override;

    // The settings of one offer.
    static QCameraViewfinderSettings Offer(int width, int height, QVideoFrame::PixelFormat format, double minRate,
                                           double maxRate);

    void setViewfinder(QAbstractVideoSurface* surface) override;
    QList<QCameraViewfinderSettings> supportedViewfinderSettings(
        const QCameraViewfinderSettings& filter = QCameraViewfinderSettings()) const override;
    void setViewfinderSettings(const QCameraViewfinderSettings& settings) override;
    QCameraViewfinderSettings viewfinderSettings() const override;
    using UniversalCamera::error;
    QCamera::Error error() const override { return QCamera::Error(errorValue.load()); }
    QString errorString() const override;
    QCamera* camera() const override { return nullptr; }
    bool upsideDown() const override { return options.upsideDown; }

    // Sets the error and emits it, as a camera that failed does.
    void Fail(QCamera::Error value, const QString& text);
    // Pictures handed to the surface; pictures handed after the last stop.
    int Delivered() const { return delivered.load(); }
    int DeliveredWhileStopped() const { return afterStop.load(); }
    // Blocks until n pictures were delivered or the deadline passed.
    bool WaitForPictures(int n, int timeoutMs);
    QAbstractVideoSurface* surface() const { return target; }

public Q_SLOTS:
    void load() override;
    void unload() override;
    void start() override;
    void stop() override;
    QCamera::State state() const override { return QCamera::State(stateValue.load()); }
    QCamera::LockStatus lockStatus() const override { return QCamera::Unlocked; }
    QCamera::Status status() const override;

private:
    void SetState(QCamera::State state);
    void StartDelivery();
    void StopDelivery();
    void Deliver(QCameraViewfinderSettings settings);

    QList<QCameraViewfinderSettings> offered;
    Options options;
    QAbstractVideoSurface* target = nullptr;
    mutable std::mutex settingsMutex;
    QCameraViewfinderSettings selected;
    QString errorText;
    std::atomic<int> errorValue{QCamera::NoError};
    std::atomic<int> stateValue{QCamera::UnloadedState};
    bool loading = false; // GUI thread

    std::thread deliverer;
    std::atomic<bool> delivering{false};
    std::atomic<int> delivered{0};
    std::atomic<int> afterStop{0};
    std::atomic<bool> stopped{false};
    std::mutex pictureMutex;
    std::condition_variable pictureArrived;
    std::condition_variable stopAsked;
};

} // namespace videotest
