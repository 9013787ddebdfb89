/*
 * Draws the level curve of one item or of a whole playlist in fixed time steps, and keeps the
 * cursor, the selection (start, end) and the visible range (first, windowWidth) in those steps.
 * MakePeaks turns each item's level bytes into one peak per step plus itemStarts, the items'
 * running step offsets. SetItems adopts them, gives partless items a part spanning the whole item
 * and reads the selection from a single item's first part. Kick, JumpMark, the mouse and Zoom
 * change the positions and announce them through NewTime, NewLength, Clicked and NewZoomDisplay,
 * while MirrorSelection writes a single item's selection back to its part in samples. Painting
 * draws the item bands with the selection raised, a cached curve rebuilt only when the size or the
 * view changes, and a red cursor line.
 */
#include "editor/envelope.h"

#include <QColor>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {

// Levels below this lie on the straight ramp of LevelToTenthDb.
constexpr int kRampLevels = 8;
constexpr int kBottomTenthDb = -380;

// Built once, on first use, as a function-local static. Levels below kRampLevels step by 10 from
// -380 (0 gives -380, 7 gives -310); from 8 up the value is 200·log10(level/255) cut towards zero,
// so 8 gives -300, 128 gives -59 and 255 gives 0.
const std::array<int32_t, 256>& TenthDbTable()
{
    static const std::array<int32_t, 256> table = [] {
        std::array<int32_t, 256> t{};
        for (int v = 0; v < 256; ++v)
            t[size_t(v)] = v < kRampLevels ? kBottomTenthDb + 10 * v
                                           : int32_t(200.0 * std::log10(double(v) / 255.0)); // truncates towards 0
        return t;
    }();
    return table;
}

// Band colours: items alternate between two greys; a selected playlist row is
// lighter; the selected stretch of a band has its green raised.
const QColor kBandEven(128, 128, 128);
const QColor kBandOdd(136, 136, 136);
const QColor kBandRowSelected(176, 176, 176);
constexpr int kSelectionGreen = 32;
// Pixels either side of the press point that a drag must leave before it
// moves the selection's end.
constexpr int kDragDeadZone = 2;

// Raises only the green, capped at 255: grey 128 becomes (128, 160, 128).
QColor Selected(const QColor& band)
{
    return QColor(band.red(), std::min(255, band.green() + kSelectionGreen), band.blue());
}

// Keeps a column far outside the drawing from overflowing a QRect.
int ClampColumn(int64_t column, int drawW)
{
    return int(std::clamp<int64_t>(column, -2, int64_t(drawW) + 2));
}

// Fills the columns from..to across the full height; nothing when the clamped range is empty or
// reversed.
void FillColumns(QPainter& painter, int64_t from, int64_t to, int drawW, int drawH, const QColor& colour)
{
    const int x0 = ClampColumn(from, drawW);
    const int x1 = ClampColumn(to, drawW);
    if (x1 > x0)
        painter.fillRect(QRect(x0, 0, x1 - x0, drawH), colour);
}

} // namespace

int32_t LevelToTenthDb(int level)
{
    // Out-of-range levels are clamped into 0..255 before the lookup.
    return TenthDbTable()[size_t(std::clamp(level, 0, 255))];
}

Envelope::Envelope(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("env"));
    // The single-shot timer lets on_envslider_valueChanged merge scroll repaints into one update.
    repaintTimer.setSingleShot(true);
    connect(&repaintTimer, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    // Builds the level table now rather than during the first paint.
    TenthDbTable();
}

Envelope::~Envelope() = default;

int32_t Envelope::SamplesPerStep(const PlaylistItem& item)
{
    // Integer division: a rate that doesn't divide evenly loses the rest, and a rate below
    // kStepsPerSecond gives 0.
    return item.sampleRate / kStepsPerSecond;
}

// Whole steps only: 441000 samples at 441 per step give 1000; a zero step size or sample count
// gives 0.
int32_t Envelope::StepsOf(const PlaylistItem& item)
{
    const int32_t perStep = SamplesPerStep(item);
    if (perStep <= 0 || item.totalSamples <= 0)
        return 0;
    return int32_t(uint32_t(item.totalSamples) / uint32_t(perStep));
}

Envelope::Peaks Envelope::MakePeaks(const PlaylistItem* shown, int shownCount, int index)
{
    Peaks made;
    int count = shown ? std::max(shownCount, 0) : 0;
    // A nonnegative index picks that single item, or item 0 when it is out of range.
    if (index >= 0 && count > 0) {
        shown = &shown[index < count ? index : 0];
        count = 1;
    }
    if (count <= 0)
        return made;
    // Holds count+1 running offsets, so item i spans itemStarts[i] to itemStarts[i+1] and the last
    // entry is the total.
    made.itemStarts.resize(size_t(count) + 1, 0);
    int64_t sum = 0;
    for (int i = 0; i < count; ++i) {
        // Positions are int32 steps: a list longer than that (about
        // 1.3 years) shows its first two billion steps.
        sum = std::min<int64_t>(sum + StepsOf(shown[i]), std::numeric_limits<int32_t>::max());
        made.itemStarts[size_t(i) + 1] = int32_t(sum);
    }
    const int32_t total = made.itemStarts.back();
    if (total <= 0)
        return made;
    made.peaks.assign(size_t(total), 0);
    for (int i = 0; i < count; ++i) {
        const PlaylistItem& item = shown[i];
        const int32_t steps = made.itemStarts[size_t(i) + 1] - made.itemStarts[size_t(i)];
        const int64_t levelBytes = item.levelData ? std::max(item.levelBytes, 0) : 0;
        int64_t from = 0;
        uint16_t* out = made.peaks.data() + made.itemStarts[size_t(i)];
        // Each step takes the highest byte of its even share of the level data: 10 bytes over 4
        // steps split at 2, 5, 7 and 10. With fewer bytes than steps some shares are empty, and
        // those steps get 0.
        for (int32_t j = 0; j < steps; ++j) {
            const int64_t to = (int64_t(j) + 1) * levelBytes / steps;
            uint8_t peak = 0;
            for (int64_t b = from; b < to; ++b)
                peak = std::max(peak, item.levelData[b]);
            out[j] = peak;
            from = std::max(from, to);
        }
    }
    return made;
}

void Envelope::SetItems(PlaylistItem* newItems, int newCount, int index)
{
    // Makes the peaks here, then goes the same way as a caller that made them beforehand.
    SetItems(newItems, newCount, index, MakePeaks(newItems, newCount, index));
}

void Envelope::SetItems(PlaylistItem* newItems, int newCount, int index, Peaks&& made)
{
    // Each call starts over: rows, cursor, selection and zoom are reset and the cached curve is
    // dropped.
    selectedRows.clear();
    curveValid = false;
    cursor = 0;
    items = newItems;
    count = newItems ? std::max(newCount, 0) : 0;
    // Same single-item pick as MakePeaks, so peaks made with the same index fit.
    if (index >= 0 && count > 0) {
        items = &newItems[index < count ? index : 0];
        count = 1;
    }
    total = 0;
    start = end = 0;
    // Peaks made for other items than these are made again.
    if (made.itemStarts.size() != (count > 0 ? size_t(count) + 1 : 0) ||
        (count > 0 && made.peaks.size() != size_t(std::max(made.itemStarts.back(), 0))))
        made = MakePeaks(items, count, -1);
    itemStarts = std::move(made.itemStarts);
    peaks = std::move(made.peaks);
    if (count > 0)
        total = itemStarts.back();
    if (total > 0) {
        for (int i = 0; i < count; ++i) {
            PlaylistItem& item = items[i];
            const int32_t steps = itemStarts[size_t(i) + 1] - itemStarts[size_t(i)];
            // An item with no parts gets one spanning all its whole steps, in samples, so the
            // reads of parts[0] below find one.
            if (item.partCount <= 0 || !item.parts) {
                delete[] item.parts;
                item.parts = new FilePart[1];
                item.partCount = 1;
                item.parts[0].start = 0;
                item.parts[0].end = int32_t(int64_t(steps) * SamplesPerStep(item));
            }
        }
        // A single item takes its selection from its first part, turned into steps and kept within
        // 0..total with end not before start; a list selects everything.
        if (count == 1) {
            const int32_t perStep = SamplesPerStep(items[0]);
            start = std::clamp(items[0].parts[0].start / perStep, 0, total);
            end = std::clamp(items[0].parts[0].end / perStep, start, total);
        } else {
            start = 0;
            end = total;
        }
    }
    // The length goes out negated, as start minus end; Edit::Envelope_NewLength shows its size and
    // writes nothing back for a negative value.
    Q_EMIT NewLength(qlonglong(start - end) * kStepMs);
    // The view starts fully zoomed out, with every step visible.
    windowWidth = total;
    first = 0;
    Q_EMIT NewZoomDisplay(0, total, total);
    update();
}

void Envelope::SetSelectedRows(const QModelIndexList& rows)
{
    selectedRows.clear();
    // Only the row numbers are kept; PaintBands matches them against band indices.
    for (const QModelIndex& index : rows)
        selectedRows.append(index.row());
    update();
}

void Envelope::MirrorSelection()
{
    // Only a single shown item with a part carries the selection.
    if (count != 1 || !items || !items[0].parts || items[0].partCount < 1)
        return;
    const int32_t perStep = SamplesPerStep(items[0]);
    // Steps are turned back into samples, multiplied in 64 bits.
    items[0].parts[0].start = int32_t(int64_t(start) * perStep);
    items[0].parts[0].end = int32_t(int64_t(end) * perStep);
}

void Envelope::Kick(int n)
{
    // Kick(0) moves nothing and only announces the time, which Edit uses to refresh its counters.
    if (n == 0) {
        Q_EMIT NewTime();
        return;
    }
    // A cursor on an edge drags that edge n steps, clamped to 0..total, pushing the other edge
    // along so start never passes end; the start wins when both edges sit on the cursor. Elsewhere
    // only the cursor moves.
    if (cursor == start) {
        start = int32_t(std::clamp<int64_t>(int64_t(start) + n, 0, total));
        if (end < start)
            end = start;
        cursor = start;
        MirrorSelection();
        Q_EMIT NewLength(qlonglong(end - start) * kStepMs);
    } else if (cursor == end) {
        end = int32_t(std::clamp<int64_t>(int64_t(end) + n, 0, total));
        if (end < start)
            start = end;
        cursor = end;
        MirrorSelection();
        Q_EMIT NewLength(qlonglong(end - start) * kStepMs);
    } else {
        cursor = int32_t(std::clamp<int64_t>(int64_t(cursor) + n, 0, total));
    }
    Q_EMIT NewTime();
    update();
}

void Envelope::JumpMark(int n)
{
    // With start 100 and end 300, forward goes 50 → 100 → 300 → total and backward from past 300
    // goes 300 → 100 → 0; n of 0 goes to start.
    if (n > 0)
        cursor = cursor < start ? start : cursor < end ? end : total;
    else if (n < 0)
        cursor = end < cursor ? end : start < cursor ? start : 0;
    else
        cursor = start;
    EnsureCursorVisible();
    Q_EMIT NewTime();
    update();
}

void Envelope::EnsureCursorVisible()
{
    // A cursor left of the view is centred; one right of it lands a quarter in from the left. The
    // result is held within 0..total-windowWidth: width 400, total 1100 and cursor 1000 give 900,
    // then 700.
    if (cursor < first)
        first = cursor - windowWidth / 2;
    if (int64_t(first) + windowWidth < cursor)
        first = cursor - windowWidth / 4;
    if (first < 0)
        first = 0;
    if (int64_t(first) + windowWidth > total)
        first = std::max(total - windowWidth, 0);
    // The scrollbar is told even when nothing moved.
    Q_EMIT NewZoomDisplay(first, total, windowWidth);
}

void Envelope::SetPlayPosition(qlonglong ms)
{
    // ms is cut to whole steps and clamped to the envelope.
    const int32_t step = int32_t(std::clamp<qlonglong>(ms / kStepMs, 0, total));
    if (step == cursor)
        return;
    const int oldColumn = XOfTick(cursor);
    cursor = step;
    // While hidden, only the cursor value changes and nothing is drawn.
    if (isHidden())
        return;
    // With the new place in view only the strip between the old and new columns repaints, offset
    // by kMargin; otherwise the view scrolls to it.
    if (first <= step && int64_t(step) < int64_t(first) + windowWidth) {
        const int newColumn = XOfTick(step);
        const int left = std::min(oldColumn, newColumn);
        const int right = std::max(oldColumn, newColumn);
        update(QRect(left + kMargin, 0, right - left + 1, height()));
    } else {
        EnsureCursorVisible();
        update();
    }
}

// Unlike SetPlayPosition, repaints the whole widget once the cursor moved.
void Envelope::SetCursorMs(qlonglong ms)
{
    const int32_t step = int32_t(std::clamp<qlonglong>(ms / kStepMs, 0, total));
    if (step == cursor)
        return;
    cursor = step;
    if (isHidden())
        return;
    if (step < first || int64_t(step) > int64_t(first) + windowWidth - 1)
        EnsureCursorVisible();
    update();
}

// Columns are relative to the drawing area: drawW 800 over 400 visible steps from first 100 puts
// step 150 at column 100; steps left of the view give negative columns.
int64_t Envelope::ColumnOf(int64_t step) const
{
    const int drawW = DrawingWidth();
    if (windowWidth <= 0 || drawW <= 0)
        return 0;
    return (step - first) * drawW / windowWidth;
}

int32_t Envelope::TickAtX(int x) const
{
    // Reverses ColumnOf for a widget x: presses at or left of the margin give 0, and the result is
    // capped at total.
    const int drawW = DrawingWidth();
    if (count == 0 || x <= kMargin)
        return 0;
    if (drawW <= 0)
        return std::min(first, total);
    const int64_t step = int64_t(x - kMargin) * windowWidth / drawW + first;
    return int32_t(std::min<int64_t>(step, total));
}

int Envelope::XOfTick(int32_t step) const
{
    // -1 marks a step outside the view, which Zoom reads as no column to hold.
    if (step < first || int64_t(step) > int64_t(first) + windowWidth)
        return -1;
    return int(ColumnOf(step));
}

void Envelope::Zoom(int direction)
{
    // Halves or doubles the visible steps and keeps the cursor's column when it is in view: drawW
    // 800, width 1600, first 0 and cursor 400 (column 200) zoom in to width 800 from first 200, so
    // the cursor stays at column 200. Zooming in stops once a step is four pixels wide, the width
    // stays at least drawW/8 and 1, and a width past total shows everything.
    const int drawW = DrawingWidth();
    if (total == 0 || drawW <= 0)
        return;
    if (direction > 0 && windowWidth <= drawW / 4)
        return;
    const int column = XOfTick(cursor);
    int64_t width = direction > 0 ? windowWidth / 2 : int64_t(windowWidth) * 2;
    width = std::max<int64_t>({width, drawW / 8, 1});
    int64_t newFirst = first;
    if (column >= 0)
        newFirst = std::max<int64_t>(cursor - int64_t(column) * width / drawW, 0);
    if (newFirst + width > total) {
        newFirst = total - width;
        if (newFirst < 0) {
            newFirst = 0;
            width = total;
        }
    }
    first = int32_t(newFirst);
    windowWidth = int32_t(width);
    EnsureCursorVisible();
    update();
}

void Envelope::mousePressEvent(QMouseEvent* me)
{
    // The press moves the cursor and announces it through Clicked; startPending makes the first
    // drag move fix the selection start here.
    pressX = me->x();
    cursor = TickAtX(pressX);
    Q_EMIT Clicked(qlonglong(cursor) * kStepMs);
    update();
    startPending = true;
}

void Envelope::mouseMoveEvent(QMouseEvent* me)
{
    // Only drags with the left button alone count.
    if (me->buttons() != Qt::LeftButton)
        return;
    // The first move fixes start at the pressed step even inside the dead zone, pulling end along.
    if (startPending) {
        start = cursor;
        if (end < start)
            end = start;
        update();
        MirrorSelection();
        Q_EMIT NewLength(qlonglong(end - start) * kStepMs);
        startPending = false;
    }
    // Within two pixels of the press the end stays put, so a slightly moving click selects
    // nothing.
    if (std::abs(me->x() - pressX) <= kDragDeadZone)
        return;
    // Past that, cursor and end follow the mouse, and dragging left of start pulls start along, so
    // the selection never inverts.
    cursor = end = TickAtX(me->x());
    if (cursor < start)
        start = cursor;
    update();
    MirrorSelection();
    Q_EMIT NewLength(qlonglong(end - start) * kStepMs);
}

void Envelope::BuildCurve(int drawW, int drawH)
{
    // Records the size and view the path is built for, so paintEvent can tell when it is stale.
    curve = QPainterPath();
    curveW = drawW;
    curveH = drawH;
    curveFirst = first;
    curveWidth = windowWidth;
    curveValid = true;
    if (total <= 0 || drawW <= 0 || windowWidth <= 0)
        return;
    const int64_t bottom = LevelToTenthDb(0);
    // Scales each level's tenth-dB value against the bottom: 255 (0) lies at the top, 0 (-380) at
    // drawH and 128 (-59) about 16% down.
    auto y = [&](int v) { return double(int64_t(drawH) * LevelToTenthDb(v) / bottom); };
    bool started = false;
    auto add = [&](double x, int v) {
        if (!started)
            curve.moveTo(x, y(v));
        else
            curve.lineTo(x, y(v));
        started = true;
    };
    // With no more steps than pixels, one point per step at its column; otherwise one point per
    // pixel column holding the highest peak of its steps, each column taking at least one step.
    if (windowWidth <= drawW) {
        for (int64_t i = 0; i < windowWidth && first + i < total; ++i)
            add(double(i * drawW / windowWidth), peaks[size_t(first + i)]);
    } else {
        for (int64_t i = 0; i < drawW; ++i) {
            const int64_t from = first + i * windowWidth / drawW;
            const int64_t to = std::min<int64_t>(std::max(first + (i + 1) * windowWidth / drawW, from + 1), total);
            if (from >= total)
                break;
            uint16_t peak = 0;
            for (int64_t s = from; s < to; ++s)
                peak = std::max(peak, peaks[size_t(s)]);
            add(double(i), peak);
        }
    }
}

void Envelope::PaintBands(QPainter& painter, int drawW, int drawH)
{
    for (int b = 0; b < count; ++b) {
        const int64_t bandStart = itemStarts[size_t(b)];
        const int64_t bandEnd = itemStarts[size_t(b) + 1];
        // Bands wholly outside the view are skipped.
        if (bandEnd < first || bandStart > int64_t(first) + windowWidth)
            continue;
        const QColor band = selectedRows.contains(b) ? kBandRowSelected : (b % 2 == 0 ? kBandEven : kBandOdd);
        const QColor picked = Selected(band);
        const int64_t x0 = ColumnOf(bandStart);
        const int64_t x1 = x0 + (bandEnd - bandStart) * drawW / windowWidth;
        const int64_t selX0 = ColumnOf(start);
        const int64_t selX1 = ColumnOf(end);
        // Three cases: the selection starts in this band (band, picked stretch, band, with at
        // least one picked column so an empty selection still shows); it started earlier and runs
        // into the band (picked up to the selection end or the band end); or it misses the band.
        if (start >= bandStart && start < bandEnd) {
            FillColumns(painter, x0, selX0, drawW, drawH, band);
            if (end < bandEnd) {
                FillColumns(painter, selX1, x1, drawW, drawH, band);
                FillColumns(painter, selX0, std::max(selX1, selX0 + 1), drawW, drawH, picked);
            } else {
                FillColumns(painter, selX0, x1, drawW, drawH, picked);
            }
        } else if (start < bandStart && end > bandStart) {
            const int64_t split = std::min(x1, selX1);
            if (x1 - split >= 1)
                FillColumns(painter, split, x1, drawW, drawH, band);
            FillColumns(painter, x0, split, drawW, drawH, picked);
        } else {
            FillColumns(painter, x0, x1, drawW, drawH, band);
        }
    }
}

void Envelope::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    // A zero width means no items have been set yet.
    if (windowWidth == 0)
        return;
    const int drawW = DrawingWidth();
    const int drawH = DrawingHeight();
    if (drawW <= 0 || drawH <= 0)
        return;
    QPainter painter(this);
    // Drawing starts inside the margin, so every column below is relative to it.
    painter.translate(kMargin, kMargin);
    if (count > 0)
        PaintBands(painter, drawW, drawH);
    if (total > 0) {
        // The curve is reused until the size, the first step or the width changes, or SetItems
        // drops it.
        if (!curveValid || curveW != drawW || curveH != drawH || curveFirst != first || curveWidth != windowWidth)
            BuildCurve(drawW, drawH);
        painter.setPen(QPen(Qt::black, 1));
        painter.drawPath(curve);
    }
    // The cursor line is drawn only while the cursor is in view, the right edge included.
    if (first <= cursor && int64_t(cursor) <= int64_t(first) + windowWidth) {
        const int x = int(ColumnOf(cursor));
        painter.setPen(QPen(Qt::red, 1));
        painter.drawLine(x, 0, x, drawH);
    }
}
