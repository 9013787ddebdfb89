// The encoder thread and its 16-slot input pool: which codecs use it, the
// hand-over in order without torn blocks, drops when it lags, stop, and an
// idle thread that sleeps until it is given work.
#include "engine/rtp/sender/sendercapture.h"
#include "tests/support/threadstate.h"

#include "engine/base/clock.h"
#include "engine/base/codectable.h"
#include "engine/rtp/encoderthread.h"

#include <gtest/gtest.h>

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

} // namespace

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
    // the thread itself is started as for MP2.
    EngineSettings settings;
    FillSettings(settings, CodecL16, 2, 44100, 32);
    Sender* sender = SenderCreate();
    SenderSetParam(sender, 17, 0);
    SenderInit(sender, &settings);
    EngineSettings threadCodec;
    FillSettings(threadCodec, CodecMp2, 2, 44100, 32);
    Capture::Take();
    ASSERT_TRUE(EncoderThreadStart(sender, &threadCodec));

    const int32_t samples = settings.frameSize * settings.channels;
    std::vector<int32_t> block(static_cast<size_t>(samples));
    std::vector<int32_t> queued;
    for (int32_t index = 1; index <= 300; ++index) {
        for (int32_t& sample : block)
            sample = index << 16;
        if (EncoderThreadQueue(block.data(), samples))
            queued.push_back(index);
    }
    ASSERT_TRUE(WaitUntilDrained(2000));
    EncoderThreadStop();

    // A burst far beyond 16 blocks loses some; none is overwritten in its slot.
    EXPECT_LT(queued.size(), 300u);
    EXPECT_GE(queued.size(), 15u);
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
    SleepMs(20); // idle ticks
    EncoderThreadStop(); // returns once the idle loop has seen its run flag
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
