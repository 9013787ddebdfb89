/*
 * Shows decoded video in a dialog that hosts a VideoView and receives pictures through the
 * DecoderPreviewIF calls on the decoder's thread. SetFrameSize keeps the size in two atomics and
 * emits setVideoSize, which the constructor's connection delivers to SetVideoSize on the window's
 * thread. Pictures go from ShowFrame and ShowNV12Frame straight to the view, once a valid frame
 * size is known and the picture's time is not before the start time. When the size grip is on, the
 * frame rectangle is read from the settings store at construction, applied on show and written
 * back on hide or on destruction while visible.
 */
#include "video/previewwindow.h"

#include "video/videoview.h"
#include "windowbase/geometrykeys.h"
#include "windowbase/processvalues.h"
#include "windowbase/windowplacement.h"

#include <QSettings>
#include <QVBoxLayout>

namespace {
// The window's first rectangle, and its distance right of the main window.
const QRect kDefaultRect(0, 0, 640, 480);
constexpr int kGapRightOfParent = 20;
}

PreviewWindow::PreviewWindow(QSettings& settings, QWidget* parent) : QDialog(parent), settingsStore(settings)
{
    setObjectName(QStringLiteral("PreviewWindow"));
    setWindowTitle(tr("Video"));
    setWindowFlags(windowFlags() | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint);
    setSizeGripEnabled(true);
    QVBoxLayout* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    view = new VideoView(this, VideoView::OwnPictures);
    layout->addWidget(view);
    QRect fallback = kDefaultRect;
    // Without a stored rectangle the window opens 640x480 with its top-left 20 pixels right of the
    // parent's frame top-right: a parent frame whose top-right is (800, 100) gives (820, 100).
    if (parent)
        fallback.moveTopLeft(parent->frameGeometry().topRight() + QPoint(kGapRightOfParent, 0));
    const QRect stored = settingsStore.value(QLatin1String(GeometryKey::VideoPreview)).toRect();
    // A missing key converts to a null QRect, which is invalid, so the fallback is used.
    windowRect = stored.isValid() ? stored : fallback;
    // Only the size is applied here; the remembered position is applied in showEvent.
    resize(windowRect.size());
    // The signal may be emitted on the decoder's thread; with the default connection the slot then
    // runs queued on the thread this window lives in.
    connect(this, &PreviewWindow::setVideoSize, this, &PreviewWindow::SetVideoSize);
}

PreviewWindow::~PreviewWindow()
{
    // A window closed with its parent gets no hide event.
    if (isVisible())
        StoreGeometry();
}

void PreviewWindow::StoreGeometry()
{
    // An embedded window (no size grip) never writes the key.
    if (!Standalone())
        return;
    // While maximised the last unmaximised rectangle is kept, so a later start does not open at
    // full-screen size.
    if (!isMaximized())
        windowRect = frameGeometry();
    settingsStore.setValue(QLatin1String(GeometryKey::VideoPreview), windowRect);
}

QSize PreviewWindow::FrameSize() const
{
    const int width = frameWidth.load();
    const int height = frameHeight.load();
    // Either side still 0 means the decoder has not told a size, and the answer is an invalid
    // QSize.
    return width > 0 && height > 0 ? QSize(width, height) : QSize();
}

void PreviewWindow::SetFrameSize(int width, int height)
{
    // A non-positive side is ignored and the previous size stays.
    if (width <= 0 || height <= 0)
        return;
    // Both sides are stored before the signal, so FrameSize is valid by the time the slot runs.
    frameWidth.store(width);
    frameHeight.store(height);
    Q_EMIT setVideoSize(QSizeF(width, height), false, false);
}

bool PreviewWindow::SkipBeforeStart(qint64 time)
{
    const qint64 start = startTime.load();
    // A negative start time means none. With start 1000, a picture at 900 is skipped, the picture
    // at 1000 clears the start to -1, and later pictures pass without comparison.
    if (start >= 0 && time < start)
        return true;
    if (start >= 0)
        startTime.store(-1);
    return false;
}

bool PreviewWindow::ShowFrame(const uchar* data, int width, int height, int bytesPerLine, int pixelFormat,
                              qint64 time)
{
    // A skipped picture counts as handled for the decoder but is not counted in framesShown.
    if (SkipBeforeStart(time))
        return true;
    if (!FrameSize().isValid() || !data || width <= 0 || height <= 0)
        return false;
    view->ShowFrame(data, width, height, bytesPerLine, pixelFormat);
    ++framesShown;
    return true;
}

bool PreviewWindow::ShowNV12Frame(const uchar* luma, const uchar* chroma, qint64 time)
{
    if (SkipBeforeStart(time))
        return true;
    const QSize size = FrameSize();
    if (!size.isValid() || !luma || !chroma)
        return false;
    // The NV12 call carries no dimensions, so the size told through SetFrameSize is used.
    view->ShowNV12(luma, chroma, size.width(), size.height());
    ++framesShown;
    return true;
}

QGraphicsVideoItem* PreviewWindow::GraphicsVideoItem()
{
    return view->mediaItem();
}

void PreviewWindow::SetVideoSize(QSizeF s, bool mirror, bool upsidedwn)
{
    view->setVideoSize(s, mirror, upsidedwn);
    // A standalone window is capped at the video size; an empty size leaves the previous cap.
    if (Standalone() && !s.isEmpty())
        setMaximumSize(s.toSize());
}

void PreviewWindow::nativeSizeChanged(QSizeF s)
{
    // Fractional native sizes are rounded, so 639.5 becomes 640.
    SetFrameSize(qRound(s.width()), qRound(s.height()));
}

void PreviewWindow::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    const QSize size = FrameSize();
    // Re-sends the known frame size so the view re-fits the picture to the new window size.
    if (size.isValid())
        Q_EMIT setVideoSize(QSizeF(size), false, false);
}

void PreviewWindow::showEvent(QShowEvent* event)
{
    if (Standalone()) {
        // The stored rectangle is not applied over a maximised window.
        if (!isMaximized())
            FitRectToScreen(this, windowRect);
        const QSize preferred = view->preferredSize();
        if (preferred.isValid() && !preferred.isEmpty())
            setMaximumSize(preferred);
    }
    QDialog::showEvent(event);
}

void PreviewWindow::hideEvent(QHideEvent* event)
{
    StoreGeometry();
    QDialog::hideEvent(event);
}
