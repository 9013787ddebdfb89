// VideoView: the widget that shows video pictures, the live camera picture
// in the viewfinder (which derives from it) and decoded pictures elsewhere.
// In mode 0 (every view of the program) the view's own VideoItem draws the
// pictures; in mode 1 a QGraphicsVideoItem fed by a media object does.
//
// Threads: ShowFrame and ShowNV12 on the thread that delivers pictures (the
// capture, DeckLink or decoder thread); they mark the picture new, and the
// GUI thread, looking every 10 ms, repaints it. Everything else on the GUI
// thread.
#pragma once
#include <QGraphicsView>
#include <QSize>
#include <QSizeF>

#include <atomic>

class QGraphicsVideoItem;
class QTimer;
class VideoItem;
class VideoScene;

class VideoView : public QGraphicsView {
    Q_OBJECT
public:
    enum Mode { OwnPictures = 0, MediaItem = 1 };
    explicit VideoView(QWidget* parent = nullptr, int mode = OwnPictures);
    ~VideoView() override;

    // One picture (see VideoItem::SetFrame), then a repaint.
    void ShowFrame(const uchar* data, int width, int height, int bytesPerLine, int pixelFormat);
    // An NV12 picture whose rows are exactly width bytes long, then a repaint.
    void ShowNV12(const uchar* luma, const uchar* chroma, int width, int height);

    // The picture item fills the view; the decimation follows its size.
    virtual void FitToView();
    // The size the pictures come in (invalid until setVideoSize).
    virtual QSize preferredSize();

    VideoItem* pictureItem() const { return item; }
    QGraphicsVideoItem* mediaItem() const { return videoItem; }
    VideoScene* videoScene() const { return scene; }
    int mode() const { return viewMode; }

Q_SIGNALS:
    void sceneclicked();

public Q_SLOTS:
    void setVideoSize(QSizeF videosize, bool mirror, bool upsidedwn);
    void SceneClicked();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Marks a new picture (picture threads); RepaintIfNew repaints it (GUI thread).
    void RequestRepaint();
    void RepaintIfNew();

    int viewMode;
    VideoScene* scene;
    VideoItem* item;
    QGraphicsVideoItem* videoItem;
    QSize preferred;
    bool mirrored = false;
    std::atomic<bool> repaintPending{false};
    QTimer* repaintTimer;
};
