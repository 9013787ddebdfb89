// The input pacer: blocks of any size go in, every frame comes out in order
// from the pacer's thread (on air, or for the recording only where the air
// does without it), never further ahead of the capture rate since the block
// arrived than the pacer's lead. The thread wakes only to hand something
// on: in the pieces its sink asks for, and not at all while nothing waits.
#include "host/audio/inputpacer.h"
#include "tests/support/threadstate.h"
#include "tests/support/waitfor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr int kRate = 48000;

bool WaitFor(const std::function<bool()>& condition)
{
    return testsupport::WaitUntil(condition, 30000, 1);
}

int64_t NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Frame k of the test's input: left k, right -k.
std::vector<int32_t> Frames(int64_t first, int count)
{
    std::vector<int32_t> block(size_t(count) * 2);
    for (int i = 0; i < count; ++i) {
        block[size_t(i) * 2] = int32_t(first + i);
        block[size_t(i) * 2 + 1] = -int32_t(first + i);
    }
    return block;
}

// What the sink saw: every captured frame (on air or not; a splice made in
// the place of frames kept off the air is no captured frame), and for each
// piece on air the captured frames handed on air so far and when.
struct Seen {
    std::mutex mutex;
    std::vector<int32_t> left;
    bool rightMatches = true;
    int largestPiece = 0;
    int64_t onAir = 0;
    int64_t offAir = 0; // kept for the recording only
    // (time, frames on air so far less those the air did without)
    std::vector<std::pair<int64_t, int64_t>> calls;
    InputPacer::Sink Sink()
    {
        return [this](int32_t* block, int frames, InputPacer::Piece piece) {
            std::lock_guard<std::mutex> lock(mutex);
            largestPiece = std::max(largestPiece, frames);
            if (piece == InputPacer::Piece::Splice)
                return 0;
            for (int i = 0; i < frames; ++i) {
                left.push_back(block[2 * i]);
                rightMatches = rightMatches && block[2 * i + 1] == -block[2 * i];
                block[2 * i] = 0; // the sink owns the block
            }
            if (piece == InputPacer::Piece::Whole) {
                onAir += frames;
                calls.emplace_back(NowNs(), onAir - offAir);
            } else {
                offAir += frames;
            }
            return 0;
        };
    }
    size_t Count()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return left.size();
    }
};

TEST(InputPacer, BlocksOfAnySizeComeOutWholeInOrderAndNeverAheadOfTheirTime)
{
    const struct {
        const char* name;
        int blockFrames; // each block the device delivers
        int blocks;
    } cases[] = {
        {"one block of two seconds", 2 * kRate, 1},
        {"half-second bursts", kRate / 2, 3},
        {"20 ms blocks", kRate / 50, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Seen seen;
        InputPacer pacer;
        ASSERT_TRUE(pacer.Start(kRate, seen.Sink()));
        int64_t pushed = 0;
        int64_t firstPushNs = 0;
        for (int b = 0; b < c.blocks; ++b) {
            // The next block comes once the last has gone out and its own
            // frames have been captured, as from a device that delivers at
            // the rate (or a little late): a device never delivers ahead of
            // its clock, and a new run may start from each delivery.
            ASSERT_TRUE(WaitFor([&] { return pacer.Waiting() == 0; }));
            if (b > 0)
                std::this_thread::sleep_until(std::chrono::steady_clock::time_point(std::chrono::nanoseconds(
                    firstPushNs + pushed * 1000000000 / kRate)));
            const std::vector<int32_t> block = Frames(pushed, c.blockFrames);
            if (b == 0)
                firstPushNs = NowNs();
            ASSERT_EQ(pacer.Push(block.data(), c.blockFrames), c.blockFrames);
            pushed += c.blockFrames;
        }
        ASSERT_TRUE(WaitFor([&] { return int64_t(seen.Count()) == pushed; }));
        pacer.Stop();
        EXPECT_FALSE(pacer.Running());

        std::lock_guard<std::mutex> lock(seen.mutex);
        ASSERT_EQ(int64_t(seen.left.size()), pushed);
        for (int64_t k = 0; k < pushed; ++k)
            ASSERT_EQ(seen.left[size_t(k)], int32_t(k)) << "frame " << k;
        EXPECT_TRUE(seen.rightMatches);
        EXPECT_LE(seen.largestPiece, InputPacer::kPieceFrames);
        // However slow the machine, the air is never further ahead than the
        // lead: each hand-over brings the air to at most what the rate
        // allows since the first block came and the lead (the pacer's clock
        // starts later than the test's, not earlier).
        const int64_t lead = int64_t(kRate) * InputPacer::kLeadMs / 1000;
        for (const auto& [at, handed] : seen.calls)
            EXPECT_LE(handed, (at - firstPushNs) * kRate / 1000000000 + lead + 1)
                << "at " << (at - firstPushNs) / 1000000 << " ms";
        // A device's own blocks, however long, go on air whole.
        EXPECT_EQ(seen.offAir, 0);
    }
}

TEST(InputPacer, AFullRingTakesWhatFitsAndAStopLetsTheRestGo)
{
    Seen seen;
    InputPacer pacer;
    ASSERT_TRUE(pacer.Start(kRate, seen.Sink()));
    // More than the ring holds at once: what fits is taken and said.
    const int frames = (InputPacer::kRingSeconds + 4) * kRate;
    const std::vector<int32_t> block = Frames(0, frames);
    const int taken = pacer.Push(block.data(), frames);
    EXPECT_GE(taken, InputPacer::kRingSeconds * kRate);
    EXPECT_LT(taken, frames);
    pacer.Stop();
    EXPECT_LT(int64_t(seen.Count()), taken) << "a stop does not wait for the rest";
    // A new start begins empty.
    ASSERT_TRUE(pacer.Start(kRate, seen.Sink()));
    EXPECT_EQ(pacer.Waiting(), 0);
    EXPECT_FALSE(InputPacer().Start(0, seen.Sink()));
}

// The pacer's thread, found by its name (one pacer runs in these tests).
int PacerThread()
{
    std::vector<int> threads;
    if (!WaitFor([&] { return !(threads = testsupport::ThreadsNamed("zuvo-inpace")).empty(); }) || threads.size() != 1)
        return -1;
    return threads.front();
}

// With nothing in its ring the pacer sleeps until a push: no timer wakes it
// (a call's microphone would have it wake 200 times a second between blocks).
TEST(InputPacer, AnEmptyPacerSleepsUntilAPush)
{
    std::atomic<int64_t> handed{0};
    InputPacer pacer;
    ASSERT_TRUE(pacer.Start(kRate, [&](int32_t*, int frames, InputPacer::Piece) {
        handed += frames;
        return 0;
    }));
    const int tid = PacerThread();
    ASSERT_GT(tid, 0);
    for (int round = 1; round <= 3; ++round) {
        EXPECT_TRUE(WaitFor([&] { return testsupport::WaitsWithoutDeadline(tid); }))
            << "round " << round << ": the empty pacer is not waiting for a push: "
            << testsupport::ReadTaskFile(tid, "syscall");
        const std::vector<int32_t> block = Frames(0, kRate / 50);
        ASSERT_EQ(pacer.Push(block.data(), kRate / 50), kRate / 50);
        ASSERT_TRUE(WaitFor([&] { return handed.load() == int64_t(round) * kRate / 50; }));
    }
    // The stop wakes it.
    EXPECT_TRUE(WaitFor([&] { return testsupport::WaitsWithoutDeadline(tid); }));
    pacer.Stop();
    EXPECT_TRUE(testsupport::ThreadsNamed("zuvo-inpace").empty());
}

// A block beyond the lead, handed on at its pace: the pacer wakes once for
// each piece its sink asks for (a codec frame), not once per pass.
TEST(InputPacer, WakesOnlyForThePiecesItsSinkAsksFor)
{
    const struct {
        const char* name;
        int wish;       // what the sink asks for after each piece
        int pieceFrames; // what the pacer hands on at a time then
    } cases[] = {
        {"20 ms codec frames", kRate / 50, kRate / 50},
        {"no wish: a pass of 5 ms", 0, kRate * InputPacer::kPassMs / 1000},
        {"a wish of one frame: a millisecond", 1, kRate / 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Atomics only: a lock the test shares would make the pacer wait.
        std::atomic<int64_t> handed{0};
        std::atomic<int> calls{0};
        InputPacer pacer;
        ASSERT_TRUE(pacer.Start(kRate, [&](int32_t*, int frames, InputPacer::Piece piece) {
            // (A machine slow enough to make the block too old for the air
            // has it shed, spliced: captured frames all the same.)
            if (piece != InputPacer::Piece::Splice)
                handed += frames;
            ++calls;
            return c.wish;
        }));
        const int tid = PacerThread();
        ASSERT_GT(tid, 0);
        ASSERT_TRUE(WaitFor([&] { return testsupport::WaitsWithoutDeadline(tid); }));
        const long long before = testsupport::VoluntarySwitches(tid);
        // A block three times the lead: the lead at once, the rest at pace.
        constexpr int kBlock = kRate * 3 * InputPacer::kLeadMs / 1000;
        const std::vector<int32_t> block = Frames(0, kBlock);
        ASSERT_EQ(pacer.Push(block.data(), kBlock), kBlock);
        ASSERT_TRUE(WaitFor([&] { return handed.load() == kBlock; }));
        const long long wakeUps = testsupport::VoluntarySwitches(tid) - before;
        pacer.Stop();
        // A slow machine wakes it later and so less often, never more often.
        const int pieces = kBlock / c.pieceFrames;
        EXPECT_LE(wakeUps, pieces + 3) << calls.load() << " hand-overs";
        EXPECT_GE(calls.load(), 1);
    }
}

// A clock that stands where the test puts it.
class StillClock : public InputPacer::Clock {
public:
    int64_t NowNs() override { return now.load(); }
    void Sleeping(int64_t) override {}
    std::atomic<int64_t> now{1000000000};
};

// A host (here the test's thread) runs the steps: the frames come out on its
// thread at the pacer's times (the same steps its own thread runs), each step
// says when the next piece is due, and a push while the pacer waits for
// frames wakes the host, not the pacer's thread. Handed back, the pacer's
// own thread goes on; a stopped pacer's step does nothing.
TEST(InputPacer, AHostRunsTheStepsAtThePacersTimesOnItsOwnThread)
{
    constexpr int kFrame = kRate / 50;
    constexpr int64_t kFrameNs = 20000000;
    StillClock clock;
    const int64_t t0 = clock.now.load();
    const std::thread::id host = std::this_thread::get_id();
    std::mutex mutex;
    std::vector<std::pair<int64_t, int>> onHost; // (time, frames) handed on the host's thread
    std::vector<int32_t> order;
    std::atomic<int64_t> offHost{0};
    std::atomic<int> hostWakes{0};
    InputPacer pacer;
    pacer.SetHostWake([&] { ++hostWakes; });
    ASSERT_TRUE(pacer.Start(kRate, [&](int32_t* block, int frames, InputPacer::Piece) {
        std::lock_guard<std::mutex> lock(mutex);
        for (int i = 0; i < frames; ++i)
            order.push_back(block[2 * i]);
        if (std::this_thread::get_id() == host)
            onHost.emplace_back(clock.now.load() - t0, frames);
        else
            offHost += frames;
        return kFrame; // a codec frame at a time
    }, &clock));
    pacer.Hosted(true);
    // Its own thread, having stepped once at most (finding nothing), sleeps
    // until a post: the steps are the host's alone from here on.
    const int tid = PacerThread();
    ASSERT_GT(tid, 0);
    ASSERT_TRUE(WaitFor([&] { return testsupport::WaitsWithoutDeadline(tid); }));
    // Ten codec frames at once, the device's first block: it may be a long
    // one, so the paced lead goes at once and the rest a codec frame at a
    // time as each falls due at the rate; then the ring is empty and the
    // step waits for a push.
    constexpr int kFrames = 10;
    static_assert(InputPacer::kPacedLeadMs == 20, "a codec frame's lead");
    const std::vector<int32_t> block = Frames(0, kFrames * kFrame);
    ASSERT_EQ(pacer.Push(block.data(), kFrames * kFrame), kFrames * kFrame);
    EXPECT_EQ(hostWakes.load(), 1) << "the push found the pacer waiting for frames";
    std::vector<int64_t> asked;
    for (int64_t next = pacer.Step(); next != 0 && asked.size() < 20; next = pacer.Step()) {
        asked.push_back(next - t0);
        clock.now.store(next);
    }
    std::vector<std::pair<int64_t, int>> expected;
    std::vector<int64_t> expectedAsks;
    for (int k = 0; k < kFrames; ++k) {
        expected.emplace_back(k * kFrameNs, kFrame);
        if (k > 0)
            expectedAsks.push_back(k * kFrameNs);
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        EXPECT_EQ(onHost, expected);
        EXPECT_EQ(asked, expectedAsks);
        EXPECT_EQ(offHost.load(), 0) << "the pacer's own thread handed on while hosted";
    }
    // Handed back: the pacer's own thread hands on the next push.
    pacer.Hosted(false);
    ASSERT_EQ(pacer.Push(block.data(), kFrame), kFrame);
    EXPECT_TRUE(WaitFor([&] {
        clock.now.fetch_add(kFrameNs);
        pacer.Wake();
        return offHost.load() == kFrame;
    }));
    EXPECT_EQ(hostWakes.load(), 1);
    pacer.Stop();
    EXPECT_EQ(pacer.Step(), 0);
    std::lock_guard<std::mutex> lock(mutex);
    ASSERT_EQ(order.size(), size_t(11 * kFrame));
    for (int k = 0; k < 10 * kFrame; ++k)
        ASSERT_EQ(order[size_t(k)], k) << "frame " << k;
}

// A device whose blocks are half the sink's piece (10 ms blocks, 20 ms codec
// frames) wakes the pacer once a piece, not once a block: the push that
// completes the piece wakes it, the one before lets it sleep.
TEST(InputPacer, APushShortOfTheSinksPieceLetsThePacerSleep)
{
    constexpr int kFrame = kRate / 50;
    StillClock clock;
    std::atomic<int> hostWakes{0};
    std::atomic<int64_t> handed{0};
    InputPacer pacer;
    pacer.SetHostWake([&] { ++hostWakes; });
    // As the engine's encoder asks: what completes its codec frame.
    ASSERT_TRUE(pacer.Start(kRate, [&](int32_t*, int frames, InputPacer::Piece) {
        handed += frames;
        return int(kFrame - handed.load() % kFrame);
    }, &clock));
    pacer.Hosted(true);
    const int tid = PacerThread();
    ASSERT_GT(tid, 0);
    ASSERT_TRUE(WaitFor([&] { return testsupport::WaitsWithoutDeadline(tid); }));
    // The host steps when woken, as long as the steps ask for a time.
    auto stepWhenWoken = [&](int wakesBefore) {
        if (hostWakes.load() == wakesBefore)
            return;
        for (int64_t next = pacer.Step(); next != 0; next = pacer.Step())
            clock.now.store(next);
    };
    const std::vector<int32_t> half = Frames(0, kFrame / 2);
    int64_t pushed = 0;
    for (int piece = 1; piece <= 5; ++piece) {
        SCOPED_TRACE(piece);
        for (int part = 0; part < 2; ++part) {
            const int wakes = hostWakes.load();
            ASSERT_EQ(pacer.Push(half.data(), kFrame / 2), kFrame / 2);
            pushed += kFrame / 2;
            stepWhenWoken(wakes);
        }
        // The first push found the pacer waiting for any frame; after it,
        // only the push completing a codec frame wakes the host.
        EXPECT_EQ(hostWakes.load(), piece + 1);
        EXPECT_EQ(handed.load(), pushed);
    }
    pacer.Stop();
}

} // namespace
