// EngineSession: the engine the host's parts share. It owns the engine
// handle (made when something needs it, ended when nothing does), the gate
// in front of it, the settings record every engine part reads, and the
// host's copy of the current station, which the record points at. The
// format that goes out is written only through TakeSendFormat
// (sendformat.h); what else the record holds, the host fills before Make.
// The host (CLiveLib) owns the session and hands it to its parts.
//
// Threads: Make, Rebuild's callers, End and every write to the record or the
// station happen on the GUI thread behind the closed gate
// (EngineGateClosed); the audio slots, the datagram loop and the video hook
// read the engine and the record only inside the gate (EngineGateScope).
#pragma once
#include "engine/base/enginesettings.h"
#include "engine/phonebook/stationprofile.h"
#include "host/session/enginegate.h"
#include "host/session/sendformat.h"

struct LiveLib;

// What the host's StartEngine does.
enum EngineStartMode : int {
    EngineStartMake = 0,          // make the engine, or restart a running one
    EngineStartResetReceiver = 1, // reset the receiver of a running engine
    EngineStartRebuildSender = 2, // rebuild the sender of a running engine
};

class EngineSession {
public:
    EngineSession();
    ~EngineSession();
    EngineSession(const EngineSession&) = delete;
    EngineSession& operator=(const EngineSession&) = delete;

    // Makes the engine from the record, behind the closed gate; false when
    // another engine runs in this process (there is one per process).
    bool Make();
    // Ends a running engine behind the closed gate.
    void End();
    bool Runs() const { return engine != nullptr; }

    // The send format's rule (sendformat.h) on the session's station and
    // record. The caller closes the gate while an engine runs.
    bool TakeSendFormat(SendFormatMoment moment) { return ::TakeSendFormat(moment, &stationProfile, settings); }
    bool FollowsCaller() const { return ::FollowsCaller(stationProfile); }

    LiveLib* engine = nullptr;
    // The gate the device threads, the datagram loop and the video hook pass
    // before they touch `engine` or `settings`; see enginegate.h.
    EngineGate engineGate;
    EngineSettings settings;
    StationProfile stationProfile{};
};
