/*
 * Turns raw pictures from a producer thread into the QImage that the item paints. Formats that
 * QVideoFrame maps to a QImage format are copied row by row into the work picture. YUV formats go
 * through the converters into an RGB32 work picture shrunk by the decimation factor. Publish swaps
 * each finished work picture with the shown one, and paint scales the shown picture into the
 * item's rectangle, keeping its aspect. Frame size, target size, decimation and flip share
 * convertMutex, so a new frame size re-chooses the decimation for the last target size.
 */
#include "video/videoitem.h"

#include "video/convert/yuvtorgb.h"

#include <QPainter>
#include <QVideoFrame>

#include <cstring>

namespace {

// Pictures larger than this are not drawn: a frame size from a device or a
// decoder never makes an image of gigabytes.
constexpr int kMaxSide = 8192;

RgbPicture RgbTarget(QImage* image, bool bottomUp)
{
    RgbPicture out;
    // bits() on a non-const image detaches it, so the converters write only into the work
    // picture's own pixels.
    out.pixels = image->bits();
    out.width = image->width();
    out.height = image->height();
    out.bytesPerLine = image->bytesPerLine();
    out.bottomUp = bottomUp;
    return out;
}

} // namespace

VideoItem::VideoItem(QGraphicsItem* parent) : QGraphicsRectItem(parent)
{
    setPen(Qt::NoPen);
}

void VideoItem::SetFrame(const uchar* data, int width, int height, int bytesPerLine, int pixelFormat)
{
    // Null data, a non-positive side or stride, or a side over 8192 drops the picture without a
    // publish.
    if (!data || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide || bytesPerLine <= 0)
        return;
    const auto format = QVideoFrame::PixelFormat(pixelFormat);
    const QImage::Format imageFormat = QVideoFrame::imageFormatFromPixelFormat(format);
    {
        std::lock_guard<std::mutex> lock(convertMutex);
        if (imageFormat != QImage::Format_Invalid) {
            // The image is reallocated only when size or format changes, so a steady stream reuses
            // the buffer that Publish swaps back.
            if (work.width() != width || work.height() != height || work.format() != imageFormat)
                work = QImage(width, height, imageFormat);
            if (work.isNull())
                return;
            // Each row copies the smaller of the two strides, so neither the source row nor the
            // image row is overrun.
            const int rowBytes = std::min(work.bytesPerLine(), bytesPerLine);
            if (bottomUp) {
                // Source row i lands in image row height-1-i; with 480 rows, row 0 goes to row
                // 479.
                for (int i = 0; i < height; ++i)
                    std::memcpy(work.scanLine(height - 1 - i), data + qint64(i) * bytesPerLine, size_t(rowBytes));
            } else if (bytesPerLine == work.bytesPerLine()) {
                // Equal strides allow one copy of the whole picture.
                std::memcpy(work.bits(), data, size_t(bytesPerLine) * size_t(height));
            } else {
                for (int i = 0; i < height; ++i)
                    std::memcpy(work.scanLine(i), data + qint64(i) * bytesPerLine, size_t(rowBytes));
            }
        } else {
            // The decimation depends on the frame size, so it is re-chosen when the size changes.
            if (frameSize != QSize(width, height)) {
                frameSize = QSize(width, height);
                ChooseDecimationLocked(targetSize.width(), targetSize.height());
            }
            switch (format) {
            case QVideoFrame::Format_YUV420P:
            case QVideoFrame::Format_YV12: {
                // The chroma planes follow the luma plane, each half as wide
                // (rows bytesPerLine / 2 apart) and half as high.
                if (bytesPerLine < width || !PrepareYuvPicture(width, height))
                    return;
                const uchar* first = data + qint64(bytesPerLine) * height;
                // For 640x480 with stride 640, the first chroma plane starts at 307200 and the
                // second at 307200 + 320*240 = 384000.
                const uchar* second = first + qint64(bytesPerLine / 2) * (height / 2);
                // YUV420P stores U first and YV12 stores V first, so the two plane pointers are
                // swapped accordingly.
                const bool uFirst = format == QVideoFrame::Format_YUV420P;
                PlanarToRgb32(data, bytesPerLine, uFirst ? first : second, uFirst ? second : first, bytesPerLine / 2,
                              width, height, decimation, RgbTarget(&work, bottomUp));
                break;
            }
            case QVideoFrame::Format_UYVY:
            case QVideoFrame::Format_YUYV:
                if (!PrepareYuvPicture(width, height))
                    return;
                PackedToRgb32(data, bytesPerLine, width, height,
                              format == QVideoFrame::Format_YUYV ? PackedYuvOrder::Yuyv : PackedYuvOrder::Uyvy,
                              decimation, RgbTarget(&work, bottomUp));
                break;
            case QVideoFrame::Format_NV12:
            case QVideoFrame::Format_NV21:
                if (!PrepareYuvPicture(width, height))
                    return;
                // The interleaved chroma plane follows the luma plane and uses the same stride.
                SemiPlanarToRgb32(data, data + qint64(height) * bytesPerLine, bytesPerLine, width, height,
                                  format == QVideoFrame::Format_NV12 ? ChromaOrder::Uv : ChromaOrder::Vu, decimation,
                                  RgbTarget(&work, bottomUp));
                break;
            default:
                // Unhandled formats return before Publish, so the shown picture stays as it was.
                return;
            }
        }
        Publish();
    }
}

void VideoItem::SetNV12(const uchar* luma, const uchar* chroma, int width, int height)
{
    if (!luma || !chroma || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        return;
    std::lock_guard<std::mutex> lock(convertMutex);
    if (frameSize != QSize(width, height)) {
        frameSize = QSize(width, height);
        ChooseDecimationLocked(targetSize.width(), targetSize.height());
    }
    if (!PrepareYuvPicture(width, height))
        return;
    // Luma and chroma rows are both width bytes apart.
    SemiPlanarToRgb32(luma, chroma, width, width, height, ChromaOrder::Uv, decimation, RgbTarget(&work, bottomUp));
    Publish();
}

bool VideoItem::PrepareYuvPicture(int width, int height)
{
    const int columns = DecimatedSide(width, decimation), rows = DecimatedSide(height, decimation);
    // A frame too small for the factor yields no rows or columns, and nothing is converted.
    if (columns <= 0 || rows <= 0)
        return false;
    if (work.width() != columns || work.height() != rows || work.format() != QImage::Format_RGB32)
        work = QImage(columns, rows, QImage::Format_RGB32);
    return !work.isNull();
}

void VideoItem::Publish()
{
    // Only tried: while a paint draws the shown picture this one is not
    // shown (the next one will be), and the picture thread never waits for
    // the GUI thread.
    std::unique_lock<std::mutex> lock(pictureMutex, std::try_to_lock);
    if (lock.owns_lock())
        std::swap(shown, work);
}

void VideoItem::ChooseDecimation(int targetWidth, int targetHeight)
{
    std::lock_guard<std::mutex> lock(convertMutex);
    ChooseDecimationLocked(targetWidth, targetHeight);
}

void VideoItem::ChooseDecimationLocked(int targetWidth, int targetHeight)
{
    const int d = ::ChooseDecimation(frameSize.width(), frameSize.height(), targetWidth, targetHeight);
    // Only a found factor replaces the target size and the decimation, so a later frame-size
    // change recomputes for the last good target.
    if (d == 0)
        return;
    targetSize = QSize(targetWidth, targetHeight);
    decimation = d;
}

void VideoItem::SetFrameSize(const QSize& size)
{
    std::lock_guard<std::mutex> lock(convertMutex);
    frameSize = size;
    ChooseDecimationLocked(targetSize.width(), targetSize.height());
}

void VideoItem::SetBottomUp(bool flip)
{
    std::lock_guard<std::mutex> lock(convertMutex);
    bottomUp = flip;
}

QImage VideoItem::Picture() const
{
    // A deep copy: the two pictures never share their pixels with anyone,
    // so a picture thread never writes into pixels another thread reads.
    std::lock_guard<std::mutex> lock(pictureMutex);
    return shown.copy();
}

int VideoItem::Decimation() const
{
    std::lock_guard<std::mutex> lock(convertMutex);
    return decimation;
}

QSize VideoItem::FrameSize() const
{
    std::lock_guard<std::mutex> lock(convertMutex);
    return frameSize;
}

bool VideoItem::BottomUp() const
{
    std::lock_guard<std::mutex> lock(convertMutex);
    return bottomUp;
}

void VideoItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    std::lock_guard<std::mutex> lock(pictureMutex);
    if (shown.isNull())
        return;
    const QRectF area = rect();
    const int W = shown.width(), H = shown.height();
    const int w = int(area.width()), h = int(area.height());
    QRect target;
    // Shown 480x960 in a 640x480 room: 960-480 exceeds 480-640, so the height is fitted, width
    // 480*480/960 = 240, placed at x 200.
    if (H - h > W - w) {
        // Taller than the room: fit the height, centre across.
        const int scaledWidth = h > 0 ? int(qint64(W) * h / H) : 0;
        target = QRect((w - scaledWidth) >> 1, 0, scaledWidth, h);
    } else if (w < W) {
        // Shown 1280x720 in 640x480: the width is fitted, height 720*640/1280 = 360, placed at y
        // 60.
        const int scaledHeight = int(qint64(H) * w / W);
        target = QRect(0, (h - scaledHeight) >> 1, w, scaledHeight);
    } else {
        // A picture that fits is centred at its own size and never enlarged.
        target = QRect((w - W) >> 1, (h - H) >> 1, W, H);
    }
    target.translate(area.topLeft().toPoint());
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter->drawImage(target, shown);
}
