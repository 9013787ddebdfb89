// Envelope: the editor's waveform and timeline. It shows one audio file, or
// every file of a playlist one after another, as a peak curve on a decibel
// scale over a time axis, with the cursor, the selection and a zoom window.
//
// Its unit is the step of 20 ms (rate / 50 samples of an item); positions
// and lengths inside it are whole steps, its signals carry milliseconds.
// It works on the editor's PlaylistItem records (not owned: the editor keeps
// them alive and calls SetItems again whenever it replaces them). With one
// item shown the selection is that item's part 0, and every change the user
// makes to the selection is written into the part at once.
//
// The editor reads and writes the public state directly (cursor, selection,
// window first); after writing `first` it starts `repaintTimer`.
//
// Threads: GUI thread only.
#pragma once
#include "engine/files/playlistitem.h"

#include <QFrame>
#include <QList>
#include <QModelIndexList>
#include <QPainterPath>
#include <QPoint>
#include <QTimer>

#include <cstdint>
#include <vector>

class QMouseEvent;
class QPaintEvent;

// A level byte (0 to 255, 255 = full scale) in tenths of a decibel: levels
// below 8 (about -30 dB) lie on a straight ramp down to -38 dB, so silence
// still has a place at the bottom of the scale.
int32_t LevelToTenthDb(int level);

class Envelope : public QFrame {
    Q_OBJECT
public:
    // One step is 20 ms: a fiftieth of a second.
    static constexpr int kStepMs = 20;
    static constexpr int kStepsPerSecond = 50;
    // The empty border around the drawing on every side, in pixels.
    static constexpr int kMargin = 6;

    explicit Envelope(QWidget* parent = nullptr);
    ~Envelope() override;

    // Shows the items: all of them (index < 0), or the one at index (item 0
    // when index is past the end). An item shown alone that has no part gets
    // one over its whole length (this changes the caller's record).
    void SetItems(PlaylistItem* items, int count, int index);
    // The per-step peaks of what SetItems(items, count, index) shows, made
    // from the items' lengths, rates and levels only (their parts play no
    // part), so that a load can make them on a thread of its own and hand
    // them to SetItems, which then takes them instead of making them again.
    // Reads the items, never writes them; no widget is touched.
    struct Peaks {
        std::vector<int32_t> itemStarts; // count + 1 entries, or none
        std::vector<uint16_t> peaks;
    };
    static Peaks MakePeaks(const PlaylistItem* items, int count, int index);
    void SetItems(PlaylistItem* items, int count, int index, Peaks&& made);
    void SetSelectedRows(const QModelIndexList& rows);
    // Moves the selection edge under the cursor, or the cursor, by n steps;
    // 0 only announces the time (NewTime).
    void Kick(int n);
    // Cursor to the next mark (n > 0), the previous one (n < 0), or the
    // selection start (n = 0).
    void JumpMark(int n);
    void EnsureCursorVisible();
    // The cursor follows playback, repainting only the strip it crossed.
    void SetPlayPosition(qlonglong ms);
    void SetCursorMs(qlonglong ms);
    // The step under a widget x, and the column of a step (-1 outside the window).
    int32_t TickAtX(int x) const;
    int XOfTick(int32_t step) const;
    // 1 halves the window (zoom in), -1 doubles it.
    void Zoom(int direction);

    // Steps of an item: its samples in whole steps (0 below 50 Hz).
    static int32_t StepsOf(const PlaylistItem& item);
    // Samples in one step of an item (its rate / 50).
    static int32_t SamplesPerStep(const PlaylistItem& item);

    // Drawing width and height: the widget less its margins.
    int DrawingWidth() const { return width() - 2 * kMargin; }
    int DrawingHeight() const { return height() - 2 * kMargin; }

    PlaylistItem* items = nullptr;   // not owned
    int count = 0;
    std::vector<int32_t> itemStarts; // count + 1 entries; the last is total
    std::vector<uint16_t> peaks;     // one per step, 0 to 255
    int32_t total = 0;
    int32_t cursor = 0;
    int32_t start = 0;
    int32_t end = 0;
    int32_t first = 0;               // window: steps first to first + windowWidth
    int32_t windowWidth = 0;
    QList<int> selectedRows;
    int pressX = 0;
    bool startPending = false;
    // Single shot: the editor starts it (20 ms) after moving `first`.
    QTimer repaintTimer;

Q_SIGNALS:
    void Clicked(qlonglong ms);
    void NewSelection(QPoint from, QPoint to);
    void NewTime();
    // (end - start) x 20 after a change by the user; the negated length
    // (0 or less) after SetItems, so that loading does not rewrite files.
    void NewLength(qlonglong ms);
    void NewZoomDisplay(int x, int totalw, int displayw);

public Q_SLOTS:
    void mousePressEvent(QMouseEvent* me) override;
    void mouseMoveEvent(QMouseEvent* me) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Column of a step without the window test, 64-bit (the product
    // overflows 32 bits at about 9 hours on a 1300-pixel drawing).
    int64_t ColumnOf(int64_t step) const;
    void MirrorSelection();
    void BuildCurve(int drawW, int drawH);
    void PaintBands(class QPainter& painter, int drawW, int drawH);

    QPainterPath curve;
    bool curveValid = false;
    int curveW = 0, curveH = 0;
    int32_t curveFirst = 0, curveWidth = 0;
};
