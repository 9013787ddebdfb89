#include "video/previewwindow.h"

#include "app/windowplacement.h"


namespace {
const char kGeometryKey[] = "Geometry/VideoPreview";
}

PreviewWindow::PreviewWindow(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("PreviewWindow"));
    setWindowTitle(tr("Video"));
    resize(320, 180);
}

PreviewWindow::~PreviewWindow()
{
    if (isVisible())
        StoreGeometry();
}

void PreviewWindow::SetFrameSize(int width, int height)
{
    frameWidth = width;
    frameHeight = height;
}

bool PreviewWindow::ShowFrame(const uchar* data, int width, int height, int, int, qint64)
{
    if (!data || width <= 0 || height <= 0)
        return false;
    ++framesShown;
    return true;
}

bool PreviewWindow::ShowNV12Frame(const uchar* luma, const uchar* chroma, qint64)
{
    if (!luma || !chroma)
        return false;
    ++framesShown;
    return true;
}

void PreviewWindow::StoreGeometry()
{
    StoreWindowRect(this, kGeometryKey);
}

void PreviewWindow::hideEvent(QHideEvent* event)
{
    StoreGeometry();
    QDialog::hideEvent(event);
}

void PreviewWindow::showEvent(QShowEvent* event)
{
    RestoreWindowRect(this, kGeometryKey);
    QDialog::showEvent(event);
}
