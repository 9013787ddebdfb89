// The host's own codes: the state of the link (`CLiveLib::state`), the call
// states that UpdateCall carries to the live panel, the notices of
// SendToRemote, the lost device of OnAudioError and the call notifier's
// notices. Named once here; the host's signals carry these types, and the
// host and the windows compare against these names, never against bare
// numbers.
#pragma once
#include "engine/base/enginesettings.h"
#include "engine/base/protocolcode.h"

#include <QMetaType>

#include <cstdint>

// CLiveLib::state. The gaps are unused values.
enum LiveLinkState : int32_t {
    LiveLinkIdle = 0,        // no link
    LiveLinkConnecting = 1,  // a connect of the RTP kinds is under way; stays when it fails
    LiveLinkRegistering = 2, // SIP: media port chosen, registration sent
    LiveLinkReady = 3,       // relay linked; SIP registered or usable; a call ended
    LiveLinkRinging = 4,     // an incoming call waits for an answer
    LiveLinkCalling = 5,     // an outgoing call is under way
    LiveLinkWaiting = 9,     // waiting for the peer: listening, SRT receive
    LiveLinkLive = 10,       // the peer is known; links other than the relay send only now
};

// UpdateCall's state: every value the call control sends, with the text it
// carries. The live panel acts on 0 to 12, 14 to 24, 26 to 34, 181, 183 and
// 184; the others reach it without effect.
enum CallState : int32_t {
    CallIdle = 0,                     // call over, declined, cancelled; transmit off
    CallIncoming = 1,                 // an incoming call rings (text: the caller)
    CallConnected = 2,                // connected, or registered
    CallWrongCredentials = 3,         // registration refused with 403 or 404, or its credentials refused
    CallTransmitting = 4,             // transmitting; the peer acknowledged the call
    CallUp = 5,                       // the call was answered
    CallNoAnswer = 6,                 // the call countdown ran out while calling
    CallCalling = 7,                  // an outgoing call is under way
    CallCannotConnect = 8,            // the registration countdown ran out
    CallCalleeOffline = 9,            // call failure 480
    CallCalleeDeclined = 10,          // call failure 603
    CallCalleeBusy = 11,              // call failure 486
    CallFormatRefused = 12,           // call failure 406, 488 or 606
    CallGlobalFailure = 13,           // a global failure other than 606
    CallCalleeUnknown = 14,           // call failure 404
    CallCheckConnect = 15,            // the first relay poll of the program's run
    CallServerRefused = 16,           // call failure 403, or a challenge without an account to answer it
    CallMalformedResponse = 17,       // call failure 400
    CallServerDown = 18,              // registration failure 500
    CallStreamAccepted = 19,          // a listening link learned its peer; auto-answered call
    CallInputLost = 20,               // no return audio while not listening
    CallConnectOff = 21,              // the link reported its end (text: why, or empty)
    CallTransmitOn = 22,              // connected in a compatibility mode that transmits at once
    CallTransmitOff = 23,             // switch transmit off
    CallReturnMissing = 24,           // nothing has come back from the peer for a while; the call stays
    CallPlaced = 25,                  // an outgoing call was placed
    CallReturnResumed = 26,           // the peer's packets come again after CallReturnMissing
    CallHeld = 27,                    // the peer holds the call: nothing is sent until it takes the hold back
    CallResumed = 28,                 // the peer took its hold back
    CallFormatChanged = 29,           // a re-offer changed the call's format (text: the codec's name)
    CallOtherSourceSending = 30,      // another source than the stream a SIP call holds keeps sending to its port
    CallOtherSourceGone = 31,         // it stopped after CallOtherSourceSending
    CallEndedByPeer = 32,             // after CallIdle: the peer hung up (text: the station line's words)
    CallNothingReceived = 33,         // a live link's peer has sent nothing since it went live; the link stays
    CallUnreachable = 34,             // the call could not reach the peer: nothing takes calls at its port (text: why)
    CallServerNotFound = 181,         // registration failure without a response
    CallRegistrationKeepsFailing = 182, // third and later registration failures
    // A registration that held has failed and is being sent again by itself;
    // the station still waits for calls (text: the station line's words).
    CallRegistrationLost = 183,
    CallRegistrationRegained = 184,   // registered again after CallRegistrationLost
    CallRegistering = 201,            // registration sent
    CallReceivedFormatChanged = 202,  // the engine reports a new received format
};

// What StartStopTimer tells: which of the host's heartbeats (the player's,
// the recorder's) started (with its interval in ms) or stopped.
enum TimerRequest : int32_t {
    RecordTimerStart = 0,
    RecordTimerStop = 1,
    PlayTimerStart = 2,
    PlayTimerStop = 3,
};

// What SendToRemote tells.
enum RemoteNotice : int32_t {
    RemoteLedChanged = -3,
    RemoteAudioDevicesChanged = -2,
    RemoteLinkEnded = -1,         // also: registered, call ended
    RemoteConnectDone = 0,
    RemoteCallSetUp = 3,          // a call is being set up or rings
};

// Which audio device OnAudioError reports lost.
enum LostAudioDevice : int32_t {
    LostAudioOutput = 0,
    LostAudioInput = 1,
};

// What CallNotification tells the call notifier (with the caller and the
// call's ProtocolCode: ProtocolSip, or ProtocolRelay, whose calls cannot be
// refused).
enum CallNotice : int32_t {
    CallNoticeEnded = 0,  // the call was taken, refused or ended: the ring stops
    CallNoticeRing = 1,   // an incoming call rings
    CallNoticeRepeat = 2, // the ring is announced again; nothing changes
};

Q_DECLARE_METATYPE(CallState)
Q_DECLARE_METATYPE(RemoteNotice)
Q_DECLARE_METATYPE(LostAudioDevice)
Q_DECLARE_METATYPE(CallNotice)
Q_DECLARE_METATYPE(ReceiveLinkState)
Q_DECLARE_METATYPE(ProtocolCode)
Q_DECLARE_METATYPE(TimerRequest)

// The host's signals carry these types, some of them over queued
// connections, which find an argument's type by its name: the host
// registers them when it is made.
inline void RegisterLinkStateTypes()
{
    qRegisterMetaType<CallState>("CallState");
    qRegisterMetaType<RemoteNotice>("RemoteNotice");
    qRegisterMetaType<LostAudioDevice>("LostAudioDevice");
    qRegisterMetaType<CallNotice>("CallNotice");
    qRegisterMetaType<ReceiveLinkState>("ReceiveLinkState");
    qRegisterMetaType<ProtocolCode>("ProtocolCode");
    qRegisterMetaType<TimerRequest>("TimerRequest");
}
