// The engine's control functions: parameters, gains, link on and off, call
// control, polling, received datagrams and the status read-outs.
//
// Parameter codes of LiveLibSetParam (stored values are replayed into every
// new sender or SIP context at the next apply):
//   0 1 2 5 6 7 11 12  SIP parameters, stored (11 and 12 start at 1)
//   3                  seconds of transmitting without return audio before
//                      the link state says so
//   4                  SIP answer mode, forwarded only (apply sets it)
//   8                  recording mix (0 own signal, 1 and 3 half each, 2 return only, 4 split)
//   9                  local monitor delay in ms, not stored
//   10                 decoding on the SendAudio thread (starts it once)
//   13                 Opus option bits of the sender, stored
//   14                 receiver SSRC filter, not stored
//   15                 send delay in frames (1..131071, bounded by the delay line), not replayed
//   16                 receiver jitter word at run time, not stored
//   17                 "LS" statistics extension, stored (forced off while 19 is set)
//   18                 time-shifted duplicate delay in ms, stored
//   19                 clear-mode call: forwarded to SIP, switches "LS" off
//   20                 SIP over TLS accepts any server certificate (self-signed
//                      registrars), stored; off = verify against the system CAs
#include "engine/livelib.h"

#include "engine/base/enginesettings.h"
#include "engine/base/trace.h"
#include "engine/dsp/meters.h"
#include "engine/dsp/sendprocessing.h"
#include "engine/instance/livelib_internal.h"
#include "engine/instance/livelib_links.h"
#include "engine/rtp/receiver.h"
#include "engine/rtp/sender.h"

#include <cstdio>
#include <cstring>

void SetHandOver(LiveLib* lib, int32_t value); // livelib.cpp

namespace {

LiveLib* Instance(LiveLib** cell)
{
    return cell ? *cell : nullptr;
}

bool IsSip(const LiveLib* lib)
{
    return lib->settings && (lib->settings->protocol == 34 || lib->settings->protocol == 39);
}

void CopyRemoteAddress(EngineSettings* settings, const char* address)
{
    snprintf(settings->remoteAddress, sizeof settings->remoteAddress, "%s", address ? address : "");
}

int32_t AvDelayLimit(const LiveLib* lib)
{
    return kAvDelaySamples / (lib->inputChannels == 2 ? 2 : 1) - 1;
}

} // namespace

void LiveLibSetParam(LiveLib** cell, int32_t code, int32_t value)
{
    LiveLib* lib = Instance(cell);
    if (!lib || code < 0 || code > 20)
        return;
    switch (code) {
    case 0: case 1: case 2: case 5: case 6: case 7: case 11: case 12: case 20:
        lib->sipParams[code] = value;
        if (lib->sip)
            LinkSipSetParam(lib->sip, code, value);
        break;
    case 19:
        lib->sipParams[19] = value;
        if (lib->sip)
            LinkSipSetParam(lib->sip, 19, value);
        if (lib->sender)
            SenderSetParam(lib->sender, 17, value ? 0 : lib->senderParam17);
        break;
    case 3:
        lib->noReturnSeconds.store(value);
        break;
    case 4:
        if (lib->sip)
            LinkSipSetParam(lib->sip, 4, value);
        break;
    case 8:
        lib->recordMix.store(value);
        break;
    case 9: {
        const int32_t rate = lib->settings ? lib->settings->inputRate : 0;
        int64_t frames = int64_t(value) * rate / 1000;
        if (frames < 0)
            frames = 0;
        if (frames > kMaxMonitorDelayFrames)
            frames = kMaxMonitorDelayFrames;
        lib->monitorDelay.store(int32_t(frames));
        break;
    }
    case 10:
        SetHandOver(lib, value);
        break;
    case 13:
        lib->senderParam13 = value;
        if (lib->sender)
            SenderSetParam(lib->sender, 13, value);
        break;
    case 14: case 16:
        if (lib->receiver)
            ReceiverSetParam(lib->receiver, code, value);
        break;
    case 15: {
        int32_t frames = (value >= 1 && value <= 131071) ? value : 0;
        if (frames > AvDelayLimit(lib))
            frames = AvDelayLimit(lib);
        lib->avDelayFrames.store(frames);
        break;
    }
    case 17:
        lib->senderParam17 = value;
        if (lib->sender)
            SenderSetParam(lib->sender, 17, lib->sipParams[19] ? 0 : value);
        break;
    case 18:
        lib->senderParam18 = value;
        if (lib->sender)
            SenderSetParam(lib->sender, 18, value);
        break;
    default:
        break;
    }
}

void LiveLibSetOutputGain(LiveLib** cell, double db)
{
    LiveLib* lib = Instance(cell);
    if (!lib)
        return;
    int32_t gain;
    if (db < -199.0)
        gain = kOutputGainHeadphones;
    else if (db < -99.0)
        gain = 0;
    else
        gain = GainQ24(db);
    lib->outputGain.store(gain);
}

void LiveLibSetHeadphoneGain(LiveLib** cell, double leftDb, double rightDb)
{
    LiveLib* lib = Instance(cell);
    if (!lib)
        return;
    lib->headphoneGainLeft.store(leftDb < -99.0 ? 0 : GainQ24(leftDb));
    lib->headphoneGainRight.store(rightDb < -99.0 ? 0 : GainQ24(rightDb));
}

void LiveLibSetMicGain(LiveLib** cell, double leftDb, double rightDb)
{
    LiveLib* lib = Instance(cell);
    if (lib && lib->sender)
        SetMicGains(lib->sender->sendProcessor, leftDb, rightDb);
}

void LiveLibSetAudioParams(LiveLib** cell, AudioParams params, double leftDb, double rightDb, int32_t invert)
{
    LiveLib* lib = Instance(cell);
    if (!lib)
        return;
    lib->invertLeft.store(invert);
    if (lib->sender)
        SetSendFilters(lib->sender->sendProcessor, params, leftDb, rightDb);
}

// --- Link -------------------------------------------------------------------------

int32_t LiveLibConnectOn(LiveLib** cell)
{
    LiveLib* lib = Instance(cell);
    if (!lib || !lib->settings)
        return -1;
    EngineSettings* s = lib->settings;
    const int32_t protocol = s->protocol;
    if (protocol < 32) {
        s->remotePort = -1;
        return LinkStreamConnect(lib->streamClient);
    }
    if (protocol == 34 || protocol == 39) {
        const int32_t result = lib->sip ? LinkSipConnectOn(lib->sip) : -1;
        if (result < 0)
            return result;
        s->remotePort = result;
        if (lib->sender)
            SenderUpdateSipPayloadType(lib->sender);
        TraceLog(1, "ROVAD connect on,sendaddress=%s,sendport=%d", s->remoteAddress, s->remotePort.load());
        return 0;
    }
    if (protocol == 42 || protocol == 43)
        return 0;
    s->remotePort = -1;
    return 0;
}

void LiveLibConnectOff(LiveLib** cell)
{
    LiveLib* lib = Instance(cell);
    if (!lib || !lib->settings)
        return;
    const int32_t protocol = lib->settings->protocol;
    TraceLog(1, "Connect Off, protocol=%d", protocol);
    if (protocol == 34 || protocol == 39) {
        if (lib->sip)
            LinkSipConnectOff(lib->sip);
    } else if (protocol == 42 || protocol == 43) {
        // No link to end.
    } else if (lib->streamClient) {
        LinkStreamStop(lib->streamClient);
    } else if (lib->sender) {
        TraceLog(1, "Sending rtp stop");
        SendRtpStop(lib->sender);
    }
}

int32_t LiveLibPoll(LiveLib** cell, const char** text)
{
    LiveLib* lib = Instance(cell);
    if (!lib || !lib->settings)
        return -1;
    EngineSettings* s = lib->settings;
    if (IsSip(lib) && lib->sip) {
        const int32_t event = LinkSipPoll(lib->sip, text);
        const int32_t type = event & 0xFFFF;
        if (event != -1 && (type == 7 || type == 3)) {
            // Answered, or a re-INVITE: the peer's media address and port.
            const char* address = nullptr;
            int32_t port = 0;
            LinkSipPeerMedia(lib->sip, &address, &port);
            CopyRemoteAddress(s, address);
            s->remotePort = port;
            if (lib->sender)
                SenderUpdateSipPayloadType(lib->sender);
        }
        return event;
    }
    if (s->protocol < 32)
        return LinkStreamPoll(lib->streamClient); // 1: the server dropped the stream
    if (s->protocol == 37) {
        if (!lib->receiver)
            return 0;
        const int32_t state = ReceiverTakeRelayMessage(lib->receiver, &lib->relayMessage);
        if (state == RelayText) {
            if (lib->sender)
                SenderTakeRelayMessage(lib->sender, lib->relayMessage.number);
            if (text)
                *text = lib->relayMessage.text;
        }
        return state;
    }
    return -1;
}

int32_t LiveLibTakeCall(LiveLib** cell)
{
    LiveLib* lib = Instance(cell);
    if (!lib || !lib->sip)
        return -1;
    const char* address = nullptr;
    const int32_t port = LinkSipAnswer(lib->sip, &address);
    if (port < 0)
        return port;
    CopyRemoteAddress(lib->settings, address);
    lib->settings->remotePort = port;
    if (lib->sender)
        SenderUpdateSipPayloadType(lib->sender);
    TraceLog(1, "ROVAD take call,sendaddress=%s,sendport=%d", lib->settings->remoteAddress, port);
    return 0;
}

void LiveLibDismissCall(LiveLib** cell)
{
    LiveLib* lib = Instance(cell);
    if (lib && lib->sip)
        LinkSipDecline(lib->sip);
}

void LiveLibHangUp(LiveLib** cell)
{
    LiveLib* lib = Instance(cell);
    if (lib && lib->sip)
        LinkSipHangUp(lib->sip);
}

int32_t LiveLibRegister(LiveLib** cell)
{
    LiveLib* lib = Instance(cell);
    if (!lib || !lib->sip)
        return -1;
    return LinkSipRegister(lib->sip);
}

void LiveLibSetSubscriptions(LiveLib** cell, const char* const* names)
{
    LiveLib* lib = Instance(cell);
    if (lib && lib->sip)
        LinkSipSetSubscriptions(lib->sip, names);
}

int32_t LiveLibGetPresence(LiveLib** cell, presence** entries)
{
    LiveLib* lib = Instance(cell);
    if (entries)
        *entries = nullptr;
    if (!lib || !lib->sip)
        return 0;
    return LinkSipGetPresence(lib->sip, entries);
}

void LiveLibSetPresence(LiveLib** cell, int32_t state)
{
    LiveLib* lib = Instance(cell);
    if (lib && lib->sip)
        LinkSipSetPresence(lib->sip, state);
}

void LiveLibKeepAlive(LiveLib** cell, int32_t callFlag)
{
    LiveLib* lib = Instance(cell);
    if (!lib || !lib->settings || !lib->sender || lib->settings->protocol != 37)
        return;
    TraceLog(1, "Sending rtp keep alive");
    SendRelayKeepAlive(lib->sender, callFlag);
}

// --- Data and status --------------------------------------------------------------

int32_t LiveLibReceiveDatagram(LiveLib** cell, const uint8_t* bytes, int32_t length)
{
    AudioScope scope(cell);
    if (!scope || !scope.get()->receiver)
        return ReceiveTooShort;
    if (!bytes || length < 0)
        return ReceiveTooShort;
    return ReceiveDatagram(scope.get()->receiver, bytes, length);
}

int32_t LiveLibReceiveVideoRtp(LiveLib** cell, const uint8_t* bytes, int32_t length)
{
    AudioScope scope(cell);
    if (!scope || !scope.get()->receiver || !bytes || length < 0)
        return 0;
    return MeasureVideoRtp(scope.get()->receiver, bytes, length);
}

void LiveLibResetReceiver(LiveLib** cell)
{
    // Only a request: the receiver's consumer carries it out at its next call.
    AudioScope scope(cell);
    if (scope && scope.get()->receiver)
        ResetReceiver(scope.get()->receiver);
}

void LiveLibGetStats(LiveLib** cell, int32_t out[2], LinkStats* stats)
{
    LiveLib* lib = Instance(cell);
    if (!lib)
        return;
    out[0] = -1;
    out[1] = 0;
    if (stats) {
        stats->values[0] = -1;
        stats->values[1] = 0;
    }
    if (!lib->receiver)
        return;
    if (lib->settings && lib->settings->codec != 27) {
        int32_t jitter = 0;
        int32_t errors = 0;
        ReceiverPeerStats(lib->receiver, &jitter, &errors);
        out[0] = jitter;
        out[1] = errors;
    }
    if (stats)
        ReceiverGetLinkStats(lib->receiver, stats);
}

void LiveLibGetSendLevels(LiveLib** cell, int32_t* hold, int32_t* peak, int32_t slot)
{
    LiveLib* lib = Instance(cell);
    if (!lib) {
        ReadReceiveLevels(nullptr, hold, peak); // all silent
        return;
    }
    ReadSendLevels(&lib->sendMeter, lib->sender ? lib->sender->sendProcessor : nullptr, hold, peak, slot);
}

void LiveLibGetReceiveLevels(LiveLib** cell, int32_t* hold, int32_t* peak)
{
    LiveLib* lib = Instance(cell);
    ReadReceiveLevels(lib && lib->receiver ? &lib->receiveMeter : nullptr, hold, peak);
}
