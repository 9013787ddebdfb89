// A device and a sink around an input pacer on a clock the test moves from
// one event (a block, the pacer's next piece) to the next, so seconds of
// audio take little time and every run sees the same times. The device's
// frames are numbered and each has its capture time; the sink notes when
// each went on air and what the recording got.
#pragma once
#include "host/audio/inputpacer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace pacerdrive {

constexpr int kRate = 48000;
constexpr int64_t kMs = 1000000;
constexpr int64_t kStartNs = 1000 * kMs;
// The test's tone on the left channel: 440 Hz, its largest step between two
// frames about kAmplitude * 2 * pi * 437 / 48000 (not a divisor of the
// rate: a cut of whole periods would hide a step).
constexpr double kAmplitude = 1e8;
constexpr double kToneStep = 2 * M_PI * 437 / kRate;

inline int32_t Tone(int64_t frame)
{
    return int32_t(std::lround(kAmplitude * std::sin(kToneStep * double(frame))));
}

// A clock moved by hand: it knows what the pacer last read and when it
// would wake by itself.
class HandClock : public InputPacer::Clock {
public:
    int64_t NowNs() override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        read_ = now_;
        return now_;
    }
    void Sleeping(int64_t untilNs) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ++sleeps_;
        asleepAt_ = read_;
        until_ = untilNs;
        changed_.notify_all();
    }
    void Set(int64_t now)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        now_ = now;
    }
    // The time as the test set it (the sink's look, which the pacer's
    // sleeps do not count).
    int64_t Current()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return now_;
    }
    // Has the pacer do what is due by now and waits until it sleeps again
    // having read this time; false when it does not within 30 s.
    bool Settle(InputPacer& pacer)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        const int64_t sleeps = sleeps_;
        lock.unlock();
        pacer.Wake();
        lock.lock();
        return changed_.wait_for(lock, std::chrono::seconds(30), [&] { return sleeps_ > sleeps && asleepAt_ == now_; });
    }
    // When the pacer would wake by itself (0: only for a push).
    int64_t Until()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return until_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int64_t now_ = kStartNs;
    int64_t read_ = -1;
    int64_t asleepAt_ = -1;
    int64_t until_ = 0;
    int64_t sleeps_ = 0;
};

// A block the device hands over at `atNs` (since the start): `frames` frames
// that follow the last block's in capture time, but for `lostNs` the device
// lost before them (its server's buffer ran over). The first block's frames
// were captured just before 0.
struct Block {
    int64_t atNs;
    int frames;
    int64_t lostNs = 0;
};

// Frame k of the input: left the programme (the tone, or silence where the
// case has a pause), right the frame's number.
struct Frame {
    int32_t sound;
    int32_t number;
};

// The programme: the tone, but silence over [from, to) frames and for the
// first `gapFrames` of every `gapEvery` frames.
struct Programme {
    int64_t quietFrom = -1;
    int64_t quietTo = -1;
    int64_t gapEvery = 0;
    int64_t gapFrames = 0;
    int32_t operator()(int64_t k) const
    {
        const bool gap = gapEvery > 0 && k % gapEvery < gapFrames;
        return gap || (k >= quietFrom && k < quietTo) ? 0 : Tone(k);
    }
};

inline bool Quiet(const Frame& f)
{
    return std::abs(int64_t(f.sound)) < InputPacer::kQuietPeak && std::abs(int64_t(f.number)) < InputPacer::kQuietPeak;
}

// What the device did and what came out: what the recording got (whole and
// shed pieces) and what the air got (whole pieces and splices), in order,
// when each frame on air went and when it was captured, and after each
// event the backlog.
struct Outcome {
    std::vector<Frame> recorded;
    std::vector<Frame> air;
    std::vector<bool> spliced;    // per frame of the air
    std::vector<int64_t> airNs;   // per frame of the air: when it went (since the start)
    std::vector<int64_t> captureNs; // per frame pushed: when it was captured (since the start)
    std::vector<std::pair<int64_t, int64_t>> shedStretches; // (first number, frames) of each shed
    std::vector<std::pair<int64_t, int64_t>> backlog;       // (ns since start, frames waiting)
    int64_t pushed = 0;
    int64_t shed = 0;
    int64_t cut = 0;
    int64_t gaps = 0;
    int64_t waiting = 0;
    int64_t lastDryNs = -1; // when the pacer last ran dry (since the start)
    int64_t lastShedNs = -1;
    bool settled = true;

    // The largest backlog in [fromNs, toNs), in ms.
    double MaxBacklogMs(int64_t fromNs, int64_t toNs) const
    {
        int64_t most = 0;
        for (const auto& [at, frames] : backlog)
            if (at >= fromNs && at < toNs)
                most = std::max(most, frames);
        return double(most) * 1000 / kRate;
    }
    // How old the captured frames were that went on air in [fromNs, toNs):
    // the oldest, and on average, in ms (-1: none went).
    double OldestOnAirMs(int64_t fromNs, int64_t toNs) const
    {
        double oldest = -1;
        ForAir(fromNs, toNs, [&](int64_t ageNs) { oldest = std::max(oldest, double(ageNs) / kMs); });
        return oldest;
    }
    double MeanAgeOnAirMs(int64_t fromNs, int64_t toNs) const
    {
        double sum = 0;
        int64_t count = 0;
        ForAir(fromNs, toNs, [&](int64_t ageNs) {
            sum += double(ageNs) / kMs;
            ++count;
        });
        return count > 0 ? sum / double(count) : -1;
    }

private:
    template <typename F>
    void ForAir(int64_t fromNs, int64_t toNs, F f) const
    {
        for (size_t k = 0; k < air.size(); ++k)
            if (!spliced[k] && airNs[k] >= fromNs && airNs[k] < toNs)
                f(airNs[k] - captureNs[size_t(air[k].number)]);
    }
};

// Feeds `blocks` (in time order) of `programme` to a pacer whose sink wants
// `wish` frames a piece, until `endNs` since the start. Over [frozenFromNs,
// frozenToNs) the whole program is stopped: the clock moves on but the
// pacer does nothing, and blocks due then come at its end.
inline Outcome Drive(const std::vector<Block>& blocks, int wish, int64_t endNs, const Programme& programme = {},
                     int64_t frozenFromNs = -1, int64_t frozenToNs = -1)
{
    Outcome out;
    std::mutex sinkMutex;
    HandClock clock;
    InputPacer pacer;
    bool inShed = false;
    EXPECT_TRUE(pacer.Start(kRate, [&](int32_t* block, int frames, InputPacer::Piece piece) {
        std::lock_guard<std::mutex> lock(sinkMutex);
        const int64_t now = clock.Current() - kStartNs;
        const bool shed = piece == InputPacer::Piece::Shed;
        if (shed && !inShed)
            out.shedStretches.emplace_back(block[1], 0);
        inShed = shed;
        for (int i = 0; i < frames; ++i) {
            const Frame f{block[2 * i], block[2 * i + 1]};
            if (piece != InputPacer::Piece::Splice)
                out.recorded.push_back(f);
            if (shed) {
                ++out.shedStretches.back().second;
            } else {
                out.air.push_back(f);
                out.spliced.push_back(piece == InputPacer::Piece::Splice);
                out.airNs.push_back(now);
            }
        }
        return wish;
    }, &clock));
    if (!clock.Settle(pacer)) {
        out.settled = false;
        return out;
    }
    size_t next = 0;
    int64_t dryRuns = 0;
    int64_t shed = 0;
    int64_t t = 0;
    // The capture time of the next frame: the first block was captured just
    // before it was due.
    int64_t capturedNs = blocks.empty() ? 0 : -int64_t(blocks.front().frames) * 1000000000 / kRate;
    std::vector<int32_t> block;
    for (;;) {
        clock.Set(kStartNs + t);
        // Each block is looked at as it comes, however many come at once.
        for (; next < blocks.size() && blocks[next].atNs <= t; ++next) {
            const Block& b = blocks[next];
            capturedNs += b.lostNs;
            block.resize(size_t(b.frames) * 2);
            for (int i = 0; i < b.frames; ++i) {
                block[size_t(i) * 2] = programme(out.pushed + i);
                block[size_t(i) * 2 + 1] = int32_t(out.pushed + i);
                out.captureNs.push_back(capturedNs + int64_t(i) * 1000000000 / kRate);
            }
            capturedNs += int64_t(b.frames) * 1000000000 / kRate;
            EXPECT_EQ(pacer.Push(block.data(), b.frames), b.frames);
            out.pushed += b.frames;
            if (!clock.Settle(pacer)) {
                out.settled = false;
                break;
            }
        }
        if (!out.settled || !clock.Settle(pacer)) {
            out.settled = false;
            break;
        }
        out.backlog.emplace_back(t, pacer.Waiting());
        if (pacer.DryRuns() != dryRuns)
            out.lastDryNs = t;
        if (pacer.ShedFrames() != shed)
            out.lastShedNs = t;
        dryRuns = pacer.DryRuns();
        shed = pacer.ShedFrames();
        // On to the next event: the pacer's next piece or the next block;
        // nothing happens while the program is stopped.
        int64_t to = endNs;
        if (clock.Until() != 0)
            to = std::min(to, clock.Until() - kStartNs);
        if (next < blocks.size())
            to = std::min(to, blocks[next].atNs);
        if (to <= t)
            to = t + 1;
        if (to >= frozenFromNs && to < frozenToNs)
            to = frozenToNs;
        if (to > endNs)
            break;
        t = to;
    }
    out.shed = pacer.ShedFrames();
    out.cut = pacer.CutFrames();
    out.gaps = pacer.Gaps();
    out.waiting = pacer.Waiting();
    pacer.Stop();
    return out;
}

// Blocks of `frames` every `periodNs` from 0 to endNs, each late by
// jitter(k) ns.
template <typename Jitter>
std::vector<Block> Every(int64_t periodNs, int frames, int64_t endNs, Jitter jitter)
{
    std::vector<Block> blocks;
    for (int64_t k = 0; k * periodNs < endNs; ++k)
        blocks.push_back({k * periodNs + jitter(k), frames});
    return blocks;
}

// A fixed spread of lateness in [0, spreadNs): the same every run.
inline int64_t Scattered(int64_t k, int64_t spreadNs)
{
    uint64_t x = uint64_t(k) * 6364136223846793005ULL + 1442695040888963407ULL;
    x ^= x >> 29;
    x *= 0xbf58476d1ce4e5b9ULL;
    x ^= x >> 32;
    return int64_t(x % uint64_t(spreadNs));
}

// The recording got every frame pushed once, in order, unchanged (what
// still waits aside).
inline void ExpectRecordingWhole(const Outcome& out, const Programme& programme)
{
    ASSERT_EQ(int64_t(out.recorded.size()) + out.waiting, out.pushed);
    for (size_t k = 0; k < out.recorded.size(); ++k) {
        ASSERT_EQ(out.recorded[k].number, int32_t(k)) << "frame " << k;
        ASSERT_EQ(out.recorded[k].sound, programme(int64_t(k))) << "frame " << k;
    }
}

// The air: every frame that was not shed, unchanged and in order, and in
// the place of each shed stretch one splice that steps no more than the
// tone does and a fade adds; the pacer counts what the air did without.
inline void ExpectAirSplicedAcrossEachShed(const Outcome& out, const Programme& programme)
{
    const int fade = kRate * InputPacer::kFadeMs / 1000;
    int64_t expected = 0; // the number of the next whole frame on air
    size_t stretch = 0;
    int64_t airless = 0;
    for (size_t k = 0; k < out.air.size();) {
        if (!out.spliced[k]) {
            ASSERT_EQ(out.air[k].number, int32_t(expected)) << "air frame " << k;
            ASSERT_EQ(out.air[k].sound, programme(expected)) << "air frame " << k;
            ++expected;
            ++k;
            continue;
        }
        // A splice: in the place of the next shed stretch, fade frames long.
        ASSERT_LT(stretch, out.shedStretches.size()) << "a splice without a shed, air frame " << k;
        const auto [first, frames] = out.shedStretches[stretch++];
        ASSERT_EQ(first, expected) << "air frame " << k;
        ASSERT_GT(frames, fade);
        ASSERT_LE(k + size_t(fade), out.air.size());
        for (int i = 0; i < fade; ++i)
            ASSERT_TRUE(out.spliced[k + size_t(i)]) << "air frame " << k + size_t(i);
        expected += frames;
        airless += frames - fade;
        // From the frame before the splice to the frame after it.
        if (k > 0 && k + size_t(fade) < out.air.size()) {
            double largestStep = 0;
            for (size_t j = k - 1; j < k + size_t(fade); ++j)
                largestStep = std::max(largestStep, std::abs(double(out.air[j + 1].sound) - out.air[j].sound));
            EXPECT_LE(largestStep, kAmplitude * (kToneStep + 2.0 / fade) + 2) << "the splice at air frame " << k;
        }
        k += size_t(fade);
    }
    EXPECT_EQ(stretch, out.shedStretches.size());
    EXPECT_EQ(airless, out.shed);
}

} // namespace pacerdrive
