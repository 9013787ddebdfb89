// What the live panel's tests share: the panel's form on a plain widget,
// shown offscreen and laid out, and the folder the tests' pictures go to.
#pragma once
#include "ui_livewindow.h"

#include <QDir>
#include <QPixmap>
#include <QTest>
#include <QString>
#include <QWidget>

#include <memory>

namespace livetest {

struct Panel {
    QWidget widget;
    Ui::LiveWindow ui;
    bool exposed = false;
    Panel()
    {
        ui.setupUi(&widget);
        widget.show();
        // Exposed, so that a repaint paints at once.
        exposed = QTest::qWaitForWindowExposed(&widget);
        for (QLayout* layout : widget.findChildren<QLayout*>())
            layout->activate();
    }
};

// Keeps a picture in screenshots/ of the test's working folder (the build's
// tests/app folder); true when written.
inline bool KeepPicture(const QPixmap& picture, const QString& name)
{
    QDir().mkpath(QStringLiteral("screenshots"));
    return picture.save(QStringLiteral("screenshots/") + name, "PNG");
}

} // namespace livetest
