// The Wasapi client against a private PulseAudio server: stop and start in a
// loop while audio runs, and the server's device changes reaching
// DeviceChanged. (The tone through the loop is in tone/, run alone.)
#include "host/audio/audiodevicenotifications.h"
#include "host/audio/wasapi.h"
#include "host/audio/wasapi/support/monitorloop.h"
#include "pulseserver.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <pulse/simple.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>
#include <vector>

using testaudio::PulseEnvironment;
using testaudio::PulseServer;

namespace {

using namespace wasapitest;

class WasapiOnPulse : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server_.ok()) << server_.logText(); }
    PulseServer server_;
    PulseEnvironment env_{server_};
};

} // namespace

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
