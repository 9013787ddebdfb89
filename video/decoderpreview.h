// DecoderPreviewIF: where the video decoder hands decoded pictures. The
// decoder calls it on its own thread; an implementation copies what it needs
// and returns at once.
#pragma once
#include <QtGlobal>

class DecoderPreviewIF {
public:
    virtual ~DecoderPreviewIF() = default;
    virtual void SetStartTime(qint64 time) { startTime = time; }
    virtual void SetFrameSize(int width, int height) = 0;
    // data: one picture of width x height, bytesPerLine apart, in the given
    // QImage/QVideoFrame pixel format number; false when it was not shown.
    virtual bool ShowFrame(const uchar* data, int width, int height, int bytesPerLine, int pixelFormat,
                           qint64 time) = 0;
    // An NV12 picture as separate luma and interleaved chroma planes.
    virtual bool ShowNV12Frame(const uchar* luma, const uchar* chroma, qint64 time) = 0;

    qint64 startTime = -1;
};
