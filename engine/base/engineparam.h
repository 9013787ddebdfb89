// The engine's parameter codes: what LiveLibSetParam sets, named once. The
// instance stores most of them and replays them into every new sender or SIP
// context at the next apply; the sender, the receiver and the SIP context
// take the same codes from the instance unchanged. The host replays its
// parameters by these names after every start.
//
// Codes outside 0..kEngineParamCount-1 are ignored.
#pragma once
#include <cstdint>

enum EngineParam : int32_t {
    // SIP context, stored and replayed (11 and 12 start at 1, the rest at 0).
    ParamSipTransport = 0,          // SipTransport below
    ParamSipIpv6 = 1,               // flag: listen and call over IPv6
    ParamSipOwnDomain = 2,          // flag: identities and registrar use the own SIP domain
    // Instance: seconds of transmitting without return audio before the link
    // state says so (0 = never).
    ParamNoReturnSeconds = 3,
    // SIP context: answer mode (SipAnswerMode below); forwarded only, every
    // apply sets it from the station.
    ParamSipAnswerMode = 4,
    ParamSipDscp = 5,               // DSCP of the SIP sockets, 0 = not set
    ParamSipDnsSrv = 6,             // flag: SRV/NAPTR look-ups
    ParamSipSessionExpires = 7,     // Session-Expires seconds (RFC 4028), 0 = none
    ParamRecordMix = 8,             // instance: RecordMix below
    ParamMonitorDelayMs = 9,        // instance: local monitor delay in ms; not stored
    ParamDecodeHandOver = 10,       // instance: decoding on the SendAudio thread (started once)
    ParamSipDnsCache = 11,          // SIP stack's DNS cache option
    ParamSipAcceptReinvite = 12,    // flag: answer re-INVITEs with 200 (else 603)
    ParamOpusOptions = 13,          // sender: Opus option bits ORed into the mode word; stored
    ParamSsrcFilter = 14,           // receiver: drop packets of other senders; not stored
    ParamSendDelayFrames = 15,      // instance: send delay 1..131071 frames (else 0); not replayed
    ParamJitterWord = 16,           // receiver: jitter word (base ms low 16 bits, range above); not stored
    ParamStatisticsExtension = 17,  // sender: "LS" receive statistics extension (starts on); stored
    ParamDuplicateDelayMs = 18,     // sender: delay of time-shifted duplicate packets, 0 = none; stored
    // SIP context: clear-mode call; stored, and while set the "LS"
    // extension is off whatever parameter 17 says.
    ParamClearMode = 19,
    // SIP context: SIP over TLS accepts any server certificate (self-signed
    // registrars); off = verify against the system's CAs. Stored.
    ParamSipTlsAnyCertificate = 20,
    // Receiver: hold a fixed-address or SIP link to the first stream it
    // plays (StreamHold below); another stream plays only once it comes
    // alone, as a restarted sender's does. Not stored.
    ParamStreamLock = 21,
    // SIP context, stored and replayed: seconds between keep-alives to the
    // registrar while registered (0 the default, kSipKeepAliveOff none), and
    // the seconds a registration asks for (0 the default).
    ParamSipKeepAliveSeconds = 22,
    ParamSipRegisterSeconds = 23,
    // SIP context: a flag; an incoming call that did not come through the
    // provider the account registers with is refused 403 (off: it rings,
    // marked). Stored and replayed.
    ParamSipRefuseDirectCalls = 24,
};

constexpr int32_t kEngineParamCount = 25;
constexpr int32_t kSipKeepAliveOff = -1;

// Values of ParamSipTransport.
enum SipTransport : int32_t {
    SipTransportUdp = 0,
    SipTransportTcp = 1,
    SipTransportTls = 2,        // TLS over TCP
    SipTransportSecureUdp = 3,  // runs as TLS over TCP
};

// Values of ParamSipAnswerMode: how an incoming offer is answered.
enum SipAnswerMode : int32_t {
    kAnswerForceOwn = 0,     // answer with the own send format and a receive-only description
    kAnswerOwnBothWays = 1,  // own format in both directions
    kAnswerSymmetric = 2,    // take the peer's choice both ways (default)
};

// Values of ParamStreamLock: what tells the stream a link holds from others.
enum StreamHold : int32_t {
    StreamHoldOff = 0,
    StreamHoldSender = 1, // the sender's address and port, and the SSRC
    // The SSRC alone, from any source the host lets through: a studio that
    // clones its stream over several lines sends each packet from each of
    // its addresses, and every copy belongs to the stream.
    StreamHoldSsrc = 2,
    // A SIP link: the address and port the studio's SDP named (where the link
    // sends), or, when the studio sends from elsewhere (behind a NAT), the
    // first source whose RTP is valid. A datagram from the named address and
    // port takes over from such a source at once; once that address is held
    // no other one takes over.
    StreamHoldPeer = 3,
};

// Values of ParamRecordMix: what the recorder gets beside the own signal.
enum RecordMix : int32_t {
    RecordMixOwn = 0,         // the own send signal only
    RecordMixHalf = 1,        // own and received audio, half each
    RecordMixReturnOnly = 2,  // the received audio only
    RecordMixHalfGained = 3,  // as RecordMixHalf, the received audio scaled by the return gains
    RecordMixSplit = 4,       // two channels: own signal left, received audio right
};
