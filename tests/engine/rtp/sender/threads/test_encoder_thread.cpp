// The encoder thread and its 16-slot input pool: which codecs use it, the
// hand-over in order without torn blocks, a frame leaving as soon as it is
// in, drops when it lags, stop, and an idle thread that sleeps until it is
// given work.
#include "engine/rtp/sender/sendercapture.h"
#include "tests/support/threadstate.h"

#include "engine/base/clock.h"
#include "engine/base/codectable.h"
#include "engine/rtp/encoderthread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

using namespace sendertest;

namespace {

bool WaitUntilDrained(int timeoutMs)
{
    const int64_t deadline = MonotonicMs() + timeoutMs;
    while (EncoderThreadPending() != 0) {
        if (MonotonicMs() > deadline)
            return false;
        SleepMs(1);
    }
    return true;
}

template <typename Condition>
bool WaitUntil(Condition condition, int timeoutMs)
{
    const int64_t deadline = MonotonicMs() + timeoutMs;
    while (!condition()) {
        if (MonotonicMs() > deadline)
            return false;
        SleepMs(1);
    }
    return true;
}

// The engine's time, scripted: a pause of the engine lasts until the test
// moves the time on past its end (or lets every pause go).
class ScriptedClock {
public:
    ScriptedClock() { ClockSetSleepHook(&Sleep); }
    ~ScriptedClock()
    {
        Release();
        ClockSetSleepHook(nullptr);
    }
    static void Advance(int milliseconds) { nowMs_.fetch_add(milliseconds); }
    // Every pause ends now and later ones return at once.
    static void Release() { released_.store(true); }

private:
    static void Sleep(int milliseconds)
    {
        const int64_t until = nowMs_.load() + milliseconds;
        while (nowMs_.load() < until && !released_.load())
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    static inline std::atomic<int64_t> nowMs_{0};
    static inline std::atomic<bool> released_{false};
};

// A send callback that holds every packet until the test opens it.
struct Gate {
    static int Callback(const char* data, int32_t length, EngineSettings* settings)
    {
        while (!open.load())
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        return Capture::Callback(data, length, settings);
    }
    static inline std::atomic<bool> open{true};
};

// Waits in real time, not through the engine's (scripted) pauses.
bool WaitForPackets(size_t count, std::vector<Packet>* packets)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        for (Packet& p : Capture::Take())
            packets->push_back(std::move(p));
        if (packets->size() >= count)
            return true;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

} // namespace

// Each codec that encodes on the thread, driven by a clock that stands still
// while a frame is in: its packet must leave before the time moves on by
// anything, so that no poll interval or timer sits between a complete frame
// and the network. The time then moves on by one frame, as a device would
// deliver the next one.
TEST(EncoderThread, APacketLeavesAsSoonAsItsFrameIsIn)
{
    struct Case {
        const char* name;
        int32_t codec;
        int32_t channels;
        int32_t rate;
    };
    const Case cases[] = {
        {"Opus 20 ms", CodecOpusAudio, 2, 48000},
        {"Opus low delay", CodecOpusLowDelay, 1, 48000},
        {"MP2", CodecMp2, 2, 48000},
        {"G.722", CodecG722, 1, 48000},
        {"AAC-LC", CodecAacLc, 2, 48000},
    };
    constexpr int32_t kFrames = 8;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngineSettings settings;
        FillSettings(settings, c.codec, c.channels, c.rate, 32);
        Sender* sender = SenderCreate();
        SenderInit(sender, &settings);
        ASSERT_GT(settings.frameSize, 0);
        Capture::Take();
        std::vector<Packet> packets;
        {
            ScriptedClock clock;
            ASSERT_TRUE(EncoderThreadStart(sender, &settings));
            const int32_t samples = settings.frameSize * settings.channels;
            std::vector<int32_t> frame(static_cast<size_t>(samples));
            bool allLeft = true;
            for (int32_t k = 0; k < kFrames && allLeft; ++k) {
                for (int32_t i = 0; i < samples; ++i)
                    frame[size_t(i)] = int32_t(std::lround(0x20000000 * std::sin(0.05 * (k * samples + i))));
                ASSERT_TRUE(EncoderThreadQueue(frame.data(), samples));
                allLeft = WaitForPackets(size_t(k + 1), &packets);
                EXPECT_TRUE(allLeft) << "frame " << k << " was still held when the next was due";
                ScriptedClock::Advance(settings.frameSize * 1000 / settings.sampleRate);
            }
            ScriptedClock::Release();
            EncoderThreadStop();
        }
        // One packet per frame, in order, each stamped one frame after the last.
        ASSERT_EQ(packets.size(), size_t(kFrames));
        const uint32_t increment = Be32(packets[1], 4) - Be32(packets[0], 4);
        EXPECT_GT(increment, 0u);
        for (size_t n = 1; n < packets.size(); ++n) {
            EXPECT_EQ(Be16(packets[n], 2), uint16_t(Be16(packets[0], 2) + n)) << "packet " << n;
            EXPECT_EQ(Be32(packets[n], 4) - Be32(packets[n - 1], 4), increment) << "packet " << n;
            EXPECT_GT(packets[n].size(), PayloadOffset(packets[n])) << "packet " << n;
        }
        SenderReset(sender);
        SenderDestroy(sender);
    }
}

TEST(EncoderThread, UsedOnlyForTheSlowCodecs)
{
    Sender* sender = SenderCreate();
    for (int32_t codec = 0; codec < kCodecCount; ++codec) {
        EngineSettings settings;
        FillSettings(settings, codec, 1, 48000, 32);
        const bool expected = codec == 0 || codec == 2 || codec == 3 || codec == 4 || codec == 9 ||
                              (codec >= 18 && codec <= 20) || (codec >= 22 && codec <= 27);
        EXPECT_EQ(EncoderThreadStart(sender, &settings), expected) << codec;
        EXPECT_EQ(EncoderThreadRunning(), expected) << codec;
    }
    EncoderThreadStop();
    EXPECT_FALSE(EncoderThreadRunning());
    SenderDestroy(sender);
}

TEST(EncoderThread, HandsBlocksOverInOrderAndDropsWhenFull)
{
    // The sender encodes L16, so what the thread encoded can be read back;
    // the thread itself is started as for MP2. Its sends wait at a gate
    // while the burst goes in, so the thread lags as a slow encoder would.
    EngineSettings settings;
    FillSettings(settings, CodecL16, 2, 44100, 32);
    settings.sendCallback = &Gate::Callback;
    Sender* sender = SenderCreate();
    SenderSetParam(sender, 17, 0);
    SenderInit(sender, &settings);
    EngineSettings threadCodec;
    FillSettings(threadCodec, CodecMp2, 2, 44100, 32);
    Capture::Take();
    Gate::open.store(false);
    ASSERT_TRUE(EncoderThreadStart(sender, &threadCodec));

    const int32_t samples = settings.frameSize * settings.channels;
    std::vector<int32_t> block(static_cast<size_t>(samples));
    std::vector<int32_t> queued;
    const uint32_t droppedBefore = EncoderThreadDroppedBlocks();
    for (int32_t index = 1; index <= 300; ++index) {
        for (int32_t& sample : block)
            sample = index << 16;
        if (EncoderThreadQueue(block.data(), samples))
            queued.push_back(index);
    }
    Gate::open.store(true);
    ASSERT_TRUE(WaitUntilDrained(10000));
    EncoderThreadStop();

    // A burst far beyond 16 blocks loses what finds the pool full: the pool
    // holds 15 blocks, the one being encoded among them; none is
    // overwritten in its slot.
    EXPECT_EQ(queued.size(), size_t(kInputPoolSlots - 1));
    EXPECT_EQ(EncoderThreadDroppedBlocks() - droppedBefore, 300u - uint32_t(queued.size()));
    std::vector<Packet> packets = Capture::Take();
    ASSERT_EQ(packets.size(), queued.size());
    for (size_t k = 0; k < packets.size(); ++k) {
        const Packet& p = packets[k];
        ASSERT_EQ(p.size(), 12u + size_t(samples) * 2);
        for (size_t at = 12; at < p.size(); at += 2)
            ASSERT_EQ(Be16(p, at), uint16_t(queued[k])) << "packet " << k;
    }
    SenderDestroy(sender);
}

TEST(EncoderThread, StopJoinsPromptlyAndEmptiesThePool)
{
    EngineSettings settings;
    FillSettings(settings, CodecMp2, 2, 48000, 32);
    Sender* sender = SenderCreate();
    SenderInit(sender, &settings);
    ASSERT_TRUE(EncoderThreadStart(sender, &settings));
    SleepMs(20); // the thread waits with nothing to do
    EncoderThreadStop(); // wakes the waiting thread, which sees its run flag
    EXPECT_FALSE(EncoderThreadRunning());
    EXPECT_EQ(EncoderThreadPending(), 0);
    std::vector<int32_t> block(size_t(settings.frameSize * 2));
    EXPECT_FALSE(EncoderThreadQueue(block.data(), int32_t(block.size()))); // no thread: dropped
    EXPECT_FALSE(EncoderThreadQueue(block.data(), kInputSlotSamples + 1));
    // And it starts again.
    ASSERT_TRUE(EncoderThreadStart(sender, &settings));
    EXPECT_TRUE(EncoderThreadQueue(block.data(), int32_t(block.size())));
    EXPECT_TRUE(WaitUntilDrained(2000));
    EncoderThreadStop();
    SenderReset(sender);
    SenderDestroy(sender);
}

// Between blocks (20 ms apart in a call, or none at all while the link waits)
// the thread has nothing to do: it waits for the next block without a timer,
// so it costs no wake-ups, and still takes each block as it comes.
TEST(EncoderThread, IdleThreadWaitsForWorkWithoutATimer)
{
    EngineSettings settings;
    FillSettings(settings, CodecMp2, 2, 48000, 32);
    Sender* sender = SenderCreate();
    SenderInit(sender, &settings);
    Capture::Take();
    ASSERT_TRUE(EncoderThreadStart(sender, &settings));
    std::vector<int> threads;
    ASSERT_TRUE(WaitUntil([&] { return !(threads = testsupport::ThreadsNamed("zuvo-encoder")).empty(); }, 10000));
    ASSERT_EQ(threads.size(), 1u);
    const int tid = threads.front();
    std::vector<int32_t> block(size_t(settings.frameSize * 2));
    for (int round = 0; round < 3; ++round) {
        EXPECT_TRUE(WaitUntil([&] { return testsupport::WaitsWithoutDeadline(tid); }, 10000))
            << "round " << round << ": the idle thread is not waiting for work: " << testsupport::ReadTaskFile(tid, "syscall");
        ASSERT_TRUE(EncoderThreadQueue(block.data(), int32_t(block.size())));
        ASSERT_TRUE(WaitUntilDrained(10000));
    }
    // Stop wakes the waiting thread.
    EXPECT_TRUE(WaitUntil([&] { return testsupport::WaitsWithoutDeadline(tid); }, 10000));
    EncoderThreadStop();
    EXPECT_FALSE(EncoderThreadRunning());
    EXPECT_TRUE(testsupport::ThreadsNamed("zuvo-encoder").empty());
    EXPECT_FALSE(Capture::Take().empty()); // the three blocks were encoded
    SenderReset(sender);
    SenderDestroy(sender);
}

namespace {

int64_t MonotonicNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A pacer as the host's: each step queues the frames it is given to hand on
// and asks to be stepped again after `againNs` (0: at a post).
struct FakePacer {
    std::vector<int32_t> frame;
    std::atomic<int> framesToHand{0};
    std::atomic<int64_t> againNs{0};
    std::atomic<int> steps{0};
    std::atomic<int> hostedOn{0}, hostedOff{0};
    std::atomic<bool> otherThread{false}; // a step or a hand-over off the encoder thread
    std::atomic<int> tid{0};
    static void Host(void* context, bool on)
    {
        auto* p = static_cast<FakePacer*>(context);
        p->Mark();
        (on ? p->hostedOn : p->hostedOff).fetch_add(1);
    }
    static int64_t Step(void* context)
    {
        auto* p = static_cast<FakePacer*>(context);
        p->Mark();
        p->steps.fetch_add(1);
        for (; p->framesToHand.load() > 0; p->framesToHand.fetch_sub(1))
            EXPECT_TRUE(EncoderThreadQueue(p->frame.data(), int32_t(p->frame.size())));
        const int64_t again = p->againNs.load();
        return again > 0 ? MonotonicNs() + again : 0;
    }
    void Mark()
    {
        int unset = 0;
        const int self = int(gettid());
        if (!tid.compare_exchange_strong(unset, self) && unset != self)
            otherThread.store(true);
    }
};

} // namespace

// With a pacer set, the thread steps it when it starts and whenever the step
// said it is next due, with nothing posted; the frames a step hands on are
// encoded in that same wake, and a step that waits for frames sleeps until a
// post. At the stop the thread hands the steps back.
TEST(EncoderThread, APacerItRunsIsSteppedAtItsTimesAndItsFramesEncodedThere)
{
    EngineSettings settings;
    FillSettings(settings, CodecOpusAudio, 1, 48000, 32);
    Sender* sender = SenderCreate();
    SenderInit(sender, &settings);
    ASSERT_GT(settings.frameSize, 0);
    FakePacer pacer;
    pacer.frame.assign(size_t(settings.frameSize * settings.channels), 0x1000000);
    const EncoderThreadPacing pacing{&pacer, &FakePacer::Host, &FakePacer::Step};
    EncoderThreadSetPacing(&pacing);
    // However the test ends, the pacer is let go before it goes.
    struct LetGo {
        ~LetGo()
        {
            EncoderThreadStop();
            EncoderThreadSetPacing(nullptr);
        }
    } letGo;
    Capture::Take();
    std::vector<Packet> packets;
    // Due again 2 ms after each step: steps follow without a post.
    pacer.againNs.store(2000000);
    ASSERT_TRUE(EncoderThreadStart(sender, &settings));
    EXPECT_TRUE(WaitUntil([&] { return pacer.steps.load() >= 5; }, 30000)) << pacer.steps.load() << " steps";
    EXPECT_EQ(pacer.hostedOn.load(), 1);
    // A frame each step hands on leaves as a packet.
    pacer.framesToHand.store(3);
    EXPECT_TRUE(WaitForPackets(3, &packets));
    // Waiting for frames: asleep until a post, then stepped at once.
    pacer.againNs.store(0);
    const std::vector<int> encoder = testsupport::ThreadsNamed("zuvo-encoder");
    ASSERT_EQ(encoder.size(), 1u);
    EXPECT_TRUE(WaitUntil([&] { return testsupport::WaitsWithoutDeadline(encoder.front()); }, 30000))
        << testsupport::ReadTaskFile(encoder.front(), "syscall");
    const int steps = pacer.steps.load();
    pacer.framesToHand.store(1);
    EncoderThreadWake();
    EXPECT_TRUE(WaitForPackets(4, &packets));
    EXPECT_GT(pacer.steps.load(), steps);
    EncoderThreadStop();
    EXPECT_EQ(pacer.hostedOff.load(), 1);
    EXPECT_FALSE(pacer.otherThread.load()) << "a step ran off the encoder thread";
    EXPECT_EQ(pacer.tid.load(), encoder.front());
    EncoderThreadSetPacing(nullptr);
    // Without a pacer the thread starts and stops as before.
    ASSERT_TRUE(EncoderThreadStart(sender, &settings));
    EncoderThreadStop();
    EXPECT_EQ(pacer.hostedOn.load(), 1);
    ASSERT_EQ(packets.size(), 4u);
    SenderReset(sender);
    SenderDestroy(sender);
}
