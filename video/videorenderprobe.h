// VideoRenderProbe: where camera pictures enter the video path. A video
// surface that a camera renders into, and the receiver of a QVideoProbe
// attached to a system camera. For every picture it stamps a presentation
// time (CaptureStamp), publishes the video clock to the host's time marks,
// brings the picture into a layout the encoder accepts, copies it into the
// queue of its encoder thread, and shows the unconverted picture in the
// preview view.
//
// Owned by the viewfinder; the camera and the preview view are not owned.
//
// Threads: construction, SetCamera, SetEncoderParams, SetCallback,
// SetTimeMarks, start and stop on the GUI thread; processFrame (through
// present or the probe) on the thread that delivers pictures. The encoder
// state (session, encoder thread and its queue's producer side) is guarded by
// encoderMutex: the GUI thread takes it, the picture thread only tries it
// and, while the GUI thread holds it, previews the picture without
// encoding it.
#pragma once
#include "video/capturestamp.h"
#include "video/encoder/callbackoutput.h"
#include "video/x264thread.h"

#include <QAbstractVideoSurface>
#include <QCamera>
#include <QList>
#include <QPointer>
#include <QSize>
#include <QVideoFrame>
#include <QVideoProbe>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

class UniversalCamera;
class VideoView;

class VideoRenderProbe : public QAbstractVideoSurface {
    Q_OBJECT
public:
    VideoRenderProbe(QObject* parent, VideoView* preview);
    ~VideoRenderProbe() override;

    // Stores the camera (null clears it); a front camera mirrors the
    // preview. A camera wrapping a QCamera the probe accepts is probed;
    // otherwise the probe goes for good and pictures arrive through present.
    void SetCamera(UniversalCamera* camera, QCamera::Position position);
    // Bitrate in kbit/s; keyframe interval in ms (500 when 0).
    void SetEncoderParams(int bitrateKbit, int keyframeMs);
    void SetCallback(EncodedVideoCallback callback);
    // The host's video clock and first-picture marks (ms of the day, -1
    // unset); null leaves them unwritten. Set before the camera starts.
    void SetTimeMarks(std::atomic<int64_t>* videoClockMs, std::atomic<int64_t>* firstVideoMs);
    // The time of day in µs the stamps use (a test's clock; null: the machine's).
    void SetClock(int64_t (*timeOfDayUs)());

    // Opens the encoder for the camera's current format (closing an open
    // one first), or closes it: the encoder thread encodes what is queued
    // and ends, the session closes. Answers whether it succeeded.
    bool OpenEncoder(bool open);
    bool EncoderIsOpen() const;
    // The picture size and frame period the encoder was opened with.
    QSize EncoderSize() const;
    int FramePeriodUs() const;

    QList<QVideoFrame::PixelFormat> supportedPixelFormats(
        QAbstractVideoBuffer::HandleType type = QAbstractVideoBuffer::NoHandle) const override;
    bool isFormatSupported(const QVideoSurfaceFormat& format) const override;
    QVideoSurfaceFormat nearestFormat(const QVideoSurfaceFormat& format) const override;
    bool start(const QVideoSurfaceFormat& format) override;
    void stop() override;
    bool present(const QVideoFrame& frame) override;

    x264thread& encoderThread() { return encoder; }
    bool HasProbe() const { return !probe.isNull(); }
    // Pictures dropped because their size or layout did not fit the open
    // encoder, or their planes did not fit their mapped memory.
    int RefusedPictures() const { return refused.load(std::memory_order_relaxed); }

public Q_SLOTS:
    void viewportDestroyed();
    void processFrame(const QVideoFrame& frame);

private:
    bool OpenEncoderLocked(bool open);
    void CloseEncoderLocked();
    // Converts or repacks the mapped picture into the encode queue's next
    // slot and queues it; encoderMutex held, encoder open.
    void QueuePicture(const QVideoFrame& mapped, int64_t timeUs);
    void PublishClock(int64_t timeUs);
    void Refuse(const char* why, const QVideoFrame& frame);

    VideoView* preview;
    QPointer<QVideoProbe> probe;
    std::atomic<bool> probing{false}; // pictures come through the probe, not present
    std::atomic<UniversalCamera*> camera{nullptr};
    std::atomic<bool> mirror{false};
    std::atomic<int> bitrateKbit{0};
    std::atomic<int> keyframeMs{500};
    std::atomic<EncodedVideoCallback> callback{nullptr};
    std::atomic<std::atomic<int64_t>*> clockMark{nullptr};
    std::atomic<std::atomic<int64_t>*> firstMark{nullptr};
    std::atomic<int64_t (*)()> clock{nullptr};

    // The picture thread's stamps; a reset is asked for across threads.
    CaptureStamp stamp;
    std::atomic<bool> stampResetAsked{true};
    std::atomic<int> framePeriodUs{33333};
    std::atomic<int> refused{0};

    mutable std::mutex encoderMutex; // everything below
    bool encoderOpen = false;
    int encoderWidth = 0, encoderHeight = 0;
    QVideoFrame::PixelFormat encoderFormat = QVideoFrame::Format_Invalid;
    // The format the camera started the surface with (invalid while stopped).
    QSize startedSize;
    QVideoFrame::PixelFormat startedFormat = QVideoFrame::Format_Invalid;
    float startedRate = 0;
    x264thread encoder;
};
