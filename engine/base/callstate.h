// The call states the host reports to the live window, with the text it
// shows beside them: every value the call control sends, named once. The
// engine itself never sends them; they are named here, beside the SIP event
// types they mostly follow from, so that the host and the windows share one
// list.
#pragma once
#include <cstdint>

enum CallState : int32_t {
    CallIdle = 0,                     // call over, declined, cancelled; transmit off
    CallIncoming = 1,                 // an incoming call rings (text: the caller)
    CallConnected = 2,                // connected, or registered
    CallWrongCredentials = 3,         // registration refused with 403 or 404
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
    CallServerRefused = 16,           // call failure 403
    CallMalformedResponse = 17,       // call failure 400
    CallServerDown = 18,              // registration failure 500
    CallStreamAccepted = 19,          // a listening link learned its peer; auto-answered call
    CallInputLost = 20,               // no return audio while not listening
    CallConnectOff = 21,              // the SRT link reported its end
    CallTransmitOn = 22,              // connected in a compatibility mode that transmits at once
    CallPlaced = 25,                  // an outgoing call was placed
    CallServerNotFound = 181,         // registration failure without a response
    CallRegistrationKeepsFailing = 182, // third and later registration failures
    CallRegistering = 201,            // registration sent
    CallReceivedFormatChanged = 202,  // the engine reports a new received format
};
