// The ASIO host on the JACK driver against a running server (jackd on the
// dummy backend): the driver and device lists, opening with one and two
// channels each way, a station rate the server cannot do, a long period, a
// period change while running, and audio through the program's ports.
#include "host/audio/asiohost.h"
#include "jackpeer.h"
#include "jackserver.h"
#include "ramp.h"
#include "slotdouble.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

using namespace asiotest;

// Seconds any wait on the server or the host may take before the test gives up. The long run adds
// it to the time its recording itself needs.
constexpr double kDeadline = 20.0;

// Polls the output slot's call count every 5 ms until it reaches count, and returns false once
// kDeadline seconds have passed. Callers pass the count they saw plus a few, so that periods are
// known to run with the ports already connected.
bool WaitCalls(const SlotDouble& slots, long count)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kDeadline);
    while (slots.outputCalls.load() < count) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Builds a device channel list from (index, name) pairs in the given order. The index is the
// device's own, and the name is what the host matches against the driver.
AsioDeviceChannels Channels(std::initializer_list<std::pair<int, const char*>> channels)
{
    AsioDeviceChannels device;
    for (const auto& c : channels) {
        device.push_back({c.first, c.second});
    }
    return device;
}

class AsioHostJack : public ::testing::Test {
protected:
    // Stops the host after every test, including one an assertion ended early, so no driver stays
    // open into the next test.
    void TearDown() override { AsioStop(); }
    JackServer server;
    SlotDouble slots;
};

TEST_F(AsioHostJack, DriverAndDeviceListsComeFromTheServer)
{
    JackServerOptions options;
    options.captures = 4;
    options.playbacks = 3;
    ASSERT_TRUE(server.Start(options)) << server.log();
    const std::vector<std::string> drivers = AsioDriverNames();
    EXPECT_NE(std::find(drivers.begin(), drivers.end(), server.driverName()), drivers.end());

    // Inputs in pairs: four captures give two entries, and the second holds indexes 2 and 3 under
    // the server's own port names.
    const std::vector<AsioDeviceEntry> pairs = AsioDeviceList(server.driverName(), false, false);
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[1].name, server.driverName());
    ASSERT_EQ(pairs[1].channels.size(), 2u);
    EXPECT_EQ(pairs[1].channels[0].index, 2);
    EXPECT_EQ(pairs[1].channels[0].name, "capture_3");
    EXPECT_EQ(pairs[1].channels[1].name, "capture_4");
    // Outputs one per channel: three playbacks give three entries, and the third holds playback_3
    // alone.
    const std::vector<AsioDeviceEntry> outputs = AsioDeviceList(server.driverName(), true, true);
    ASSERT_EQ(outputs.size(), 3u);
    EXPECT_EQ(outputs[2].channels.at(0).name, "playback_3");
    // Listing leaves no client behind: the next list still sees every server.
    JackServer other;
    ASSERT_TRUE(other.Start()) << other.log();
    const std::vector<std::string> both = AsioDriverNames();
    EXPECT_NE(std::find(both.begin(), both.end(), other.driverName()), both.end());
}

struct OpenCase {
    const char* what;
    AsioDeviceChannels input, output;
    std::vector<int> sourceOfOutput; // per output: which ramp (source index) it must carry
};

TEST_F(AsioHostJack, OneAndTwoChannelsEachWayCarryAudioThroughTheHost)
{
    ASSERT_TRUE(server.Start()) << server.log();
    const OpenCase cases[] = {
        {"one each way", Channels({{0, "capture_1"}}), Channels({{0, "playback_1"}}), {0}},
        {"two each way", Channels({{0, "capture_1"}, {1, "capture_2"}}),
         Channels({{0, "playback_1"}, {1, "playback_2"}}), {0, 1}},
        {"the second channel by its name", Channels({{0, "capture_2"}}), Channels({{0, "playback_2"}}), {1}},
    };
    for (const OpenCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The same slots serve all three cases, so the call count restarts here. Each case ends
        // with AsioStop, so the next open starts with nothing loaded.
        slots.outputCalls.store(0);
        ASSERT_EQ(AsioStartAudio(server.driverName(), c.input, c.output, 48000, &slots), 0);
        const AsioOpenState state = AsioState();
        // The host takes the server's period as its buffer size, which is 1024 frames with the
        // default options; the input size check below relies on that too.
        EXPECT_EQ(state.bufferFrames, 1024);
        EXPECT_EQ(state.usedInputs, int(c.input.size()));
        JackPeer peer;
        // Half a second at 48 kHz.
        const size_t frames = 24000;
        ASSERT_TRUE(peer.Open(server.name(), 2, int(c.output.size()), frames));
        for (size_t i = 0; i < c.input.size(); ++i) {
            // The program's port takes the number of the server channel it stands for, so
            // capture_2 is wired from src_2 into in_2 even when it is the only input.
            const std::string channel = c.input[i].name.substr(std::string("capture_").size());
            ASSERT_TRUE(peer.Connect("zuvo-test:src_" + channel, "zuvo-live:in_" + channel));
        }
        for (size_t o = 0; o < c.output.size(); ++o) {
            const std::string channel = c.output[o].name.substr(std::string("playback_").size());
            // Recorders are numbered by position instead: output o is recorded on rec_(o+1).
            ASSERT_TRUE(peer.Connect("zuvo-live:out_" + channel, "zuvo-test:rec_" + std::to_string(o + 1)));
        }
        // Recording starts only after two more periods have run with every connection in place.
        const long connected = slots.outputCalls.load();
        ASSERT_TRUE(WaitCalls(slots, connected + 2));
        peer.StartRecording();
        ASSERT_TRUE(peer.WaitRecorded(frames, kDeadline));
        for (size_t o = 0; o < c.output.size(); ++o) {
            // The ramp is named by its source number counted from one. In the third case the
            // single output must carry source 2, which entered through capture_2.
            EXPECT_TRUE(RampCarried(peer.Recording(int(o), frames), frames, c.sourceOfOutput[o] + 1))
                << "output " << o;
        }
        // Interleaved 32-bit samples: 1024 frames × channels × 4 bytes, which is 4096 bytes for
        // one input and 8192 for two.
        EXPECT_EQ(slots.lastInputSize.load(), int(1024 * c.input.size() * 4));
        peer.Close();
        EXPECT_EQ(AsioStop(), 0);
    }
}

TEST_F(AsioHostJack, AStationRateTheServerCannotDoFailsTheStart)
{
    ASSERT_TRUE(server.Start()) << server.log(); // 48 kHz
    // The server runs at 48 kHz, so asking for 44.1 kHz fails the open and leaves the driver
    // unloaded; AsioStartAudio reports the same failure as 1.
    EXPECT_EQ(AsioOpen(server.driverName(), Channels({{0, "capture_1"}}), Channels({{0, "playback_1"}}), 44100, &slots),
              kAsioOpenFailed);
    EXPECT_FALSE(AsioState().loaded);
    EXPECT_EQ(AsioStartAudio(server.driverName(), Channels({{0, "capture_1"}}), Channels({{0, "playback_1"}}), 44100,
                             &slots), 1);
    // A name no running server answers to cannot be loaded at all, which gives a different result
    // from the rate failure.
    EXPECT_EQ(AsioOpen("JACK (no such server)", Channels({{0, "L"}}), Channels({{0, "L"}}), 48000, &slots),
              kAsioDriverUnavailable);
    // The server is free again for the right rate.
    EXPECT_EQ(AsioStartAudio(server.driverName(), Channels({{0, "capture_1"}}), Channels({{0, "playback_1"}}), 48000,
                             &slots), 0);
}

TEST_F(AsioHostJack, APeriodOf4096FramesInStereoFitsTheWorkBlock)
{
    JackServerOptions options;
    options.period = 4096;
    ASSERT_TRUE(server.Start(options)) << server.log();
    const AsioDeviceChannels stereoIn = Channels({{0, "capture_1"}, {1, "capture_2"}});
    const AsioDeviceChannels stereoOut = Channels({{0, "playback_1"}, {1, "playback_2"}});
    ASSERT_EQ(AsioStartAudio(server.driverName(), stereoIn, stereoOut, 48000, &slots), 0);
    // The work block must hold a whole stereo period: 2 × 4096 = 8192 samples.
    EXPECT_GE(AsioState().workBlockSamples, size_t(2 * 4096));
    JackPeer peer;
    const size_t frames = 4 * 4096;
    ASSERT_TRUE(peer.Open(server.name(), 2, 2, frames));
    // Only the second channel is wired, so the check also shows that the channels are not swapped.
    ASSERT_TRUE(peer.Connect("zuvo-test:src_2", "zuvo-live:in_2"));
    ASSERT_TRUE(peer.Connect("zuvo-live:out_2", "zuvo-test:rec_2"));
    const long connected = slots.outputCalls.load();
    ASSERT_TRUE(WaitCalls(slots, connected + 2));
    peer.StartRecording();
    ASSERT_TRUE(peer.WaitRecorded(frames, kDeadline));
    EXPECT_TRUE(RampCarried(peer.Recording(1, frames), frames, 2));
    // 4096 frames × 2 channels × 4 bytes = 32768, even though only one input is connected.
    EXPECT_EQ(slots.lastInputSize.load(), 4096 * 2 * 4);
}

TEST_F(AsioHostJack, APeriodChangeWhileRunningGivesSilenceNotACrash)
{
    ASSERT_TRUE(server.Start()) << server.log();
    ASSERT_EQ(AsioStartAudio(server.driverName(), Channels({{0, "capture_1"}}), Channels({{0, "playback_1"}}), 48000,
                             &slots), 0);
    JackPeer peer;
    const size_t frames = 4 * 2048;
    ASSERT_TRUE(peer.Open(server.name(), 1, 1, frames));
    ASSERT_TRUE(peer.Connect("zuvo-test:src_1", "zuvo-live:in_1"));
    ASSERT_TRUE(peer.Connect("zuvo-live:out_1", "zuvo-test:rec_1"));
    // Three output calls show the host running at the 1024-frame period before the change.
    ASSERT_TRUE(WaitCalls(slots, 3));
    // The server moves to 2048 frames while the host still holds buffers of 1024.
    ASSERT_TRUE(peer.SetPeriod(2048));
    // Wait until the server runs the new period, then record it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (peer.period() != 2048 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(peer.period(), 2048);
    // The call count so far, to show that the host stops calling the slots once the period no
    // longer matches its buffers.
    const long calls = slots.outputCalls.load();
    peer.StartRecording();
    ASSERT_TRUE(peer.WaitRecorded(frames, kDeadline));
    const std::vector<float> recording = peer.Recording(0, frames);
    // Every recorded sample is zero: with a period unlike its buffers, the host writes silence
    // rather than the looped ramp.
    EXPECT_TRUE(std::all_of(recording.begin(), recording.end(), [](float s) { return s == 0.0f; }));
    EXPECT_LE(slots.outputCalls.load(), calls + 1); // at most a period that was under way
    // The last input block is still 1024 frames of one channel, 4096 bytes, so no period of the
    // new size reached the slots.
    EXPECT_EQ(slots.lastInputSize.load(), 1024 * 4);
    EXPECT_EQ(AsioStop(), 0);
    // Started again, the host runs at the new period.
    ASSERT_EQ(AsioStartAudio(server.driverName(), Channels({{0, "capture_1"}}), Channels({{0, "playback_1"}}), 48000,
                             &slots), 0);
    // Opened again, the host sizes its buffers to the server's new period.
    EXPECT_EQ(AsioState().bufferFrames, 2048);
    const long restarted = slots.outputCalls.load();
    ASSERT_TRUE(WaitCalls(slots, restarted + 3));
    // 2048 frames × 1 channel × 4 bytes = 8192.
    EXPECT_EQ(slots.lastInputSize.load(), 2048 * 4);
}

// Audio in and out through the program's ports for a while: every frame
// arrives, none lost, none repeated, none silenced, however late the loaded
// machine runs a period (the server waits for every client each cycle).
TEST_F(AsioHostJack, AudioRunsThroughThePortsWithoutAGap)
{
    constexpr double kSeconds = 20;
    ASSERT_TRUE(server.Start()) << server.log();
    const AsioDeviceChannels stereoIn = Channels({{0, "capture_1"}, {1, "capture_2"}});
    const AsioDeviceChannels stereoOut = Channels({{0, "playback_1"}, {1, "playback_2"}});
    // One 1024-frame period at 48 kHz is 1024000000 / 48000 = 21333 µs after integer division. The
    // slot double counts any step between timestamps that is off from this by more than 1 µs.
    slots.blockMicroseconds = 1024 * 1000000LL / 48000;
    ASSERT_EQ(AsioStartAudio(server.driverName(), stereoIn, stereoOut, 48000, &slots), 0);
    JackPeer peer;
    // 20 s at 48 kHz is 960000 frames.
    const size_t frames = size_t(kSeconds * 48000);
    ASSERT_TRUE(peer.Open(server.name(), 2, 2, frames));
    for (const char* channel : {"1", "2"}) {
        ASSERT_TRUE(peer.Connect(std::string("zuvo-test:src_") + channel, std::string("zuvo-live:in_") + channel));
        ASSERT_TRUE(peer.Connect(std::string("zuvo-live:out_") + channel, std::string("zuvo-test:rec_") + channel));
    }
    const long connected = slots.outputCalls.load();
    ASSERT_TRUE(WaitCalls(slots, connected + 2));
    peer.StartRecording();
    // The recording itself takes kSeconds, so the wait allows that plus the usual deadline.
    ASSERT_TRUE(peer.WaitRecorded(frames, kSeconds + kDeadline));
    for (int channel : {0, 1})
        EXPECT_TRUE(RampCarried(peer.Recording(channel, frames), frames, channel + 1)) << "channel " << channel;
    // Each input timestamp rose by exactly one period, so from the host's side no period was
    // skipped or run twice.
    EXPECT_EQ(slots.timestampErrors.load(), 0);
}

} // namespace
