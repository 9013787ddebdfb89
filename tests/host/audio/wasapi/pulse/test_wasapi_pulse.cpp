// The Wasapi client against a private PulseAudio server: stop and start in a
// loop while audio runs, the output playing on while the microphone hands
// over nothing or while ordinary threads are starved, and the server's
// device changes reaching DeviceChanged. (The tone through the loop is in
// tone/, run alone.)
#include "host/audio/audiodevicenotifications.h"
#include "host/audio/wasapi.h"
#include "host/audio/wasapi/support/monitorloop.h"
#include "holdupwatch.h"
#include "pulseserver.h"
#include "tests/support/childprocess.h"
#include "tonemeasure.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <pulse/simple.h>

#include <dirent.h>
#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using testaudio::PulseEnvironment;
using testaudio::PulseServer;

namespace {

using namespace wasapitest;

class WasapiOnPulse : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server_.ok()) << server_.logText(); }
    // The client on the server's "Desk Mic" and "Studio Out", in the host's
    // format both ways.
    void Open(Wasapi& wasapi, int latencyMs)
    {
        wasapi.setFormats(&input_, &output_);
        wasapi.getDeviceInfo();
        ASSERT_TRUE(wasapi.initDevices("Desk Mic", "Studio Out", latencyMs, false)) << wasapi.error().toStdString();
    }
    PulseServer server_;
    QAudioFormat input_ = HostFormat(), output_ = HostFormat();
    PulseEnvironment env_{server_};
};

} // namespace

TEST_F(WasapiOnPulse, StopAndStartInALoopWhileAudioRuns)
{
    MonitorLoop loop;
    Wasapi wasapi(&loop);
    ASSERT_NO_FATAL_FAILURE(Open(wasapi, 10));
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

namespace {

// The engine's place when the output plays what does not come from the
// microphone (the studio's return, a file): a tone of its own on every
// channel, a quarter of full scale; the microphone's blocks are only
// counted. Called on the Wasapi thread only.
struct ReturnTone : AudioSlots {
    static constexpr double kHz = 2750;
    int AudioInputBuffer(int*, int size, long long) override
    {
        inputBlocks.fetch_add(1, std::memory_order_relaxed);
        return size;
    }
    int AudioOutputBuffer(int* buff, int size) override
    {
        const int frames = size / (4 * kChannels);
        for (int i = 0; i < frames; ++i) {
            const auto value = int32_t(std::lround(0.25 * 2147483647.0 * std::sin(phase)));
            phase = std::fmod(phase + 2 * M_PI * kHz / kRate, 2 * M_PI);
            for (int c = 0; c < kChannels; ++c)
                buff[i * kChannels + c] = value;
        }
        return size;
    }
    std::atomic<int> inputBlocks{0};
    double phase = 0;
};

// A sink's monitor recorded by parec, a program of its own: a second
// PulseAudio connection inside this process would share libpulse's packet
// pool with the client's, which the race detector cannot follow. The first
// channel of 32-bit stereo at kRate.
class MonitorRecording {
public:
    MonitorRecording(const PulseServer& server, const std::string& source)
        : path_(server.dir() + "/" + source + ".raw")
    {
        started_ = parec_.Start({"parec", "--device=" + source, "--raw", "--format=s32le", "--rate=48000",
                                 "--channels=2", "--latency-msec=10"},
                                path_);
    }
    bool started() const { return started_; }
    // Frames recorded so far.
    size_t Size() const
    {
        std::ifstream f(path_, std::ios::binary | std::ios::ate);
        return f ? size_t(f.tellg()) / (4 * kChannels) : 0;
    }
    std::vector<int32_t> Window(size_t from, size_t count) const
    {
        std::vector<int32_t> frames(count * kChannels), mono;
        std::ifstream f(path_, std::ios::binary);
        f.seekg(std::streamoff(from * 4 * kChannels));
        f.read(reinterpret_cast<char*>(frames.data()), std::streamsize(frames.size() * 4));
        const size_t got = size_t(f.gcount()) / (4 * kChannels);
        for (size_t i = 0; i < got; ++i)
            mono.push_back(frames[i * kChannels]);
        return mono;
    }

private:
    std::string path_;
    testsupport::ChildProcess parec_;
    bool started_ = false;
};

// Whether the last 100 ms recorded hold the return tone at its level.
bool LastTenthHoldsTheTone(const MonitorRecording& speaker, double expectedDb)
{
    const size_t size = speaker.Size();
    if (size < size_t(kRate / 10))
        return false;
    const testaudio::Tone last = testaudio::MeasureTone(speaker.Window(size - kRate / 10, kRate / 10), kRate);
    return std::fabs(last.rmsDb - expectedDb) < 1 && std::fabs(last.hz - ReturnTone::kHz) < 5;
}

bool SourceSuspended(const PulseServer& server, const std::string& name)
{
    std::string out;
    if (!server.pactl("list short sources", &out))
        return false;
    for (size_t at = 0, end; at < out.size(); at = end + 1) {
        end = out.find('\n', at);
        if (end == std::string::npos)
            end = out.size();
        const std::string line = out.substr(at, end - at);
        if (line.find("\t" + name + "\t") != std::string::npos)
            return line.find("SUSPENDED") != std::string::npos;
    }
    return false;
}

} // namespace

// The output runs on its own clock: with the microphone's source suspended
// (no packet at all, past the loop's capture restarts) the return tone goes
// on playing at its frequency and level, and the microphone is taken up
// again once its source runs.
TEST_F(WasapiOnPulse, TheOutputPlaysOnWhileTheMicrophoneHandsOverNothing)
{
    ReturnTone engine;
    Wasapi wasapi(&engine);
    ASSERT_NO_FATAL_FAILURE(Open(wasapi, 100));
    MonitorRecording speaker(server_, "studio_out.monitor");
    ASSERT_TRUE(speaker.started());
    ASSERT_TRUE(wasapi.StartWasapi()) << wasapi.error().toStdString();
    ASSERT_TRUE(WaitFor([&] { return engine.inputBlocks.load() > 10; })) << "the microphone runs";

    // The tone over `seconds` of the output from the moment asked on.
    const auto heardFromNow = [&](double seconds) {
        const size_t from = speaker.Size();
        const size_t count = size_t(seconds * kRate);
        if (!WaitFor([&] { return speaker.Size() >= from + count; }))
            return testaudio::Tone{};
        return testaudio::MeasureTone(speaker.Window(from, count), kRate);
    };
    const double expectedDb = 20 * std::log10(0.25 / std::sqrt(2.0));
    // The start's silence (the render buffer's first fill, parec's own
    // start) is over once the last 100 ms recorded hold the tone.
    ASSERT_TRUE(WaitFor([&] { return LastTenthHoldsTheTone(speaker, expectedDb); })) << "the return tone is heard";
    const testaudio::Tone running = heardFromNow(0.5);
    EXPECT_NEAR(running.hz, ReturnTone::kHz, 5);
    EXPECT_NEAR(running.rmsDb, expectedDb, 1) << "with the microphone running";

    ASSERT_TRUE(server_.pactl("suspend-source desk_mic 1"));
    ASSERT_TRUE(WaitFor([&] { return SourceSuspended(server_, "desk_mic"); }));
    // What the source had handed over before is through after a second.
    heardFromNow(1.0);
    const int blocksBefore = engine.inputBlocks.load();
    // Four seconds: past the loop's restart of a capture that sends nothing.
    const testaudio::Tone suspended = heardFromNow(4.0);
    EXPECT_EQ(engine.inputBlocks.load(), blocksBefore) << "the microphone handed over nothing";
    EXPECT_NEAR(suspended.hz, ReturnTone::kHz, 5);
    EXPECT_NEAR(suspended.rmsDb, expectedDb, 1) << "the output plays on without the microphone";
    EXPECT_TRUE(wasapi.isRunning());

    ASSERT_TRUE(server_.pactl("suspend-source desk_mic 0"));
    const int blocksSuspended = engine.inputBlocks.load();
    EXPECT_TRUE(WaitFor([&] { return engine.inputBlocks.load() > blocksSuspended + 10; }))
        << "the microphone is taken up again";
    wasapi.stopThread();
    EXPECT_TRUE(wasapi.error().isEmpty()) << wasapi.error().toStdString();
    wasapi.releaseClients();
}

namespace {

// The CPUs this thread may run on.
std::vector<int> AllowedCpus()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    std::vector<int> cpus;
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return cpus;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &set))
            cpus.push_back(cpu);
    return cpus;
}

bool Pin(pid_t tid, const std::vector<int>& cpus)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int cpu : cpus)
        CPU_SET(cpu, &set);
    return sched_setaffinity(tid, sizeof set, &set) == 0;
}

// Every thread of a process (the server's input and output threads too).
bool PinProcess(pid_t pid, const std::vector<int>& cpus)
{
    DIR* tasks = opendir(("/proc/" + std::to_string(pid) + "/task").c_str());
    if (!tasks)
        return false;
    bool ok = true;
    while (const dirent* e = readdir(tasks))
        if (e->d_name[0] != '.')
            ok = Pin(pid_t(std::atoi(e->d_name)), cpus) && ok;
    closedir(tasks);
    return ok;
}

// The calling thread on `cpus` until the end of the scope; threads it starts
// meanwhile stay there.
class PinnedHere {
public:
    explicit PinnedHere(const std::vector<int>& cpus) : before_(AllowedCpus()) { ok_ = Pin(0, cpus); }
    ~PinnedHere() { Pin(0, before_); }
    bool ok() const { return ok_; }

private:
    std::vector<int> before_;
    bool ok_ = false;
};

bool MakeRealtime(int priority)
{
    sched_param param{};
    param.sched_priority = priority;
    return pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0;
}

// A real-time thread that keeps one CPU busy: below the audio threads'
// priority and above every ordinary thread, so on that CPU nothing ordinary
// runs while it does (the kernel leaves ordinary threads a few percent of
// each second). What a machine crowded beyond its cores does to an ordinary
// thread now and then, here for as long as it runs.
class CpuHog {
public:
    explicit CpuHog(int cpu)
    {
        thread_ = std::thread([this, cpu] {
            const bool ok = Pin(0, {cpu}) && MakeRealtime(1);
            state_.store(ok ? kBusy : kRefused, std::memory_order_release);
            while (ok && !stop_.load(std::memory_order_relaxed)) {
            }
        });
    }
    ~CpuHog()
    {
        stop_.store(true, std::memory_order_relaxed);
        thread_.join();
    }
    // Waits until the thread is busy; false when the system refused it.
    bool busy()
    {
        WaitFor([&] { return state_.load(std::memory_order_acquire) != kStarting; });
        return state_.load(std::memory_order_acquire) == kBusy;
    }

private:
    static constexpr int kStarting = 0, kBusy = 1, kRefused = 2;
    std::atomic<int> state_{kStarting};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Whether this process may run threads at real-time priority at all.
bool RealtimeGranted()
{
    bool granted = false;
    std::thread([&] { granted = MakeRealtime(1); }).join();
    return granted;
}

} // namespace

// The client's threads on a CPU of their own, with that CPU taken by a
// busy real-time thread of lower priority than the audio's: every packet
// passes through the layer's connection to the server, so if that thread
// were left at ordinary priority the render stream would run dry although
// the Wasapi thread went on. The return tone plays on at its level without
// a gap. The server runs on the other CPUs, beside whatever else the machine
// runs there: a gap it plays because it was held up itself (as long as the
// client's buffer plays, at least three quarters of it) is the machine's,
// measured by a watch at the server's priority on those CPUs.
TEST_F(WasapiOnPulse, TheOutputPlaysOnWhileOrdinaryThreadsAreStarved)
{
    const std::vector<int> cpus = AllowedCpus();
    if (cpus.size() < 2)
        GTEST_SKIP() << "needs two CPUs: one starved, one for the server and the recorder";
    if (!RealtimeGranted())
        GTEST_SKIP() << "the system grants no real-time scheduling: nothing can be starved, nor kept from it";
    const std::vector<int> audioCpu{cpus.back()};
    const std::vector<int> otherCpus(cpus.begin(), cpus.end() - 1);
    ASSERT_TRUE(PinProcess(server_.pid(), otherCpus));
    PinnedHere elsewhere(otherCpus);
    ASSERT_TRUE(elsewhere.ok());
    MonitorRecording speaker(server_, "studio_out.monitor");
    ASSERT_TRUE(speaker.started());

    ReturnTone engine;
    std::unique_ptr<Wasapi> wasapi;
    {
        // The connection's thread starts with the client, the Wasapi thread
        // with StartWasapi: both on the CPU that will be starved.
        PinnedHere onAudioCpu(audioCpu);
        ASSERT_TRUE(onAudioCpu.ok());
        wasapi = std::make_unique<Wasapi>(&engine);
        ASSERT_NO_FATAL_FAILURE(Open(*wasapi, 100));
        ASSERT_TRUE(wasapi->StartWasapi()) << wasapi->error().toStdString();
    }
    const double expectedDb = 20 * std::log10(0.25 / std::sqrt(2.0));
    ASSERT_TRUE(WaitFor([&] { return LastTenthHoldsTheTone(speaker, expectedDb); })) << "the return tone is heard";

    std::vector<int32_t> heard;
    std::chrono::microseconds heldUp{0};
    {
        // On this thread's CPUs (the server's), not the starved one.
        const testaudio::HoldUpWatch serverHoldUps(testaudio::kServerPriority);
        CpuHog hog(audioCpu.front());
        ASSERT_TRUE(hog.busy());
        const size_t from = speaker.Size();
        const size_t count = size_t(2 * kRate);
        ASSERT_TRUE(WaitFor([&] { return speaker.Size() >= from + count; }));
        heard = speaker.Window(from, count);
        heldUp = serverHoldUps.longest();
    }
    const size_t gap = size_t(kRate / 1000);
    const testaudio::Tone starved = testaudio::MeasureTone(testaudio::WithoutGaps(heard, 0, gap), kRate);
    EXPECT_NEAR(starved.hz, ReturnTone::kHz, 5);
    EXPECT_NEAR(starved.rmsDb, expectedDb, 0.5) << "the output plays on at its level";
    const size_t excused = testaudio::ExcusedSilence(heldUp, kRate, wasapi->renderFrames());
    EXPECT_LE(testaudio::LongestSilence(heard), std::max(gap - 1, excused))
        << "no gap is heard; the machine held the server's CPUs up for " << heldUp.count() / 1000 << " ms";
    EXPECT_GT(engine.inputBlocks.load(), 0);
    EXPECT_TRUE(wasapi->error().isEmpty()) << wasapi->error().toStdString();
    wasapi->stopThread();
    wasapi->releaseClients();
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
