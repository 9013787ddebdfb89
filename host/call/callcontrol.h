// CallControl: the host's part that drives calls on the link the link part
// (host/links/) opens, and reports their course. It owns transmit: a press
// turns the microphone on (SetMicOn: the audio devices, the camera, and on
// a ready SIP or relay link the call) and then connects the link with its
// poll; a release turns the microphone off and then ends the link, unless
// the station keeps its link (the relay). It owns the poll that runs every
// 100 ms while the link is connected (Poll: the link LED, following the
// received format, the SIP and relay call course, the end of a stream link,
// the return audio watch), the link state and the call states sent with
// UpdateCall, and the level meter's read-outs. The host (CLiveLib) owns it
// and hands its operations over to it; the call control takes the engine
// session, the link part (HostLink) and the audio side (AudioSide) it drives,
// and asks the host the rest through HostServices (links/hostservices.h),
// what every part asks alike, and CallHost (callhost.h), what only it asks. The window that
// holds the transmit button sees each step through TransmitWindow.
//
// Threads: GUI thread, except the fields marked otherwise. The link state
// (Status) is read by the slots (device threads), the datagram loop and the
// video hook; `silenceMs` and `returnArrived` are written by the
// datagram loop. The engine is polled only here, on the GUI thread.
#pragma once
#include "engine/base/linkstats.h"
#include "host/call/callhost.h"
#include "host/links/hostservices.h"
#include "host/links/linkstate.h"
#include "host/links/linkstatus.h"

#include <QCoreApplication>
#include <QString>

#include <atomic>
#include <cstdint>

class AudioSide;
class EngineSession;
class HostLink;
class QTimer;
class TransmitWindow;

// The compatibility mode whose link stays up when transmit goes off: the
// transmit button only mutes the microphone there.
bool TransmitOffOnlyMutes(int32_t compMode);

// What SetMicOn came to.
enum class MicAnswer {
    Done,
    // A station that waits for calls has nothing to transmit to yet: the
    // panel says nothing.
    Silent,
    // No destination set: the microphone is on, and the panel says it waits
    // for a call.
    NoDestination,
    // Refused: the message says why, for the user.
    Refused,
};

struct MicResult {
    MicResult() = default;
    MicResult(MicAnswer answer) : answer(answer) {}
    // A step's words: none is done, any refuses.
    MicResult(const QString& message)
        : answer(message.isEmpty() ? MicAnswer::Done : MicAnswer::Refused), message(message)
    {
    }
    MicAnswer answer = MicAnswer::Done;
    QString message;
};

// What a press of transmit answers: the microphone's answer (SetMicOn's),
// and when the microphone went on and the link was not connected yet, the
// answer of the connect that followed.
struct TransmitAnswer {
    MicResult mic;
    bool linkTried = false;
    QString link;
};

class CallControl : public LinkCourse {
    // Its messages are the host's texts.
    Q_DECLARE_TR_FUNCTIONS(CLiveLib)

public:
    // The period of the poll while the link is connected.
    static constexpr int kPollMs = 100;
    // The SIP countdown while registering.
    static constexpr int32_t kRegisterCountdownMs = 10000;
    // After a call ends, how long its studio's stream may still come before
    // the media port notes senders for the next call.
    static constexpr int kAfterCallWatchMs = 1000;

    // services, host, session, link and audio outlive the call control; the link part
    // may still be under construction (it takes the link state from here),
    // and is used only after.
    CallControl(HostServices& services, CallHost& host, EngineSession& session, HostLink& link, AudioSide& audio);
    ~CallControl();
    CallControl(const CallControl&) = delete;
    CallControl& operator=(const CallControl&) = delete;

    // --- Transmit and the link ---------------------------------------------
    // The window that shows the steps of a press (null: none; the host
    // alone, a headless driver). Not owned; it takes itself out before it goes.
    void SetWindow(TransmitWindow* window);
    // A press (on) or release (off) of transmit: the microphone, then the
    // link with its poll (see above). `connect` false: a press turns the
    // microphone on alone (the cue test of the audio chooser listens to the
    // devices without calling anyone).
    TransmitAnswer Transmit(bool on, bool connect = true);
    // Connects the link and starts its poll: the window's working image,
    // the poll, the window's refusal (a PIN), then the connect. The connect's
    // answer: empty, or the message for the user.
    QString ConnectLink();
    // Ends the link and its poll, unless the window keeps it (false).
    bool EndLink();
    // Ends the link and its poll without asking (the panel's last act).
    void DropLink();
    // The link was connected by ConnectLink and not ended since.
    bool LinkOn() const { return linkOn; }
    // Transmit is on and its call is being set up (registered, placed or
    // answered) but not up yet: nothing goes on air, and the panel shows the
    // call being tried rather than the on-air look.
    bool CallBeingTried() const;
    // The poll: SetPollInterval, then every `ms`; or stopped.
    void StartPoll(int ms);
    void StopPoll();
    bool PollRunning() const;
    // The poll timer's period (the last StartPoll's).
    int PollPeriodMs() const;

    // --- The call ------------------------------------------------------------
    // Transmit on or off: done, silent, no destination, or refused with a
    // message for the user ("You can not call yourself", ...).
    MicResult SetMicOn(bool on);
    // Starts an outgoing SIP call: 0 or the engine's code.
    int PlaceCall() override;
    // The link goes live; for a SIP call its media socket opens towards the
    // peer first (unless it is open towards it already) and an RTP
    // keep-alive goes out at once: empty, or the link's words when it could not.
    QString GoLive() override;
    bool HasNoDestination() const;
    void CallDismiss();
    // Sets the poll's interval and resets its counters.
    void SetPollInterval(int ms);
    // The live panel's cue mode: the cue test transmits on a relay station
    // without placing a call.
    void SetCueMode(bool on) { cueMode = on; }
    // A new engine or an ended one: the status characters are cleared.
    void ClearStatusText();
    // The call notifier hears that the call went (taken, refused or ended).
    void EndCallNotification() override;

    // --- The poll --------------------------------------------------------------
    void Poll();
    // Takes every SIP event that waits (up to the engine's queue capacity)
    // and acts on each in turn.
    void SipPoll();
    // What one SIP event (type low, status high) does to the call and the link.
    void ActOnSipEvent(int32_t event, const QString& text);
    void RelayPoll();
    // A live SIP call on hold sends no media: an RTP keep-alive goes out
    // every kMediaKeepAliveMs, so the NAT keeps the studio's way back.
    void KeepHeldMediaAlive();
    // Below the 30 s after which many routers drop an idle UDP mapping
    // (RFC 6263 section 4 suggests 15 s).
    static constexpr int32_t kMediaKeepAliveMs = 15000;
    // The LED step of Poll alone.
    void UpdateLinkLed();
    // The return step of Poll: says when nothing has come back from the
    // peer of a live link for a few seconds, or nothing has come since it
    // went live, and when it comes again.
    void WatchReturn();
    // A placed SIP call that has heard nothing of its studio a second after
    // going live: the studio's first packets may have reached a NAT in
    // front of the program before ours left, which then holds the media
    // port's way back for them and maps our stream to another port; the
    // studio's stream never comes through. The media moves to a fresh port,
    // whose first packet (a keep-alive to the studio) makes a mapping of its
    // own, and a re-INVITE offers it. Once a call, and only behind a NAT
    // (as the NAT detection found): a studio that sends nothing is no reason.
    void MoveMediaAway();
    static constexpr int32_t kMediaMoveAfterMs = 1000;
    // The other-source step of Poll: says while another source than the
    // stream a live SIP call holds keeps sending to its media port (the
    // return may then be either's: nothing without ICE or SRTP tells a
    // studio from a stranger that both send from hosts the call does not
    // know), and when it has stopped.
    void WatchOtherSource();
    // Link statistics for the level meter; the status characters on change.
    void StatusText(int out[2], LinkStats* stats);
    // Meter values (receive, send, receive held, send held) per channel.
    void ReadLevels(int left[4], int right[4]);
    // Why the registrar's TLS certificate was refused (a kSipCertificate* status).
    QString CertificateRefusalText(int32_t status) const;
    // The station line's words while a registration that held is lost and
    // sent again (the failure's status, kSipNoStatus without an answer).
    static QString RegistrationLostText(int32_t status);

    // The link state and the microphone, which only this part moves: read
    // by every part.
    const LinkStatus& Status() const { return status_; }
    // The link part's word on the link's course (LinkCourse): the state
    // moves as the table of moves (linkmoves.h) says; a linked relay starts
    // its keep-alives, a usable SIP link its registration's countdown.
    void LinkReported(LinkEvent event) override;
    void DatagramAccepted() override
    {
        silenceMs.store(0, std::memory_order_relaxed);
        returnArrived.store(true, std::memory_order_relaxed);
    }
    void OtherStreamRefused() override { otherStreamArrived.store(true, std::memory_order_relaxed); }
    void RelayConnectBegins() override { cueMode = false; }
    void RegistrationHandedOver(bool sent) override;
    // The relay's ringing and live-input timer; zeroed by the datagram loop
    // with every datagram it accepts.
    std::atomic<int32_t> silenceMs{0};
    // Set by the datagram loop with every datagram it accepts; the poll's
    // return step takes it.
    std::atomic<bool> returnArrived{false};
    // Set by the datagram loop with every datagram of another stream a SIP
    // call refuses; the poll's other-source step takes it.
    std::atomic<bool> otherStreamArrived{false};

private:
    // The one writer of the link state: the state `event` leads to from the
    // present one (linkmoves.h); false when the event is not acted on in it.
    bool Move(LinkEvent event);
    QString TransmitOff(int32_t protocol);
    MicResult TransmitOn(int32_t protocol);
    // The compatibility mode whose link stays up: transmit only mutes.
    bool MutesInsteadOfEnding() const;
    void EndRelayTransmit();
    // Hangs up the call; the registration stays.
    void HangUpSipCall();
    // GoLive for a SIP call: false when its media socket could not open; the
    // call is then hung up and the reason said (CallConnectOff).
    bool GoLiveOrHangUp();
    // After transmit off: the camera, the audio and the engine, each unless
    // a playing file or the link still needs it.
    void StopWhatNothingElseNeeds();
    // An RTP keep-alive on the call's media socket, now.
    void SendMediaKeepAlive();
    // While an own call waits for its answer, every kAnswerWatchMs: the
    // answer is acted on (the media socket opened, the keep-alive sent)
    // within that time, not at the next poll.
    void WatchForAnswer();
    // A SIP transmit's sender, in the station's format on a ready link.
    void RebuildSipSender();
    QString RelayTransmitOn(int32_t now);
    QString SipTransmitOn(int32_t now);
    // The registration's course once it held (sipregistration.cpp): a
    // success, and a failure the engine sends again by itself, which the
    // station line says while the station keeps waiting (true: taken here).
    void RegistrationHeld();
    bool RegistrationLostAndRetried(int32_t status);
    // After an SDP negotiation: the sender rebuilt from the negotiated format.
    void ApplyNegotiatedFormat();
    // A re-offer was answered: the media follows the answer, and the panel
    // hears of a hold, its end and a change of format.
    void FollowReoffer();

    HostServices& services;
    CallHost& host;
    EngineSession& session;
    HostLink& link;
    AudioSide& audio;
    LinkStatus status_;
    TransmitWindow* window = nullptr;
    QTimer* pollTimer = nullptr;
    // While an own call waits for its answer: takes the SIP events at once.
    QTimer* answerTimer = nullptr;
    bool linkOn = false;
    // ConnectLink runs (its window steps and the connect).
    bool linkConnecting = false;
    bool cueMode = false;
    // The last poll event, the poll interval and the countdowns of the
    // keep-alive and the SIP poll.
    int32_t lastEvent = 0;
    int32_t pollIntervalMs = 0;
    int32_t keepAliveCountdownMs = 0;
    int32_t sipCountdownMs = 0;
    // Until the next RTP keep-alive of a held SIP call.
    int32_t mediaKeepAliveMs = 0;
    // A call was taken and its answer waits in the engine: the call goes
    // live at the poll that sends it.
    bool answerPending = false;
    // The status characters StatusText last sent, and the failed polls of a
    // registration (from the third on, the panel hears it keeps failing).
    char statusText[6] = {};
    int32_t registerFailures = 0;
    // The registration held since the link was connected, and it is lost
    // now (the engine sends it again).
    bool registrationHeld = false;
    bool registrationLost = false;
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
    // The call was placed here (a SIP call's media moves once when nothing
    // has come from its studio soon after the answer), and its media moved.
    bool callPlaced = false;
    bool mediaMoved = false;
    // The other-source step's memory: how long another source has kept
    // sending, how long since it last sent, and whether the panel was told.
    int32_t otherSourceRunMs = 0;
    int32_t otherSourceQuietMs = 0;
    bool otherSourceSaid = false;
    // The send format the sender was last rebuilt with from a negotiation,
    // and whether the panel was told the peer holds the call.
    int32_t negotiatedCodec = -1;
    int32_t negotiatedChannels = 0;
    bool callHeld = false;

    friend class HostTestAccess;
};
