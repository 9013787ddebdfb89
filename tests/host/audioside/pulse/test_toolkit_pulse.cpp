// Toolkit audio on a private PulseAudio server (one for the whole program:
// the toolkit's sound-server connection is made once per process): the
// device lists, a chosen device that has gone, playback end to end, heard on
// the speaker sink's monitor by a low-latency recorder that runs for the
// whole program, and a recording from a microphone that stalls.
#include "hostfixture.h"
#include "netbench/wavio.h"
#include "pulseserver.h"
#include "sourcerecorder.h"
#include "tonemeasure.h"
#include "tests/support/childprocess.h"
#include "tests/support/loopbackports.h"
#include "tests/support/threadstate.h"

#include "engine/base/codectable.h"
#include "engine/base/rtppayloadtypes.h"
#include "tests/support/packetcapture.h"
#include "host/audio/toolkit/audioinfo.h"
#include "host/audio/toolkit/toolkitdevices.h"
#include "host/recordfile/recordfile.h"
#include "recordreader.h"

#include <QAudioOutput>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

using hosttest::WaitFor;

namespace {

constexpr int kRate = 48000;
constexpr int kToneHz = 1000;

const char kExtraConfig[] = R"(
load-module module-null-sink sink_name=twin_a rate=48000 sink_properties="device.description='Twin Speakers'"
load-module module-null-sink sink_name=twin_b rate=48000 sink_properties="device.description='Twin Speakers'"
load-module module-null-sink sink_name=speakers rate=48000 sink_properties="device.description='Reporter Speakers'"
set-default-sink speakers
set-default-source sine_src
)";

using testaudio::Tone;

Tone Measure(const std::vector<int32_t>& mono)
{
    return testaudio::MeasureTone(mono, kRate);
}

// The server, its environment and the recorder, for the whole program.
// A private folder for the pipe microphone's FIFO (the server makes the FIFO).
std::string PipeFolder()
{
    static std::string folder = [] {
        char pattern[] = "/tmp/zuvo-pipemic-XXXXXX";
        return std::string(mkdtemp(pattern) ? pattern : "/tmp");
    }();
    return folder;
}

std::string PipeFile()
{
    return PipeFolder() + "/mic.fifo";
}

// Empties the FIFO. A test's writer goes on while its stream stops, and an
// idle source leaves what comes then in the FIFO: the next test's stream
// would begin with that test's last audio, ahead of its own. False when
// the FIFO cannot be opened.
bool EmptyPipe()
{
    const int fd = open(PipeFile().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    char bytes[4096];
    while (read(fd, bytes, sizeof bytes) > 0) {
    }
    close(fd);
    return true;
}

// The pipe microphone: 16-bit mono samples written by the test arrive as
// they were written.
std::string WorldConfig()
{
    return std::string(kExtraConfig) + "load-module module-pipe-source source_name=pipe_mic file=" + PipeFile() +
           " format=s16le rate=48000 channels=1 source_properties=device.description=PipeMic\n";
}

struct World {
    ~World()
    {
        // The recorder's read waits on the server: it ends while the server
        // still answers, and the clients' environment goes with it.
        speakers.reset();
        environment.reset();
        server.stop();
        std::remove(PipeFile().c_str());
        rmdir(PipeFolder().c_str());
    }
    testaudio::PulseServer server{WorldConfig()};
    std::unique_ptr<testaudio::PulseEnvironment> environment;
    std::unique_ptr<testaudio::SourceRecorder> speakers;
};
World* world = nullptr;

class PulseWorld : public ::testing::Environment {
public:
    void SetUp() override
    {
        world = new World;
        ASSERT_TRUE(world->server.ok()) << world->server.logText();
        world->environment.reset(new testaudio::PulseEnvironment(world->server));
        world->speakers.reset(new testaudio::SourceRecorder("speakers.monitor", kRate));
        ASSERT_TRUE(WaitFor([] { return world->speakers->Running(); }, 20000));
    }
    void TearDown() override
    {
        delete world;
        world = nullptr;
    }
};
const auto* const registered = ::testing::AddGlobalTestEnvironment(new PulseWorld);

void WriteTone(const QString& path, int rate, double seconds, int hz)
{
    netbench::WavAudio audio;
    audio.rate = rate;
    audio.channels = 2;
    const size_t frames = size_t(seconds * rate);
    audio.samples.resize(frames * 2);
    for (size_t i = 0; i < frames; ++i) {
        const int32_t v = int32_t(0.5 * 2147483647.0 * std::sin(2 * M_PI * hz * double(i) / rate));
        audio.samples[2 * i] = v;
        audio.samples[2 * i + 1] = v;
    }
    ASSERT_TRUE(netbench::WriteWav(path.toStdString(), audio, 16));
}

QStringList Names(const QList<ZuvoAudioDevice>& devices)
{
    QStringList names;
    for (const ZuvoAudioDevice& d : devices)
        names.append(d.name);
    return names;
}

class ToolkitAudio : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(world, nullptr); }
    // Chooses the speakers and the desk microphone on toolkit audio. The
    // server's sine source hands its audio over in two-second bursts, which
    // no live input does.
    void ChooseDevices(CLiveLib& host, const QString& output = QStringLiteral("Reporter Speakers"))
    {
        ZuvoAudioDevice in = FindToolkitDevice(false, QStringLiteral("Desk Mic"));
        ZuvoAudioDevice out = FindToolkitDevice(true, output);
        host.NewAudioIO(QStringLiteral("Standard Windows"), in, out, 0, 0, -1);
    }
    // Chooses the speakers and the pipe microphone, its pipe emptied first:
    // the test writes the microphone's audio itself.
    void ChoosePipeMicrophone(CLiveLib& host)
    {
        ASSERT_TRUE(EmptyPipe());
        host.NewAudioIO(QStringLiteral("Standard Windows"), FindToolkitDevice(false, QStringLiteral("PipeMic")),
                        FindToolkitDevice(true, QStringLiteral("Reporter Speakers")), 0, 0, -1);
        ASSERT_EQ(Fields(host).inputDevice.info.deviceName(), QStringLiteral("pipe_mic"));
    }
};

TEST_F(ToolkitAudio, TheListsHoldTheServersDevicesOnceAndEndWithTheDefault)
{
    CLiveLib host;
    for (int output : {0, 1}) {
        QList<ZuvoAudioDevice> devices;
        // The toolkit learns of the server's devices on its own connection.
        ASSERT_TRUE(WaitFor([&] {
            devices = host.GetAudioDevices(output, QStringLiteral("Standard Windows"), 0);
            return Names(devices).contains(output ? QStringLiteral("Reporter Speakers") : QStringLiteral("Desk Mic"));
        }));
        const QStringList names = Names(devices);
        ASSERT_FALSE(names.isEmpty());
        EXPECT_EQ(names.last(), QStringLiteral("System default")) << names.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(names.count(QStringLiteral("System default")), 1);
        for (const ZuvoAudioDevice& d : devices) {
            EXPECT_EQ(names.count(d.name), 1) << d.name.toStdString();
            // None of the ALSA realm's plugin PCMs (lavrate, oss, jack, upmix...).
            EXPECT_NE(d.info.realm(), QStringLiteral("alsa")) << d.name.toStdString();
            EXPECT_FALSE(d.info.isNull()) << d.name.toStdString();
            ASSERT_EQ(d.channels.size(), 2);
            EXPECT_EQ(d.channels[0].name, QStringLiteral("L"));
            EXPECT_EQ(d.channels[1].name, QStringLiteral("R"));
            // No monitor is offered as a microphone.
            EXPECT_FALSE(d.info.deviceName().endsWith(QStringLiteral(".monitor"))) << d.name.toStdString();
        }
        if (output) {
            EXPECT_TRUE(names.contains(QStringLiteral("Twin Speakers")));
            EXPECT_TRUE(names.contains(QStringLiteral("Studio Out")));
            EXPECT_EQ(devices.last().info.deviceName(), QStringLiteral("speakers"));
        } else {
            EXPECT_EQ(devices.last().info.deviceName(), QStringLiteral("sine_src"));
        }
    }
    // Another system's token lists nothing until that system comes.
    EXPECT_TRUE(host.GetAudioDevices(1, QStringLiteral("SomeAsioDriver"), 0).isEmpty());
}

// The server may take a second to list its devices (the audio chooser's
// lists): the window's thread runs its event loop on meanwhile. Each list here is held up until a timer of the window's
// thread has fired, which it could not while the window's thread made the
// list itself.
TEST_F(ToolkitAudio, TheListsAreMadeWhileTheWindowsEventLoopRunsOn)
{
    CLiveLib host;
    std::atomic<int> ticks{0};
    std::atomic<int> heldUp{0}; // lists that saw a tick after they began
    HostTestAccess::SetToolkitListingHook(host, [&] {
        const int before = ticks.load();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (ticks.load() == before && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (ticks.load() != before)
            heldUp.fetch_add(1);
    });
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ticks.fetch_add(1); });
    tick.start(5);
    for (int output : {0, 1}) {
        SCOPED_TRACE(output);
        const int before = heldUp.load();
        const QStringList names = Names(host.GetAudioDevices(output, QStringLiteral("Standard Windows"), 0));
        EXPECT_EQ(heldUp.load(), before + 1) << "the list was made while the window's thread stood still";
        EXPECT_TRUE(names.contains(QStringLiteral("System default"))) << names.join(QLatin1Char('|')).toStdString();
    }
    HostTestAccess::SetToolkitListingHook(host, nullptr);
}

TEST_F(ToolkitAudio, AChosenDeviceThatHasGoneFallsBackToTheDefault)
{
    std::string index;
    ASSERT_TRUE(world->server.pactl(
        "load-module module-null-sink sink_name=brief rate=48000 sink_properties=device.description=Brief", &index));
    CLiveLib host;
    ZuvoAudioDevice brief;
    ASSERT_TRUE(WaitFor([&] {
        brief = FindToolkitDevice(true, QStringLiteral("Brief"));
        return brief.name == QStringLiteral("Brief");
    }));
    host.NewAudioIO(QStringLiteral("Standard Windows"), ZuvoAudioDevice(true), brief, 0, 0, -1);
    EXPECT_EQ(Fields(host).outputDevice.info.deviceName(), QStringLiteral("brief"));
    ASSERT_TRUE(world->server.pactl("unload-module " + index));
    host.SetupAudioFormat();
    EXPECT_EQ(Fields(host).outputDevice.info.deviceName(), QStringLiteral("speakers"));
    EXPECT_EQ(Fields(host).outputDevice.name, QStringLiteral("Brief")); // the choice stays for when it is back
}

TEST_F(ToolkitAudio, AToneFilePlaysOutOnTheSpeakersAndTheTimeFollows)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("tone.wav"));
    WriteTone(file, kRate, 6.0, kToneHz);
    CLiveLib host;
    ChooseDevices(host);
    // No window: the host's own play heartbeat keeps the engine's player fed.

    ASSERT_EQ(host.LoadPlayFile(file), 0);
    EXPECT_EQ(Fields(host).remainingSeconds.load(), 7);
    const size_t before = world->speakers->Size();
    ASSERT_EQ(host.StartPlay(1000, 0), 0); // one second in
    EXPECT_TRUE(Fields(host).audioRunning.load());
    EXPECT_TRUE(host.Playback().Ticking());
    EXPECT_GE(Fields(host).playPosition.load(), kRate);

    // A second of the tone reaches the speakers. Only the newest second is
    // measured at each look, so the waiting leaves the event loop its time.
    Tone heard;
    ASSERT_TRUE(WaitFor([&] {
        const size_t size = world->speakers->Size();
        if (size < before + kRate)
            return false;
        heard = Measure(world->speakers->Window(size - kRate, kRate));
        return std::abs(heard.hz - kToneHz) < 2 && heard.rmsDb > -12;
    }, 20000)) << "no tone on the speakers: " << heard.hz << " Hz, " << heard.rmsDb << " dB";

    // The position moves with real time, the remaining time down with it.
    const int32_t startPosition = Fields(host).playPosition.load();
    const auto startTime = std::chrono::steady_clock::now();
    ASSERT_TRUE(WaitFor([&] { return Fields(host).playPosition.load() >= startPosition + kRate; }, 20000));
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - startTime).count();
    EXPECT_GT(seconds, 0.6) << "the position ran ahead of real time";
    EXPECT_LE(Fields(host).remainingSeconds.load(), 4);

    // Stopping without a link ends audio and the engine.
    ASSERT_EQ(host.StartPlay(-2, 0), 0);
    EXPECT_FALSE(Fields(host).playing.load());
    EXPECT_FALSE(Fields(host).audioRunning.load());
    EXPECT_EQ(Fields(host).engine, nullptr);
    EXPECT_FALSE(host.Playback().Ticking());
}

// The captured frames as the engine receives them, for the air or for the
// recording alone (the input pacer's thread). The splice the pacer makes for
// the air in the place of frames it kept off the air (its fade's worth,
// right after them) is no captured frame.
std::vector<int32_t> capturedInput;
std::atomic<int64_t> capturedFrames{0};
int spliceLeft = 0;

int32_t* CaptureIn(LiveLib** cell, int32_t* block, int32_t frames, int32_t transmit)
{
    int skip = 0;
    if (transmit == AudioInRecordOnly) {
        spliceLeft = kRate * InputPacer::kFadeMs / 1000;
    } else {
        skip = std::min(spliceLeft, int(frames));
        spliceLeft -= skip;
    }
    capturedInput.insert(capturedInput.end(), block + 2 * skip, block + 2 * frames);
    capturedFrames.fetch_add(frames - skip);
    return LiveLibAudioIn(cell, block, frames, transmit);
}

const EngineAudioCalls kCaptureInput{CaptureIn, LiveLibAudioOut, LiveLibSetParam};

// Sample k of the pipe microphone: a ramp that never repeats within a run
// and is never 0, so its start is found and every gap shows.
int16_t PipeSample(int64_t k)
{
    return int16_t(k % 30000 + 1);
}

TEST_F(ToolkitAudio, ExactSamplesFromThePipeMicrophoneReachTheEngineWhole)
{
    CLiveLib host;
    ASSERT_NO_FATAL_FAILURE(ChoosePipeMicrophone(host));
    host.StartEngine(0);
    ASSERT_NE(Fields(host).engine, nullptr);
    capturedInput.clear();
    capturedFrames.store(0);
    spliceLeft = 0;
    Fields(host).engineAudio.store(&kCaptureInput);
    Fields(host).transmitting.store(true);

    // The writer feeds the FIFO in real time, 10 ms at a time.
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        const int fd = open(PipeFile().c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0)
            return;
        std::vector<int16_t> chunk(kRate / 100);
        int64_t k = 0;
        auto next = std::chrono::steady_clock::now();
        while (!stop.load()) {
            for (int16_t& s : chunk)
                s = PipeSample(k++);
            if (write(fd, chunk.data(), chunk.size() * 2) != ssize_t(chunk.size() * 2))
                break;
            next += std::chrono::milliseconds(10);
            std::this_thread::sleep_until(next);
        }
        close(fd);
    });
    ASSERT_EQ(host.StartAudio(), 0);
    const bool enough = WaitFor([] { return capturedFrames.load() >= 3 * kRate; }, 30000);
    host.StopAudio();
    stop.store(true);
    writer.join();
    Fields(host).engineAudio.store(nullptr);
    ASSERT_TRUE(enough) << capturedFrames.load() << " frames";

    // From the first sample of the ramp on, every frame is the next sample,
    // in the upper 16 bits, in both channels.
    size_t first = 0;
    while (first < capturedInput.size() / 2 && capturedInput[2 * first] == 0)
        ++first;
    const size_t frames = capturedInput.size() / 2;
    ASSERT_GT(frames - first, size_t(2 * kRate)) << "the ramp came late";
    const int64_t k0 = (capturedInput[2 * first] >> 16) - 1;
    for (size_t j = first; j < first + size_t(2 * kRate); ++j) {
        const int32_t want = int32_t(uint32_t(uint16_t(PipeSample(k0 + int64_t(j - first)))) << 16);
        ASSERT_EQ(capturedInput[2 * j], want) << "frame " << j - first;
        ASSERT_EQ(capturedInput[2 * j + 1], want) << "frame " << j - first;
    }
}

// The frames the engine's output is asked for, and the most at once (the
// GUI thread's, where the toolkit's output runs).
std::atomic<int64_t> drawnFrames{0};
std::atomic<int32_t> largestDraw{0};

void CountDraws(LiveLib** cell, int32_t* block, int32_t frames)
{
    drawnFrames.fetch_add(frames);
    if (frames > largestDraw.load())
        largestDraw.store(frames);
    LiveLibAudioOut(cell, block, frames);
}

const EngineAudioCalls kCountDraws{LiveLibAudioIn, CountDraws, LiveLibSetParam};

// What the engine plays goes to the sound server as the toolkit's stream
// takes it, a period at a time: the output keeps none back in a read buffer
// of its own (the toolkit's default one asked the engine for 16 KB at a
// time, 43 ms at 48 kHz, and held what the stream did not take yet: that
// much more delay on the speakers and the studio's return).
TEST_F(ToolkitAudio, TheOutputAsksTheEngineForNoMoreThanTheStreamTakes)
{
    CLiveLib host;
    ChooseDevices(host);
    host.StartEngine(0);
    ASSERT_NE(Fields(host).engine, nullptr);
    Fields(host).engineAudio.store(&kCountDraws);
    drawnFrames.store(0);
    largestDraw.store(0);
    ASSERT_EQ(host.StartAudio(), 0);
    QAudioFormat format;
    HostTestAccess::OnToolkitStreamThread(host, [&] { format = Fields(host).audioOutput->format(); });
    ASSERT_GT(format.bytesPerFrame(), 0);
    // A second of the stream.
    ASSERT_TRUE(WaitFor([&] { return drawnFrames.load() >= format.sampleRate(); }, 20000))
        << drawnFrames.load() << " frames drawn";
    int periodBytes = 0;
    HostTestAccess::OnToolkitStreamThread(host, [&] { periodBytes = Fields(host).audioOutput->periodSize(); });
    const int periodFrames = periodBytes / format.bytesPerFrame();
    EXPECT_GT(periodFrames, 0);
    EXPECT_LE(largestDraw.load(), periodFrames) << "frames asked of the engine at once";
    EXPECT_EQ(host.StopAudio(), 0);
    Fields(host).engineAudio.store(nullptr);
}

// What the sound server holds of the toolkit's playback stream (its queue
// and the sink's latency for it, ms), as `pactl` reports it; -1 when the
// program has no playback stream there.
double ServerHeldPlaybackMs()
{
    std::string text;
    if (!world->server.pactl("list sink-inputs", &text))
        return -1;
    const std::string own = "application.process.id = \"" + std::to_string(getpid()) + "\"";
    auto field = [](const std::string& block, const char* key) {
        const size_t at = block.find(key);
        return at == std::string::npos ? -1.0 : std::atof(block.c_str() + at + std::strlen(key));
    };
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find("\n\n", at);
        end = end == std::string::npos ? text.size() : end;
        const std::string block = text.substr(at, end - at);
        at = end + 2;
        if (block.find(own) == std::string::npos)
            continue;
        const double queued = field(block, "Buffer Latency:");
        const double sink = field(block, "Sink Latency:");
        if (queued >= 0 && sink >= 0)
            return (queued + sink) / 1000.0;
    }
    return -1;
}

// The toolkit keeps its playback stream's whole buffer (5120 frames, 107 ms)
// topped up: the server would hold about 90 ms of what the studio says ahead
// of the speaker. The output holds what it needs instead (three of the
// toolkit's 20 ms periods; the whole buffer again once the stream ran dry,
// as on a machine too busy for less, until it has played a calm without)
// and the tone played through it reaches
// the speakers at its level. The server is asked from a thread of its own:
// the stream thread feeds the stream.
TEST_F(ToolkitAudio, TheServerHoldsNoMoreOfThePlaybackThanTheOutputNeeds)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("tone.wav"));
    WriteTone(file, kRate, 65.0, kToneHz); // longer than any wait below
    CLiveLib host;
    ChooseDevices(host); // the host's own play heartbeat feeds the engine's player
    ASSERT_EQ(host.LoadPlayFile(file), 0);
    const size_t before = world->speakers->Size();
    ASSERT_EQ(host.StartPlay(0, 0), 0);

    // A second of the tone on the speakers, then the server's figure sampled
    // over the next two at least, and at least ten times (a loaded machine
    // starts pactl slowly).
    ASSERT_TRUE(WaitFor([&] { return world->speakers->Size() >= before + kRate; }, 20000));
    const size_t from = world->speakers->Size();
    std::atomic<bool> sampling{true};
    std::vector<double> held; // the sampler's until it is joined
    std::atomic<int> samples{0};
    std::thread sampler([&] {
        while (sampling.load()) {
            const double ms = ServerHeldPlaybackMs();
            if (ms >= 0) {
                held.push_back(ms);
                samples.fetch_add(1);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    const bool heard = WaitFor(
        [&] { return world->speakers->Size() >= from + 2 * kRate && samples.load() >= 10; }, 60000);
    sampling.store(false);
    sampler.join();
    ASSERT_TRUE(heard) << held.size() << " samples of the server's figure";
    const size_t to = world->speakers->Size();
    double limitMs = 0;
    bool ranDry = false;
    HostTestAccess::OnToolkitStreamThread(host, [&] {
        const QAudioFormat format = Fields(host).audioOutput->format();
        limitMs = format.durationForBytes(Fields(host).outputIo->HeldLimit()) / 1000.0;
        ranDry = Fields(host).outputIo->RanDry();
    });
    std::sort(held.begin(), held.end());
    const double median = held[held.size() / 2];
    // The stream's queue within its limit, the sink's own latency and where
    // in a period a sample falls on top; no limit (0) only after it ran dry.
    EXPECT_TRUE(limitMs > 0 || ranDry) << "the output holds no limit, yet the stream never ran dry";
    if (!ranDry) {
        EXPECT_EQ(limitMs, 60);
        EXPECT_LE(median, limitMs + 25) << "ms held by the server (median of " << held.size() << ")";
    } else {
        std::printf("the playback stream ran dry: %.1f ms held by the server (median of %zu)\n", median, held.size());
    }
    // Playing, at the tone's level, over those two seconds.
    const Tone tone = Measure(world->speakers->Window(from, to - from));
    EXPECT_NEAR(tone.hz, kToneHz, 2);
    EXPECT_GT(tone.rmsDb, -12);
    ASSERT_EQ(host.StartPlay(-2, 0), 0);
}

TEST_F(ToolkitAudio, PlaybackStartsAtTheAskedPositionOrTheFirstPartsStart)
{
    QTemporaryDir dir;
    WriteTone(dir.filePath(QStringLiteral("tone.wav")), kRate, 3.0, kToneHz);
    const QString list = dir.filePath(QStringLiteral("part.lpl"));
    {
        QSettings ini(list, QSettings::IniFormat);
        ini.setValue(QStringLiteral("size/size"), 1);
        ini.setValue(QStringLiteral("item_0/name"), QStringLiteral("tone.wav"));
        ini.setValue(QStringLiteral("item_0/total"), 3 * kRate);
        ini.setValue(QStringLiteral("item_0/part_0/start"), kRate / 2);
        ini.setValue(QStringLiteral("item_0/part_0/end"), 2 * kRate);
    }
    const struct {
        QString file;
        int startMs;
        int32_t position;
    } cases[] = {
        {dir.filePath(QStringLiteral("tone.wav")), 1500, 72000},
        {dir.filePath(QStringLiteral("tone.wav")), -1, 0},
        {list, -1, kRate / 2},
        {list, 250, 12000},
    };
    for (const auto& c : cases) {
        CLiveLib host;
        ChooseDevices(host);
        ASSERT_EQ(host.LoadPlayFile(c.file), 0);
        ASSERT_EQ(host.StartPlay(c.startMs, 1), 0) << c.startMs;
        EXPECT_EQ(Fields(host).playStart.load(), c.position) << c.startMs;
        EXPECT_GE(Fields(host).playPosition.load(), c.position) << c.startMs;
        EXPECT_TRUE(Fields(host).playing.load());
        EXPECT_EQ(host.StartPlay(-2, 0), 0);
    }
}

TEST_F(ToolkitAudio, StoppingWhileALinkIsUpKeepsAudioAndTheEngine)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("tone.wav"));
    WriteTone(file, kRate, 2.0, kToneHz);
    CLiveLib host;
    ChooseDevices(host);
    ASSERT_EQ(host.LoadPlayFile(file), 0);
    ASSERT_EQ(host.StartPlay(-1, 0), 0);
    Fields(host).state.store(LiveLinkLive);
    ASSERT_EQ(host.StartPlay(-2, 0), 0);
    EXPECT_TRUE(Fields(host).audioRunning.load());
    EXPECT_NE(Fields(host).engine, nullptr);
    Fields(host).state.store(LiveLinkIdle);
    host.StopAudio();
    host.StopEngine();
}

TEST_F(ToolkitAudio, AThreeItemListWrapsToItsFirstItem)
{
    QTemporaryDir dir;
    const QString list = dir.filePath(QStringLiteral("three.lpl"));
    {
        QSettings ini(list, QSettings::IniFormat);
        ini.setValue(QStringLiteral("size/size"), 3);
        for (int i = 0; i < 3; ++i) {
            const QString name = QStringLiteral("item%1.wav").arg(i);
            WriteTone(dir.filePath(name), kRate, 0.3, 500 * (i + 1));
            ini.setValue(QStringLiteral("item_%1/name").arg(i), name);
        }
    }
    CLiveLib host;
    ChooseDevices(host);
    ASSERT_EQ(host.LoadPlayFile(list), 0);
    ASSERT_EQ(Fields(host).playRequest.itemCount, 3);

    // No window: the host's play heartbeat sees each item end, its end moves
    // the list on (on the GUI thread), and StopPlay starts the next item as
    // the live window would.
    std::vector<int> current;
    QObject::connect(&host, &CLiveLib::PlayListFileNrUpdated, &host, [&](int nr) { current.push_back(nr); });
    int stops = 0;
    QObject::connect(&host, &CLiveLib::StopPlay, &host, [&] {
        if (++stops < 3)
            host.StartPlay(-1, 0);
    });

    ASSERT_EQ(host.StartPlay(-1, 0), 0);
    ASSERT_TRUE(WaitFor([&] { return stops == 3; }, 30000)) << "stops " << stops;
    EXPECT_EQ(current, (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(Fields(host).playIndex, 0);
    host.StartPlay(-2, 0);
}

// A station's rate is the rate the devices open at: the desk microphone's
// 1 kHz tone reaches the studio (the bench's driver, an engine of its own,
// playing what arrives into a file) at 1 kHz for stations at CD rate as at
// 48 kHz, chosen one after the other as a reporter chooses them. A station
// chosen while the devices run on at another rate (a relay link's return, a
// file playing; the device chooser's OK comes too) is heard at its pitch as
// well: the engine takes the devices' rate and converts. The next time the
// devices open with no engine, they open at the station's rate.
TEST_F(ToolkitAudio, TheStudioHearsTheToneAtItsPitchAtTheStationsRate)
{
    struct Case {
        const char* name;
        int32_t codec;
        int32_t rate;
        int32_t bitrate;
        int32_t runningRate; // the devices run at this rate as the station is chosen; 0: they are stopped
    };
    const Case cases[] = {
        {"MP2 at 44.1 kHz", CodecMp2, 44100, 128000, 0},
        {"AAC at 44.1 kHz", CodecAacHe, 44100, 64000, 0},
        {"L16 at 44.1 kHz", CodecL16, 44100, 705600, 0},
        {"L16 at 48 kHz", CodecL16, 48000, 768000, 0},
        {"MP2 at 44.1 kHz while the devices run at 48 kHz", CodecMp2, 44100, 128000, 48000},
    };
    // The studio plays for this long from its start; the tone is measured
    // where it arrived, after the receiver has settled.
    constexpr double kStudioSeconds = 8.0;
    constexpr double kSettleSeconds = 0.5;
    constexpr double kLeastToneSeconds = 1.5;
    constexpr double kPitchToleranceHz = 3.0;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CLiveLib host;
    ChooseDevices(host);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint16_t port = testsupport::FreeUdpPort();
        ASSERT_NE(port, 0);
        const std::string played =
            dir.filePath(QStringLiteral("%1-%2.wav").arg(c.rate * 100 + c.codec).arg(c.runningRate)).toStdString();
        const std::string log = played + ".log";
        testsupport::ChildProcess studio;
        ASSERT_TRUE(studio.Start({ZUVO_NETDRIVER, "--receive-only", "--listen", std::to_string(port), "--seconds",
                                  std::to_string(kStudioSeconds), "--jitter", "300", "--out", played},
                                 log));
        ASSERT_TRUE(testsupport::WaitUdpPortBound(port, 30000));

        char server[64];
        std::snprintf(server, sizeof server, "127.0.0.1:%d", int(port));
        StationProfile station = hosttest::Station(ProtocolRtp, server);
        station.codec = uint8_t(c.codec);
        station.channels = 1;
        station.bitrate = c.bitrate;
        if (c.runningRate != 0) {
            station.sampleRate = c.runningRate;
            host.NewProfile(&station);
            ASSERT_EQ(host.StartAudio(), 0);
            ASSERT_EQ(Fields(host).inputFormat.sampleRate(), c.runningRate);
        }
        station.sampleRate = c.rate;
        host.NewProfile(&station);
        if (c.runningRate != 0)
            ChooseDevices(host);
        ASSERT_EQ(host.Connect(true), QString());
        ASSERT_EQ(host.SetMicOn(true).answer, MicAnswer::Done);
        // The toolkit's audio runs on the event loop: it runs until the
        // studio has played its time out.
        const bool ended = WaitFor([&] {
            siginfo_t info{};
            return waitid(P_PID, id_t(studio.Pid()), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid != 0;
        }, 60000);
        host.SetMicOn(false);
        host.Connect(false);
        ASSERT_TRUE(ended);
        ASSERT_TRUE(studio.Finish(10));

        netbench::WavAudio audio;
        ASSERT_TRUE(netbench::ReadWav(played, &audio));
        ASSERT_GT(audio.channels, 0);
        std::vector<int32_t> left;
        for (size_t i = 0; i < audio.samples.size(); i += size_t(audio.channels))
            left.push_back(audio.samples[i]);
        size_t first = 0;
        while (first < left.size() && testaudio::NearZero(left[first]))
            ++first;
        const size_t skip = first + size_t(kSettleSeconds * audio.rate);
        ASSERT_GT(left.size(), skip + size_t(kLeastToneSeconds * audio.rate)) << "the tone came late or not at all";
        const Tone heard = testaudio::MeasureTone(left, audio.rate, skip);
        EXPECT_NEAR(heard.hz, testaudio::kDeskMicHz, kPitchToleranceHz);
        EXPECT_GT(heard.rmsDb, -40.0);

        // With the link ended the devices are stopped: the next engine made
        // sets them up at the station's rate.
        ASSERT_FALSE(Fields(host).audioRunning.load());
        host.StartEngine(0);
        EXPECT_EQ(Fields(host).inputFormat.sampleRate(), c.rate);
        EXPECT_EQ(Fields(host).settings.inputRate, c.rate);
        EXPECT_EQ(Fields(host).settings.outputRate, c.rate);
        host.StopEngine();
    }
}

// The frames the engine got, by what they were for (AudioInUse; the pacer's
// thread writes, the test reads).
std::atomic<int64_t> framesByUse[3];

int32_t* CountUses(LiveLib** cell, int32_t* block, int32_t frames, int32_t use)
{
    if (use >= 0 && use < 3)
        framesByUse[use].fetch_add(frames);
    return LiveLibAudioIn(cell, block, frames, use);
}

const EngineAudioCalls kCountUses{CountUses, LiveLibAudioOut, LiveLibSetParam, LiveLibInputFramesToFrame};

// In a call with a codec of the encoder thread, the encoder thread runs the
// input pacer's hand-over itself: it wakes when a codec frame is due, hands
// it on and encodes it, and the pacer's own thread sleeps through the call
// instead of waking for each frame only to wake the encoder. Between calls
// (no encoder thread) the pacer's thread hands on again. The studio hears
// the microphone either way (MP2 and AAC above, by their pitch).
TEST_F(ToolkitAudio, InACallTheEncoderThreadHandsOnTheMicrophoneAndThePacerSleeps)
{
    const struct {
        const char* name;
        int32_t codec;
        int32_t bitrate;
    } cases[] = {
        {"Opus", CodecOpusAudio, 64000},
        {"MP2", CodecMp2, 128000},
    };
    CLiveLib host;
    ChooseDevices(host);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const uint16_t port = testsupport::FreeUdpPort();
        ASSERT_NE(port, 0);
        testsupport::UdpPortHold studio(port);
        ASSERT_TRUE(studio.ok());
        char server[64];
        std::snprintf(server, sizeof server, "127.0.0.1:%d", int(port));
        StationProfile station = hosttest::Station(ProtocolRtp, server);
        station.codec = uint8_t(c.codec);
        station.channels = 1;
        station.bitrate = c.bitrate;
        station.sampleRate = kRate;
        host.NewProfile(&station);
        for (auto& count : framesByUse)
            count.store(0);
        Fields(host).engineAudio.store(&kCountUses);
        ASSERT_EQ(host.Connect(true), QString());
        ASSERT_EQ(host.SetMicOn(true).answer, MicAnswer::Done);
        std::vector<int> pacer;
        ASSERT_TRUE(WaitFor([&] { return (pacer = testsupport::ThreadsNamed("zuvo-inpace")).size() == 1; }, 30000));
        // Once the air runs, a second of codec frames is counted.
        ASSERT_TRUE(WaitFor([&] { return framesByUse[AudioInSend].load() >= kRate / 4; }, 60000));
        const long long wakesBefore = testsupport::VoluntarySwitches(pacer.front());
        const int64_t sentBefore = framesByUse[AudioInSend].load();
        ASSERT_TRUE(WaitFor([&] { return framesByUse[AudioInSend].load() - sentBefore >= kRate; }, 60000));
        const long long wakes = testsupport::VoluntarySwitches(pacer.front()) - wakesBefore;
        const int64_t frames = (framesByUse[AudioInSend].load() - sentBefore) / (kRate / 50);
        host.SetMicOn(false);
        host.Connect(false);
        Fields(host).engineAudio.store(nullptr);
        // Its own thread woke for fewer than one frame in ten (it wakes
        // once as the steps change hands).
        EXPECT_LT(wakes * 10, frames) << wakes << " wake-ups of the pacer's own thread for " << frames << " frames";
    }
    // No call: the pacer's own thread hands the microphone on to the engine.
    for (auto& count : framesByUse)
        count.store(0);
    Fields(host).engineAudio.store(&kCountUses);
    host.StartEngine(0);
    ASSERT_EQ(host.StartAudio(), 0);
    EXPECT_TRUE(WaitFor([&] { return framesByUse[AudioInLocal].load() >= kRate / 2; }, 60000));
    host.StopAudio();
    host.StopEngine();
    Fields(host).engineAudio.store(nullptr);
}


// The recording's sample at `frame` (24 bits in the upper bits of 32).
int32_t Recorded(const rectest::Recording& r, size_t frame)
{
    const size_t at = frame * size_t(r.channels) * 3;
    return int32_t(uint32_t(r.audio[at]) << 8 | uint32_t(r.audio[at + 1]) << 16 | uint32_t(r.audio[at + 2]) << 24);
}

// The microphone's thread stalls (under load), then its server hands over
// what it held back at once: the air sheds what the stall put it behind,
// while the recording holds every frame the microphone gave. The pipe
// microphone's writer holds its tone back for 200 ms and then writes it at
// once.
TEST_F(ToolkitAudio, AStalledMicrophoneIsRecordedWholeWhileTheAirShedsTheDelay)
{
    QTemporaryDir dir;
    CLiveLib host;
    StationProfile station = hosttest::Station(ProtocolRtp);
    host.NewProfile(&station);
    ASSERT_NO_FATAL_FAILURE(ChoosePipeMicrophone(host));
    Fields(host).transmitting.store(true); // the microphone is on
    // No window: the host's own record heartbeat flushes the recording.
    ASSERT_EQ(host.OpenRecorder(dir.path(), QStringLiteral("stall"), -1, QStringLiteral("%b_%n")), 0);
    ASSERT_EQ(host.StartStopRecord(true), RecordOk);
    ASSERT_NE(Fields(host).engine, nullptr);
    for (auto& count : framesByUse)
        count.store(0);
    Fields(host).engineAudio.store(&kCountUses);

    // Silence until the recording runs, then the tone, in real time 10 ms at
    // a time, but for one stall 1.5 s into it; the tone goes on until the
    // air has shed something, and a second of silence follows it.
    constexpr int kChunk = kRate / 100;
    constexpr int kStallChunks = 20;
    std::atomic<bool> toneNow{false}, airShed{false}, done{false}, stop{false};
    std::atomic<int64_t> toneFrames{0};
    std::thread writer([&] {
        const int fd = open(PipeFile().c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0)
            return;
        std::vector<int16_t> chunk(kChunk);
        int64_t toneChunks = 0;
        auto writeChunk = [&](bool tone) {
            for (int i = 0; i < kChunk; ++i) {
                const double phase = 2 * M_PI * kToneHz * double(toneChunks * kChunk + i) / kRate;
                chunk[size_t(i)] = tone ? int16_t(std::lround(16384 * std::sin(phase))) : 0;
            }
            if (tone)
                toneFrames.store(++toneChunks * kChunk);
            return write(fd, chunk.data(), chunk.size() * 2) == ssize_t(chunk.size() * 2);
        };
        auto next = std::chrono::steady_clock::now();
        int silenceAfter = -1; // chunks of silence written after the tone
        bool ok = true;
        while (ok && !stop.load() && silenceAfter < 100) {
            next += std::chrono::milliseconds(10);
            if (!toneNow.load() || silenceAfter >= 0) {
                ok = writeChunk(false);
                silenceAfter += silenceAfter >= 0 ? 1 : 0;
            } else if (toneChunks == 150) {
                // The stall: nothing for 200 ms, then those 200 ms at once.
                next += std::chrono::milliseconds(10 * (kStallChunks - 1));
                std::this_thread::sleep_until(next);
                for (int i = 0; ok && i < kStallChunks; ++i)
                    ok = writeChunk(true);
            } else {
                ok = writeChunk(true);
                if (toneChunks > 450 && airShed.load())
                    silenceAfter = 0;
            }
            std::this_thread::sleep_until(next);
        }
        done.store(true);
        close(fd);
    });
    ASSERT_EQ(host.StartAudio(), 0);
    const int rate = Fields(host).recorder->SampleRate();
    EXPECT_TRUE(WaitFor([&] { return Fields(host).recordedFrames.load() >= rate / 4; }, 30000));
    toneNow.store(true);
    EXPECT_TRUE(WaitFor([&] {
        airShed.store(host.Audio().InputFramesShed() > 0);
        return done.load() && Fields(host).inputPacer->Waiting() == 0;
    }, 120000)) << "tone frames " << toneFrames.load() << ", shed " << host.Audio().InputFramesShed();
    const int64_t shed = host.Audio().InputFramesShed();
    const QString name = Fields(host).recorder->FileName();
    EXPECT_EQ(host.StartStopRecord(false), RecordOk) << Fields(host).recordProblem.toStdString();
    host.StopAudio();
    Fields(host).engineAudio.store(nullptr);
    stop.store(true);
    writer.join();

    // The air went on without some of the stall's frames, all of which the
    // engine took for the recording alone.
    EXPECT_GT(shed, 0);
    EXPECT_GE(framesByUse[AudioInRecordOnly].load(), shed);

    // The tone lasts as long in the recording as the microphone gave it.
    const rectest::Recording r = rectest::ReadRecording(name);
    ASSERT_TRUE(r.ok);
    const size_t frames = r.audio.size() / size_t(3 * r.channels);
    constexpr int32_t kHeard = 1 << 24; // -42 dBFS; the tone is at -6
    size_t first = 0;
    while (first < frames && std::abs(int64_t(Recorded(r, first))) < kHeard)
        ++first;
    size_t last = frames;
    while (last > first && std::abs(int64_t(Recorded(r, last - 1))) < kHeard)
        --last;
    ASSERT_LT(first, last) << "no tone recorded";
    EXPECT_NEAR(double(last - first), double(toneFrames.load()), kRate / 1000.0)
        << "recorded " << double(last - first) / kRate << " s of a " << double(toneFrames.load()) / kRate << " s tone";
    // And it is whole: a zero crossing every half period, never 5 ms without one.
    size_t crossings = 0, quiet = 0, longestQuiet = 0;
    for (size_t i = first + 1; i < last; ++i) {
        if ((Recorded(r, i - 1) < 0) != (Recorded(r, i) < 0)) {
            ++crossings;
            quiet = 0;
        } else {
            longestQuiet = std::max(longestQuiet, ++quiet);
        }
    }
    EXPECT_NEAR(double(crossings), double(last - first) * 2 * kToneHz / kRate, 4.0);
    EXPECT_LT(longestQuiet, size_t(kRate) / 200);
}

} // namespace

namespace {

// The microphone held up for longer than the air takes (the pipe
// microphone's writer stops for 1.2 s, then writes what it held back at
// once, as a server does when the program goes on after a stop): the
// audio too old for the air goes to the engine for the recording alone,
// and the host says the gap as the level meter polls it. The microphone's
// later audio goes on air again.
TEST_F(ToolkitAudio, AMicrophoneHeldUpLongerThanTheAirTakesIsSaidAsAGap)
{
    CLiveLib host;
    StationProfile station = hosttest::Station(ProtocolRtp);
    host.NewProfile(&station);
    ASSERT_NO_FATAL_FAILURE(ChoosePipeMicrophone(host));
    Fields(host).transmitting.store(true);
    host.StartEngine(0);
    ASSERT_NE(Fields(host).engine, nullptr);
    for (auto& count : framesByUse)
        count.store(0);
    Fields(host).engineAudio.store(&kCountUses);
    QSignalSpy gaps(&host, &CLiveLib::InputGap);

    constexpr int kChunk = kRate / 100;
    constexpr int kHeldChunks = 120;
    std::atomic<bool> holdNow{false}, held{false}, stop{false};
    // How long the microphone really gave nothing: a loaded machine wakes
    // the writer later than it asked.
    std::atomic<int64_t> heldMs{0};
    std::thread writer([&] {
        const int fd = open(PipeFile().c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0)
            return;
        std::vector<int16_t> chunk(kChunk, 8000);
        auto next = std::chrono::steady_clock::now();
        auto lastWrite = next;
        while (!stop.load()) {
            next += std::chrono::milliseconds(10);
            int chunks = 1;
            const bool hold = holdNow.load() && !held.load();
            if (hold) {
                // Nothing for 1.2 s, then those 1.2 s at once.
                next += std::chrono::milliseconds(10 * (kHeldChunks - 1));
                std::this_thread::sleep_until(next);
                chunks = kHeldChunks;
            }
            for (int i = 0; i < chunks; ++i)
                if (write(fd, chunk.data(), chunk.size() * 2) != ssize_t(chunk.size() * 2))
                    stop.store(true);
            const auto now = std::chrono::steady_clock::now();
            if (hold) {
                heldMs.store(std::chrono::duration_cast<std::chrono::milliseconds>(now - lastWrite).count());
                held.store(true);
            }
            lastWrite = now;
            std::this_thread::sleep_until(next);
        }
        close(fd);
    });
    ASSERT_EQ(host.StartAudio(), 0);
    int out[2];
    LinkStats stats{};
    const auto poll = [&] {
        host.StatusText(out, &stats);
        return true;
    };
    EXPECT_TRUE(WaitFor([&] { return poll() && framesByUse[AudioInLocal].load() >= kRate / 2; }, 30000));
    holdNow.store(true);
    EXPECT_TRUE(WaitFor([&] { return poll() && held.load() && gaps.count() > 0; }, 60000))
        << Fields(host).inputPacer->Gaps() << " gaps, " << host.Audio().InputFramesShed() << " frames shed";
    // The air goes on with the microphone.
    const int64_t onAir = framesByUse[AudioInLocal].load();
    EXPECT_TRUE(WaitFor([&] { return framesByUse[AudioInLocal].load() - onAir >= kRate / 2; }, 30000));
    host.StopAudio();
    stop.store(true);
    writer.join();
    host.StopEngine();
    Fields(host).engineAudio.store(nullptr);

    ASSERT_GE(gaps.count(), 1);
    int saidMs = 0;
    for (const QList<QVariant>& said : gaps)
        saidMs += said.at(0).toInt();
    // Some of the hold-up (the pipe microphone hands a burst on at its own
    // pace in part), never more than it.
    EXPECT_GT(saidMs, 0);
    EXPECT_GT(heldMs.load(), 1000);
    EXPECT_LE(saidMs, heldMs.load() + 100);
    EXPECT_GE(framesByUse[AudioInRecordOnly].load() * 1000 / kRate, saidMs) << "the gap went to the recording";
}

} // namespace

namespace {

// The studio's end of a plain RTP link: every datagram that arrives on a
// loopback port, with when it arrived.
class RtpStudio {
public:
    struct Arrival {
        int64_t ns = 0; // steady clock
        std::vector<uint8_t> bytes;
    };
    explicit RtpStudio(uint16_t port)
    {
        fd_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (fd_ >= 0 && bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            close(fd_);
            fd_ = -1;
        }
        if (fd_ >= 0)
            thread_ = std::thread([this] { Run(); });
    }
    ~RtpStudio()
    {
        stop_.store(true);
        if (thread_.joinable())
            thread_.join();
        if (fd_ >= 0)
            close(fd_);
    }
    bool ok() const { return fd_ >= 0; }
    std::vector<Arrival> Arrivals()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return arrivals_;
    }

private:
    void Run()
    {
        std::vector<uint8_t> buffer(65536);
        while (!stop_.load()) {
            pollfd wait{fd_, POLLIN, 0};
            if (poll(&wait, 1, 50) <= 0)
                continue;
            const ssize_t n = recv(fd_, buffer.data(), buffer.size(), 0);
            if (n <= 0)
                continue;
            Arrival arrival;
            arrival.ns = NowNs();
            arrival.bytes.assign(buffer.begin(), buffer.begin() + n);
            std::lock_guard<std::mutex> lock(mutex_);
            arrivals_.push_back(std::move(arrival));
        }
    }

public:
    static int64_t NowNs()
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

private:
    int fd_ = -1;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<Arrival> arrivals_;
    std::thread thread_;
};

// The pipe microphone's clicks: one every kClickFrames, each a marker (a
// plateau up and one down, which leaves the send path's DC filter as it
// was) and then the click's number modulo kClickNumbers in bits, a plateau
// each, up for 1 and down for 0, so that the studio tells which click it
// heard whatever the send path's filters and rate converter do to levels
// and edges.
constexpr int kClickFrames = kRate / 20;
constexpr int kMarkerFrames = 24;
constexpr int16_t kClickMarker = 20000;
constexpr int kBitFrames = 12;
constexpr int kNumberBits = 10;
constexpr int kClickNumbers = 1 << kNumberBits;
constexpr int16_t kBitLevel = 8000;
constexpr int kClickLength = kMarkerFrames + kNumberBits * kBitFrames;

int16_t ClickSample(int64_t number, int64_t frameInClick)
{
    if (frameInClick < kMarkerFrames / 2)
        return kClickMarker;
    if (frameInClick < kMarkerFrames)
        return -kClickMarker;
    if (frameInClick < kClickLength) {
        const int64_t bit = (frameInClick - kMarkerFrames) / kBitFrames;
        return ((number % kClickNumbers) >> bit & 1) != 0 ? kBitLevel : -kBitLevel;
    }
    return 0;
}

// One click as the studio heard it.
struct HeardClick {
    int64_t number = 0; // modulo kClickNumbers until it is known whole
    int64_t arrivedNs = 0;
    int64_t position = 0; // its frame on the stream's RTP clock
};

int64_t Median(std::vector<int64_t> values);

// The clicks in the studio's L16 packets (mono; the payload after the RTP
// header, and the format byte where the payload type carries one).
std::vector<HeardClick> HeardClicks(const std::vector<RtpStudio::Arrival>& arrivals)
{
    struct Heard {
        int16_t sample;
        int64_t position;
        int64_t arrivedNs;
    };
    std::vector<Heard> stream;
    for (const RtpStudio::Arrival& a : arrivals) {
        const std::vector<uint8_t>& p = a.bytes;
        if (p.size() < 12 || (p[0] >> 6) != 2)
            continue;
        size_t at = 12 + 4 * size_t(p[0] & 0x0F);
        if ((p[0] & 0x10) != 0 && p.size() >= at + 4)
            at += 4 + 4 * size_t((p[at + 2] << 8) | p[at + 3]);
        if ((p[1] & 0x7F) == kPtFormatByte)
            ++at;
        const uint32_t timestamp = testsupport::Be32(p, 4);
        for (size_t i = 0; at + 2 * i + 1 < p.size(); ++i)
            stream.push_back({int16_t(testsupport::Be16(p, at + 2 * i)), int64_t(timestamp) + int64_t(i), a.ns});
    }
    // The onsets, and from the frames between them the studio's rate against
    // the microphone's.
    std::vector<size_t> onsets;
    for (size_t i = 0; i < stream.size(); ++i) {
        if (stream[i].sample >= kClickMarker / 2) {
            onsets.push_back(i);
            i += kClickLength;
        }
    }
    std::vector<int64_t> spans;
    for (size_t k = 1; k < onsets.size(); ++k)
        spans.push_back(int64_t(onsets[k] - onsets[k - 1]));
    const double scale = spans.empty() ? 1.0 : double(Median(spans)) / kClickFrames;
    std::vector<HeardClick> clicks;
    for (size_t i : onsets) {
        int64_t number = 0;
        bool whole = true;
        for (int bit = 0; bit < kNumberBits && whole; ++bit) {
            const size_t at = i + size_t(std::lround((kMarkerFrames + bit * kBitFrames + kBitFrames / 2) * scale));
            whole = at < stream.size() && stream[at].position - stream[i].position == int64_t(at - i) &&
                    std::abs(stream[at].sample) >= kBitLevel / 2;
            if (whole && stream[at].sample > 0)
                number |= int64_t(1) << bit;
        }
        if (whole)
            clicks.push_back({number, stream[i].arrivedNs, stream[i].position});
    }
    return clicks;
}

// The frames the engine took for the air (the pacer's thread writes, the
// test reads).
std::atomic<int64_t> airFrames{0};

int32_t* CountAirIn(LiveLib** cell, int32_t* block, int32_t frames, int32_t use)
{
    if (use == AudioInSend)
        airFrames.fetch_add(frames);
    return LiveLibAudioIn(cell, block, frames, use);
}

const EngineAudioCalls kCountAir{CountAirIn, LiveLibAudioOut, LiveLibSetParam, LiveLibInputFramesToFrame,
                                 LiveLibSkipInput};

int64_t Median(std::vector<int64_t> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The window's thread stalls during a live link (the audio chooser listing
// devices, the editor loading a file; 0.2 to 1 s), or the microphone's
// server holds its audio back and hands it over at once (a stall of the
// whole machine). The program sends on through a window's stall, the
// studio misses next to nothing of the microphone, and after either stall
// the reporter's delay to the studio is back to what it was within 2 s,
// the RTP timestamps keeping pace with the microphone's clock across any
// audio left out, which is said as a gap. The pipe microphone writes a
// numbered click every 50 ms in real time; the studio is a socket that
// notes when each packet came.
TEST_F(ToolkitAudio, AfterAStallTheStudioHearsTheReporterWholeAndAsSoonAsBefore)
{
    enum class Stall { Window, Microphone };
    const struct Case {
        const char* name;
        Stall stall;
        int ms;
    } cases[] = {
        {"the window, 0.2 s", Stall::Window, 200},
        {"the window, 0.6 s", Stall::Window, 600},
        {"the window, 1 s", Stall::Window, 1000},
        {"the microphone, 0.6 s", Stall::Microphone, 600},
    };
    // What a stall may cost beyond what the machine's load costs anyway.
    constexpr int64_t kSlackMs = 60;
    // The longest the wire may go without a packet through a stall of the
    // window: a loaded machine's scheduling, nowhere near the stall.
    constexpr int64_t kMostWireGapMs = 150;
    // How long after a stall the delay is to be back, and for how long it is
    // measured then and before the stall.
    constexpr int64_t kBackWithinMs = 2000;
    constexpr int64_t kMeasureMs = 1000;

    CLiveLib host;
    ASSERT_NO_FATAL_FAILURE(ChoosePipeMicrophone(host));
    const uint16_t port = testsupport::FreeUdpPort();
    ASSERT_NE(port, 0);
    RtpStudio studio(port);
    ASSERT_TRUE(studio.ok());
    char server[64];
    std::snprintf(server, sizeof server, "127.0.0.1:%d", int(port));
    StationProfile station = hosttest::Station(ProtocolRtp, server);
    station.codec = uint8_t(CodecL16);
    station.channels = 1;
    station.bitrate = 768000;
    station.sampleRate = kRate;
    host.NewProfile(&station);
    QSignalSpy gaps(&host, &CLiveLib::InputGap);
    Fields(host).engineAudio.store(&kCountAir);

    // The writer: 10 ms at a time in real time, a click every 50 ms, when
    // each click was written; held back once when asked, then written at once.
    constexpr int kChunk = kRate / 100;
    constexpr size_t kMostClicks = 4096;
    std::vector<int64_t> clickWrittenNs(kMostClicks, 0); // the writer's until it is joined
    std::atomic<int> holdMs{0};
    std::atomic<int64_t> heldFromNs{0}, heldToNs{0};
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        const int fd = open(PipeFile().c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0)
            return;
        std::vector<int16_t> chunk(kChunk);
        int64_t frame = 0;
        std::vector<int64_t> pending; // clicks of held chunks, not yet written
        auto next = std::chrono::steady_clock::now();
        while (!stop.load()) {
            int chunks = 1;
            if (const int hold = holdMs.exchange(0)) {
                heldFromNs.store(RtpStudio::NowNs());
                next += std::chrono::milliseconds(hold);
                std::this_thread::sleep_until(next);
                chunks = hold / 10 + 1;
            }
            std::vector<int16_t> all;
            for (int c = 0; c < chunks; ++c) {
                std::fill(chunk.begin(), chunk.end(), int16_t(0));
                for (int i = 0; i < kChunk; ++i, ++frame) {
                    const int64_t number = frame / kClickFrames;
                    chunk[size_t(i)] = ClickSample(number, frame % kClickFrames);
                    if (frame % kClickFrames == 0 && size_t(number) < kMostClicks)
                        pending.push_back(number);
                }
                all.insert(all.end(), chunk.begin(), chunk.end());
            }
            if (write(fd, all.data(), all.size() * 2) != ssize_t(all.size() * 2))
                break;
            const int64_t now = RtpStudio::NowNs();
            if (chunks > 1)
                heldToNs.store(now);
            for (int64_t number : pending)
                clickWrittenNs[size_t(number)] = now;
            pending.clear();
            next += std::chrono::milliseconds(10);
            std::this_thread::sleep_until(next);
        }
        close(fd);
    });
    int out[2];
    LinkStats stats{};
    const auto poll = [&] {
        host.StatusText(out, &stats);
        return true;
    };
    ASSERT_EQ(host.Connect(true), QString());
    ASSERT_EQ(host.SetMicOn(true).answer, MicAnswer::Done);
    // The pacer learns the microphone's pattern from its first deliveries.
    ASSERT_TRUE(WaitFor([&] { return poll() && HeardClicks(studio.Arrivals()).size() >= 30; }, 60000));

    struct Window {
        int64_t fromNs, toNs; // the stall
        int64_t airFrames;    // the engine took for the air meanwhile
    };
    std::vector<Window> windows;
    for (const Case& c : cases) {
        const int64_t quietFrom = RtpStudio::NowNs();
        ASSERT_TRUE(WaitFor([&] { return poll() && RtpStudio::NowNs() - quietFrom >= kMeasureMs * 1000000; }, 60000));
        Window window{};
        if (c.stall == Stall::Window) {
            // The window's thread does nothing else for this long.
            const int64_t air = airFrames.load();
            window.fromNs = RtpStudio::NowNs();
            std::this_thread::sleep_for(std::chrono::milliseconds(c.ms));
            window.toNs = RtpStudio::NowNs();
            window.airFrames = airFrames.load() - air;
        } else {
            heldToNs.store(0);
            holdMs.store(c.ms);
            ASSERT_TRUE(WaitFor([&] { return poll() && heldToNs.load() != 0; }, 30000));
            window.fromNs = heldFromNs.load();
            window.toNs = heldToNs.load();
        }
        windows.push_back(window);
        const int64_t end = window.toNs + (kBackWithinMs + kMeasureMs) * 1000000;
        ASSERT_TRUE(WaitFor([&] { return poll() && RtpStudio::NowNs() >= end; }, 60000));
    }
    // Every gap the pacer cut is said once the poll finds no more.
    const int64_t shed = host.Audio().InputFramesShed();
    const bool said = WaitFor([&] { return poll() && (shed == 0 || gaps.count() > 0); }, 10000);
    host.SetMicOn(false);
    host.Connect(false);
    Fields(host).engineAudio.store(nullptr);
    stop.store(true);
    writer.join();
    EXPECT_TRUE(said) << shed << " frames left out of the air, never said";

    const std::vector<RtpStudio::Arrival> arrivals = studio.Arrivals();
    std::vector<HeardClick> heard = HeardClicks(arrivals);
    ASSERT_GT(heard.size(), size_t(100));
    // A click's whole number: the latest written before it came of those
    // its bits name (they lie 51 s apart, far above any delay here).
    for (HeardClick& click : heard) {
        int64_t whole = -1;
        for (int64_t n = click.number; n < int64_t(kMostClicks); n += kClickNumbers)
            if (clickWrittenNs[size_t(n)] != 0 && clickWrittenNs[size_t(n)] <= click.arrivedNs)
                whole = n;
        click.number = whole;
    }
    heard.erase(std::remove_if(heard.begin(), heard.end(), [](const HeardClick& h) { return h.number < 0; }),
                heard.end());
    // The stream's RTP clock: the frames between two clicks heard one after
    // the other (the studio's rate, which the send path may convert to).
    std::vector<int64_t> spans;
    for (size_t k = 1; k < heard.size(); ++k)
        if (heard[k].number == heard[k - 1].number + 1)
            spans.push_back(heard[k].position - heard[k - 1].position);
    const int64_t clickSpan = Median(spans);
    ASSERT_GT(clickSpan, 0);
    const int64_t clockRate = clickSpan * kRate / kClickFrames;
    // The RTP clock of the microphone's click 0: every click heard lies its
    // number of click spans after it, whatever was left out between.
    auto offMs = [&](const HeardClick& click, int64_t origin) {
        return (click.position - click.number * clickSpan - origin) * 1000 / clockRate;
    };
    std::vector<int64_t> origins;
    for (const HeardClick& click : heard)
        origins.push_back(click.position - click.number * clickSpan);
    const int64_t origin = Median(origins);
    const auto farthest = std::max_element(heard.begin(), heard.end(), [&](const HeardClick& a, const HeardClick& b) {
        return std::abs(offMs(a, origin)) < std::abs(offMs(b, origin));
    });
    EXPECT_LE(std::abs(offMs(*farthest, origin)), kSlackMs)
        << "click " << farthest->number << " lies " << offMs(*farthest, origin) << " ms off the microphone's clock on the wire";

    for (size_t k = 0; k < windows.size(); ++k) {
        const Case& c = cases[k];
        const Window& w = windows[k];
        SCOPED_TRACE(c.name);
        // The delay to the studio by the clicks written in a span of time.
        auto delayMs = [&](int64_t fromNs, int64_t toNs) {
            std::vector<int64_t> delays;
            for (const HeardClick& click : heard) {
                const int64_t written = click.number >= 0 && size_t(click.number) < kMostClicks
                                            ? clickWrittenNs[size_t(click.number)]
                                            : 0;
                if (written >= fromNs && written < toNs)
                    delays.push_back((click.arrivedNs - written) / 1000000);
            }
            return delays.empty() ? INT64_MIN : Median(delays);
        };
        const int64_t before = delayMs(w.fromNs - kMeasureMs * 1000000, w.fromNs);
        const int64_t after =
            delayMs(w.toNs + kBackWithinMs * 1000000, w.toNs + (kBackWithinMs + kMeasureMs) * 1000000);
        ASSERT_NE(before, INT64_MIN);
        ASSERT_NE(after, INT64_MIN);
        EXPECT_LE(after, before + kSlackMs) << "ms from the microphone to the studio, before " << before;
        // What the studio missed of the microphone in a span of time, and the
        // longest the wire went without a packet then: through the stall and
        // the seconds after it, and over as long a span just before it (what
        // the machine's load costs anyway).
        auto missedMs = [&](int64_t fromNs, int64_t toNs) {
            int64_t missing = 0;
            for (int64_t n = 0; n < int64_t(kMostClicks); ++n) {
                const int64_t written = clickWrittenNs[size_t(n)];
                if (written >= fromNs && written < toNs)
                    missing += std::none_of(heard.begin(), heard.end(), [n](const HeardClick& h) { return h.number == n; });
            }
            return missing * kClickFrames * 1000 / kRate;
        };
        auto longestGapMs = [&](int64_t fromNs, int64_t toNs) {
            int64_t longestNs = 0;
            for (size_t i = 1; i < arrivals.size(); ++i)
                if (arrivals[i].ns >= fromNs && arrivals[i].ns <= toNs)
                    longestNs = std::max(longestNs, arrivals[i].ns - arrivals[i - 1].ns);
            return longestNs / 1000000;
        };
        const int64_t spanNs = w.toNs - w.fromNs + 200000000;
        const int64_t missed = missedMs(w.fromNs - 100000000, w.toNs + 100000000);
        const int64_t controlMissed = missedMs(w.fromNs - 100000000 - spanNs, w.fromNs - 100000000);
        const int64_t gapMs = longestGapMs(w.fromNs, w.toNs + 200000000);
        const int64_t controlGapMs = longestGapMs(w.fromNs - spanNs, w.fromNs);
        std::printf("stall of %s: delay to the studio %lld -> %lld ms; %lld ms of clicks missed, %lld ms without a "
                    "packet (before it: %lld and %lld ms)\n",
                    c.name, static_cast<long long>(before), static_cast<long long>(after),
                    static_cast<long long>(missed), static_cast<long long>(gapMs),
                    static_cast<long long>(controlMissed), static_cast<long long>(controlGapMs));
        // A stall of the whole machine leaves audio out (said, above); one of
        // the window's never: the air goes on through it.
        if (c.stall == Stall::Window) {
            EXPECT_GE(w.airFrames * 1000 / kRate, c.ms / 2) << "ms of the microphone went to the air during the stall";
            EXPECT_LE(missed, controlMissed + kSlackMs) << "ms of clicks missed";
            EXPECT_LE(gapMs, std::max(controlGapMs, kMostWireGapMs) + kSlackMs) << "ms without a packet";
        }
    }
}

} // namespace

namespace {

// The window's thread stalls (0.2 to 1 s) while a file plays to the
// speakers: the speakers play on without a break beyond what the machine's
// load costs anyway, and the server holds no more of the playback after
// the stall than before it (the output did not run dry, which would have
// fed it its whole buffer and the reporter's ear that much later).
TEST_F(ToolkitAudio, AStalledWindowLeavesTheSpeakersPlayingAsSoonAsBefore)
{
    constexpr int kStallsMs[] = {200, 600, 1000};
    // What a stall may cost beyond the load's scheduling.
    constexpr int64_t kSlackMs = 60;
    constexpr size_t kLoadSilenceFrames = kRate * 20 / 1000;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("tone.wav"));
    WriteTone(file, kRate, 60.0, kToneHz); // longer than the whole test
    CLiveLib host;
    ChooseDevices(host);
    ASSERT_EQ(host.LoadPlayFile(file), 0);
    const size_t start = world->speakers->Size();
    ASSERT_EQ(host.StartPlay(0, 0), 0);
    ASSERT_TRUE(WaitFor([&] { return world->speakers->Size() >= start + kRate; }, 20000));

    // The server's figure, sampled ten times with the event loop running.
    auto heldMs = [&] {
        std::vector<double> held;
        EXPECT_TRUE(WaitFor([&] {
            const double ms = ServerHeldPlaybackMs();
            if (ms >= 0)
                held.push_back(ms);
            return held.size() >= 10;
        }, 30000));
        std::sort(held.begin(), held.end());
        return held.empty() ? -1.0 : held[held.size() / 2];
    };
    for (int stallMs : kStallsMs) {
        SCOPED_TRACE(stallMs);
        const double heldBefore = heldMs();
        const size_t from = world->speakers->Size();
        // The window's thread does nothing else for this long.
        std::this_thread::sleep_for(std::chrono::milliseconds(stallMs));
        // The speakers' recording through the stall and half a second on.
        const size_t stalled = world->speakers->Size();
        ASSERT_TRUE(WaitFor([&] { return world->speakers->Size() >= stalled + kRate / 2; }, 20000));
        const std::vector<int32_t> heard = world->speakers->Window(from, world->speakers->Size() - from);
        const size_t silence = testaudio::LongestSilence(heard);
        // Two seconds after the stall, what the server holds.
        const auto after = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        ASSERT_TRUE(WaitFor([&] { return std::chrono::steady_clock::now() >= after; }, 20000));
        const double heldAfter = heldMs();
        std::printf("stall of the window, %d ms: the speakers silent for %zu ms, the server holding %.0f -> %.0f ms\n",
                    stallMs, silence * 1000 / kRate, heldBefore, heldAfter);
        EXPECT_LE(int64_t(silence) * 1000 / kRate, int64_t(kLoadSilenceFrames) * 1000 / kRate + kSlackMs)
            << "ms of silence on the speakers";
        EXPECT_LE(heldAfter, heldBefore + kSlackMs) << "ms held by the server";
    }
    ASSERT_EQ(host.StartPlay(-2, 0), 0);
}

} // namespace

// A sound server without a microphone, or without any device: the host says
// which is missing, rather than a sample-rate problem. A server of each
// case's own, its modules taken away as a laptop without a sound card has
// none.
TEST(AudioAbsence, AServerWithoutAMicrophoneOrAnyDeviceIsSaid)
{
    struct Case {
        const char* name;
        std::vector<const char*> unloaded;
        const char* said;
    };
    const Case cases[] = {
        {"every device there", {}, ""},
        {"no microphone", {"module-remap-source", "module-sine-source"},
         "No microphone was found.\nThe sound server has no audio input."},
        {"no device at all", {"module-remap-source", "module-sine-source", "module-sine", "module-null-sink"},
         "No audio devices were found.\nThe sound server has no microphone and no output."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testaudio::PulseServer server;
        ASSERT_TRUE(server.ok()) << server.logText();
        testaudio::PulseEnvironment environment(server);
        for (const char* module : c.unloaded)
            ASSERT_TRUE(server.pactl(std::string("unload-module ") + module)) << module;
        CLiveLib host;
        EXPECT_EQ(host.Audio().AbsenceText(), QString::fromUtf8(c.said));
    }
}
