// PreviewWindow: the window that shows decoded video, standalone (made by
// the main window for playback, with a size grip, keeping its place under
// "Geometry/VideoPreview") or embedded in the editor (a frameless child
// without size grip, which skips all geometry handling).
//
// Threads: the DecoderPreviewIF calls come on the decoder's thread; the
// size change moves to the window's thread through the setVideoSize signal,
// and pictures go straight to the view, whose item locks its picture.
// Everything else on the GUI thread.
#pragma once
#include "host/video/decoder/decoderpreview.h"

#include <QDialog>
#include <QRect>
#include <QSize>
#include <QSizeF>

#include <atomic>

class QSettings;
class VideoView;

class PreviewWindow : public QDialog, public DecoderPreviewIF {
    Q_OBJECT
public:
    explicit PreviewWindow(QSettings& settings, QWidget* parent = nullptr);
    ~PreviewWindow() override;

    // Decoder thread.
    void SetFrameSize(int width, int height) override;
    bool ShowFrame(const uchar* data, int width, int height, int bytesPerLine, int pixelFormat,
                   qint64 time) override;
    bool ShowNV12Frame(const uchar* luma, const uchar* chroma, qint64 time) override;
    QGraphicsVideoItem* GraphicsVideoItem() override;

    VideoView* View() const { return view; }
    // The frame size (invalid until the decoder told it).
    QSize FrameSize() const;
    long FramesShown() const { return framesShown.load(); }

Q_SIGNALS:
    void setVideoSize(QSizeF size, bool mirror, bool upsidedwn);

public Q_SLOTS:
    void SetVideoSize(QSizeF s, bool mirror, bool upsidedwn);
    void nativeSizeChanged(QSizeF s);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // The preview skip rule: true when a picture at `time` lies before the
    // start time (the start time stays); otherwise the start time is cleared.
    bool SkipBeforeStart(qint64 time);
    bool Standalone() const { return isSizeGripEnabled(); }
    // Remembers the frame rectangle (unless maximised) under the settings key.
    void StoreGeometry();

    VideoView* view;
    QRect windowRect;
    // Written by the decoder's thread, read by both.
    std::atomic<int> frameWidth{0};
    std::atomic<int> frameHeight{0};
    std::atomic<long> framesShown{0};
    // The program's settings store, handed down by whoever made this window.
    QSettings& settingsStore;
};
