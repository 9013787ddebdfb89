// Rebuilds while audio runs: one thread feeds LiveLibAudioIn and
// LiveLibAudioOut with real-time-sized blocks and reads every returned block
// as a recorder would, one hands in datagrams and asks for receiver resets,
// while the control thread applies, restarts, reinits, switches the decode
// thread and sets parameters and gains. Nothing may crash, hang or race (this
// test also runs under ThreadSanitizer).
#include "engine/base/byteorder.h"
#include "engine/base/clock.h"
#include "engine/base/codectable.h"
#include "engine/base/enginesettings.h"
#include "engine/dsp/sendprocessing.h"
#include "engine/livelib.h"
#include "engine/rtp/receiver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

std::atomic<uint64_t> packetsOut{0};
std::atomic<uint64_t> bytesOut{0};

int CountPacket(const char*, int32_t length, EngineSettings*)
{
    packetsOut.fetch_add(1, std::memory_order_relaxed);
    bytesOut.fetch_add(uint64_t(length), std::memory_order_relaxed);
    return length;
}

struct LinkSetup {
    int32_t protocol, codec, channels, rate;
};

void Prepare(EngineSettings& s, const LinkSetup& link)
{
    s.protocol = link.protocol;
    s.codec = link.codec;
    s.channels = link.channels;
    s.sampleRate = link.rate;
    s.bitrate = 64000;
    s.inputRate = 48000;
    s.outputRate = 48000;
    s.outputChannels = 2;
    s.latencyMs = 80;
    s.jitterMs = 60;
    s.meterReleaseMs = 300;
    s.server = "4711@relay";
    s.user = "4712@relay";
    s.displayName = "stress";
    s.sendCallback = &CountPacket;
}

// An L16 stereo packet at 44.1 kHz (static type 10), as a peer would send it.
std::vector<uint8_t> L16Packet(uint16_t sequence, uint32_t timestamp)
{
    std::vector<uint8_t> p(12 + 256 * 4);
    p[0] = 0x80;
    p[1] = 10;
    WriteBe16(p.data() + 2, sequence);
    WriteBe32(p.data() + 4, timestamp);
    WriteBe32(p.data() + 8, 0x11223344);
    for (size_t i = 12; i < p.size(); i += 2)
        WriteBe16(p.data() + i, uint16_t(i * 37));
    return p;
}

} // namespace

TEST(EngineStress, RebuildsWhileAudioAndDatagramsRun)
{
    const LinkSetup links[] = {
        {32, CodecL16, 2, 44100},      // inline encoding
        {32, CodecMp2, 2, 48000},      // encoder thread
        {37, CodecOpusVoice, 1, 48000},
        {32, CodecG722, 1, 48000},
        {34, CodecL24, 2, 48000},
        {32, CodecDide, 2, 48000},
    };
    constexpr int kRecords = 3;
    EngineSettings records[kRecords];
    LiveLib* cell = nullptr;
    ASSERT_NE(*LiveLibStart(&cell), nullptr);
    Prepare(records[0], links[0]);
    LiveLibApplySettings(&cell, &records[0]);
    LiveLibSetOutputGain(&cell, 0.0);
    LiveLibSetHeadphoneGain(&cell, -6.0, -6.0);

    std::atomic<bool> running{true};
    std::atomic<uint64_t> audioCalls{0};
    std::atomic<uint64_t> recorded{0};
    std::atomic<uint64_t> datagramsStored{0};

    // Input and output device threads in one, as a duplex callback: 10 ms
    // blocks at 48 kHz, a little faster than real time.
    std::thread audio([&] {
        std::vector<int32_t> in(480 * 2);
        std::vector<int32_t> out(480 * 2);
        uint32_t phase = 0;
        while (running.load()) {
            for (size_t i = 0; i < in.size(); ++i)
                in[i] = int32_t((phase++ * 2654435761u) & 0x7FFF0000u) - 0x40000000;
            // The recorder reads the returned block after the call, while the
            // control thread may be rebuilding: the block is the input
            // thread's until its next call.
            const int32_t* processed = LiveLibAudioIn(&cell, in.data(), 480, 1);
            ASSERT_NE(processed, nullptr);
            int64_t sum = 0;
            for (size_t i = 0; i < in.size(); ++i)
                sum += processed[i];
            recorded.fetch_add(uint64_t(sum != 0));
            LiveLibAudioOut(&cell, out.data(), 480);
            audioCalls.fetch_add(1);
            SleepMs(2);
        }
    });

    // The host's datagram loop.
    std::thread datagrams([&] {
        uint16_t sequence = 0;
        uint32_t timestamp = 0;
        int loops = 0;
        while (running.load()) {
            std::vector<uint8_t> packet = L16Packet(sequence++, timestamp);
            timestamp += 256;
            if (LiveLibReceiveDatagram(&cell, packet.data(), int32_t(packet.size())) == 0)
                datagramsStored.fetch_add(1);
            if (++loops % 200 == 0)
                LiveLibResetReceiver(&cell);
            SleepMs(1);
        }
    });

    // The control thread rebuilds until every thread has done its share of
    // work: each link several times over, and the audio and datagram threads
    // running between the rebuilds. A loaded machine only takes longer; the
    // deadline is for a thread that is stuck.
    constexpr int kLinkCount = sizeof links / sizeof links[0];
    constexpr int kSteps = 8 * kLinkCount * 8; // every link eight times, each with all eight steps
    constexpr uint64_t kAudioCalls = 1000;
    constexpr uint64_t kDatagrams = 1000;
    constexpr uint64_t kPackets = 100;
    auto done = [&](int steps) {
        return steps >= kSteps && audioCalls.load() >= kAudioCalls && datagramsStored.load() >= kDatagrams &&
               packetsOut.load() >= kPackets;
    };
    const int64_t deadline = MonotonicMs() + 240000;
    int step = 0;
    while (!done(step) && MonotonicMs() < deadline) {
        switch (step % 8) {
        case 0: {
            EngineSettings& next = records[(step / 8 + 1) % kRecords];
            Prepare(next, links[(step / 8) % kLinkCount]);
            LiveLibApplySettings(&cell, &next);
            LiveLibConnectOn(&cell);
            break;
        }
        case 1: LiveLibRestart(&cell); break;
        case 2: LiveLibReinit(&cell); break;
        case 3: LiveLibSetParam(&cell, 10, (step / 8) % 2); break; // decoding on the SendAudio thread, or not
        case 4:
            LiveLibSetParam(&cell, 9, 20);
            LiveLibSetParam(&cell, 15, 480);
            LiveLibSetParam(&cell, 18, (step / 8) % 2 ? 40 : 0);
            LiveLibSetParam(&cell, 17, 1);
            LiveLibSetParam(&cell, 8, 1 + (step / 8) % 4);
            break;
        case 5: {
            LiveLibSetMicGain(&cell, -3.0, 0.0);
            LiveLibSetOutputGain(&cell, (step / 8) % 2 ? -200.0 : 3.0);
            AudioParams params;
            params.processingOn = 1;
            LiveLibSetAudioParams(&cell, params, 0.0, 0.0, (step / 8) % 2);
            break;
        }
        case 6: {
            LiveLibKeepAlive(&cell, (step / 8) % 2);
            int32_t out[2];
            LinkStats stats;
            LiveLibGetStats(&cell, out, &stats);
            int32_t hold[2], peak[2];
            LiveLibGetSendLevels(&cell, hold, peak, 0);
            LiveLibGetReceiveLevels(&cell, hold, peak);
            const char* text = nullptr;
            LiveLibPoll(&cell, &text);
            break;
        }
        case 7: LiveLibConnectOff(&cell); break;
        }
        ++step;
        SleepMs(7);
    }
    running.store(false);
    audio.join();
    datagrams.join();
    LiveLibEnd(&cell);
    EXPECT_EQ(cell, nullptr);

    // Everything kept moving between the rebuilds.
    EXPECT_GE(step, kSteps);
    EXPECT_GE(audioCalls.load(), kAudioCalls);
    EXPECT_GE(datagramsStored.load(), kDatagrams);
    EXPECT_GE(packetsOut.load(), kPackets);
    // The recorder heard the input in (nearly) every block it read.
    EXPECT_GE(recorded.load(), audioCalls.load() / 2);
}
