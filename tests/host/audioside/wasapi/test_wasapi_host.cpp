// The host's Wasapi branches against a private PulseAudio server: the device
// lists with both rates, the formats the choice sets, the desk microphone
// through the host's slots and an engine stand-in out to the studio sink,
// stopping and starting again, the microphone's tone heard on the studio
// sink's monitor at its frequency and level, and a chosen device that is not
// there.
#include "holdupwatch.h"
#include "hostfixture.h"
#include "loopbackengine.h"
#include "pulseserver.h"
#include "sourcerecorder.h"
#include "tonemeasure.h"

#include "host/audio/wasapi.h"

#include <QPointer>

#include <gtest/gtest.h>

#include <algorithm>

using hosttest::DeviceFormats;
using hosttest::LoopbackEngine;
using hosttest::WaitFor;

namespace {

constexpr int kRate = 48000;
constexpr int kDeadlineMs = 20000;
const char kShared[] = "Wasapi";

const ZuvoAudioDevice* Named(const QList<ZuvoAudioDevice>& devices, const char* name)
{
    for (const ZuvoAudioDevice& device : devices)
        if (device.name == QLatin1String(name))
            return &device;
    return nullptr;
}

class WasapiHost : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.ok()) << server.logText();
        LoopbackEngine::Reset();
    }
    void Choose(CLiveLib& host, const char* input, const char* output, const char* system = kShared)
    {
        ZuvoAudioDevice in, out;
        in.name = QLatin1String(input);
        out.name = QLatin1String(output);
        host.NewAudioIO(QLatin1String(system), in, out, 0, 0, -1);
    }
    testaudio::PulseServer server;
    testaudio::PulseEnvironment environment{server};
};

TEST_F(WasapiHost, TheListsNameTheServersEndpointsWithBothRates)
{
    CLiveLib host;
    const QList<ZuvoAudioDevice> inputs = host.GetAudioDevices(0, QLatin1String(kShared), 0);
    const QList<ZuvoAudioDevice> outputs = host.GetAudioDevices(1, QStringLiteral("Wasapi Exclusive"), 0);
    ASSERT_NE(Fields(host).wasapi, nullptr);
    EXPECT_EQ(inputs.size(), Fields(host).wasapi->captureDevices().size());
    const auto& render = Fields(host).wasapi->renderDevices();
    EXPECT_EQ(outputs.size(), std::count_if(render.begin(), render.end(), [](const WasapiDeviceInfo& info) {
                  return info.hasExclusiveMode();
              }));
    const struct {
        const QList<ZuvoAudioDevice>& list;
        const char* name;
        int mixRate;
        bool paired; // an exclusive format: the endpoint has hardware of its own
    } cases[] = {
        {inputs, "Desk Mic", 48000, true},
        {outputs, "Studio Out", 48000, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ZuvoAudioDevice* device = Named(c.list, c.name);
        ASSERT_NE(device, nullptr);
        ASSERT_EQ(device->channels.size(), 2);
        EXPECT_EQ(device->channels[0].name, QStringLiteral("L"));
        EXPECT_EQ(device->channels[1].name, QStringLiteral("R"));
        ASSERT_EQ(device->sampleRates.size(), 2);
        EXPECT_EQ(device->sampleRates[0], c.mixRate);
        EXPECT_EQ(device->sampleRates[1] != 0, c.paired);
        EXPECT_TRUE(device->info.isNull());
    }
    EXPECT_EQ(Named(inputs, "System default"), nullptr);
    EXPECT_EQ(Named(outputs, "System default"), nullptr);
}

// Exclusive mode opens only the ALSA hardware PCM paired with an endpoint, so
// its lists hold only the paired endpoints; the server's virtual devices (the
// plain null sinks, the sine source) are listed in shared mode only.
TEST_F(WasapiHost, ExclusiveModeListsOnlyEndpointsWithHardwareOfTheirOwn)
{
    CLiveLib host;
    const auto names = [&](int output, const char* system) {
        QStringList list;
        for (const ZuvoAudioDevice& device : host.GetAudioDevices(output, QLatin1String(system), 0)) {
            list.append(device.name);
            // Whatever the exclusive lists hold has a format it takes there.
            if (QLatin1String(system).contains(QLatin1String("Exclusive")))
                EXPECT_NE(device.sampleRates.value(1), 0) << device.name.toStdString();
        }
        list.sort();
        return list;
    };
    const struct {
        const char* system;
        int output;
        QStringList listed; // exactly these in exclusive mode, at least these in shared mode
        int moreThan;       // the list's size is above this
    } cases[] = {
        {"Wasapi Exclusive Mode", 1, {QStringLiteral("Studio Out")}, 0},
        {"Wasapi Exclusive Mode", 0, {QStringLiteral("Desk Mic")}, 0},
        {"Wasapi Shared Mode", 1,
         {QStringLiteral("Card 5 Hardware Out"), QStringLiteral("Studio Out"), QStringLiteral("Tone Bus")}, 2},
        {"Wasapi Shared Mode", 0, {QStringLiteral("Desk Mic")}, 1}, // and the sine source
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.system) + (c.output ? " outputs" : " inputs"));
        const QStringList listed = names(c.output, c.system);
        EXPECT_GT(listed.size(), c.moreThan) << listed.join(QLatin1String(", ")).toStdString();
        if (QLatin1String(c.system).contains(QLatin1String("Exclusive")))
            EXPECT_EQ(listed, c.listed) << listed.join(QLatin1String(", ")).toStdString();
        else
            for (const QString& name : c.listed)
                EXPECT_TRUE(listed.contains(name)) << name.toStdString();
    }
}

TEST_F(WasapiHost, TheMicrophoneRunsThroughTheHostAndStartsAgainAfterAStop)
{
    for (const char* system : {kShared, "Wasapi Exclusive"}) {
        SCOPED_TRACE(system);
        LoopbackEngine::Reset();
        CLiveLib host;
        Choose(host, "Desk Mic", "Studio Out", system);
        // The formats: 48 kHz stereo 32-bit, as the endpoints and the paired
        // hardware take them.
        EXPECT_EQ(Fields(host).settings.inputRate, kRate);
        EXPECT_EQ(Fields(host).settings.outputRate, kRate);
        EXPECT_EQ(DeviceFormats(host), "32/32 bits, 2 in, 2 out");
        LoopbackEngine::Install(host);
        ASSERT_NE(Fields(host).engine, nullptr);
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            const int64_t before = LoopbackEngine::InputFrames();
            const int64_t played = LoopbackEngine::OutputFrames();
            const int64_t silent = LoopbackEngine::SilentFrames();
            // The output runs on its own clock: a cushion of 100 ms, as the
            // engine's monitor keeps one, of audio captured in this run.
            const int64_t cushion = kRate / 10;
            LoopbackEngine::SetCushion(cushion);
            std::chrono::microseconds heldUp{0};
            {
                // The server's threads run at its real-time priority where the
                // system grants it; the client library's thread that carries
                // the streams between the server and this process (the ALSA
                // plugin's in exclusive mode) is an ordinary one, which a
                // loaded machine holds up longer.
                const testaudio::ServerAndClientHoldUps holdUps(testaudio::kServerPriority);
                ASSERT_EQ(host.StartAudio(), 0) << Fields(host).wasapi->error().toStdString();
                EXPECT_TRUE(Fields(host).audioRunning.load());
                EXPECT_EQ(Fields(host).runningAudioSystem.load(), AudioSystemWasapi);
                EXPECT_TRUE(Fields(host).wasapi->isRunning());
                // Half a second each way.
                EXPECT_TRUE(WaitFor([&] { return LoopbackEngine::InputFrames() >= before + kRate / 2; }, kDeadlineMs));
                EXPECT_TRUE(WaitFor([&] { return LoopbackEngine::OutputFrames() >= played + kRate / 2; }, kDeadlineMs))
                    << LoopbackEngine::OutputFrames() - played << " frames played";
                heldUp = holdUps.longest();
            }
            // Once the stand-in held its cushion, everything the output asked
            // for came from the microphone. A hold-up shorter than the cushion
            // less a render buffer is never heard; a longer one stops the
            // capture stream (in the server, its client library's thread or
            // this one) for that long while the output plays on, which may
            // then ask for that much and a buffer more than came in.
            const int64_t renderFrames = int64_t(Fields(host).wasapi->renderFrames());
            const int64_t heldUpFrames = int64_t(heldUp.count()) * kRate / 1000000;
            const int64_t excused = heldUpFrames >= cushion - renderFrames ? heldUpFrames + renderFrames : 0;
            EXPECT_LE(LoopbackEngine::SilentFrames() - silent, excused)
                << "the machine held a CPU up for " << heldUp.count() / 1000 << " ms";

            EXPECT_EQ(host.StopAudio(), 0);
            EXPECT_FALSE(Fields(host).audioRunning.load());
            EXPECT_FALSE(Fields(host).wasapi->isRunning());
            EXPECT_TRUE(Fields(host).wasapi->error().isEmpty()) << Fields(host).wasapi->error().toStdString();
        }
    }
}

// The device chooser asks for a fresh client to list from; one that carries
// the programme stays, and the audio goes on.
TEST_F(WasapiHost, FreshListsDoNotTakeTheRunningClientAway)
{
    CLiveLib host;
    Choose(host, "Desk Mic", "Studio Out");
    LoopbackEngine::Install(host);
    ASSERT_EQ(host.StartAudio(), 0) << Fields(host).wasapi->error().toStdString();
    Wasapi* running = Fields(host).wasapi;
    EXPECT_TRUE(host.CreateWasapi(true));
    EXPECT_EQ(Fields(host).wasapi, running);
    EXPECT_TRUE(running->isRunning());
    const int64_t before = LoopbackEngine::InputFrames();
    EXPECT_TRUE(WaitFor([&] { return LoopbackEngine::InputFrames() >= before + kRate / 4; }, kDeadlineMs));
    EXPECT_FALSE(host.GetAudioDevices(1, QLatin1String(kShared), 0).isEmpty());
    EXPECT_EQ(host.StopAudio(), 0);
    EXPECT_TRUE(Fields(host).wasapi->error().isEmpty()) << Fields(host).wasapi->error().toStdString();
}

// A fresh list asks for a fresh client only of the system that lists with
// one: the chooser asks whichever system it shows.
TEST_F(WasapiHost, AFreshListMakesOnlyTheChosenSystemsClientAfresh)
{
    CLiveLib host;
    const std::pair<const char*, bool> cases[] = {
        {"Standard Windows", false}, {"ASIO:JACK", false}, {kShared, true}, {"Wasapi Exclusive Mode", true}};
    for (const auto& [system, afresh] : cases) {
        ASSERT_TRUE(host.CreateWasapi(false));
        const QPointer<Wasapi> before = Fields(host).wasapi;
        EXPECT_TRUE(host.Audio().Refresh(QLatin1String(system))) << system;
        EXPECT_EQ(before.isNull(), afresh) << system;
        ASSERT_NE(Fields(host).wasapi, nullptr) << system;
        EXPECT_FALSE(host.GetAudioDevices(1, QLatin1String(kShared), 0).isEmpty()) << system;
    }
}

TEST_F(WasapiHost, TheMicrophonesToneIsHeardOnTheStudioSinkAtItsFrequencyAndLevel)
{
    const testaudio::Tone source = testaudio::MeasureTone(testaudio::RecordSource("desk_mic", kRate, 1.0), kRate);
    ASSERT_NEAR(source.hz, testaudio::kDeskMicHz, 2);
    CLiveLib host;
    Choose(host, "Desk Mic", "Studio Out");
    LoopbackEngine::Install(host);
    ASSERT_EQ(host.StartAudio(), 0) << Fields(host).wasapi->error().toStdString();
    ASSERT_TRUE(WaitFor([] { return LoopbackEngine::OutputFrames() >= kRate / 2; }, kDeadlineMs));
    // The newest second of two.
    std::vector<int32_t> heard = testaudio::RecordSource("studio_out.monitor", kRate, 2.0);
    host.StopAudio();
    ASSERT_GT(heard.size(), size_t(kRate));
    heard.erase(heard.begin(), heard.end() - kRate);
    const testaudio::Tone tone = testaudio::MeasureTone(heard, kRate);
    EXPECT_NEAR(tone.hz, source.hz, 2);
    EXPECT_NEAR(tone.rmsDb, source.rmsDb, 0.5);
    EXPECT_TRUE(Fields(host).wasapi->error().isEmpty()) << Fields(host).wasapi->error().toStdString();
}

TEST_F(WasapiHost, ADeviceThatIsNotThereFailsTheStartWithItsName)
{
    CLiveLib host;
    Choose(host, "Desk Mic", "Unplugged Headset");
    EXPECT_EQ(host.StartAudio(), 1);
    EXPECT_FALSE(Fields(host).audioRunning.load());
    EXPECT_EQ(Fields(host).runningAudioSystem.load(), AudioSystemNone);
    ASSERT_NE(Fields(host).wasapi, nullptr);
    EXPECT_TRUE(Fields(host).wasapi->error().endsWith(QStringLiteral("Unplugged Headset")))
        << Fields(host).wasapi->error().toStdString();
}

} // namespace
