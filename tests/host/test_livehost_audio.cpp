// The host's audio device operations: the device descriptor is a value
// (copies are deep) that travels through queued connections, NewAudioIO and
// the station set the rates and the formats, and a start without a sound
// server says so.
#include "hostfixture.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using hosttest::Station;
using hosttest::WaitFor;

namespace {

TEST(DeviceChoice, ADeviceIsAValueThatTravelsQueued)
{
    ZuvoAudioDevice systemDefault(true);
    EXPECT_EQ(systemDefault.name, QStringLiteral("System default"));
    ASSERT_EQ(systemDefault.channels.size(), 2);
    EXPECT_EQ(systemDefault.channels[0].index, 0);
    EXPECT_EQ(systemDefault.channels[1].name, QStringLiteral("R"));
    EXPECT_TRUE(ZuvoAudioDevice(false).name.isEmpty());

    ZuvoAudioDevice copy = systemDefault;
    copy.channels[0].name = QStringLiteral("Changed");
    copy.sampleRates.append(48000);
    EXPECT_EQ(systemDefault.channels[0].name, QStringLiteral("L"));
    EXPECT_TRUE(systemDefault.sampleRates.isEmpty());

    CLiveLib host;
    ZuvoAudioDevice asio;
    asio.name = QStringLiteral("anything");
    asio.channels = {AudioChannel{2, QStringLiteral("In 3")}, AudioChannel{3, QStringLiteral("In 4")}};
    ASSERT_TRUE(QMetaObject::invokeMethod(&host, "NewAudioIO", Qt::QueuedConnection,
                                          Q_ARG(QString, QStringLiteral("ASIO:JACK")), Q_ARG(ZuvoAudioDevice, asio),
                                          Q_ARG(ZuvoAudioDevice, asio), Q_ARG(int, 2), Q_ARG(int, 1), Q_ARG(int, -1)));
    ASSERT_TRUE(WaitFor([&] { return Fields(host).driver == QStringLiteral("ASIO:JACK"); }));
    EXPECT_EQ(Fields(host).asioDriver, QStringLiteral("JACK"));
    EXPECT_EQ(Fields(host).inputDevice.name, QStringLiteral("JACK")); // an ASIO device is named after its driver
    ASSERT_EQ(Fields(host).inputDevice.channels.size(), 2);
    EXPECT_EQ(Fields(host).inputDevice.channels[1].name, QStringLiteral("In 4"));
    EXPECT_EQ(Fields(host).monoInput, 2);
    EXPECT_EQ(Fields(host).monoOutput.load(), 1);
    // ASIO formats: 32 bits, the devices' channel counts.
    EXPECT_EQ(Fields(host).inputSampleBits.load(), 32);
    EXPECT_EQ(Fields(host).inputChannels.load(), 2);
    EXPECT_EQ(Fields(host).settings.outputChannels, 2);
}

TEST(DeviceChoice, TheRatesFollowTheStationFromCdRateUp)
{
    const struct {
        int32_t stationRate;
        int32_t deviceRate;
    } cases[] = {{8000, 48000}, {32000, 48000}, {44100, 44100}, {48000, 48000}, {96000, 96000}};
    for (const auto& c : cases) {
        CLiveLib host;
        StationProfile station = Station(ProtocolRtp);
        station.sampleRate = c.stationRate;
        host.NewProfile(&station);
        // A driver name that is no ASIO driver here leaves the formats alone.
        host.NewAudioIO(QStringLiteral("Wasapi"), ZuvoAudioDevice(true), ZuvoAudioDevice(true), 0, 0, -1);
        EXPECT_EQ(Fields(host).settings.inputRate, c.deviceRate) << c.stationRate;
        EXPECT_EQ(Fields(host).settings.outputRate, c.deviceRate) << c.stationRate;
        EXPECT_EQ(Fields(host).asioDriver, QStringLiteral("Off"));
        EXPECT_EQ(Fields(host).inputFormat.sampleRate(), c.deviceRate);
        EXPECT_EQ(Fields(host).inputFormat.sampleSize(), 32);
        EXPECT_EQ(Fields(host).inputFormat.channelCount(), 2);
    }
}

// The reporter chooses the devices once and then one station after another:
// each station opens the devices at its rate (at 48 kHz below CD rate), and
// the engine is told the rate they run at.
TEST(DeviceChoice, EachStationChosenAfterTheDevicesSetsTheirRate)
{
    const struct {
        int32_t stationRate;
        int32_t deviceRate;
    } stations[] = {{48000, 48000}, {44100, 44100}, {16000, 48000}, {96000, 96000}, {44100, 44100}};
    CLiveLib host;
    host.NewAudioIO(QStringLiteral("Standard Windows"), ZuvoAudioDevice(true), ZuvoAudioDevice(true), 0, 0, -1);
    for (const auto& c : stations) {
        SCOPED_TRACE(c.stationRate);
        StationProfile station = Station(ProtocolRtp);
        station.sampleRate = c.stationRate;
        host.NewProfile(&station);
        EXPECT_EQ(Fields(host).inputFormat.sampleRate(), c.deviceRate);
        EXPECT_EQ(Fields(host).settings.inputRate, Fields(host).inputFormat.sampleRate());
        EXPECT_EQ(Fields(host).settings.outputRate, c.deviceRate);
    }
}

} // namespace

namespace {

// Each system claims tokens of its own, by case-sensitive tests: "Off",
// "Standard Windows" and no token toolkit audio, any text holding "Wasapi"
// the Wasapi client (exclusive when it holds "Exclusive"), "ASIO:" and a
// name that driver; no system claims any other text. Stored settings name a
// driver by its bare name: a stored text no other system claims reads as
// that driver, and a driver's token is stored as its name again.
TEST(DeviceChoice, EveryTokenNamesOneSystemAndStoredTextsReadAsBefore)
{
    struct Case {
        const char* stored;
        AudioSystem system;  // of the stored text read as a token
        const char* token;   // read from the stored text
        bool exclusive;
    };
    const Case cases[] = {
        {"", AudioSystemToolkit, "", false},
        {"Off", AudioSystemToolkit, "Off", false},
        {"Standard Windows", AudioSystemToolkit, "Standard Windows", false},
        {"Wasapi Shared Mode", AudioSystemWasapi, "Wasapi Shared Mode", false},
        {"Wasapi Exclusive Mode", AudioSystemWasapi, "Wasapi Exclusive Mode", true},
        {"My Wasapi", AudioSystemWasapi, "My Wasapi", false},
        {"off", AudioSystemAsio, "ASIO:off", false},
        {"standard windows", AudioSystemAsio, "ASIO:standard windows", false},
        {"WASAPI", AudioSystemAsio, "ASIO:WASAPI", false},
        {"JackRouter", AudioSystemAsio, "ASIO:JackRouter", false},
        {"ASIO:JackRouter", AudioSystemAsio, "ASIO:ASIO:JackRouter", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        const QString stored = QString::fromUtf8(c.stored);
        const QString token = StoredAudioToken(stored);
        EXPECT_EQ(token, QString::fromUtf8(c.token));
        EXPECT_EQ(AudioSystemOfToken(token), c.system);
        EXPECT_EQ(StoredAudioText(token), stored) << "stored as it was read";
        if (c.system == AudioSystemWasapi) {
            EXPECT_EQ(WasapiExclusive(token), c.exclusive);
        }
        if (c.system == AudioSystemAsio) {
            EXPECT_EQ(AsioDriverOfToken(token), stored);
        }
    }
    // A bare name is no system's token: it opens nothing and lists nothing.
    for (const char* text : {"off", "standard windows", "WASAPI", "JackRouter", "asio:JackRouter"})
        EXPECT_EQ(AudioSystemOfToken(QLatin1String(text)), AudioSystemNone) << text;
    CLiveLib host;
    host.NewAudioIO(QStringLiteral("JackRouter"), ZuvoAudioDevice(true), ZuvoAudioDevice(true), 0, 0, -1);
    EXPECT_EQ(Fields(host).asioDriver, QStringLiteral("Off"));
    EXPECT_TRUE(host.GetAudioDevices(0, QStringLiteral("JackRouter"), 0).isEmpty());
    EXPECT_NE(host.StartAudio(), 0);
    EXPECT_FALSE(Fields(host).audioRunning.load());
}

} // namespace

// No sound server answers (none runs for this test): the host says so, at
// start (what the main window shows) and at the press, instead of a
// sample-rate problem.
TEST(NoSoundServer, TheStartAndThePressSayThatNoSoundServerWasFound)
{
    const QByteArray before = qgetenv("PULSE_SERVER");
    QTemporaryDir nowhere;
    ASSERT_TRUE(nowhere.isValid());
    qputenv("PULSE_SERVER", QByteArray("unix:") + nowhere.filePath("no-server").toUtf8());
    const QString said = QStringLiteral("No sound server was found.\nStart the sound server (PulseAudio or PipeWire) "
                                        "and choose the audio devices again.");
    {
        CLiveLib host;
        StationProfile station = Station(ProtocolRtp, "127.0.0.1:5004");
        host.NewProfile(&station);
        EXPECT_EQ(host.Audio().AbsenceText(), said);
        const MicResult press = host.SetMicOn(true);
        EXPECT_EQ(press.answer, MicAnswer::Refused);
        EXPECT_EQ(press.message, said);
        EXPECT_FALSE(Fields(host).transmitting.load());
        host.SetMicOn(false);
    }
    if (before.isNull())
        qunsetenv("PULSE_SERVER");
    else
        qputenv("PULSE_SERVER", before);
}
