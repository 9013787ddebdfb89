// The engine's control functions: parameters, gains, link on and off, call
// control, polling, received datagrams and the status read-outs.
//
// The parameter codes of LiveLibSetParam are named in engine/base/engineparam.h;
// stored values are replayed into every new sender or SIP context at the next apply.
#include "engine/livelib.h"

#include "engine/base/codectable.h"
#include "engine/base/engineparam.h"
#include "engine/base/enginesettings.h"
#include "engine/base/linkstats.h"
#include "engine/base/protocolcode.h"
#include "engine/base/sipevent.h"
#include "engine/base/trace.h"
#include "engine/dsp/meters.h"
#include "engine/dsp/sendprocessing.h"
#include "engine/instance/livelib_internal.h"
#include "engine/instance/livelib_links.h"
#include "engine/rtp/receiver.h"
#include "engine/rtp/sender.h"

#include <cstdio>
#include <cstring>

namespace {

// True only when settings are attached and name a SIP protocol; Poll, KeepAlive and ReofferMedia
// use it before touching the SIP context.
bool IsSip(const LiveLib* lib)
{
    return lib->settings && IsSipProtocol(lib->settings->protocol);
}

// The "%s" format truncates to the field's size and always terminates it; a null address stores an
// empty string.
void CopyRemoteAddress(EngineSettings* settings, const char* address)
{
    snprintf(settings->remoteAddress, sizeof settings->remoteAddress, "%s", address ? address : "");
}

void CopySignalAddress(EngineSettings* settings, const char* address)
{
    snprintf(settings->remoteSignalAddress, sizeof settings->remoteSignalAddress, "%s", address ? address : "");
}

// The same bound BoundedAvDelay applies, but taken from the channel count of the current input
// block: with two channels the ring takes at most 65535 frames of delay, with one 131071.
int32_t AvDelayLimit(const LiveLib* lib)
{
    return kAvDelaySamples / (lib->inputChannels == 2 ? 2 : 1) - 1;
}

} // namespace

// Runs without closing the audio gate, except for the hand-over code: each value is stored where
// the next apply replays it, and is pushed at once into the live sender, SIP context or receiver
// when one exists. Codes outside 0 to kEngineParamCount - 1 are ignored.
void LiveLibSetParam(LiveLib** cell, int32_t code, int32_t value)
{
    LiveLib* lib = Instance(cell);
    if (!lib || code < 0 || code >= kEngineParamCount)
        return;
    switch (code) {
    case ParamSipTransport: case ParamSipIpv6: case ParamSipOwnDomain: case ParamSipDscp: case ParamSipDnsSrv:
    case ParamSipSessionExpires: case ParamSipDnsCache: case ParamSipAcceptReinvite: case ParamSipTlsAnyCertificate:
    case ParamSipKeepAliveSeconds: case ParamSipRegisterSeconds: case ParamSipRefuseDirectCalls:
        // Stored by code so the replay list in LiveLibApplySettings can hand it to a new SIP
        // context.
        lib->sipParams[code] = value;
        if (lib->sip)
            LinkSipSetParam(lib->sip, code, value);
        break;
    // Clear mode also forces the sender's statistics extension off; senderStatisticsOn is kept, so
    // ending clear mode brings the stored choice back at the next statistics or clear-mode change,
    // or at the next InitSender.
    case ParamClearMode:
        lib->sipParams[ParamClearMode] = value;
        if (lib->sip)
            LinkSipSetParam(lib->sip, ParamClearMode, value);
        if (lib->sender)
            SenderSetParam(lib->sender, ParamStatisticsExtension, value ? 0 : lib->senderStatisticsOn);
        break;
    case ParamNoReturnSeconds:
        lib->noReturnSeconds.store(value);
        break;
    // Not stored: every apply sets the answer mode anew from the station profile.
    case ParamSipAnswerMode:
        if (lib->sip)
            LinkSipSetParam(lib->sip, ParamSipAnswerMode, value);
        break;
    case ParamRecordMix:
        lib->recordMix.store(value);
        break;
    // Milliseconds become frames at the input rate: 100 ms at 48000 Hz gives 4800 frames. The
    // 64-bit product keeps large values from overflowing; without settings the rate is 0 and the
    // delay 0. The result is clamped to 0..kMaxMonitorDelayFrames.
    case ParamMonitorDelayMs: {
        const int32_t rate = lib->settings ? lib->settings->inputRate : 0;
        int64_t frames = int64_t(value) * rate / 1000;
        if (frames < 0)
            frames = 0;
        if (frames > kMaxMonitorDelayFrames)
            frames = kMaxMonitorDelayFrames;
        lib->monitorDelay.store(int32_t(frames));
        break;
    }
    // This waits for every audio callback to leave the engine and may start the SendAudio thread,
    // so the call can block.
    case ParamDecodeHandOver:
        SetHandOver(lib, value);
        break;
    case ParamOpusOptions:
        lib->senderOpusOptions = value;
        if (lib->sender)
            SenderSetParam(lib->sender, ParamOpusOptions, value);
        break;
    // Passed only to a receiver that exists now; these values are not stored, so a receiver built
    // by a later apply does not get them.
    case ParamSsrcFilter: case ParamJitterWord: case ParamStreamLock:
        if (lib->receiver)
            ReceiverSetParam(lib->receiver, code, value);
        break;
    // Values outside 1..131071 turn the delay off; the rest are cut to the ring's limit, so 100000
    // with stereo input becomes 65535. NewInputBlock bounds the stored value again when the
    // channel count changes.
    case ParamSendDelayFrames: {
        int32_t frames = (value >= 1 && value <= 131071) ? value : 0;
        if (frames > AvDelayLimit(lib))
            frames = AvDelayLimit(lib);
        lib->avDelayFrames.store(frames);
        break;
    }
    // The stored value is kept even while clear mode holds the extension off in the sender.
    case ParamStatisticsExtension:
        lib->senderStatisticsOn = value;
        if (lib->sender)
            SenderSetParam(lib->sender, ParamStatisticsExtension, lib->sipParams[ParamClearMode] ? 0 : value);
        break;
    case ParamDuplicateDelayMs:
        lib->senderDuplicateDelayMs = value;
        if (lib->sender)
            SenderSetParam(lib->sender, ParamDuplicateDelayMs, value);
        break;
    default:
        break;
    }
}

// Three ranges: below -199 dB selects kOutputGainHeadphones, from -199 to just under -99 dB mutes,
// and anything else becomes a Q24 factor where 0 dB gives kQ24One.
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
    // Each side separately: -99 dB or less mutes it, otherwise GainQ24 gives the factor.
    lib->headphoneGainLeft.store(leftDb < -99.0 ? 0 : GainQ24(leftDb));
    lib->headphoneGainRight.store(rightDb < -99.0 ? 0 : GainQ24(rightDb));
}

void LiveLibSetMicGain(LiveLib** cell, double leftDb, double rightDb)
{
    LiveLib* lib = Instance(cell);
    // Mic gains live in the sender's send processor; without a sender the call does nothing.
    if (lib && lib->sender)
        SetMicGains(lib->sender->sendProcessor, leftDb, rightDb);
}

void LiveLibSetAudioParams(LiveLib** cell, AudioParams params, double leftDb, double rightDb, int32_t invert)
{
    LiveLib* lib = Instance(cell);
    if (!lib)
        return;
    // The left-channel inversion is stored on the instance even with no sender; the filters and
    // their gains need the sender's send processor.
    lib->invertLeft.store(invert);
    if (lib->sender)
        SetSendFilters(lib->sender->sendProcessor, params, leftDb, rightDb);
}

// --- Link -------------------------------------------------------------------------

int32_t LiveLibConnectOn(LiveLib** cell)
{
    LiveLib* lib = Instance(cell);
    // -1 without an instance or settings; each protocol family below returns its own result.
    if (!lib || !lib->settings)
        return -1;
    EngineSettings* s = lib->settings;
    const int32_t protocol = s->protocol;
    if (IsStreamProtocol(protocol)) {
        // Stream links have no remote media port; the stream client's connect result is returned.
        s->remotePort = -1;
        return LinkStreamConnect(lib->streamClient);
    }
    if (IsSipProtocol(protocol)) {
        // A negative SIP result is passed back unchanged; a non-negative one is the remote media
        // port, stored before the sender's payload type is refreshed.
        const int32_t result = lib->sip ? LinkSipConnectOn(lib->sip) : -1;
        if (result < 0)
            return result;
        s->remotePort = result;
        if (lib->sender)
            SenderUpdateSipPayloadType(lib->sender);
        TraceLog(1, "ROVAD connect on,sendaddress=%s,sendport=%d", s->remoteAddress, s->remotePort.load());
        return 0;
    }
    // SRT leaves remotePort as it is.
    if (IsSrtProtocol(protocol))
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
    // Tested in this order: SIP ends its call, SRT has nothing to end, a stream client stops, and
    // only when none applies does the sender send an RTP stop.
    if (IsSipProtocol(protocol)) {
        if (lib->sip)
            LinkSipConnectOff(lib->sip);
    } else if (IsSrtProtocol(protocol)) {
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
    // Returns a SIP event, a stream poll result, a relay state or kPollNothing, depending on the
    // protocol; text is set only by the SIP poll or a relay text message.
    LiveLib* lib = Instance(cell);
    if (!lib || !lib->settings)
        return kPollNothing;
    EngineSettings* s = lib->settings;
    if (IsSip(lib) && lib->sip) {
        const int32_t event = LinkSipPoll(lib->sip, text);
        const int32_t type = SipEventTypeOf(event);
        // Only an answered call or a re-INVITE copies the peer's media address, port and
        // signalling address into the settings.
        if (event != kSipNoEvent && (type == SipCallAnswered || type == SipCallReinvite)) {
            // Answered, or a re-INVITE: the peer's media address and port.
            const char* address = nullptr;
            int32_t port = 0;
            LinkSipPeerMedia(lib->sip, &address, &port);
            CopyRemoteAddress(s, address);
            CopySignalAddress(s, LinkSipPeerSignal(lib->sip));
            s->remotePort = port;
            // A re-INVITE makes the sender follow the new offer; an answer only refreshes its
            // payload type.
            if (lib->sender && type == SipCallReinvite)
                SenderFollowSipReoffer(lib->sender);
            else if (lib->sender)
                SenderUpdateSipPayloadType(lib->sender);
        }
        return event;
    }
    if (IsStreamProtocol(s->protocol))
        return LinkStreamPoll(lib->streamClient);
    if (s->protocol == ProtocolRelay) {
        if (!lib->receiver)
            return RelayNone;
        // The message is taken into lib->relayMessage, and the returned text points into that
        // field, so it is only good until a later poll writes it again.
        const int32_t state = ReceiverTakeRelayMessage(lib->receiver, &lib->relayMessage);
        if (state == RelayText) {
            if (lib->sender)
                SenderTakeRelayMessage(lib->sender, lib->relayMessage.number);
            if (text)
                *text = lib->relayMessage.text;
        }
        return state;
    }
    return kPollNothing;
}

int32_t LiveLibTakeCall(LiveLib** cell)
{
    LiveLib* lib = Instance(cell);
    if (!lib || !lib->sip)
        return -1;
    const char* address = nullptr;
    // A negative result from LinkSipAnswer is returned as is; otherwise the peer's addresses and
    // port go into the settings as on an answered call.
    const int32_t port = LinkSipAnswer(lib->sip, &address);
    if (port < 0)
        return port;
    CopyRemoteAddress(lib->settings, address);
    CopySignalAddress(lib->settings, LinkSipPeerSignal(lib->sip));
    lib->settings->remotePort = port;
    if (lib->sender)
        SenderUpdateSipPayloadType(lib->sender);
    TraceLog(1, "ROVAD take call,sendaddress=%s,sendport=%d", lib->settings->remoteAddress, port);
    return 0;
}

int32_t LiveLibAnswerHeld(LiveLib** cell)
{
    LiveLib* lib = Instance(cell);
    // 1 only when a SIP context exists and reports a held answer.
    return lib && lib->sip && LinkSipAnswerHeld(lib->sip) ? 1 : 0;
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
    // Cleared first so a caller that gets 0 never reads an old pointer.
    if (entries)
        *entries = nullptr;
    if (!lib || !lib->sip)
        return 0;
    return LinkSipGetPresence(lib->sip, entries);
}

int32_t LiveLibNatDetectionDone(LiveLib** cell)
{
    LiveLib* lib = Instance(cell);
    return lib && lib->sip && LinkSipNatDetectionDone(lib->sip) ? 1 : 0;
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
    if (!lib || !lib->settings || !lib->sender)
        return;
    // SIP sends an RTP keep-alive with the context's keep-alive payload type; the relay protocol
    // sends its own keep-alive carrying callFlag; other protocols send nothing.
    if (IsSip(lib) && lib->sip) {
        SendRtpKeepAlive(lib->sender, LinkSipKeepAlivePayloadType(lib->sip));
        return;
    }
    if (lib->settings->protocol != ProtocolRelay)
        return;
    TraceLog(1, "Sending rtp keep alive");
    SendRelayKeepAlive(lib->sender, callFlag);
}

int32_t LiveLibReofferMedia(LiveLib** cell, int32_t port)
{
    LiveLib* lib = Instance(cell);
    // -1 unless the settings name SIP and a SIP context exists.
    if (!lib || !IsSip(lib) || !lib->sip)
        return -1;
    return LinkSipReofferMedia(lib->sip, port);
}

// --- Data and status --------------------------------------------------------------

int32_t LiveLibReceiveDatagram(LiveLib** cell, const uint8_t* bytes, int32_t length, const DatagramSource* source)
{
    // Unlike the control calls, these go through AudioScope; when it yields no instance or
    // receiver, the datagram is reported as ReceiveTooShort, as is a null buffer or a negative
    // length.
    AudioScope scope(cell);
    if (!scope || !scope.get()->receiver)
        return ReceiveTooShort;
    if (!bytes || length < 0)
        return ReceiveTooShort;
    return ReceiveDatagram(scope.get()->receiver, bytes, length, source);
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

void LiveLibGetStats(LiveLib** cell, int32_t out[kPeerStatCount], LinkStats* stats)
{
    LiveLib* lib = Instance(cell);
    if (!lib)
        return;
    // Defaults are written first, so without a receiver the caller sees a jitter of -1 and no
    // sequence errors.
    out[PeerStatJitterPerMille] = -1;
    out[PeerStatSequenceErrors] = 0;
    if (stats) {
        stats->values[StatJitterPercent] = -1;
        stats->values[StatSequenceErrors] = 0;
    }
    if (!lib->receiver)
        return;
    // Peer jitter and errors are asked for only when a codec is in use; with CodecNoEncoding the
    // defaults stay.
    if (lib->settings && lib->settings->codec != CodecNoEncoding) {
        int32_t jitter = 0;
        int32_t errors = 0;
        ReceiverPeerStats(lib->receiver, &jitter, &errors);
        out[PeerStatJitterPerMille] = jitter;
        out[PeerStatSequenceErrors] = errors;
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
    // A missing sender passes a null send processor, while the send meter on the instance is still
    // read for the slot.
    ReadSendLevels(&lib->sendMeter, lib->sender ? lib->sender->sendProcessor : nullptr, hold, peak, slot);
}

void LiveLibGetReceiveLevels(LiveLib** cell, int32_t* hold, int32_t* peak)
{
    LiveLib* lib = Instance(cell);
    // Without an instance or receiver the levels are read from a null meter, which gives silence.
    ReadReceiveLevels(lib && lib->receiver ? &lib->receiveMeter : nullptr, hold, peak);
}
