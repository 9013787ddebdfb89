// The incoming-call dialog, the ask-to-call dialog and the about box as a
// reporter sees them: each shown, waited for until it is on screen, and its
// picture taken from the screen. Offscreen the picture is the window's own
// rendering; on a virtual X display (screenshot_dialogs.sh) it is the
// display's, kept in ZUVO_SCREENSHOT_DIR. Each picture must show its texts
// and images: neither blank nor off screen.
#include "app/about.h"
#include "app/asktocall.h"
#include "app/callwarning.h"
#include "app/xplatform.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

namespace {

// Distinct colours in a picture: a blank or single-colour one has few.
int Colours(const QImage& image)
{
    std::set<QRgb> seen;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            seen.insert(image.pixel(x, y));
    return int(seen.size());
}

QImage Picture(QWidget* window)
{
    const bool display = QGuiApplication::platformName() == QLatin1String("xcb");
    if (!display)
        return window->grab().toImage();
    QScreen* screen = window->screen();
    const QRect frame = window->frameGeometry();
    return screen->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).toImage();
}

void Check(QWidget* window, const char* name, int minColours)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window, 10000)) << name;
    QCoreApplication::processEvents();
    const QRect area = window->screen()->availableGeometry();
    EXPECT_TRUE(area.contains(window->frameGeometry())) << name << " lies off screen";
    // Every label and button shows its whole text.
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (!label->isVisible() || label->text().isEmpty())
            continue;
        // Wrapped labels break at words: their longest word must fit.
        int need = 0;
        for (const QString& line : label->text().split('\n'))
            for (const QString& part : label->wordWrap() ? line.split(' ') : QStringList{line})
                need = std::max(need, label->fontMetrics().horizontalAdvance(part));
        const int room = std::min(label->width(), window->width() - label->x());
        EXPECT_GE(room, need) << name << ": " << label->text().toStdString();
    }
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
        if (!button->isVisible() || button->text().isEmpty())
            continue;
        EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(button->text()))
            << name << ": " << button->text().toStdString();
    }
    const QImage image = Picture(window);
    ASSERT_FALSE(image.isNull()) << name;
    EXPECT_GE(Colours(image), minColours) << name << " looks blank";
    const QByteArray folder = qgetenv("ZUVO_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        QDir().mkpath(QString::fromLocal8Bit(folder));
        EXPECT_TRUE(image.save(QString::fromLocal8Bit(folder) + '/' + QLatin1String(name) + ".png")) << name;
    }
}

} // namespace

TEST(DialogPictures, IncomingCall)
{
    xplatform notifier;
    notifier.ringtoneFile = QStringLiteral("/nonexistent/ringtone.wav"); // a picture, not a ring
    notifier.ShowNotification(CallNoticeRing, QStringLiteral("Studio 2 <sip:studio2@broadcast.example>"),
                              ProtocolSip);
    Check(notifier.dialog(), "callwarning", 8);
    notifier.ShowNotification(CallNoticeEnded, QString(), ProtocolSip);
    // The dialog closed with the call. Until the display has taken it down it
    // still counts as exposed: shown again for the next call before then, its
    // picture was taken before the display showed it again (blank).
    ASSERT_TRUE(QTest::qWaitFor([&] { return !notifier.dialog()->windowHandle()->isExposed(); }, 10000));
    notifier.ShowNotification(CallNoticeRing, QStringLiteral("Relay desk"), ProtocolRelay);
    Check(notifier.dialog(), "callwarning-relay", 8);
    notifier.ShowNotification(CallNoticeEnded, QString(), ProtocolSip);
    notifier.Release();
}

TEST(DialogPictures, AskToCall)
{
    asktocall dialog;
    dialog.setWindowTitle(QStringLiteral("ZUVO LIVE SE"));
    dialog.SetMessage(QStringLiteral("Added to station list:\nStudio Köln\nstudio.example:5004 (RTP)"));
    dialog.show();
    Check(&dialog, "asktocall", 8);
}

TEST(DialogPictures, AboutBox)
{
    about box;
    box.show();
    Check(&box, "about", 40);
}
