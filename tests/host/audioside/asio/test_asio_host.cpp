// The host's ASIO branches against a running JACK server (jackd on the dummy
// backend): the driver list and both kinds of device list, the formats the
// choice sets, a ramp from a JACK client through the host's ports, slots and
// engine stand-in back to the client, stopping and starting again, and a
// station rate the server cannot do, and a server that goes away while the
// audio runs.
#include "hostfixture.h"
#include "jackpeer.h"
#include "jackserver.h"
#include "loopbackengine.h"
#include "ramp.h"

#include "host/audio/asiohost.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using asiotest::JackPeer;
using asiotest::JackServer;
using asiotest::JackServerOptions;
using asiotest::RampCarried;
using hosttest::DeviceFormats;
using hosttest::LoopbackEngine;
using hosttest::WaitFor;

namespace {

constexpr int kDeadlineMs = 20000;

QStringList Channels(const ZuvoAudioDevice& device)
{
    QStringList names;
    for (const AudioChannel& channel : device.channels)
        names.append(QString::number(channel.index) + QLatin1Char(':') + channel.name);
    return names;
}

class AsioHost : public ::testing::Test {
protected:
    void SetUp() override { LoopbackEngine::Reset(); }
    void TearDown() override { AsioStop(); }
    QString Driver() const { return QString::fromStdString(server.driverName()); }
    // The driver's token, as the chooser hands it.
    QString Token() const { return AsioToken(Driver()); }
    // The first pair of each direction, as the chooser hands it on.
    void ChoosePairs(CLiveLib& host)
    {
        const QList<ZuvoAudioDevice> inputs = host.GetAudioDevices(0, Token(), 0);
        const QList<ZuvoAudioDevice> outputs = host.GetAudioDevices(1, Token(), 0);
        ASSERT_FALSE(inputs.isEmpty());
        ASSERT_FALSE(outputs.isEmpty());
        host.NewAudioIO(Token(), inputs[0], outputs[0], 0, 0, -1);
    }
    JackServer server;
};

TEST_F(AsioHost, TheDriverAndDeviceListsComeFromTheServer)
{
    JackServerOptions options;
    options.captures = 4;
    options.playbacks = 3;
    ASSERT_TRUE(server.Start(options)) << server.log();
    CLiveLib host;
    EXPECT_TRUE(host.GetAsioDriverNames().contains(Driver()));

    const struct {
        int output, perChannel;
        std::vector<QStringList> channels;
    } cases[] = {
        {0, 0, {{"0:capture_1", "1:capture_2"}, {"2:capture_3", "3:capture_4"}}},
        {0, 1, {{"0:capture_1"}, {"1:capture_2"}, {"2:capture_3"}, {"3:capture_4"}}},
        {1, 0, {{"0:playback_1", "1:playback_2"}, {"2:playback_3"}}},
        {1, 1, {{"0:playback_1"}, {"1:playback_2"}, {"2:playback_3"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "output " << c.output << ", per channel " << c.perChannel);
        const QList<ZuvoAudioDevice> devices = host.GetAudioDevices(c.output, Token(), c.perChannel);
        ASSERT_EQ(size_t(devices.size()), c.channels.size());
        for (size_t i = 0; i < c.channels.size(); ++i) {
            EXPECT_EQ(devices[int(i)].name, Driver());
            EXPECT_EQ(Channels(devices[int(i)]), c.channels[i]);
            EXPECT_TRUE(devices[int(i)].sampleRates.isEmpty());
            EXPECT_TRUE(devices[int(i)].info.isNull());
        }
    }
    // A driver that is not there lists nothing.
    EXPECT_TRUE(host.GetAudioDevices(0, AsioToken(QStringLiteral("JACK (no-such-server)")), 0).isEmpty());
}

TEST_F(AsioHost, ARampRunsInAndOutThroughTheHostAndStartsAgainAfterAStop)
{
    ASSERT_TRUE(server.Start()) << server.log();
    CLiveLib host;
    ChoosePairs(host);
    EXPECT_EQ(Fields(host).asioDriver, Driver());
    EXPECT_EQ(Fields(host).inputDevice.name, Driver());
    EXPECT_EQ(DeviceFormats(host), "32/32 bits, 2 in, 2 out");
    LoopbackEngine::Install(host);
    ASSERT_NE(Fields(host).engine, nullptr);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(host.StartAudio(), 0);
        EXPECT_TRUE(Fields(host).audioRunning.load());
        EXPECT_EQ(Fields(host).runningAudioSystem.load(), AudioSystemAsio);
        JackPeer peer;
        const size_t frames = 24000;
        ASSERT_TRUE(peer.Open(server.name(), 2, 2, frames));
        for (const char* channel : {"1", "2"}) {
            ASSERT_TRUE(peer.Connect(std::string("zuvo-test:src_") + channel, std::string("zuvo-live:in_") + channel));
            ASSERT_TRUE(peer.Connect(std::string("zuvo-live:out_") + channel, std::string("zuvo-test:rec_") + channel));
        }
        // Two whole periods after the connections, the ramps run through.
        const int64_t connected = LoopbackEngine::OutputFrames();
        ASSERT_TRUE(WaitFor([&] { return LoopbackEngine::OutputFrames() >= connected + 2048; }, kDeadlineMs));
        peer.StartRecording();
        ASSERT_TRUE(peer.WaitRecorded(frames, kDeadlineMs / 1000.0));
        for (int channel : {0, 1})
            EXPECT_TRUE(RampCarried(peer.Recording(channel, frames), frames, channel + 1)) << "channel " << channel;
        peer.Close();

        EXPECT_EQ(host.StopAudio(), 0);
        EXPECT_FALSE(Fields(host).audioRunning.load());
        EXPECT_FALSE(AsioState().loaded) << "the driver stays loaded after the stop";
    }
}

TEST_F(AsioHost, AStationRateTheServerCannotDoFailsTheStart)
{
    ASSERT_TRUE(server.Start()) << server.log();
    CLiveLib host;
    Fields(host).stationProfile.sampleRate = 44100;
    ChoosePairs(host);
    EXPECT_EQ(Fields(host).settings.inputRate, 44100);
    EXPECT_EQ(host.StartAudio(), 1);
    EXPECT_FALSE(Fields(host).audioRunning.load());
    EXPECT_FALSE(AsioState().loaded);
    EXPECT_EQ(Fields(host).runningAudioSystem.load(), AudioSystemNone);
}

TEST_F(AsioHost, ADriverWhoseServerHasGoneFailsTheStart)
{
    ASSERT_TRUE(server.Start()) << server.log();
    CLiveLib host;
    ChoosePairs(host);
    server.Stop();
    EXPECT_EQ(host.StartAudio(), 1);
    EXPECT_FALSE(Fields(host).audioRunning.load());
}

// The JACK server killed mid-call: the host reports a lost input device
// while transmitting and a lost output device while playing (the panel then
// turns them off and says so), and the dead driver is let go in every case.
TEST_F(AsioHost, AServerThatGoesAwayWhileRunningIsALostAudioDevice)
{
    const struct {
        const char* name;
        bool transmitting, playing;
        std::vector<int> reported;
    } cases[] = {
        {"transmitting", true, false, {1}},
        {"playing", false, true, {0}},
        {"transmitting and playing", true, true, {1, 0}},
        {"receiving only", false, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackEngine::Reset();
        ASSERT_TRUE(server.Start()) << server.log();
        CLiveLib host;
        ChoosePairs(host);
        LoopbackEngine::Install(host);
        ASSERT_EQ(host.StartAudio(), 0);
        Fields(host).transmitting.store(c.transmitting);
        Fields(host).playing.store(c.playing);
        QSignalSpy lost(&host, &CLiveLib::OnAudioError);
        const int64_t before = LoopbackEngine::OutputFrames();
        ASSERT_TRUE(WaitFor([&] { return LoopbackEngine::OutputFrames() > before; }, kDeadlineMs));

        server.Stop();
        ASSERT_TRUE(WaitFor([&] { return !Fields(host).audioRunning.load(); }, kDeadlineMs));
        std::vector<int> reported;
        for (const QList<QVariant>& call : lost)
            reported.push_back(call.at(0).toInt());
        EXPECT_EQ(reported, c.reported);
        EXPECT_FALSE(AsioState().loaded);
        EXPECT_EQ(Fields(host).runningAudioSystem.load(), AudioSystemNone);
        Fields(host).transmitting.store(false);
        Fields(host).playing.store(false);
    }
}

} // namespace
