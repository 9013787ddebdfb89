// DecoderPreviewIF: where the video decoder hands decoded pictures. The
// decoder calls it on its own thread; an implementation copies what it needs
// and returns at once. Times are in 90 kHz units, 64-bit.
#pragma once
#include <QtGlobal>

#include <atomic>

class QGraphicsVideoItem;

class DecoderPreviewIF {
public:
    virtual ~DecoderPreviewIF() = default;
    // Pictures before `time` are skipped (-1: none). Set by the player's
    // thread, read by the decoder's.
    virtual void SetStartTime(qint64 time) { startTime.store(time); }
    virtual void SetFrameSize(int width, int height) = 0;
    // data: one picture of width x height, bytesPerLine apart, in the given
    // QImage/QVideoFrame pixel format number; false when it was not shown.
    virtual bool ShowFrame(const uchar* data, int width, int height, int bytesPerLine, int pixelFormat,
                           qint64 time) = 0;
    // An NV12 picture of the frame size as separate luma and interleaved
    // chroma planes, rows exactly width bytes apart.
    virtual bool ShowNV12Frame(const uchar* luma, const uchar* chroma, qint64 time) = 0;
    // The view's media item (null where pictures are drawn by the view itself).
    virtual QGraphicsVideoItem* GraphicsVideoItem() { return nullptr; }

    std::atomic<qint64> startTime{-1};
};
