#include "video/viewfinder.h"

#include "host/settings/settingkeys.h"
#include "video/acceptedformats.h"
#include "video/decklink/bmcamera.h"
#include "video/qtcamera.h"
#include "video/universalcamera.h"
#include "video/videorenderprobe.h"
#include "windowbase/messagebox.h"
#include "windowbase/processvalues.h"

#include <QMessageBox>
#include <QMetaMethod>

#include <algorithm>
#include <cmath>

namespace {

// Frame rates closer than this (frames per second) count as equal.
constexpr double kRateTolerance = 0.001;

// Where a camera's own format ranks among the accepted ones: the formats
// converted cheapest first, Jpeg (which nothing encodes) last.
int FormatRank(QVideoFrame::PixelFormat format)
{
    switch (format) {
    case QVideoFrame::Format_YUYV:
        return 0;
    case QVideoFrame::Format_NV12:
        return 1;
    case QVideoFrame::Format_RGB32:
        return 2;
    case QVideoFrame::Format_Jpeg:
        return 4;
    default:
        return 3;
    }
}

bool RateFits(const QCameraViewfinderSettings& settings, int rate, float framesPerSecond)
{
    if (rate == 0)
        return true;
    const double x = framesPerSecond;
    return (x >= settings.minimumFrameRate() - kRateTolerance && x <= settings.maximumFrameRate() + kRateTolerance) ||
           std::fabs(x - settings.maximumFrameRate()) <= kRateTolerance;
}

} // namespace

ViewFinder::ViewFinder(QSettings& settings, QWidget* parent) : VideoView(parent, OwnPictures), settingsStore(settings)
{
    setObjectName(QStringLiteral("viewwidget"));
    surface = new VideoRenderProbe(this, this);
    connect(this, &VideoView::sceneclicked, this, &ViewFinder::sceneClicked);
}

ViewFinder::~ViewFinder()
{
    DropCamera();
}

void ViewFinder::SetVideoParams(int res, int rate, int fps, int key)
{
    resolution = res;
    bitrate = rate;
    frameRate = fps;
    keyInterval = key;
}

void ViewFinder::SetTimeMarks(std::atomic<int64_t>* videoClockMs, std::atomic<int64_t>* firstVideoMs)
{
    surface->SetTimeMarks(videoClockMs, firstVideoMs);
}

int ViewFinder::VideoInputOn(bool on, void* func)
{
    Q_EMIT ShowVideoIn(on);
    if (!on) {
        DropCamera();
        quietCameraErrors = false;
        return 0;
    }
    surface->SetEncoderParams(bitrate, keyInterval);
    surface->SetCallback(reinterpret_cast<EncodedVideoCallback>(func));
    const QString driver = StoredSetting(&settingsStore, Row(VideoKey::InputDriver)).toString();
    const QString device = StoredSetting(&settingsStore, Row(VideoKey::InputDevice)).toString();
    // A camera that fails here is not shown as an error box, now or when
    // its error comes later: the answer 1 makes the link say it. Errors of
    // a camera that runs are shown.
    quietCameraErrors = true;
    SelectCamera(device, driver);
    const bool running =
        camera && camera->error() == QCamera::NoError && camera->state() == QCamera::ActiveState;
    quietCameraErrors = !running;
    // A camera that did not start shows nothing: its window goes again.
    if (!running)
        Q_EMIT ShowVideoIn(false);
    return running ? 0 : 1;
}

void ViewFinder::DropCamera()
{
    if (!camera)
        return;
    if (camera->state() == QCamera::ActiveState) {
        // The camera first, so no picture arrives while the surface drains
        // the encode queue and closes the encoder.
        camera->stop();
        surface->stop();
    }
    surface->SetCamera(nullptr, QCamera::BackFace);
    delete camera;
    camera = nullptr;
}

void ViewFinder::SelectCamera(const QString& device, const QString& driver)
{
    DropCamera();
    QCamera::Position position = QCamera::BackFace;
    UniversalCamera* made = cameraMaker ? cameraMaker(driver, device, &position) : nullptr;
    if (!made && driver == QLatin1String(kVideoSystemDriver)) {
        position = QTCamera::FindCamera(device).position();
        made = new QTCamera(device, this);
    } else if (!made && driver == QLatin1String(kVideoCardDriver)) {
        made = new BMCamera(device, this);
    }
    if (!made)
        return;
    camera = made;
    surface->SetCamera(camera, position);
    connect(camera, &UniversalCamera::stateChanged, this, &ViewFinder::updateCameraState);
    connect(camera, QOverload<QCamera::Error>::of(&UniversalCamera::error), this, &ViewFinder::displayCameraError);
    connect(camera, &UniversalCamera::lockStatusChanged, this, &ViewFinder::updateLockStatus);
    camera->load();
    // Qt's cameras load in the background: their settings are asked once
    // loaded (while loading they offer none, and the choice would fall back
    // to an empty filter).
    WaitUntilCameraLoaded(camera, QEventLoop::AllEvents);
    if (!camera)
        return; // turned off meanwhile
    ApplyViewfinderSettings(preferredSize());
    camera->start();
}

QSize ViewFinder::preferredSize()
{
    QSize requested = resolution == kSizeFromSettings
                          ? StoredSetting(&settingsStore, Row(VideoKey::InputResolution)).toSize()
                          : QSize(int(uint32_t(resolution) >> 16), resolution & 0xFFFF);
    if (!camera)
        return requested.isEmpty() ? QSize(320, 240) : requested;
    const QList<QCameraViewfinderSettings> offered = camera->supportedViewfinderSettings();
    if (requested.isEmpty()) {
        if (offered.isEmpty())
            return QSize();
        requested = offered.first().resolution();
    }
    QSize sameWidth, taller;
    for (const QCameraViewfinderSettings& entry : offered) {
        const QSize size = entry.resolution();
        if (size == requested)
            return size;
        if (size.width() == requested.width())
            sameWidth = size;
        else if (!taller.isValid() && size.height() >= requested.height())
            taller = size;
    }
    return sameWidth.isValid() ? sameWidth : taller;
}

void ViewFinder::ApplyViewfinderSettings(const QSize& preferred)
{
    if (!camera)
        return;
    int rate = frameRate;
    if (rate == 0)
        rate = StoredSetting(&settingsStore, Row(VideoKey::InputFramerate)).toInt();
    const float framesPerSecond = float((rate + 0.0005) / 1000);
    QCameraViewfinderSettings filter;
    if (preferred.isValid())
        filter.setResolution(preferred);
    QList<QCameraViewfinderSettings> candidates = camera->supportedViewfinderSettings(filter);
    if (candidates.isEmpty()) {
        if (rate != 0) {
            filter.setMinimumFrameRate(framesPerSecond);
            filter.setMaximumFrameRate(framesPerSecond);
        }
        filter.setPixelFormat(QVideoFrame::Format_NV21);
        candidates.append(filter);
    }
    if (camera->state() == QCamera::ActiveState)
        surface->OpenEncoder(false); // the next picture opens it with the new settings
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const QCameraViewfinderSettings& a, const QCameraViewfinderSettings& b) {
                         return FormatRank(a.pixelFormat()) < FormatRank(b.pixelFormat());
                     });
    QCameraViewfinderSettings chosen = candidates.first();
    for (const QCameraViewfinderSettings& candidate : candidates) {
        if (isAcceptedPixelFormat(candidate.pixelFormat()) && RateFits(candidate, rate, framesPerSecond)) {
            chosen = candidate;
            break;
        }
    }
    camera->setViewfinderSettings(chosen);
}

void ViewFinder::sceneClicked()
{
    Q_EMIT SceneClicked();
}

void ViewFinder::updateCameraState(QCamera::State) {}

void ViewFinder::updateLockStatus(QCamera::LockStatus, QCamera::LockChangeReason) {}

void ViewFinder::displayCameraError()
{
    if (quietCameraErrors)
        return;
    // The failed camera shows nothing more: its window goes until the
    // camera is turned on again.
    Q_EMIT ShowVideoIn(false);
    if (isSignalConnected(QMetaMethod::fromSignal(&ViewFinder::CameraFailed))) {
        // A running camera that fails (a stream it offered and cannot
        // deliver, a camera unplugged) is said once, by the receiver.
        quietCameraErrors = true;
        Q_EMIT CameraFailed();
        return;
    }
    auto* source = qobject_cast<UniversalCamera*>(sender());
    if (!source)
        source = camera;
    QMessageBox box(QMessageBox::Warning, tr("Camera error"), source ? source->errorString() : QString(),
                    QMessageBox::Ok, this);
    PrepareMessageBox(&box);
    RunMessageBox(&box);
}
