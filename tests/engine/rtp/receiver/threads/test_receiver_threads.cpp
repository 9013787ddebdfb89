// The receiver's hand-over between the datagram thread and the consumer, with
// the GUI thread's requests in between. Run under ThreadSanitizer too.
#include "engine/base/datagramsource.h"
#include "engine/base/engineparam.h"
#include "engine/base/trace.h"
#include "engine/rtp/receiver.h"
#include "engine/rtp/receiver/receivertesthelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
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

// A generous end for any wait on another thread: reached only when a thread
// is stuck, never because a loaded machine is slow.
constexpr auto kDeadline = std::chrono::seconds(60);

// Waits until ready() holds; false at the deadline.
template <typename Ready>
bool WaitFor(Ready ready)
{
    const auto end = std::chrono::steady_clock::now() + kDeadline;
    while (!ready()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::yield();
    }
    return true;
}

// The datagram thread sends `packets` packets (each `copies` times) while the
// consumer plays them, as a sender and a sound card of the same clock would:
// the consumer waits for the producer only so that it never runs dry, and the
// producer keeps no more packets ahead than the buffer is meant to hold (more
// would be skipped by the pump, as a drifting sender's are). With `played`,
// the consumer calls it after every packet it played (with their count).
std::vector<int32_t> Stream(Link* link, int32_t packets, int32_t copies,
                            const std::function<void(int32_t)>& played = nullptr)
{
    std::atomic<int32_t> produced{0};
    std::atomic<int32_t> consumed{0};
    std::thread datagrams([&] {
        for (int32_t i = 0; i < packets; ++i) {
            if (!WaitFor([&] { return produced.load() - consumed.load() <= 6; })) {
                ADD_FAILURE() << "the consumer stopped at packet " << consumed.load();
                break;
            }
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
    // Whole blocks, as with the SendAudio thread: the buffer is meant to hold
    // the fill target and three decoded blocks, so the pacing above skips nothing.
    device.reportsDraw = false;
    std::vector<int32_t> out;
    // Three packets start the stream; from then on keep four ahead of what is played.
    for (int32_t count = 0; count < packets - 4; ++count) {
        if (!WaitFor([&] { return produced.load() >= std::min(count + 4, packets); })) {
            ADD_FAILURE() << "the datagram thread stopped at packet " << produced.load();
            break;
        }
        device.Pull(kFrames, &out);
        consumed.store(count);
        if (played)
            played(count + 1);
    }
    consumed.store(packets);
    datagrams.join();
    return out;
}

// The longest run of silent blocks of kFrames after the first sound.
int32_t LongestSilence(const std::vector<int32_t>& out)
{
    int32_t longest = 0, run = 0;
    bool started = false;
    for (size_t at = 0; at + kFrames <= out.size(); at += kFrames) {
        const bool silent = std::all_of(out.begin() + long(at), out.begin() + long(at + kFrames),
                                        [](int32_t v) { return v == 0; });
        started = started || !silent;
        run = started && silent ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

} // namespace

TEST(ReceiverThreads, DatagramThreadAndConsumerHandOverEveryPacketInOrder)
{
    for (int32_t copies : {1, 2}) {
        Link link(20);
        const std::vector<int32_t> out = Stream(&link, 3000, copies);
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

// The GUI thread's requests while the stream runs: it reads the statistics
// and the relay messages all the time, and makes a request of its own (a new
// jitter word, every fifth time a reset) whenever the consumer has played
// another 100 packets, as a user would between two looks at the screen. Each
// request is made while the stream runs on; the consumer only waits at the
// next hundred until the last one was made, so their number and their place
// in the stream do not depend on how the threads are scheduled.
TEST(ReceiverThreads, GuiRequestsWhileStreaming)
{
    constexpr int32_t kPackets = 3000;
    constexpr int32_t kRequestEvery = 100;
    constexpr int32_t kResetEvery = 5; // requests
    Link link(20);
    std::atomic<bool> stop{false};
    std::atomic<int32_t> asked{0};
    std::atomic<int32_t> made{0};
    int32_t resets = 0;
    std::thread gui([&] {
        LinkStats stats;
        int32_t jitter, errors;
        while (!stop.load()) {
            ReceiverGetLinkStats(link.receiver, &stats);
            ReceiverPeerStats(link.receiver, &jitter, &errors);
            ReceiverTakeRelayMessage(link.receiver, nullptr);
            const int32_t request = asked.load();
            if (request > made.load()) {
                ReceiverSetParam(link.receiver, ParamJitterWord, (50 << 16) | (20 + request % 3));
                if (request % kResetEvery == 0) {
                    ResetReceiver(link.receiver);
                    ++resets;
                }
                made.store(request);
            }
            std::this_thread::yield();
        }
    });
    bool answered = true;
    const std::vector<int32_t> out = Stream(&link, kPackets, 1, [&](int32_t played) {
        if (played % kRequestEvery != 0 || !answered)
            return;
        answered = WaitFor([&] { return made.load() == asked.load(); });
        asked.store(played / kRequestEvery);
    });
    answered = answered && WaitFor([&] { return made.load() == asked.load(); });
    stop.store(true);
    gui.join();
    ASSERT_TRUE(answered) << "the GUI thread made " << made.load() << " of " << asked.load() << " requests";
    const int32_t requests = (kPackets - 4) / kRequestEvery;
    EXPECT_EQ(made.load(), requests);
    EXPECT_EQ(resets, requests / kResetEvery);
    // Resets and new jitter words cost blocks, but the stream plays on: a
    // reset costs a prefill (a few blocks), never the stretch until the next
    // reset (a prefill that counted the blocks the device still held ended at
    // once, without a decoder).
    int64_t audible = 0;
    for (int32_t v : out)
        audible += v != 0;
    EXPECT_GT(audible, int64_t(out.size()) * 9 / 10);
    EXPECT_LE(LongestSilence(out), 50);
    EXPECT_EQ(ReceiverRingOverflows(link.receiver), 0);
}


// A peer that floods the link faster than the output drains the ring: each
// packet comes from another sender, which costs the consumer a restart and,
// with the trace on, a line written. Every call of the output's service still
// returns, having taken what was there: audio goes on whatever the network
// does.
TEST(ReceiverThreads, AFloodThatNeverLetsUpDoesNotHoldTheOutputInItsDrain)
{
    constexpr int32_t kServices = 200;
    Link link(20);
    SetTraceFile("/dev/null");
    SetTraceLevel(1);
    std::atomic<bool> flood{true};
    std::thread datagrams([&] {
        const std::vector<uint8_t> payload = L16Payload(0, kFrames, 1);
        RtpOptions o;
        for (int32_t i = 0; flood.load(); ++i) {
            o.ssrc = uint32_t(0x1000 + i);
            ReceiveDatagram(link.receiver, Rtp(i, payload, o).data(), int32_t(12 + payload.size()));
        }
    });
    std::atomic<int32_t> services{0};
    std::thread output([&] {
        for (int32_t i = 0; i < kServices; ++i) {
            OutputPeriod period;
            period.drawFrames = kFrames;
            period.heldFrames = 0;
            ReceiverService(link.receiver, &period);
            services.fetch_add(1);
        }
    });
    const bool returned = WaitFor([&] { return services.load() == kServices; });
    flood.store(false);
    datagrams.join();
    output.join();
    SetTraceLevel(0);
    SetTraceFile(nullptr);
    EXPECT_TRUE(returned) << "the output's service call was held in the drain";
}

// What a fixed-address link holds to (the sender and its SSRC, or the SSRC
// from any of the studio's lines) is switched by the GUI thread while the
// datagram thread reads the one stream there is. Each datagram is told apart
// by the hold it is admitted under; one told by the hold before a switch and
// then held under the new one would be another stream to the link, and the
// link would refuse its own stream until it had come alone for the quiet
// time (never here: the clock stands still).
TEST(ReceiverThreads, SwitchingTheHoldNeverRefusesTheOnlyStream)
{
    Link link(40);
    DatagramSource source;
    source.family = DatagramFamilyIpv4;
    source.port = 5004;
    const uint8_t address[4] = {10, 0, 0, 1};
    std::memcpy(source.address, address, sizeof address);
    const std::vector<uint8_t> packet = Rtp(100, L16Payload(0, 64, 1));

    constexpr int32_t kSwitches = 1000;
    std::atomic<int32_t> handled{0};
    std::atomic<int32_t> refused{0};
    std::atomic<bool> done{false};
    std::thread datagrams([&] {
        while (!done.load()) {
            const int32_t result = ReceiveDatagram(link.receiver, packet.data(), int32_t(packet.size()), &source);
            if (result == ReceiveOtherSsrc)
                refused.fetch_add(1);
            handled.fetch_add(1);
        }
    });
    for (int32_t i = 0; i < kSwitches; ++i) {
        ReceiverSetParam(link.receiver, ParamStreamLock, i % 2 ? StreamHoldSsrc : StreamHoldSender);
        // A few datagrams under each hold: the first is held, the next are its own.
        const int32_t from = handled.load();
        if (!WaitFor([&] { return handled.load() >= from + 3; })) {
            ADD_FAILURE() << "the datagram thread stopped";
            break;
        }
    }
    done.store(true);
    datagrams.join();
    EXPECT_EQ(refused.load(), 0) << "datagrams of the held stream refused";
}
