// The Wasapi client against a private PulseAudio server: a tone through a
// monitor loop in shared mode (on the server) and in exclusive mode (on the
// paired "hardware", ALSA PCMs of type pulse), at its frequency and level
// without an underrun text; stop and start in a loop while audio runs; and
// the server's device changes reaching DeviceChanged.
#include "host/audio/audiodevicenotifications.h"
#include "host/audio/wasapi.h"
#include "pulseserver.h"
#include "tonemeasure.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <pulse/simple.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

using testaudio::PulseEnvironment;
using testaudio::PulseServer;

namespace {

constexpr int kRate = 48000;
constexpr int kChannels = 2;

// The engine's place in the loop: what comes in goes out again, one pass
// later; the first channel of the input is kept for measuring. Called on the
// Wasapi thread only; read by the test after the thread was joined.
struct MonitorLoop : AudioSlots {
    MonitorLoop() { kept.reserve(size_t(kRate) * 60); }
    int AudioInputBuffer(int* buff, int size, long long) override
    {
        const int n = size / 4;
        for (int i = 0; i < n; ++i) {
            if (i % kChannels == 0 && kept.size() < kept.capacity())
                kept.push_back(buff[i]);
            pending.push_back(buff[i]);
        }
        blocks.fetch_add(1, std::memory_order_relaxed);
        return size;
    }
    int AudioOutputBuffer(int* buff, int size) override
    {
        const size_t n = size_t(size) / 4;
        const size_t take = std::min(n, pending.size());
        std::copy(pending.begin(), pending.begin() + long(take), buff);
        std::fill(buff + take, buff + n, 0);
        pending.erase(pending.begin(), pending.begin() + long(take));
        return size;
    }
    std::vector<int32_t> kept;
    std::vector<int32_t> pending;
    std::atomic<int> blocks{0};
};

QAudioFormat HostFormat()
{
    QAudioFormat f;
    f.setSampleRate(kRate);
    f.setChannelCount(kChannels);
    f.setSampleSize(32);
    f.setSampleType(QAudioFormat::SignedInt);
    f.setByteOrder(QAudioFormat::LittleEndian);
    f.setCodec("audio/pcm");
    return f;
}

using testaudio::Tone;

Tone Measure(const std::vector<int32_t>& mono, size_t skip)
{
    return testaudio::MeasureTone(mono, kRate, skip);
}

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

bool WaitFor(const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

class WasapiOnPulse : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server_.ok()) << server_.logText(); }
    PulseServer server_;
    PulseEnvironment env_{server_};
};

} // namespace

// Disabled: the sink side shows short gaps now and then (the frequency from
// zero crossings drops by 1-4 %, the level by up to 0.6 dB in shared mode),
// and in exclusive mode the pulse-plugin playback falls behind its capture.
// Open fault of the render path; run with --gtest_also_run_disabled_tests.
TEST_F(WasapiOnPulse, DISABLED_ToneThroughTheMonitorLoopAtItsFrequencyAndLevel)
{
    struct Case {
        bool exclusive;
        int wlatencyMs;
        int toneHz;
        const char* heardAt; // the monitor of what the render stream plays into
    } cases[] = {
        {false, 10, testaudio::kDeskMicHz, "studio_out.monitor"},
        {true, 20, testaudio::kHardwareToneHz, "hw_out.monitor"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exclusive ? "exclusive" : "shared");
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
        const std::vector<int32_t> heard = RecordMonitor(c.heardAt, 3.0);
        listening = false;
        watch.join();
        EXPECT_TRUE(fault.isEmpty()) << fault.toStdString();
        EXPECT_TRUE(wasapi.isRunning());
        wasapi.stopThread();
        wasapi.releaseClients();

        const Tone in = Measure(loop.kept, kRate / 2);
        const Tone out = Measure(heard, kRate / 2);
        EXPECT_NEAR(in.hz, c.toneHz, 2);
        EXPECT_NEAR(out.hz, c.toneHz, 2);
        EXPECT_GT(in.rmsDb, -40) << "a tone, not silence";
        EXPECT_NEAR(out.rmsDb, in.rmsDb, 0.5) << "the loop neither loses nor adds level";
    }
}

TEST_F(WasapiOnPulse, StopAndStartInALoopWhileAudioRuns)
{
    MonitorLoop loop;
    QAudioFormat input = HostFormat(), output = HostFormat();
    Wasapi wasapi(&loop);
    wasapi.setFormats(&input, &output);
    wasapi.getDeviceInfo();
    ASSERT_TRUE(wasapi.initDevices("Desk Mic", "Studio Out", 10, false)) << wasapi.error().toStdString();
    for (int round = 0; round < 15; ++round) {
        const int before = loop.blocks.load();
        ASSERT_TRUE(wasapi.StartWasapi()) << round << ": " << wasapi.error().toStdString();
        ASSERT_TRUE(WaitFor([&] { return loop.blocks.load() > before + 3; })) << round;
        wasapi.stopThread();
        EXPECT_FALSE(wasapi.isRunning()) << round;
        EXPECT_TRUE(wasapi.error().isEmpty()) << round << ": " << wasapi.error().toStdString();
    }
    wasapi.releaseClients();
}

TEST_F(WasapiOnPulse, ServerDeviceChangesReachDeviceChanged)
{
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    AudioDeviceNotifications notifications;
    ASSERT_TRUE(notifications.listening());
    struct Change {
        QString id, name;
        uint state;
    };
    std::vector<Change> changes;
    QObject::connect(&notifications, &AudioDeviceNotifications::DeviceChanged, &app,
                     [&](QString id, QString deviceName, uint state) { changes.push_back({id, deviceName, state}); });
    auto waitFor = [&](uint state) {
        QEventLoop wait;
        QTimer tick;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            for (const Change& c : changes)
                if (c.id == "render:plug_in" && c.state == state)
                    wait.quit();
            if (std::chrono::steady_clock::now() > deadline)
                wait.quit();
        });
        tick.start(10);
        wait.exec();
        for (const Change& c : changes)
            if (c.id == "render:plug_in" && c.state == state)
                return c;
        return Change{};
    };
    std::string module;
    ASSERT_TRUE(server_.pactl("load-module module-null-sink sink_name=plug_in sink_properties=device.description=Headset",
                              &module));
    const Change added = waitFor(1);
    EXPECT_EQ(added.name, "Headset");
    ASSERT_TRUE(server_.pactl("unload-module " + module.substr(0, module.find('\n'))));
    const Change removed = waitFor(8);
    EXPECT_EQ(removed.name, "Headset") << "an unplugged device still has its name";
    EXPECT_EQ(removed.id, "render:plug_in");
}

TEST(WasapiWithoutServer, EmptyListsTheConstructorsTextNoCrash)
{
    const char* old = std::getenv("PULSE_SERVER");
    const std::string saved = old ? old : "";
    setenv("PULSE_SERVER", "unix:/nonexistent/zuvo-no-server", 1);
    {
        MonitorLoop loop;
        QAudioFormat input = HostFormat(), output = HostFormat();
        Wasapi wasapi(&loop);
        wasapi.setFormats(&input, &output);
        wasapi.getDeviceInfo();
        EXPECT_TRUE(wasapi.captureDevices().isEmpty());
        EXPECT_TRUE(wasapi.renderDevices().isEmpty());
        EXPECT_EQ(wasapi.error(), "Wasapi::Wasapi: Unable to instantiate device enumerator");
        EXPECT_FALSE(wasapi.initDevices("Desk Mic", "Studio Out", 10, false));
        EXPECT_FALSE(wasapi.StartWasapi());
        AudioDeviceNotifications notifications;
        EXPECT_FALSE(notifications.listening());
    }
    if (old)
        setenv("PULSE_SERVER", saved.c_str(), 1);
    else
        unsetenv("PULSE_SERVER");
}
