// Quality of service on this platform: a station's QoS class becomes a DSCP
// mark in the traffic class byte of every datagram of the link's sockets
// (IP_TOS on IPv4, IPV6_TCLASS on IPv6). No flow set-up or admission control
// exists; a network that honours DSCP gives the marked traffic its class.
//
// The classes of a station: 64 audio/video (DSCP 0x28), 128 voice (DSCP
// 0x38), any other nonzero value the same as 64, and 0 no mark.
#pragma once
#include <cstdint>

class LinkSocket;

// The DSCP code point of a station's QoS class; 0 for none.
int DscpForQosClass(uint8_t qosClass);

// The traffic class byte for a code point: DSCP in the upper six bits, the
// two ECN bits clear.
constexpr int TrafficClassByte(int dscp)
{
    return dscp << 2;
}

// Marks every datagram the socket sends from now on; false when the system
// refuses (the link then runs unmarked). Class 0 clears the mark.
bool MarkSocket(LinkSocket& socket, uint8_t qosClass);
