// The JACK driver against a running server (jackd on the dummy backend, one
// per test, in a /dev/shm of the test's own): the driver list, channels,
// sizes and rates, buffers and latencies, audio through the ports and a host,
// a period change and the server going away.
#include "host/audio/asio/asio.h"
#include "hostdouble.h"
#include "jackpeer.h"
#include "jackserver.h"
#include "ramp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace asiotest;

constexpr char kClient[] = "zuvo-live";
constexpr double kDeadline = 20.0; // seconds: generous for a loaded machine

bool WaitFor(const std::function<bool()>& condition, double seconds = kDeadline)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

std::vector<std::string> DriverNames()
{
    std::vector<char> storage(64 * kAsioNameLength);
    std::vector<char*> names;
    for (int i = 0; i < 64; ++i) {
        names.push_back(storage.data() + i * kAsioNameLength);
    }
    const long count = asioGetDriverNames(names.data(), 64, kAsioNameLength);
    return std::vector<std::string>(names.begin(), names.begin() + std::min(count, 64L));
}

// What is mounted on /dev/shm for this process (the source of the last
// mount there in its table), or "" when nothing is.
std::string ShmMountSource()
{
    std::ifstream table("/proc/self/mountinfo");
    std::string line, source;
    while (std::getline(table, line)) {
        // id parent major:minor root mount-point options [optional...] - type source options
        std::istringstream fields(line);
        std::string id, parent, device, root, mountPoint, field;
        fields >> id >> parent >> device >> root >> mountPoint;
        if (mountPoint != "/dev/shm") {
            continue;
        }
        while (fields >> field && field != "-") {
        }
        std::string type;
        fields >> type >> source;
    }
    return source;
}

// Runs first: JACK keeps every server of the user on the machine in one
// registry in /dev/shm, eight places that a killed server keeps for ever, and
// lists their sockets there, so tests that start servers at once took each
// other's places and found each other's servers. Each test has a /dev/shm of
// its own (tests/support/ownshm.sh, which ctest runs it under). The registry
// and the metadata database that servers and clients share stay there once
// made (also from an earlier run of this test in the same process): what must
// not be there is a server's socket, semaphore or memory, before its server
// starts or after it stopped.
TEST(JackServerOfItsOwn, ATestSeesNoServerButItsOwn)
{
    if (std::getenv("ZUVO_SHARED_SHM")) {
        GTEST_SKIP() << "no mount namespace could be made here: /dev/shm is the machine's";
    }
    EXPECT_EQ(ShmMountSource(), "zuvo-test-shm") << "run under tests/support/ownshm.sh";
    EXPECT_EQ(JackServerFilesInShm(), std::vector<std::string>()) << "JACK files of other servers";
    JackServer server;
    ASSERT_TRUE(server.Start()) << server.log();
    const std::vector<std::string> running = JackServerFilesInShm();
    EXPECT_NE(std::find(running.begin(), running.end(), "jack_" + server.name() + "_" + std::to_string(getuid()) + "_0"), running.end())
        << "the server's socket is seen where it is looked for";
    EXPECT_EQ(DriverNames(), std::vector<std::string>{server.driverName()});
    server.Stop();
    EXPECT_EQ(DriverNames(), std::vector<std::string>());
    EXPECT_EQ(JackServerFilesInShm(), std::vector<std::string>()) << "what the stopped server left";
}

class JackDriver : public ::testing::Test {
protected:
    void TearDown() override
    {
        asioRemoveCurrentDriver();
        HostDouble::SetCurrent(nullptr);
    }

    // Starts a server and loads and initialises its driver.
    void Open(const JackServerOptions& options = JackServerOptions())
    {
        ASSERT_TRUE(server.Start(options)) << server.log();
        ASSERT_TRUE(asioLoadDriver(server.driverName().c_str()));
        ASIODriverInfo info;
        ASSERT_EQ(ASIOInit(&info), kAsioOk) << info.errorMessage;
    }

    // Creates buffers for the channels (inputs first) with the host double
    // routing outputs from inputs as `route` says, and starts.
    void Run(const std::vector<long>& inputs, const std::vector<long>& outputs, const std::vector<int>& route)
    {
        long minSize = 0, maxSize = 0, preferred = 0, granularity = 0;
        ASSERT_EQ(ASIOGetBufferSize(&minSize, &maxSize, &preferred, &granularity), kAsioOk);
        host.buffers.clear();
        for (long channel : inputs) {
            ASIOBufferInfo info;
            info.isInput = kAsioTrue;
            info.channelNum = channel;
            host.buffers.push_back(info);
        }
        for (long channel : outputs) {
            ASIOBufferInfo info;
            info.channelNum = channel;
            host.buffers.push_back(info);
        }
        host.route.assign(inputs.size(), -1);
        for (int from : route) {
            host.route.push_back(from);
        }
        host.frames = preferred;
        host.nextPosition = 0;
        host.nextHalf = 0;
        HostDouble::SetCurrent(&host);
        callbacks = HostDouble::Callbacks();
        ASSERT_EQ(ASIOCreateBuffers(host.buffers.data(), long(host.buffers.size()), preferred, &callbacks), kAsioOk);
        ASSERT_EQ(ASIOStart(), kAsioOk);
    }

    JackServer server;
    HostDouble host;
    ASIOCallbacks callbacks;
};

TEST_F(JackDriver, ARunningServerIsListedAndAStoppedOneIsNot)
{
    ASSERT_TRUE(server.Start()) << server.log();
    std::vector<std::string> names = DriverNames();
    EXPECT_NE(std::find(names.begin(), names.end(), server.driverName()), names.end());
    server.Stop();
    names = DriverNames();
    EXPECT_EQ(std::find(names.begin(), names.end(), server.driverName()), names.end());
    EXPECT_FALSE(asioLoadDriver(server.driverName().c_str()) && ASIOInit(nullptr) == kAsioOk);
}

TEST_F(JackDriver, WhileADriverIsOpenOnlyItsServerIsListed)
{
    // libjack cannot talk to a second server while a client of the first is
    // open: the list does not ask, and the other server's driver does not open.
    JackServer other;
    ASSERT_TRUE(other.Start()) << other.log();
    Open();
    EXPECT_EQ(DriverNames(), std::vector<std::string>{server.driverName()});
    ASSERT_TRUE(asioLoadDriver(other.driverName().c_str())); // removes the open one
    ASSERT_EQ(ASIOInit(nullptr), kAsioOk);
    JackPeer peer;
    EXPECT_FALSE(peer.Open(server.name(), 0, 0, 0));
    asioRemoveCurrentDriver();
    std::vector<std::string> names = DriverNames();
    EXPECT_NE(std::find(names.begin(), names.end(), server.driverName()), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), other.driverName()), names.end());
}

TEST_F(JackDriver, ChannelsAreThePhysicalPorts)
{
    JackServerOptions options;
    options.captures = 3;
    options.playbacks = 2;
    Open(options);
    long inputs = 0, outputs = 0;
    ASSERT_EQ(ASIOGetChannels(&inputs, &outputs), kAsioOk);
    EXPECT_EQ(inputs, 3);
    EXPECT_EQ(outputs, 2);
    struct Case {
        bool isInput;
        long channel;
        ASIOError result;
        const char* name;
    };
    const Case cases[] = {
        {true, 0, kAsioOk, "capture_1"},  {true, 2, kAsioOk, "capture_3"},
        {false, 0, kAsioOk, "playback_1"}, {false, 1, kAsioOk, "playback_2"},
        {true, 3, kAsioInvalidParameter, ""}, {false, 2, kAsioInvalidParameter, ""},
        {true, -1, kAsioInvalidParameter, ""},
    };
    for (const Case& c : cases) {
        ASIOChannelInfo info;
        info.isInput = c.isInput ? kAsioTrue : kAsioFalse;
        info.channel = c.channel;
        ASSERT_EQ(ASIOGetChannelInfo(&info), c.result) << c.channel;
        if (c.result == kAsioOk) {
            EXPECT_STREQ(info.name, c.name);
            EXPECT_EQ(info.type, ASIOSTInt32LSB);
            EXPECT_EQ(info.isActive, kAsioFalse);
        }
    }
}

TEST_F(JackDriver, BufferSizesAreThePeriodAndTheRateIsTheServers)
{
    JackServerOptions options;
    options.rate = 44100;
    options.period = 2048;
    Open(options);
    long minSize = 0, maxSize = 0, preferred = 0, granularity = -1;
    ASSERT_EQ(ASIOGetBufferSize(&minSize, &maxSize, &preferred, &granularity), kAsioOk);
    EXPECT_EQ(minSize, 2048);
    EXPECT_EQ(maxSize, 2048);
    EXPECT_EQ(preferred, 2048);
    EXPECT_EQ(granularity, 0);
    ASIOSampleRate rate = 0;
    ASSERT_EQ(ASIOGetSampleRate(&rate), kAsioOk);
    EXPECT_EQ(rate, 44100);
    EXPECT_EQ(ASIOCanSampleRate(44100), kAsioOk);
    EXPECT_EQ(ASIOSetSampleRate(44100), kAsioOk);
    for (double other : {48000.0, 32000.0, 96000.0}) {
        EXPECT_EQ(ASIOCanSampleRate(other), kAsioNoClock) << other;
        EXPECT_EQ(ASIOSetSampleRate(other), kAsioNoClock) << other;
    }
    ASSERT_EQ(ASIOGetSampleRate(&rate), kAsioOk);
    EXPECT_EQ(rate, 44100);
    EXPECT_EQ(ASIOOutputReady(), kAsioNotPresent);
}

TEST_F(JackDriver, BuffersAreTwoHalvesOfThePeriodPerUsedChannel)
{
    Open();
    ASIOCallbacks callbacks = HostDouble::Callbacks();
    HostDouble::SetCurrent(&host);
    ASIOBufferInfo infos[3];
    infos[0].isInput = kAsioTrue;
    infos[0].channelNum = 1;
    infos[1].isInput = kAsioFalse;
    infos[1].channelNum = 0;
    infos[2].isInput = kAsioFalse;
    infos[2].channelNum = 1;
    EXPECT_EQ(ASIOCreateBuffers(infos, 3, 512, &callbacks), kAsioInvalidParameter); // not the period
    ASIOBufferInfo twice[2] = {infos[1], infos[1]};
    EXPECT_EQ(ASIOCreateBuffers(twice, 2, 1024, &callbacks), kAsioInvalidParameter);
    ASIOBufferInfo missing = infos[2];
    missing.channelNum = 2;
    EXPECT_EQ(ASIOCreateBuffers(&missing, 1, 1024, &callbacks), kAsioInvalidParameter);
    long inputLatency = 0, outputLatency = 0;
    EXPECT_EQ(ASIOGetLatencies(&inputLatency, &outputLatency), kAsioInvalidMode);
    EXPECT_EQ(ASIOStart(), kAsioInvalidMode);

    ASSERT_EQ(ASIOCreateBuffers(infos, 3, 1024, &callbacks), kAsioOk);
    for (const ASIOBufferInfo& info : infos) {
        ASSERT_NE(info.buffers[0], nullptr);
        EXPECT_EQ(static_cast<int32_t*>(info.buffers[1]) - static_cast<int32_t*>(info.buffers[0]), 1024);
    }
    EXPECT_EQ(ASIOCreateBuffers(infos, 3, 1024, &callbacks), kAsioInvalidMode); // once until disposed
    ASIOChannelInfo active;
    active.isInput = kAsioTrue;
    active.channel = 1;
    ASSERT_EQ(ASIOGetChannelInfo(&active), kAsioOk);
    EXPECT_EQ(active.isActive, kAsioTrue);

    JackPeer peer;
    ASSERT_TRUE(peer.Open(server.name(), 0, 0, 0));
    ASSERT_EQ(ASIOGetLatencies(&inputLatency, &outputLatency), kAsioOk);
    EXPECT_EQ(inputLatency, peer.Latency("system:capture_2", true));
    EXPECT_EQ(outputLatency, peer.Latency("system:playback_1", false));
    EXPECT_GE(inputLatency, 1024);
    EXPECT_GE(outputLatency, 1024);

    ASSERT_EQ(ASIODisposeBuffers(), kAsioOk);
    EXPECT_EQ(ASIODisposeBuffers(), kAsioInvalidMode);
    ASSERT_EQ(ASIOCreateBuffers(infos, 1, 1024, &callbacks), kAsioOk); // again after disposing
}

struct RouteCase {
    const char* what;
    std::vector<long> inputs;   // driver channels
    std::vector<long> outputs;
    std::vector<int> route;     // per output: the input record it gets
    std::vector<int> expectedStep; // per output: the source ramp it carries (its step)
};

TEST_F(JackDriver, AudioGoesThroughThePortsAndTheHostUnchanged)
{
    // The peer's source k plays the ramp of step k + 1 into the driver's input port k.
    const RouteCase cases[] = {
        {"one in, one out", {0}, {0}, {0}, {1}},
        {"two in, two out, swapped", {0, 1}, {0, 1}, {1, 0}, {2, 1}},
        {"second input to both outputs", {1}, {0, 1}, {0, 0}, {2, 2}},
        {"two in, one out", {0, 1}, {1}, {1}, {2}},
    };
    Open();
    for (const RouteCase& c : cases) {
        SCOPED_TRACE(c.what);
        host.switches.store(0);
        Run(c.inputs, c.outputs, c.route);
        JackPeer peer;
        const size_t frames = 48000; // one second
        ASSERT_TRUE(peer.Open(server.name(), 2, int(c.outputs.size()), frames));
        for (long channel : c.inputs) {
            const std::string port = std::string(kClient) + ":in_" + std::to_string(channel + 1);
            ASSERT_TRUE(peer.Connect("zuvo-test:src_" + std::to_string(channel + 1), port));
            EXPECT_TRUE(peer.Connected(port, "system:capture_" + std::to_string(channel + 1)));
        }
        for (size_t o = 0; o < c.outputs.size(); ++o) {
            const std::string port = std::string(kClient) + ":out_" + std::to_string(c.outputs[o] + 1);
            ASSERT_TRUE(peer.Connect(port, "zuvo-test:rec_" + std::to_string(o + 1)));
            EXPECT_TRUE(peer.Connected(port, "system:playback_" + std::to_string(c.outputs[o] + 1)));
        }
        // Two periods for the new connections to carry the ramp all the way.
        const long connected = host.switches.load();
        ASSERT_TRUE(WaitFor([&] { return host.switches.load() >= connected + 2; }));
        peer.StartRecording();
        ASSERT_TRUE(peer.WaitRecorded(frames, kDeadline));
        for (size_t o = 0; o < c.outputs.size(); ++o)
            EXPECT_TRUE(RampCarried(peer.Recording(int(o), frames), frames, c.expectedStep[o])) << "output " << o;
        EXPECT_EQ(host.positionErrors.load(), 0);
        EXPECT_EQ(host.halfErrors.load(), 0);
        peer.Close();
        ASSERT_EQ(ASIOStop(), kAsioOk);
        ASSERT_EQ(ASIODisposeBuffers(), kAsioOk);
    }
}

// The machine may hold the driver's thread up for several periods at a time
// (a loaded virtual machine does, for a tenth of a second now and then): the
// periods it calls the host in come late, but each carries the next piece of
// the ramp, none lost and none repeated.
TEST_F(JackDriver, AThreadHeldUpForPeriodsLosesAndRepeatsNothing)
{
    constexpr long kPeriods = 5;
    Open();
    long minSize = 0, maxSize = 0, preferred = 0, granularity = 0;
    ASSERT_EQ(ASIOGetBufferSize(&minSize, &maxSize, &preferred, &granularity), kAsioOk);
    ASIOSampleRate rate = 0;
    ASSERT_EQ(ASIOGetSampleRate(&rate), kAsioOk);
    host.holdUp = std::chrono::milliseconds(long(kPeriods * preferred * 1000 / rate));
    Run({0}, {0}, {0});
    JackPeer peer;
    const size_t frames = size_t(rate); // one second
    ASSERT_TRUE(peer.Open(server.name(), 1, 1, frames));
    ASSERT_TRUE(peer.Connect("zuvo-test:src_1", std::string(kClient) + ":in_1"));
    ASSERT_TRUE(peer.Connect(std::string(kClient) + ":out_1", "zuvo-test:rec_1"));
    const long connected = host.switches.load();
    ASSERT_TRUE(WaitFor([&] { return host.switches.load() >= connected + 2; }));
    peer.StartRecording();
    // A third of the way through the recording.
    host.holdUpSwitch.store(host.switches.load() + long(frames / 3) / preferred);
    ASSERT_TRUE(peer.WaitRecorded(frames, kDeadline));
    EXPECT_GT(host.switches.load(), host.holdUpSwitch.load()) << "the held-up switch came";
    EXPECT_TRUE(RampCarried(peer.Recording(0, frames), frames, 1));
    EXPECT_EQ(host.positionErrors.load(), 0);
    EXPECT_EQ(host.halfErrors.load(), 0);
}

TEST_F(JackDriver, APeriodChangeGivesSilenceAndOneResetRequestUntilReopened)
{
    Open();
    Run({0}, {0}, {0});
    JackPeer peer;
    const size_t frames = 8 * 4096;
    ASSERT_TRUE(peer.Open(server.name(), 1, 1, frames));
    ASSERT_TRUE(peer.Connect("zuvo-test:src_1", std::string(kClient) + ":in_1"));
    ASSERT_TRUE(peer.Connect(std::string(kClient) + ":out_1", "zuvo-test:rec_1"));
    ASSERT_TRUE(WaitFor([&] { return host.switches.load() >= 3; }));

    ASSERT_TRUE(peer.SetPeriod(2048));
    ASSERT_TRUE(WaitFor([&] { return host.resetRequests.load() == 1; }));
    const long switches = host.switches.load();
    peer.StartRecording();
    ASSERT_TRUE(peer.WaitRecorded(frames, kDeadline));
    EXPECT_EQ(host.switches.load(), switches) << "the host was called with another frame count";
    EXPECT_EQ(host.resetRequests.load(), 1);
    const std::vector<float> recording = peer.Recording(0, frames);
    EXPECT_TRUE(std::all_of(recording.begin(), recording.end(), [](float s) { return s == 0.0f; }));

    // The host's answer to the request: stop, release and open again.
    ASSERT_EQ(ASIOStop(), kAsioOk);
    ASSERT_EQ(ASIODisposeBuffers(), kAsioOk);
    Run({0}, {0}, {0});
    EXPECT_EQ(host.frames, 2048);
    ASSERT_TRUE(peer.Connect("zuvo-test:src_1", std::string(kClient) + ":in_1"));
    ASSERT_TRUE(peer.Connect(std::string(kClient) + ":out_1", "zuvo-test:rec_1"));
    const long reopened = host.switches.load();
    ASSERT_TRUE(WaitFor([&] { return host.switches.load() >= reopened + 8; }));
    EXPECT_EQ(host.positionErrors.load(), 0);
    EXPECT_EQ(host.halfErrors.load(), 0);
}

TEST_F(JackDriver, AServerThatGoesAwayStopsCallingTheHost)
{
    Open();
    Run({0, 1}, {0, 1}, {0, 1});
    ASSERT_TRUE(WaitFor([&] { return host.switches.load() >= 3; }));
    server.Stop();
    // The driver hears of it on its notification thread; from then on it
    // calls the host no more, and the host's stop, dispose and exit end normally.
    long inputs = 0, outputs = 0;
    ASSERT_TRUE(WaitFor([&] { return ASIOGetChannels(&inputs, &outputs) == kAsioServerFailure; }));
    const long switches = host.switches.load();
    EXPECT_EQ(ASIOStop(), kAsioOk);
    EXPECT_EQ(ASIODisposeBuffers(), kAsioOk);
    EXPECT_EQ(ASIOExit(), kAsioOk);
    EXPECT_EQ(host.switches.load(), switches);
    EXPECT_EQ(host.halfErrors.load(), 0);
}

} // namespace
