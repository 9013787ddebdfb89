// LevelMeter: the live panel's meter in the display, in the look of a
// liquid-crystal display. Two bands of two rows of 60 segments (upper: what
// goes out, lower: what comes in; one row per channel) with a two-segment
// peak marker per row, a five-step link-quality column at the left of each
// band (upper: the peer's report on our stream; lower: our own receive
// jitter) and a dB scale between the bands.
//
// Every 30 ms, while its MeterSource has anything to read (an engine runs),
// it reads the host's meter values and link statistics and repaints, at
// once, only the band strip whose shown values changed; the scale is drawn
// only when a paint reaches the middle (a show, a resize, an uncovering), so
// the 30 ms path draws no text. With nothing to read it polls once more (the
// bands go dark) and stops: an idle meter neither ticks nor paints until
// Wake(). GUI thread only.
#pragma once
#include "host/meterhost.h"

#include <QFont>
#include <QRect>
#include <QWidget>

class QTimer;

// Where the meter reads its values at every tick.
class MeterSource {
public:
    virtual ~MeterSource() = default;
    // Per channel: receive level, send level, receive held peak, send held
    // peak, as meter indexes (0 full scale .. 79 silence or no value; the send
    // peak may carry kLevelOverloadBit).
    virtual void ReadLevels(int left[4], int right[4]) = 0;
    // out[PeerStatJitterPerMille] and stats->values[StatJitterPercent], -1
    // when there is none.
    virtual void StatusText(int out[2], LinkStats* stats) = 0;
    // True while the values can change (the host: an engine runs); the meter
    // polls only then.
    virtual bool Active() { return true; }
};

// The engine host as the meter's source: its meter values and link
// statistics while an engine runs (the host outlives the source).
class HostMeterSource : public MeterSource {
public:
    explicit HostMeterSource(MeterHost& host) : host(host) {}
    void ReadLevels(int left[4], int right[4]) override;
    void StatusText(int out[2], LinkStats* stats) override;
    bool Active() override;

private:
    MeterHost& host;
};

class LevelMeter : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSegments = 60;     // drawn per row
    static constexpr int kLaidOut = 62;      // laid out per row: the scale's pitch counts two more
    static constexpr int kRectangles = 80;
    static constexpr int kPollMs = 30;

    explicit LevelMeter(QWidget* parent = nullptr);
    ~LevelMeter() override;

    // Where it reads (not owned; null, the default, reads as no engine): the
    // live panel gives its HostMeterSource, a test or benchmark its own.
    // Wakes the meter.
    void SetSource(MeterSource* source);
    // Whether the 30 ms poll runs.
    bool Polling() const;

    // Link quality 0 (none) to 5 from the peer's report in per mille of our
    // stream and from our receive jitter in percent of the nominal buffer.
    static int QualityFromPeerReport(int perMille);
    static int QualityFromJitter(int percent);
    // Lit segments for a meter index (the overload flag ignored): 60 at 0 dB,
    // none from index 69 on.
    static int BarFromIndex(int index);
    // The band height for a widget height: even, below 256.
    static int BandHeight(int height);

    int QualityOut() const { return qualityOut; }
    int QualityIn() const { return qualityIn; }
    // Channel 0 or 1; place 0 receive level, 1 send level, 2 receive peak,
    // 3 send peak, as segment counts.
    int Bar(int channel, int place) const { return bars[channel * 4 + place]; }
    bool Overload(int channel) const { return overload[channel]; }

public Q_SLOTS:
    // One poll: reads the source, repaints the strips whose values changed,
    // and stops the poll when the source has nothing more to read.
    void myTimer();
    // Starts the poll (when the source may have something to read again:
    // an engine was made or ended).
    void Wake();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The shown values of the send (upper) or receive (lower) band.
    struct Band {
        bool send = false; // the send band marks overloads and full-scale peaks
        int quality = 0;   // 0 draws no column
        int level[2] = {};
        int peak[2] = {};
        bool overload[2] = {};
        bool operator==(const Band& other) const;
        bool operator!=(const Band& other) const { return !(*this == other); }
    };
    Band Shown(bool sendBand) const;
    void LayOut(int width, int height);
    // Paints a band with its top at the painter's origin.
    void PaintBand(QPainter& painter, const Band& band);

    QRect firstRow[kRectangles];
    QRect secondRow[kRectangles];
    int qualityOut = -1;
    int qualityIn = -1;
    int bars[8] = {};
    bool overload[2] = {};
    int cachedWidth = 0;
    int cachedHeight = 0;
    QTimer* timer = nullptr;
    QFont font;
    MeterSource* source = nullptr;
};
