/*
 * Keeps stored window rectangles on a screen: the frame rectangle is saved under a key, and on
 * restore the screen under its top-left corner is chosen and the rectangle is clamped into that
 * screen's available area.
 */
#include "windowbase/windowplacement.h"

#include "windowbase/processvalues.h"

#include <QSettings>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {
// A window smaller than this cannot be grabbed again once placed.
constexpr int kMinimumWindowSide = 10;
constexpr int kTopmostWindowEdge = 20;
} // namespace

QRect BelowTopmostEdge(QRect rectangle)
{
    if (rectangle.top() < kTopmostWindowEdge)
        rectangle.moveTop(kTopmostWindowEdge);
    return rectangle;
}

QRect FitRectInArea(QRect r, const QRect& area)
{
    if (r.width() < kMinimumWindowSide)
        r.setWidth(kMinimumWindowSide);
    if (r.height() < kMinimumWindowSide)
        r.setHeight(kMinimumWindowSide);
    // For example, with an area 1920 wide and r at left 1900, width 100: right is 1999, past 1919,
    // so left becomes 1919 - 100 = 1819.
    if (area.contains(r, true))
        return r;
    // QRect's right() and bottom() are inclusive, as the checks below expect.
    if (r.right() > area.right())
        r.moveLeft(area.right() - r.width());
    if (r.bottom() > area.bottom())
        r.moveTop(area.bottom() - r.height());
    if (r.left() < area.left())
        r.moveLeft(area.left());
    if (r.top() < area.top())
        r.moveTop(area.top());
    // Sizes are cut only after the moves, so an oversized rectangle ends with its top-left at the
    // area's and loses its far edges.
    if (r.width() > area.width())
        r.setWidth(area.width());
    if (r.height() > area.height())
        r.setHeight(area.height());
    return r;
}

QScreen* ScreenAtPoint(const QPoint& point)
{
    QScreen* screen = QGuiApplication::screenAt(point);
    return screen ? screen : QGuiApplication::primaryScreen();
}

void FitRectToScreen(QWidget* window, QRect rectangle)
{
    if (!window)
        return;
    QScreen* screen = ScreenAtPoint(rectangle.topLeft());
    if (screen)
        rectangle = FitRectInArea(rectangle, screen->availableGeometry());
    window->move(rectangle.topLeft());
    // Resize takes the client size, so the frame's extra is subtracted to make the frame match the
    // stored frame rectangle.
    const QSize frameExtra = window->frameGeometry().size() - window->geometry().size();
    window->resize(rectangle.size() - frameExtra);
}

void StoreWindowRect(QSettings& settingsStore, const QWidget* window, const char* key)
{
    if (window)
        settingsStore.setValue(QLatin1String(key), window->frameGeometry());
}

void RestoreWindowRect(const QSettings& settingsStore, QWidget* window, const char* key)
{
    if (!window)
        return;
    const QRect stored = settingsStore.value(QLatin1String(key)).toRect();
    // A missing key reads as a null, invalid rectangle, so the window stays where it is.
    if (stored.isValid())
        FitRectToScreen(window, stored);
}
