// EngineSession: the engine the host's parts share. It owns the engine
// handle (made when something needs it, ended when nothing does), the gate
// in front of it, the settings record every engine part reads, and the
// host's copy of the current station, which the record points at. The
// format that goes out is written only through TakeSendFormat
// (sendformat.h); what else the record holds, the host fills before Make.
// The host (CLiveLib) owns the session and hands it to its parts.
//
// Start and Stop are the engine's lifecycle as the host's operations ask for
// it (EngineStartMode): they run the steps in their order and ask the host,
// through EngineSessionHost, for what only it knows (its choices, the gains
// and parameters it hands a new engine, what it tells the windows).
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

#include <string>
#include <vector>

struct LiveLib;

// What the host's StartEngine does.
enum EngineStartMode : int {
    EngineStartMake = 0,          // make the engine, or restart a running one
    EngineStartResetReceiver = 1, // reset the receiver of a running engine
    EngineStartRebuildSender = 2, // rebuild the sender of a running engine
};

// What a new engine takes from the host besides the station and the send
// format: its stored choices. The session keeps copies of the texts while
// the engine runs (the record points at them); the accounts and the user
// agent it points at must outlive the engine.
struct NewEngineChoices {
    int32_t latencyMs = 0; // the local monitor's
    int32_t monoInputSelect = 1;
    const char* userAgent = nullptr;
    int32_t remotePort = 0;
    const char* user = nullptr;
    const char* password = nullptr;
    const char* displayName = nullptr;
    std::string sipDomain;
    std::vector<std::string> identities;
    std::string bindAddress;
};

// What Start and Stop ask of the host that owns the session (GUI thread).
class EngineSessionHost {
public:
    // Before a restart or a new engine: what the host shows and holds of the
    // previous one is cleared (a running engine is still there).
    virtual void EngineStarting() = 0;
    // Before a new engine is made, with the gate still open: the devices
    // may take the station's rate now.
    virtual void PrepareNewEngine() = 0;
    virtual NewEngineChoices ChoicesForNewEngine() = 0;
    // Inside the closed gate, on a new engine: the host's parameters and
    // gains.
    virtual void TuneNewEngine() = 0;
    // Inside the closed gate, on a restarted or rebuilt engine.
    virtual void HandGains() = 0;
    // A new engine runs (after the gate opened again), or the engine ended.
    virtual void EngineMade() = 0;
    virtual void EngineEnded(bool hadEngine) = 0;

protected:
    ~EngineSessionHost() = default;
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

    // An EngineStartMode; the modes that need a running engine act as
    // EngineStartMake when none runs. A stream link's running engine is
    // kept as it is.
    void Start(int mode, EngineSessionHost& host);
    // Ends the engine, if one runs; the host hears of it either way.
    void Stop(EngineSessionHost& host);
    // The record's fields a new engine takes from the host's choices.
    void FillForNewEngine(const NewEngineChoices& choices);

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

private:
    // The texts the record points at while an engine runs.
    std::string sipDomain;
    std::string bindAddress;
    std::vector<std::string> identities;
    std::vector<char*> identityList;
};
