// STUN messages: the RFC 5389 header (magic cookie, 12-byte transaction id)
// with the RFC 3489 attributes the classic NAT-type test needs (CHANGE-REQUEST,
// CHANGED-ADDRESS, ...), and the TURN and ICE attribute types so that servers
// which add them are still understood. Plus the parsing of "host[:port]"
// server texts. No state, no sockets.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr uint16_t kStunDefaultPort = 3478;
constexpr uint32_t kStunMagicCookie = 0x2112A442;
constexpr int kStunHeaderSize = 20;
constexpr int kStunTransactionIdSize = 12;
constexpr int kStunMaxMessageSize = 2048;
constexpr int kStunMaxStringSize = 256; // 255 characters and a terminating zero
constexpr int kStunMaxDataSize = 1500;  // TURN DATA: at most 1499 bytes

// Message types.
constexpr uint16_t kStunBindingRequest = 0x0001;
constexpr uint16_t kStunBindingResponse = 0x0101;
constexpr uint16_t kStunBindingErrorResponse = 0x0111;

// CHANGE-REQUEST flags.
constexpr uint32_t kStunChangeIp = 0x04;
constexpr uint32_t kStunChangePort = 0x02;

// Address family byte of address attributes.
constexpr uint8_t kStunFamilyIpv4 = 0x01;

// An IPv4 transport address, both values in host byte order.
struct StunAddress {
    uint16_t port = 0;
    uint32_t address = 0;
};

struct StunAddressAttribute {
    bool present = false;
    uint8_t family = 0;
    StunAddress value;
};

struct StunStringAttribute {
    bool present = false;
    uint16_t length = 0;
    char text[kStunMaxStringSize] = {};
};

// The decoded form of one message: the header and one slot per known
// attribute, each with its presence flag.
struct StunMessage {
    uint16_t messageType = 0;
    uint16_t length = 0;
    uint32_t magicCookie = 0;
    uint8_t transactionId[kStunTransactionIdSize] = {};

    StunAddressAttribute mappedAddress;
    StunAddressAttribute responseAddress;
    StunAddressAttribute sourceAddress;
    StunAddressAttribute changedAddress;
    StunAddressAttribute reflectedFrom;
    StunAddressAttribute xorMappedAddress;
    StunAddressAttribute xorPeerAddress;
    StunAddressAttribute xorRelayedAddress;

    bool hasChangeRequest = false;
    uint32_t changeRequest = 0;

    StunStringAttribute username;
    StunStringAttribute password;
    StunStringAttribute realm;
    StunStringAttribute nonce;
    StunStringAttribute software;

    bool hasMessageIntegrity = false;
    uint8_t messageIntegrity[20] = {};
    bool markedForIntegrity = false; // writer: add MESSAGE-INTEGRITY

    bool hasErrorCode = false;
    uint8_t errorClass = 0;
    uint8_t errorNumber = 0;
    char errorReason[kStunMaxStringSize] = {};
    uint16_t errorReasonLength = 0;

    bool hasUnknownAttributes = false;
    uint16_t unknownAttributes[8] = {};
    uint16_t unknownAttributeCount = 0;

    // TURN
    bool hasChannelNumber = false;
    uint16_t channelNumber = 0;
    bool hasLifetime = false;
    uint32_t lifetime = 0;
    bool hasData = false;
    uint16_t dataLength = 0;
    uint8_t data[kStunMaxDataSize] = {};
    bool hasRequestedTransport = false;
    uint8_t requestedTransport[4] = {};
    bool hasDontFragment = false;
    bool hasReservationToken = false;
    uint64_t reservationToken = 0;

    // ICE
    bool hasPriority = false;
    uint32_t priority = 0;
    bool hasUseCandidate = false;
    bool hasIceControlled = false;
    uint64_t iceControlled = 0;
    bool hasIceControlling = false;
    uint64_t iceControlling = 0;

    bool hasFingerprint = false;
    uint32_t fingerprint = 0;
};

// Fills id with 12 unpredictable bytes from the system's random source; when
// test is not 0 it replaces byte 0, which names the test on the wire.
void StunNewTransactionId(uint8_t id[kStunTransactionIdSize], int test);

// A Binding Request with a fresh random transaction id (byte 0 = test when it
// is not 0), a CHANGE-REQUEST when either flag is set, and a USERNAME when
// username is not empty.
void StunBuildBindingRequest(StunMessage* message, const char* username, bool changePort, bool changeIp,
                             int test);

// Encodes the message into out (capacity bytes, at least kStunMaxMessageSize
// is always enough). Returns the number of bytes written, or 0 when the
// message does not fit.
int StunWriteMessage(const StunMessage* message, uint8_t* out, int capacity, const char* password);

// Decodes one datagram. True only when the whole message was read: header,
// length field and every attribute consistent; comprehension-required
// attribute types this code does not know reject the message.
bool StunReadMessage(const uint8_t* bytes, int length, StunMessage* message);

// The server's reflexive address of a response: XOR-MAPPED-ADDRESS first
// (RFC 5389 servers send only that), MAPPED-ADDRESS second. False when the
// message carries neither.
bool StunMappedAddressOf(const StunMessage* message, StunAddress* mapped);

// "host[:port]" with the port 1024..65534; default port when none is given.
// Hosts of digits and dots are converted directly, other names are looked up
// (first IPv4 address). A failed look-up gives 127.0.0.1 and false.
bool StunParseHostPort(const char* text, uint32_t* address, uint16_t* port, uint16_t defaultPort);

// A STUN server text with the default port 3478. On failure the port is 0xFFFF.
bool StunParseServer(const char* text, StunAddress* server);

// The client's log sink: every STUN failure text passes here. Quiet unless
// the engine trace runs at level 3.
void StunLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
