// VideoItem: the picture of a VideoView. Pictures arrive as raw memory in
// one of the toolkit's pixel formats (QVideoFrame::PixelFormat) from the
// capture, DeckLink or decoder thread; formats with a QImage counterpart are
// copied as they are, YUV formats are converted to RGB32 and reduced by the
// decimation factor chosen for the item's size.
//
// Threads: SetFrame, SetNV12 and ChooseDecimation on any thread (one
// picture source at a time); paint and the rectangle on the GUI thread. The
// converters write into a work picture under convertMutex and then swap it
// with the shown picture under pictureMutex, only tried; paint draws the
// shown picture holding pictureMutex. A picture is never replaced while it
// is drawn, the two pictures never share pixels, and the picture source
// never waits for a paint (a picture that meets one is skipped).
#pragma once
#include <QGraphicsRectItem>
#include <QImage>
#include <QSize>

#include <mutex>

class VideoItem : public QGraphicsRectItem {
public:
    explicit VideoItem(QGraphicsItem* parent = nullptr);

    // data: width x height pixels, rows bytesPerLine apart, in the pixel
    // format given as a QVideoFrame::PixelFormat value; other formats are
    // ignored. The memory must hold the whole picture (the caller checks).
    void SetFrame(const uchar* data, int width, int height, int bytesPerLine, int pixelFormat);
    // An NV12 picture whose rows are exactly width bytes long.
    void SetNV12(const uchar* luma, const uchar* chroma, int width, int height);

    // The factor for a target size (a zero side keeps the current one).
    void ChooseDecimation(int targetWidth, int targetHeight);
    // The YUV frame size the decimation is chosen for.
    void SetFrameSize(const QSize& size);
    void SetBottomUp(bool bottomUp);

    // Copies for the GUI thread and tests.
    QImage Picture() const;
    int Decimation() const;
    QSize FrameSize() const;
    bool BottomUp() const;

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    void ChooseDecimationLocked(int targetWidth, int targetHeight);
    // Makes the work picture (width / d) x (height / d) RGB32 for a YUV
    // frame; answers false for a frame it cannot hold.
    bool PrepareYuvPicture(int width, int height);
    void Publish();

    mutable std::mutex convertMutex; // the converters, the decimation and the frame state below
    QImage work;
    QSize frameSize;
    bool bottomUp = false;
    int decimation = 1;
    QSize targetSize;

    mutable std::mutex pictureMutex; // the shown picture
    QImage shown;
};
