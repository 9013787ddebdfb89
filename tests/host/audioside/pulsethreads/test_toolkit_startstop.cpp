// Toolkit audio started and stopped again and again while its callbacks run
// (on a private PulseAudio server); each start reaches both slots, each stop
// leaves no stream behind; a server that crashes while they run takes the
// streams with it and not the program. Run under ThreadSanitizer too.
#include "hostfixture.h"
#include "pulseserver.h"

#include "host/audio/toolkit/toolkitdevices.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

using hosttest::WaitFor;

// Hand-overs ThreadSanitizer cannot see, as Qt and libpulse are not
// instrumented: Qt's sound-server thread posts events to the GUI thread under
// Qt's own mutex (the one left at exit is freed by the GUI thread's
// teardown); libpulse's main loop thread hands its memory over through its
// own atomics before the caller takes the loop's mutex; and libpulse
// recycles the memory of its packets between the main loop threads of its
// connections (the toolkit's, and the device list's own) through its own
// lock-free lists, inside libpulsecommon, which is not instrumented either;
// the toolkit's PulseAudio plugin reads the device lists its main loop
// thread writes under the plugin's own lock, inside the plugin.
extern "C" const char* __tsan_default_suppressions()
{
    return "race:QCoreApplicationPrivate::cleanupThreadData\n"
           "race:pa_mutex_lock\n"
           "race:libpulsecommon\n"
           "race:libqtmedia_pulse\n";
}

namespace {

std::atomic<int64_t> inputCalls{0};
std::atomic<int64_t> outputCalls{0};

int32_t* CountIn(LiveLib** cell, int32_t* block, int32_t frames, int32_t transmit)
{
    inputCalls.fetch_add(1);
    return LiveLibAudioIn(cell, block, frames, transmit);
}

void CountOut(LiveLib** cell, int32_t* block, int32_t frames)
{
    outputCalls.fetch_add(1);
    LiveLibAudioOut(cell, block, frames);
}

const EngineAudioCalls kCounting{CountIn, CountOut, LiveLibSetParam};

// The host on the server's devices with its engine up, sending, its audio
// callbacks counted.
void OpenCountingHost(CLiveLib& host)
{
    host.NewAudioIO(QStringLiteral("Standard Windows"), FindToolkitDevice(false, QStringLiteral("Desk Mic")),
                    FindToolkitDevice(true, QStringLiteral("Studio Out")), 0, 0, -1);
    host.StartEngine(0);
    ASSERT_NE(Fields(host).engine, nullptr);
    Fields(host).engineAudio.store(&kCounting);
    Fields(host).transmitting.store(true);
}

// One server for the program: the toolkit connects to its sound server once
// per process.
struct World {
    testaudio::PulseServer server;
    std::unique_ptr<testaudio::PulseEnvironment> environment;
};
World* world = nullptr;

class PulseWorld : public ::testing::Environment {
public:
    void SetUp() override
    {
        world = new World;
        if (world->server.ok())
            world->environment = std::make_unique<testaudio::PulseEnvironment>(world->server);
    }
    void TearDown() override
    {
        delete world;
        world = nullptr;
    }
};
const auto* const registered = ::testing::AddGlobalTestEnvironment(new PulseWorld);

TEST(ToolkitStartStop, RepeatedWhileTheCallbacksRun)
{
    ASSERT_TRUE(world->server.ok()) << world->server.logText();
    testaudio::PulseServer& server = world->server;

    CLiveLib host;
    ASSERT_NO_FATAL_FAILURE(OpenCountingHost(host));
    for (int round = 0; round < 15; ++round) {
        const int64_t in = inputCalls.load(), out = outputCalls.load();
        ASSERT_EQ(host.StartAudio(), 0) << "round " << round;
        EXPECT_TRUE(Fields(host).audioRunning.load());
        ASSERT_TRUE(WaitFor([&] { return inputCalls.load() > in && outputCalls.load() > out; }, 20000))
            << "round " << round;
        EXPECT_EQ(host.StartAudio(), 0); // running already
        EXPECT_EQ(host.StopAudio(), 0);
        EXPECT_FALSE(Fields(host).audioRunning.load());
        EXPECT_EQ(Fields(host).audioInput, nullptr);
        EXPECT_EQ(Fields(host).audioOutput, nullptr);
        EXPECT_EQ(Fields(host).inputIo, nullptr);
        EXPECT_EQ(Fields(host).outputIo, nullptr);
    }
    // No stream of the host's is left on the server.
    std::string inputs;
    ASSERT_TRUE(server.pactl("list short sink-inputs", &inputs));
    EXPECT_EQ(inputs.find("protocol-native"), std::string::npos) << inputs;
    Fields(host).engineAudio.store(nullptr);
}

// The audio chooser's lists, made on their own thread while the streams run
// on theirs and the window's thread waits in its event loop.
TEST(ToolkitStartStop, ListsWhileTheCallbacksRun)
{
    ASSERT_TRUE(world->server.ok()) << world->server.logText();

    CLiveLib host;
    ASSERT_NO_FATAL_FAILURE(OpenCountingHost(host));
    ASSERT_EQ(host.StartAudio(), 0);
    for (int round = 0; round < 5; ++round) {
        const int64_t in = inputCalls.load(), out = outputCalls.load();
        for (int output : {0, 1}) {
            const QList<ZuvoAudioDevice> devices = host.GetAudioDevices(output, QStringLiteral("Standard Windows"), 0);
            ASSERT_FALSE(devices.isEmpty()) << "round " << round;
            EXPECT_EQ(devices.last().name, QStringLiteral("System default"));
        }
        ASSERT_TRUE(WaitFor([&] { return inputCalls.load() > in && outputCalls.load() > out; }, 20000))
            << "round " << round;
    }
    EXPECT_EQ(host.StopAudio(), 0);
    Fields(host).engineAudio.store(nullptr);
}

} // namespace

namespace {

// Whether the toolkit's streams are there, looked at on their own thread.
bool StreamsThere(CLiveLib& host)
{
    bool there = false;
    HostTestAccess::OnToolkitStreamThread(host, [&] {
        there = Fields(host).audioInput != nullptr || Fields(host).audioOutput != nullptr;
    });
    return there;
}

// The sound server crashes while the callbacks run, again and again: the
// toolkit lets its connection and its PulseAudio loop go on the window's
// thread while the streams, on theirs, lock that loop for each block; a loop
// freed while a stream holds it aborts the program. Each time the streams
// go, and once the server is back the callbacks run again. Last: it leaves
// the server as it found it, running.
TEST(ToolkitStartStop, AServerLostWhileTheCallbacksRunAgainAndAgain)
{
    ASSERT_TRUE(world->server.ok()) << world->server.logText();
    testaudio::PulseServer& server = world->server;

    CLiveLib host;
    ASSERT_NO_FATAL_FAILURE(OpenCountingHost(host));
    ASSERT_EQ(host.StartAudio(), 0);
    for (int round = 0; round < 6; ++round) {
        const int64_t in = inputCalls.load(), out = outputCalls.load();
        ASSERT_TRUE(WaitFor([&] { return inputCalls.load() > in && outputCalls.load() > out; }, 30000))
            << "round " << round;
        ASSERT_TRUE(StreamsThere(host)) << "round " << round;
        server.crash();
        ASSERT_TRUE(WaitFor([&] { return !StreamsThere(host); }, 20000)) << "round " << round;
        ASSERT_TRUE(server.start()) << server.logText();
    }
    const int64_t in = inputCalls.load(), out = outputCalls.load();
    EXPECT_TRUE(WaitFor([&] { return inputCalls.load() > in && outputCalls.load() > out; }, 30000));
    EXPECT_EQ(host.StopAudio(), 0);
    Fields(host).engineAudio.store(nullptr);
}

} // namespace
