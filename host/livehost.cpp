// The host object: construction and destruction, the engine's lifecycle with
// the exact filling of the settings record, the station switch, the option
// setters, the datagram loop's thread, and the gate the audio slots pass.
#include "host/livehost.h"


#include "engine/base/codectable.h"
#include "engine/base/engineparam.h"
#include "engine/base/protocolcode.h"
#include "engine/base/trace.h"
#include "host/links/addressresolve.h"
#include "host/services/serviceendpoints.h"
#include "host/useragent.h"
#include "host/userquestion/userquestion.h"

#include <QMetaObject>

#include <cstring>
#include <shared_mutex>
#include <strings.h>

CLiveLib* TheLiveLib = nullptr;

namespace {

// Send filter defaults of a fresh host: the third band's frequency, gain and
// Q as the send processing reads them (Hz, tenths of a dB, tenths).
constexpr uint16_t kThirdBandFrequency = 100;
constexpr int16_t kThirdBandGain = 205;
constexpr uint16_t kThirdBandQ = 60;
constexpr int32_t kDefaultGainOffset = -2;

// Output latency targets of the engine's local monitor, in ms.
constexpr int32_t kMonitorLatencyMs = 80;
constexpr int32_t kOldWindowsMonitorLatencyMs = 120;

constexpr int32_t kDeviceRate = 48000;
constexpr int32_t kLowestDeviceRate = 44100; // stations below it run the devices at kDeviceRate
constexpr int32_t kDefaultJitterMs = 100;

// The relay service's jitter allowance whatever the station says (its
// format is the send format's rule, session/sendformat.h).
constexpr uint16_t kRelayJitterMs = 100;

const char kDefaultUserName[] = "Default user";

// The older systems that needed a longer monitor latency do not exist here.
bool SystemIsWindowsXpOrVista()
{
    return false;
}

bool IsDefaultUser(const char* user)
{
    return user && strcasecmp(user, kDefaultUserName) == 0;
}

} // namespace

CLiveLib::CLiveLib(QSettings* settingsStore, QObject* parent) : QObject(parent), settingsStore(settingsStore)
{
    RegisterLinkStateTypes();
    audioParams.bandFrequency[2] = kThirdBandFrequency;
    audioParams.bandGain[2] = kThirdBandGain;
    audioParams.bandQ[2] = kThirdBandQ;
    audioParams.gainOffset = kDefaultGainOffset;
    audioParams.bandsOn = 0;
    audioParams.processingOn = 1;

    settings.protocol = ProtocolRtp;
    settings.jitterMs = kDefaultJitterMs;
    settings.inputRate = kDeviceRate;
    settings.outputRate = kDeviceRate;
    settings.outputChannels = 2;
    settings.linkState = LinkWaiting;
    settings.latencyMs = SystemIsWindowsXpOrVista() ? kOldWindowsMonitorLatencyMs : kMonitorLatencyMs;
    settings.sendCallback = LiveLibSendCallback;
    settings.sendContext = &link_;

    // The echo-test account until a station is applied.
    const ServiceEndpoints services = ReadServiceEndpoints(settingsStore);
    echoServer.Set(services.echoTestServer);
    echoUser.Set(services.echoTestUser);
    echoPassword.Set(services.echoTestPassword);
    echoMount.Set(services.echoTestMount);
    echoDescription.Set(services.echoTestDescription);
    echoStreamTitle.Set(services.echoTestStreamTitle);
    settings.server = echoServer.c_str();
    settings.user = echoUser.c_str();
    settings.password = echoPassword.c_str();
    settings.mount = echoMount.c_str();
    settings.description = echoDescription.c_str();
    settings.streamTitle = echoStreamTitle.c_str();

    engineUserAgent = ProgramUserAgent();

    // The device choice reaches NewAudioIO through queued connections too.
    RegisterAudioDeviceType();
    TheLiveLib = this;
}

CLiveLib::~CLiveLib()
{
    // The audio devices stop first: their callbacks enter the engine.
    StopAudio();
    player_.StopVideoPlayback();
    // The loop's thread is joined before anything it touches goes.
    link_.setWorkerPendingThread(false);
    recorder_.CloseRecorder();
    session_.End();
    link_.CloseSockets();
    if (TheLiveLib == this)
        TheLiveLib = nullptr;
}

// --- Engine lifecycle -------------------------------------------------------

void CLiveLib::HandGains()
{
    LiveLibSetAudioParams(&engine, audioParams, 0.0, 0.0, xtalkCompensation);
    LiveLibSetOutputGain(&engine, outputGainDb);
    if (!micMuted)
        LiveLibSetMicGain(&engine, micGainDb, micGainDb);
    const double headphone = headphoneMuted ? kMutedDb : headphoneGainDb;
    LiveLibSetHeadphoneGain(&engine, headphone, headphone);
}

void CLiveLib::SetAccount(const EngineText& user, const EngineText& password, const EngineText& displayName)
{
    settings.user = user.c_str();
    settings.password = password.c_str();
    settings.displayName = displayName.c_str();
}

void CLiveLib::StartEngine(int mode)
{
    session_.Start(mode, *this);
}

void CLiveLib::StopEngine()
{
    session_.Stop(*this);
}

void CLiveLib::EngineStarting()
{
    call_.ClearStatusText();
    Q_EMIT UpdateStatusLabel(QString());
    micMuted = false;
    if (engine)
        LiveLibSetMicGain(&engine, micGainDb, micGainDb);
}

void CLiveLib::PrepareNewEngine()
{
    // The station was chosen while the devices ran on at another rate: now
    // that they are stopped they open at its own.
    if (deviceRatePending && !audio_.Running()) {
        TakeStationDeviceRates();
        SetupAudioFormat();
    }
}

NewEngineChoices CLiveLib::ChoicesForNewEngine()
{
    NewEngineChoices choices;
    choices.latencyMs =
        audio_.MonitorLatencyMs(SystemIsWindowsXpOrVista() ? kOldWindowsMonitorLatencyMs : kMonitorLatencyMs);
    choices.monoInputSelect = audio_.MonoInput() != 0 ? audio_.MonoInput() : 1;
    choices.userAgent = engineUserAgent.constData();
    choices.remotePort = rtpPortOption;
    const bool relay = stationProfile.protocol == ProtocolRelay;
    choices.user = (relay ? relayUser : defaultUser).c_str();
    choices.password = (relay ? relayPassword : defaultPassword).c_str();
    choices.displayName = (relay ? relayDisplayName : defaultDisplayName).c_str();
    choices.sipDomain = defaultSipServer.toStdString();
    for (const QByteArray& identity : extraIdentities)
        choices.identities.push_back(identity.toStdString());
    choices.bindAddress = link_.EngineBindText().toStdString();
    return choices;
}

void CLiveLib::TuneNewEngine()
{
    const int32_t protocol = settings.protocol;
    LiveLibSetParam(&engine, ParamSipIpv6, ipv6Option);
    LiveLibSetParam(&engine, ParamSipOwnDomain, IsDefaultUser(stationProfile.user) ? 1 : 0);
    LiveLibSetParam(&engine, ParamClearMode, stationProfile.clearMode);
    LiveLibSetParam(&engine, ParamSipTransport, sipTransport);
    LiveLibSetParam(&engine, ParamSipTlsAnyCertificate, sipTlsAnyCertificate ? 1 : 0);
    LiveLibSetParam(&engine, ParamSipRefuseDirectCalls, refuseDirectCalls ? 1 : 0);
    LiveLibSetParam(&engine, ParamSipDscp, sipDscp);
    LiveLibSetParam(&engine, ParamSipSessionExpires, sessionTimer);
    LiveLibSetParam(&engine, ParamSipKeepAliveSeconds, sipKeepAliveSeconds);
    LiveLibSetParam(&engine, ParamSipRegisterSeconds, sipRegisterSeconds);
    if (IsSrtProtocol(protocol))
        LiveLibSetParam(&engine, ParamStatisticsExtension, 0);
    if (IsSipProtocol(protocol))
        LiveLibSetParam(&engine, ParamNoReturnSeconds, rtpTimeOut);
    LiveLibSetParam(&engine, ParamRecordMix, returnStreamRecording);
    if (!audio_.MonitorDelayed())
        LiveLibSetParam(&engine, ParamMonitorDelayMs, 0);
    HandGains();
}

void CLiveLib::EngineMade()
{
    link_.UpdateDatagramLoop();
    Q_EMIT EngineRunning(true);

    const int32_t protocol = settings.protocol;
    if (protocol == ProtocolSip && subscribePresence) {
        QStringList names;
        Q_EMIT getSubscriptionNames(&names, QString::fromUtf8(settings.server ? settings.server : ""));
        if (!names.isEmpty()) {
            std::vector<QByteArray> copies;
            copies.reserve(size_t(names.size()));
            std::vector<const char*> list;
            for (const QString& name : names) {
                copies.push_back(name.toUtf8());
                list.push_back(copies.back().constData());
            }
            list.push_back(nullptr);
            LiveLibSetPresence(&engine, ownPresence);
            LiveLibSetSubscriptions(&engine, list.data()); // the engine keeps copies of its own
        }
    }
    if (protocol != ProtocolRelay)
        Q_EMIT LiveActive(true);
}

void CLiveLib::EngineEnded(bool hadEngine)
{
    if (hadEngine) {
        link_.UpdateDatagramLoop();
        Q_EMIT EngineRunning(false);
    }
    call_.ClearStatusText();
    Q_EMIT UpdateStatusLabel(QString());
    Q_EMIT LiveActive(false);
}

void CLiveLib::NewProfile(StationProfile* profile)
{
    if (!profile)
        return;
    // A station chosen while a connect runs would change the record under
    // it: it waits, and Connect takes it as it ends.
    if (link_.Busy()) {
        heldProfile = *profile;
        profileHeld = true;
        return;
    }
    // The device threads read the record's formats: they wait outside while
    // it changes under a running engine.
    EngineGateClosed<LiveLib> closed(engineGate, engine);
    stationProfile = *profile;
    if (stationProfile.protocol == ProtocolRelay) {
        stationProfile.extraJitterMs = kRelayJitterMs;
        stationProfile.dynamicJitter = kRelayJitterMs;
        snprintf(stationProfile.user, sizeof stationProfile.user, "%s", kDefaultUserName);
        settings.user = relayUser.c_str();
    } else if (!IsDefaultUser(stationProfile.user)) {
        settings.displayName = nullptr;
    } else {
        SetAccount(defaultUser, defaultPassword, defaultDisplayName);
    }
    settings.profile = &stationProfile;
    // Before the device rates: a relay station's rate is the relay's.
    session_.TakeSendFormat(SendFormatMoment::StationChosen);
    TakeStationDeviceRates();
    // The devices open at the station's rate (or at the nearest one they
    // take, which the engine is then told): a device left at another rate
    // than the engine's would change the pitch of everything sent.
    SetupAudioFormat();
    if (engine)
        StartEngine(EngineStartMake);
}

void CLiveLib::TakeStationDeviceRates()
{
    const int32_t deviceRate = stationProfile.sampleRate < kLowestDeviceRate ? kDeviceRate : stationProfile.sampleRate;
    if (audio_.Running()) {
        deviceRatePending = settings.inputRate != deviceRate || settings.outputRate != deviceRate;
        return;
    }
    deviceRatePending = false;
    settings.inputRate = deviceRate;
    settings.outputRate = deviceRate;
}

// --- Options ----------------------------------------------------------------

void CLiveLib::SetNetworkOptions(int rtpPort, const QString& sipServer, int ipv6, int dscp, int sessionSeconds,
                                 int transport, const QList<QByteArray>& identities)
{
    rtpPortOption = rtpPort;
    defaultSipServer = sipServer.toLatin1();
    ipv6Option = ipv6;
    sipDscp = dscp;
    sessionTimer = sessionSeconds;
    sipTransport = transport;
    extraIdentities = identities;
}

void CLiveLib::SetRelayUser(const QString& user, const QString& password, const QString& displayName)
{
    relayUser.Set(user.toUtf8());
    relayPassword.Set(password.toUtf8());
    relayDisplayName.Set(displayName.toUtf8());
    SetAccount(relayUser, relayPassword, relayDisplayName);
}

void CLiveLib::SetDefaultUser(QString user, QString password, QString displayname)
{
    defaultUser.Set(user.toUtf8());
    defaultPassword.Set(password.toUtf8());
    defaultDisplayName.Set(displayname.toUtf8());
    if (IsDefaultUser(stationProfile.user))
        SetAccount(defaultUser, defaultPassword, defaultDisplayName);
}

void CLiveLib::SetXTalkCompensation(bool on)
{
    xtalkCompensation = on ? 1 : 0;
    if (engine)
        LiveLibSetAudioParams(&engine, audioParams, 0.0, 0.0, xtalkCompensation);
}

void CLiveLib::LaterOnGuiThread(std::function<void()> work)
{
    QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
}

void CLiveLib::FreesMedia()
{
    StopVideo();
    StopAudio();
    StopEngine();
}

void CLiveLib::LinkEndsMutedMic()
{
    if (micMuted)
        call_.SetMicOn(false);
}

void CLiveLib::LinkTakesHeldStation()
{
    // A station chosen meanwhile (ending a link lets the station list make
    // the station current that a link brought during the broadcast) is the
    // one the windows show from now on.
    if (!profileHeld)
        return;
    profileHeld = false;
    StationProfile chosen = heldProfile;
    NewProfile(&chosen);
}

bool CLiveLib::LinkTakesOtherPort(int wished, int other)
{
    UserQuestion question;
    question.icon = UserQuestion::Icon::Warning;
    question.title = tr("Port in use");
    question.text = tr("Port %1 is in use by another program.\n"
                       "The studio sends its audio to port %1: on another port it does not arrive unless the "
                       "studio sends there too.\n\n"
                       "Close the other program and press again, or listen on port %2.")
                        .arg(wished)
                        .arg(other);
    question.cancelButton = true;
    question.buttons << tr("Listen on port %1").arg(other);
    return AskUser(question) == 1;
}

void CLiveLib::CallPresenceHeard(const presence* entries, int32_t count)
{
    const PeerPresences peers = PeerPresencesOf(entries, count);
    if (!peers.isEmpty())
        Q_EMIT displayPresence(peers);
}

// The engine's send callback: what the engine sends goes out on the link
// part of the host that filled the record.
int LiveLibSendCallback(const char* data, int32_t length, EngineSettings* settings)
{
    if (auto* link = settings ? static_cast<HostLink*>(settings->sendContext) : nullptr)
        link->SendPacket(data, length);
    return 0;
}

bool CLiveLib::EngineInUse() const
{
    return call_.Status().State() != LiveLinkIdle || call_.Status().Transmitting() || player_.playing.load();
}

void CLiveLib::RecorderFreesEngine()
{
    if (!EngineInUse())
        StopEngine();
}

void CLiveLib::RecorderKept(const QString& fileName)
{
    if (!player_.playing.load() && autoLoadRecording)
        LoadPlayFile(fileName);
}

void CLiveLib::ResetAvTimes()
{
    firstVideoMs.store(-1);
    videoClockMs.store(-1);
    encodedVideoMs.store(-1);
    audio_.ResetInputMarks();
}

// --- Slots that do nothing ----------------------------------------------------

void CLiveLib::udperror(QAbstractSocket::SocketError error)
{
    Q_UNUSED(error);
}


QList<QHostAddress> CLiveLib::ResolveAddress(const QString& text, int* port)
{
    return ::ResolveAddress(text, port);
}
