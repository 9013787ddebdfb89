/*
 * Wraps a ViewFinder in a camera dialog whose frame rectangle is read from the settings store at
 * construction, fitted to the screen on each show, and written back on hide or on destruction
 * while visible. On each show the window is also capped at the viewfinder's preferred size.
 */
#include "video/showviewfinder.h"

#include "video/viewfinder.h"
#include "windowbase/geometrykeys.h"
#include "windowbase/processvalues.h"
#include "windowbase/windowplacement.h"

#include <QSettings>
#include <QVBoxLayout>

namespace {
// The first place of the window: this far right of its parent.
constexpr int kBesideParent = 20;
} // namespace

ShowViewFinder::ShowViewFinder(QSettings& settings, QWidget* parent) : QDialog(parent), settingsStore(settings)
{
    setObjectName(QStringLiteral("ShowViewFinder"));
    setWindowTitle(tr("Camera"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint);
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setContentsMargins(0, 0, 0, 0);
    viewFinder_ = new ViewFinder(settingsStore, this);
    layout->addWidget(viewFinder_);
    setSizeGripEnabled(true);
    resize(320, 240);
    QRect fallback(0, 0, 640, 480);
    if (parent) {
        // With a parent, the fallback takes the frame size after the 320x240 resize and moves to
        // 20 pixels right of the parent's frame top-right. Without one it is 640x480 at the
        // origin.
        fallback = frameGeometry();
        fallback.moveTopLeft(parent->frameGeometry().topRight() + QPoint(kBesideParent, 0));
    }
    // A stored rectangle always wins over the fallback.
    lastRect = settingsStore.value(QLatin1String(GeometryKey::ShowViewFinder), fallback).toRect();
}

ShowViewFinder::~ShowViewFinder()
{
    if (isVisible())
        StoreGeometry();
}

void ShowViewFinder::StoreGeometry()
{
    // While maximised the previous unmaximised rectangle is what gets stored.
    if (!isMaximized())
        lastRect = frameGeometry();
    settingsStore.setValue(QLatin1String(GeometryKey::ShowViewFinder), lastRect);
}

void ShowViewFinder::hideEvent(QHideEvent* event)
{
    StoreGeometry();
    QDialog::hideEvent(event);
}

void ShowViewFinder::showEvent(QShowEvent* event)
{
    if (!isMaximized())
        FitRectToScreen(this, lastRect);
    const QSize preferred = viewFinder_->preferredSize();
    // An invalid preferred size leaves the maximum size unchanged.
    if (preferred.isValid())
        setMaximumSize(preferred);
    QDialog::showEvent(event);
}
