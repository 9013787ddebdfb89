// The Wasapi client's set-up and thread against a scripted core-audio layer:
// the exclusive probe with the ALSA format mapping, format conversions,
// buffer durations, the error texts of the set-up steps, the not-aligned
// retry, the thread's stop and scheduling, the render side's own clock, and
// a capture device that never lets up.
#include "fakecoreaudio.h"
#include "host/audio/wasapi.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

using namespace fakeaudio;

namespace {

struct CountingSlots : AudioSlots {
    std::atomic<int> inputBlocks{0};
    std::atomic<int> outputBlocks{0};
    std::atomic<int64_t> outputBytes{0}; // filled in all
    std::atomic<bool> refuse{false};
    std::atomic<int> mostPerCall{0}; // fills at most this many bytes a call (0: all)
    int AudioInputBuffer(int*, int size, long long) override
    {
        inputBlocks.fetch_add(1);
        return refuse ? 0 : size;
    }
    int AudioOutputBuffer(int* buff, int size) override
    {
        outputBlocks.fetch_add(1);
        if (refuse)
            return 0;
        const int most = mostPerCall.load();
        const int filled = most > 0 ? std::min(size, most) : size;
        std::memset(buff, 0, size_t(filled));
        outputBytes.fetch_add(filled);
        return filled;
    }
};

QAudioFormat HostFormat(int rate, int channels, int bits)
{
    QAudioFormat f;
    f.setSampleRate(rate);
    f.setChannelCount(channels);
    f.setSampleSize(bits);
    f.setSampleType(QAudioFormat::SignedInt);
    f.setByteOrder(QAudioFormat::LittleEndian);
    f.setCodec("audio/pcm");
    return f;
}

ScriptedHardware Hardware(std::set<snd_pcm_format_t> formats, std::set<unsigned> channels, std::set<unsigned> rates)
{
    ScriptedHardware h;
    h.formats = std::move(formats);
    h.channels = std::move(channels);
    h.rates = std::move(rates);
    return h;
}

bool WaitFor(const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
}

// A Wasapi over a scripted layer with one capture and one render endpoint.
struct Rig {
    Rig(Script capture, Script render)
    {
        wasapi = std::make_unique<Wasapi>(&audio, [&, capture, render] {
            auto e = std::make_unique<FakeEnumerator>(std::vector<Script>{capture}, std::vector<Script>{render}, &record);
            enumerator = e.get();
            return e;
        });
        wasapi->setFormats(&input, &output);
        wasapi->getDeviceInfo();
    }
    // Opens "Mic" and "Speakers" at 10 ms and starts the device thread on
    // them; capture and render are then the fake clients it opened.
    bool Start()
    {
        if (!wasapi->initDevices("Mic", "Speakers", 10, false) || !wasapi->StartWasapi())
            return false;
        capture = enumerator->lastCapture;
        render = enumerator->lastRender;
        return capture && render;
    }
    Record record;
    CountingSlots audio;
    FakeEnumerator* enumerator = nullptr;
    QAudioFormat input = HostFormat(48000, 2, 32);
    QAudioFormat output = HostFormat(48000, 2, 32);
    std::unique_ptr<Wasapi> wasapi;
    FakeClient* capture = nullptr;
    FakeClient* render = nullptr;
};

Script Named(const char* name)
{
    Script s;
    s.name = name;
    s.hardware = Hardware({SND_PCM_FORMAT_S32_LE, SND_PCM_FORMAT_S16_LE}, {2}, {44100, 48000});
    return s;
}

} // namespace

TEST(ExclusiveProbe, FirstFormatTheHardwareTakesInProbeOrder)
{
    const snd_pcm_format_t S32 = SND_PCM_FORMAT_S32_LE, S24 = SND_PCM_FORMAT_S24_LE, S24_3 = SND_PCM_FORMAT_S24_3LE,
                           S16 = SND_PCM_FORMAT_S16_LE, U8 = SND_PCM_FORMAT_U8, S8 = SND_PCM_FORMAT_S8;
    struct Case {
        const char* what;
        ScriptedHardware hardware;
        uint16_t channels;
        uint32_t rate;
        uint16_t valid, container;
        snd_pcm_format_t carried; // the ALSA format the found record travels as
        unsigned shift;
    } cases[] = {
        {"32-bit stereo at every rate", Hardware({S32, S16}, {1, 2}, {16000, 44100, 48000, 96000, 192000}), 2, 192000, 32, 32, S32, 0},
        {"highest rate offered wins", Hardware({S16}, {2}, {44100, 48000}), 2, 48000, 16, 16, S16, 0},
        {"24 in 32 on S32 when offered", Hardware({S32}, {2}, {48000}), 2, 48000, 32, 32, S32, 0},
        {"24 in 32 on low-aligned S24, shifted", Hardware({S24, S16}, {2}, {48000}), 2, 48000, 24, 32, S24, 8},
        {"packed 24", Hardware({S24_3, S16}, {2}, {96000}), 2, 96000, 24, 24, S24_3, 0},
        {"22500, as probed", Hardware({S16}, {2}, {22500, 16000}), 2, 22500, 16, 16, S16, 0},
        {"mono only", Hardware({S16}, {1}, {44100}), 1, 44100, 16, 16, S16, 0},
        {"8-bit only: never probed, the last candidate stays", Hardware({U8, S8}, {1, 2}, {48000}), 1, 16000, 16, 16,
         SND_PCM_FORMAT_UNKNOWN, 0},
        {"nothing fits", Hardware({S16}, {6}, {48000}), 1, 16000, 16, 16, SND_PCM_FORMAT_UNKNOWN, 0},
    };
    for (const Case& c : cases) {
        Script s;
        s.name = "dev";
        s.hardware = c.hardware;
        Record record;
        FakeClient client(s, Direction::Capture, &record);
        WaveFormat found;
        Wasapi::findExclusiveFormat(client, &found);
        EXPECT_EQ(found.channels, c.channels) << c.what;
        EXPECT_EQ(found.rate, c.rate) << c.what;
        EXPECT_EQ(found.validBits, c.valid) << c.what;
        EXPECT_EQ(found.containerBits, c.container) << c.what;
        EXPECT_EQ(found.channelMask, c.channels == 1 ? 4u : 3u) << c.what;
        EXPECT_EQ(found.blockAlign, c.channels * c.container / 8) << c.what;
        const auto carried = AlsaFormatFor(found, c.hardware);
        if (c.carried == SND_PCM_FORMAT_UNKNOWN) {
            EXPECT_FALSE(carried) << c.what;
        } else {
            ASSERT_TRUE(carried) << c.what;
            EXPECT_EQ(carried->format, c.carried) << c.what;
            EXPECT_EQ(carried->shift, c.shift) << c.what;
        }
    }
    Script unpaired;
    unpaired.paired = false;
    Record record;
    FakeClient client(unpaired, Direction::Capture, &record);
    WaveFormat found = PcmFormat(2, 48000, 16, 16);
    Wasapi::findExclusiveFormat(client, &found);
    EXPECT_EQ(found.rate, 0u) << "an endpoint without hardware has no exclusive format";
    EXPECT_EQ(found.channels, 0u);
}

TEST(WasapiFormats, HostFormatsToWaveRecordsAndBack)
{
    QAudioFormat f = HostFormat(44100, 2, 24);
    f.setSampleType(QAudioFormat::UnSignedInt); // the 24-in-32 marker
    WaveFormat w;
    ASSERT_TRUE(Wasapi::toWaveFormat(f, &w));
    EXPECT_EQ(w.validBits, 24);
    EXPECT_EQ(w.containerBits, 32);
    EXPECT_EQ(w.blockAlign, 8);
    EXPECT_EQ(f.sampleSize(), 32) << "the host then handles 32-bit samples";
    EXPECT_EQ(f.sampleType(), QAudioFormat::SignedInt);

    QAudioFormat mono = HostFormat(48000, 1, 16);
    ASSERT_TRUE(Wasapi::toWaveFormat(mono, &w));
    EXPECT_EQ(w.channelMask, 4u);
    EXPECT_EQ(w.bytesPerSecond, 96000u);

    QAudioFormat refused[4] = {HostFormat(48000, 2, 32), HostFormat(48000, 2, 32), HostFormat(0, 2, 32), {}};
    refused[0].setSampleType(QAudioFormat::Float);
    refused[1].setByteOrder(QAudioFormat::BigEndian);
    for (QAudioFormat& r : refused)
        EXPECT_FALSE(Wasapi::toWaveFormat(r, &w));

    // A float mix format comes back as 32-bit integer PCM of the same rate and channels.
    WaveFormat floatMix = PcmFormat(2, 44100, 32, 32);
    floatMix.kind = SampleKind::Float;
    QAudioFormat back;
    ASSERT_TRUE(Wasapi::toAudioFormat(&floatMix, &back));
    EXPECT_EQ(back.sampleType(), QAudioFormat::SignedInt);
    EXPECT_EQ(back.sampleSize(), 32);
    EXPECT_EQ(back.sampleRate(), 44100);
    EXPECT_EQ(back.channelCount(), 2);
    EXPECT_EQ(floatMix.kind, SampleKind::Pcm) << "the record is relabelled";
    WaveFormat padded = PcmFormat(2, 48000, 24, 32);
    ASSERT_TRUE(Wasapi::toAudioFormat(&padded, &back));
    EXPECT_EQ(back.sampleSize(), 32) << "24 valid bits in 32 are read as 32-bit samples, not packed 24";
    WaveFormat other = padded;
    other.kind = SampleKind::Other;
    EXPECT_FALSE(Wasapi::toAudioFormat(&other, &back));
}

TEST(WasapiFormats, BufferDurationIsWholeFrames)
{
    struct Case {
        int wlatency;
        uint32_t rate;
        RefTime expected;
    } cases[] = {
        {-1, 48000, 100000}, // the default period
        {1, 48000, 30000},   // below the 3 ms minimum: the minimum
        {1, 44100, 30158},   // 132.3 frames become 133
        {10, 44100, 100000}, // 441 frames exactly
        {20, 48000, 200000},
        {7, 44100, 70068},   // 308.7 -> 309 frames
    };
    for (const Case& c : cases)
        EXPECT_EQ(Wasapi::bufferDuration(c.wlatency, 100000, 30000, c.rate), c.expected) << c.wlatency << "@" << c.rate;
}

TEST(WasapiSetup, UnknownDeviceFailsAndNothingStarts)
{
    Rig rig(Named("Mic"), Named("Speakers"));
    EXPECT_FALSE(rig.wasapi->initDevices("Headset", "Speakers", 10, false));
    EXPECT_EQ(rig.wasapi->error(), "Wasapi::initCaptureDevice: Unable to find device: Headset");
    EXPECT_FALSE(rig.wasapi->StartWasapi());
    EXPECT_EQ(rig.record.starts.load(), 0) << "no stream was touched";
    EXPECT_FALSE(rig.wasapi->initDevices("Mic", "Monitor", 10, false));
    EXPECT_EQ(rig.wasapi->error(), "Wasapi::initRenderDevice: Unable to find device: Monitor");
}

TEST(WasapiSetup, SharedModeTakesTheMixRateAndChannels)
{
    Script mic = Named("Mic");
    mic.mix = PcmFormat(1, 44100, 32, 32);
    mic.mix.kind = SampleKind::Float;
    mic.hardware = Hardware({SND_PCM_FORMAT_S16_LE}, {2}, {44100}); // no mono in exclusive mode
    Rig rig(mic, Named("Speakers"));
    ASSERT_TRUE(rig.wasapi->initDevices("Mic", "Speakers", -1, false)) << rig.wasapi->error().toStdString();
    // Mono from the mix format, but the mono test fails: two channels; the
    // float mix format comes back as the closest and is driven as 32-bit PCM.
    EXPECT_EQ(rig.input.sampleRate(), 44100);
    EXPECT_EQ(rig.input.channelCount(), 1);
    EXPECT_EQ(rig.input.sampleSize(), 32);
    EXPECT_EQ(rig.input.sampleType(), QAudioFormat::SignedInt);
    std::lock_guard<std::mutex> lock(rig.record.mutex);
    ASSERT_FALSE(rig.record.initialized.empty());
    EXPECT_EQ(rig.record.initialized.front().kind, SampleKind::Pcm);
}

TEST(WasapiSetup, ExclusiveModeLowersToTheProbedFormat)
{
    Script mic = Named("Mic");
    mic.hardware = Hardware({SND_PCM_FORMAT_S24_LE}, {2}, {44100});
    Rig rig(mic, Named("Speakers"));
    ASSERT_EQ(rig.wasapi->captureDevices().size(), 1);
    EXPECT_EQ(rig.wasapi->captureDevices().front().exclusiveFormat.validBits, 24);
    ASSERT_TRUE(rig.wasapi->initDevices("Mic", "Speakers", 10, true)) << rig.wasapi->error().toStdString();
    EXPECT_EQ(rig.input.sampleRate(), 44100);
    EXPECT_EQ(rig.input.sampleSize(), 32) << "24 valid bits in a 32-bit container: 32-bit samples for the host";
    std::lock_guard<std::mutex> lock(rig.record.mutex);
    EXPECT_EQ(rig.record.initialized.front().validBits, 24);
    EXPECT_EQ(rig.record.initialized.front().containerBits, 32);
}

TEST(WasapiSetup, NotAlignedBufferIsRetriedOnce)
{
    struct Case {
        int refusals;
        bool ok;
        size_t initializeCalls;
    } cases[] = {{0, true, 2}, {1, true, 3}, {2, false, 2}, {5, false, 2}};
    for (const Case& c : cases) {
        Script mic = Named("Mic");
        mic.notAlignedRefusals = c.refusals;
        mic.alignedFrames = 441;
        mic.mix = PcmFormat(2, 44100, 16, 16);
        Rig rig(mic, Named("Speakers"));
        rig.input = HostFormat(44100, 2, 16);
        EXPECT_EQ(rig.wasapi->initDevices("Mic", "Speakers", 3, false), c.ok) << c.refusals;
        std::lock_guard<std::mutex> lock(rig.record.mutex);
        EXPECT_EQ(rig.record.durations.size(), c.initializeCalls) << c.refusals;
        if (c.ok) {
            EXPECT_TRUE(rig.wasapi->error().isEmpty());
        } else {
            EXPECT_EQ(rig.wasapi->error(), "Wasapi::captureAudioClient: Could not initialize audio capture client.");
        }
        if (c.refusals >= 1) {
            ASSERT_GE(rig.record.durations.size(), 2u);
            EXPECT_EQ(rig.record.durations[0], 30158) << "3 ms at 44.1 kHz in whole frames";
            EXPECT_EQ(rig.record.durations[1], 100000) << "441 frames at 44.1 kHz";
        }
    }
}

TEST(WasapiSetup, NoSoundServerLeavesEmptyListsAndTheConstructorsText)
{
    CountingSlots audio;
    Wasapi wasapi(&audio, [] { return std::unique_ptr<DeviceEnumerator>(); });
    wasapi.getDeviceInfo();
    EXPECT_TRUE(wasapi.captureDevices().isEmpty());
    EXPECT_TRUE(wasapi.renderDevices().isEmpty());
    EXPECT_EQ(wasapi.error(), "Wasapi::Wasapi: Unable to instantiate device enumerator");
    QAudioFormat in = HostFormat(48000, 2, 32), out = in;
    wasapi.setFormats(&in, &out);
    EXPECT_FALSE(wasapi.initDevices("Mic", "Speakers", 10, false));
    EXPECT_FALSE(wasapi.StartWasapi());
    wasapi.stopThread();
    wasapi.releaseClients();
}

TEST(WasapiThread, StopWakesTheWaitAndJoinsWithoutATimeoutRestart)
{
    Rig rig(Named("Mic"), Named("Speakers"));
    ASSERT_TRUE(rig.wasapi->initDevices("Mic", "Speakers", 10, false));
    std::atomic<int> ends{0};
    QObject::connect(rig.wasapi.get(), &Wasapi::finished, [&] { ends.fetch_add(1); });
    for (int round = 0; round < 20; ++round) {
        ASSERT_TRUE(rig.wasapi->StartWasapi()) << rig.wasapi->error().toStdString();
        ASSERT_TRUE(WaitFor([&] { return rig.wasapi->isRunning(); }));
        rig.wasapi->stopThread();
        EXPECT_FALSE(rig.wasapi->isRunning());
        EXPECT_EQ(ends.load(), round + 1) << "the thread announced its end before the join";
        EXPECT_TRUE(rig.wasapi->error().isEmpty()) << "ended by the stop, not by a failure";
    }
    // Each stop came from stopThread (one per round), none from the loop's
    // three-second restart: the waits ended at the stop event.
    EXPECT_EQ(rig.record.captureRestarts.load(), 20);
}

TEST(WasapiThread, RunsWithOrWithoutRealtimeScheduling)
{
    for (bool granted : {true, false}) {
        Rig rig(Named("Mic"), Named("Speakers"));
        rig.wasapi->setSchedulingRequest([granted] { return granted; });
        ASSERT_TRUE(rig.Start());
        FakeClient* capture = rig.capture;
        FakeClient* render = rig.render;
        for (int i = 0; i < 5; ++i) {
            capture->feed();
            ASSERT_TRUE(WaitFor([&] { return rig.audio.inputBlocks.load() > i; })) << granted;
        }
        render->render.play(480);
        ASSERT_TRUE(WaitFor([&] { return rig.audio.outputBlocks.load() > 0; })) << granted;
        EXPECT_EQ(rig.audio.inputBlocks.load(), 5);
        EXPECT_EQ(rig.wasapi->realtimeScheduled(), granted);
        EXPECT_TRUE(rig.wasapi->error().isEmpty()) << granted;
        rig.wasapi->stopThread();
    }
}

TEST(WasapiThread, SlotsTakingLessSetTheUnderrunTextsAndTheLoopGoesOn)
{
    Rig rig(Named("Mic"), Named("Speakers"));
    ASSERT_TRUE(rig.Start());
    FakeClient* capture = rig.capture;
    FakeClient* render = rig.render;
    rig.audio.refuse = true;
    capture->feed();
    ASSERT_TRUE(WaitFor([&] { return rig.audio.inputBlocks.load() >= 1; }));
    ASSERT_TRUE(WaitFor([&] { return !rig.wasapi->error().isEmpty(); }));
    EXPECT_EQ(rig.wasapi->error(), "Wasapi::run: Capture Buffer handling UnderrunError");
    const uint64_t before = render->render.written.load();
    render->render.play(480);
    ASSERT_TRUE(WaitFor([&] { return rig.audio.outputBlocks.load() >= 1; }));
    ASSERT_TRUE(WaitFor([&] { return render->render.written.load() == before + 480; }))
        << "the unfilled block is played as silence";
    EXPECT_EQ(rig.wasapi->error(), "Wasapi::run: Render Buffer handling UnderrunError");
    rig.audio.refuse = false;
    render->render.play(480);
    ASSERT_TRUE(WaitFor([&] { return rig.audio.outputBytes.load() == 480 * int64_t(render->render.align); }))
        << "the loop went on";
    EXPECT_TRUE(rig.wasapi->isRunning());
    rig.wasapi->stopThread();
    EXPECT_TRUE(rig.wasapi->error().isEmpty()) << "a stop clears the text";
}

// A slot that takes less is a fault of the running loop, which goes on: the
// start that launched it succeeded, whether or not the loop's first pass
// came before the start returned.
TEST(WasapiThread, AStartSucceedsWhateverTheLoopsFirstPassFinds)
{
    Rig rig(Named("Mic"), Named("Speakers"));
    rig.audio.refuse = true;
    int failed = 0;
    for (int round = 0; round < 300; ++round) {
        ASSERT_TRUE(rig.wasapi->initDevices("Mic", "Speakers", 10, false));
        // The first pass finds a packet at once and the output to fill.
        rig.enumerator->lastCapture->feed();
        if (!rig.wasapi->StartWasapi())
            ++failed;
        ASSERT_TRUE(WaitFor([&] { return !rig.wasapi->error().isEmpty(); })) << "the loop's own fault is kept";
        rig.wasapi->stopThread();
        rig.wasapi->releaseClients();
    }
    EXPECT_EQ(failed, 0);
}

// The render side runs on the output's clock: whatever the output has
// played is filled again from the output slot, with or without a capture
// packet, and only that (in the table: the frames the output plays before
// the step, whether a packet comes with it, and the slot's limit on one
// call; the slot is asked again for what one call left).
TEST(WasapiThread, TheOutputIsFilledAsItPlaysWithOrWithoutCapture)
{
    Rig rig(Named("Mic"), Named("Speakers"));
    ASSERT_TRUE(rig.Start());
    FakeClient* capture = rig.capture;
    FakeClient* render = rig.render;
    const uint32_t buffer = render->render.buffer; // 960
    const uint32_t align = render->render.align;
    ASSERT_EQ(align, 4u) << "the mix format's 16-bit stereo";
    // The start fills the buffer with silence.
    ASSERT_TRUE(WaitFor([&] { return render->render.queued.load() == buffer; }));
    const uint64_t prefill = render->render.written.load();
    struct Step {
        uint32_t played;
        bool packet;
        int mostPerCall; // bytes
        int calls;       // of the output slot
    } steps[] = {
        {100, false, 0, 1},          // no microphone at all
        {buffer, false, 0, 1},       // the output ran dry
        {480, true, 0, 1},           // with a packet: what was played, not what was captured
        {0, true, 0, 0},             // a packet, nothing played: nothing to fill
        {buffer, false, 160 * 4, 6}, // a slot that gives 160 frames a call is asked for the rest
        {700, false, 300 * 4, 3},    // 300, 300 and 100
    };
    uint64_t played = 0;
    int packets = 0;
    for (const Step& s : steps) {
        rig.audio.mostPerCall = s.mostPerCall;
        const int callsBefore = rig.audio.outputBlocks.load();
        played += s.played;
        render->render.play(s.played);
        if (s.packet) {
            capture->feed();
            ++packets;
            ASSERT_TRUE(WaitFor([&] { return rig.audio.inputBlocks.load() == packets; }));
        }
        ASSERT_TRUE(WaitFor([&] { return render->render.written.load() - prefill == played; }))
            << "played " << played << ", filled " << render->render.written.load() - prefill;
        EXPECT_EQ(render->render.queued.load(), buffer);
        EXPECT_EQ(uint64_t(rig.audio.outputBytes.load()), played * align) << "every frame from the slot, once";
        EXPECT_EQ(rig.audio.outputBlocks.load() - callsBefore, s.calls) << "played " << played;
    }
    rig.wasapi->stopThread();
    EXPECT_TRUE(rig.wasapi->error().isEmpty()) << rig.wasapi->error().toStdString();
}

// A capture device that always has the next packet ready (a source fed
// faster than real time): each pass takes a bounded share of it, so the
// output is still filled as it plays and a stop is still heard. Nothing
// captured is left behind: the rest is taken at the next pass, at once.
TEST(WasapiThread, ACaptureThatNeverLetsUpLeavesTheOutputPlayingAndTheStopHeard)
{
    Rig rig(Named("Mic"), Named("Speakers"));
    ASSERT_TRUE(rig.Start());
    FakeClient* capture = rig.capture;
    FakeClient* render = rig.render;
    ASSERT_TRUE(WaitFor([&] { return render->render.queued.load() == render->render.buffer; }));
    capture->capture.endless = true;
    capture->feed();
    ASSERT_TRUE(WaitFor([&] { return rig.audio.inputBlocks.load() > 1000; })) << "the flood did not start";
    const uint64_t before = render->render.written.load();
    render->render.play(480);
    const bool outputFilled = WaitFor([&] { return render->render.written.load() == before + 480; });
    std::atomic<bool> stopped{false};
    std::thread gui([&] {
        rig.wasapi->stopThread();
        stopped.store(true);
    });
    const bool stopHeard = WaitFor([&] { return stopped.load(); });
    capture->capture.endless = false;
    gui.join();
    EXPECT_TRUE(outputFilled) << "the output was not filled while the capture flooded";
    EXPECT_TRUE(stopHeard) << "the stop was not heard while the capture flooded";
    EXPECT_TRUE(rig.wasapi->error().isEmpty()) << rig.wasapi->error().toStdString();
}
