// The encoder thread and its 16-slot input pool: which codecs use it, the
// hand-over in order without torn blocks, drops when it lags, and stop.
#include "engine/rtp/sender/sendercapture.h"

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
