// FitRectToScreen: stored rectangles brought back onto the screen.
#include "windowbase/windowplacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

// FitRectInArea: a rectangle past an edge moves so that its x is the area's right() minus its
// width, e.g. 799 - 320 = 479, one short of flush.
TEST(FitRect, InsideTheArea)
{
    const QRect area(0, 0, 800, 600);
    struct Case {
        const char* what;
        QRect in;
        QRect out;
    } cases[] = {
        {"inside stays", QRect(100, 100, 320, 482), QRect(100, 100, 320, 482)},
        {"5 x 5 grows to 10 x 10", QRect(50, 50, 5, 5), QRect(50, 50, 10, 10)},
        {"beyond the right edge moves left", QRect(700, 10, 320, 200), QRect(479, 10, 320, 200)},
        {"below the bottom moves up", QRect(10, 500, 320, 200), QRect(10, 399, 320, 200)},
        {"left of the area moves right", QRect(-50, 10, 100, 100), QRect(0, 10, 100, 100)},
        {"above the area moves down", QRect(10, -30, 100, 100), QRect(10, 0, 100, 100)},
        {"wider than the area: left edge, cut to its width", QRect(100, 10, 1000, 100), QRect(0, 10, 800, 100)},
        {"higher than the area: top edge, cut to its height", QRect(10, 50, 100, 900), QRect(10, 0, 100, 600)},
        {"on the right edge: not beyond it, so it stays", QRect(480, 0, 320, 100), QRect(480, 0, 320, 100)},
    };
    // Each case is checked on its own against the 800 x 600 area; the what text names the failing
    // one.
    for (const Case& c : cases)
        EXPECT_EQ(FitRectInArea(c.in, area), c.out) << c.what;

    // An area that does not start at 0 (a second screen to the right).
    const QRect right(1920, 0, 1280, 1024);
    // With the area starting at x 1920, its right() is 3199, so 3199 - 320 gives 2879.
    EXPECT_EQ(FitRectInArea(QRect(3100, 100, 320, 482), right), QRect(2879, 100, 320, 482));
}

// A stored place lying on no screen at all must land on the primary screen's available area with
// its size kept.
TEST(FitRect, WindowOnNoScreenComesToThePrimary)
{
    QWidget window;
    window.resize(200, 150);
    const QRect lost(-5000, -5000, 200, 150);
    FitRectToScreen(&window, lost);
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(available.contains(window.frameGeometry().topLeft()));
    EXPECT_EQ(window.frameGeometry().size(), QSize(200, 150));
    // ScreenAtPoint falls back to the primary screen for a point that lies on no screen.
    EXPECT_EQ(ScreenAtPoint(lost.topLeft()), QGuiApplication::primaryScreen());
}
