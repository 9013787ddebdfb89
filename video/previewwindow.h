// PreviewWindow: the window for decoded video. It takes the decoder's frame
// size and counts the pictures handed to it, but draws none yet. It keeps its
// place under "Geometry/VideoPreview".
#pragma once
#include "video/decoderpreview.h"

#include <QDialog>
#include <QRect>
#include <QSize>

#include <atomic>

class PreviewWindow : public QDialog, public DecoderPreviewIF {
    Q_OBJECT
public:
    explicit PreviewWindow(QWidget* parent = nullptr);
    ~PreviewWindow() override;

    void SetFrameSize(int width, int height) override;
    bool ShowFrame(const uchar* data, int width, int height, int bytesPerLine, int pixelFormat,
                   qint64 time) override;
    bool ShowNV12Frame(const uchar* luma, const uchar* chroma, qint64 time) override;

    // Written by the decoder's thread, read by the GUI thread.
    std::atomic<int> frameWidth{0};
    std::atomic<int> frameHeight{0};
    std::atomic<long> framesShown{0};

protected:
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void StoreGeometry();
};
