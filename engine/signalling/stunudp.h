// Small blocking UDP helpers of the STUN client: open a bound IPv4 socket,
// receive one datagram with a time-out, send one datagram. Addresses and
// ports are in host byte order throughout.
#pragma once
#include <cstdint>

// Address family values as the engine's records store them (the SIP
// context's addressFamily): 2 IPv4, 23 IPv6. Only SocketAddressFamily turns
// them into the values socket calls take.
constexpr int32_t kRecordFamilyIpv4 = 2;
constexpr int32_t kRecordFamilyIpv6 = 23;

// AF_INET or AF_INET6 for a record value, -1 for any other value.
int SocketAddressFamily(int32_t recordFamily);

// An IPv4 datagram socket bound to port (0 = any) and, unless address is 0
// or 127.0.0.1, to that address. Returns the socket, or -1.
int UdpOpenPort(uint16_t port, uint32_t address);
void UdpClose(int socket);

// Waits at most timeoutMs for one datagram. size: in the buffer's capacity,
// out the bytes received; a datagram that leaves no room for a terminating
// zero byte is refused. True when a datagram arrived.
bool UdpReceive(int socket, uint8_t* buffer, int* size, uint32_t* sourceAddress, uint16_t* sourcePort,
                int timeoutMs = 1000);

// To address:port, or on the connected socket when port is 0; an address 0
// with a port is refused. True only when every byte was sent.
bool UdpSend(int socket, const uint8_t* data, int length, uint32_t address, uint16_t port);

// The errno of the last failed socket call of this thread.
int UdpLastError();
