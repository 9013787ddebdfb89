/*
 * Acts as the camera's video surface and, where the camera accepts one, a QVideoProbe source, and
 * sends each picture down two paths: an H.264 encoder fed through an encode queue, and the preview
 * view. processFrame runs on the thread that delivers pictures. It stamps each picture's time and
 * publishes it to the caller's clock marks. When the encoder lock can be taken without waiting, it
 * converts the picture into the queue's next slot. It passes pictures whose memory the view can
 * read from the first byte to VideoView::ShowFrame. The GUI thread sets camera, callback,
 * parameters, clock and marks through atomics, and opens or closes the encoder under encoderMutex.
 * start records the surface format, which OpenEncoderLocked prefers over the camera's selected
 * settings.
 */
#include "video/videorenderprobe.h"

#include "video/convert/capturetonv12.h"
#include "video/encoder/colourspace.h"
#include "video/encoder/h264session.h"
#include "video/universalcamera.h"
#include "video/videoview.h"

#include <QMetaObject>
#include <QThread>
#include <QVideoSurfaceFormat>
#include <QtDebug>

#include <cstdint>
#include <cstring>

namespace {

// The largest picture side the camera path opens an encoder for.
constexpr int kMaxSide = 8192;
// The keyframe interval when the station gives none, in ms.
constexpr int kDefaultKeyframeMs = 500;
// A refused picture is traced the first time and then once per this many.
constexpr int kTraceEvery = 100;
// libx264's frame threads: each holds a picture back, so their number is
// the delay plus one. Left to libx264 it grows with the cores (12 threads,
// 11 pictures, on eight cores); three keep the delay at two pictures on any
// machine.
const char kEncoderThreads[] = "3";

// The encoder's layout for a capture format: YV12 and NV21 are encoded as
// they come, every other format is converted to NV12.
const char* EncoderLayoutName(QVideoFrame::PixelFormat format)
{
    switch (format) {
    case QVideoFrame::Format_YV12:
        return "yv12";
    case QVideoFrame::Format_NV21:
        return "nv21";
    default:
        return "nv12";
    }
}

PicturePlanes PlanesOf(const QVideoFrame& mapped)
{
    PicturePlanes planes;
    planes.data = mapped.bits();
    // A negative mapped byte count becomes 0, and at most three planes are copied.
    planes.size = size_t(std::max(mapped.mappedBytes(), 0));
    planes.planeCount = std::min(mapped.planeCount(), 3);
    for (int p = 0; p < planes.planeCount; ++p) {
        planes.plane[p] = mapped.bits(p);
        planes.bytesPerLine[p] = mapped.bytesPerLine(p);
    }
    return planes;
}

// Whether the picture lies in memory as the preview reads it from its
// first byte: rows bytesPerLine apart, the chroma planes right behind the
// luma plane.
bool PreviewLayoutFits(const QVideoFrame& mapped)
{
    const PicturePlanes planes = PlanesOf(mapped);
    const int width = mapped.width(), height = mapped.height(), stride = mapped.bytesPerLine();
    // A picture with no planes or an empty side never reaches the preview.
    if (planes.planeCount < 1 || width <= 0 || height <= 0)
        return false;
    const uint8_t* first = planes.plane[0];
    switch (mapped.pixelFormat()) {
    case QVideoFrame::Format_NV12:
    case QVideoFrame::Format_NV21: {
        // The chroma plane must start right behind the luma plane with the same stride. For
        // 640x480 with stride 640 that is 307200 bytes in, holding 240 rows.
        const uint8_t* chroma = first + qint64(stride) * height;
        return planes.planeCount >= 2 && planes.plane[1] == chroma && planes.bytesPerLine[1] == stride &&
               PlaneFits(planes, chroma, stride, width, height / 2);
    }
    case QVideoFrame::Format_YUV420P:
    case QVideoFrame::Format_YV12: {
        const uint8_t* second = first + qint64(stride) * height;
        // Same layout as the view reads: second plane at stride*height, third a quarter-sized
        // plane further on, with both pointers matching the mapped planes.
        const uint8_t* third = second + qint64(stride / 2) * (height / 2);
        return planes.planeCount >= 3 && planes.plane[1] == second && planes.plane[2] == third &&
               PlaneFits(planes, third, stride / 2, width / 2, height / 2);
    }
    default: {
        // Packed YUV takes two bytes a pixel and the rest is taken as four; a YUYV row 640 wide
        // needs 1280 bytes.
        const int bytesPerPixel = mapped.pixelFormat() == QVideoFrame::Format_YUYV ||
                                          mapped.pixelFormat() == QVideoFrame::Format_UYVY
                                      ? 2
                                      : 4;
        return PlaneFits(planes, first, stride, std::min(stride, width * bytesPerPixel), height);
    }
    }
}

} // namespace

VideoRenderProbe::VideoRenderProbe(QObject* parent, VideoView* previewView)
    : QAbstractVideoSurface(parent), preview(previewView)
{
    probe = new QVideoProbe(this);
    // These pictures reach processFrame only while probing is set; otherwise present delivers
    // them.
    connect(probe, &QVideoProbe::videoFrameProbed, this, &VideoRenderProbe::processFrame);
}

VideoRenderProbe::~VideoRenderProbe()
{
    if (isActive())
        QAbstractVideoSurface::stop();
    std::lock_guard<std::mutex> lock(encoderMutex);
    CloseEncoderLocked();
}

void VideoRenderProbe::SetCamera(UniversalCamera* newCamera, QCamera::Position position)
{
    camera.store(newCamera, std::memory_order_release);
    // Only a front-facing camera is previewed mirrored.
    mirror.store(position == QCamera::FrontFace, std::memory_order_relaxed);
    if (!newCamera)
        return;
    // When the probe accepts the camera's QCamera, pictures come through its signal, and present
    // must not handle them again.
    if (probe && newCamera->camera() && probe->setSource(newCamera->camera())) {
        probing.store(true, std::memory_order_release);
        newCamera->setViewfinder(this);
        return;
    }
    // Otherwise present is the only path for pictures.
    probing.store(false, std::memory_order_release);
    delete probe;
    newCamera->setViewfinder(this);
}

void VideoRenderProbe::SetEncoderParams(int bitrate, int keyframe)
{
    bitrateKbit.store(bitrate, std::memory_order_relaxed);
    // A keyframe interval of 0 means 500 ms.
    keyframeMs.store(keyframe != 0 ? keyframe : kDefaultKeyframeMs, std::memory_order_relaxed);
}

void VideoRenderProbe::SetCallback(EncodedVideoCallback output)
{
    callback.store(output, std::memory_order_release);
}

void VideoRenderProbe::SetTimeMarks(std::atomic<int64_t>* videoClockMs, std::atomic<int64_t>* firstVideoMs)
{
    clockMark.store(videoClockMs, std::memory_order_release);
    firstMark.store(firstVideoMs, std::memory_order_release);
}

void VideoRenderProbe::SetClock(int64_t (*timeOfDayUs)())
{
    clock.store(timeOfDayUs, std::memory_order_release);
}

QList<QVideoFrame::PixelFormat> VideoRenderProbe::supportedPixelFormats(QAbstractVideoBuffer::HandleType) const
{
    // Whatever a camera offers is taken: the formats the path cannot use
    // are still previewed, or dropped, per picture.
    QList<QVideoFrame::PixelFormat> formats;
    // Every format in the enum from ARGB32 through AdobeDng, in enum order.
    for (int format = QVideoFrame::Format_ARGB32; format <= QVideoFrame::Format_AdobeDng; ++format)
        formats.append(QVideoFrame::PixelFormat(format));
    return formats;
}

bool VideoRenderProbe::isFormatSupported(const QVideoSurfaceFormat&) const
{
    return true;
}

QVideoSurfaceFormat VideoRenderProbe::nearestFormat(const QVideoSurfaceFormat& format) const
{
    return format;
}

bool VideoRenderProbe::start(const QVideoSurfaceFormat& format)
{
    UniversalCamera* current = camera.load(std::memory_order_acquire);
    const bool answer = QAbstractVideoSurface::start(format);
    // Asked after the base start because QTCamera reads the surface format, which is only active
    // once started.
    const bool upsideDown = current && current->upsideDown();
    if (preview) {
        const QSizeF size(format.frameSize());
        const bool mirrored = mirror.load(std::memory_order_relaxed);
        // Called directly on the view's own thread; otherwise queued there with the values copied
        // into the lambda.
        if (QThread::currentThread() == preview->thread())
            preview->setVideoSize(size, mirrored, upsideDown);
        else
            QMetaObject::invokeMethod(
                preview, [view = preview, size, mirrored, upsideDown] { view->setVideoSize(size, mirrored, upsideDown); },
                Qt::QueuedConnection);
    }
    {
        std::lock_guard<std::mutex> lock(encoderMutex);
        startedSize = format.frameSize();
        startedFormat = format.pixelFormat();
        startedRate = float(format.frameRate());
        // Reopens the encoder for the format the camera really started with; an open encoder is
        // closed first.
        OpenEncoderLocked(true);
    }
    return answer;
}

void VideoRenderProbe::stop()
{
    // Only an active surface is stopped. The started values are cleared, so a later open falls
    // back to the selected settings.
    if (!isActive())
        return;
    QAbstractVideoSurface::stop();
    std::lock_guard<std::mutex> lock(encoderMutex);
    CloseEncoderLocked();
    startedSize = QSize();
    startedFormat = QVideoFrame::Format_Invalid;
    startedRate = 0;
}

bool VideoRenderProbe::present(const QVideoFrame& frame)
{
    // While probing, the probe's signal already delivers each picture. The surface answers true
    // either way.
    if (!probing.load(std::memory_order_acquire))
        processFrame(frame);
    return true;
}

void VideoRenderProbe::viewportDestroyed() {}

bool VideoRenderProbe::OpenEncoder(bool open)
{
    std::lock_guard<std::mutex> lock(encoderMutex);
    return OpenEncoderLocked(open);
}

bool VideoRenderProbe::EncoderIsOpen() const
{
    std::lock_guard<std::mutex> lock(encoderMutex);
    return encoderOpen;
}

QSize VideoRenderProbe::EncoderSize() const
{
    std::lock_guard<std::mutex> lock(encoderMutex);
    return encoderOpen ? QSize(encoderWidth, encoderHeight) : QSize();
}

int VideoRenderProbe::FramePeriodUs() const
{
    return framePeriodUs.load(std::memory_order_relaxed);
}

bool VideoRenderProbe::OpenEncoderLocked(bool open)
{
    // Open on an open encoder closes it first, so a second call reopens with the current
    // parameters. Passing false only closes.
    if (!open || encoderOpen)
        CloseEncoderLocked();
    if (!open)
        return true;
    UniversalCamera* current = camera.load(std::memory_order_acquire);
    if (!current)
        return false;
    // The format the camera started the surface with is what the pictures
    // are; the selected settings stand in before a start.
    const QCameraViewfinderSettings settings = current->viewfinderSettings();
    // A size from start wins; before any start the camera's selected resolution is used.
    const QSize size = startedSize.isValid() ? startedSize : settings.resolution();
    const QVideoFrame::PixelFormat format =
        startedFormat != QVideoFrame::Format_Invalid ? startedFormat : settings.pixelFormat();
    float rate = float(settings.maximumFrameRate());
    // A zero maximum rate falls back to the rate from start. If both are 0, the rate passed on is
    // 0 and the period below becomes 40000.
    if (rate <= 0)
        rate = startedRate;
    if (size.width() <= 0 || size.height() <= 0 || size.width() > kMaxSide || size.height() > kMaxSide)
        return false;
    int colourSpace = ColourSpaceByName(EncoderLayoutName(format));
    // A bottom-up camera sets the flip flag so the encoder turns its pictures.
    if (current->upsideDown())
        colourSpace |= X264_CSP_VFLIP;
    const int bitrate = bitrateKbit.load(std::memory_order_relaxed);
    const int preset = EncoderSetPreset("ultrafast", "zerolatency");
    // The two option results are OR-ed, so either one failing gives a nonzero value.
    const int threads = EncoderSetOption("sliced-threads", "0") | EncoderSetOption("threads", kEncoderThreads);
    const int range = EncoderSetOption("fullrange", "off");
    const int opened = EncoderOpen(rate, size.width(), size.height(), colourSpace, bitrate,
                                   keyframeMs.load(std::memory_order_relaxed), 2 * bitrate, -1,
                                   callback.load(std::memory_order_acquire));
    // Any nonzero setup result fails the open. An encoder that did open despite a failed option is
    // closed, so encoderOpen stays false.
    if (preset != 0 || threads != 0 || range != 0 || opened != 0) {
        if (opened == 0)
            EncoderClose();
        return false;
    }
    encoderOpen = true;
    encoderWidth = size.width();
    encoderHeight = size.height();
    encoderFormat = format;
    // The next processed picture resets the time stamps, so the new encoder gets times from a
    // fresh start.
    stampResetAsked.store(true, std::memory_order_release);
    // libx264 runs at 25 pictures a second when no rate is given.
    framePeriodUs.store(rate > 0 ? int(1000000.0f / rate) : 40000, std::memory_order_relaxed);
    encoder.Start();
    return true;
}

void VideoRenderProbe::CloseEncoderLocked()
{
    // The queue is stopped before the encoder is closed, and it is stopped even when no encoder is
    // open.
    encoder.Stop();
    if (encoderOpen)
        EncoderClose();
    encoderOpen = false;
}

void VideoRenderProbe::processFrame(const QVideoFrame& frame)
{
    UniversalCamera* current = camera.load(std::memory_order_acquire);
    // Pictures are ignored unless the camera reports ActiveState.
    if (!current || current->state() != QCamera::ActiveState)
        return;
    // The GUI thread holds the lock only to open, close or stop; the
    // picture is then previewed without being encoded.
    std::unique_lock<std::mutex> lock(encoderMutex, std::try_to_lock);
    // A closed encoder is opened from the picture thread when the lock is free, so a failed open
    // is retried on each picture.
    if (lock.owns_lock() && !encoderOpen)
        OpenEncoderLocked(true);

    // The exchange lets exactly one picture perform the reset.
    if (stampResetAsked.exchange(false, std::memory_order_acq_rel))
        stamp.Reset();
    int64_t (*timeOfDay)() = clock.load(std::memory_order_acquire);
    // The clock set through SetClock is used when given, else CaptureTimeOfDayUs.
    const int64_t time = stamp.Stamp(frame.startTime(), framePeriodUs.load(std::memory_order_relaxed),
                                     timeOfDay ? timeOfDay() : CaptureTimeOfDayUs());
    // The clock is published for every stamped picture, even those later dropped as unmappable.
    PublishClock(time);

    // Only pictures in plain memory are mapped; handle-based pictures stop here, after the clock.
    if (frame.handleType() != QAbstractVideoBuffer::NoHandle)
        return;
    QVideoFrame mapped(frame);
    if (!mapped.map(QAbstractVideoBuffer::ReadOnly))
        return;
    if (lock.owns_lock() && encoderOpen)
        QueuePicture(mapped, time);
    // Unlocked before the preview, so the view's conversion never holds the encoder lock.
    if (lock.owns_lock())
        lock.unlock();
    if (preview && PreviewLayoutFits(mapped))
        preview->ShowFrame(mapped.bits(), mapped.width(), mapped.height(), mapped.bytesPerLine(),
                           int(mapped.pixelFormat()));
    // Unmapped only after both the encoder and the preview have read the memory.
    mapped.unmap();
}

void VideoRenderProbe::PublishClock(int64_t timeUs)
{
    // Microseconds become milliseconds: 1234567 us gives 1234 ms.
    const int64_t ms = timeUs / 1000;
    if (std::atomic<int64_t>* mark = clockMark.load(std::memory_order_acquire))
        mark->store(ms, std::memory_order_relaxed);
    if (std::atomic<int64_t>* first = firstMark.load(std::memory_order_acquire)) {
        int64_t seen = first->load(std::memory_order_relaxed);
        // The first mark is written only while it is negative. A failed compare reloads seen, so
        // only the first writer among threads sets it, e.g. -1 becomes the first ms value.
        while (seen < 0 && !first->compare_exchange_weak(seen, ms, std::memory_order_relaxed)) {
        }
    }
}

void VideoRenderProbe::QueuePicture(const QVideoFrame& mapped, int64_t timeUs)
{
    const int width = mapped.width(), height = mapped.height();
    if (width != encoderWidth || height != encoderHeight) {
        Refuse("its size differs from the encoder's", mapped);
        return;
    }
    const QVideoFrame::PixelFormat format = mapped.pixelFormat();
    // Formats are compared by layout: RGB32 and YUYV both map to "nv12" and pass, while YV12
    // against an NV12 encoder is refused.
    if (std::strcmp(EncoderLayoutName(format), EncoderLayoutName(encoderFormat)) != 0) {
        Refuse("its layout differs from the encoder's", mapped);
        return;
    }
    // Converted straight into the encode queue's next slot, where the
    // encoder reads it: no copy of the picture in between.
    const size_t capacity = Yuv420Bytes(width, height);
    // The slot size must fit the int that Reserve takes.
    if (capacity == 0 || capacity > size_t(INT32_MAX)) {
        Refuse("its size cannot be encoded", mapped);
        return;
    }
    uint8_t* out = encoder.Reserve(int(capacity));
    // A null slot drops the picture without counting it as refused.
    if (!out)
        return; // dropped: the queue's status says why
    const PicturePlanes planes = PlanesOf(mapped);
    size_t bytes;
    switch (format) {
    case QVideoFrame::Format_RGB32:
    case QVideoFrame::Format_ARGB32:
        bytes = Rgb32ToNv12(planes, width, height, out, capacity);
        break;
    case QVideoFrame::Format_YUYV:
    case QVideoFrame::Format_UYVY:
        bytes = PackedYuvToNv12(planes, width, height,
                                format == QVideoFrame::Format_YUYV ? PackedYuvOrder::Yuyv : PackedYuvOrder::Uyvy, out,
                                capacity);
        break;
    case QVideoFrame::Format_NV12:
    case QVideoFrame::Format_NV21:
        bytes = RepackSemiPlanar(planes, width, height, out, capacity);
        break;
    case QVideoFrame::Format_YV12:
        bytes = RepackPlanar(planes, width, height, out, capacity);
        break;
    case QVideoFrame::Format_YUV420P:
        bytes = I420ToNv12(planes, width, height, out, capacity);
        break;
    default:
        return; // nothing encodes it (Jpeg among others)
    }
    // A converter answers 0 when the planes do not fit the mapped memory.
    if (bytes == 0) {
        Refuse("its planes do not fit its memory", mapped);
        return;
    }
    // Commits the bytes actually written, with the stamped time.
    encoder.Commit(int(bytes), timeUs);
}

void VideoRenderProbe::Refuse(const char* why, const QVideoFrame& frame)
{
    const int count = refused.fetch_add(1, std::memory_order_relaxed);
    // fetch_add returns the earlier count, so the 1st, 101st, 201st refusal and so on are traced.
    if (count % kTraceEvery == 0)
        qWarning("Camera picture %dx%d (format %d) not encoded: %s (%d so far)", frame.width(), frame.height(),
                 int(frame.pixelFormat()), why, count + 1);
}
