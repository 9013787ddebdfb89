// Keeping windows on a screen: a stored window rectangle may name a screen
// that is gone (a projector unplugged, a smaller laptop screen), so every
// window that restores its rectangle places itself through FitRectToScreen.
#pragma once
#include <QRect>

class QScreen;
class QSettings;
class QWidget;

// The rectangle moved and cut to lie inside available (the screen's area
// without task bars), at least 10 x 10. Pure, for tests.
QRect FitRectInArea(QRect rectangle, const QRect& available);

// The rectangle moved down, where its top lies above the topmost edge a
// dialog's title bar can still be grabbed at (20 pixels).
QRect BelowTopmostEdge(QRect rectangle);

// The screen holding point, or the primary screen when no screen holds it.
QScreen* ScreenAtPoint(const QPoint& point);

// Places window's frame at the fitted rectangle's top-left corner and sizes
// the window so that its frame gets the fitted rectangle's size.
void FitRectToScreen(QWidget* window, QRect rectangle);

// A window's stored rectangle under key (the window's GeometryKey,
// geometrykeys.h) in the window's settings store: Store writes the frame rectangle; Restore
// places the window there, kept on a screen, and does nothing when none is
// stored.
void StoreWindowRect(QSettings& settingsStore, const QWidget* window, const char* key);
void RestoreWindowRect(const QSettings& settingsStore, QWidget* window, const char* key);
