// The input pacer's surplus: a cushion that one stall of the device's thread
// built goes from the air again once the blocks have come evenly for a
// window: in the quiet where there is quiet, at once and spliced where it is
// over the allowance, never from the recording, which gets every frame. A
// device with even blocks or one that really delivers in bursts loses
// nothing and, once settled, never runs dry. The pacer runs on a clock the
// test moves from one event (a block, the pacer's next piece) to the next,
// so seconds of audio take little time and every run sees the same times.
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

bool Quiet(const Frame& f)
{
    return std::abs(int64_t(f.sound)) < InputPacer::kQuietPeak && std::abs(int64_t(f.number)) < InputPacer::kQuietPeak;
}

// What the device did and what came out: what the recording got (whole and
// shed pieces) and what the air got (whole pieces and splices), in order,
// and after each event the backlog.
struct Outcome {
    std::vector<Frame> recorded;
    std::vector<Frame> air;
    std::vector<bool> spliced; // per frame of the air
    std::vector<std::pair<int64_t, int64_t>> shedStretches; // (first number, frames) of each shed
    std::vector<std::pair<int64_t, int64_t>> backlog;       // (ns since start, frames waiting)
    int64_t pushed = 0;
    int64_t shed = 0;
    int64_t cut = 0;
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

// Feeds `blocks` (in time order) of `programme` to a pacer whose sink wants
// `wish` frames a piece, until `endNs` since the start.
Outcome Drive(const std::vector<Block>& blocks, int wish, int64_t endNs, const Programme& programme = {})
{
    Outcome out;
    std::mutex sinkMutex;
    HandClock clock;
    InputPacer pacer;
    bool inShed = false;
    EXPECT_TRUE(pacer.Start(kRate, [&](int32_t* block, int frames, InputPacer::Piece piece) {
        std::lock_guard<std::mutex> lock(sinkMutex);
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
    std::vector<int32_t> block;
    for (;;) {
        clock.Set(kStartNs + t);
        for (; next < blocks.size() && blocks[next].atNs <= t; ++next) {
            block.resize(size_t(blocks[next].frames) * 2);
            for (int i = 0; i < blocks[next].frames; ++i) {
                block[size_t(i) * 2] = programme(out.pushed + i);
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
    out.cut = pacer.CutFrames();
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

// The recording got every frame pushed once, in order, unchanged (what
// still waits aside).
void ExpectRecordingWhole(const Outcome& out, const Programme& programme)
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
void ExpectAirSplicedAcrossEachShed(const Outcome& out, const Programme& programme)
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

TEST(InputPacerSurplus, AStallsBurstGoesFromTheAirInTheQuietOrOverTheAllowanceAndTheRecordingKeepsEveryFrame)
{
    // 20 ms blocks; at 2 s the device's thread stalls and then hands over
    // what it missed at once; steady again until the end.
    const int64_t stallAt = 2000 * kMs;
    const int64_t end = 16000 * kMs;
    const int64_t window = int64_t(InputPacer::kShedWindowMs) * kMs;
    const double keepMs = InputPacer::kShedKeepMs;
    const double blockMs = 20;
    const double pieceMs = 20; // the sink's wish
    // Where the surplus goes from the air.
    enum class Goes { Nowhere, InTheQuiet, OverTheAllowance };
    // A stall of S leaves a surplus of about 2 S: the frames it held up, and
    // as long again of a cushion against the next stall.
    const struct {
        const char* name;
        int64_t stallNs;
        Programme programme;
        Goes goes;
        double airDelayMs; // what the air keeps of the stall at most, after the shedding
    } cases[] = {
        // The surplus stays on air: no pause to shed it in, and it is within
        // the allowance.
        {"tone burst within the allowance", 60 * kMs, {}, Goes::Nowhere, 2 * 60 + blockMs + pieceMs + 1},
        // Gaps shorter than a pause and the margin after it (a plosive's
        // closure) are left alone.
        {"tone burst with 70 ms gaps", 60 * kMs, {-1, -1, kRate * 3 / 10, kRate * 70 / 1000}, Goes::Nowhere,
         2 * 60 + blockMs + pieceMs + 1},
        // A pause from the stall to 10 s: the surplus goes in it, also what
        // is over the allowance.
        {"silence burst", 120 * kMs, {kRate * 19 / 10, kRate * 10}, Goes::InTheQuiet, keepMs + blockMs + pieceMs + 1},
        // No pause: what is over the allowance goes at once, spliced.
        {"tone burst over the allowance", 200 * kMs, {}, Goes::OverTheAllowance,
         keepMs + InputPacer::kAirAllowanceMs + blockMs + pieceMs + 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Block> blocks;
        for (int64_t at = 0; at < end; at += 20 * kMs)
            blocks.push_back({at >= stallAt && at < stallAt + c.stallNs ? stallAt + c.stallNs : at, kRate / 50});
        const Outcome out = Drive(blocks, kRate / 50, end, c.programme);
        ASSERT_TRUE(out.settled);
        ExpectRecordingWhole(out, c.programme);
        ExpectAirSplicedAcrossEachShed(out, c.programme);

        // The stall leaves a cushion of about its length; within two windows
        // of it what the air keeps of it is down to its bound, and it stays
        // there without running dry.
        EXPECT_GE(out.MaxBacklogMs(stallAt + c.stallNs + 100 * kMs, stallAt + 2000 * kMs),
                  double(c.stallNs) / kMs - 20);
        const int64_t settled = stallAt + c.stallNs + 2 * window;
        EXPECT_LE(out.MaxBacklogMs(settled, end), c.airDelayMs);
        EXPECT_LT(out.lastDryNs, stallAt + c.stallNs + 100 * kMs);

        const int64_t allowance = int64_t(InputPacer::kAirAllowanceMs) * kRate / 1000;
        if (c.goes == Goes::InTheQuiet) {
            // More than the allowance went, all of it silence: every frame
            // of the tone reached the air, and each stretch left the pause's
            // end.
            EXPECT_GT(out.shed, allowance);
            EXPECT_EQ(out.cut, 0);
            const int64_t margin = kRate * InputPacer::kQuietMarginMs / 1000;
            for (const auto& [first, frames] : out.shedStretches)
                for (int64_t k = first; k < first + frames + margin; ++k)
                    ASSERT_TRUE(Quiet(out.recorded[size_t(k)])) << "shed at frame " << k;
        } else if (c.goes == Goes::Nowhere) {
            EXPECT_EQ(out.shed, 0);
        } else {
            // Only what was over the allowance went, at once and as one.
            EXPECT_EQ(out.cut, out.shed);
            EXPECT_GT(out.shed, 2 * c.stallNs / kMs * kRate / 1000 - allowance - kRate / 10);
            EXPECT_EQ(out.shedStretches.size(), 1u);
            EXPECT_GT(out.lastShedNs, stallAt);
            EXPECT_LT(out.lastShedNs, settled);
        }
    }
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
        ExpectRecordingWhole(out, {});
        ExpectAirSplicedAcrossEachShed(out, {});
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
        ExpectRecordingWhole(out, {});
        ExpectAirSplicedAcrossEachShed(out, {});
        EXPECT_LE(out.lastDryNs, c.settledNs);
    }
}

} // namespace surplus
} // namespace
