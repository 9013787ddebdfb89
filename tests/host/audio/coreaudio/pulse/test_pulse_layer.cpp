// The core-audio layer against a private PulseAudio server: endpoints and
// their formats, shared streams on the server, exclusive streams on the
// paired "hardware" (ALSA PCMs of type pulse), notifications from the
// server's events, and no server at all. An exclusive render stream that ran
// dry plays again within a buffer of being fed again, and loses nothing.
#include "holdupwatch.h"
#include "host/audio/coreaudio/coreaudio.h"
#include "pulseserver.h"
#include "sourcerecorder.h"
#include "tests/support/waitfor.h"
#include "tonemeasure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <sstream>
#include <sys/syscall.h>
#include <thread>
#include <vector>

using namespace coreaudio;
using testaudio::PulseEnvironment;
using testaudio::PulseServer;

namespace {

struct Found {
    std::shared_ptr<Endpoint> endpoint;
    std::string name;
};

std::vector<Found> List(DeviceEnumerator& e, Direction d)
{
    std::vector<Found> out;
    std::unique_ptr<EndpointCollection> c;
    if (e.enumAudioEndpoints(d, &c) != Status::Ok)
        return out;
    uint32_t n = 0;
    c->getCount(&n);
    for (uint32_t i = 0; i < n; ++i) {
        Found f;
        c->item(i, &f.endpoint);
        PropertyStore store;
        f.endpoint->openPropertyStore(&store);
        store.getValue(PropertyKey::FriendlyName, &f.name);
        out.push_back(f);
    }
    return out;
}

std::shared_ptr<Endpoint> ByName(DeviceEnumerator& e, Direction d, const std::string& name)
{
    for (const Found& f : List(e, d))
        if (f.name == name)
            return f.endpoint;
    return nullptr;
}

// Tone frequency from the rising zero crossings of the first channel of
// 32-bit interleaved frames.
double FrequencyOf(const std::vector<int32_t>& samples, int channels, int rate)
{
    int crossings = 0;
    size_t first = 0, last = 0;
    for (size_t i = channels; i < samples.size(); i += channels) {
        if (samples[i - channels] < 0 && samples[i] >= 0) {
            if (crossings == 0)
                first = i;
            last = i;
            ++crossings;
        }
    }
    if (crossings < 2)
        return 0;
    return double(crossings - 1) * rate / (double(last - first) / channels);
}

// Captures about `seconds` from an initialised, started capture client.
std::vector<int32_t> Capture(CaptureClient* capture, Event& event, double seconds, int rate, int channels,
                             std::vector<uint64_t>* positions = nullptr)
{
    std::vector<int32_t> out;
    const size_t want = size_t(seconds * rate) * channels;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (out.size() < want && std::chrono::steady_clock::now() < deadline) {
        if (event.wait(3000, nullptr) != Event::Wait::Signalled)
            continue;
        uint32_t next = 0;
        while (capture->getNextPacketSize(&next) == Status::Ok && next) {
            uint8_t* data;
            uint32_t frames, flags;
            uint64_t position;
            if (capture->getBuffer(&data, &frames, &flags, &position) != Status::Ok)
                return out;
            if (positions)
                positions->push_back(position);
            const size_t n = size_t(frames) * channels;
            const size_t at = out.size();
            out.resize(at + n);
            std::memcpy(out.data() + at, data, n * 4);
            capture->releaseBuffer(frames);
        }
    }
    return out;
}

bool ServerShows(const PulseServer& server, const std::string& kind, const std::string& name, const std::string& state)
{
    std::string text;
    server.pactl("list short " + kind, &text);
    size_t at = text.find("\t" + name + "\t");
    if (at == std::string::npos)
        return false;
    const size_t end = text.find('\n', at);
    return text.substr(at, end - at).find(state) != std::string::npos;
}

// Generous: a loaded machine runs the sound server late.
constexpr int kDeadlineMs = 20000;
// Between looks at the server's state; the tone's top-ups run at this pace.
constexpr int kLookMs = 20;

bool WaitFor(const std::function<bool()>& done)
{
    return testsupport::WaitUntilSleeping(done, kDeadlineMs, kLookMs);
}

class PulseLayer : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server_.ok()) << server_.logText();
        std::string why;
        enumerator_ = createDeviceEnumerator(&why);
        ASSERT_TRUE(enumerator_) << why;
    }
    PulseServer server_;
    PulseEnvironment env_{server_};
    std::unique_ptr<DeviceEnumerator> enumerator_;
};

} // namespace

TEST_F(PulseLayer, EndpointsCarryNamesMixFormatsAndIds)
{
    const auto render = List(*enumerator_, Direction::Render);
    const auto capture = List(*enumerator_, Direction::Capture);
    for (const Found& f : capture)
        EXPECT_EQ(f.name.find("Monitor of"), std::string::npos) << "monitors are no capture endpoints: " << f.name;

    struct Case {
        Direction direction;
        const char* name;
        SampleKind kind;
        uint16_t channels;
        uint32_t rate;
        uint16_t bits;
    } cases[] = {
        {Direction::Render, "Studio Out", SampleKind::Pcm, 2, 48000, 16},
        {Direction::Capture, "Desk Mic", SampleKind::Pcm, 2, 48000, 16},
        {Direction::Capture, "Sine source at 440 Hz", SampleKind::Float, 1, 44100, 32},
    };
    for (const Case& c : cases) {
        std::shared_ptr<Endpoint> e = ByName(*enumerator_, c.direction, c.name);
        ASSERT_TRUE(e) << c.name;
        EXPECT_EQ(e->state(), DeviceState::Active);
        std::unique_ptr<AudioClient> client;
        ASSERT_EQ(e->activate(&client), Status::Ok);
        WaveFormat mix;
        ASSERT_EQ(client->getMixFormat(&mix), Status::Ok);
        EXPECT_EQ(mix.kind, c.kind) << c.name;
        EXPECT_EQ(mix.channels, c.channels) << c.name;
        EXPECT_EQ(mix.rate, c.rate) << c.name;
        EXPECT_EQ(mix.containerBits, c.bits) << c.name;

        std::shared_ptr<Endpoint> again;
        ASSERT_EQ(enumerator_->getDevice(e->id(), &again), Status::Ok);
        PropertyStore store;
        std::string name;
        again->openPropertyStore(&store);
        store.getValue(PropertyKey::FriendlyName, &name);
        EXPECT_EQ(name, c.name);
    }
    std::shared_ptr<Endpoint> def;
    EXPECT_EQ(enumerator_->getDefaultAudioEndpoint(Direction::Render, &def), Status::Ok);
    EXPECT_EQ(enumerator_->getDefaultAudioEndpoint(Direction::Capture, &def), Status::Ok);
    EXPECT_EQ(enumerator_->getDevice("capture:no_such_source", &def), Status::NotFound);
}

TEST_F(PulseLayer, SharedCaptureDeliversWholePeriodsOfTheTone)
{
    std::shared_ptr<Endpoint> mic = ByName(*enumerator_, Direction::Capture, "Desk Mic");
    ASSERT_TRUE(mic);
    std::unique_ptr<AudioClient> client;
    ASSERT_EQ(mic->activate(&client), Status::Ok);
    const WaveFormat format = PcmFormat(2, 48000, 32, 32);
    std::optional<WaveFormat> closest;
    ASSERT_EQ(client->isFormatSupported(ShareMode::Shared, format, &closest), Status::Ok);
    EXPECT_EQ(client->isFormatSupported(ShareMode::Shared, PcmFormat(2, 44100, 32, 32), &closest), Status::False);
    ASSERT_TRUE(closest);
    EXPECT_EQ(closest->rate, 48000u) << "the closest shared format is the mix format";

    ASSERT_EQ(client->initialize(ShareMode::Shared, StreamFlags::EventCallback, 100000, 0, format), Status::Ok);
    Event event;
    ASSERT_EQ(client->setEventHandle(&event), Status::Ok);
    CaptureClient* capture = nullptr;
    ASSERT_EQ(client->getCaptureClient(&capture), Status::Ok);
    ASSERT_EQ(client->start(), Status::Ok);
    std::vector<uint64_t> positions;
    const std::vector<int32_t> got = Capture(capture, event, 1.0, 48000, 2, &positions);
    client->stop();
    ASSERT_GE(got.size(), 48000u * 2);
    ASSERT_GE(positions.size(), 2u);
    for (size_t i = 1; i < positions.size(); ++i)
        ASSERT_EQ(positions[i] - positions[i - 1], 480u) << "10 ms packets at " << i;
    EXPECT_NEAR(FrequencyOf(got, 2, 48000), testaudio::kDeskMicHz, 5);
}

TEST_F(PulseLayer, SharedRenderFillsAndDrains)
{
    std::shared_ptr<Endpoint> out = ByName(*enumerator_, Direction::Render, "Studio Out");
    ASSERT_TRUE(out);
    std::unique_ptr<AudioClient> client;
    ASSERT_EQ(out->activate(&client), Status::Ok);
    const WaveFormat format = PcmFormat(2, 48000, 32, 32);
    ASSERT_EQ(client->initialize(ShareMode::Shared, 0, 200000, 0, format), Status::Ok);
    uint32_t buffer = 0, padding = 0;
    ASSERT_EQ(client->getBufferSize(&buffer), Status::Ok);
    ASSERT_GE(buffer, 960u);
    RenderClient* render = nullptr;
    ASSERT_EQ(client->getRenderClient(&render), Status::Ok);
    uint8_t* data = nullptr;
    EXPECT_EQ(render->getBuffer(buffer + 1, &data), Status::BufferTooLarge);
    ASSERT_EQ(render->getBuffer(buffer, &data), Status::Ok);
    std::memset(data, 0, size_t(buffer) * format.blockAlign);
    ASSERT_EQ(render->releaseBuffer(buffer, 0), Status::Ok);
    ASSERT_EQ(client->getCurrentPadding(&padding), Status::Ok);
    EXPECT_EQ(padding, buffer) << "a full buffer before the start";
    ASSERT_EQ(client->start(), Status::Ok);
    EXPECT_TRUE(WaitFor([&] { return client->getCurrentPadding(&padding) == Status::Ok && padding < buffer; }))
        << "the server plays what was written";
    client->stop();
}

TEST_F(PulseLayer, ExclusiveModeRunsOnThePairedHardwareAndSuspendsTheEndpoint)
{
    std::shared_ptr<Endpoint> mic = ByName(*enumerator_, Direction::Capture, "Desk Mic");
    std::shared_ptr<Endpoint> sine = ByName(*enumerator_, Direction::Capture, "Sine source at 440 Hz");
    ASSERT_TRUE(mic && sine);
    const WaveFormat format = PcmFormat(2, 48000, 32, 32);
    {
        std::unique_ptr<AudioClient> unpaired;
        ASSERT_EQ(sine->activate(&unpaired), Status::Ok);
        EXPECT_EQ(unpaired->isFormatSupported(ShareMode::Exclusive, format, nullptr), Status::ExclusiveNotAvailable);
    }
    std::unique_ptr<AudioClient> client;
    ASSERT_EQ(mic->activate(&client), Status::Ok);
    ASSERT_EQ(client->isFormatSupported(ShareMode::Exclusive, format, nullptr), Status::Ok);
    ASSERT_EQ(client->initialize(ShareMode::Exclusive, StreamFlags::EventCallback, 100000, 100000, format),
              Status::Ok);
    EXPECT_TRUE(ServerShows(server_, "sources", "desk_mic", "SUSPENDED"));
    Event event;
    ASSERT_EQ(client->setEventHandle(&event), Status::Ok);
    CaptureClient* capture = nullptr;
    ASSERT_EQ(client->getCaptureClient(&capture), Status::Ok);
    ASSERT_EQ(client->start(), Status::Ok);
    const std::vector<int32_t> got = Capture(capture, event, 1.0, 48000, 2);
    client->stop();
    ASSERT_GE(got.size(), 48000u * 2);
    EXPECT_NEAR(FrequencyOf(got, 2, 48000), testaudio::kHardwareToneHz, 5) << "the hardware's tone, not the server's";
    client.reset();
    EXPECT_FALSE(ServerShows(server_, "sources", "desk_mic", "SUSPENDED")) << "resumed when the client let go";
}

namespace {

// A gap in a tone: a run of samples near zero between its first and last
// loud ones. A tone crosses zero within a sample or two, so any run longer
// than a millisecond is a gap.
struct HeardTone {
    size_t first = 0, last = 0; // its first and last loud samples
    size_t longestGap = 0;      // the longest run near zero between them
    size_t gapFrames = 0;       // all runs between them longer than `minGap`
    bool found = false;
};

HeardTone FindTone(const std::vector<int32_t>& mono, size_t minGap)
{
    HeardTone t;
    const auto loud = [](int32_t sample) { return !testaudio::NearZero(sample); };
    const auto first = std::find_if(mono.begin(), mono.end(), loud);
    if (first == mono.end())
        return t;
    const auto end = std::find_if(mono.rbegin(), mono.rend(), loud).base();
    const std::vector<int32_t> tone(first, end);
    t.found = true;
    t.first = size_t(first - mono.begin());
    t.last = size_t(end - mono.begin()) - 1;
    t.longestGap = testaudio::LongestSilence(tone);
    // What dropping the runs of more than `minGap` takes away.
    t.gapFrames = tone.size() - testaudio::WithoutGaps(tone, 0, minGap + 1).size();
    return t;
}

} // namespace

// The stream is fed a tone, then nothing for longer than its buffer (it runs
// dry, and the PCM meets the underrun at the next feed and is prepared
// again), then the rest of the tone. On the sink the silence lasts no longer
// than the pause itself and a buffer, and every frame of the tone is heard.
// The sink's monitor is recorded in the server's own fragments, so no client
// but the stream keeps the sink's latency short (as none does when the
// program runs).
TEST_F(PulseLayer, ExclusiveRenderPlaysAgainWithinABufferAfterItRanDry)
{
    constexpr uint32_t kRate = 48000;
    constexpr double kToneHz = 1000;
    constexpr double kAmplitude = 0.25 * 2147483647.0;
    constexpr uint32_t kBeforeFrames = kRate / 2; // tone before the pause
    constexpr uint32_t kToneFrames = kRate * 3 / 2; // the whole tone
    constexpr int kPauseMs = 300;
    constexpr RefTime kPeriod = 400000; // 40 ms
    const size_t oneMs = kRate / 1000;

    std::shared_ptr<Endpoint> out = ByName(*enumerator_, Direction::Render, "Studio Out");
    ASSERT_TRUE(out);
    std::unique_ptr<AudioClient> client;
    ASSERT_EQ(out->activate(&client), Status::Ok);
    const WaveFormat format = PcmFormat(2, kRate, 32, 32);
    ASSERT_EQ(client->initialize(ShareMode::Exclusive, 0, kPeriod, kPeriod, format), Status::Ok);
    uint32_t buffer = 0;
    ASSERT_EQ(client->getBufferSize(&buffer), Status::Ok);
    RenderClient* render = nullptr;
    ASSERT_EQ(client->getRenderClient(&render), Status::Ok);
    const size_t pauseFrames = size_t(kPauseMs) * kRate / 1000;
    ASSERT_LT(buffer, pauseFrames) << "the pause outlasts what the buffer holds";

    testaudio::SourceRecorder heard("hw_out.monitor", int(kRate), testaudio::SourceRecorder::Fragments::ServerDefault);
    ASSERT_TRUE(WaitFor([&] { return heard.Running(); }));

    // Writes what the buffer has room for: the tone up to `toneEnd` frames,
    // then silence only if `thenSilence`.
    uint32_t fed = 0;
    const auto topUp = [&](uint32_t toneEnd, bool thenSilence) {
        uint32_t padding = 0;
        if (client->getCurrentPadding(&padding) != Status::Ok)
            return false;
        uint32_t room = buffer - std::min(padding, buffer);
        if (!thenSilence)
            room = std::min(room, toneEnd - fed);
        if (room == 0)
            return true;
        uint8_t* data = nullptr;
        if (render->getBuffer(room, &data) != Status::Ok)
            return false;
        int32_t* frame = reinterpret_cast<int32_t*>(data);
        for (uint32_t i = 0; i < room; ++i, frame += 2) {
            frame[0] = frame[1] =
                fed < toneEnd ? int32_t(kAmplitude * std::sin(2 * M_PI * kToneHz * double(fed++) / kRate)) : 0;
        }
        return render->releaseBuffer(room, 0) == Status::Ok;
    };
    const auto feedUntil = [&](uint32_t toneEnd) {
        while (fed < toneEnd) {
            if (!topUp(toneEnd, false))
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    };

    std::chrono::microseconds heldUp{0};
    size_t pausedFrames = pauseFrames;
    {
        // The server's threads at its priority, the ALSA plugin's in this
        // process at an ordinary one: a hold-up of either beyond the buffer
        // is a gap the machine made.
        const testaudio::ServerAndClientHoldUps holdUps(testaudio::kServerPriority);
        ASSERT_TRUE(topUp(kBeforeFrames, false));
        ASSERT_EQ(client->start(), Status::Ok);
        ASSERT_TRUE(feedUntil(kBeforeFrames));
        // The pause as this thread had it: a sleep on a busy machine can last longer.
        const auto pauseStart = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::milliseconds(kPauseMs));
        const auto paused = std::chrono::steady_clock::now() - pauseStart;
        pausedFrames = size_t(std::chrono::duration_cast<std::chrono::microseconds>(paused).count()) * kRate / 1000000;
        ASSERT_TRUE(feedUntil(kToneFrames));
        // Silence after the tone until the monitor has heard as much tone as
        // was fed, and a buffer's time after its end.
        bool fedSilence = true;
        EXPECT_TRUE(WaitFor([&] {
            fedSilence = topUp(kToneFrames, true);
            if (!fedSilence)
                return true;
            const HeardTone t = FindTone(heard.Window(0, heard.Size()), oneMs);
            return t.found && t.last + 1 - t.first - t.gapFrames + oneMs >= kToneFrames &&
                   heard.Size() > t.last + buffer;
        })) << "the whole tone is heard";
        ASSERT_TRUE(fedSilence);
        heldUp = holdUps.longest();
    }
    client->stop();

    const HeardTone tone = FindTone(heard.Window(0, heard.Size()), oneMs);
    ASSERT_TRUE(tone.found) << "the tone is heard";
    const size_t heldUpFrames = size_t(heldUp.count()) * kRate / 1000000;
    const std::string held = "; the machine held a CPU up for " + std::to_string(heldUp.count() / 1000) + " ms";
    ASSERT_GT(tone.longestGap, oneMs) << "the pause was longer than the buffer: the stream ran dry";
    EXPECT_LE(tone.longestGap, pausedFrames + buffer + heldUpFrames)
        << "the stream plays again within a buffer of being fed" << held;
    // Late or not, every frame of the tone is played once.
    const size_t toneHeard = tone.last - tone.first + 1 - tone.gapFrames;
    EXPECT_NEAR(double(toneHeard), double(kToneFrames), double(oneMs)) << "nothing lost, nothing repeated";
}

namespace {
struct Recorder : NotificationClient {
    void onDeviceStateChanged(const std::string& id, uint32_t state) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        seen.emplace_back(id, state);
        changed.notify_all();
    }
    bool waitFor(const std::string& id, uint32_t state)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(20), [&] {
            for (const auto& s : seen)
                if (s.first == id && s.second == state)
                    return true;
            return false;
        });
    }
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::pair<std::string, uint32_t>> seen;
};
} // namespace

TEST_F(PulseLayer, ServerEventsReachTheNotificationClient)
{
    Recorder recorder;
    ASSERT_EQ(enumerator_->registerEndpointNotificationCallback(&recorder), Status::Ok);
    std::string module;
    ASSERT_TRUE(server_.pactl("load-module module-null-sink sink_name=plug_in "
                              "sink_properties=device.description=Headset",
                              &module));
    EXPECT_TRUE(recorder.waitFor("render:plug_in", DeviceState::Active));
    ASSERT_TRUE(server_.pactl("unload-module " + module.substr(0, module.find('\n'))));
    EXPECT_TRUE(recorder.waitFor("render:plug_in", DeviceState::Unplugged));
    std::shared_ptr<Endpoint> gone;
    ASSERT_EQ(enumerator_->getDevice("render:plug_in", &gone), Status::Ok) << "a removed endpoint keeps its name";
    EXPECT_EQ(gone->state(), DeviceState::Unplugged);
    PropertyStore store;
    std::string name;
    gone->openPropertyStore(&store);
    store.getValue(PropertyKey::FriendlyName, &name);
    EXPECT_EQ(name, "Headset");
    std::unique_ptr<AudioClient> client;
    EXPECT_EQ(gone->activate(&client), Status::DeviceInvalidated);
    {
        std::lock_guard<std::mutex> lock(recorder.mutex);
        for (const auto& s : recorder.seen)
            EXPECT_EQ(s.first.find(".monitor"), std::string::npos) << "monitors are not reported";
    }
    EXPECT_EQ(enumerator_->unregisterEndpointNotificationCallback(&recorder), Status::Ok);
}

namespace {
std::string ReadText(const std::string& path)
{
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The thread ids of this process whose name is `name`.
std::vector<pid_t> ThreadsNamed(const std::string& name)
{
    std::vector<pid_t> found;
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks)
        return found;
    while (dirent* entry = readdir(tasks))
        if (entry->d_name[0] != '.' && ReadText(std::string("/proc/self/task/") + entry->d_name + "/comm") == name + "\n")
            found.push_back(pid_t(std::atoi(entry->d_name)));
    closedir(tasks);
    return found;
}

// Whether thread `tid` is blocked in poll or ppoll with no timeout: no timer
// will wake it (/proc/<pid>/task/<tid>/syscall names the call and its
// arguments while the thread is in one).
bool WaitsWithoutTimer(pid_t tid)
{
    std::istringstream call(ReadText("/proc/self/task/" + std::to_string(tid) + "/syscall"));
    long number = -1;
    std::string fds, count, timeout;
    if (!(call >> number >> fds >> count >> timeout))
        return false; // "running", or gone
    const unsigned long long value = std::stoull(timeout, nullptr, 16);
#ifdef SYS_poll
    if (number == SYS_poll)
        return int32_t(uint32_t(value)) < 0;
#endif
    return number == SYS_ppoll && value == 0;
}

// A thread's state changes within a few milliseconds: looked at often.
bool WaitUntil(const std::function<bool()>& condition)
{
    constexpr int kThreadLookMs = 2;
    return testsupport::WaitUntilSleeping(condition, kDeadlineMs, kThreadLookMs);
}
} // namespace

// The notification thread sleeps with no timer while nothing changes (an
// idle program wakes for nothing), still hands a change over as it comes,
// and ends when the client is unregistered.
TEST_F(PulseLayer, TheNotificationThreadSleepsUntilAChangeComes)
{
    Recorder recorder;
    ASSERT_EQ(enumerator_->registerEndpointNotificationCallback(&recorder), Status::Ok);
    std::vector<pid_t> thread;
    ASSERT_TRUE(WaitUntil([&] { return (thread = ThreadsNamed(kNoticeThreadName)).size() == 1; }))
        << "one thread named " << kNoticeThreadName;
    EXPECT_TRUE(WaitUntil([&] { return WaitsWithoutTimer(thread[0]); })) << "asleep with no timer before a change";

    std::string module;
    ASSERT_TRUE(server_.pactl("load-module module-null-sink sink_name=dock "
                              "sink_properties=device.description=Dock",
                              &module));
    EXPECT_TRUE(recorder.waitFor("render:dock", DeviceState::Active));
    EXPECT_TRUE(WaitUntil([&] { return WaitsWithoutTimer(thread[0]); })) << "asleep with no timer after a change";
    ASSERT_TRUE(server_.pactl("unload-module " + module.substr(0, module.find('\n'))));
    EXPECT_TRUE(recorder.waitFor("render:dock", DeviceState::Unplugged));

    EXPECT_EQ(enumerator_->unregisterEndpointNotificationCallback(&recorder), Status::Ok);
    // Joined: it has ended, though the system may list it a moment longer.
    EXPECT_TRUE(WaitUntil([] { return ThreadsNamed(kNoticeThreadName).empty(); })) << "unregistering ended the thread";
}

TEST(NoSoundServer, NoEnumeratorAndAReason)
{
    const char* old = std::getenv("PULSE_SERVER");
    const std::string saved = old ? old : "";
    setenv("PULSE_SERVER", "unix:/nonexistent/zuvo-no-server", 1);
    std::string why;
    EXPECT_EQ(createDeviceEnumerator(&why), nullptr) << "fails, does not hang";
    EXPECT_FALSE(why.empty());
    if (old)
        setenv("PULSE_SERVER", saved.c_str(), 1);
    else
        unsetenv("PULSE_SERVER");
}
