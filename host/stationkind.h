// What the windows ask of a station's link kind (StationProfile::protocol,
// the number the phonebook stores for the kind's keyword), by the host's
// names. The numbers are the ones the phonebook files hold. What transmit
// does in a station's compatibility mode is the call control's
// (call/callcontrol.h, TransmitOffOnlyMutes).
//
// Threads: any.
#pragma once
#include <cstdint>

enum StationProtocol : int32_t {
    StationIcecast = 0,    // Icecast source stream (HTTP)
    StationShoutcast = 2,  // SHOUTcast source stream (ICY)
    StationRtp = 32,       // RTP to a fixed address
    StationUdp = 33,       // plain UDP to a fixed address
    StationSip = 34,       // SIP call
    StationMcReceive = 35, // multicast receive
    StationMcSend = 36,    // multicast send
    StationRelay = 37,     // the relay service
    StationScRtp = 38,     // RTP variant
    StationAvSip = 39,     // SIP call with video
    StationAvRtp = 40,     // RTP with video
    StationScAvRtp = 41,   // RTP variant with video
    StationSrtTx = 42,     // SRT send: kept in files, starts no link
    StationSrtRx = 43,     // SRT receive: kept in files, starts no link
};

// A SIP call, with or without video.
bool IsSipStation(int32_t protocol);
