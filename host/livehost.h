// CLiveLib: the one object between the windows and the media engine. It owns
// the engine instance (made when something needs it, ended when nothing
// does), the EngineSettings record every engine part reads, a copy of the
// current station, the link's UDP sockets with the datagram loop, and the
// link and call state; the audio devices, the player glue and the recorder
// hang off it too. It builds the parts and wires them to each other and to
// itself; the main window makes it and hands it to the windows it makes,
// which hear back only through its signals. A window that needs a part
// takes that part's face from it (Call, Links, Playback, Recorder, Audio)
// and calls the part, not the host, for what is the part's own; the host
// keeps only its own operations (the engine's life, the options, the gains,
// the station) and the operations under its name that others call it by.
// Faces of its own for one window each: the editor EditHost, the story
// upload PanelFiles, the level meter MeterHost, the cue pop-up CueControls.
//
// One per process (the engine is one per process): the constructor sets
// TheLiveLib, through which the encoder's output hook reaches the object; no
// window uses it. The decoder hosts it makes measure received video RTP
// through it as their VideoRtpMeter. The engine's send callback
// finds the link part through the settings record it is handed.
//
// Threads that enter it:
// - GUI thread: every operation and slot unless said otherwise.
// - The datagram loop's thread: readPendingDatagrams whenever a socket of the
//   link has a datagram (it sleeps in poll() on them otherwise; every 10 ms
//   for a link on the engine's own transport), while an engine runs or a
//   socket of the link is open (UpdateDatagramLoop).
// - Audio device threads: none; the devices hand their blocks to the audio
//   side (audioside/audioside.h), which feeds the engine itself.
// - The engine's sending threads (audio device, encoder, GUI): SendPacket
//   through LiveLibSendCallback.
// - The video encoder's thread: VideoEncoderOutput.
// - The player's and the recorder's heartbeats (a timer thread each, which
//   the parts run themselves): the play tick and the record flush.
// The engine handle and the settings record are touched off the GUI thread
// only inside `engineGate`; the socket sets only under `datagramLock`. Flags
// read off the GUI thread are atomics.
#pragma once
#include "engine/base/enginesettings.h"
#include "engine/dsp/sendprocessing.h"
#include "engine/files/renderer.h"
#include "engine/livelib.h"
#include "engine/phonebook/stationprofile.h"
#include "host/audio/audioslots.h"
#include "host/audioslotroute.h"
#include "host/audio/inputpacer.h"
#include "host/audio/toolkit/audiodevice.h"
#include "host/audioside/audioside.h"
#include "host/audioside/systemchoice.h"
#include "host/call/callcontrol.h"
#include "host/cuecontrols.h"
#include "host/edithost.h"
#include "host/links/enginetext.h"
#include "host/links/hostlink.h"
#include "host/links/linkhost.h"
#include "host/links/linkstate.h"
#include "host/meterhost.h"
#include "host/peerpresence.h"
#include "host/playback/player.h"
#include "host/recording/hostrecorder.h"
#include "host/session/enginesession.h"
#include "host/video/rtp/h264rtppacketizer.h"
#include "host/video/videortpmeter.h"

#include <QAbstractSocket>
#include <QAudioFormat>
#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QNetworkInterface>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class DecoderPreviewIF;
class PlayVideo;
class QIODevice;
class QSettings;
class RecordFile;
class SocketWaitThread;
class TimerThread;
class VideoDecoder;

class CLiveLib : public QObject,
                 public EditHost,
                 public MeterHost,
                 public CueControls,
                 public VideoRtpMeter,
                 private HostServices,
                 private LinkHost,
                 private CallHost,
                 private PlayerHost,
                 private RecorderHost,
                 private AudioSideHost,
                 private EngineSessionHost {
    Q_OBJECT
public:
    // settingsStore: the program's one settings store, which main() made for
    // the install mode and which outlives the host; the service endpoints and
    // the video keys are read from it (settings/settingkeys.h). Null: every
    // key's default.
    explicit CLiveLib(QSettings* settingsStore = nullptr, QObject* parent = nullptr);
    ~CLiveLib() override;

    // --- Engine lifecycle and options (GUI thread) -------------------------
    // An EngineStartMode; the modes that need a running engine act as
    // EngineStartMake when none runs. The engine session runs the steps
    // (EngineSession::Start, Stop) and asks the host for its part below.
    void StartEngine(int mode);
    void StopEngine();
    // Stored; a running engine is not told (they act at its next creation).
    void SetNetworkOptions(int rtpPort, const QString& defaultSipServer, int ipv6, int sipDscp, int sessionTimer,
                           int sipTransport, const QList<QByteArray>& identities);
    void SetRelayUser(const QString& user, const QString& password, const QString& displayName);
    // A negative index selects the any-addresses.
    void SelectInterface(int index) { link_.SelectInterface(index); }
    void SetPollInterval(int ms) { call_.SetPollInterval(ms); }
    void ResetAvTimes();

    // --- Links (the link part, links/hostlink.h; GUI thread unless said) ----
    QString OpenSocketSet(const QList<QHostAddress>& destinations, int port)
    {
        return link_.OpenSocketSet(destinations, port);
    }
    QString OpenMediaSocket(bool on) { return link_.OpenMediaSocket(on); }
    void CloseSockets() { link_.CloseSockets(); }
    int ListLocalAddresses() { return link_.ListLocalAddresses(); }
    static QList<QHostAddress> ResolveAddress(const QString& text, int* port = nullptr);
    QString ErrorText(int code, const QString& serverText) const { return link_.ErrorText(code, serverText); }
    // Any sending thread.
    void SendPacket(const char* data, int length) { link_.SendPacket(data, length); }
    void AddQosFlow(LinkSocket* socket, const QHostAddress& destination) { link_.AddQosFlow(socket, destination); }
    void RemoveQosFlow() { link_.RemoveQosFlow(); }
    void Relisten() { link_.Relisten(); }
    QString Connect(bool on) { return link_.Connect(on); }

    // --- Call control and polling (the call part, call/callcontrol.h) -------
    // Transmit on or off: done, silent, no destination, or refused with a
    // message for the user ("You can not call yourself", ...).
    MicResult SetMicOn(bool on) { return call_.SetMicOn(on); }
    int PlaceCall() { return call_.PlaceCall(); }
    void GoLive() { call_.GoLive(); }
    bool HasNoDestination() const { return call_.HasNoDestination(); }
    // The poll that runs every 100 ms while the link is connected.
    void Poll() { call_.Poll(); }
    void SipPoll() { call_.SipPoll(); }
    void RelayPoll() { call_.RelayPoll(); }
    // Link statistics for the level meter; the status characters on change.
    // The meter's poll (GUI thread); also says a gap the input pacer cut.
    void StatusText(int out[2], LinkStats* stats) override
    {
        if (const std::optional<int> gapMs = audio_.InputGapToSay())
            Q_EMIT InputGap(*gapMs);
        call_.StatusText(out, stats);
    }
    // Meter values (receive, send, receive held, send held) per channel.
    void ReadLevels(int left[4], int right[4]) override { call_.ReadLevels(left, right); }

    // --- Video -------------------------------------------------------------
    // (livehost_video.cpp) The camera for the current station, switched on or
    // off through VideoInputOn; 0 when the station carries no video,
    // otherwise the viewfinder's answer (0 the camera runs, 1 not; 1 also
    // when no viewfinder listens).
    int StartVideo();
    int StopVideo();
    // What VideoInputFailed says.
    QString VideoInputFailedText() const;
    // The encoder's output hook, on the encoder's thread: one access unit of
    // length-prefixed H.264 NAL units, recorded while recording and sent on a
    // live video link. 0 only when it is dropped because audio is not
    // running; otherwise the length (accepted: recorded, sent, or nothing
    // to do), so the encoder keeps draining into the recording at close.
    int VideoEncoderOutput(const uint8_t* data, int length, int64_t ptsMicroseconds);
    // A received video RTP packet for the engine's bitrate measurement
    // (videoKbps); 0 without an engine. Only the video decoder host's receive
    // thread calls it: the measurement allows one caller.
    int MeasureVideoRtp(const uint8_t* data, int length) override;

    // --- Audio devices (livehost_audio.cpp; GUI thread) ---------------------
    // 0 running (also when it ran already), 1 failed.
    int StartAudio();
    // Always 0.
    int StopAudio();
    // Streams that their sound server or device dropped are a lost audio
    // device: OnAudioError for the input while transmitting and for the
    // output while playing, the link LED no longer green; the audio side
    // watches for their return (audioside/audioside.h).

    // output 0: input devices. perChannel matters for the systems whose
    // devices are a driver's channels only.
    QList<ZuvoAudioDevice> GetAudioDevices(int output, QString system, int perChannel);
    // The Wasapi client made (afresh with recreate), and the names of the
    // drivers among the chooser's choices.
    bool CreateWasapi(bool recreate);
    QStringList GetAsioDriverNames();
    // Only while audio does not run.
    void SetupAudioFormat();
    // Device thread: how far in ms what is heard lags what the output slot
    // handed the device (the play cursor), by the running system.
    int OutputLatencyMs() const;
    // The two buffer slots the audio devices hand their blocks to (the audio
    // side's), for what stands in for a device: a test, a bench, a driver.
    AudioSlots& DeviceSlots() { return audio_; }

    // --- Playback and playlist (the player part, playback/player.h) --------
    int LoadPlayFile(QString path) { return player_.LoadPlayFile(path); }
    void ClearPlaylist() { player_.ClearPlaylist(); }
    int StartPlay(int startMs, int stopAfter) { return player_.StartPlay(startMs, stopAfter); }
    void UpdatePlayRemaining(int samples) { player_.UpdatePlayRemaining(samples); }
    void StartVideoPlayback() { player_.StartVideoPlayback(); }
    void StopVideoPlayback() { player_.StopVideoPlayback(); }
    int AskMonoStereo(PlaylistItem* items, int count) override { return player_.AskMonoStereo(items, count); }

    // --- Recording (the recorder part, recording/hostrecorder.h) -----------
    int OpenRecorder(QString folder, QString baseName, int number, QString nameTemplate)
    {
        return recorder_.OpenRecorder(folder, baseName, number, nameTemplate);
    }
    // RecordResult.
    int StartStopRecord(bool on) { return recorder_.StartStopRecord(on); }
    // The input slot's recorder feed (audio thread).
    void RecordBlock(int32_t* block, int frames) { recorder_.RecordBlock(block, frames); }

    // --- What the windows set and read (livehost_controls.cpp; GUI thread) --
    // The panel's faders and buttons. Each stores the value and, while an
    // engine runs, hands it over at once; a new engine takes them all
    // (HandGains). A muted microphone or headphone reaches the engine as
    // -100 dB, its gain is kept for the unmute.
    void SetMicGain(double db);
    double MicGainDb() const { return micGainDb; }
    // Also what transmit off does in the compatibility mode whose link stays up.
    void MuteMic(bool muted);
    bool MicMuted() const override { return micMuted; }
    void SetHeadphoneGain(double db);
    double HeadphoneGainDb() const { return headphoneGainDb; }
    void MuteHeadphone(bool muted);
    bool HeadphoneMuted() const { return headphoneMuted != 0; }
    // The cue gain: -100 dB is cue off (see MicPopup::CueOn).
    void SetCueGain(double db) override;
    double CueGainDb() const override { return outputGainDb; }
    // The own presence the engine announces (an OwnPresence value).
    void SetOwnPresence(int value);
    int OwnPresenceState() const { return ownPresence; }

    // The settings dialog's choices that the host only stores; they act at
    // the next link, call or recording.
    void SetShowLinkQuality(bool on) { showLinkQuality = on; }
    // returnStream: a recording holds the studio's return too; autoLoad: a
    // finished recording becomes the play file.
    void SetRecordingOptions(int returnStream, bool autoLoad);
    void SetCallForward(bool on, const QString& number, const QString& offNumber);
    // anyCertificate: accept a self-signed registrar (ParamSipTlsAnyCertificate).
    void SetSipOptions(bool anyCertificate, bool subscribe, bool answerAutomatically);
    void SetRtpTimeOut(int seconds) { rtpTimeOut = seconds; }
    // The seconds between keep-alives to the SIP registrar (0 the engine's
    // default, kSipKeepAliveOff none) and the seconds a registration asks
    // for (0 the default); taken at the next engine start.
    void SetSipIntervals(int keepAliveSeconds, int registerSeconds)
    {
        sipKeepAliveSeconds = keepAliveSeconds;
        sipRegisterSeconds = registerSeconds;
    }
    // on: a SIP call that did not come through the registrar is refused 403
    // (ParamSipRefuseDirectCalls); off, it rings, marked.
    void SetRefuseDirectCalls(bool on) { refuseDirectCalls = on; }

    // Something goes over a live link (transmit, play, listening or
    // receiving): what the Button Guard asks about.
    bool LiveStreamRuns() const;
    bool EngineRuns() const override { return engine != nullptr; }

    // The files the editor and the story upload start from (PanelFiles):
    // the play file, the recorder's folder and its current file (empty
    // without a recorder).
    const QString& PlayFile() const override { return player_.PlayFile(); }
    const QString& RecordFolder() const override { return recorder_.RecordFolder(); }
    QString RecordingFileName() const override { return recorder_.RecordingFileName(); }

    // The parts, for the windows that need one: each window takes the face
    // of the part it drives or shows (the live panel the call, the link, the
    // player and the recorder; the main window the link, the player and the
    // audio side; the audio chooser the audio side), and calls it, not the
    // host, for what is that part's own.
    CallControl& Call() { return call_; }
    HostLink& Links() { return link_; }
    Player& Playback() { return player_; }
    HostRecorder& Recorder() { return recorder_; }
    AudioSide& Audio() { return audio_; }

    // The viewfinder's time marks (the host's, which outlive it).
    std::atomic<int64_t>* VideoClockMark() { return &videoClockMs; }
    std::atomic<int64_t>* FirstVideoMark() { return &firstVideoMs; }

Q_SIGNALS:
    void SendToRemote(RemoteNotice notice);
    void UpdateStatusLabel(QString text);
    void UpdateCall(QString text, CallState callState);
    void StopPlay();
    void redrawPlay();
    void redrawRecord();
    void RecordFileIncremented(int number);
    // The record heartbeat's thread: the disk ran full while recording; the
    // recorder has closed the file with what reached it. The panel stops
    // the recording (once per recording).
    void RecordDiskFull();
    void LiveActive(bool active);
    // An engine was made (true) or ended (false): what the level meter reads
    // comes and goes with it.
    void EngineRunning(bool running);
    // A heartbeat of the player or the recorder started or stopped; the host
    // runs both itself, with or without a window.
    void StartStopTimer(TimerRequest what, int ms);
    // The link LED: the receive state while the link is live, else LinkWaiting.
    void DrawLED(ReceiveLinkState value);
    void newPlayingSample(int ms);
    void NewPlayFileEditor(QString path, int result);
    void getSubscriptionNames(QStringList* names, QString server);
    // What the SIP agent last heard of the watched stations (never empty).
    void displayPresence(const PeerPresences& entries);
    void PlayListFileNrUpdated(int number);
    // Answered by the viewfinder through a direct connection.
    int VideoInputOn(bool on, void* callback);
    void GetVideoDelay();
    void ShowVideoPlay(bool shown);
    void OnAudioError(LostAudioDevice which);
    // The microphone's audio was too old for the air (the program or its
    // device was held up): `ms` of it went to the recording alone.
    void InputGap(int ms);
    // The camera of a video station did not start on transmit, or stopped
    // with an error while it ran; the audio goes on. The text is the link's:
    // "Can not start video input, Maybe not connected ?".
    void VideoInputFailed(QString text);
    // For the call notifier: a ring, its repeat, or its end; the protocol is
    // ProtocolSip or ProtocolRelay.
    void CallNotification(CallNotice notice, QString caller, ProtocolCode protocol);

public Q_SLOTS:
    void NewProfile(StationProfile* profile);
    void udperror(QAbstractSocket::SocketError error);
    // The datagram loop's read step (its thread): drains every socket.
    void readPendingDatagrams() { link_.readPendingDatagrams(); }
    void SetXTalkCompensation(bool on);
    void SetDefaultUser(QString user, QString password, QString displayname);
    void CallDismiss() { call_.CallDismiss(); }
    void NewPlaylistStart(int nr) { player_.NewPlaylistStart(nr); }
    void PlayShow(qlonglong showms) { player_.PlayShow(showms); }
    // On: the datagram loop's thread made when missing and started (a
    // running one looks at the sockets again); off: stopped, joined and
    // deleted.
    void setWorkerPendingThread(bool on) { link_.setWorkerPendingThread(on); }
    void wasapiFinished();
    void NewAudioIO(QString driver, ZuvoAudioDevice Input, ZuvoAudioDevice Output, int MonoInput, int MonoOutput,
                    int wlatency);
    // The viewfinder's camera stopped with an error while it ran (GUI
    // thread): said once with VideoInputFailed, while the camera was on.
    void VideoInputLost();

private:
    // The gain the engine takes as "muted".
    static constexpr double kMutedDb = -100.0;

    // --- Fields the host's parts share ---------------------------------------
    // The audio slots, the links and the datagram loop, the call control, the
    // player, the recorder and the video hooks reach these; the windows use
    // only the operations above, the tests HostTestAccess.
    // The program's settings store (not owned; see the constructor).
    QSettings* const settingsStore;
    // The engine with its gate, the settings record and the station: the
    // session's (session/enginesession.h), under the names the host's own
    // files use.
    EngineSession session_;
    LiveLib*& engine = session_.engine;
    AudioParams audioParams;
    StationProfile& stationProfile = session_.stationProfile;
    EngineSettings& settings = session_.settings;
    std::atomic<bool> videoSending{false};
    // Set from the viewfinder's answer to StartVideo (GUI thread).
    bool videoInputOn = false;
    // Time marks in ms of the day, -1 unset (ResetAvTimes); the viewfinder's
    // two are below (VideoClockMark, FirstVideoMark).
    std::atomic<int64_t> encodedVideoMs{-1};

    // A station was chosen while the devices ran at a rate other than its
    // own: the next engine made while they are stopped sets them up at the
    // station's rate first. GUI thread.
    bool deviceRatePending = false;

    EngineGate& engineGate = session_.engineGate;

    // The devices' rates for the current station (48 kHz below CD rate).
    // Devices that run keep theirs: the engine is told the rate they run at
    // and converts to the station's, which they take when they next open
    // with no engine (deviceRatePending).
    void TakeStationDeviceRates();
    // Starts audio; on failure stops audio, and the engine when `engineMade`
    // says this operation made it. Empty, or the audio error.
    QString StartLinkAudio(bool engineMade);

    // The link, transmit or a player still needs the engine.
    bool EngineInUse() const;

    // What every part asks of the host alike (links/hostservices.h).
    void CallStateSaid(const QString& text, CallState state) override { Q_EMIT UpdateCall(text, state); }
    void RemoteNoticeSaid(RemoteNotice notice) override { Q_EMIT SendToRemote(notice); }
    void StatusSaid(const QString& text) override { Q_EMIT UpdateStatusLabel(text); }
    void TimerSaid(TimerRequest what, int ms) override { Q_EMIT StartStopTimer(what, ms); }
    void StartsEngine(int mode) override { StartEngine(mode); }
    void StopsEngine() override { StopEngine(); }
    QString StartsAudio(bool engineMade) override { return StartLinkAudio(engineMade); }
    void FreesMedia() override;
    void ResetsAvTimes() override { ResetAvTimes(); }
    bool PlayerPlays() const override { return player_.playing.load(); }
    QSettings* SettingsStore() const override { return settingsStore; }
    bool AutoAnswer() const override { return autoAnswer; }
    const QByteArray& DefaultSipServer() const override { return defaultSipServer; }
    // What only the link part asks (links/linkhost.h).
    void LaterOnGuiThread(std::function<void()> work) override;
    void LinkEndsMutedMic() override;
    void LinkTakesHeldStation() override;
    bool LinkTakesOtherPort(int wished, int other) override;
    const EngineText& LinkRelayUser() const override { return relayUser; }
    int LinkRtpPortOption() const override { return rtpPortOption; }
    int32_t LinkSipTransport() const override { return sipTransport; }
    // What only the call control asks (call/callhost.h).
    void CallNotified(CallNotice notice, const QString& caller, ProtocolCode protocol) override
    {
        Q_EMIT CallNotification(notice, caller, protocol);
    }
    void CallLed(ReceiveLinkState value) override { Q_EMIT DrawLED(value); }
    void CallLiveActive(bool active) override { Q_EMIT LiveActive(active); }
    void CallPresenceHeard(const presence* entries, int32_t count) override;
    void CallStartsVideo() override;
    void CallStopsVideo() override { StopVideo(); }
    void CallMutesMic(bool muted) override { MuteMic(muted); }
    bool CallShowsLinkQuality() const override { return showLinkQuality; }
    // What only the player asks (playback/playerhost.h).
    void PlayerEditorFile(const QString& path, int index) override { Q_EMIT NewPlayFileEditor(path, index); }
    void PlayerListIndex(int index) override { Q_EMIT PlayListFileNrUpdated(index); }
    void PlayerRedraw() override { Q_EMIT redrawPlay(); }
    void PlayerStopped() override { Q_EMIT StopPlay(); }
    void PlayerShowsVideo(bool shown) override { Q_EMIT ShowVideoPlay(shown); }
    void PlayerCursor(int ms) override { Q_EMIT newPlayingSample(ms); }
    void PlayerStartsAudio() override { StartAudio(); }
    int PlayerOutputLatencyMs() const override { return OutputLatencyMs(); }
    // What only the recorder asks (recording/recorderhost.h).
    void RecorderNumber(int number) override { Q_EMIT RecordFileIncremented(number); }
    void RecorderDiskFull() override { Q_EMIT RecordDiskFull(); }
    void RecorderRedraw() override { Q_EMIT redrawRecord(); }
    void RecorderFreesEngine() override;
    void RecorderVideoSends(bool on) override { videoSending.store(on); }
    void RecorderKept(const QString& fileName) override;
    int32_t RecorderReturnStream() const override { return returnStreamRecording; }
    // What the engine session's start and stop ask of the host
    // (session/enginesession.h).
    void EngineStarting() override;
    void PrepareNewEngine() override;
    NewEngineChoices ChoicesForNewEngine() override;
    void TuneNewEngine() override;
    void HandGains() override;
    void EngineMade() override;
    void EngineEnded(bool hadEngine) override;
    void SetAccount(const EngineText& user, const EngineText& password, const EngineText& displayName);

    // --- What the windows reach only through the operations above -------------
    // The panel's gains in dB and mutes, which HandGains hands to a new
    // engine; the cue gain is -100 dB while cue is off.
    int32_t headphoneMuted = 0;
    bool micMuted = false;
    double headphoneGainDb = 0.0;
    double micGainDb = 0.0;
    double outputGainDb = -100.0;
    int32_t ownPresence = 1; // an OwnPresence value
    // The settings dialog's stored choices.
    bool showLinkQuality = false;
    int32_t returnStreamRecording = 0;
    bool autoLoadRecording = false;
    bool callForwardOn = false;
    QString callForwardNumber;
    QString callForwardOffNumber;
    bool sipTlsAnyCertificate = false; // ParamSipTlsAnyCertificate: accept a self-signed registrar
    bool refuseDirectCalls = false;    // ParamSipRefuseDirectCalls
    bool subscribePresence = false;
    bool autoAnswer = false;
    int32_t rtpTimeOut = 0;
    // The viewfinder's time marks in ms of the day, -1 unset (ResetAvTimes).
    std::atomic<int64_t> firstVideoMs{-1};
    std::atomic<int64_t> videoClockMs{-1};

    // --- The host's own options and poll memory (GUI thread) ------------------
    int32_t xtalkCompensation = 0; // SetXTalkCompensation
    // What SetNetworkOptions stored; a new engine takes them.
    int32_t rtpPortOption = 5004;
    QByteArray defaultSipServer; // Latin-1
    QList<QByteArray> extraIdentities;
    int32_t ipv6Option = 0;
    int32_t sipTransport = 0;
    int32_t sipDscp = 0;
    int32_t sessionTimer = 0;
    int32_t sipKeepAliveSeconds = 0;
    int32_t sipRegisterSeconds = 0;
    // The accounts of SetDefaultUser and SetRelayUser.
    EngineText defaultUser;
    EngineText defaultPassword;
    EngineText defaultDisplayName;
    EngineText relayUser;
    EngineText relayPassword;
    EngineText relayDisplayName;
    // The station last chosen while linkBusy was set; Connect makes it the
    // host's station as soon as it ends.
    StationProfile heldProfile{};
    bool profileHeld = false;

    // Tests set up and check the fields above through it
    // (tests/host/support/hosttestaccess.h).
    friend class HostTestAccess;

    // The user agent the engine points at (ProgramUserAgent).
    QByteArray engineUserAgent;
    // The echo-test account of a fresh host (settings keys, see serviceendpoints.h).
    EngineText echoServer;
    EngineText echoUser;
    EngineText echoPassword;
    EngineText echoMount;
    EngineText echoDescription;
    EngineText echoStreamTitle;


    // --- The host's parts: each has its own header, state and tests. The
    // link part takes the engine session, the link state's view and the faces
    // it uses (links/linkhost.h, LinkCourse); the player and the recorder the
    // session and their faces (playback/playerhost.h,
    // recording/recorderhost.h); the audio side its settings and the faces it
    // asks (audioside/audioside.h); the call control the session, the link
    // part and the audio side it drives, and its face (call/callhost.h) -------
    // The audio side: the device choice and formats, the running system's
    // module, the pacer and the two slots (audioside/audioside.h); for each
    // block it asks the call part, the player and the recorder through the
    // route, and the host only what is below.
    AudioSlotRoute slotRoute_{call_, link_, player_, recorder_};
    AudioSide audio_{session_, *this, slotRoute_, *this, videoClockMs};
    bool TellAudioLost() override;
    void AudioLostChanged() override;
    void TellAudioFailed() override;
    // The call control owns the link state the link part reads and moves
    // through it: it is made first, and uses the link part only after.
    CallControl call_{*this, *this, session_, link_, audio_};
    HostLink link_{*this, *this, session_, call_.Status(), call_};
    HostRecorder recorder_{*this, *this, session_};
    Player player_{*this, *this, session_, call_.Status(), audio_.LatestInputMark(), this};
};

// The one host of the process (null before its construction and after its
// destruction).
extern CLiveLib* TheLiveLib;

// The engine's send callback (EngineSettings::sendCallback): SendPacket on
// the link part the record's sendContext names (the host that filled it).
int LiveLibSendCallback(const char* data, int32_t length, EngineSettings* settings);

// The hook handed to the viewfinder with VideoInputOn: VideoEncoderOutput on
// TheLiveLib.
int VideoEncoderOutputCallback(const uint8_t* data, int length, int64_t ptsMicroseconds);
