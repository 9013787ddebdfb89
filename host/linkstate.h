// The host's own codes: the state of the link (`CLiveLib::state`), the call
// states that UpdateCall carries to the live panel, and the notices of
// SendToRemote. Named once here; the host and the windows compare against
// these names, never against bare numbers.
#pragma once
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

// The int of UpdateCall(QString, int). The live panel acts on 0 to 12, 14 to
// 23 and 181; the others reach it without effect.
enum CallState : int32_t {
    CallIdle = 0,                 // call over
    CallIncoming = 1,
    CallConnected = 2,            // connected, or registered
    CallWrongCredentials = 3,
    CallTransmitting = 4,
    CallUp = 5,
    CallNoAnswer = 6,
    CallCalling = 7,
    CallCannotConnect = 8,
    CallCalleeOffline = 9,
    CallCalleeDeclined = 10,
    CallCalleeBusy = 11,
    CallFormatRefused = 12,
    CallCalleeUnknown = 14,
    CallCheckConnect = 15,
    CallRefusedByServer = 16,
    CallMalformedResponse = 17,
    CallServerDown = 18,
    CallStreamAccepted = 19,      // a listening link learned its peer
    CallInputLost = 20,
    CallConnectOff = 21,
    CallTransmitOn = 22,
    CallPlaced = 25,
    CallServerNotFound = 181,
    CallRegistrationFailing = 182,
    CallRegistering = 201,
    CallFormatChanged = 202,
};

// The int of SendToRemote(int).
enum RemoteNotice : int32_t {
    RemoteLedChanged = -3,
    RemoteAudioDevicesChanged = -2,
    RemoteLinkEnded = -1,         // also: registered, call ended
    RemoteConnectDone = 0,
    RemoteCallSetUp = 3,          // a call is being set up or rings
};
