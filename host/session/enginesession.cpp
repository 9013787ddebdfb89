/*
 * Owns the engine's life: making, ending, restarting and rebuilding it, each while the engine gate
 * is closed, so no entrant thread touches the engine or the settings record as it changes. Start
 * picks its path by mode and by whether an engine exists: reset the receiver, rebuild the sender,
 * restart, or build a new engine from the host's choices. The settings record points into strings
 * the session holds, which are refilled only while no engine runs.
 */
#include "host/session/enginesession.h"

#include "engine/base/protocolcode.h"
#include "engine/livelib.h"

namespace {

constexpr int32_t kInteropProfileAll = 31;
constexpr int16_t kMeterReleaseMs = 300;

} // namespace

EngineSession::EngineSession()
{
    ::TakeSendFormat(SendFormatMoment::Fresh, nullptr, settings);
}

EngineSession::~EngineSession()
{
    End();
}

bool EngineSession::Make()
{
    // Closes nest, so inside Start's closed scope this one only deepens the gate; the outermost
    // end reopens it only if the engine cell then holds an engine.
    EngineGateClosed<LiveLib> closed(engineGate, engine);
    LiveLibStart(&engine);
    if (!engine)
        return false;
    // Settings are applied only after a successful start.
    LiveLibApplySettings(&engine, &settings);
    return true;
}

void EngineSession::End()
{
    // With no engine, End neither closes the gate nor calls the engine, which makes the
    // destructor's call harmless.
    if (!engine)
        return;
    EngineGateClosed<LiveLib> closed(engineGate, engine);
    LiveLibEnd(&engine);
}

void EngineSession::FillForNewEngine(const NewEngineChoices& choices)
{
    settings.latencyMs = choices.latencyMs;
    settings.monoInputSelect = choices.monoInputSelect;
    settings.userAgent = choices.userAgent;
    settings.interopProfile = kInteropProfileAll;
    settings.remotePort = choices.remotePort;
    settings.user = choices.user;
    settings.password = choices.password;
    settings.displayName = choices.displayName;

    // No engine runs, so nothing points at the previous copies any more.
    sipDomain = choices.sipDomain;
    // The record keeps a pointer into sipDomain, so this string must not change while an engine
    // runs.
    settings.sipDomain = sipDomain.c_str();
    identities = choices.identities;
    identityList.clear();
    // identityList holds pointers into the strings just copied into identities, so it is rebuilt
    // after every copy; no identities give a null pointer and a count of zero.
    for (std::string& identity : identities)
        identityList.push_back(identity.data());
    settings.identityCount = int32_t(identityList.size());
    settings.identities = identityList.empty() ? nullptr : identityList.data();
    bindAddress = choices.bindAddress;
    settings.bindAddress = bindAddress.c_str();
    settings.ebuAcipJitter = 0;
    settings.meterAttackMs = 0;
    settings.meterReleaseMs = kMeterReleaseMs;
}

void EngineSession::Start(int mode, EngineSessionHost& host)
{
    if (engine && mode == EngineStartResetReceiver) {
        // Resetting the receiver keeps the engine and only retakes the send format for that
        // moment.
        EngineGateClosed<LiveLib> closed(engineGate, engine);
        TakeSendFormat(SendFormatMoment::ReceiverReset);
        LiveLibResetReceiver(&engine);
        return;
    }
    if (engine && mode == EngineStartRebuildSender) {
        EngineGateClosed<LiveLib> closed(engineGate, engine);
        LiveLibReinit(&engine);
        host.HandGains();
        return;
    }

    host.EngineStarting();
    // An existing engine in any mode other than the two above is restarted, unless its protocol is
    // a stream.
    if (engine) {
        // A stream link keeps running unchanged.
        if (!IsStreamProtocol(settings.protocol)) {
            EngineGateClosed<LiveLib> closed(engineGate, engine);
            LiveLibRestart(&engine);
            host.HandGains();
        }
        return;
    }

    host.PrepareNewEngine();
    {
        // The gate stays closed from the fill through TuneNewEngine; a failed Make returns before
        // EngineMade is ever said.
        EngineGateClosed<LiveLib> closed(engineGate, engine);
        FillForNewEngine(host.ChoicesForNewEngine());
        if (!Make())
            return; // another engine runs in this process
        host.TuneNewEngine();
    }
    host.EngineMade();
}

void EngineSession::Stop(EngineSessionHost& host)
{
    // Read before End so the host learns whether an engine actually went.
    const bool hadEngine = engine != nullptr;
    End();
    host.EngineEnded(hadEngine);
}
