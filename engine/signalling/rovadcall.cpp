// The user agent's call: the own SDP and the answers to the peer's, placing
// the call, the incoming call, re-INVITEs and the answer to the own INVITE,
// answering, declining and hanging up, and the receive format the datagram
// thread reads.
#include "engine/signalling/rovad.h"

#include "engine/base/codectable.h"
#include "engine/base/enginesettings.h"
#include "engine/base/rtppayloadtypes.h"
#include "engine/base/sentformat.h"
#include "engine/base/trace.h"
#include "engine/signalling/rovad_internal.h"
#include "engine/signalling/sdpbuilder.h"
#include "engine/signalling/sdpreader.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

// The origin of every own body: account, address, user agent and media port.
SdpOrigin OwnOrigin(const Rovad* r)
{
    SdpOrigin origin;
    origin.userName = r->accounts[0].accountUser;
    origin.localAddress = r->localAddress;
    origin.sessionName = r->userAgent;
    origin.rtpPort = r->callRtpPort > 0 ? r->callRtpPort : r->rtpPort;
    origin.answerMode = r->answerMode;
    return origin;
}

// The own SDP: offer (with the jitter attributes) or answer, of a new session.
int BuildOwnSdp(Rovad* r, int withJitter)
{
    SdpOrigin origin = OwnOrigin(r);
    r->ownDirection = SdpSendRecv;
    return RovadBuildSdp(&r->negotiation, r->settings, &origin, r->sdp, sizeof(r->sdp), withJitter);
}

// The session id and version of the own body last sent.
bool OwnSessionOrigin(const char* sdp, uint64_t* id, uint64_t* version)
{
    const char* origin = std::strstr(sdp, "\no=");
    unsigned long long sessionId = 0, sessionVersion = 0;
    if (!origin || std::sscanf(origin + 3, "%*s %llu %llu", &sessionId, &sessionVersion) != 2 || !sessionId)
        return false;
    *id = sessionId;
    *version = sessionVersion;
    return true;
}

// The direction an answer states for the offered one (RFC 3264 section
// 6.1); null for both ways.
const char* AnswerDirection(int32_t offered)
{
    switch (offered) {
    case SdpSendOnly: return "recvonly";
    case SdpRecvOnly: return "sendonly";
    case SdpInactive: return "inactive";
    default: return nullptr;
    }
}

// A new answer within the call's session: the formats of the settings and
// the negotiation, the direction given, the session's version one higher.
int BuildChangedAnswer(Rovad* r, int32_t offeredDirection)
{
    SdpOrigin origin = OwnOrigin(r);
    // A hold is answered with the one description it offered.
    origin.direction = AnswerDirection(offeredDirection);
    uint64_t id = 0, version = 0;
    char body[kRovadSdpSize];
    int length = -1;
    if (OwnSessionOrigin(r->sdp, &id, &version)) {
        // A body that says what the last one said keeps its version.
        origin.sessionId = id;
        origin.sessionVersion = version;
        length = RovadBuildSdp(&r->negotiation, r->settings, &origin, body, sizeof(body), 0);
        if (length >= 0 && std::strcmp(body, r->sdp) != 0) {
            origin.sessionVersion = version + 1;
            length = RovadBuildSdp(&r->negotiation, r->settings, &origin, body, sizeof(body), 0);
        }
    } else {
        length = RovadBuildSdp(&r->negotiation, r->settings, &origin, body, sizeof(body), 0);
    }
    if (length < 0)
        return -1;
    std::memcpy(r->sdp, body, size_t(length) + 1);
    r->ownDirection = offeredDirection == SdpSendOnly   ? SdpRecvOnly
                      : offeredDirection == SdpRecvOnly ? SdpSendOnly
                      : offeredDirection == SdpInactive ? SdpInactive
                                                        : SdpSendRecv;
    return length;
}

// The encoding name the own body states for the send format.
const char* OwnEncodingName(const Rovad* r)
{
    if (r->negotiation.clearModeCall)
        return "clearmode";
    const CodecTableRow* row = GetCodecInfo(r->settings->codec, 0);
    return row ? row->sdpName : "";
}

// Whether an offer still holds the format the call sends: under the payload
// type the own body gave it, or a dynamic one under another number, which
// the offer's sendPayloadType then takes (the peer receives it so from now on).
bool OfferHoldsOwnFormat(const Rovad* r, SdpNegotiation* offer)
{
    const int index = RovadFindPayload(offer, r->negotiation.sendPayloadType);
    const char* name = OwnEncodingName(r);
    if (index >= 0 && name[0] && strcasecmp(offer->offeredPayloads[index].encodingName, name) == 0)
        return true;
    if (r->negotiation.sendPayloadType < kPtFirstDynamic)
        return false;
    const EngineSettings* s = r->settings;
    const int32_t named = SdpPeerDynamicTypeOf(offer, s->codec, s->sampleRate, s->channels);
    if (named < 0)
        return false;
    TraceLog(1, "SDP re-offer: the own format goes out as payload %d, not %d", named, offer->sendPayloadType);
    offer->sendPayloadType = named;
    return true;
}

void PackText(std::atomic<uint32_t>* words, int wordCount, const char* text)
{
    for (int w = 0; w < wordCount; ++w) {
        uint32_t word = 0;
        for (int b = 0; b < 4; ++b) {
            const int at = w * 4 + b;
            const char c = text && at < wordCount * 4 - 1 && std::strlen(text) > size_t(at) ? text[at] : '\0';
            word |= uint32_t(uint8_t(c)) << (8 * b);
        }
        words[w].store(word, std::memory_order_relaxed);
    }
}

void UnpackText(const std::atomic<uint32_t>* words, int wordCount, char* out)
{
    for (int w = 0; w < wordCount; ++w) {
        const uint32_t word = words[w].load(std::memory_order_relaxed);
        for (int b = 0; b < 4; ++b)
            out[w * 4 + b] = char((word >> (8 * b)) & 0xFF);
    }
    out[wordCount * 4 - 1] = '\0';
}

// GUI thread: the receive side of the negotiation for the datagram thread.
void PublishReceiveFormat(Rovad* r)
{
    RovadReceivePublication& p = r->receivePublished;
    const NegotiatedPayload& payload = r->negotiation.receivePayload;
    const uint32_t sequence = p.sequence.load(std::memory_order_relaxed);
    p.sequence.store(sequence + 1, std::memory_order_relaxed);   // odd: being written
    std::atomic_thread_fence(std::memory_order_release);
    p.clearMode.store(r->negotiation.clearModeCall, std::memory_order_relaxed);
    p.receiveType.store(payload.payloadType, std::memory_order_relaxed);
    p.rate.store(payload.clockRate, std::memory_order_relaxed);
    p.channels.store(payload.channels, std::memory_order_relaxed);
    p.bitrate.store(std::atoi(payload.bitrate), std::memory_order_relaxed);
    p.frameLength.store(std::atoi(payload.constantDuration), std::memory_order_relaxed);
    PackText(p.encoding, 8, payload.encodingName);
    PackText(p.config, 32, payload.config);
    p.valid.store(1, std::memory_order_relaxed);
    p.sequence.store(sequence + 2, std::memory_order_release);
}

} // namespace
int32_t RovadInvite(Rovad* r)
{
    CopyField(r->peerText, sizeof(r->peerText), r->toUri);
    if (!r->toUri[0]) {
        TraceLog(1, "rovad build invite failed,error: %d", -1);
        return -1;
    }
    RovadTakeNatDiscovery(r);
    if (r->natDiscovery) {
        // Its offer names the address the discovery finds: it goes at the
        // poll that takes it.
        TraceLog(1, "invite to:%s waits for the NAT detection", r->toUri);
        r->inviteHeld = 1;
        r->inCall = 1;
        return 0;
    }
    TraceLog(1, "invite to:%s from:%s", r->toUri, r->from);
    r->negotiation.sendPayloadType = kPayloadNotChosen;
    r->settings->sendHeld.store(0);
    if (BuildOwnSdp(r, 1) < 0) {
        TraceLog(1, "rovad build invite failed,error: %d", -2);
        return -1;
    }
    SipInviteRequest request;
    request.to = r->toUri;
    request.from = r->from;
    request.subject = kRovadInviteSubject;
    request.sdp.body = r->sdp;
    request.sdp.allow = kRovadInviteAllow;
    request.sdp.sessionExpires = r->sessionExpires;
    const int32_t id = Port(r)->ops->invite(Port(r)->impl, &request);
    if (id <= 0) {
        TraceLog(1, "send invite error: cid");
        return 0;
    }
    r->callId = id;
    r->dialogId = -1;
    r->reofferPending = 0;
    r->callRtpPort = 0;
    r->inCall = 1;
    return 0;
}

// --- Events -----------------------------------------------------------------------------

static void AnswerWithSdp(Rovad* r, int32_t transaction, const SipEvent* e)
{
    char allow[kSipAllowSize];
    CopyField(allow, sizeof(allow), e ? e->allow : nullptr);
    SipSdpMessage message;
    message.body = r->sdp;
    message.allow = allow[0] ? allow : kRovadInviteAllow;
    message.sessionExpires = r->sessionExpires;
    Port(r)->ops->answerCall(Port(r)->impl, transaction, 200, &message);
}

// Who calls, as the reporter sees it: the name the caller gives (its
// display name, else its user) and beside it the address the call really
// came from, which no From header can change.
static void CallerText(Rovad* r, const SipEvent* e)
{
    char name[kRovadTextSize];
    const bool emptyQuoted = std::strcmp(e->fromDisplay, "\"\"") == 0;
    if (e->fromDisplay[0] && !emptyQuoted)
        SipCopyClean(name, sizeof(name), e->fromDisplay);
    else if (e->fromUser[0])
        SipCopyClean(name, sizeof(name), e->fromUser);
    else
        CopyField(name, sizeof(name), "Unknown");
    if (!e->sourceAddress[0] || !SipTextIsClean(e->sourceAddress)) {
        CopyField(r->peerText, sizeof(r->peerText), name);
        return;
    }
    // The address always shows: a name too long for both is cut, not the address.
    const int room = int(sizeof(r->peerText)) - int(std::strlen(e->sourceAddress)) - 4;
    if (room <= 0) {
        CopyField(r->peerText, sizeof(r->peerText), e->sourceAddress);
        return;
    }
    std::snprintf(r->peerText, sizeof(r->peerText), "%.*s (%s)", room, name, e->sourceAddress);
}

int32_t HandleIncomingCall(Rovad* r, SipEvent* e)
{
    if (r->inCall) {
        Port(r)->ops->answerCall(Port(r)->impl, e->transactionId, 486, nullptr);
        return -1;
    }
    // Anyone who reaches the port can write any name in its From: a call
    // that did not come through the provider the account registers with
    // is marked as such, or refused when the reporter asked for that.
    const bool direct = !e->fromRegistrar;
    if (direct && r->refuseDirectCalls) {
        TraceLog(1, "Refused a call from %s that did not come through the registrar",
                 e->sourceAddress[0] ? e->sourceAddress : "?");
        Port(r)->ops->answerCall(Port(r)->impl, e->transactionId, 403, nullptr);
        return -1;
    }
    r->inviteTransaction = e->transactionId;
    r->dialogId = e->dialogId;
    r->callId = e->callId;
    r->settings->sendHeld.store(0);
    CopyField(r->inviteAllow, sizeof(r->inviteAllow), e->allow);
    Port(r)->ops->answerCall(Port(r)->impl, e->transactionId, 180, nullptr);
    SdpClearJitterProfiles(&r->negotiation);
    CallerText(r, e);
    e->status = direct ? kSipCallDirect : kSipNoStatus;

    SdpPeerMedia peer{};
    const SdpReadStatus read = e->bodyLength > 0
                                   ? RovadReadOfferText(&r->negotiation, r->settings, e->body, r->answerMode,
                                                        r->remoteHost, &peer)
                                   : SdpBadRequest;
    if (read != SdpAccepted) {
        // The caller is told at once instead of being left ringing.
        Port(r)->ops->answerCall(Port(r)->impl, e->transactionId, int32_t(read), nullptr);
        e->status = int32_t(read);
        r->dialogId = -1;
        r->reofferPending = 0;
        r->callRtpPort = 0;
        r->inviteTransaction = -1;
        r->callId = -1;
        return SipCallRequestFailure;
    }
    CopyField(r->mediaAddress, sizeof(r->mediaAddress), peer.mediaAddress);
    CopyField(r->signalAddress, sizeof(r->signalAddress), e->sourceAddress);
    r->remoteRtpPort = peer.remoteRtpPort;
    PublishReceiveFormat(r);
    return SipCallInvite;
}

// The formats a switch writes into the settings, to put back when its
// answer cannot be built.
struct FormatSnapshot {
    int32_t codec, channels, sampleRate, bitrate, frameSize;
    int32_t netInputCodec, netInputRate, netInputBitrate, netInputChannels;
    char ascText[kAscTextSize];
};

static FormatSnapshot TakeFormats(const EngineSettings* s)
{
    FormatSnapshot f{s->codec, s->channels, s->sampleRate.load(), s->bitrate, s->frameSize.load(),
                     s->netInputCodec.load(), s->netInputRate.load(), s->netInputBitrate.load(),
                     s->netInputChannels.load(), ""};
    if (s->ascText)
        std::snprintf(f.ascText, sizeof(f.ascText), "%s", s->ascText);
    return f;
}

static void RestoreFormats(EngineSettings* s, const FormatSnapshot& f)
{
    SentFormat sent;
    sent.codec = f.codec;
    sent.channels = f.channels;
    sent.sampleRate = f.sampleRate;
    sent.bitrate = f.bitrate;
    WriteSentFormat(*s, sent, SentAllFields);
    s->frameSize = f.frameSize;
    s->netInputCodec = f.netInputCodec;
    s->netInputRate = f.netInputRate;
    s->netInputBitrate = f.netInputBitrate;
    s->netInputChannels = f.netInputChannels;
    if (s->ascText)
        std::memcpy(s->ascText, f.ascText, sizeof(f.ascText));
}

static void AnswerReinvite(Rovad* r, const SipEvent* e, int32_t status)
{
    if (status == 200)
        AnswerWithSdp(r, e->transactionId, e);
    else
        Port(r)->ops->answerCall(Port(r)->impl, e->transactionId, status, nullptr);
    TraceLog(1, "Received re-invite, sent reply:%d", status);
}

// A new offer inside the call, answered as RFC 3264 (sections 6 and 8)
// asks: an offer that still holds the format the call sends, both ways, gets
// the body sent before, unchanged; a hold (send-only or inactive) is
// answered receive-only or inactive, and nothing is sent until an offer
// takes it back; an offer without the call's format switches both ways to
// the first offered format the program has (the answer names only it), or,
// when there is none (or the station keeps its own format), is refused with
// 488 and the call goes on as before. Media follows the answer only.
int32_t HandleReinvite(Rovad* r, SipEvent* e)
{
    if (!r->acceptReinvite) {
        Port(r)->ops->answerCall(Port(r)->impl, e->transactionId, 603, nullptr);
        TraceLog(1, "Received re-invite, sent reply:%d", 603);
        return -1;
    }
    if (e->bodyLength <= 0) {
        // No offer: the own body is the offer, its answer comes with the ACK.
        AnswerReinvite(r, e, 200);
        return SipCallReinvite;
    }
    SdpNegotiation offer = r->negotiation;
    SdpPeerMedia peer{};
    const SdpReadStatus read = RovadReadReofferText(&offer, e->body, r->remoteHost, &peer);
    if (read != SdpAccepted) {
        AnswerReinvite(r, e, int32_t(read));
        return -1;
    }
    // The hold of RFC 2543, still met: a connection address 0.0.0.0 leaves
    // nowhere to send to (RFC 3264 section 8.4), and the media stays where it went.
    if (peer.unspecifiedAddress) {
        peer.direction = peer.direction == SdpRecvOnly || peer.direction == SdpInactive ? SdpInactive : SdpSendOnly;
        CopyField(peer.mediaAddress, sizeof(peer.mediaAddress), r->mediaAddress);
        peer.remoteRtpPort = r->remoteRtpPort;
    }
    const bool ownFormatHeld = OfferHoldsOwnFormat(r, &offer);
    if (!ownFormatHeld) {
        const int chosen = r->answerMode == kAnswerSymmetric && !offer.clearModeCall ? SdpFirstUsablePayload(&offer) : -1;
        if (chosen < 0) {
            TraceLog(1, "SDP re-offer: no format the call can take");
            AnswerReinvite(r, e, SdpNotAcceptable);
            return -1;
        }
        const NegotiatedPayload& pick = offer.offeredPayloads[chosen];
        TraceLog(1, "SDP re-offer: the call changes to payload %d %s/%d/%d", pick.payloadType, pick.encodingName,
                 pick.clockRate, pick.channels);
        offer.sendPayload = pick;
        offer.receivePayload = pick;
        // The builder names the offered number of a dynamic type (set by the send
        // codec) and the static number of a static one.
        offer.sendPayloadType = kPayloadNotChosen;
    }
    const bool renumbered = ownFormatHeld && offer.sendPayloadType != r->negotiation.sendPayloadType;
    // A peer that sends the one format it receives sends it under its new number too.
    const int renamedReceive = RovadFindPayload(&offer, offer.sendPayloadType);
    if (renumbered && renamedReceive >= 0 && offer.receivePayload.payloadType == r->negotiation.sendPayloadType &&
        strcasecmp(offer.receivePayload.encodingName, offer.offeredPayloads[renamedReceive].encodingName) == 0)
        offer.receivePayload = offer.offeredPayloads[renamedReceive];
    const SdpNegotiation before = r->negotiation;
    const FormatSnapshot formats = TakeFormats(r->settings);
    r->negotiation = offer;
    if (!ownFormatHeld) {
        RovadSetSendCodec(&r->negotiation, r->settings);
        FillNetInputWithCodec(&r->negotiation, r->settings);
    }
    const bool bodyChanges =
        !ownFormatHeld || renumbered || peer.direction != SdpSendRecv || r->ownDirection != SdpSendRecv;
    if (bodyChanges && BuildChangedAnswer(r, peer.direction) < 0) {
        // Without a body to answer with, the call stays as it was.
        r->negotiation = before;
        RestoreFormats(r->settings, formats);
        AnswerReinvite(r, e, 500);
        return -1;
    }
    if (!ownFormatHeld || renumbered)
        PublishReceiveFormat(r);
    r->settings->sendHeld.store(peer.direction == SdpSendOnly || peer.direction == SdpInactive ? 1 : 0);
    CopyField(r->mediaAddress, sizeof(r->mediaAddress), peer.mediaAddress);
    r->remoteRtpPort = peer.remoteRtpPort;
    AnswerReinvite(r, e, 200);
    return SipCallReinvite;
}

// The answer to the own re-offer: the peer's media address and port as it
// answered (a body that cannot be read, or says nothing new, leaves them).
static int32_t TakeReofferAnswer(Rovad* r, const SipEvent* e)
{
    r->reofferPending = 0;
    SdpNegotiation answer = r->negotiation;
    SdpPeerMedia peer{};
    if (e->bodyLength > 0 && RovadReadReofferText(&answer, e->body, r->remoteHost, &peer) == SdpAccepted &&
        !peer.unspecifiedAddress && peer.remoteRtpPort > 0) {
        CopyField(r->mediaAddress, sizeof(r->mediaAddress), peer.mediaAddress);
        r->remoteRtpPort = peer.remoteRtpPort;
    }
    TraceLog(1, "SDP re-offer answered: the peer's media at %s:%d", r->mediaAddress, r->remoteRtpPort);
    return SipCallReinvite;
}

// The direction an offer states so that its answerer keeps the own one.
static int32_t OfferKeeping(int32_t ownDirection)
{
    switch (ownDirection) {
    case SdpRecvOnly: return SdpSendOnly;
    case SdpSendOnly: return SdpRecvOnly;
    case SdpInactive: return SdpInactive;
    default: return SdpSendRecv;
    }
}

bool RovadMediaCanMove(const Rovad* r)
{
    return r && r->initialised && r->inCall && r->dialogId > 0 && !r->reofferPending && r->natInFront &&
           r->port->ops->reoffer;
}

int32_t RovadReofferMedia(Rovad* r, int32_t rtpPort)
{
    if (!RovadMediaCanMove(r) || rtpPort <= 0 || rtpPort > 65535)
        return -1;
    const int32_t portBefore = r->callRtpPort;
    char bodyBefore[kRovadSdpSize];
    std::memcpy(bodyBefore, r->sdp, sizeof(bodyBefore));
    // Behind a NAT that kept the media port the mapping keeps this one too;
    // behind one that did not, no port of ours is known from outside. The
    // next call offers the station's port again.
    r->callRtpPort = rtpPort;
    SipSdpMessage offer{};
    if (BuildChangedAnswer(r, OfferKeeping(r->ownDirection)) < 0 ||
        (offer.body = r->sdp, Port(r)->ops->reoffer(Port(r)->impl, r->dialogId, &offer) != 0)) {
        r->callRtpPort = portBefore;
        std::memcpy(r->sdp, bodyBefore, sizeof(bodyBefore));
        TraceLog(1, "SDP re-offer of media port %d not sent", rtpPort);
        return -1;
    }
    r->reofferPending = 1;
    r->reofferFromPort = portBefore;
    TraceLog(1, "SDP re-offer: the media moves to port %d", rtpPort);
    return 0;
}

void TakeReofferRefusal(Rovad* r)
{
    r->reofferPending = 0;
    r->callRtpPort = r->reofferFromPort;
    // A body that cannot be built keeps the offered one; the studio sends
    // to the port it knows either way.
    BuildChangedAnswer(r, OfferKeeping(r->ownDirection));
    r->reofferRefused = 1;
}

bool RovadTakeReofferRefused(Rovad* r)
{
    if (!r || !r->reofferRefused)
        return false;
    r->reofferRefused = 0;
    return true;
}

int32_t HandleAnswered(Rovad* r, SipEvent* e)
{
    if (r->dialogId == e->dialogId && r->dialogId > 0) {
        if (r->reofferPending)
            return TakeReofferAnswer(r, e);
        // The stack ACKs a repeated 200 with the original ACK; nothing to do here.
        return SipCallAnswered;
    }
    if (e->callId != r->callId)
        return -1;
    r->dialogId = e->dialogId;
    SdpPeerMedia peer{};
    const SdpReadStatus read =
        e->bodyLength > 0 ? RovadReadAnswerText(&r->negotiation, r->settings, e->body, r->remoteHost, &peer)
                          : SdpBadRequest;
    if (read != SdpAccepted) {
        // The call is up at the SIP level but has no usable audio: end it.
        Port(r)->ops->terminateCall(Port(r)->impl, r->callId, r->dialogId);
        e->status = int32_t(read);
        r->inCall = 0;
        TraceLog(1, "call failure,status code: %d", e->status);
        return SipCallRequestFailure;
    }
    PublishReceiveFormat(r);
    if (peer.videoPort > 0)
        r->settings->sdpMediaPort = peer.videoPort;
    if (std::strcmp(peer.mediaAddress, "0.0.0.0") == 0)
        CopyField(r->mediaAddress, sizeof(r->mediaAddress), r->remoteHost);
    else
        CopyField(r->mediaAddress, sizeof(r->mediaAddress), peer.mediaAddress);
    CopyField(r->signalAddress, sizeof(r->signalAddress), e->sourceAddress);
    r->remoteRtpPort = peer.remoteRtpPort;
    return SipCallAnswered;
}

const char* RovadSignalAddress(const Rovad* r)
{
    return r ? r->signalAddress : "";
}

int32_t RovadAnswerCall(Rovad* r, const char** mediaAddress)
{
    if (mediaAddress)
        *mediaAddress = r ? r->mediaAddress : "";
    if (!r || !r->initialised || r->inviteTransaction <= 0)
        return -1;
    TraceLog(1, "Taking call, tid= %d", r->inviteTransaction);
    RovadTakeNatDiscovery(r);
    if (r->natDiscovery) {
        // The answer names the address the discovery finds: the call is
        // taken now and its 200 goes at the poll that takes the address.
        TraceLog(1, "Taking call: the answer waits for the NAT detection");
        r->answerHeld = 1;
        return r->remoteRtpPort;
    }
    return RovadSendAnswer(r) == 0 ? r->remoteRtpPort : -1;
}

int32_t RovadSendAnswer(Rovad* r)
{
    if (r->inviteTransaction <= 0)
        return -1;
    if (BuildOwnSdp(r, 0) < 0) {
        TraceLog(1, "Taking call, error1= %d", -1);
        Port(r)->ops->answerCall(Port(r)->impl, r->inviteTransaction, 400, nullptr);
        r->inviteTransaction = -1;
        return -1;
    }
    SipSdpMessage message;
    message.body = r->sdp;
    message.allow = r->inviteAllow[0] ? r->inviteAllow : kRovadInviteAllow;
    message.sessionExpires = r->sessionExpires;
    if (Port(r)->ops->answerCall(Port(r)->impl, r->inviteTransaction, 200, &message) != 0) {
        TraceLog(1, "Taking call, error2= %d", -1);
        return -1;
    }
    r->inviteTransaction = -1;
    return 0;
}

void RovadDeclineCall(Rovad* r)
{
    if (!r || !r->initialised)
        return;
    if (r->inviteTransaction > 0)
        Port(r)->ops->answerCall(Port(r)->impl, r->inviteTransaction, 603, nullptr);
    r->inviteTransaction = -1;
    r->answerHeld = 0;
    r->inCall = 0;
}

void RovadHangUp(Rovad* r)
{
    if (!r || !r->initialised)
        return;
    if (r->inviteHeld) {
        // Nothing went out yet: nothing to end.
        r->inviteHeld = 0;
        r->inCall = 0;
        return;
    }
    if (r->answerHeld) {
        // The caller still waits for an answer: it is refused instead.
        r->answerHeld = 0;
        RovadDeclineCall(r);
        return;
    }
    const int32_t result = Port(r)->ops->terminateCall(Port(r)->impl, r->callId, r->dialogId);
    r->inCall = 0;
    if (result != 0) {
        TraceLog(1, "call terminate error: %d,cid=%d,did=%d", result, r->callId, r->dialogId);
        return;
    }
    const int32_t call = r->callId;
    r->dialogId = -1;
    r->reofferPending = 0;
    r->callRtpPort = 0;
    SipEvent* e = static_cast<SipEvent*>(std::malloc(sizeof(SipEvent)));
    if (!e)
        return;
    for (int i = 0; i < kHangUpWaits; ++i) {
        SipEventClear(e);
        const int32_t got = Port(r)->ops->waitEvent(Port(r)->impl, kWaitStepMs, e);
        Port(r)->ops->automaticAction(Port(r)->impl);
        if (!got)
            continue;
        if (e->type == SipCallMessageAnswered) {
            TraceLog(1, "EXOSIP_BYE_ANSWERED");
            break;
        }
        if (e->type == SipCallMessageRequestFailure && (e->status == 401 || e->status == 407)) {
            Port(r)->ops->defaultAction(Port(r)->impl, e);
            continue;
        }
        TraceEvent(e);
        if (e->type == SipCallReleased && e->callId == call)
            break;   // the call is gone without an answer to wait for
    }
    std::free(e);
    r->callId = -1;
}

int32_t RovadSendPayloadType(const Rovad* r)
{
    return r ? r->negotiation.sendPayloadType : -1;
}

int32_t RovadKeepAlivePayloadType(const Rovad* r)
{
    constexpr int32_t kLastDynamic = 127;
    if (!r)
        return kLastDynamic;
    const SdpNegotiation& n = r->negotiation;
    for (int32_t type = kLastDynamic; type > kPtFirstDynamic; --type)
        if (type != n.sendPayloadType && type != n.receivePayload.payloadType && RovadFindPayload(&n, type) < 0)
            return type;
    return kLastDynamic;
}

bool RovadQueryReceiveFormat(Rovad* r, RovadReceiveFormat* out)
{
    if (!r)
        return false;
    const RovadReceivePublication& p = r->receivePublished;
    for (int attempt = 0; attempt < 4; ++attempt) {
        const uint32_t before = p.sequence.load(std::memory_order_acquire);
        if (before & 1u)
            continue;
        const bool valid = p.valid.load(std::memory_order_relaxed) != 0;
        out->clearMode = p.clearMode.load(std::memory_order_relaxed);
        out->receiveType = p.receiveType.load(std::memory_order_relaxed);
        out->rate = p.rate.load(std::memory_order_relaxed);
        out->channels = p.channels.load(std::memory_order_relaxed);
        out->bitrate = p.bitrate.load(std::memory_order_relaxed);
        out->frameLength = p.frameLength.load(std::memory_order_relaxed);
        UnpackText(p.encoding, 8, out->encoding);
        UnpackText(p.config, 32, out->config);
        std::atomic_thread_fence(std::memory_order_acquire);
        if (p.sequence.load(std::memory_order_relaxed) == before)
            return valid;
    }
    return false;
}

void RovadTakeReceiveType(Rovad* r, int32_t type)
{
    if (!r)
        return;
    int32_t expected = kPayloadOwnFormat;
    r->receivePublished.receiveType.compare_exchange_strong(expected, type, std::memory_order_relaxed);
}
