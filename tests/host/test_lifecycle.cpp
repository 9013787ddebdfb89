// The host object: what a fresh host holds, the engine's lifecycle with the
// settings record it fills and the parameters it hands over, the station
// switch, the option setters and the texts the engine points at.
// The engine's own records first: Qt's "slots" keyword would clash with them.
#include "engine/instance/livelib_internal.h"
#include "engine/signalling/rovad.h"

#include "hostfixture.h"
#include "engine/base/codectable.h"
#include "host/heartbeat/timerthread.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

using hosttest::Station;

namespace {

// Members are built in declaration order and destroyed in reverse. The scratch directory and store
// exist before the host that reads them, and the host is destroyed before them. Each test gets its
// own of all three.
class HostLifecycle : public ::testing::Test {
protected:
    // Gives null once a test has reset the host, so it stays callable after the host is gone.
    LiveLib* Engine() const { return host ? Fields(*host).engine : nullptr; }
    // The host reads the program's settings store it is handed: here an
    // empty scratch file of each test's own.
    QTemporaryDir scratch;
    QSettings store{scratch.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat};
    std::unique_ptr<CLiveLib> host = std::make_unique<CLiveLib>(&store);
};

// Checks what the constructor alone sets, with no engine started. The first check shows the
// constructor registers the host in TheLiveLib.
TEST_F(HostLifecycle, AFreshHostHoldsItsDefaults)
{
    const EngineSettings& s = Fields(*host).settings;
    EXPECT_EQ(TheLiveLib, host.get());
    EXPECT_EQ(Fields(*host).engine, nullptr);
    EXPECT_EQ(s.codec, 0);
    EXPECT_EQ(s.bitrate, 64000);
    EXPECT_EQ(s.protocol, ProtocolRtp);
    EXPECT_EQ(s.sampleRate.load(), 44100);
    EXPECT_EQ(s.channels, 1);
    EXPECT_EQ(s.jitterMs.load(), 100);
    EXPECT_EQ(s.inputRate, 48000);
    EXPECT_EQ(s.outputRate, 48000);
    EXPECT_EQ(s.outputChannels, 2);
    EXPECT_EQ(s.linkState.load(), 1);
    EXPECT_EQ(s.latencyMs, 80);
    EXPECT_EQ(s.sendCallback, &LiveLibSendCallback);
    EXPECT_EQ(s.profile, nullptr);
    // The echo-test account from the settings' defaults; no host is set.
    EXPECT_STREQ(s.server, "");
    EXPECT_STREQ(s.user, "tamsu");
    EXPECT_STREQ(s.password, "tirvaku");
    EXPECT_STREQ(s.mount, "tirvaku");
    EXPECT_STREQ(s.description, "Pelvu3");
    EXPECT_STREQ(s.streamTitle, "hello PC");

    const AudioParams& a = Fields(*host).audioParams;
    EXPECT_EQ(a.bandFrequency[0], 0);
    EXPECT_EQ(a.bandFrequency[2], 100);
    EXPECT_EQ(a.bandGain[2], 205);
    EXPECT_EQ(a.bandQ[2], 60);
    EXPECT_EQ(a.bandType[2], 0);
    EXPECT_EQ(a.gainOffset, -2);
    EXPECT_EQ(a.bandsOn, 0);
    EXPECT_EQ(a.processingOn, 1);
    EXPECT_EQ(Fields(*host).xtalkCompensation, 0);
    EXPECT_EQ(Fields(*host).headphoneGainDb, 0.0);
    EXPECT_EQ(Fields(*host).micGainDb, 0.0);
    EXPECT_EQ(Fields(*host).outputGainDb, -100.0);
    EXPECT_EQ(Fields(*host).rtpPortOption, 5004);
    EXPECT_EQ(Fields(*host).ownPresence, 1);
    EXPECT_EQ(Fields(*host).state.load(), LiveLinkIdle);
    EXPECT_EQ(Fields(*host).firstInputMs.load(), -1);
    EXPECT_EQ(Fields(*host).videoClockMs.load(), -1);
    EXPECT_TRUE(Fields(*host).ipv4BindAddress.isNull());
    EXPECT_FALSE(Fields(*host).networkInterface.isValid());
    // No engine and no socket: no datagram loop runs.
    EXPECT_EQ(Fields(*host).datagramThread, nullptr);
    EXPECT_NE(Fields(*host).playVideo, nullptr);
    EXPECT_EQ(Fields(*host).videoDecoder, nullptr);
    // The gate stays shut until an engine exists. The audio-slot and video-hook tests below rely
    // on this.
    EXPECT_FALSE(Fields(*host).engineGate.IsOpen());
}

// The account is read from the store when a host is built. So the first host is dropped, the keys
// are written, and a new host is made. The configured host gets ":5042" appended, while the
// password keeps its default.
TEST_F(HostLifecycle, TheEchoTestAccountComesFromItsSettingsKeys)
{
    host.reset();
    store.setValue(QStringLiteral("Services/EchoTestHost"), QStringLiteral("echo.example.test"));
    store.setValue(QStringLiteral("Services/EchoTestUser"), QStringLiteral("probe"));
    host = std::make_unique<CLiveLib>(&store);
    EXPECT_STREQ(Fields(*host).settings.server, "echo.example.test:5042");
    EXPECT_STREQ(Fields(*host).settings.user, "probe");
    EXPECT_STREQ(Fields(*host).settings.password, "tirvaku");
}

// --- StartEngine mode 0 without an engine: the record and the parameters ----

struct NewEngineCase {
    const char* name;
    const char* driver;
    const char* asioDriver;
    int32_t monoInput;
    int32_t expectedLatencyMs;
    int32_t expectedMonoSelect;
    int32_t expectedMonitorDelayFrames; // 48 kHz devices
};
// Lets gtest print the case name rather than the struct's raw bytes in failure output. The later
// PrintTo overloads do the same.
void PrintTo(const NewEngineCase& c, std::ostream* out) { *out << c.name; }


class NewEngine : public HostLifecycle, public ::testing::WithParamInterface<NewEngineCase> {};

// Mode 0 with no engine running makes one. The driver strings and mono input are written straight
// into the fields before the start, and they decide latency, mono select and monitor delay.
TEST_P(NewEngine, FillsTheRecordFromTheAudioChoice)
{
    const NewEngineCase& c = GetParam();
    Fields(*host).driver = QString::fromLatin1(c.driver);
    Fields(*host).asioDriver = QString::fromLatin1(c.asioDriver);
    Fields(*host).monoInput = c.monoInput;
    StationProfile station = Station(ProtocolRtp);
    host->NewProfile(&station);
    host->StartEngine(0);
    ASSERT_NE(Engine(), nullptr);
    EXPECT_EQ(Fields(*host).settings.latencyMs, c.expectedLatencyMs);
    EXPECT_EQ(Fields(*host).settings.monoInputSelect, c.expectedMonoSelect);
    EXPECT_EQ(Engine()->monitorDelay.load(), c.expectedMonitorDelayFrames);
    EXPECT_TRUE(Fields(*host).engineGate.IsOpen());
}

// An ASIO driver gives latency 0 and no monitor delay. Only the exact text "Wasapi shared" gives
// 20 ms and no delay. Lower-case "wasapi shared" falls back to 80 ms and 2400 frames, which is 50
// ms at 48 kHz. A monoInput of 0 becomes select 1, and other values pass through.
INSTANTIATE_TEST_SUITE_P(
    AudioChoices, NewEngine,
    ::testing::Values(NewEngineCase{"ToolkitAudio", "Standard Windows", "Off", 0, 80, 1, 2400},
                      NewEngineCase{"NoChoiceYet", "", "", 2, 80, 2, 2400},
                      NewEngineCase{"AsioDriver", "ASIO:Some ASIO card", "Some ASIO card", 3, 0, 3, 0},
                      NewEngineCase{"WasapiShared", "Wasapi shared", "Off", 1, 20, 1, 0},
                      NewEngineCase{"WasapiCaseMatters", "wasapi shared", "Off", 0, 80, 1, 2400}),
    [](const ::testing::TestParamInfo<NewEngineCase>& info) { return std::string(info.param.name); });

// Options and accounts set before the first start reach both the settings record and the engine's
// parameters when mode 0 makes the engine.
TEST_F(HostLifecycle, ANewEngineGetsTheOptionsAndAccountsOfTheHost)
{
    // By the checks below, the arguments are remote port 5010, the SIP domain, IPv6 on, DSCP 46,
    // session expiry 1800 and TCP transport, followed by two extra identities.
    host->SetNetworkOptions(5010, QStringLiteral("sip.example.test"), 1, 46, 1800, SipTransportTcp,
                            {QByteArray("second,sip.example.test,,alice,secret1"),
                             QByteArray("third,sip.example.test,,bob,secret2")});
    host->SetDefaultUser(QStringLiteral("reporter"), QStringLiteral("pw"), QStringLiteral("Reporter One"));
    Fields(*host).rtpTimeOut = 7;
    Fields(*host).sipTlsAnyCertificate = true;
    Fields(*host).returnStreamRecording = RecordMixSplit;
    Fields(*host).ipv4BindText = QByteArray("192.0.2.2");
    StationProfile station = Station(ProtocolSip, "studio@sip.example.test");
    // A station naming the default user takes the host's default account (reporter/pw) instead of
    // its own.
    snprintf(station.user, sizeof station.user, "Default user");
    station.clearMode = 1;
    host->NewProfile(&station);

    // The spy is attached before the start so it catches the LiveActive(true) emitted while the
    // engine is made.
    QSignalSpy active(host.get(), &CLiveLib::LiveActive);
    host->StartEngine(0);
    ASSERT_NE(Engine(), nullptr);
    const EngineSettings& s = Fields(*host).settings;
    EXPECT_EQ(s.remotePort.load(), 5010);
    EXPECT_EQ(s.interopProfile, 31);
    EXPECT_STREQ(s.userAgent, "ZuvoLiveSE(_4.2.1_)Linux");
    EXPECT_STREQ(s.sipDomain, "sip.example.test");
    EXPECT_STREQ(s.bindAddress, "192.0.2.2");
    EXPECT_STREQ(s.user, "reporter");
    EXPECT_STREQ(s.password, "pw");
    EXPECT_STREQ(s.displayName, "Reporter One");
    // Two identities are stored, yet the SIP context below counts 3 accounts, one more than were
    // passed.
    ASSERT_EQ(s.identityCount, 2);
    EXPECT_STREQ(s.identities[1], "third,sip.example.test,,bob,secret2");
    EXPECT_EQ(s.ebuAcipJitter, 0);
    EXPECT_EQ(s.meterAttackMs, 0);
    EXPECT_EQ(s.meterReleaseMs, 300);

    // The parameters reached the engine (and its SIP context).
    const LiveLib* lib = Engine();
    EXPECT_EQ(lib->sipParams[ParamSipIpv6], 1);
    EXPECT_EQ(lib->sipParams[ParamSipOwnDomain], 1);
    EXPECT_EQ(lib->sipParams[ParamClearMode], 1);
    EXPECT_EQ(lib->sipParams[ParamSipTransport], SipTransportTcp);
    EXPECT_EQ(lib->sipParams[ParamSipDscp], 46);
    EXPECT_EQ(lib->sipParams[ParamSipSessionExpires], 1800);
    EXPECT_EQ(lib->sipParams[ParamSipTlsAnyCertificate], 1);
    EXPECT_EQ(lib->noReturnSeconds.load(), 7);
    EXPECT_EQ(lib->recordMix.load(), RecordMixSplit);
    ASSERT_NE(lib->sip, nullptr);
    EXPECT_EQ(lib->sip->accountCount, 3);
    ASSERT_EQ(active.count(), 1);
    EXPECT_TRUE(active.at(0).at(0).toBool());
}

struct ProtocolParamCase {
    const char* name;
    int32_t protocol;
    bool noReturnSecondsSet;   // parameter 3 only for SIP kinds
    bool statisticsOff;        // parameter 17 set to 0 only for SRT
    bool liveActiveAtCreation; // never for the relay
};
void PrintTo(const ProtocolParamCase& c, std::ostream* out) { *out << c.name; }


class ParametersByProtocol : public HostLifecycle, public ::testing::WithParamInterface<ProtocolParamCase> {};

// rtpTimeOut 9 shows whether the timeout is forwarded. The spy is attached after NewProfile, so it
// counts only what the start emits.
TEST_P(ParametersByProtocol, FollowTheStationsLinkKind)
{
    const ProtocolParamCase& c = GetParam();
    Fields(*host).rtpTimeOut = 9;
    StationProfile station = Station(c.protocol);
    host->NewProfile(&station);
    QSignalSpy active(host.get(), &CLiveLib::LiveActive);
    host->StartEngine(0);
    ASSERT_NE(Engine(), nullptr);
    EXPECT_EQ(Engine()->noReturnSeconds.load(), c.noReturnSecondsSet ? 9 : 0);
    EXPECT_EQ(Engine()->senderStatisticsOn, c.statisticsOff ? 0 : 1);
    EXPECT_EQ(active.count(), c.liveActiveAtCreation ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    LinkKinds, ParametersByProtocol,
    ::testing::Values(ProtocolParamCase{"Rtp", ProtocolRtp, false, false, true},
                      ProtocolParamCase{"Sip", ProtocolSip, true, false, true},
                      ProtocolParamCase{"AvSip", ProtocolAvSip, true, false, true},
                      ProtocolParamCase{"Relay", ProtocolRelay, false, false, false},
                      ProtocolParamCase{"SrtSend", ProtocolSrtTx, false, true, true},
                      ProtocolParamCase{"SrtReceive", ProtocolSrtRx, false, true, true},
                      ProtocolParamCase{"Icecast", ProtocolIcecast, false, false, true}),
    [](const ::testing::TestParamInfo<ProtocolParamCase>& info) { return std::string(info.param.name); });

// Options changed while an engine runs are held back. A mode 0 start of the running engine
// restarts it in place with the old IPv6 flag and port 5004. Only a stop followed by a fresh start
// brings in 6000 and the new domain.
TEST_F(HostLifecycle, NetworkOptionsChangedWhileAnEngineRunsWaitForTheNextEngine)
{
    StationProfile station = Station(ProtocolSip, "studio@sip.example.test");
    host->NewProfile(&station);
    host->StartEngine(0);
    ASSERT_NE(Engine(), nullptr);
    EXPECT_EQ(Engine()->sipParams[ParamSipIpv6], 0);
    host->SetNetworkOptions(6000, QStringLiteral("other.example.test"), 1, 0, 0, 0, {});
    host->StartEngine(0); // a restart of the running engine
    EXPECT_EQ(Engine()->sipParams[ParamSipIpv6], 0);
    EXPECT_EQ(Fields(*host).settings.remotePort.load(), 5004);
    host->StopEngine();
    host->StartEngine(0);
    ASSERT_NE(Engine(), nullptr);
    EXPECT_EQ(Engine()->sipParams[ParamSipIpv6], 1);
    EXPECT_EQ(Fields(*host).settings.remotePort.load(), 6000);
    EXPECT_STREQ(Fields(*host).settings.sipDomain, "other.example.test");
}

// --- Modes 1 and 2, restart and stop ------------------------------------------

TEST_F(HostLifecycle, ARunningEngineIsRestartedUpdatedOrResetInPlace)
{
    StationProfile station = Station(ProtocolRtp);
    station.codec = CodecFollowCaller;
    host->NewProfile(&station);
    host->StartEngine(0);
    LiveLib* made = Engine();
    ASSERT_NE(made, nullptr);

    // Mode 1 keeps the same engine and puts the station's follow-caller codec back over the value
    // the poll left.
    Fields(*host).settings.codec = CodecL16; // as the poll leaves it when it follows the caller
    host->StartEngine(1);
    EXPECT_EQ(Engine(), made);
    EXPECT_EQ(Fields(*host).settings.codec, CodecFollowCaller);
    EXPECT_TRUE(Fields(*host).engineGate.IsOpen());

    // Mode 2 also keeps the engine and leaves the gate open.
    host->StartEngine(2);
    EXPECT_EQ(Engine(), made);
    EXPECT_TRUE(Fields(*host).engineGate.IsOpen());

    QSignalSpy status(host.get(), &CLiveLib::UpdateStatusLabel);
    Fields(*host).micMuted = true;
    // No terminator is copied, because after the restart only the first byte is read.
    memcpy(Fields(*host).statusText, "AB", 2);
    // Mode 0 on a running engine restarts it in place. The engine pointer stays the same, the mic
    // is unmuted, and the status text is cleared with one empty label emitted.
    host->StartEngine(0);
    EXPECT_EQ(Engine(), made);
    EXPECT_FALSE(Fields(*host).micMuted);
    EXPECT_EQ(Fields(*host).statusText[0], '\0');
    ASSERT_EQ(status.count(), 1);
    EXPECT_TRUE(status.at(0).at(0).toString().isEmpty());
}

// Modes 1 and 2 fall back to making an engine when none exists. Each round stops it so the next
// starts from nothing.
TEST_F(HostLifecycle, ModesOneAndTwoMakeAnEngineWhenNoneRuns)
{
    for (int mode : {1, 2}) {
        StationProfile station = Station(ProtocolRtp);
        host->NewProfile(&station);
        host->StartEngine(mode);
        EXPECT_NE(Engine(), nullptr) << "mode " << mode;
        host->StopEngine();
    }
}

// The spies are attached after the start, so they see only the stop: one LiveActive(false) and one
// status label.
TEST_F(HostLifecycle, StopEngineEndsItAndSaysSo)
{
    StationProfile station = Station(ProtocolRtp);
    host->NewProfile(&station);
    host->StartEngine(0);
    ASSERT_NE(Engine(), nullptr);
    QSignalSpy active(host.get(), &CLiveLib::LiveActive);
    QSignalSpy status(host.get(), &CLiveLib::UpdateStatusLabel);
    host->StopEngine();
    EXPECT_EQ(Engine(), nullptr);
    EXPECT_FALSE(Fields(*host).engineGate.IsOpen());
    ASSERT_EQ(active.count(), 1);
    EXPECT_FALSE(active.at(0).at(0).toBool());
    EXPECT_EQ(status.count(), 1);
    // A second stop finds nothing to end.
    host->StopEngine();
    EXPECT_EQ(Engine(), nullptr);
}

// LiveLibStart leaves its output null while the host's engine exists, so a second engine cannot be
// made beside it.
TEST_F(HostLifecycle, TheEngineIsOnePerProcess)
{
    StationProfile station = Station(ProtocolRtp);
    host->NewProfile(&station);
    host->StartEngine(0);
    ASSERT_NE(Engine(), nullptr);
    LiveLib* other = nullptr;
    LiveLibStart(&other);
    EXPECT_EQ(other, nullptr);
}

// Resetting the host clears TheLiveLib and ends the engine. The test ends the fresh engine itself,
// since no host owns it.
TEST_F(HostLifecycle, ADestroyedHostEndsItsEngineAndItsLoop)
{
    StationProfile station = Station(ProtocolRtp);
    host->NewProfile(&station);
    host->StartEngine(0);
    ASSERT_NE(Engine(), nullptr);
    host.reset();
    EXPECT_EQ(TheLiveLib, nullptr);
    // The engine is gone: a new one can be made in this process.
    LiveLib* next = nullptr;
    LiveLibStart(&next);
    EXPECT_NE(next, nullptr);
    LiveLibEnd(&next);
}

// --- The station switch -------------------------------------------------------

TEST_F(HostLifecycle, ARelayStationPlaysItsOneFormatWithTheRelayAccount)
{
    // NewProfile rewrites a relay station into one fixed format: codec 3, 48000 Hz, 48000 bitrate,
    // one frame, compMode 0 and the default user name. The account comes from SetRelayUser even
    // though a default user is also set.
    host->SetRelayUser(QStringLiteral("relayuser"), QStringLiteral("relaypw"), QStringLiteral("Relay Name"));
    host->SetDefaultUser(QStringLiteral("default"), QStringLiteral("dpw"), QStringLiteral("Default Name"));
    StationProfile station = Station(ProtocolRelay, "anything");
    station.codec = CodecG722;
    station.sampleRate = 16000;
    station.bitrate = 64000;
    station.frames = 4;
    station.compMode = CompComrex;
    snprintf(station.user, sizeof station.user, "someone");
    host->NewProfile(&station);
    EXPECT_EQ(Fields(*host).stationProfile.codec, 3);
    EXPECT_EQ(Fields(*host).stationProfile.sampleRate, 48000);
    EXPECT_EQ(Fields(*host).stationProfile.bitrate, 48000);
    EXPECT_EQ(Fields(*host).stationProfile.frames, 1);
    EXPECT_EQ(Fields(*host).stationProfile.compMode, 0);
    EXPECT_STREQ(Fields(*host).stationProfile.user, "Default user");
    // 100 is stored in both 16-bit halves: 100 | (100 << 16) = 6553700.
    EXPECT_EQ(StationJitterWord(Fields(*host).stationProfile), 100u | (100u << 16));
    EXPECT_STREQ(Fields(*host).settings.user, "relayuser");
    // The caller's record is untouched.
    EXPECT_EQ(station.codec, CodecG722);

    // The started engine's record carries the rewritten format, the whole jitter word in jitterMs,
    // and the relay credentials.
    host->StartEngine(0);
    ASSERT_NE(Engine(), nullptr);
    EXPECT_EQ(Fields(*host).settings.codec, 3);
    EXPECT_EQ(Fields(*host).settings.bitrate, 48000);
    EXPECT_EQ(Fields(*host).settings.sampleRate.load(), 48000);
    EXPECT_EQ(Fields(*host).settings.jitterMs.load(), int32_t(100u | (100u << 16)));
    EXPECT_STREQ(Fields(*host).settings.user, "relayuser");
    EXPECT_STREQ(Fields(*host).settings.password, "relaypw");
}

struct ProfileCase {
    const char* name;
    int32_t sampleRate;
    uint8_t channels;
    uint8_t codec;
    int32_t expectedDeviceRate;
    int32_t expectedChannels;
    int32_t expectedCodec;
};
void PrintTo(const ProfileCase& c, std::ostream* out) { *out << c.name; }


class StationSwitch : public HostLifecycle, public ::testing::WithParamInterface<ProfileCase> {};

// NewProfile alone, without an engine, points settings.profile at the host's own copy and derives
// the device rates, channels and codec.
TEST_P(StationSwitch, SetsTheRecordsFormats)
{
    const ProfileCase& c = GetParam();
    StationProfile station = Station(ProtocolRtp);
    station.sampleRate = c.sampleRate;
    station.channels = c.channels;
    station.codec = c.codec;
    host->NewProfile(&station);
    EXPECT_EQ(Fields(*host).settings.profile, &Fields(*host).stationProfile);
    EXPECT_EQ(Fields(*host).settings.inputRate, c.expectedDeviceRate);
    EXPECT_EQ(Fields(*host).settings.outputRate, c.expectedDeviceRate);
    EXPECT_EQ(Fields(*host).settings.sampleRate.load(), c.sampleRate);
    EXPECT_EQ(Fields(*host).settings.channels, c.expectedChannels);
    EXPECT_EQ(Fields(*host).settings.codec, c.expectedCodec);
}

// Device rates follow the station for 48000 and 44100, but 32000 runs the devices at 48000. A
// channel or codec byte of 255 becomes -1 in the settings.
INSTANTIATE_TEST_SUITE_P(
    Formats, StationSwitch,
    ::testing::Values(ProfileCase{"Rate48000", 48000, 2, CodecL16, 48000, 2, CodecL16},
                      ProfileCase{"Rate44100", 44100, 1, CodecL16, 44100, 1, CodecL16},
                      ProfileCase{"Rate32000RunsDevicesAt48000", 32000, 1, CodecG722, 48000, 1, CodecG722},
                      ProfileCase{"NoneIsMinusOne", 48000, 255, 255, 48000, -1, -1}),
    [](const ::testing::TestParamInfo<ProfileCase>& info) { return std::string(info.param.name); });

// The default account is chosen by the station's user name, matched regardless of case ("dEFAULT
// uSER"). A station with its own user leaves displayName null.
TEST_F(HostLifecycle, TheDefaultUserStationTakesTheDefaultAccount)
{
    host->SetDefaultUser(QStringLiteral("dflt"), QStringLiteral("dpw"), QStringLiteral("Shown"));
    StationProfile own = Station(ProtocolSip, "a@b.test");
    snprintf(own.user, sizeof own.user, "ownuser");
    host->NewProfile(&own);
    EXPECT_EQ(Fields(*host).settings.displayName, nullptr);
    StationProfile deflt = Station(ProtocolSip, "a@b.test");
    snprintf(deflt.user, sizeof deflt.user, "dEFAULT uSER");
    host->NewProfile(&deflt);
    EXPECT_STREQ(Fields(*host).settings.user, "dflt");
    EXPECT_STREQ(Fields(*host).settings.password, "dpw");
    EXPECT_STREQ(Fields(*host).settings.displayName, "Shown");
}

// NewProfile on a running engine restarts it in place. The engine stays the same, the new channel
// count applies and the gate stays open.
TEST_F(HostLifecycle, ANewStationRestartsARunningEngine)
{
    StationProfile first = Station(ProtocolRtp);
    host->NewProfile(&first);
    host->StartEngine(0);
    LiveLib* made = Engine();
    ASSERT_NE(made, nullptr);
    StationProfile second = Station(ProtocolRtp);
    second.channels = 2;
    QSignalSpy status(host.get(), &CLiveLib::UpdateStatusLabel);
    host->NewProfile(&second);
    EXPECT_EQ(Engine(), made);
    EXPECT_EQ(status.count(), 1); // the restart cleared the status characters
    EXPECT_EQ(Fields(*host).settings.channels, 2);
    EXPECT_TRUE(Fields(*host).engineGate.IsOpen());
}

// --- Setters and the texts the engine points at ------------------------------

TEST_F(HostLifecycle, AccountTextsStayWhereTheEnginePointsWhileTheyChange)
{
    // The engine keeps the pointers read below, so the setters copy new text into the same buffers
    // rather than moving them.
    StationProfile station = Station(ProtocolSip, "a@b.test");
    snprintf(station.user, sizeof station.user, "Default user");
    host->SetDefaultUser(QStringLiteral("first"), QStringLiteral("one"), QStringLiteral("First"));
    host->NewProfile(&station);
    host->StartEngine(0);
    ASSERT_NE(Engine(), nullptr);
    const char* user = Fields(*host).settings.user;
    const char* password = Fields(*host).settings.password;
    host->SetDefaultUser(QStringLiteral("second-and-much-longer-user"), QStringLiteral("two"), QString());
    EXPECT_EQ(Fields(*host).settings.user, user);
    EXPECT_EQ(Fields(*host).settings.password, password);
    EXPECT_STREQ(user, "second-and-much-longer-user");
    EXPECT_STREQ(password, "two");

    // After SetRelayUser the settings point at the relay text, whose buffer then keeps its address
    // too. A 300-character name is cut to kStationTextSize - 1 characters plus the terminator.
    host->SetRelayUser(QStringLiteral("r"), QStringLiteral("rp"), QStringLiteral("R"));
    EXPECT_STREQ(Fields(*host).settings.user, "r");
    const char* relay = Fields(*host).settings.user;
    host->SetRelayUser(QString(300, QLatin1Char('x')), QStringLiteral("rp"), QStringLiteral("R"));
    EXPECT_EQ(Fields(*host).settings.user, relay);
    EXPECT_EQ(strlen(relay), size_t(kStationTextSize - 1));
}

// Unlike the network options, crosstalk compensation is pushed into the running engine's
// invertLeft straight away.
TEST_F(HostLifecycle, TheCrosstalkCompensationReachesARunningEngineAtOnce)
{
    StationProfile station = Station(ProtocolRtp);
    host->NewProfile(&station);
    host->StartEngine(0);
    ASSERT_NE(Engine(), nullptr);
    EXPECT_EQ(Engine()->invertLeft.load(), 0);
    host->SetXTalkCompensation(true);
    EXPECT_EQ(Fields(*host).xtalkCompensation, 1);
    EXPECT_EQ(Engine()->invertLeft.load(), 1);
}

// Needs an interface named "lo". Choosing it sets the IPv4 and IPv6 loopback bind addresses, and
// -1 resets both to the any addresses and leaves no interface chosen.
TEST_F(HostLifecycle, SelectInterfaceTakesTheInterfacesAddressesOrTheAnyAddresses)
{
    const QNetworkInterface loopback = QNetworkInterface::interfaceFromName(QStringLiteral("lo"));
    ASSERT_TRUE(loopback.isValid());
    host->SelectInterface(loopback.index());
    EXPECT_EQ(Fields(*host).networkInterface.index(), loopback.index());
    EXPECT_EQ(Fields(*host).ipv4BindAddress, QHostAddress(QHostAddress::LocalHost));
    EXPECT_EQ(Fields(*host).ipv4BindText, QByteArray("127.0.0.1"));
    EXPECT_EQ(Fields(*host).ipv6BindAddress, QHostAddress(QHostAddress::LocalHostIPv6));
    host->SelectInterface(-1);
    EXPECT_EQ(Fields(*host).ipv4BindAddress, QHostAddress(QHostAddress::AnyIPv4));
    EXPECT_EQ(Fields(*host).ipv6BindAddress, QHostAddress(QHostAddress::AnyIPv6));
    EXPECT_FALSE(Fields(*host).networkInterface.isValid());
    // The texts of the interface chosen before stay.
    EXPECT_EQ(Fields(*host).ipv4BindText, QByteArray("127.0.0.1"));
}

// SetPollInterval also zeroes both countdowns and sets lastEvent to -2. ResetAvTimes returns all
// five time marks to -1, the value a fresh host holds for firstInputMs and videoClockMs.
TEST_F(HostLifecycle, PollIntervalAndTimeMarksReset)
{
    HostTestAccess fields(*host);
    fields.keepAliveCountdownMs = 300;
    fields.sipCountdownMs = 900;
    fields.lastEvent = 7;
    host->SetPollInterval(100);
    EXPECT_EQ(fields.pollIntervalMs, 100);
    EXPECT_EQ(fields.keepAliveCountdownMs, 0);
    EXPECT_EQ(fields.sipCountdownMs, 0);
    EXPECT_EQ(fields.lastEvent, -2);
    for (std::atomic<int64_t>* mark : {&fields.firstVideoMs, &fields.videoClockMs, &fields.encodedVideoMs,
                                       &fields.firstInputMs, &fields.lastInputMs})
        mark->store(1234);
    host->ResetAvTimes();
    for (std::atomic<int64_t>* mark : {&fields.firstVideoMs, &fields.videoClockMs, &fields.encodedVideoMs,
                                       &fields.firstInputMs, &fields.lastInputMs})
        EXPECT_EQ(mark->load(), -1);
}

// --- Error texts ----------------------------------------------------------------

struct ErrorCase {
    int32_t protocol;
    int code;
    const char* text;
};

// The text depends on settings.protocol as well as the code. Icecast and Shoutcast have their own
// texts for -19 to -11, while -19 under SIP falls back to "Connect error: -19". Server texts
// insert the given name, so -14 gives "Can not logon to: srv" followed by the number.
TEST_F(HostLifecycle, ErrorTextsByLinkKind)
{
    const ErrorCase cases[] = {
        {ProtocolIcecast, -19, "Unsupported settings."},
        {ProtocolShoutcast, -16, "Error in metadata."},
        {ProtocolIcecast, -15, "Not enough memory."},
        {ProtocolIcecast, -14, "Can not logon to: srv\nError nr:-14"},
        {ProtocolIcecast, -13, "Can not logon to: srv\nError nr:-13"},
        {ProtocolIcecast, -11, "Wrong parameter in server settings."},
        {ProtocolIcecast, -3, "Connect error: -3"},
        {ProtocolSip, -8, "Codec busy."},
        {ProtocolRtp, -7, "Codec refused."},
        {ProtocolSip, -6, "No response from server: srv\nMay be shut down ?"},
        {ProtocolSip, -5, "Can not Register to SIP server.\nUsername or password wrong ?"},
        {ProtocolSip, -4, "No answer."},
        {ProtocolSip, -1, "Connect error: -1"},
        {ProtocolSip, -19, "Connect error: -19"},
    };
    for (const ErrorCase& c : cases) {
        Fields(*host).settings.protocol = c.protocol;
        EXPECT_EQ(host->ErrorText(c.code, QStringLiteral("srv")), QString::fromLatin1(c.text))
            << "protocol " << c.protocol << " code " << c.code;
    }
}

// --- The audio slots and the video hook ----------------------------------------

TEST_F(HostLifecycle, TheAudioSlotsPassTheGateOnlyWhileAnEngineRuns)
{
    // The block holds 960 32-bit values, and its size is passed in bytes (3840).
    int32_t block[2 * 480] = {};
    EXPECT_EQ(host->DeviceSlots().AudioInputBuffer(block, int(sizeof block), 0), int(sizeof block)); // no engine: taken
    EXPECT_EQ(host->DeviceSlots().AudioOutputBuffer(block, int(sizeof block)), 0);
    StationProfile station = Station(ProtocolRtp);
    host->NewProfile(&station);
    host->StartEngine(0);
    ASSERT_NE(Engine(), nullptr);
    // With an engine but audioRunning false, both slots give 0. Only when audio runs does input
    // take the whole block and output return data. A stop returns both slots to the no-engine
    // answers.
    EXPECT_EQ(host->DeviceSlots().AudioInputBuffer(block, int(sizeof block), 0), 0); // audio not running
    EXPECT_EQ(host->DeviceSlots().AudioOutputBuffer(block, int(sizeof block)), 0);
    Fields(*host).audioRunning.store(true);
    EXPECT_EQ(host->DeviceSlots().AudioInputBuffer(block, int(sizeof block), 0), int(sizeof block));
    EXPECT_GT(host->DeviceSlots().AudioOutputBuffer(block, int(sizeof block)), 0);
    host->StopEngine();
    EXPECT_EQ(host->DeviceSlots().AudioInputBuffer(block, int(sizeof block), 0), int(sizeof block));
    EXPECT_EQ(host->DeviceSlots().AudioOutputBuffer(block, int(sizeof block)), 0);
}

TEST_F(HostLifecycle, TheVideoHookTakesUnitsOnlyWhileAnEngineAndAudioRun)
{
    const uint8_t unit[] = {0, 0, 0, 2, 0x65, 0x88};
    // With no engine, the free callback reports the whole unit as taken.
    EXPECT_EQ(VideoEncoderOutputCallback(unit, int(sizeof unit), 1000000), int(sizeof unit));
    StationProfile station = Station(ProtocolAvRtp);
    host->NewProfile(&station);
    host->StartEngine(0);
    ASSERT_NE(Engine(), nullptr);
    // With an engine but no running audio, the unit is refused and no time is marked. Once audio
    // runs, it is taken and encodedVideoMs becomes the timestamp over 1000, so 2000000 gives 2000.
    EXPECT_EQ(host->VideoEncoderOutput(unit, int(sizeof unit), 1000000), 0);
    EXPECT_EQ(Fields(*host).encodedVideoMs.load(), -1);
    Fields(*host).audioRunning.store(true);
    EXPECT_EQ(host->VideoEncoderOutput(unit, int(sizeof unit), 2000000), int(sizeof unit));
    EXPECT_EQ(Fields(*host).encodedVideoMs.load(), 2000);
}

// --- The datagram loop's thread ---------------------------------------------

TEST_F(HostLifecycle, TheDatagramLoopThreadStopsAndStartsAgain)
{
    // false with no thread leaves it null, and true makes and starts one. A second true keeps the
    // same object, still running.
    host->setWorkerPendingThread(false);
    EXPECT_EQ(Fields(*host).datagramThread, nullptr);
    host->setWorkerPendingThread(true);
    ASSERT_NE(Fields(*host).datagramThread, nullptr);
    SocketWaitThread* thread = Fields(*host).datagramThread;
    host->setWorkerPendingThread(true); // already on: the same thread
    EXPECT_EQ(Fields(*host).datagramThread, thread);
    EXPECT_TRUE(thread->Running());
}

// The loop runs while an engine or a socket set exists and winds down after both are gone. The
// wind-down is not immediate, hence WaitFor.
TEST_F(HostLifecycle, TheDatagramLoopTicksOnlyWhileAnEngineOrASocketIsThere)
{
    auto ticking = [&] { return Fields(*host).datagramThread && Fields(*host).datagramThread->Running(); };
    StationProfile station = Station(ProtocolRtp);
    host->NewProfile(&station);
    EXPECT_FALSE(ticking());
    host->StartEngine(EngineStartMake);
    ASSERT_NE(Engine(), nullptr);
    EXPECT_TRUE(ticking());
    host->StopEngine();
    EXPECT_TRUE(hosttest::WaitFor([&] { return !ticking(); }));

    // A link's socket without an engine: the loop drains it.
    ASSERT_EQ(host->OpenSocketSet({QHostAddress(QHostAddress::LocalHost)}, 0), QString());
    EXPECT_TRUE(ticking());
    host->CloseSockets();
    EXPECT_TRUE(hosttest::WaitFor([&] { return !ticking(); }));

    // Sockets outlive the engine: the loop runs until both are gone, and a
    // start right after the stop is never lost.
    host->StartEngine(EngineStartMake);
    ASSERT_EQ(host->OpenSocketSet({QHostAddress(QHostAddress::LocalHost)}, 0), QString());
    host->StopEngine();
    EXPECT_TRUE(ticking());
    // Twenty rapid close, start and stop rounds check that a start arriving as the loop winds down
    // leaves it ticking.
    for (int i = 0; i < 20; ++i) {
        host->CloseSockets();
        host->StartEngine(EngineStartMake);
        EXPECT_TRUE(ticking());
        host->StopEngine();
    }
    // After the last stop, with the sockets already closed, nothing keeps the loop alive.
    EXPECT_TRUE(hosttest::WaitFor([&] { return !ticking(); }));
}

} // namespace
