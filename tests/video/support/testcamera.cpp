/*
 * Implements a camera for tests. It keeps the offered settings, answers filtered queries, and
 * moves between unloaded, loaded and active, emitting stateChanged only on a real change. Starting
 * hands the selected format to the surface and spawns a thread that builds MakeFrame pictures and
 * presents them at the selected rate. Stopping clears the delivering flag under pictureMutex,
 * wakes that thread and joins it. Delivered counts presented pictures, and WaitForPictures sleeps
 * on pictureArrived until that count is reached.
 */
#include "testcamera.h"

#include <QTimer>

#include <QVideoSurfaceFormat>

#include <pthread.h>

#include <chrono>

namespace videotest {

TestCamera::TestCamera(QList<QCameraViewfinderSettings> offers, Options opts, QObject* parent)
    : UniversalCamera(parent), offered(std::move(offers)), options(opts)
{
}

TestCamera::~TestCamera()
{
    // Joins the delivery thread before the members it uses go away; destroying a joinable
    // std::thread would terminate the program.
    StopDelivery();
}

QCameraViewfinderSettings TestCamera::Offer(int width, int height, QVideoFrame::PixelFormat format, double minRate,
                                            double maxRate)
{
    QCameraViewfinderSettings settings;
    settings.setResolution(width, height);
    settings.setPixelFormat(format);
    settings.setMinimumFrameRate(minRate);
    settings.setMaximumFrameRate(maxRate);
    return settings;
}

void TestCamera::setViewfinder(QAbstractVideoSurface* surface)
{
    target = surface;
}

QList<QCameraViewfinderSettings> TestCamera::supportedViewfinderSettings(const QCameraViewfinderSettings& filter) const
{
    QList<QCameraViewfinderSettings> matching;
    // While a load is pending, no offer is reported, as from a camera still loading.
    if (loading)
        return matching;
    for (const QCameraViewfinderSettings& offer : offered) {
        // An invalid resolution or Format_Invalid in the filter matches any offer, so a filter
        // holding only 320x240 keeps every 320x240 offer whatever its format.
        if (filter.resolution().isValid() && filter.resolution() != offer.resolution())
            continue;
        if (filter.pixelFormat() != QVideoFrame::Format_Invalid && filter.pixelFormat() != offer.pixelFormat())
            continue;
        matching.append(offer);
    }
    return matching;
}

void TestCamera::setViewfinderSettings(const QCameraViewfinderSettings& settings)
{
    const bool running = state() == QCamera::ActiveState;
    // A camera restarts its pictures in the new format.
    if (running) {
        // The old thread must be joined first, because StartDelivery assigns a new std::thread to
        // deliverer, which terminates the program if the old one is still joinable.
        StopDelivery();
        if (target)
            target->stop();
    }
    {
        std::lock_guard<std::mutex> lock(settingsMutex);
        selected = settings;
    }
    if (running)
        StartDelivery();
}

QCameraViewfinderSettings TestCamera::viewfinderSettings() const
{
    std::lock_guard<std::mutex> lock(settingsMutex);
    return selected;
}

QString TestCamera::errorString() const
{
    return errorText;
}

void TestCamera::Fail(QCamera::Error value, const QString& text)
{
    errorText = text;
    errorValue.store(value);
    Q_EMIT error(value);
}

void TestCamera::SetState(QCamera::State value)
{
    // exchange stores the new state and returns the old, so the signal fires only on a change.
    if (stateValue.exchange(value) != value)
        Q_EMIT stateChanged(value);
}

void TestCamera::load()
{
    if (state() != QCamera::UnloadedState)
        return;
    SetState(QCamera::LoadedState);
    if (options.loadMs > 0) {
        loading = true;
        // The timer is tied to this object, so it is dropped if the camera is destroyed first;
        // until it fires, status reports loading and no settings are offered.
        QTimer::singleShot(options.loadMs, this, [this] { loading = false; });
    }
}

QCamera::Status TestCamera::status() const
{
    if (loading)
        return QCamera::LoadingStatus;
    return UniversalCamera::status();
}

void TestCamera::unload()
{
    // stop returns at once unless active, so unloading a loaded camera only changes the state.
    stop();
    SetState(QCamera::UnloadedState);
}

void TestCamera::start()
{
    if (state() == QCamera::ActiveState)
        return;
    SetState(QCamera::ActiveState);
    StartDelivery();
}

void TestCamera::stop()
{
    if (state() != QCamera::ActiveState)
        return;
    StopDelivery();
    SetState(QCamera::LoadedState);
}

void TestCamera::StartDelivery()
{
    const QCameraViewfinderSettings settings = viewfinderSettings();
    // Without a surface, no thread runs, though the state already reads active.
    if (!target)
        return;
    QVideoSurfaceFormat format(settings.resolution(), settings.pixelFormat());
    format.setFrameRate(settings.maximumFrameRate());
    target->start(format);
    stopped.store(false);
    delivering.store(true);
    deliverer = std::thread([this, settings] { Deliver(settings); });
}

void TestCamera::StopDelivery()
{
    {
        std::lock_guard<std::mutex> lock(pictureMutex);
        delivering.store(false);
    }
    stopAsked.notify_all();
    if (deliverer.joinable())
        deliverer.join();
    stopped.store(true);
}

void TestCamera::Deliver(QCameraViewfinderSettings settings)
{
    pthread_setname_np(pthread_self(), "testcamera");
    // A zero maximum rate falls back to 30 per second; 25 fps gives a period of 40000 us, used
    // both for pacing and for spacing start times.
    const double rate = settings.maximumFrameRate() > 0 ? settings.maximumFrameRate() : 30;
    const auto period = std::chrono::microseconds(int64_t(1e6 / rate));
    const int64_t periodUs = int64_t(1e6 / rate);
    const QSize size = settings.resolution();
    auto next = std::chrono::steady_clock::now();
    // A frameLimit below 0 delivers until stopped, and a frameLimit of 0 delivers nothing.
    for (int number = 0; options.frameLimit < 0 || number < options.frameLimit; ++number) {
        // Times are firstTimeUs plus whole periods (0, 40000, 80000 at 25 fps); -1 leaves the
        // frame without a time.
        const int64_t time = options.withTimes ? options.firstTimeUs + number * periodUs : -1;
        const QVideoFrame frame =
            MakeFrame(settings.pixelFormat(), size.width(), size.height(), number, time, options.layout);
        {
            std::unique_lock<std::mutex> lock(pictureMutex);
            // The predicate is checked under pictureMutex, the lock StopDelivery holds while
            // clearing the flag, so a stop cannot be missed. next advances from the first due
            // time, so a late picture is presented at once.
            if (stopAsked.wait_until(lock, next, [this] { return !delivering.load(); }))
                return;
        }
        // present is called on this delivery thread, not the GUI thread.
        target->present(frame);
        if (stopped.load())
            afterStop.fetch_add(1);
        {
            // The count rises under pictureMutex so a waiter cannot check it and then sleep
            // between the increment and the notify.
            std::lock_guard<std::mutex> lock(pictureMutex);
            delivered.fetch_add(1);
        }
        pictureArrived.notify_all();
        next += period;
    }
}

bool TestCamera::WaitForPictures(int n, int timeoutMs)
{
    std::unique_lock<std::mutex> lock(pictureMutex);
    // Returns false if the timeout passes with fewer than n pictures; n of 0 or less returns true
    // at once, since the predicate is checked first.
    return pictureArrived.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return delivered.load() >= n; });
}

} // namespace videotest
