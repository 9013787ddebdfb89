/*
 * Wraps one QCamera picked by its description and passes its state, error and lock-status signals
 * on as the UniversalCamera signals. When no camera info is found no QCamera exists, and every
 * call falls back to a fixed answer. The state and the selected viewfinder settings are mirrored
 * into an atomic and a mutex-guarded copy, so the picture thread can read them without touching
 * the QCamera. setViewfinder records the surface so that upsideDown can read the format the camera
 * started it with.
 */
#include "video/qtcamera.h"

#include <QAbstractVideoSurface>
#include <QMetaObject>
#include <QVideoSurfaceFormat>

QCameraInfo QTCamera::FindCamera(const QString& deviceName)
{
    QCameraInfo info = QCameraInfo::defaultCamera();
    // The camera list is only searched for a non-empty name that differs from the default camera's
    // description; an empty name yields the default camera.
    if (!deviceName.isEmpty() && deviceName != info.description()) {
        const QList<QCameraInfo> cameras = QCameraInfo::availableCameras();
        // No matching description keeps the default camera's info.
        for (const QCameraInfo& camera : cameras)
            if (camera.description() == deviceName)
                info = camera;
    }
    return info;
}

QTCamera::QTCamera(const QString& deviceName, QObject* parent) : QTCamera(FindCamera(deviceName), parent) {}

QTCamera::QTCamera(const QCameraInfo& info, QObject* parent) : UniversalCamera(parent)
{
    // A null info leaves cameraObject null, which every other method checks.
    if (info.isNull())
        return;
    cameraObject = new QCamera(info, this);
    connect(cameraObject, &QCamera::stateChanged, this, [this](QCamera::State state) {
        // The release store pairs with the acquire load in state, which the picture thread may
        // call.
        cameraState.store(state, std::memory_order_release);
        Q_EMIT stateChanged(state);
    });
    connect(cameraObject, QOverload<QCamera::Error>::of(&QCamera::error), this,
            [this](QCamera::Error value) { Q_EMIT error(value); });
    connect(cameraObject, QOverload<QCamera::LockStatus, QCamera::LockChangeReason>::of(&QCamera::lockStatusChanged),
            this, [this](QCamera::LockStatus status, QCamera::LockChangeReason reason) {
                Q_EMIT lockStatusChanged(status, reason);
            });
}

QTCamera::~QTCamera()
{
    delete cameraObject;
}

void QTCamera::setViewfinder(QAbstractVideoSurface* target)
{
    // The surface is remembered even without a camera, so upsideDown always reads the last target
    // given.
    surface = target;
    if (cameraObject)
        cameraObject->setViewfinder(target);
}

QList<QCameraViewfinderSettings> QTCamera::supportedViewfinderSettings(const QCameraViewfinderSettings& filter) const
{
    return cameraObject ? cameraObject->supportedViewfinderSettings(filter) : QList<QCameraViewfinderSettings>();
}

void QTCamera::setViewfinderSettings(const QCameraViewfinderSettings& settings)
{
    if (!cameraObject)
        return;
    cameraObject->setViewfinderSettings(settings);
    std::lock_guard<std::mutex> lock(settingsMutex);
    // The copy holds what the camera reports after the call, not the argument passed in.
    selected = cameraObject->viewfinderSettings();
}

QCameraViewfinderSettings QTCamera::viewfinderSettings() const
{
    std::lock_guard<std::mutex> lock(settingsMutex);
    return selected;
}

QCamera::Error QTCamera::error() const
{
    // Without a camera the error is ServiceMissingError, matching the queued error that start
    // emits.
    return cameraObject ? cameraObject->error() : QCamera::ServiceMissingError;
}

QString QTCamera::errorString() const
{
    return cameraObject ? cameraObject->errorString() : tr("Camera not set");
}

bool QTCamera::upsideDown() const
{
    // The scan-line direction of the format the camera started the surface
    // with: top to bottom for Qt's camera on Linux.
    return surface && surface->isActive() &&
           surface->surfaceFormat().scanLineDirection() == QVideoSurfaceFormat::BottomToTop;
}

void QTCamera::load()
{
    if (cameraObject)
        cameraObject->load();
}

void QTCamera::unload()
{
    if (cameraObject)
        cameraObject->unload();
}

void QTCamera::start()
{
    if (cameraObject) {
        cameraObject->start();
        // The copy is refreshed at once instead of waiting for the stateChanged signal.
        cameraState.store(cameraObject->state(), std::memory_order_release);
        return;
    }
    // No camera on this machine: said once, after the caller has its answer.
    QMetaObject::invokeMethod(this, [this] { Q_EMIT error(QCamera::ServiceMissingError); }, Qt::QueuedConnection);
}

void QTCamera::stop()
{
    if (!cameraObject)
        return;
    cameraObject->stop();
    cameraState.store(cameraObject->state(), std::memory_order_release);
}

QCamera::State QTCamera::state() const
{
    // Reads only the atomic copy, so any thread may ask.
    return QCamera::State(cameraState.load(std::memory_order_acquire));
}

QCamera::LockStatus QTCamera::lockStatus() const
{
    return cameraObject ? cameraObject->lockStatus() : QCamera::Unlocked;
}

QCamera::Status QTCamera::status() const
{
    return cameraObject ? cameraObject->status() : QCamera::UnavailableStatus;
}
