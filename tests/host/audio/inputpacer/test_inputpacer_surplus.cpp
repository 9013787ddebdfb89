// The input pacer's surplus: a cushion that one stall of the device's thread
// built goes again once the blocks have come evenly for a window, cut with a
// crossfade; a device with even blocks or one that really delivers in bursts
// loses nothing and, once settled, never runs dry. The pacer runs on a clock
// the test moves from one event (a block, the pacer's next piece) to the
// next, so seconds of audio take little time and every run sees the same
// times.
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

namespace {
namespace surplus {

constexpr int kRate = 48000;
constexpr int64_t kMs = 1000000;
constexpr int64_t kStartNs = 1000 * kMs;
// The test's tone on the left channel: 440 Hz, its largest step between two
// frames about kAmplitude * 2 * pi * 437 / 48000 (not a divisor of the
// rate: a cut of whole periods would hide a step).
constexpr double kAmplitude = 1e8;
constexpr double kToneStep = 2 * M_PI * 437 / kRate;

int32_t Tone(int64_t frame)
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

struct Block {
    int64_t atNs; // since the start
    int frames;
};

// What the device did and what came out: every handed frame (left: the
// tone, right: the frame's number), and after each event the backlog.
struct Outcome {
    std::vector<int32_t> tone;
    std::vector<int32_t> number;
    std::vector<std::pair<int64_t, int64_t>> backlog; // (ns since start, frames waiting)
    int64_t pushed = 0;
    int64_t shed = 0;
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
};

// Feeds `blocks` (in time order) to a pacer whose sink wants `wish`
// frames a piece, until `endNs` since the start.
Outcome Drive(const std::vector<Block>& blocks, int wish, int64_t endNs)
{
    Outcome out;
    std::mutex sinkMutex;
    HandClock clock;
    InputPacer pacer;
    EXPECT_TRUE(pacer.Start(kRate, [&](int32_t* block, int frames) {
        std::lock_guard<std::mutex> lock(sinkMutex);
        for (int i = 0; i < frames; ++i) {
            out.tone.push_back(block[2 * i]);
            out.number.push_back(block[2 * i + 1]);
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
    std::vector<int32_t> block;
    for (;;) {
        clock.Set(kStartNs + t);
        for (; next < blocks.size() && blocks[next].atNs <= t; ++next) {
            block.resize(size_t(blocks[next].frames) * 2);
            for (int i = 0; i < blocks[next].frames; ++i) {
                block[size_t(i) * 2] = Tone(out.pushed + i);
                block[size_t(i) * 2 + 1] = int32_t(out.pushed + i);
            }
            EXPECT_EQ(pacer.Push(block.data(), blocks[next].frames), blocks[next].frames);
            out.pushed += blocks[next].frames;
        }
        if (!clock.Settle(pacer)) {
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
        // On to the next event: the pacer's next piece or the next block.
        int64_t to = endNs;
        if (clock.Until() != 0)
            to = std::min(to, clock.Until() - kStartNs);
        if (next < blocks.size())
            to = std::min(to, blocks[next].atNs);
        if (to <= t)
            to = t + 1;
        if (to > endNs)
            break;
        t = to;
    }
    out.shed = pacer.ShedFrames();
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
int64_t Scattered(int64_t k, int64_t spreadNs)
{
    uint64_t x = uint64_t(k) * 6364136223846793005ULL + 1442695040888963407ULL;
    x ^= x >> 29;
    x *= 0xbf58476d1ce4e5b9ULL;
    x ^= x >> 32;
    return int64_t(x % uint64_t(spreadNs));
}

// Every frame pushed came out once, in order, unchanged (what still waits
// aside).
void ExpectEveryFrameInOrder(const Outcome& out)
{
    ASSERT_EQ(int64_t(out.number.size()) + out.waiting, out.pushed);
    for (size_t k = 0; k < out.number.size(); ++k) {
        ASSERT_EQ(out.number[k], int32_t(k)) << "frame " << k;
        ASSERT_EQ(out.tone[k], Tone(int64_t(k))) << "frame " << k;
    }
}

TEST(InputPacerSurplus, AStallsCushionGoesAgainOnceTheBlocksComeEvenlyWithoutAStep)
{
    // 20 ms blocks; at 2 s the device's thread stalls for 120 ms and then
    // hands over what it missed at once; steady again until 16 s.
    const int64_t stallAt = 2000 * kMs;
    const int64_t stall = 120 * kMs;
    const int64_t end = 16000 * kMs;
    std::vector<Block> blocks;
    for (int64_t at = 0; at < end; at += 20 * kMs)
        blocks.push_back({at >= stallAt && at < stallAt + stall ? stallAt + stall : at, kRate / 50});
    const Outcome out = Drive(blocks, kRate / 50, end);
    ASSERT_TRUE(out.settled);

    // Before the stall the backlog is at most a block and a piece; the
    // stall leaves a cushion of about its length.
    EXPECT_LE(out.MaxBacklogMs(200 * kMs, stallAt), 40.0);
    EXPECT_GE(out.MaxBacklogMs(stallAt + stall + 100 * kMs, stallAt + 2000 * kMs), 100.0);
    // Within two windows of the stall the surplus has gone: back to the
    // frames kept and a block, and it stays there without running dry.
    const int64_t recovered = stallAt + stall + 2 * InputPacer::kShedWindowMs * kMs;
    EXPECT_LE(out.MaxBacklogMs(recovered, end), InputPacer::kShedKeepMs + 20.0 + 1.0);
    EXPECT_LT(out.lastDryNs, stallAt + stall + 100 * kMs);
    EXPECT_GT(out.lastShedNs, stallAt);
    EXPECT_LT(out.lastShedNs, recovered);
    ASSERT_GT(out.shed, 60 * kRate / 1000);
    EXPECT_EQ(int64_t(out.number.size()) + out.waiting + out.shed, out.pushed);

    // The frames before the cut, the crossfade, the frames after it: the
    // numbers on the right rise by one except across the cut, which spreads
    // them over the crossfade, and the tone never steps.
    const int fade = kRate * InputPacer::kFadeMs / 1000;
    size_t cut = 0;
    while (cut + 1 < out.number.size() && out.number[cut + 1] == out.number[cut] + 1)
        ++cut;
    ++cut; // the first frame after the cut
    ASSERT_LT(cut + size_t(fade), out.number.size());
    for (size_t k = 0; k < cut; ++k)
        ASSERT_EQ(out.number[k], int32_t(k));
    const int64_t resumed = int64_t(cut) + out.shed + fade; // the first frame whole again
    for (size_t k = cut + size_t(fade); k < out.number.size(); ++k)
        ASSERT_EQ(out.number[k], int32_t(resumed + int64_t(k - cut - size_t(fade)))) << "frame " << k;
    int64_t largestNumberStep = 0;
    double largestToneStep = 0;
    for (size_t k = cut - 1; k < cut + size_t(fade) + 1; ++k) {
        largestNumberStep = std::max<int64_t>(largestNumberStep, int64_t(out.number[k + 1]) - out.number[k]);
        largestToneStep = std::max(largestToneStep, std::abs(double(out.tone[k + 1]) - out.tone[k]));
    }
    // Without the crossfade the numbers would jump by the whole cut.
    EXPECT_LE(largestNumberStep, out.shed / fade + 2);
    EXPECT_GE(largestNumberStep, out.shed / (fade + 1));
    // Two tones of the same pitch mixed: no steeper than the tone itself
    // and what the fade adds.
    EXPECT_LE(largestToneStep, kAmplitude * (kToneStep + 2.0 / fade) + 2);
}

TEST(InputPacerSurplus, EvenBlocksLoseNothing)
{
    const int64_t end = 12000 * kMs; // three windows
    // A first block of 5 ms (the pacer's first pass), then 20 ms blocks each
    // just as a piece falls due: the ring never holds less than a block.
    std::vector<Block> onTheBeat{{0, kRate / 200}};
    for (const Block& b : Every(20 * kMs, kRate / 50, end - 5 * kMs, [](int64_t) { return 5 * kMs; }))
        onTheBeat.push_back(b);
    const struct {
        const char* name;
        std::vector<Block> blocks;
        int wish;
    } cases[] = {
        {"10 ms blocks, 20 ms pieces", Every(10 * kMs, kRate / 100, end, [](int64_t) { return 0; }), kRate / 50},
        {"20 ms blocks, no wish", Every(20 * kMs, kRate / 50, end, [](int64_t) { return 0; }), 0},
        {"20 ms blocks, 20 ms pieces", Every(20 * kMs, kRate / 50, end, [](int64_t) { return 0; }), kRate / 50},
        {"20 ms blocks on the pieces' beat", onTheBeat, kRate / 50},
        {"20 ms blocks late by up to 10 ms", Every(20 * kMs, kRate / 50, end, [](int64_t k) { return Scattered(k, 10 * kMs); }),
         kRate / 50},
        {"40 ms pieces of 1024-frame blocks", Every(int64_t(1024) * 1000000000 / kRate, 1024, end, [](int64_t) { return 0; }),
         kRate / 25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome out = Drive(c.blocks, c.wish, end);
        ASSERT_TRUE(out.settled);
        EXPECT_EQ(out.shed, 0);
        ExpectEveryFrameInOrder(out);
        // Nothing gathers beyond a piece and a block.
        const int piece = c.wish > 0 ? c.wish : kRate * InputPacer::kPassMs / 1000;
        EXPECT_LE(out.MaxBacklogMs(0, end), double(piece + c.blocks.back().frames) * 1000 / kRate + 1);
    }
}

TEST(InputPacerSurplus, ADeviceOfBurstsKeepsItsCushionAndNeverRunsDryOnceSettled)
{
    const int64_t end = 28000 * kMs; // seven windows
    const struct {
        const char* name;
        std::vector<Block> blocks;
        int64_t settledNs; // no run goes dry after this
    } cases[] = {
        {"2 s blocks every 2 s", Every(2000 * kMs, 2 * kRate, end, [](int64_t) { return 0; }), 0},
        {"2 s blocks late by up to 50 ms", Every(2000 * kMs, 2 * kRate, end, [](int64_t k) { return Scattered(k, 50 * kMs); }),
         10000 * kMs},
        {"300 ms blocks late by up to 60 ms",
         Every(300 * kMs, kRate * 3 / 10, end, [](int64_t k) { return Scattered(k, 60 * kMs); }), 5000 * kMs},
        {"100 ms blocks late by up to 40 ms", Every(100 * kMs, kRate / 10, end, [](int64_t k) { return Scattered(k, 40 * kMs); }),
         5000 * kMs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome out = Drive(c.blocks, kRate / 50, end);
        ASSERT_TRUE(out.settled);
        EXPECT_EQ(out.shed, 0);
        ExpectEveryFrameInOrder(out);
        EXPECT_LE(out.lastDryNs, c.settledNs);
    }
}

} // namespace surplus
} // namespace
