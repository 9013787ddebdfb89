// The level meter: its arithmetic as tables, and what it paints in the
// panel's display for given meter values (read from the picture: lit and
// unlit segments, peak markers, quality columns, the display through the
// gaps), the 30 ms poll that runs only while its source has something to
// read, and its repaint of only the strips whose shown values changed.
#include "app/levelmeter.h"
#include "host/livehost.h"
#include "livepanelsupport.h"
#include "tests/support/waitfor.h"
#include "ui_livewindow.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QImage>
#include <QPaintEvent>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

using livetest::Panel;

namespace {

// Stands in for the host: the values of one tick.
class FixedLevels : public MeterSource {
public:
    int left[4] = {kLevelSilent, kLevelSilent, kLevelSilent, kLevelSilent};
    int right[4] = {kLevelSilent, kLevelSilent, kLevelSilent, kLevelSilent};
    int peerPerMille = -1;
    int jitterPercent = -1;
    int reads = 0;
    bool active = true;
    bool Active() override { return active; }
    void ReadLevels(int l[4], int r[4]) override
    {
        ++reads;
        for (int i = 0; i < 4; ++i) {
            l[i] = left[i];
            r[i] = right[i];
        }
    }
    void StatusText(int out[2], LinkStats* stats) override
    {
        out[PeerStatJitterPerMille] = peerPerMille;
        out[PeerStatSequenceErrors] = 0;
        stats->values[StatJitterPercent] = jitterPercent;
    }
};

const QRgb kUnlit = qRgb(135, 130, 108);
const QRgb kBlack = qRgb(0, 0, 0);
const QRgb kOrange = qRgb(255, 148, 0);
const QRgb kRed = qRgb(255, 0, 0);
const QRgb kGreen = qRgb(20, 216, 20);
const QRgb kQualityBackground = qRgb(116, 110, 86);
const QRgb kDisplayFace = qRgb(158, 152, 127);

// The meter's picture read back: 251 x 36, pitch 4, segment width 3, bands
// of 10 with rows of 5.
struct MeterPicture {
    QImage image;
    // band 0 upper (out), 1 lower (in); row = channel.
    QRgb Segment(int band, int row, int segment) const
    {
        const int y = band * 26 + row * 5 + 2;
        return image.pixel(9 + 4 * segment + 1, y);
    }
    QRgb Gap(int band, int row, int segment) const
    {
        return image.pixel(9 + 4 * segment + 3, band * 26 + row * 5 + 2);
    }
    // The quality column's pixel at step 0 (bottom) to 4 (top).
    QRgb Quality(int band, int step) const { return image.pixel(3, band * 26 + 9 - 2 * step) & 0xFFFFFF; }
    int Lit(int band, int row) const
    {
        int lit = 0;
        for (int s = 0; s < LevelMeter::kSegments; ++s)
            lit += Segment(band, row, s) != kUnlit;
        return lit;
    }
};

MeterPicture Picture(Panel& panel)
{
    const QImage whole = panel.widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
    return {whole.copy(QRect(panel.ui._LevelMeter->mapTo(&panel.widget, QPoint(0, 0)), QSize(251, 36)))};
}

QString Hex(QRgb rgb)
{
    return QString::number(rgb & 0xFFFFFF, 16);
}

} // namespace

void PrintTo(const QRect& rect, std::ostream* out)
{
    *out << "(" << rect.x() << "," << rect.y() << " " << rect.width() << "x" << rect.height() << ")";
}

TEST(LevelMeterArithmetic, QualityBarAndBandHeight)
{
    const struct {
        int value;
        int fromPeer;
        int fromJitter;
    } quality[] = {{-1, 0, 0}, {0, 1, 1}, {24, 1, 1}, {25, 1, 2}, {100, 1, 5}, {249, 1, 5},
                   {250, 2, 5}, {500, 3, 5}, {999, 4, 5}, {1000, 5, 5}, {100000, 5, 5}};
    for (const auto& row : quality) {
        EXPECT_EQ(LevelMeter::QualityFromPeerReport(row.value), row.fromPeer) << row.value;
        EXPECT_EQ(LevelMeter::QualityFromJitter(row.value), row.fromJitter) << row.value;
    }
    const struct {
        int index;
        int bar;
    } bars[] = {{0, 60}, {1, 60}, {8, 53}, {40, 25}, {68, 1}, {69, 0}, {79, 0},
                {kLevelOverloadBit | 0, 60}, {kLevelOverloadBit | 16, 46}};
    for (const auto& row : bars)
        EXPECT_EQ(LevelMeter::BarFromIndex(row.index), row.bar) << row.index;
    const struct {
        int height;
        int band;
    } bands[] = {{36, 10}, {37, 10}, {39, 10}, {40, 10}, {42, 12}, {6, 0}, {770, 254}};
    for (const auto& row : bands)
        EXPECT_EQ(LevelMeter::BandHeight(row.height), row.band) << row.height;
}

TEST(LevelMeter, PollsEvery30msOnlyWhileItsSourceIsActive)
{
    {
        // Before its first poll a meter shows no quality column.
        const LevelMeter fresh;
        EXPECT_EQ(fresh.QualityOut(), -1);
        EXPECT_EQ(fresh.QualityIn(), -1);
    }
    Panel panel;
    LevelMeter* meter = panel.ui._LevelMeter;
    EXPECT_TRUE(meter->testAttribute(Qt::WA_NoSystemBackground));
    EXPECT_FALSE(meter->testAttribute(Qt::WA_OpaquePaintEvent));
    auto* timer = meter->findChild<QTimer*>();
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->interval(), 30);
    // Without a source it has nothing to read: one poll, then the poll
    // stops.
    EXPECT_TRUE(testsupport::WaitUntil([&] { return !meter->Polling(); }, 10000, 10));
    EXPECT_EQ(meter->QualityOut(), 0) << "it polled once";

    FixedLevels levels;
    meter->SetSource(&levels); // wakes it
    EXPECT_TRUE(meter->Polling());
    EXPECT_TRUE(timer->isActive());
    EXPECT_TRUE(testsupport::WaitUntil([&] { return levels.reads >= 3; }, 10000, 10));
    EXPECT_TRUE(meter->Polling());

    // Nothing more to read: one more poll, then it stops and stays stopped.
    levels.active = false;
    EXPECT_TRUE(testsupport::WaitUntil([&] { return !meter->Polling(); }, 10000, 10));
    const int readsAtStop = levels.reads;
    QTest::qWait(300); // ten poll periods in which nothing is to happen
    EXPECT_EQ(levels.reads, readsAtStop);
    EXPECT_FALSE(timer->isActive());

    // Woken again (an engine was made): it polls again.
    levels.active = true;
    meter->Wake();
    EXPECT_TRUE(testsupport::WaitUntil([&] { return levels.reads >= readsAtStop + 3; }, 10000, 10));
    meter->SetSource(nullptr);
    EXPECT_TRUE(testsupport::WaitUntil([&] { return !meter->Polling(); }, 10000, 10));
}

TEST(LevelMeter, NoEngineLightsNothing)
{
    Panel panel;
    LevelMeter* meter = panel.ui._LevelMeter;
    CLiveLib host; // the panel's source: a host whose engine is not made
    HostMeterSource source(host);
    meter->SetSource(&source);
    meter->myTimer();
    EXPECT_EQ(meter->QualityOut(), 0);
    EXPECT_EQ(meter->QualityIn(), 0);
    const MeterPicture picture = Picture(panel);
    for (int band = 0; band < 2; ++band) {
        for (int row = 0; row < 2; ++row) {
            EXPECT_EQ(picture.Lit(band, row), 0) << band << row;
            EXPECT_EQ(Hex(picture.Gap(band, row, 30)), Hex(kDisplayFace)) << "the display shows through";
        }
        for (int step = 0; step < 5; ++step)
            EXPECT_EQ(Hex(picture.Quality(band, step)), Hex(kDisplayFace)) << "no quality column";
    }
    EXPECT_TRUE(livetest::KeepPicture(meter->grab(), QStringLiteral("levelmeter-idle.png")));
}

struct MeterCase {
    const char* name;
    int left[4];  // receive, send, receive peak, send peak
    int right[4];
    int peer;
    int jitter;
    int litOut[2];
    int litIn[2];
    // Marker colour of each row (out left, out right, in left, in right);
    // 0 for none, and where it starts.
    QRgb marker[4];
    int markerAt[4];
    QRgb qualityOut[5];
    QRgb qualityIn[5];
};

void PrintTo(const MeterCase& c, std::ostream* out)
{
    *out << c.name;
}

const MeterCase kMeterCases[] = {
    {"full scale out, half in, green and red quality",
     {8, 0, 16, 0},
     {79, 40, 79, 8},
     0,
     100,
     {60, 25},
     {53, 0},
     {kOrange, kBlack, kBlack, 0},
     {58, 51, 44, 0},
     {kGreen, kQualityBackground, kQualityBackground, kQualityBackground, kQualityBackground},
     {kGreen, kGreen, kOrange, kOrange, kRed}},
    {"overload marks the send peak red",
     {79, 4, 79, kLevelOverloadBit | 0},
     {79, 4, 79, kLevelOverloadBit | 24},
     500,
     -1,
     {57, 57},
     {0, 0},
     {kRed, kRed, 0, 0},
     {58, 37, 0, 0},
     {kGreen, kGreen, kOrange, kQualityBackground, kQualityBackground},
     {kDisplayFace, kDisplayFace, kDisplayFace, kDisplayFace, kDisplayFace}},
    {"received full-scale peak stays black",
     {40, 79, 0, 79},
     {40, 79, 0, 79},
     250,
     24,
     {0, 0},
     {25, 25},
     {0, 0, kBlack, kBlack},
     {0, 0, 58, 58},
     {kGreen, kGreen, kQualityBackground, kQualityBackground, kQualityBackground},
     {kGreen, kQualityBackground, kQualityBackground, kQualityBackground, kQualityBackground}},
};

class LevelMeterPaints : public ::testing::TestWithParam<MeterCase> {};

TEST_P(LevelMeterPaints, SegmentsMarkersAndQuality)
{
    const MeterCase& c = GetParam();
    Panel panel;
    LevelMeter* meter = panel.ui._LevelMeter;
    FixedLevels levels;
    for (int i = 0; i < 4; ++i) {
        levels.left[i] = c.left[i];
        levels.right[i] = c.right[i];
    }
    levels.peerPerMille = c.peer;
    levels.jitterPercent = c.jitter;
    meter->SetSource(&levels);
    meter->myTimer();
    meter->SetSource(nullptr);
    const MeterPicture picture = Picture(panel);
    for (int row = 0; row < 2; ++row) {
        // A marker inside or beside the bar counts as lit where it is black.
        int out = 0, in = 0;
        for (int s = 0; s < LevelMeter::kSegments; ++s) {
            out += picture.Segment(0, row, s) != kUnlit && (s < c.markerAt[row] || c.marker[row] == 0 ||
                                                           s >= c.markerAt[row] + 2);
            in += picture.Segment(1, row, s) != kUnlit && (s < c.markerAt[2 + row] || c.marker[2 + row] == 0 ||
                                                          s >= c.markerAt[2 + row] + 2);
        }
        EXPECT_EQ(out, c.litOut[row] - (c.marker[row] && c.markerAt[row] < c.litOut[row] ? 2 : 0)) << "out " << row;
        EXPECT_EQ(in, c.litIn[row] - (c.marker[2 + row] && c.markerAt[2 + row] < c.litIn[row] ? 2 : 0))
            << "in " << row;
        for (int band = 0; band < 2; ++band) {
            const int m = band * 2 + row;
            if (c.marker[m] == 0)
                continue;
            EXPECT_EQ(Hex(picture.Segment(band, row, c.markerAt[m])), Hex(c.marker[m])) << "marker " << m;
            EXPECT_EQ(Hex(picture.Segment(band, row, c.markerAt[m] + 1)), Hex(c.marker[m])) << "marker " << m;
        }
        EXPECT_EQ(Hex(picture.Gap(0, row, 10)), Hex(kDisplayFace));
    }
    for (int step = 0; step < 5; ++step) {
        EXPECT_EQ(Hex(picture.Quality(0, step)), Hex(c.qualityOut[step])) << "out step " << step;
        EXPECT_EQ(Hex(picture.Quality(1, step)), Hex(c.qualityIn[step])) << "in step " << step;
    }
    // The scale between the bands: black text somewhere in the middle.
    int dark = 0;
    for (int x = 0; x < 251; ++x)
        for (int y = 12; y < 24; ++y)
            dark += qGray(picture.image.pixel(x, y)) < 60;
    EXPECT_GT(dark, 40);
}

INSTANTIATE_TEST_SUITE_P(Cases, LevelMeterPaints, ::testing::ValuesIn(kMeterCases));

namespace {

// Records the rectangles of the meter's paint events.
class PaintRecorder : public QObject {
public:
    std::vector<QRect> rects;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            rects.push_back(static_cast<QPaintEvent*>(event)->rect());
        return false;
    }
};

} // namespace

// What one poll repaints after a change of the source's values: the upper
// strip (what goes out), the lower (what comes in), both, or nothing.
struct RepaintCase {
    const char* name;
    void (*change)(FixedLevels& levels);
    bool upper;
    bool lower;
};

const RepaintCase kRepaintCases[] = {
    {"nothing changed", [](FixedLevels&) {}, false, false},
    {"send level", [](FixedLevels& l) { l.left[1] = 20; }, true, false},
    {"send peak of the right channel", [](FixedLevels& l) { l.right[3] = 10; }, true, false},
    {"send overload alone", [](FixedLevels& l) { l.left[3] |= kLevelOverloadBit; }, true, false},
    {"peer report (quality out)", [](FixedLevels& l) { l.peerPerMille = 600; }, true, false},
    {"receive level", [](FixedLevels& l) { l.right[0] = 30; }, false, true},
    {"receive peak", [](FixedLevels& l) { l.left[2] = 12; }, false, true},
    {"receive jitter (quality in)", [](FixedLevels& l) { l.jitterPercent = 80; }, false, true},
    {"a change below the first segment", [](FixedLevels& l) { l.left[1] = 75; }, false, false},
    {"both bands", [](FixedLevels& l) {
         l.left[1] = 4;
         l.left[0] = 4;
     }, true, true},
};

TEST(LevelMeter, APollRepaintsOnlyTheStripsWhoseValuesChanged)
{
    Panel panel;
    LevelMeter* meter = panel.ui._LevelMeter;
    ASSERT_TRUE(panel.exposed);
    ASSERT_TRUE(meter->isVisible());
    for (const RepaintCase& c : kRepaintCases) {
        SCOPED_TRACE(c.name);
        FixedLevels levels;
        levels.left[3] = 40;
        levels.peerPerMille = 100;
        levels.jitterPercent = 10;
        levels.active = false; // the polls here are the test's own
        meter->SetSource(&levels);
        meter->myTimer(); // the starting values are shown
        EXPECT_FALSE(meter->Polling());
        c.change(levels);
        PaintRecorder recorder;
        meter->installEventFilter(&recorder);
        meter->myTimer();
        meter->removeEventFilter(&recorder);
        std::vector<QRect> expected;
        if (c.upper)
            expected.push_back(QRect(0, 0, 251, 10));
        if (c.lower)
            expected.push_back(QRect(0, 26, 251, 10));
        EXPECT_EQ(recorder.rects, expected);
        meter->SetSource(nullptr);
        meter->myTimer();
    }
}

TEST(LevelMeter, AnIdleMeterNeitherPollsNorPaints)
{
    CLiveLib host; // the panel's source: a host whose engine is not made
    HostMeterSource source(host);
    Panel panel;
    LevelMeter* meter = panel.ui._LevelMeter;
    meter->SetSource(&source);
    ASSERT_TRUE(panel.exposed);
    EXPECT_TRUE(testsupport::WaitUntil([&] { return !meter->Polling(); }, 10000, 10));
    // What the show left pending is painted before counting.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    PaintRecorder meterPaints;
    PaintRecorder panelPaints;
    meter->installEventFilter(&meterPaints);
    panel.widget.installEventFilter(&panelPaints);
    QTest::qWait(1000); // a second in which nothing is to happen
    meter->removeEventFilter(&meterPaints);
    panel.widget.removeEventFilter(&panelPaints);
    EXPECT_TRUE(meterPaints.rects.empty()) << meterPaints.rects.size() << " repaints of an idle meter";
    EXPECT_TRUE(panelPaints.rects.empty()) << panelPaints.rects.size() << " repaints of an idle panel";
    EXPECT_FALSE(meter->Polling());
}

TEST(LevelMeter, ANarrowMeterHasSegmentsOfNoWidth)
{
    LevelMeter meter;
    meter.resize(62, 36);
    FixedLevels levels;
    levels.left[1] = 0;
    levels.left[3] = 0;
    meter.SetSource(&levels);
    meter.myTimer();
    meter.SetSource(nullptr);
    QPixmap picture(62, 36);
    picture.fill(Qt::white);
    meter.render(&picture, QPoint(), QRegion(), QWidget::RenderFlags());
    const QImage image = picture.toImage();
    // Only the scale's text is black; the bands (rows 0..9) stay untouched
    // right of the quality column.
    for (int x = 2; x < 62; ++x)
        for (int y = 0; y < 10; ++y)
            ASSERT_EQ(Hex(image.pixel(x, y)), Hex(qRgb(255, 255, 255))) << x << "," << y;
}
