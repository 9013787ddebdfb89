// UniversalCamera: one interface for every source of camera pictures, the
// system's cameras (QTCamera) and capture cards. A camera renders into the
// QAbstractVideoSurface given with setViewfinder; the viewfinder makes,
// configures, starts, stops and deletes it.
//
// Threads: everything on the GUI thread, except state, viewfinderSettings
// and upsideDown, which the capture surface also calls on the thread that
// delivers the pictures: implementations answer them without touching
// GUI-thread state (an atomic, or a copy under a lock of their own).
#pragma once
#include <QCamera>
#include <QCameraViewfinderSettings>
#include <QEventLoop>
#include <QList>
#include <QObject>
#include <QString>

class QAbstractVideoSurface;

class UniversalCamera : public QObject {
    Q_OBJECT
public:
    explicit UniversalCamera(QObject* parent = nullptr) : QObject(parent) {}
    ~UniversalCamera() override = default;

    virtual void setViewfinder(QAbstractVideoSurface* surface) = 0;
    // The settings the camera offers that match every field set in filter.
    virtual QList<QCameraViewfinderSettings> supportedViewfinderSettings(
        const QCameraViewfinderSettings& filter = QCameraViewfinderSettings()) const = 0;
    virtual void setViewfinderSettings(const QCameraViewfinderSettings& settings) = 0;
    // The selected settings (default-constructed when none).
    virtual QCameraViewfinderSettings viewfinderSettings() const = 0;
    virtual QCamera::Error error() const = 0;
    virtual QString errorString() const = 0;
    // The wrapped QCamera, or null when there is none.
    virtual QCamera* camera() const = 0;
    // True when pictures arrive bottom-up.
    virtual bool upsideDown() const = 0;
    // Where loading and starting stand. A camera that loads in the
    // background answers LoadingStatus until its settings can be asked; the
    // default follows the state at once.
    virtual QCamera::Status status() const
    {
        switch (state()) {
        case QCamera::ActiveState:
            return QCamera::ActiveStatus;
        case QCamera::LoadedState:
            return QCamera::LoadedStatus;
        default:
            return QCamera::UnloadedStatus;
        }
    }

public Q_SLOTS:
    virtual void load() = 0;
    virtual void unload() = 0;
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual QCamera::State state() const = 0;
    virtual QCamera::LockStatus lockStatus() const = 0;

Q_SIGNALS:
    void stateChanged(QCamera::State state);
    void error(QCamera::Error value);
    void lockStatusChanged(QCamera::LockStatus status, QCamera::LockChangeReason reason);
};

// How long a camera may take to load, and how often it is looked at meanwhile.
constexpr int kCameraLoadWaitMs = 10000;
constexpr int kCameraLoadPollMs = 10;

// Lets the events of flags run while camera loads in the background, until
// it has loaded, has failed, is deleted meanwhile or kCameraLoadWaitMs have
// passed (GUI thread). True when it is there and loaded.
bool WaitUntilCameraLoaded(UniversalCamera* camera, QEventLoop::ProcessEventsFlags flags);
