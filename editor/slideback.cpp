/*
 * Paints the grey outside parts, the green selection and the red cursor line, then lays the
 * translucent progress bar over all of them. The selection, the cursor and the progress bar are
 * each scaled to the widget width.
 */
#include "editor/slideback.h"

#include <QPainter>

namespace {

const QColor kOutside(128, 128, 128);
const QColor kSelection(136, 168, 136);
const QColor kProgress(49, 122, 255, 180);

} // namespace

slideback::slideback(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("sliderback"));
}

void slideback::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // 64-bit, so the width times a progress count in the renderer's unit stays within range.
    const int64_t w = width();
    const int h = height();
    if (selectionLength != 0) {
        // For example, with w = 500 and selectionStart = 200, x0 = 500 * 200 / 1000 = 100.
        const int x0 = int(w * selectionStart / slideback::kScale);
        const int selW = int(w * selectionLength / slideback::kScale);
        if (selectionStart > 0)
            painter.fillRect(QRect(0, 0, x0, h), kOutside);
        painter.fillRect(QRect(x0, 0, selW, h), kSelection);
        if (selectionStart + selectionLength < slideback::kScale)
            painter.fillRect(QRect(x0 + selW, 0, int(w) - x0 - selW, h), kOutside);
        const int x = int(w * cursor / slideback::kScale);
        if (x >= 0) {
            painter.setPen(Qt::red);
            painter.drawLine(x, 0, x, h);
        }
    }
    if (progressTotal != 0)
        painter.fillRect(QRect(0, 0, int(w * progressDone / progressTotal), h), kProgress);
}
