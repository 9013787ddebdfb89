/*
 * Turns the source's meter indexes and link figures into the segment counts and quality steps the
 * meter shows, and draws them. Each tick of the 30 ms timer takes the shown send and receive bands
 * and reads the source. It then recomputes bars, overload flags and qualities, and repaints at
 * once only the band strip whose values differ. paintEvent lays the segments out again when the
 * size changed, draws the scale only when the painted area reaches between the bands, and hands
 * each band to PaintBand. A tick that finds no source, or an inactive one, stops the timer until
 * Wake() or SetSource().
 */
#include "app/levelmeter.h"

#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QVector>

#include <algorithm>

namespace {

// The engine's index steps 0.5 dB down to -30 dB (index 60); seven eighths of
// a segment per index spreads 0 to -34.5 dB over the 60 segments.
constexpr int kIndexToSegmentNum = 7;
// Worked: index 0 lights 60 segments, index 60 lights 60 - 60*7/8 = 60 - 52 = 8, and from index 69
// on (69*7/8 = 60) the bar is empty.
constexpr int kIndexToSegmentDen = 8;
// The peer reports its jitter in per mille of our stream, we measure ours in
// percent of the nominal buffer: one quality step per 250 per mille or 25 percent.
constexpr int kPeerPerMillePerStep = 250;
constexpr int kJitterPercentPerStep = 25;
constexpr int kQualitySteps = 5;
constexpr int kFontPixels = 11;

const QColor kUnlit(135, 130, 108);
const QColor kLit(0, 0, 0);
const QColor kQualityBackground(116, 110, 86);
const QColor kQualityLow(20, 216, 20);
const QColor kQualityMiddle(255, 148, 0);
const QColor kQualityTop(255, 0, 0);
const QColor kOverload(255, 0, 0);
const QColor kFullScalePeak(255, 148, 0);

struct ScaleLabel {
    int segment;
    const char* text;
};
const ScaleLabel kScale[] = {{1, "-50"},  {7, "-30"},  {15, "-25"}, {24, "-20"}, {32, "-15"},
                             {40, "-10"}, {47, "-6"}, {53, "-3"},   {58, " 0"}};

} // namespace

// The poll starts even with no source: the first tick reads silence, paints the bands dark and
// stops.
LevelMeter::LevelMeter(QWidget* parent) : QWidget(parent), font(QStringLiteral("Arial"))
{
    // No background of its own, but not opaque either: the toolkit paints the
    // display beneath every repainted strip, so the gaps between segments show
    // the display's face (an opaque meter that leaves them undrawn shows
    // whatever the backing store last held there; painting them in the unlit
    // colour merges a band's segments into one block).
    setAttribute(Qt::WA_NoSystemBackground);
    timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &LevelMeter::myTimer);
    timer->start(kPollMs);
}

void HostMeterSource::ReadLevels(int left[4], int right[4])
{
    host.ReadLevels(left, right);
}

void HostMeterSource::StatusText(int out[2], LinkStats* stats)
{
    host.StatusText(out, stats);
}

bool HostMeterSource::Active()
{
    return host.EngineRuns();
}

LevelMeter::~LevelMeter()
{
    delete timer;
}

void LevelMeter::SetSource(MeterSource* meterSource)
{
    source = meterSource;
    Wake();
}

bool LevelMeter::Polling() const
{
    return timer->isActive();
}

// Only a stopped timer is started: restarting a running one would push its next tick back by a
// whole period.
void LevelMeter::Wake()
{
    if (!timer->isActive())
        timer->start(kPollMs);
}

bool LevelMeter::Band::operator==(const Band& other) const
{
    return send == other.send && quality == other.quality && std::equal(level, level + 2, other.level)
        && std::equal(peak, peak + 2, other.peak) && std::equal(overload, overload + 2, other.overload);
}

// bars holds four entries per channel in ReadLevels order: receive level, send level, receive
// peak, send peak. Quality is -1 before the first tick and is shown as 0, no column.
LevelMeter::Band LevelMeter::Shown(bool sendBand) const
{
    Band band;
    band.send = sendBand;
    band.quality = std::max(sendBand ? qualityOut : qualityIn, 0);
    for (int c = 0; c < 2; ++c) {
        band.level[c] = bars[c * 4 + (sendBand ? 1 : 0)];
        band.peak[c] = bars[c * 4 + (sendBand ? 3 : 2)];
        // Only the send band marks an overload.
        band.overload[c] = sendBand && overload[c];
    }
    return band;
}

// A negative report means none and gives 0. Otherwise 0 to 249 per mille is step 1, 600 is 600/250
// + 1 = 3, and from 1000 on the result stays at 5.
int LevelMeter::QualityFromPeerReport(int perMille)
{
    return perMille < 0 ? 0 : std::min(kQualitySteps, perMille / kPeerPerMillePerStep + 1);
}

int LevelMeter::QualityFromJitter(int percent)
{
    return percent < 0 ? 0 : std::min(kQualitySteps, percent / kJitterPercentPerStep + 1);
}

// The overload bit is masked off before scaling, so a flagged send peak yields the same bar as an
// unflagged one.
int LevelMeter::BarFromIndex(int index)
{
    const int bar = kSegments - (index & ~kLevelOverloadBit) * kIndexToSegmentNum / kIndexToSegmentDen;
    return bar < 0 ? 0 : bar;
}

// A third of the height less two, with bit 0 and every bit above bit 7 cleared by 0xFE. A
// 100-pixel meter gets (33 - 2) & 0xFE = 30.
int LevelMeter::BandHeight(int height)
{
    return (height / 3 - 2) & 0xFE;
}

// The bands are taken before reading so the comparisons below see only what this tick changed.
// Without a source every index reads as kLevelSilent and all bars fall to 0.
void LevelMeter::myTimer()
{
    const Band sendBefore = Shown(true);
    const Band receiveBefore = Shown(false);
    int channel[2][4];
    int report[kPeerStatCount] = {-1, 0};
    LinkStats stats{};
    stats.values[StatJitterPercent] = -1;
    if (source) {
        source->ReadLevels(channel[0], channel[1]);
        source->StatusText(report, &stats);
    } else {
        std::fill(&channel[0][0], &channel[0][0] + 8, kLevelSilent);
    }
    qualityOut = QualityFromPeerReport(report[PeerStatJitterPerMille]);
    qualityIn = QualityFromJitter(stats.values[StatJitterPercent]);
    for (int c = 0; c < 2; ++c) {
        overload[c] = (channel[c][3] & kLevelOverloadBit) != 0;
        for (int place = 0; place < 4; ++place)
            bars[c * 4 + place] = BarFromIndex(channel[c][place]);
    }
    // repaint() paints before it returns, unlike update(). The send strip is the top h pixels and
    // the receive strip the bottom h.
    const int h = BandHeight(height());
    if (Shown(true) != sendBefore)
        repaint(0, 0, width(), h);
    if (Shown(false) != receiveBefore)
        repaint(0, height() - h, width(), h);
    // This poll read what there was to read at the end (the bands dark):
    // nothing changes until the source wakes the meter again.
    if (!source || !source->Active())
        timer->stop();
}

// Caches two rows of rectangles, each half the band's height; paintEvent calls it only when the
// size differs from the cached one. The first x skips two pitches for the quality column: a width
// of 620 gives pitch 10, segments 9 pixels wide, the first at x 21.
void LevelMeter::LayOut(int w, int height)
{
    const int pitch = w / kLaidOut;
    const int segmentWidth = pitch - 1;
    const int half = BandHeight(height) >> 1;
    font.setPixelSize(kFontPixels);
    cachedWidth = w;
    cachedHeight = height;
    for (int i = 0; i < kLaidOut; ++i) {
        const int x = 2 * pitch + 1 + i * pitch;
        firstRow[i] = QRect(x, 0, segmentWidth, half);
        secondRow[i] = QRect(x, half, segmentWidth, half);
    }
}

// The scale is drawn only when the dirty area reaches the middle, so a tick's repaint of one band
// strip draws no text.
void LevelMeter::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    if (!painter.isActive())
        return;
    const int pitch = width() / kLaidOut;
    const int segmentWidth = pitch - 1;
    const int H = height();
    const int h = BandHeight(H);
    if (width() != cachedWidth || H != cachedHeight)
        LayOut(width(), H);
    const QRect area = event->rect();
    if (area.top() < H - h && area.bottom() > h) {
        painter.setFont(font);
        painter.setPen(kLit);
        painter.setBrush(kLit);
        const QFontMetrics metrics(font);
        for (const ScaleLabel& label : kScale) {
            const QString text = QString::fromLatin1(label.text);
            // Centres each label over its segment, two pitches right of the quality column; a
            // baseline at half height plus 4 sits between the bands.
            const int x = pitch * (label.segment + 2) + 1 + (segmentWidth >> 1) - (metrics.horizontalAdvance(text) >> 1);
            painter.drawText(x, (H >> 1) + 4, text);
        }
        for (const ScaleLabel& label : kScale) {
            const int x = pitch * (label.segment + 2) + segmentWidth + 1;
            painter.drawLine(x, h, x, h + 2);
            painter.drawLine(x, H - h - 3, x, H - h - 1);
        }
    }
    painter.setPen(Qt::NoPen);
    if (area.top() < h)
        PaintBand(painter, Shown(true));
    if (area.bottom() > H - h) {
        painter.translate(0, H - h);
        PaintBand(painter, Shown(false));
    }
}

// The quality column fills from the bottom in steps of h/5: steps 1 and 2 in green, 3 and 4 in
// orange, and step 5 in red at the top. With h = 30 and quality 3 the step is 6, so 12 pixels are
// green and 6 orange above them.
void LevelMeter::PaintBand(QPainter& painter, const Band& band)
{
    const int pitch = width() / kLaidOut;
    const int h = BandHeight(height());
    const int quality = band.quality;
    if (quality > 0) {
        const int step = h / kQualitySteps;
        const int columnWidth = 2 * pitch - 1;
        painter.fillRect(0, 0, columnWidth, h, kQualityBackground);
        int lit = step * std::min(quality, 2);
        painter.fillRect(0, h - lit, columnWidth, lit, kQualityLow);
        if (quality > 2) {
            const int middle = step * std::min(quality - 2, 2);
            painter.fillRect(0, h - lit - middle, columnWidth, middle, kQualityMiddle);
            lit += middle;
        }
        if (quality > 4)
            painter.fillRect(0, 0, columnWidth, step, kQualityTop);
    }
    // Unlit segments run from the bar's end to segment 60 and lit ones from 0 to the bar. The peak
    // marker is the two segments ending at the peak count, skipped below 2. It keeps the lit brush
    // unless the send band overloads (red) or peaks at full scale (orange).
    const QRect* rows[2] = {firstRow, secondRow};
    for (int row = 0; row < 2; ++row) {
        const int bar = band.level[row];
        painter.setBrush(kUnlit);
        painter.drawRects(rows[row] + bar, kSegments - bar);
        painter.setBrush(kLit);
        painter.drawRects(rows[row], bar);
        const int peak = band.peak[row];
        if (peak >= 2) {
            if (band.overload[row])
                painter.setBrush(kOverload);
            else if (band.send && peak == kSegments)
                painter.setBrush(kFullScalePeak);
            painter.drawRects(rows[row] + peak - 2, 2);
        }
    }
}
