// CLiveLib: the one object between the windows and the media engine. It owns
// the engine instance (made when something needs it, ended when nothing
// does), the EngineSettings record every engine part reads, a copy of the
// current station, the link's UDP sockets with the datagram loop, and the
// link and call state; the audio devices, the player glue and the recorder
// hang off it too. Windows call its operations on the GUI thread and hear
// back only through its signals; the main window makes it and hands it to
// the windows it makes.
//
// One per process (the engine is one per process): the constructor sets
// TheLiveLib, through which the engine's send callback and the video hooks
// (the encoder's output, received video RTP) reach the object; no window
// uses it.
//
// Threads that enter it:
// - GUI thread: every operation and slot unless said otherwise.
// - The datagram loop's thread: readPendingDatagrams whenever a socket of the
//   link has a datagram (it sleeps in poll() on them otherwise; every 10 ms
//   for a link on the engine's own transport), while an engine runs or a
//   socket of the link is open (UpdateDatagramLoop).
// - Audio device threads: AudioInputBuffer, AudioOutputBuffer.
// - The engine's sending threads (audio device, encoder, GUI): SendPacket
//   through LiveLibSendCallback.
// - The video encoder's thread: VideoEncoderOutput.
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
#include "host/audio/inputpacer.h"
#include "host/audio/toolkit/audiodevice.h"
#include "host/enginegate.h"
#include "host/enginetext.h"
#include "host/linkstate.h"
#include "host/links/linksetlock.h"
#include "host/links/linksocket.h"
#include "host/links/socketwaitthread.h"
#include "host/video/rtp/h264rtppacketizer.h"

#include <QAbstractSocket>
#include <QAudio>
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
#include <memory>
#include <mutex>
#include <vector>

class AudioInfo;
class DecoderPreviewIF;
class PlayVideo;
class QAudioInput;
class QAudioOutput;
class QTimer;
class QIODevice;
class QSettings;
class RecordFile;
class SocketWaitThread;
class TimerThread;
class VideoDecoder;
class Wasapi;

// What StartStopRecord answers; the live panel shows recordProblem for the
// errors.
enum RecordResult : int32_t {
    RecordOk = 0,
    RecordNoRecorder = 1,
    RecordCannotStart = 2,        // a file could not be written: nothing is recorded
    RecordEndedWithProblems = 3,  // stopped and kept, but audio was lost or a write failed
};

// SetMicOn's two answers that are no message for the user. A station that
// waits for calls has nothing to transmit to yet: the panel says nothing.
constexpr char kSilentOff[] = "SilentOff";
// No destination set: the panel says it waits for a call.
constexpr char kMicOff[] = "MicOff";

// What StartEngine does.
enum EngineStartMode : int {
    EngineStartMake = 0,          // make the engine, or restart a running one
    EngineStartResetReceiver = 1, // reset the receiver of a running engine
    EngineStartRebuildSender = 2, // rebuild the sender of a running engine
};

// The datagram loop's buffer: one datagram at a time; a longer one is cut.
constexpr int kReceiveBufferBytes = 1700;

// A seam for tests: sees, on the loop's thread, every datagram the loop hands
// to the engine and the engine's result (ReceiveResult).
class DatagramTap {
public:
    virtual ~DatagramTap() = default;
    virtual void Handed(const char* data, int length, const SocketAddress& from, int result) = 0;
};

// A seam for tests: the engine calls of the buffer slots, so a test sees
// exactly the blocks, frame counts and parameters the slots hand over.
// A seam for tests: the engine's link calls of the connect and call control,
// so a test scripts what the engine answers (poll events, connect codes).
struct EngineLinkCalls {
    int32_t (*connectOn)(LiveLib** cell);
    void (*connectOff)(LiveLib** cell);
    int32_t (*poll)(LiveLib** cell, const char** text);
    int32_t (*takeCall)(LiveLib** cell);
    void (*dismissCall)(LiveLib** cell);
    void (*hangUp)(LiveLib** cell);
    int32_t (*registerAccount)(LiveLib** cell);
    void (*keepAlive)(LiveLib** cell, int32_t callFlag);
};

struct EngineAudioCalls {
    int32_t* (*audioIn)(LiveLib** cell, int32_t* block, int32_t frames, int32_t transmit);
    void (*audioOut)(LiveLib** cell, int32_t* block, int32_t frames);
    void (*setParam)(LiveLib** cell, int32_t code, int32_t value);
    // The frames the engine still needs for its codec frame (0: not known);
    // none: not asked.
    int32_t (*framesToFrame)(LiveLib** cell) = nullptr;
};

class CLiveLib : public QObject, public AudioSlots {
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
    // EngineStartMake when none runs.
    void StartEngine(int mode);
    void StopEngine();
    // Stored; a running engine is not told (they act at its next creation).
    void SetNetworkOptions(int rtpPort, const QString& defaultSipServer, int ipv6, int sipDscp, int sessionTimer,
                           int sipTransport, const QList<QByteArray>& identities);
    void SetRelayUser(const QString& user, const QString& password, const QString& displayName);
    // A negative index selects the any-addresses.
    void SelectInterface(int index);
    void SetPollInterval(int ms);
    void ResetAvTimes();

    // --- Links (GUI thread unless said) ------------------------------------
    // Opens one socket per local address and destination (see links/socketsets.cpp);
    // empty on success, else the message for the user.
    QString OpenSocketSet(const QList<QHostAddress>& destinations, int port);
    // On: the media socket to peerAddress:peerPort replaces every socket; off:
    // the QoS marks go and every socket closes. Empty, or the message.
    QString OpenMediaSocket(bool on);
    void CloseSockets();
    // Refills localAddresses; the number of IPv4 addresses in it.
    int ListLocalAddresses();
    static QList<QHostAddress> ResolveAddress(const QString& text, int* port = nullptr);
    // The message for a failed engine connect or registration.
    QString ErrorText(int code, const QString& serverText) const;
    // Why the registrar's TLS certificate was refused (a kSipCertificate* status).
    QString CertificateRefusalText(int32_t status) const;
    // Any sending thread: writes one packet to every destination of every
    // socket of socketSet (the relay always, other links while live).
    void SendPacket(const char* data, int length);
    void AddQosFlow(LinkSocket* socket, const QHostAddress& destination);
    void RemoveQosFlow();
    // A live listening link forgets its peer and waits again.
    void Relisten();
    // Starts (on) or ends the link of the station's protocol (links/connect.cpp).
    // Empty on success, else the message for the user.
    QString Connect(bool on);
    // A relay station with no relay user set: it cannot connect, and says so
    // only when the user transmits (RelayAccountText), not on every
    // automatic connect.
    bool RelayAccountMissing() const;
    static QString RelayAccountText();

    // --- Call control and polling (call/; GUI thread) ------------------------
    // Transmit on or off: empty when done, kSilentOff, kMicOff, "You can
    // not call yourself" or a message for the user.
    QString SetMicOn(bool on);
    // Starts an outgoing SIP call: 0 or the engine's code.
    int PlaceCall();
    void GoLive();
    bool HasNoDestination() const;
    // The live panel's poll (every pollIntervalMs while connected).
    void Poll();
    // Takes every SIP event that waits (up to the engine's queue capacity)
    // and acts on each in turn.
    void SipPoll();
    // What one SIP event (type low, status high) does to the call and the link.
    void ActOnSipEvent(int32_t event, const QString& text);
    void RelayPoll();
    // The LED step of Poll alone.
    void UpdateLinkLed();
    // The return step of Poll: says when nothing has come back from the
    // peer of a live link for a few seconds, and when it comes again.
    void WatchReturn();
    // Link statistics for the level meter; the status characters on change.
    void StatusText(int out[2], LinkStats* stats);
    // Since toolkit audio last started (GUI thread): the captured frames the
    // air did without to keep its delay down after a stall (all of them
    // recorded), and of them those cut at once over the allowance, sound or
    // not (the others were silence).
    int64_t InputFramesShed() const;
    int64_t InputFramesCut() const;
    // Meter values (receive, send, receive held, send held) per channel.
    void ReadLevels(int left[4], int right[4]);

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
    // One NAL unit as RTP to the first destination of the first video
    // socket; the caller holds linkMutex and a walk of datagramLock. 1 when
    // it went as fragments, else 0.
    int SendVideoRtp(const uint8_t* data, int length, int64_t ptsMicroseconds);
    // A received video RTP packet for the engine's bitrate measurement
    // (videoKbps); 0 without an engine. Only the video decoder host's receive
    // thread calls it: the measurement allows one caller.
    int MeasureVideoRtp(const uint8_t* data, int length);

    // --- Audio devices (livehost_audio.cpp; GUI thread) ---------------------
    // 0 running (also when it ran already), 1 failed.
    int StartAudio();
    // Always 0.
    int StopAudio();
    // While an ASIO driver runs: a driver that lost its server or device
    // (JACK gone) is a lost audio device: OnAudioError for the input while
    // transmitting and for the output while playing, and the audio stops.
    void CheckAsioDriver();
    // While toolkit audio runs, and while the streams of toolkit audio or
    // of the Wasapi client are lost: streams that their sound server (or
    // device) dropped are a lost audio device (OnAudioError as for a driver,
    // the link LED no longer green); once the server is back, the system
    // connects to it again and, when audio is still wanted, the streams open
    // again. The Wasapi client's loss comes through wasapiFinished.
    void CheckAudioStreams();
    bool CreateWasapi(bool recreate);
    // output 0: input devices. perChannel matters for ASIO only.
    QList<ZuvoAudioDevice> GetAudioDevices(int output, QString system, int perChannel);
    QStringList GetAsioDriverNames();
    // Only while audio does not run.
    void SetupAudioFormat();
    // The toolkit's two streams on the chosen devices (0 open, 1 an open
    // failed; what opened stays for CloseToolkitStreams), and their end.
    int OpenToolkitStreams();
    void CloseToolkitStreams();
    // Starts CheckAudioStreams' timer.
    void WatchAudioStreams();
    // The running system's streams are gone: says so (OnAudioError while
    // transmitting or playing; true when it did) and watches for their return.
    bool LoseAudio(int32_t system);
    // One attempt, on the watch, to have the lost system's streams back.
    void RegainToolkitAudio();
    void RegainWasapiAudio();
    void AudioRegained();
    // The output's mono choice on a block of the output's channel count.
    void ApplyMonoOutput(int32_t* block, int frames);

    // --- Playback and playlist (playback/; GUI thread) ---------------------
    // 0 loaded, 1 not loaded; an empty path reloads the current playlist.
    int LoadPlayFile(QString path);
    void ClearPlaylist();
    // startMs -1: the first part's start, -2: stop. 0 started or stopped,
    // 1 nothing to play.
    int StartPlay(int startMs, int stopAfter);
    void UpdatePlayRemaining(int samples);
    void StartVideoPlayback();
    void StopVideoPlayback();
    // The channel count to render a list to: the items' own when they agree,
    // else the user's answer (0 cancel, 1 mono, 2 stereo).
    int AskMonoStereo(PlaylistItem* items, int count);

    // --- Recording (livehost_record.cpp; GUI thread unless said) -----------
    // 0: the new recorder is in place; 1: no free name for it, or a
    // recording runs (the old recorder stays either way).
    int OpenRecorder(QString folder, QString baseName, int number, QString nameTemplate);
    // RecordResult.
    int StartStopRecord(bool on);
    // The input slot's recorder feed, on the audio thread: one processed
    // block of two interleaved channels (`frames` frames) while recording.
    // Counts the record time, packs a mono recording's left samples in place
    // and hands the block to the recorder; never waits.
    void RecordBlock(int32_t* block, int frames);
    // Where a piece of input goes: the pacer keeps a stretch it sheds off
    // the air but not out of the recording, and splices the air across it.
    enum class InputPieceUse { AirAndRecord, RecordOnly, AirOnly };
    // One piece of frames (two-channel work block) into the engine and,
    // unless it is for the air only, the recorder: silenced while the
    // microphone is off. The input slot's thread, or the pacer's. True when
    // the piece went on to the link's encoder.
    bool HandInputPiece(const EngineAudioCalls* calls, int32_t* block, int frames, int64_t pieceMs, InputPieceUse use);
    // The pacer's sink (its thread): returns the frames after which the
    // engine's next codec frame is complete (0: not known).
    int PacedInput(int32_t* block, int frames, InputPacer::Piece piece);

    // --- What the windows set and read (livehost_controls.cpp; GUI thread) --
    // The panel's faders and buttons. Each stores the value and, while an
    // engine runs, hands it over at once; a new engine takes them all
    // (HandGains). A muted microphone or headphone reaches the engine as
    // -100 dB, its gain is kept for the unmute.
    void SetMicGain(double db);
    double MicGainDb() const { return micGainDb; }
    // Also what transmit off does in the compatibility mode whose link stays up.
    void MuteMic(bool muted);
    bool MicMuted() const { return micMuted; }
    void SetHeadphoneGain(double db);
    double HeadphoneGainDb() const { return headphoneGainDb; }
    void MuteHeadphone(bool muted);
    bool HeadphoneMuted() const { return headphoneMuted != 0; }
    // The cue gain: -100 dB is cue off (see MicPopup::CueOn).
    void SetCueGain(double db);
    double CueGainDb() const { return outputGainDb; }
    // On while the panel's cue test transmits on a relay station: no call is
    // placed for it.
    void SetCueMode(bool on) { cueMode = on; }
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

    // The link as the panel shows it.
    int LinkState() const { return state.load(); } // a LiveLinkState
    bool Transmitting() const { return transmitting.load(); }
    // Something goes over a live link (transmit, play, listening or
    // receiving): what the Button Guard asks about.
    bool LiveStreamRuns() const;
    bool EngineRuns() const { return engine != nullptr; }

    // The play file and the playlist as the panel shows them.
    const QString& PlayFile() const { return playFile; }
    int PlayIndex() const { return playIndex; }
    int PlayItemCount() const { return playRequest.itemCount; }
    // The playing item of a list of two or more, else null.
    const PlaylistItem* PlayingListItem() const;
    // The playing item's remaining time (kept by the output slot).
    int PlayRemainingMinutes() const { return remainingMinutes.load(); }
    int PlayRemainingSeconds() const { return remainingSeconds.load(); }
    // The play file and the playlist go; the editor is told of a file that
    // does not exist, so it drops its own (the record folder changed).
    void ForgetPlayFile();

    // The recording as the panel names and shows it.
    const QString& RecordFolder() const { return recordFolder; }
    const QString& RecordBaseName() const { return recordBaseName; }
    const QString& RecordTemplate() const { return recordTemplate; }
    int RecordNumber() const { return recordNumber; }
    bool Recording() const { return recording.load(); }
    int RecordMinutes() const { return recordMinutes.load(); }
    int RecordSeconds() const { return recordSeconds.load(); }
    // Why the last recording could not start or ended with problems.
    const QString& RecordProblem() const { return recordProblem; }
    // The current recorder's file, empty without a recorder.
    QString RecordingFileName() const;

    // The viewfinder's time marks (the host's, which outlive it) and the
    // video decoder's preview sink (ignored while no decoder exists).
    std::atomic<int64_t>* VideoClockMark() { return &videoClockMs; }
    std::atomic<int64_t>* FirstVideoMark() { return &firstVideoMs; }
    void SetVideoPreview(DecoderPreviewIF* sink);
    DecoderPreviewIF* VideoPreview() const;

Q_SIGNALS:
    void SendToRemote(RemoteNotice notice);
    void UpdateStatusLabel(QString text);
    void UpdateCall(QString text, CallState callState);
    void StopPlay();
    void redrawPlay();
    void redrawRecord();
    void RecordFileIncremented(int number);
    // The record timer's thread: the disk ran full while recording; the
    // recorder has closed the file with what reached it. The panel stops
    // the recording (once per recording).
    void RecordDiskFull();
    void LiveActive(bool active);
    // An engine was made (true) or ended (false): what the level meter reads
    // comes and goes with it.
    void EngineRunning(bool running);
    void StartStopTimer(TimerRequest what, int ms);
    // The link LED: the receive state while the link is live, else LinkWaiting.
    void DrawLED(ReceiveLinkState value);
    void newPlayingSample(int ms);
    void NewPlayFileEditor(QString path, int result);
    void getSubscriptionNames(QStringList* names, QString server);
    void displayPresence(presence* entries, int count);
    void PlayListFileNrUpdated(int number);
    // Answered by the viewfinder through a direct connection.
    int VideoInputOn(bool on, void* callback);
    void GetVideoDelay();
    void ShowVideoPlay(bool shown);
    void OnAudioError(LostAudioDevice which);
    // The camera of a video station did not start on transmit, or stopped
    // with an error while it ran; the audio goes on. The text is the link's:
    // "Can not start video input, Maybe not connected ?".
    void VideoInputFailed(QString text);
    // For the call notifier: a ring, its repeat, or its end; the protocol is
    // ProtocolSip or ProtocolRelay.
    void CallNotification(CallNotice notice, QString caller, ProtocolCode protocol);

public Q_SLOTS:
    // Device threads. Blocks of interleaved two-channel 32-bit samples,
    // `size` in bytes.
    int AudioOutputBuffer(int* buff, int size) override;
    int AudioInputBuffer(int* buff, int size, qlonglong timestamp) override;
    int AudioInputBuffer(int* buff, int size);
    void NewProfile(StationProfile* profile);
    // The play timer thread's tick; false when the item has ended.
    bool myplayTimer();
    void myplayFileEnd();
    void myrecordTimer();
    void udperror(QAbstractSocket::SocketError error);
    // The datagram loop's read step (its thread): drains every socket.
    void readPendingDatagrams();
    void SetXTalkCompensation(bool on);
    void SetDefaultUser(QString user, QString password, QString displayname);
    void CallDismiss();
    void NewPlaylistStart(int nr);
    void PlayShow(qlonglong showms);
    // On: the datagram loop's thread made when missing and started (a
    // running one looks at the sockets again); off: stopped, joined and
    // deleted.
    void setWorkerPendingThread(bool on);
    void InNotified();
    void OutNotified();
    void wasapiFinished();
    void NewAudioIO(QString driver, ZuvoAudioDevice Input, ZuvoAudioDevice Output, int MonoInput, int MonoOutput,
                    int wlatency);
    void OutStateChanged(QAudio::State state);
    void InStateChanged(QAudio::State state);
    // The viewfinder's camera stopped with an error while it ran (GUI
    // thread): said once with VideoInputFailed, while the camera was on.
    void VideoInputLost();

public:
    // The audio systems the slots can run on (runningAudioSystem).
    enum AudioSystem : int32_t { AudioSystemNone, AudioSystemToolkit, AudioSystemWasapi, AudioSystemAsio };

    // GUI thread: the datagram loop runs while an engine runs or a socket
    // of the link is open, and is told to stop (not joined: callers may hold
    // the sets' lock) when neither is there any more. Called wherever an
    // engine or a link socket comes or goes.
    bool DatagramLoopNeeded() const;
    void UpdateDatagramLoop();
    // The datagram loop's thread: what its wait watches (the sockets of the
    // set, and a timeout for a link on the engine's own transport).
    void WatchDatagrams(SocketWaitThread::Watch* watch);

    // The address the sockets of a family bind to: the chosen bind address,
    // or that family's any-address.
    QHostAddress BindAddressFor(QAbstractSocket::NetworkLayerProtocol family) const;

private:
    // --- Fields the host's parts share ---------------------------------------
    // The audio slots, the links and the datagram loop, the call control, the
    // player, the recorder and the video hooks reach these; the windows use
    // only the operations above, the tests HostTestAccess.
    // The program's settings store (not owned; see the constructor).
    QSettings* const settingsStore;
    LiveLib* engine = nullptr;
    AudioInfo* inputIo = nullptr;
    AudioInfo* outputIo = nullptr;
    QAudioInput* audioInput = nullptr;
    QAudioOutput* audioOutput = nullptr;
    AudioParams audioParams;
    // The sockets of the link and of the video companion stream.
    std::vector<std::unique_ptr<LinkSocket>> socketSet;
    std::vector<std::unique_ptr<LinkSocket>> videoSocketSet;
    QHostAddress peerAddress;
    // Held by the link's switch-off, by CloseSockets and by the video sender
    // while it sends; always taken after datagramLock. Recursive, because the
    // switch-off closes the sockets while it holds it.
    std::recursive_mutex linkMutex;
    SocketWaitThread* datagramThread = nullptr;
    // Guards socketSet, videoSocketSet, every destination list, peerAddress
    // and peerPort. Owned by the host, not by the loop's thread, so a sender
    // can never meet it freed.
    LinkSetLock datagramLock;
    int32_t peerPort = 0;
    Wasapi* wasapi = nullptr;
    PlayVideo* playVideo = nullptr;
    std::atomic<bool> transmitting{false};
    std::atomic<bool> playing{false};
    std::atomic<bool> recording{false};
    std::atomic<bool> listening{false};
    std::atomic<bool> receiving{false};
    StationProfile stationProfile{};
    QString driver;
    QString asioDriver;
    int32_t monoInput = 0;
    std::atomic<int32_t> monoOutput{0}; // read by the output slot
    int32_t wlatency = 0;
    RenderRequest playRequest{};
    // Changed only while not recording, under recordMutex.
    RecordFile* recorder = nullptr;
    // Playback display: frames at the playing item's rate; the output slot
    // advances them, the GUI thread sets them at each start.
    std::atomic<int32_t> playRemaining{0};
    std::atomic<int32_t> playPosition{0};
    std::atomic<int32_t> playStart{0};
    int32_t localPort = 0;
    std::atomic<int32_t> silenceMs{0}; // zeroed by the datagram loop
    // Set by the datagram loop with every datagram it accepts; the poll's
    // return step takes it.
    std::atomic<bool> returnArrived{false};
    QList<QHostAddress> localAddresses;
    EngineSettings settings;
    std::atomic<int32_t> state{LiveLinkIdle}; // LiveLinkState
    std::atomic<bool> videoSending{false};
    // Set from the viewfinder's answer to StartVideo (GUI thread).
    bool videoInputOn = false;
    // Time marks in ms of the day, -1 unset (ResetAvTimes); the viewfinder's
    // two are below (VideoClockMark, FirstVideoMark).
    std::atomic<int64_t> encodedVideoMs{-1};
    std::atomic<int64_t> firstInputMs{-1};
    std::atomic<int64_t> lastInputMs{-1};
    QHostAddress ipv6BindAddress; // null = the IPv6 any-address
    QHostAddress ipv4BindAddress; // null = the IPv4 any-address
    QNetworkInterface networkInterface;
    QByteArray ipv4BindText; // Latin-1
    QByteArray ipv6BindText;

    // Recording: the frames recorded (kept by RecordBlock; the recorder's
    // name parts and the time display are below).
    std::atomic<int64_t> recordedFrames{0};
    // Open while recording: the audio thread's Write and the record timer's
    // Flush pass it; stopping closes it and waits for both to leave.
    EngineGate recordGate;

    // Set while audio devices run (the audio side sets and clears it).
    std::atomic<bool> audioRunning{false};
    // A station was chosen while the devices ran at a rate other than its
    // own: the next engine made while they are stopped sets them up at the
    // station's rate first. GUI thread.
    bool deviceRatePending = false;

    // --- Audio devices (livehost_audio.cpp) -----------------------------------
    ZuvoAudioDevice inputDevice;
    ZuvoAudioDevice outputDevice;
    QAudioFormat inputFormat;
    QAudioFormat outputFormat;
    // Time of day in us at the last audio start (ms resolution).
    std::atomic<int64_t> audioStartUs{0};
    // Device formats; written only while audio does not run.
    std::atomic<int32_t> inputSampleBits{32};
    std::atomic<int32_t> outputSampleBits{32};
    std::atomic<int32_t> inputChannels{2};
    // The rate of the playing item, set by StartPlay before playing is.
    std::atomic<int32_t> playRate{0};
    // The engine's link calls; tests put their own in before connecting.
    const EngineLinkCalls* engineLink = nullptr;

    // The engine calls of the slots; tests put their own in before audio starts.
    std::atomic<const EngineAudioCalls*> engineAudio{nullptr};
    // The audio system that runs (AudioSystem), set before audioRunning.
    std::atomic<int32_t> runningAudioSystem{AudioSystemNone};
    // The toolkit input's blocks, handed to the engine at their pace from
    // the pacer's thread (PacedInput); frames handed since the start (that
    // thread only).
    std::unique_ptr<InputPacer> inputPacer;
    int64_t pacedFrames = 0;
    // Null, or a test's view of the loop; set before the datagrams it is to
    // see are sent, and cleared before it goes.
    std::atomic<DatagramTap*> datagramTap{nullptr};
    // The gate the device threads, the datagram loop and the video hook pass
    // before they touch `engine` or `settings`; see enginegate.h.
    EngineGate engineGate;

    // Opens the Wasapi client's devices by the chosen names and mode; the
    // slots' widths, rates and channels follow the formats it adjusted.
    bool InitWasapi();
    // The slots' widths, rates and channels from the two device formats; a
    // one-channel input without a mono choice takes the left channel.
    void TakeDeviceFormats();
    // The devices' rates for the current station (48 kHz below CD rate).
    // Devices that run keep theirs: the engine is told the rate they run at
    // and converts to the station's, which they take when they next open
    // with no engine (deviceRatePending).
    void TakeStationDeviceRates();
    // The engine's link calls, or the test's (engineLink).
    const EngineLinkCalls& Link() const;
    // Connect's steps by link kind (links/connect.cpp).
    QString ConnectOn();
    QString ConnectOff();
    QString ConnectRtpKind(int32_t protocol);
    QString ConnectSip();
    QString ConnectRelay();
    QString AudioErrorText();
    // Starts audio; on failure stops audio, and the engine when `engineMade`
    // says this operation made it. Empty, or the audio error.
    QString StartLinkAudio(bool engineMade);
    // After an SDP negotiation: the sender rebuilt from the negotiated format.
    void ApplyNegotiatedFormat();
    void EndCallNotification();
    // SetMicOn's steps (call/callcontrol.cpp). `protocol` is the record's at
    // the press, `now` the link state once the devices run.
    QString TransmitOff(int32_t protocol);
    QString TransmitOn(int32_t protocol);
    // The compatibility mode whose link stays up: transmit only mutes.
    bool MutesInsteadOfEnding() const;
    void EndRelayTransmit();
    // Hangs up the call; the registration stays.
    void HangUpSipCall();
    // After transmit off: the camera, the audio and the engine, each unless
    // a playing file or the link still needs it.
    void StopWhatNothingElseNeeds();
    // A SIP transmit's sender, in the station's format on a ready link.
    void RebuildSipSender();
    QString RelayTransmitOn(int32_t now);
    QString SipTransmitOn(int32_t now);

    // The output slot's play position, remaining time and cursor.
    void AdvancePlayPosition(int frames);

    // Ends a running recording and deletes the recorder (destruction).
    void CloseRecorder();
    void ResetRecordDisplay();
    void FillSettingsForNewEngine();
    void HandGains();
    void SetAccount(const EngineText& user, const EngineText& password, const EngineText& displayName);
    // One datagram the loop read from `socket`, that came at arrivedUs
    // (MonotonicUs; -1: not known); the datagram lock is held shared. True
    // when the walk must start again (the sets changed).
    bool HandleDatagram(LinkSocket* socket, int length, const SocketAddress& from, int64_t arrivedUs);
    bool SourceAllowed(int protocol, const SocketAddress& from) const;
    void AnswerRefusedSender(const SocketAddress& from);
    void LearnSender(LinkSocket* socket, const SocketAddress& from);
    LinkSocket* OpenLinkSocket(const QHostAddress& local, const QHostAddress& destination, int* port, int step);

    // --- What the windows reach only through the operations above -------------
    // The panel's gains in dB and mutes, which HandGains hands to a new
    // engine; the cue gain is -100 dB while cue is off.
    int32_t headphoneMuted = 0;
    bool micMuted = false;
    double headphoneGainDb = 0.0;
    double micGainDb = 0.0;
    double outputGainDb = -100.0;
    bool cueMode = false;
    int32_t ownPresence = 1; // an OwnPresence value
    // The settings dialog's stored choices.
    bool showLinkQuality = false;
    int32_t returnStreamRecording = 0;
    bool autoLoadRecording = false;
    bool callForwardOn = false;
    QString callForwardNumber;
    QString callForwardOffNumber;
    bool sipTlsAnyCertificate = false; // ParamSipTlsAnyCertificate: accept a self-signed registrar
    bool subscribePresence = false;
    bool autoAnswer = false;
    int32_t rtpTimeOut = 0;
    // The play file, the playing item of its list, and its remaining time,
    // which the output slot keeps (the GUI thread sets it at each start).
    QString playFile;
    int32_t playIndex = 0;
    std::atomic<int32_t> remainingMinutes{0};
    std::atomic<int32_t> remainingSeconds{0};
    // Recording: where the next recorder goes and its name parts, the last
    // recording's problems (GUI thread), and the time display RecordBlock
    // keeps.
    QString recordFolder;
    QString recordBaseName;
    QString recordTemplate;
    int32_t recordNumber = 0;
    QString recordProblem;
    std::atomic<int32_t> recordMinutes{0};
    std::atomic<int32_t> recordSeconds{0};
    // The viewfinder's time marks in ms of the day, -1 unset (ResetAvTimes).
    std::atomic<int64_t> firstVideoMs{-1};
    std::atomic<int64_t> videoClockMs{-1};
    // The playback video's decoder, while a video file plays.
    VideoDecoder* videoDecoder = nullptr;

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
    // StartPlay's stopAfter: a list stops after the playing item.
    int32_t stopAfterItem = 0;
    // The accounts of SetDefaultUser and SetRelayUser.
    EngineText defaultUser;
    EngineText defaultPassword;
    EngineText defaultDisplayName;
    EngineText relayUser;
    EngineText relayPassword;
    EngineText relayDisplayName;
    // The station's server as the SIP connect read it and its parts split at
    // '@', the last poll event, the poll interval and the countdowns of the
    // keep-alive and the SIP poll.
    QString serverText;
    QStringList serverParts;
    int32_t lastEvent = 0;
    int32_t pollIntervalMs = 0;
    int32_t keepAliveCountdownMs = 0;
    int32_t sipCountdownMs = 0;
    // The status characters StatusText last sent, and the failed polls of a
    // registration (from the third on, the panel hears it keeps failing).
    char statusText[6] = {};
    int32_t registerFailures = 0;
    // Set while a connect, transmit switch or station change runs: a second
    // one (a click while a name is looked up) is refused.
    bool linkBusy = false;
    // The station last chosen while linkBusy was set; Connect makes it the
    // host's station as soon as it ends.
    StationProfile heldProfile{};
    bool profileHeld = false;
    // Poll memory: the last LED value, the received-format flag at the last
    // poll, and the ring counters of SIP and relay calls.
    int32_t lastLed = LinkWaiting;
    bool lastFormatFlag = false;
    int32_t sipRingPolls = 0;
    int32_t relayRingPolls = 0;
    QString relayCaller; // the text of the relay call request that rings
    // The return step's memory: a datagram came while watched, the panel
    // was told nothing comes back, and for how long nothing has come.
    bool returnHeard = false;
    bool returnMissing = false;
    int32_t returnSilentMs = 0;

    // Tests set up and check the fields above through it
    // (tests/host/support/hosttestaccess.h).
    friend class HostTestAccess;

    // Texts the engine points at that only change while no engine runs.
    QByteArray engineSipDomain;
    QByteArray engineBindAddress;
    QByteArray engineUserAgent;
    std::vector<QByteArray> engineIdentities;
    std::vector<char*> engineIdentityList;
    // The echo-test account of a fresh host (settings keys, see serviceendpoints.h).
    EngineText echoServer;
    EngineText echoUser;
    EngineText echoPassword;
    EngineText echoMount;
    EngineText echoDescription;
    EngineText echoStreamTitle;
    // The office codec a connect without a station calls (read at each such connect).
    EngineText officeCodecServer;

    // Listening mode: a refused second sender is answered when this is
    // negative; then it is 5 and every other datagram handled lowers it.
    int32_t refusedAnswerCountdown = -1; // the loop's thread only
    bool qosFlowActive = false;          // GUI thread

    // --- The host's parts' own state: no window and no test reaches it -------
    std::unique_ptr<char[]> receiveBuffer; // kReceiveBufferBytes; the loop's thread only
    QTimer* asioWatch = nullptr; // CheckAsioDriver's, while an ASIO driver runs
    QTimer* audioWatch = nullptr; // CheckAudioStreams'
    // The streams of `lostSystem` (AudioSystem) failed under it, their sound
    // server or device gone, and are not open again yet (GUI thread).
    bool audioLost = false;
    int32_t lostSystem = 0;
    // Since when the server has answered again, and when the toolkit was last
    // asked to connect (ms of the monotonic clock; 0: not yet).
    int64_t serverBackMs = 0;
    int64_t reconnectAskedMs = 0;
    std::atomic<bool> playEnded{false}; // set by the play timer thread
    // The video packetizer's sequence counter and held SPS: they run on
    // across links. The encoder's thread, under linkMutex.
    H264RtpState videoRtp;
    std::atomic<bool> recordDiskFullSaid{false}; // RecordDiskFull went out for this recording
    // Held by the encoder hook around "recorder exists and recording, then
    // the MP4 write", and here around Start, Finish and the delete.
    std::mutex recordMutex;
    // Frames the toolkit input handed over since the start: its capture clock.
    std::atomic<int64_t> toolkitInputFrames{0};
};

// The one host of the process (null before its construction and after its
// destruction).
extern CLiveLib* TheLiveLib;

// The engine's send callback (EngineSettings::sendCallback): SendPacket on
// TheLiveLib.
int LiveLibSendCallback(const char* data, int32_t length, EngineSettings* settings);

// The hook handed to the viewfinder with VideoInputOn: VideoEncoderOutput on
// TheLiveLib.
int VideoEncoderOutputCallback(const uint8_t* data, int length, int64_t ptsMicroseconds);
