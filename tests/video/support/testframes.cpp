/*
 * Lays out a MakePicture picture in one of Qt's pixel formats (planar, semi-planar, packed 4:2:2
 * or 32-bit RGB) and wraps the bytes in a mappable buffer as a QVideoFrame. AddPlane appends each
 * plane with its stride widened by extraStride and filler between planes, and it records offsets
 * and strides in FrameBytes. Row turns a plane and row into a pointer, and LayOut fills the rows
 * through it. PlanarBuffer owns the bytes and, when mapped, reports their length less cutShort,
 * along with each plane's pointer and stride.
 */
#include "testframes.h"

#include "video/convert/yuvtorgb.h"

#include <QAbstractPlanarVideoBuffer>

#include <cstring>

namespace videotest {

namespace {

class PlanarBuffer : public QAbstractPlanarVideoBuffer {
public:
    PlanarBuffer(FrameBytes frame, int cutShort)
        : QAbstractPlanarVideoBuffer(NoHandle), frame(std::move(frame)), cutShort(cutShort)
    {
    }
    MapMode mapMode() const override { return mode; }
    // The pointers and strides stay as laid out while the length shrinks by cutShort. With
    // extraStride 16 and cutShort 17, the last row's picture bytes end one byte past the reported
    // length.
    int map(MapMode how, int* numBytes, int bytesPerLine[4], uchar* data[4]) override
    {
        mode = how;
        *numBytes = int(frame.bytes.size()) - cutShort;
        for (int p = 0; p < frame.planeCount; ++p) {
            bytesPerLine[p] = frame.stride[p];
            data[p] = frame.bytes.data() + frame.offset[p];
        }
        return frame.planeCount;
    }
    void unmap() override { mode = NotMapped; }

private:
    FrameBytes frame;
    int cutShort;
    MapMode mode = NotMapped;
};

// Planes after the first are preceded by planeGap bytes of 0xA5. Each plane then takes rows times
// stride bytes, with a stride of rowBytes plus extraStride, so a width of 160 with extraStride 32
// gives a stride of 192.
void AddPlane(FrameBytes* out, int rowBytes, int rows, const FrameLayout& layout)
{
    const int p = out->planeCount++;
    if (p > 0)
        out->bytes.resize(out->bytes.size() + size_t(layout.planeGap), 0xA5);
    // Offsets rather than pointers are stored, because every later resize may move the bytes.
    out->offset[p] = int(out->bytes.size());
    out->stride[p] = rowBytes + layout.extraStride;
    // Padding bytes that a reader must skip: never mistaken for a picture.
    out->bytes.resize(out->bytes.size() + size_t(out->stride[p]) * size_t(rows), 0xEE);
}

uint8_t* Row(FrameBytes* out, int plane, int row)
{
    return out->bytes.data() + out->offset[plane] + size_t(out->stride[plane]) * size_t(row);
}

} // namespace

FrameBytes LayOut(const PlanarPicture& pic, QVideoFrame::PixelFormat format, const FrameLayout& layout)
{
    FrameBytes out;
    // Chroma is half the width and height, rounded down, so 160x96 gives 80x48 chroma planes.
    const int w = pic.width, h = pic.height, cw = w / 2, ch = h / 2;
    auto copyPlane = [&](int plane, const std::vector<uint8_t>& from, int rowBytes, int rows) {
        for (int r = 0; r < rows; ++r)
            std::memcpy(Row(&out, plane, r), from.data() + size_t(r) * size_t(rowBytes), size_t(rowBytes));
    };
    switch (format) {
    case QVideoFrame::Format_YUV420P:
    case QVideoFrame::Format_YV12: {
        // Every plane is added before any copy, since each AddPlane resizes bytes and would
        // invalidate pointers taken from Row earlier.
        AddPlane(&out, w, h, layout);
        AddPlane(&out, cw, ch, layout);
        AddPlane(&out, cw, ch, layout);
        copyPlane(0, pic.y, w, h);
        // YUV420P puts U before V, and YV12 swaps them; the plane layout is otherwise the same.
        const bool uFirst = format == QVideoFrame::Format_YUV420P;
        copyPlane(1, uFirst ? pic.u : pic.v, cw, ch);
        copyPlane(2, uFirst ? pic.v : pic.u, cw, ch);
        break;
    }
    case QVideoFrame::Format_NV12:
    case QVideoFrame::Format_NV21: {
        AddPlane(&out, w, h, layout);
        // The interleaved chroma plane has w bytes per row, holding cw two-byte pairs: U first for
        // NV12 and V first for NV21.
        AddPlane(&out, w, ch, layout);
        copyPlane(0, pic.y, w, h);
        const bool uFirst = format == QVideoFrame::Format_NV12;
        for (int r = 0; r < ch; ++r) {
            uint8_t* pairs = Row(&out, 1, r);
            for (int c = 0; c < cw; ++c) {
                const uint8_t u = pic.u[size_t(r) * cw + c], v = pic.v[size_t(r) * cw + c];
                pairs[2 * c] = uFirst ? u : v;
                pairs[2 * c + 1] = uFirst ? v : u;
            }
        }
        break;
    }
    case QVideoFrame::Format_YUYV:
    case QVideoFrame::Format_UYVY: {
        AddPlane(&out, 2 * w, h, layout);
        const bool yFirst = format == QVideoFrame::Format_YUYV;
        for (int r = 0; r < h; ++r) {
            uint8_t* row = Row(&out, 0, r);
            for (int c = 0; c < cw; ++c) {
                const uint8_t y0 = pic.y[size_t(r) * w + 2 * c], y1 = pic.y[size_t(r) * w + 2 * c + 1];
                // Picture rows r and r+1 share chroma row r/2 (rows 4 and 5 both use chroma row
                // 2). Each four-byte group holds two lumas and one U and V: Y0 U Y1 V for YUYV and
                // U Y0 V Y1 for UYVY.
                const uint8_t u = pic.u[size_t(r / 2) * cw + c], v = pic.v[size_t(r / 2) * cw + c];
                uint8_t* group = row + 4 * c;
                if (yFirst) {
                    group[0] = y0, group[1] = u, group[2] = y1, group[3] = v;
                } else {
                    group[0] = u, group[1] = y0, group[2] = v, group[3] = y1;
                }
            }
        }
        break;
    }
    // Each chroma sample serves a 2x2 block of pixels converted with BT.601.
    default: { // RGB32, ARGB32 and anything else as 32-bit pixels
        AddPlane(&out, 4 * w, h, layout);
        for (int r = 0; r < h; ++r) {
            auto* row = reinterpret_cast<uint32_t*>(Row(&out, 0, r));
            for (int c = 0; c < w; ++c)
                row[c] = Bt601ToRgb32(pic.y[size_t(r) * w + c], pic.u[size_t(r / 2) * cw + c / 2],
                                      pic.v[size_t(r / 2) * cw + c / 2]);
        }
        break;
    }
    }
    return out;
}

QVideoFrame MakeFrame(QVideoFrame::PixelFormat format, int width, int height, int number, int64_t startTimeUs,
                      const FrameLayout& layout)
{
    FrameBytes bytes = LayOut(MakePicture(width, height, number), format, layout);
    // The frame takes ownership of the buffer and of the moved bytes it holds.
    QVideoFrame frame(new PlanarBuffer(std::move(bytes), layout.cutShort), QSize(width, height), format);
    frame.setStartTime(startTimeUs);
    return frame;
}

QVideoFrame FrameOf(FrameBytes bytes, QVideoFrame::PixelFormat format, int width, int height, int64_t startTimeUs)
{
    // cutShort is 0, so bytes laid out elsewhere map at their full length.
    QVideoFrame frame(new PlanarBuffer(std::move(bytes), 0), QSize(width, height), format);
    frame.setStartTime(startTimeUs);
    return frame;
}

std::vector<QVideoFrame::PixelFormat> ConvertedFormats()
{
    return {QVideoFrame::Format_RGB32, QVideoFrame::Format_ARGB32, QVideoFrame::Format_YUYV,
            QVideoFrame::Format_UYVY,  QVideoFrame::Format_NV12,   QVideoFrame::Format_NV21,
            QVideoFrame::Format_YV12,  QVideoFrame::Format_YUV420P};
}

} // namespace videotest
