// The level meter's cost on the GUI thread, in the live panel's form shown
// offscreen: 1000 ticks (read the levels, repaint the two band strips) with
// levels that move every tick, the tick's time as a share of its 30 ms
// period, and one tick's strip repaint against a full repaint of the meter
// (scale text included), as a ratio (below 1: the strips are cheaper).
#include "app/levelmeter.h"
#include "engine/dsp/meters.h"
#include "resources/resources.h"
#include "ui_livewindow.h"

#include <QApplication>
#include <QPixmap>
#include <QScreen>
#include <QTest>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kTicks = 1000;

// Levels that sweep the whole scale, a different value every tick, with the
// link statistics of a live link.
class SweepingLevels : public MeterSource {
public:
    void ReadLevels(int left[4], int right[4]) override
    {
        ++tick;
        const int index = tick % 70;
        left[0] = index;
        left[1] = (index + 20) % 70;
        left[2] = index / 2;
        left[3] = (index % 7 == 0 ? kMeterOverloadBit : 0) | (index / 3);
        right[0] = (index + 35) % 70;
        right[1] = (index + 50) % 70;
        right[2] = index / 4;
        right[3] = index / 5;
    }
    void StatusText(int out[2], LinkStats* stats) override
    {
        out[PeerStatJitterPerMille] = (tick * 37) % 1300;
        out[PeerStatSequenceErrors] = 0;
        stats->values[StatJitterPercent] = (tick * 11) % 130;
    }
    int tick = 0;
};

struct ShownPanel {
    QWidget widget;
    Ui::LiveWindow ui;
    ShownPanel()
    {
        ui.setupUi(&widget);
        widget.show();
        if (!QTest::qWaitForWindowExposed(&widget))
            fprintf(stderr, "the panel was never exposed: repaints do not paint\n");
    }
};

double Seconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

void BM_MeterTicks(benchmark::State& state)
{
    ShownPanel panel;
    LevelMeter* meter = panel.ui._LevelMeter;
    SweepingLevels levels;
    meter->SetSource(&levels);
    double ticking = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kTicks; ++i)
            meter->myTimer();
        ticking += Seconds(std::chrono::steady_clock::now() - start);
    }
    const double tick = ticking / (double(state.iterations()) * kTicks);
    // One tick's strips against a full repaint, each timed over kTicks.
    const int h = LevelMeter::BandHeight(meter->height());
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kTicks; ++i) {
        meter->repaint(0, 0, meter->width(), h);
        meter->repaint(0, meter->height() - h, meter->width(), h);
    }
    const double strips = Seconds(std::chrono::steady_clock::now() - start) / kTicks;
    start = std::chrono::steady_clock::now();
    for (int i = 0; i < kTicks; ++i)
        meter->repaint();
    const double full = Seconds(std::chrono::steady_clock::now() - start) / kTicks;
    meter->SetSource(nullptr);

    state.SetItemsProcessed(state.iterations() * kTicks);
    state.counters["tick_us"] = tick * 1e6;
    state.counters["tick_share_of_30ms"] = tick / (LevelMeter::kPollMs / 1000.0);
    state.counters["strip_us"] = strips * 1e6;
    state.counters["full_us"] = full * 1e6;
    state.counters["strip_to_full"] = full > 0 ? strips / full : 0.0;
}
BENCHMARK(BM_MeterTicks)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    InitZuvoResources();
    // ZUVO_METER_SHOT=<file>: the panel as the screen shows it after a few
    // ticks (for a look under a real X server), instead of the benchmark.
    if (const char* shot = getenv("ZUVO_METER_SHOT")) {
        ShownPanel panel;
        SweepingLevels levels;
        levels.tick = 30;
        panel.ui._LevelMeter->SetSource(&levels);
        for (int i = 0; i < 20; ++i) {
            QTest::qWait(30);
        }
        const QPixmap screen = panel.widget.screen()->grabWindow(panel.widget.winId());
        panel.ui._LevelMeter->SetSource(nullptr);
        return screen.save(QString::fromLocal8Bit(shot)) ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
