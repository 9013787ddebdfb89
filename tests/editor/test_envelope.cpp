// The waveform timeline: steps and peaks from an item's level data, the
// selection kept in the item's part 0, kicks and marks, the zoom window,
// the mouse with its dead zone, the picture, and widths and lengths at the
// edges (a widget narrower than its margins, ten hours of audio), and the
// slider background under the scroll bar.
#include "editor/envelope.h"
#include "editor/slideback.h"

#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// An item as the renderer fills it: length, rate, one channel, level bytes.
struct Item {
    Item(int32_t totalSamples, int32_t rate, std::vector<uint8_t> levels = {}, int32_t partStart = -1,
         int32_t partEnd = -1)
        : levelBytes(std::move(levels))
    {
        item.totalSamples = totalSamples;
        item.sampleRate = rate;
        item.channels = 1;
        item.levelBytes = int32_t(levelBytes.size());
        item.levelData = levelBytes.empty() ? nullptr : levelBytes.data();
        if (partStart >= 0) {
            item.parts = new FilePart[1];
            item.partCount = 1;
            item.parts[0].start = partStart;
            item.parts[0].end = partEnd;
        }
    }
    ~Item() { delete[] item.parts; }
    std::vector<uint8_t> levelBytes;
    PlaylistItem item;
};

// A widget whose drawing area is drawW x 100 pixels.
std::unique_ptr<Envelope> Sized(int drawW)
{
    auto env = std::make_unique<Envelope>();
    env->resize(drawW + 2 * Envelope::kMargin, 100 + 2 * Envelope::kMargin);
    return env;
}

void Press(Envelope& env, int x, Qt::MouseButton button = Qt::LeftButton)
{
    QMouseEvent event(QEvent::MouseButtonPress, QPointF(x, 50), button, button, Qt::NoModifier);
    env.mousePressEvent(&event);
}

void Move(Envelope& env, int x, Qt::MouseButtons buttons = Qt::LeftButton)
{
    QMouseEvent event(QEvent::MouseMove, QPointF(x, 50), Qt::NoButton, buttons, Qt::NoModifier);
    env.mouseMoveEvent(&event);
}

} // namespace

TEST(Envelope, LevelToTenthDbRows)
{
    const struct {
        int level;
        int32_t tenthDb;
    } rows[] = {{0, -380}, {7, -310}, {8, -300}, {16, -240}, {64, -120}, {128, -59},
                {254, 0},  {255, 0},  {256, 0},  {1000, 0}, {-5, -380}};
    for (const auto& row : rows)
        EXPECT_EQ(LevelToTenthDb(row.level), row.tenthDb) << row.level;
}

TEST(Envelope, SetItemsGivesStepsSelectionAndTheNegatedLength)
{
    struct Case {
        const char* name;
        int32_t total, rate, partStart, partEnd;
        int32_t steps, start, end;
        qlonglong newLength;
        int32_t partEndAfter;  // part 0's end afterwards
    } cases[] = {
        {"10 s at 48 kHz with a part", 480000, 48000, 96000, 192000, 500, 100, 200, -2000, 192000},
        {"no part: one over the whole steps", 480100, 48000, -1, -1, 500, 0, 500, -10000, 480000},
        {"44.1 kHz rounds down to whole steps", 44100 * 3 + 500, 44100, 882, 1764, 150, 1, 2, -20, 1764},
        {"a part ending past the file stays in the timeline", 48000, 48000, 0, 96000, 50, 0, 50, -1000, 96000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Item item(c.total, c.rate, {}, c.partStart, c.partEnd);
        auto env = Sized(600);
        QSignalSpy lengths(env.get(), &Envelope::NewLength);
        QSignalSpy zooms(env.get(), &Envelope::NewZoomDisplay);
        env->SetItems(&item.item, 1, 0);
        EXPECT_EQ(env->total, c.steps);
        EXPECT_EQ(env->start, c.start);
        EXPECT_EQ(env->end, c.end);
        EXPECT_EQ(env->first, 0);
        EXPECT_EQ(env->windowWidth, c.steps);
        ASSERT_EQ(lengths.count(), 1);
        EXPECT_EQ(lengths.at(0).at(0).toLongLong(), c.newLength);
        ASSERT_EQ(zooms.count(), 1);
        EXPECT_EQ(zooms.at(0).at(1).toInt(), c.steps);
        ASSERT_EQ(item.item.partCount, 1);
        EXPECT_EQ(item.item.parts[0].end, c.partEndAfter);
    }
}

TEST(Envelope, ItemsAndIndexes)
{
    Item a(48000 * 2, 48000, {}, 4800, 9600); // 100 steps
    Item b(44100 * 3, 44100);                 // 150 steps, no part
    Item c(1000, 40);                         // below 50 Hz: no steps
    PlaylistItem list[3] = {a.item, b.item, c.item};
    auto env = Sized(600);
    // The whole list: the selection is everything, parts stay, a missing
    // one is made.
    env->SetItems(list, 3, -1);
    EXPECT_EQ(env->count, 3);
    EXPECT_EQ(env->total, 250);
    EXPECT_EQ(env->itemStarts, (std::vector<int32_t>{0, 100, 250, 250}));
    EXPECT_EQ(env->start, 0);
    EXPECT_EQ(env->end, 250);
    EXPECT_EQ(list[0].parts[0].start, 4800);
    ASSERT_EQ(list[1].partCount, 1);
    EXPECT_EQ(list[1].parts[0].end, 150 * 882);
    // An index past the end shows item 0 alone.
    env->SetItems(list, 3, 7);
    EXPECT_EQ(env->count, 1);
    EXPECT_EQ(env->total, 100);
    EXPECT_EQ(env->start, 5);
    EXPECT_EQ(env->end, 10);
    // Nothing.
    env->SetItems(nullptr, 0, -1);
    EXPECT_EQ(env->total, 0);
    EXPECT_EQ(env->TickAtX(300), 0);
    delete[] list[1].parts;
    delete[] list[2].parts;
    list[0].parts = nullptr; // a's own
}

TEST(Envelope, PeaksAreTheLargestLevelOfEachStep)
{
    // 10 steps over 25 level bytes: step j takes bytes up to (j + 1) x 25 / 10.
    std::vector<uint8_t> levels(25);
    for (size_t i = 0; i < levels.size(); ++i)
        levels[i] = uint8_t(i * 10);
    Item item(480, 48 * 50, levels); // 480 samples at 2400 Hz: 48 per step, 10 steps
    auto env = Sized(600);
    env->SetItems(&item.item, 1, 0);
    ASSERT_EQ(env->total, 10);
    const std::vector<uint16_t> expected = {10, 40, 60, 90, 110, 140, 160, 190, 210, 240};
    EXPECT_EQ(env->peaks, expected);
    // Fewer level bytes than steps: empty steps are 0.
    Item sparse(480, 2400, {200, 100});
    env->SetItems(&sparse.item, 1, 0);
    EXPECT_EQ(env->peaks, (std::vector<uint16_t>{0, 0, 0, 0, 200, 0, 0, 0, 0, 100}));
}

TEST(Envelope, KicksMoveTheEdgeUnderTheCursorAndWriteThePart)
{
    struct Case {
        const char* name;
        int32_t cursor, start, end;
        int n;
        int32_t cursorAfter, startAfter, endAfter;
        int lengthSignals;
    } cases[] = {
        {"cursor on an empty selection: both edges on", 10, 10, 10, +1, 11, 11, 11, 1},
        {"start at step 0 stays", 0, 0, 50, -1, 0, 0, 50, 1},
        {"start kicked on inside the selection", 20, 20, 25, +1, 21, 21, 25, 1},
        {"end at the last step stays", 500, 100, 500, +1, 500, 100, 500, 1},
        {"end kicked below the start pulls the start", 100, 50, 100, -100, 0, 0, 0, 1},
        {"end kicked back over an empty selection", 60, 60, 60, -1, 59, 59, 60, 1},
        {"cursor elsewhere moves alone", 300, 100, 200, -1, 299, 100, 200, 0},
        {"cursor at the end of the timeline", 500, 100, 200, +1, 500, 100, 200, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Item item(480000, 48000, {}, 0, 0);
        auto env = Sized(600);
        env->SetItems(&item.item, 1, 0);
        env->cursor = c.cursor;
        env->start = c.start;
        env->end = c.end;
        QSignalSpy lengths(env.get(), &Envelope::NewLength);
        QSignalSpy times(env.get(), &Envelope::NewTime);
        env->Kick(c.n);
        EXPECT_EQ(env->cursor, c.cursorAfter);
        EXPECT_EQ(env->start, c.startAfter);
        EXPECT_EQ(env->end, c.endAfter);
        EXPECT_EQ(times.count(), 1);
        ASSERT_EQ(lengths.count(), c.lengthSignals);
        if (c.lengthSignals) {
            EXPECT_EQ(lengths.at(0).at(0).toLongLong(), qlonglong(c.endAfter - c.startAfter) * 20);
            EXPECT_EQ(item.item.parts[0].start, c.startAfter * 960);
            EXPECT_EQ(item.item.parts[0].end, c.endAfter * 960);
        } else {
            EXPECT_EQ(item.item.parts[0].end, 0);
        }
    }
    // Kick(0) only announces the time.
    Item item(480000, 48000);
    auto env = Sized(600);
    env->SetItems(&item.item, 1, 0);
    env->cursor = 7;
    QSignalSpy times(env.get(), &Envelope::NewTime);
    QSignalSpy lengths(env.get(), &Envelope::NewLength);
    env->Kick(0);
    EXPECT_EQ(times.count(), 1);
    EXPECT_EQ(lengths.count(), 0);
    EXPECT_EQ(env->cursor, 7);
}

TEST(Envelope, JumpMarks)
{
    struct Case {
        int32_t cursor;
        int n;
        int32_t after;
    } cases[] = {{50, +1, 100}, {100, +1, 200}, {150, +1, 200}, {200, +1, 500}, {400, +1, 500},
                 {400, -1, 200}, {200, -1, 100}, {150, -1, 100}, {100, -1, 0}, {50, -1, 0},
                 {400, 0, 100}};
    for (const Case& c : cases) {
        Item item(480000, 48000, {}, 96000, 192000);
        auto env = Sized(600);
        env->SetItems(&item.item, 1, 0);
        env->cursor = c.cursor;
        QSignalSpy times(env.get(), &Envelope::NewTime);
        env->JumpMark(c.n);
        EXPECT_EQ(env->cursor, c.after) << c.cursor << " " << c.n;
        EXPECT_EQ(times.count(), 1);
    }
}

TEST(Envelope, MouseSelectsWithADeadZone)
{
    // 500 steps on 500 pixels: one step a pixel; widget x = step + 6.
    Item item(480000, 48000, {}, 96000, 192000);
    auto env = Sized(500);
    env->SetItems(&item.item, 1, 0);

    // A right-button drag: the press moves the cursor, the drag nothing.
    QSignalSpy clicks(env.get(), &Envelope::Clicked);
    QSignalSpy lengths(env.get(), &Envelope::NewLength);
    Press(*env, 306, Qt::RightButton);
    Move(*env, 400, Qt::RightButton);
    EXPECT_EQ(env->cursor, 300);
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks.at(0).at(0).toLongLong(), 6000);
    EXPECT_EQ(env->start, 100);
    EXPECT_EQ(env->end, 200);
    EXPECT_EQ(lengths.count(), 0);
    // Left and right held together is no selecting drag either.
    Move(*env, 420, Qt::LeftButton | Qt::RightButton);
    EXPECT_EQ(env->start, 100);

    // Two pixels from the press only set the start (the end follows it).
    Press(*env, 156);
    Move(*env, 158);
    EXPECT_EQ(env->start, 150);
    EXPECT_EQ(env->end, 200);
    EXPECT_EQ(env->cursor, 150);
    EXPECT_EQ(item.item.parts[0].start, 150 * 960);
    // Three pixels: the end follows the pointer.
    Move(*env, 159);
    EXPECT_EQ(env->end, 153);
    EXPECT_EQ(env->cursor, 153);
    Move(*env, 256);
    EXPECT_EQ(env->end, 250);
    EXPECT_EQ(item.item.parts[0].end, 250 * 960);
    ASSERT_GE(lengths.count(), 1);
    EXPECT_EQ(lengths.last().at(0).toLongLong(), 2000);
    // Left of the start, both edges go with the pointer.
    Move(*env, 106);
    EXPECT_EQ(env->start, 100);
    EXPECT_EQ(env->end, 100);

    // A press in the left margin is step 0, also with the window scrolled.
    env->first = 300;
    env->windowWidth = 100;
    Press(*env, 3);
    EXPECT_EQ(env->cursor, 0);
    Press(*env, 6 + 250);
    EXPECT_EQ(env->cursor, 350);
}

TEST(Envelope, ZoomKeepsBetween75And150StepsOnA600PixelDrawing)
{
    for (int32_t seconds : {10, 60, 3600, 36000}) {
        SCOPED_TRACE(seconds);
        Item item(48000 * seconds, 48000);
        auto env = Sized(600);
        env->SetItems(&item.item, 1, 0);
        env->cursor = env->total / 3;
        int32_t smallest = env->windowWidth;
        for (int i = 0; i < 40; ++i) {
            env->Zoom(+1);
            smallest = std::min(smallest, env->windowWidth);
            EXPECT_GE(env->cursor, env->first);
            EXPECT_LE(env->cursor, env->first + env->windowWidth);
            EXPECT_LE(env->first + env->windowWidth, env->total);
        }
        EXPECT_GE(smallest, 75);
        EXPECT_LE(env->windowWidth, 150);
        EXPECT_GE(env->windowWidth, 75);
        for (int i = 0; i < 40; ++i)
            env->Zoom(-1);
        EXPECT_EQ(env->first, 0);
        EXPECT_EQ(env->windowWidth, env->total);
    }
}

TEST(Envelope, ZoomKeepsTheCursorsColumn)
{
    Item item(48000 * 60, 48000); // 3000 steps
    auto env = Sized(600);
    env->SetItems(&item.item, 1, 0);
    env->cursor = 1500;
    const int column = env->XOfTick(1500);
    QSignalSpy zooms(env.get(), &Envelope::NewZoomDisplay);
    env->Zoom(+1);
    EXPECT_EQ(env->windowWidth, 1500);
    EXPECT_NEAR(env->XOfTick(1500), column, 1);
    ASSERT_EQ(zooms.count(), 1);
    EXPECT_EQ(zooms.at(0).at(0).toInt(), env->first);
    EXPECT_EQ(zooms.at(0).at(2).toInt(), 1500);
}

TEST(Envelope, CursorFromPlayPositionAndTime)
{
    Item item(48000 * 60, 48000); // 3000 steps
    auto env = Sized(600);
    env->SetItems(&item.item, 1, 0);
    env->show();
    env->first = 0;
    env->windowWidth = 300;
    env->SetPlayPosition(2000);
    EXPECT_EQ(env->cursor, 100);
    EXPECT_EQ(env->first, 0);
    // Out of the window: scrolled so that the cursor shows.
    env->SetPlayPosition(20 * 1000);
    EXPECT_EQ(env->cursor, 1000);
    EXPECT_LE(env->first, 1000);
    EXPECT_GE(env->first + env->windowWidth, 1000);
    env->SetPlayPosition(-40);
    EXPECT_EQ(env->cursor, 0);
    env->SetCursorMs(1000000);
    EXPECT_EQ(env->cursor, 3000);
    EXPECT_EQ(env->first + env->windowWidth, 3000);
}

TEST(Envelope, NarrowWidgetsAndTenHoursNeitherCrashNorMisplace)
{
    // Ten hours at 48 kHz: 1.8 million steps; their columns overflow 32 bits.
    Item tenHours(48000 * 36000, 48000);
    for (int drawW : {1300, 0, -6}) {
        SCOPED_TRACE(drawW);
        auto env = Sized(drawW);
        env->SetItems(&tenHours.item, 1, 0);
        ASSERT_EQ(env->total, 1800000);
        env->SetCursorMs(qlonglong(36000) * 1000 - 20);
        EXPECT_EQ(env->cursor, 1799999);
        env->Zoom(+1);
        env->Zoom(-1);
        EXPECT_LE(env->first + env->windowWidth, env->total);
        if (drawW > 0) {
            EXPECT_EQ(env->XOfTick(env->total), drawW);
            EXPECT_EQ(env->XOfTick(900000), drawW / 2);
            EXPECT_EQ(env->TickAtX(6 + drawW), env->total);
            EXPECT_EQ(env->TickAtX(6 + drawW / 2), 900000);
        } else {
            EXPECT_EQ(env->XOfTick(900000), 0);
            EXPECT_LE(env->TickAtX(100), env->total);
        }
        env->SetPlayPosition(1000);
        EXPECT_EQ(env->cursor, 50);
        const QImage picture = env->grab().toImage();
        EXPECT_FALSE(picture.isNull());
    }
}

TEST(Envelope, PictureShowsBandsSelectionCurveAndCursor)
{
    // Full scale in the first half, silence in the second.
    std::vector<uint8_t> levels(500, 0);
    std::fill(levels.begin(), levels.begin() + 250, uint8_t(255));
    Item item(480000, 48000, levels, 96000, 192000);
    auto env = Sized(500);
    env->setFrameShape(QFrame::NoFrame);
    env->SetItems(&item.item, 1, 0);
    env->cursor = 300;
    const QImage picture = env->grab().toImage();
    const int m = Envelope::kMargin;
    auto at = [&](int step, int y) { return QColor(picture.pixel(m + step, m + y)); };
    EXPECT_EQ(at(50, 50), QColor(128, 128, 128));   // the band
    EXPECT_EQ(at(150, 50), QColor(128, 160, 128));  // the selection: green raised by 32
    EXPECT_EQ(at(250 + 20, 50), QColor(128, 128, 128));
    EXPECT_EQ(at(300, 50), QColor(Qt::red));        // the cursor
    EXPECT_EQ(at(400, 100), QColor(Qt::black));      // silence on the bottom edge
    EXPECT_EQ(at(100 + 20, 0), QColor(Qt::black));  // full scale on the top edge
}

TEST(SliderBackground, SelectionCursorAndRenderProgress)
{
    slideback back;
    back.resize(1000, 10);
    back.selectionStart = 200;
    back.selectionLength = 300;
    back.cursor = 700;
    QImage picture = back.grab().toImage();
    EXPECT_EQ(QColor(picture.pixel(100, 5)), QColor(128, 128, 128));
    EXPECT_EQ(QColor(picture.pixel(350, 5)), QColor(136, 168, 136));
    EXPECT_EQ(QColor(picture.pixel(600, 5)), QColor(128, 128, 128));
    EXPECT_EQ(QColor(picture.pixel(700, 5)), QColor(Qt::red));
    // A render half done covers the left half in blue, also without a selection.
    back.selectionLength = 0;
    back.progressTotal = 4000;
    back.progressDone = 2000;
    picture = back.grab().toImage();
    const QColor done(picture.pixel(250, 5));
    EXPECT_GT(done.blue(), done.red());
    EXPECT_NE(QColor(picture.pixel(750, 5)), done);
}
