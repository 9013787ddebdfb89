// The link kind of a station: the protocol code the phonebook writes by
// keyword, the host picks a link by, and the engine's parts branch on. Each
// kind's group (stream client, SIP, plain RTP, video, SRT) is asked through
// the predicates below, never by comparing ranges of numbers.
#pragma once
#include <cstdint>

enum ProtocolCode : int32_t {
    ProtocolIcecast = 0,    // "icecast": Icecast source stream (HTTP)
    ProtocolShoutcast = 2,  // "shoutcast": SHOUTcast source stream (ICY)
    ProtocolRtp = 32,       // "rtp" (and every unknown keyword): RTP to a fixed address
    ProtocolUdp = 33,       // "udp": plain UDP to a fixed address
    ProtocolSip = 34,       // "rovad", also read from "sip": SIP call
    ProtocolMcReceive = 35, // "mc-rcv": multicast receive
    ProtocolMcSend = 36,    // "mc-src": multicast send
    ProtocolRelay = 37,     // "zuvo": the relay service
    ProtocolScRtp = 38,     // "sc-rtp": RTP variant
    ProtocolAvSip = 39,     // "avsip": SIP call with video
    ProtocolAvRtp = 40,     // "avrtp": RTP with video
    ProtocolScAvRtp = 41,   // "sc-avrtp": RTP variant with video
    ProtocolSrtTx = 42,     // "srt-tx": kept in files, starts no link
    ProtocolSrtRx = 43,     // "srt-rx": kept in files, starts no link
};

// Codes below 32 select the stream client (unknown ones included).
constexpr int32_t kFirstRtpProtocol = 32;

// An Icecast/SHOUTcast source stream through the stream client.
inline bool IsStreamProtocol(int32_t protocol) { return protocol < kFirstRtpProtocol; }

// A SIP call (with or without video): the SIP context negotiates the link.
inline bool IsSipProtocol(int32_t protocol) { return protocol == ProtocolSip || protocol == ProtocolAvSip; }

// SRT kinds: kept in files and carried through, but they start no link.
inline bool IsSrtProtocol(int32_t protocol) { return protocol == ProtocolSrtTx || protocol == ProtocolSrtRx; }

// Kinds that carry a camera picture beside the audio.
inline bool IsVideoProtocol(int32_t protocol)
{
    return protocol == ProtocolAvSip || protocol == ProtocolAvRtp || protocol == ProtocolScAvRtp;
}

// RTP to a fixed or learned address without SIP: plain, multicast, the
// relay, the variants, and SRT (which the RTP paths treat as plain RTP).
inline bool IsPlainRtpProtocol(int32_t protocol)
{
    switch (protocol) {
    case ProtocolRtp: case ProtocolMcReceive: case ProtocolMcSend: case ProtocolRelay: case ProtocolScRtp:
    case ProtocolAvRtp: case ProtocolScAvRtp: case ProtocolSrtTx: case ProtocolSrtRx:
        return true;
    default:
        return false;
    }
}

// The plain RTP kinds between two codecs directly: plain, multicast and the
// variants, without the relay and SRT. Their senders send stop packets and
// take the SSRC from the password, and a listening link of these kinds drops
// its peer after a silence.
inline bool IsDirectRtpProtocol(int32_t protocol)
{
    switch (protocol) {
    case ProtocolRtp: case ProtocolMcReceive: case ProtocolMcSend: case ProtocolScRtp: case ProtocolAvRtp:
    case ProtocolScAvRtp:
        return true;
    default:
        return false;
    }
}

// The RTP kinds sent to an address the station names (unless it names a
// port to listen on): plain and the variants, with or without video.
inline bool IsFixedAddressRtpProtocol(int32_t protocol)
{
    return protocol == ProtocolRtp || protocol == ProtocolScRtp || protocol == ProtocolAvRtp
        || protocol == ProtocolScAvRtp;
}

// Every kind whose audio travels in RTP packets (all but raw UDP and streams).
inline bool IsRtpProtocol(int32_t protocol) { return IsPlainRtpProtocol(protocol) || IsSipProtocol(protocol); }
