/*
 * Builds a black scene with two picture items behind everything else, of which the mode makes one
 * visible, and keeps the VideoItem filling the viewport. Picture threads hand frames to the
 * VideoItem and set an atomic flag. A 10 ms GUI timer clears the flag and repaints, so those
 * threads never wait on the GUI thread. Resizes and setVideoSize refit the item and mirror it when
 * asked.
 */
#include "video/videoview.h"

#include "video/videoitem.h"
#include "video/videoscene.h"

#include <QGraphicsVideoItem>
#include <QResizeEvent>
#include <QTimer>
#include <QTransform>

namespace {
// Both pictures lie behind anything a view may draw over them.
constexpr qreal kPictureZ = -10;
// How often the GUI thread looks for a new picture: more often than any
// camera delivers them.
constexpr int kRepaintLookMs = 10;
}

VideoView::VideoView(QWidget* parent, int mode) : QGraphicsView(parent), viewMode(mode)
{
    scene = new VideoScene(this);
    scene->setBackgroundBrush(Qt::black);
    setScene(scene);
    setLineWidth(0);
    setFrameShape(QFrame::NoFrame);
    // Every update redraws the whole viewport, which the picture fills anyway.
    setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    setInteractive(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    connect(scene, &VideoScene::clicked, this, &VideoView::SceneClicked);

    item = new VideoItem;
    item->setZValue(kPictureZ);
    // A placeholder rectangle until FitToView gives the item the viewport's size on a resize.
    item->setRect(0, 0, 640, 480);
    item->setVisible(mode == OwnPictures);
    scene->addItem(item);
    videoItem = new QGraphicsVideoItem;
    videoItem->setZValue(kPictureZ);
    videoItem->setVisible(mode == MediaItem);
    scene->addItem(videoItem);

    // The GUI thread looks for new pictures: the picture threads post
    // nothing to it, and never wait for it.
    repaintTimer = new QTimer(this);
    repaintTimer->setInterval(kRepaintLookMs);
    connect(repaintTimer, &QTimer::timeout, this, &VideoView::RepaintIfNew);
    repaintTimer->start();
}

VideoView::~VideoView() = default;

void VideoView::ShowFrame(const uchar* data, int width, int height, int bytesPerLine, int pixelFormat)
{
    item->SetFrame(data, width, height, bytesPerLine, pixelFormat);
    RequestRepaint();
}

void VideoView::ShowNV12(const uchar* luma, const uchar* chroma, int width, int height)
{
    item->SetNV12(luma, chroma, width, height);
    RequestRepaint();
}

void VideoView::RequestRepaint()
{
    repaintPending.store(true, std::memory_order_release);
}

void VideoView::RepaintIfNew()
{
    // exchange tests and clears the flag in one step, so a picture marked between the test and the
    // clear is not lost. Several pictures marked between two looks give a single repaint.
    if (repaintPending.exchange(false, std::memory_order_acq_rel))
        item->update();
}

void VideoView::setVideoSize(QSizeF videosize, bool mirror, bool upsidedwn)
{
    preferred = videosize.toSize();
    // An empty size keeps the item's last frame size, while the mirroring and bottom-up settings
    // still change.
    if (!videosize.isEmpty()) {
        item->SetFrameSize(preferred);
        item->update();
    }
    item->SetBottomUp(upsidedwn);
    mirrored = mirror;
    FitToView();
}

void VideoView::SceneClicked()
{
    Q_EMIT sceneclicked();
}

void VideoView::FitToView()
{
    const QSize area = viewport()->size();
    const QRectF room(0, 0, area.width(), area.height());
    scene->setSceneRect(room);
    item->setRect(room);
    item->setTransformOriginPoint(room.center());
    if (mirrored) {
        // Turned half round the vertical axis through the transform origin:
        // the picture reads left-right reversed.
        const QPointF origin = item->transformOriginPoint();
        QTransform transform;
        transform.translate(origin.x(), origin.y());
        transform.rotate(180, Qt::YAxis);
        transform.translate(-origin.x(), -origin.y());
        item->setTransform(transform);
    } else {
        item->resetTransform();
    }
    // The item chooses its decimation from the viewport size it now fills.
    item->ChooseDecimation(area.width(), area.height());
    videoItem->setSize(room.size());
}

QSize VideoView::preferredSize()
{
    return preferred;
}

void VideoView::resizeEvent(QResizeEvent* event)
{
    // The base class handles the resize first, so FitToView reads the viewport's new size.
    QGraphicsView::resizeEvent(event);
    FitToView();
}
