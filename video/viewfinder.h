// ViewFinder: the camera side of a video call, inside the camera window.
// It makes the camera the video settings name ("Video/InputDriver",
// "Video/InputDevice"), chooses its resolution, frame rate and pixel format
// for the current station, and starts it into its capture surface, which
// previews the pictures in this view and encodes them.
//
// The host switches it with VideoInputOn (a direct connection from the
// host's signal of the same name); it answers 0 when the camera runs, and
// tells it with CameraFailed when that camera fails later.
//
// Threads: GUI thread. Pictures flow on other threads inside the camera and
// the capture surface.
#pragma once
#include "video/videoview.h"

#include <QCamera>
#include <QSize>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>

class QSettings;
class UniversalCamera;
class VideoRenderProbe;

class ViewFinder : public VideoView {
    Q_OBJECT
public:
    // The video size word that takes the resolution from "Video/InputResolution".
    static constexpr int kSizeFromSettings = (1 << 16) | 1;

    explicit ViewFinder(QSettings& settings, QWidget* parent = nullptr);
    ~ViewFinder() override;

    // The station's video size word (width << 16 | height), bitrate in
    // kbit/s, frame rate in frames per 1000 s (0: from the settings) and
    // keyframe interval in ms, for the next camera start.
    void SetVideoParams(int resolution, int bitrate, int frameRate, int keyInterval);
    // The host's video clock and first-picture marks, written per picture.
    void SetTimeMarks(std::atomic<int64_t>* videoClockMs, std::atomic<int64_t>* firstVideoMs);

    // Replaces the current camera with the one driver and device name:
    // "System" (the toolkit's cameras) or "Blackmagic" (a capture card's
    // input by display name); any other driver makes none.
    void SelectCamera(const QString& device, const QString& driver);
    // Selects the camera's settings for a preferred size and the station's rate.
    void ApplyViewfinderSettings(const QSize& preferred);
    QSize preferredSize() override;

    // A seam for tests: consulted before the drivers above; answers a camera
    // (and its position) for a driver name, or null to fall through.
    using CameraMaker = std::function<UniversalCamera*(const QString& driver, const QString& device,
                                                       QCamera::Position* position)>;
    void SetCameraMaker(CameraMaker maker) { cameraMaker = std::move(maker); }

    UniversalCamera* currentCamera() const { return camera; }
    VideoRenderProbe* captureSurface() const { return surface; }

    int resolution = 0;  // the video size word
    int bitrate = 0;     // kbit/s
    int frameRate = 0;   // frames per 1000 s
    int keyInterval = 0; // ms

Q_SIGNALS:
    // The camera window's visibility: shown when the camera is turned on,
    // hidden when it is turned off, does not start or fails.
    void ShowVideoIn(bool on);
    void SceneClicked();
    // The camera that VideoInputOn started stopped with an error while it
    // ran. With a receiver (the host, which says it in the link's words)
    // the viewfinder opens no box of its own; without one it shows the
    // camera's error text.
    void CameraFailed();

public Q_SLOTS:
    // 0 when the camera runs without error, else 1. func: the encoder's
    // output (an EncodedVideoCallback).
    int VideoInputOn(bool on, void* func);
    void sceneClicked();
    void updateCameraState(QCamera::State state);
    void updateLockStatus(QCamera::LockStatus status, QCamera::LockChangeReason reason);
    void displayCameraError();

private:
    // Stops a running camera before its surface (which encodes what is
    // queued), detaches and deletes it.
    void DropCamera();

    UniversalCamera* camera = nullptr;
    bool quietCameraErrors = false; // the camera failed to start (or is starting): the link says it
    VideoRenderProbe* surface;
    CameraMaker cameraMaker;
    // The program's settings store, handed down by whoever made this window.
    QSettings& settingsStore;
};
