// The engine instance's seam for its SIP context (livelib_links.h), carried
// out by the user agent.
#include "engine/instance/livelib_links.h"

#include "engine/signalling/presence.h"
#include "engine/signalling/rovad.h"

#include <cstring>

Rovad* LinkSipCreate(EngineSettings* settings)
{
    return settings ? RovadCreate(settings) : nullptr;
}

void LinkSipDestroy(Rovad* sip)
{
    RovadDestroy(sip);
}

void LinkSipSetParam(Rovad* sip, int32_t code, int32_t value)
{
    RovadSetParam(sip, code, value);
}

int32_t LinkSipConnectOn(Rovad* sip)
{
    return RovadConnectOn(sip);
}

void LinkSipConnectOff(Rovad* sip)
{
    RovadConnectOff(sip);
}

int32_t LinkSipRegister(Rovad* sip)
{
    return RovadRegister(sip);
}

int32_t LinkSipPoll(Rovad* sip, const char** peerText)
{
    return RovadPoll(sip, peerText);
}

int32_t LinkSipAnswer(Rovad* sip, const char** address)
{
    return RovadAnswerCall(sip, address);
}

void LinkSipDecline(Rovad* sip)
{
    RovadDeclineCall(sip);
}

void LinkSipHangUp(Rovad* sip)
{
    RovadHangUp(sip);
}

void LinkSipBuildRemoteUri(Rovad* sip)
{
    RovadBuildRemoteUri(sip);
}

// Fills only the outputs that are non-null. With no SIP context the address is an empty string and
// the port 0, so callers need not check the context first.
void LinkSipPeerMedia(Rovad* sip, const char** address, int32_t* port)
{
    if (address)
        *address = sip ? sip->mediaAddress : "";
    if (port)
        *port = sip ? sip->remoteRtpPort : 0;
}

const char* LinkSipPeerSignal(const Rovad* sip)
{
    return RovadSignalAddress(sip);
}

bool LinkSipNatDetectionDone(const Rovad* sip)
{
    return RovadNatDetectionDone(sip);
}

// A null context counts as not held, and any nonzero answerHeld counts as held.
bool LinkSipAnswerHeld(const Rovad* sip)
{
    return sip && sip->answerHeld != 0;
}

// The port value picks the request. 0 asks whether media can move (0 yes, -1 no). A negative port
// asks RovadTakeReofferRefused (1 when it reports a refusal, else 0). A positive port sends a
// re-offer for that port and returns the user agent's result.
int32_t LinkSipReofferMedia(Rovad* sip, int32_t rtpPort)
{
    if (rtpPort == 0)
        return RovadMediaCanMove(sip) ? 0 : -1;
    if (rtpPort < 0)
        return RovadTakeReofferRefused(sip) ? 1 : 0;
    return RovadReofferMedia(sip, rtpPort);
}

int32_t LinkSipKeepAlivePayloadType(Rovad* sip)
{
    return RovadKeepAlivePayloadType(sip);
}

void LinkSipSetSubscriptions(Rovad* sip, const char* const* names)
{
    RovadSetSubscriptions(sip, names);
}

int32_t LinkSipGetPresence(Rovad* sip, presence** entries)
{
    return RovadGetPresence(sip, entries);
}

void LinkSipSetPresence(Rovad* sip, int32_t state)
{
    RovadSetPresence(sip, state);
}

namespace {

// Copies the user agent's negotiated receive format, field by field, into the receiver's own
// struct, so the receiver needs no user agent types. When the query fails it returns false and
// leaves out untouched.
bool QueryReceiveFormat(void* context, SipReceiveFormat* out)
{
    RovadReceiveFormat format;
    if (!RovadQueryReceiveFormat(static_cast<Rovad*>(context), &format))
        return false;
    out->clearMode = format.clearMode;
    out->receiveType = format.receiveType;
    // The fixed-size text fields are copied whole with memcpy. That needs equal sizes on both
    // sides, so these asserts stop the build if either side changes size.
    static_assert(sizeof(out->encoding) == sizeof(format.encoding), "encoding text sizes");
    static_assert(sizeof(out->config) == sizeof(format.config), "config text sizes");
    std::memcpy(out->encoding, format.encoding, sizeof(out->encoding));
    out->rate = format.rate;
    out->channels = format.channels;
    out->bitrate = format.bitrate;
    out->frameLength = format.frameLength;
    std::memcpy(out->config, format.config, sizeof(out->config));
    return true;
}

void TakeReceiveType(void* context, int32_t type)
{
    RovadTakeReceiveType(static_cast<Rovad*>(context), type);
}

int32_t SendPayloadType(void* context)
{
    return RovadSendPayloadType(static_cast<const Rovad*>(context));
}

} // namespace

// Without a SIP context the hooks stay a default ReceiverSipHooks. Otherwise the context is the
// Rovad pointer, which both callbacks cast back.
void LinkSipReceiverHooks(Rovad* sip, ReceiverSipHooks* hooks)
{
    *hooks = ReceiverSipHooks();
    if (!sip)
        return;
    hooks->context = sip;
    hooks->query = &QueryReceiveFormat;
    hooks->takeReceiveType = &TakeReceiveType;
}

// The sender gets only the send payload type hook. A null context leaves the default hooks.
void LinkSipSenderHooks(Rovad* sip, SenderSipHooks* hooks)
{
    *hooks = SenderSipHooks();
    if (!sip)
        return;
    hooks->context = sip;
    hooks->sendPayloadType = &SendPayloadType;
}
