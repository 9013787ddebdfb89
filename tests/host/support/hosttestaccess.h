// The host's private fields as the tests set them up and check them: the
// gains and mutes, the stored options, the play and record state and the
// viewfinder's time marks that the windows reach only through the host's
// operations, the host's own options and poll memory, and the fields the
// host's parts share (engine, sockets, devices, flags). HostTestAccess is
// a friend of CLiveLib; program code never includes this header.
#pragma once
#include "host/audioside/toolkitaudio.h"
#include "host/audioside/wasapiaudio.h"
#include "host/livehost.h"

#include <functional>

class HostTestAccess {
public:
    explicit HostTestAccess(CLiveLib& host)
        : headphoneMuted(host.headphoneMuted), micMuted(host.micMuted), headphoneGainDb(host.headphoneGainDb),
          micGainDb(host.micGainDb), outputGainDb(host.outputGainDb), cueMode(host.call_.cueMode),
          ownPresence(host.ownPresence), showLinkQuality(host.showLinkQuality),
          returnStreamRecording(host.returnStreamRecording), autoLoadRecording(host.autoLoadRecording),
          callForwardOn(host.callForwardOn), callForwardNumber(host.callForwardNumber),
          callForwardOffNumber(host.callForwardOffNumber), sipTlsAnyCertificate(host.sipTlsAnyCertificate),
          refuseDirectCalls(host.refuseDirectCalls),
          subscribePresence(host.subscribePresence), autoAnswer(host.autoAnswer), rtpTimeOut(host.rtpTimeOut),
          playFile(host.player_.playFile), playIndex(host.player_.playIndex), remainingMinutes(host.player_.remainingMinutes),
          remainingSeconds(host.player_.remainingSeconds), recordFolder(host.recorder_.recordFolder),
          recordBaseName(host.recorder_.recordBaseName), recordTemplate(host.recorder_.recordTemplate), recordNumber(host.recorder_.recordNumber),
          recordProblem(host.recorder_.recordProblem), recordMinutes(host.recorder_.recordMinutes), recordSeconds(host.recorder_.recordSeconds),
          firstVideoMs(host.firstVideoMs), videoClockMs(host.videoClockMs), videoDecoder(host.player_.videoDecoder),
          xtalkCompensation(host.xtalkCompensation), rtpPortOption(host.rtpPortOption),
          defaultSipServer(host.defaultSipServer), sipTransport(host.sipTransport), sipDscp(host.sipDscp),
          defaultUser(host.defaultUser), defaultPassword(host.defaultPassword), relayUser(host.relayUser),
          serverText(host.link_.serverText), serverParts(host.link_.serverParts), lastEvent(host.call_.lastEvent),
          pollIntervalMs(host.call_.pollIntervalMs), keepAliveCountdownMs(host.call_.keepAliveCountdownMs),
          sipCountdownMs(host.call_.sipCountdownMs), statusText(host.call_.statusText), linkOn(host.call_.linkOn), linkBusy(host.link_.linkBusy),
          settingsStore(host.settingsStore), engine(host.engine), inputIo(Toolkit(host).inputIo), outputIo(Toolkit(host).outputIo),
          audioInput(Toolkit(host).audioInput), audioOutput(Toolkit(host).audioOutput), audioParams(host.audioParams),
          socketSet(host.link_.socketSet), videoSocketSet(host.link_.videoSocketSet), peerAddress(host.link_.peerAddress),
          linkMutex(host.link_.linkMutex), datagramThread(host.link_.datagramThread), datagramLock(host.link_.datagramLock),
          peerPort(host.link_.peerPort), wasapi(WasapiOf(host).wasapi), playVideo(host.player_.playVideo), transmitting(host.call_.status_.transmitting_),
          playing(host.player_.playing), recording(host.recorder_.recording), listening(host.link_.listening), receiving(host.link_.receiving),
          stationProfile(host.stationProfile), driver(host.audio_.driver), asioDriver(host.audio_.asioDriver),
          monoInput(host.audio_.monoInput), monoOutput(host.audio_.monoOutput), wlatency(host.audio_.wlatency),
          playRequest(host.player_.playRequest), recorder(host.recorder_.recorder), playRemaining(host.player_.playRemaining),
          playPosition(host.player_.playPosition), playStart(host.player_.playStart), localPort(host.link_.localPort),
          silenceMs(host.call_.silenceMs), returnArrived(host.call_.returnArrived),
          otherStreamArrived(host.call_.otherStreamArrived), localAddresses(host.link_.localAddresses),
          settings(host.settings), state(host.call_.status_.state_),
          videoSending(host.videoSending), videoInputOn(host.videoInputOn), encodedVideoMs(host.encodedVideoMs),
          firstInputMs(host.audio_.firstInputMs), lastInputMs(host.audio_.lastInputMs), ipv6BindAddress(host.link_.ipv6BindAddress),
          ipv4BindAddress(host.link_.ipv4BindAddress), networkInterface(host.link_.networkInterface),
          ipv4BindText(host.link_.ipv4BindText), recordedFrames(host.recorder_.recordedFrames), audioRunning(host.audio_.audioRunning),
          inputDevice(host.audio_.inputDevice), outputDevice(host.audio_.outputDevice), inputFormat(host.audio_.inputFormat),
          audioStartUs(host.audio_.audioStartUs), inputSampleBits(host.audio_.inputSampleBits),
          outputSampleBits(host.audio_.outputSampleBits), inputChannels(host.audio_.inputChannels), playRate(host.player_.playRate),
          engineLink(host.link_.engineLink), engineAudio(host.audio_.engineAudio), runningAudioSystem(host.audio_.runningAudioSystem),
          inputPacer(host.audio_.inputPacer),
          datagramTap(host.link_.datagramTap), engineGate(host.engineGate)
    {
    }

    int32_t& headphoneMuted;
    bool& micMuted;
    double& headphoneGainDb;
    double& micGainDb;
    double& outputGainDb;
    bool& cueMode;
    int32_t& ownPresence;
    bool& showLinkQuality;
    int32_t& returnStreamRecording;
    bool& autoLoadRecording;
    bool& callForwardOn;
    QString& callForwardNumber;
    QString& callForwardOffNumber;
    bool& sipTlsAnyCertificate;
    bool& refuseDirectCalls;
    bool& subscribePresence;
    bool& autoAnswer;
    int32_t& rtpTimeOut;
    QString& playFile;
    int32_t& playIndex;
    std::atomic<int32_t>& remainingMinutes;
    std::atomic<int32_t>& remainingSeconds;
    QString& recordFolder;
    QString& recordBaseName;
    QString& recordTemplate;
    int32_t& recordNumber;
    QString& recordProblem;
    std::atomic<int32_t>& recordMinutes;
    std::atomic<int32_t>& recordSeconds;
    std::atomic<int64_t>& firstVideoMs;
    std::atomic<int64_t>& videoClockMs;
    VideoDecoder*& videoDecoder;
    int32_t& xtalkCompensation;
    int32_t& rtpPortOption;
    QByteArray& defaultSipServer;
    int32_t& sipTransport;
    int32_t& sipDscp;
    EngineText& defaultUser;
    EngineText& defaultPassword;
    EngineText& relayUser;
    QString& serverText;
    QStringList& serverParts;
    int32_t& lastEvent;
    int32_t& pollIntervalMs;
    int32_t& keepAliveCountdownMs;
    int32_t& sipCountdownMs;
    char (&statusText)[6];
    bool& linkOn;
    bool& linkBusy;

    // The fields the host's parts share: the engine and its gate, the
    // sockets and the datagram loop, the audio devices and the slots'
    // formats, the link, play and record flags and the engine seams.
    QSettings* const& settingsStore;
    LiveLib*& engine;
    AudioInfo*& inputIo;
    AudioInfo*& outputIo;
    QAudioInput*& audioInput;
    QAudioOutput*& audioOutput;
    AudioParams& audioParams;
    std::vector<std::unique_ptr<LinkSocket>>& socketSet;
    std::vector<std::unique_ptr<LinkSocket>>& videoSocketSet;
    QHostAddress& peerAddress;
    std::recursive_mutex& linkMutex;
    SocketWaitThread*& datagramThread;
    LinkSetLock& datagramLock;
    int32_t& peerPort;
    Wasapi*& wasapi;
    PlayVideo*& playVideo;
    std::atomic<bool>& transmitting;
    std::atomic<bool>& playing;
    std::atomic<bool>& recording;
    std::atomic<bool>& listening;
    std::atomic<bool>& receiving;
    StationProfile& stationProfile;
    QString& driver;
    QString& asioDriver;
    int32_t& monoInput;
    std::atomic<int32_t>& monoOutput;
    int32_t& wlatency;
    RenderRequest& playRequest;
    RecordFile*& recorder;
    std::atomic<int32_t>& playRemaining;
    std::atomic<int32_t>& playPosition;
    std::atomic<int32_t>& playStart;
    int32_t& localPort;
    std::atomic<int32_t>& silenceMs;
    std::atomic<bool>& returnArrived;
    std::atomic<bool>& otherStreamArrived;
    QList<QHostAddress>& localAddresses;
    EngineSettings& settings;
    std::atomic<int32_t>& state;
    std::atomic<bool>& videoSending;
    bool& videoInputOn;
    std::atomic<int64_t>& encodedVideoMs;
    std::atomic<int64_t>& firstInputMs;
    std::atomic<int64_t>& lastInputMs;
    QHostAddress& ipv6BindAddress;
    QHostAddress& ipv4BindAddress;
    QNetworkInterface& networkInterface;
    QByteArray& ipv4BindText;
    std::atomic<int64_t>& recordedFrames;
    std::atomic<bool>& audioRunning;
    ZuvoAudioDevice& inputDevice;
    ZuvoAudioDevice& outputDevice;
    QAudioFormat& inputFormat;
    std::atomic<int64_t>& audioStartUs;
    std::atomic<int32_t>& inputSampleBits;
    std::atomic<int32_t>& outputSampleBits;
    std::atomic<int32_t>& inputChannels;
    std::atomic<int32_t>& playRate;
    const EngineLinkCalls*& engineLink;
    std::atomic<const EngineAudioCalls*>& engineAudio;
    std::atomic<int32_t>& runningAudioSystem;
    std::unique_ptr<InputPacer>& inputPacer;
    std::atomic<DatagramTap*>& datagramTap;
    EngineGate& engineGate;

    // The audio systems' modules, whose devices and streams are their own.
    static ToolkitAudio& Toolkit(CLiveLib& host)
    {
        return static_cast<ToolkitAudio&>(host.audio_.System(AudioSystemToolkit));
    }
    // Runs `look` on the thread the toolkit's streams live on, where they
    // may be looked at, and waits for it.
    static void OnToolkitStreamThread(CLiveLib& host, const std::function<void()>& look)
    {
        Toolkit(host).OnStreamThread(look);
    }
    // Runs on the toolkit's lister thread before each device list asks the
    // server.
    static void SetToolkitListingHook(CLiveLib& host, std::function<void()> hook)
    {
        Toolkit(host).listingHook = std::move(hook);
    }
    static WasapiAudio& WasapiOf(CLiveLib& host)
    {
        return static_cast<WasapiAudio&>(host.audio_.System(AudioSystemWasapi));
    }

    // One piece as the input pacer's steps hand it on (see InputPacer::Piece);
    // the engine's wish, as the pacer gets it.
    static int PacedInput(CLiveLib& host, int32_t* block, int frames, InputPacer::Piece piece)
    {
        return host.audio_.PacedInput(block, frames, piece);
    }

    // The link's protocol, set while the datagram loop may read the settings
    // record: with the gate closed, as the host's own setters do.
    void SetProtocol(int32_t protocol)
    {
        EngineGateClosed<LiveLib> closed(engineGate, engine);
        settings.protocol = protocol;
    }
};

// Fields(*host).micMuted = true;
inline HostTestAccess Fields(CLiveLib& host)
{
    return HostTestAccess(host);
}
