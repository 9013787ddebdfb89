/*
 * Runs events while polling a camera's status, to wait for a background load.
 */
#include "video/universalcamera.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>

bool WaitUntilCameraLoaded(UniversalCamera* camera, QEventLoop::ProcessEventsFlags flags)
{
    // The events may delete the camera.
    const QPointer<UniversalCamera> watched(camera);
    QElapsedTimer waited;
    waited.start();
    // Each pass runs events for at most kCameraLoadPollMs, so the wait ends about one poll after
    // the limit at the latest.
    while (watched && watched->error() == QCamera::NoError && watched->status() == QCamera::LoadingStatus &&
           waited.elapsed() < kCameraLoadWaitMs)
        QCoreApplication::processEvents(flags, kCameraLoadPollMs);
    return watched && watched->error() == QCamera::NoError && watched->status() == QCamera::LoadedStatus;
}
