// A tone through the Wasapi client and a monitor loop, heard on the far
// side at its frequency and level, without a gap and without an underrun
// text: in shared mode on a private PulseAudio server, and in exclusive mode
// on its paired "hardware" (ALSA PCMs of type pulse). Run alone (label peer
// only): the check is on timing, which a machine crowded by other tests
// would decide instead of the code.
//
// A loaded virtual machine now and then does not run one of its CPUs for a
// tenth of a second; whatever thread waits there, the sound server's
// included, waits that long, real-time or not. A gap the server then plays
// says nothing of the client: the test watches for such hold-ups and judges
// the gap against them.
#include "holdupwatch.h"
#include "host/audio/wasapi.h"
#include "host/audio/wasapi/support/monitorloop.h"
#include "pulseserver.h"
#include "tonemeasure.h"

#include <gtest/gtest.h>

#include <pulse/simple.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>

using testaudio::PulseEnvironment;
using testaudio::PulseServer;
using namespace wasapitest;

namespace {

// Records the first channel of a monitor source for `seconds`.
std::vector<int32_t> RecordMonitor(const std::string& source, double seconds)
{
    pa_sample_spec spec{PA_SAMPLE_S32LE, kRate, kChannels};
    int err = 0;
    pa_simple* s = pa_simple_new(nullptr, "zuvo test", PA_STREAM_RECORD, source.c_str(), "monitor", &spec, nullptr,
                                 nullptr, &err);
    std::vector<int32_t> mono;
    if (!s)
        return mono;
    std::vector<int32_t> block(size_t(kRate / 100) * kChannels);
    const int blocks = int(seconds * 100);
    for (int b = 0; b < blocks; ++b) {
        if (pa_simple_read(s, block.data(), block.size() * 4, &err) < 0)
            break;
        for (size_t i = 0; i < block.size(); i += kChannels)
            mono.push_back(block[i]);
    }
    pa_simple_free(s);
    return mono;
}

class WasapiOnPulse : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server_.ok()) << server_.logText(); }
    PulseServer server_;
    PulseEnvironment env_{server_};
};

struct ToneCase {
    bool exclusive;
    int wlatencyMs;
    int toneHz;
    const char* heardAt; // the monitor of what the render stream plays into
};

void PlayToneThroughTheLoop(const ToneCase& c)
{
        MonitorLoop loop;
    QAudioFormat input = HostFormat(), output = HostFormat();
    Wasapi wasapi(&loop);
    wasapi.setFormats(&input, &output);
    wasapi.getDeviceInfo();
    ASSERT_TRUE(wasapi.error().isEmpty()) << wasapi.error().toStdString();
    ASSERT_TRUE(wasapi.initDevices("Desk Mic", "Studio Out", c.wlatencyMs, c.exclusive)) << wasapi.error().toStdString();
    EXPECT_EQ(input.sampleRate(), kRate);
    EXPECT_EQ(input.channelCount(), kChannels);
    ASSERT_TRUE(wasapi.StartWasapi()) << wasapi.error().toStdString();
    const size_t renderFrames = wasapi.renderFrames();
    ASSERT_TRUE(WaitFor([&] { return loop.blocks.load() > 10; })) << "audio flows";

    // The loop runs while the sink side is heard for three seconds; the
    // thread's text is looked at all along (a stop would clear it).
    std::atomic<bool> listening{true};
    QString fault;
    std::thread watch([&] {
        while (listening.load()) {
            const QString e = wasapi.error();
            if (!e.isEmpty() && fault.isEmpty())
                fault = e;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    std::vector<int32_t> heard;
    std::chrono::microseconds heldUp{0};
    {
        // The server's threads run at its real-time priority where the system
        // grants it; the client library's thread that carries the streams
        // between the server and this process (the ALSA plugin's in
        // exclusive mode) is an ordinary one.
        const testaudio::ServerAndClientHoldUps holdUps(testaudio::kServerPriority);
        heard = RecordMonitor(c.heardAt, 3.0);
        heldUp = holdUps.longest();
    }
    listening = false;
    watch.join();
    EXPECT_TRUE(fault.isEmpty()) << fault.toStdString();
    EXPECT_TRUE(wasapi.isRunning());
    wasapi.stopThread();
    wasapi.releaseClients();

    // The level is the gain's, measured without the gaps; the gaps are
    // judged on their own.
    const size_t gap = size_t(kRate / 1000);
    const testaudio::Tone in = testaudio::MeasureTone(loop.kept, kRate, kRate / 2);
    const testaudio::Tone out = testaudio::MeasureTone(testaudio::WithoutGaps(heard, kRate / 2, gap), kRate);
    EXPECT_NEAR(in.hz, c.toneHz, 2);
    EXPECT_NEAR(out.hz, c.toneHz, 2);
    EXPECT_GT(in.rmsDb, -40) << "a tone, not silence";
    EXPECT_NEAR(out.rmsDb, in.rmsDb, 0.5) << "the loop neither loses nor adds level";
    // The client tops the render stream up every quarter of its buffer, and
    // the loop keeps as much captured audio in hand: a hold-up shorter than
    // three quarters of the buffer is never heard. A longer one starves the
    // server's own threads however well the client keeps the stream; the
    // silence (and, where the capture side was held, the padding) is then the
    // machine's for as long as the hold-up lasted and the buffer's time the
    // stream takes to fill and play again.
    const size_t excused = testaudio::ExcusedSilence(heldUp, kRate, renderFrames);
    const std::string held = "; the machine held a CPU up for " + std::to_string(heldUp.count() / 1000) + " ms";
    EXPECT_LE(loop.padded, excused * kChannels) << "the output never ran past what was captured" << held;
    EXPECT_LE(testaudio::LongestSilence(heard, kRate / 2), std::max(gap - 1, excused)) << "no gap is heard" << held;
}

} // namespace

// The latencies leave room for a loaded machine: where the system grants no
// real-time scheduling, neither the test's server nor this process gets it,
// and a shorter buffer is heard running dry whenever the scheduler is late
// by a few periods.
TEST_F(WasapiOnPulse, SharedModeToneAtItsFrequencyAndLevel)
{
    PlayToneThroughTheLoop({false, 100, testaudio::kDeskMicHz, "studio_out.monitor"});
}

// The ALSA pulse plugin makes its stream afresh when the PCM is prepared after
// an underrun or an overrun; the test server's sinks take such a stream
// within their short latency (see pulseserver.cpp), so the silence is the
// hold-up's and a buffer's, as in shared mode.
TEST_F(WasapiOnPulse, ExclusiveModeToneAtItsFrequencyAndLevel)
{
    PlayToneThroughTheLoop({true, 40, testaudio::kHardwareToneHz, "hw_out.monitor"});
}
