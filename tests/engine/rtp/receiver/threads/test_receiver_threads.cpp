// The receiver's hand-over between the datagram thread and the consumer, with
// the GUI thread's requests in between. Run under ThreadSanitizer too.
#include "engine/rtp/receiver.h"
#include "engine/rtp/receiver/receivertesthelpers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace receivertest;

namespace {

constexpr int32_t kFrames = 256;

struct Link {
    EngineSettings settings;
    DecodedPool* pool = nullptr;
    Receiver* receiver = nullptr;
    Link(int32_t baseJitterMs)
    {
        PlainRtpSettings(&settings, 44100, 1, baseJitterMs);
        pool = DecodedPoolCreate();
        receiver = ReceiverCreate(&settings, pool);
        ReceiverSetClock(receiver, SimulatedClock);
    }
    ~Link()
    {
        ReceiverDestroy(receiver);
        DecodedPoolDestroy(pool);
    }
};

// The datagram thread sends `packets` packets (each `copies` times) while the
// consumer plays them, as a sender and a sound card of the same clock would:
// the consumer waits for the producer only so that it never runs dry, and the
// producer keeps no more packets ahead than the buffer is meant to hold (more
// would be skipped by the pump, as a drifting sender's are).
std::vector<int32_t> Stream(Link* link, int32_t packets, int32_t copies, std::atomic<bool>* stopGui,
                            std::atomic<int32_t>* progress = nullptr)
{
    std::atomic<int32_t> produced{0};
    std::atomic<int32_t> consumed{0};
    std::thread datagrams([&] {
        for (int32_t i = 0; i < packets; ++i) {
            while (produced.load() - consumed.load() > 6)
                std::this_thread::yield();
            const auto p = Rtp(5000 + i, L16Payload(int64_t(i) * kFrames, kFrames, 1));
            for (int32_t c = 0; c < copies; ++c)
                EXPECT_EQ(Store(link->receiver, p), ReceiveStored);
            SimulatedMs() += 6;
            produced.fetch_add(1);
        }
    });
    OutputDevice device;
    device.receiver = link->receiver;
    device.channels = 1;
    std::vector<int32_t> out;
    // Three packets start the stream; from then on keep four ahead of what is played.
    for (int32_t played = 0; played < packets - 4; ++played) {
        while (produced.load() < std::min(played + 4, packets))
            std::this_thread::yield();
        device.Pull(kFrames, &out);
        consumed.store(played);
        if (progress)
            progress->store(played);
    }
    consumed.store(packets);
    datagrams.join();
    if (stopGui)
        stopGui->store(true);
    return out;
}

TEST(ReceiverThreads, DatagramThreadAndConsumerHandOverEveryPacketInOrder)
{
    for (int32_t copies : {1, 2}) {
        Link link(20);
        const std::vector<int32_t> out = Stream(&link, 3000, copies, nullptr);
        size_t start = 0;
        while (start < out.size() && out[start] == 0)
            ++start;
        ASSERT_LT(start, out.size());
        const int64_t frames = int64_t(out.size() - start);
        EXPECT_GT(frames, 2900 * kFrames);
        for (int64_t f = 0; f < frames; ++f)
            ASSERT_EQ(out[size_t(start + f)], SignalAt(f, 0) * 65536) << "copies " << copies << " frame " << f;
        LinkStats stats;
        ReceiverGetLinkStats(link.receiver, &stats);
        EXPECT_EQ(stats.values[StatLostPackets], 0);
        EXPECT_EQ(stats.values[StatDuplicates], copies - 1);
        EXPECT_EQ(ReceiverRingOverflows(link.receiver), 0);
    }
}

TEST(ReceiverThreads, GuiRequestsWhileStreaming)
{
    Link link(20);
    std::atomic<bool> stop{false};
    std::atomic<int32_t> progress{0};
    int32_t resets = 0;
    std::thread gui([&] {
        LinkStats stats;
        int32_t jitter, errors;
        for (int32_t i = 0; !stop.load(); ++i) {
            ReceiverGetLinkStats(link.receiver, &stats);
            ReceiverPeerStats(link.receiver, &jitter, &errors);
            ReceiverTakeRelayMessage(link.receiver, nullptr);
            ReceiverSetParam(link.receiver, 16, (50 << 16) | (20 + i % 3));
            // A reset every 500 packets played, whatever the threads' speeds.
            if (progress.load() >= 500 * (resets + 1)) {
                ResetReceiver(link.receiver);
                ++resets;
            }
            std::this_thread::yield();
        }
    });
    const std::vector<int32_t> out = Stream(&link, 3000, 1, &stop, &progress);
    gui.join();
    EXPECT_GE(resets, 4);
    // Resets and new jitter words cost blocks, but the stream plays on: the
    // end of the output is the end of the signal.
    int64_t audible = 0;
    for (int32_t v : out)
        audible += v != 0;
    EXPECT_GT(audible, int64_t(out.size()) / 2);
    EXPECT_EQ(ReceiverRingOverflows(link.receiver), 0);
}

} // namespace
