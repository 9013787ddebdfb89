/*
 * Encodes and decodes STUN messages between the wire and StunMessage, and turns server texts into
 * addresses. StunReadMessage checks the header length against the datagram, then walks the
 * attributes, handing each type to its row in kAttributeReaders, which fills the matching slot of
 * the message. StunBuildBindingRequest fills a message that StunWriteMessage turns into bytes
 * through a Writer, which stops at the first write that does not fit. StunParseServer wraps
 * StunParseHostPort. No function keeps state between calls, and failures are reported through
 * StunLog.
 */
#include "engine/signalling/stunmessage.h"

#include "engine/base/byteorder.h"
#include "engine/base/trace.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/random.h>
#include <sys/socket.h>

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Attribute types on the wire.
enum : uint16_t {
    kAttrMappedAddress = 0x0001,
    kAttrResponseAddress = 0x0002,
    kAttrChangeRequest = 0x0003,
    kAttrSourceAddress = 0x0004,
    kAttrChangedAddress = 0x0005,
    kAttrUsername = 0x0006,
    kAttrPassword = 0x0007,
    kAttrMessageIntegrity = 0x0008,
    kAttrErrorCode = 0x0009,
    kAttrUnknownAttributes = 0x000A,
    kAttrReflectedFrom = 0x000B,
    kAttrChannelNumber = 0x000C,
    kAttrLifetime = 0x000D,
    kAttrXorPeerAddress = 0x0012,
    kAttrData = 0x0013,
    kAttrRealm = 0x0014,
    kAttrNonce = 0x0015,
    kAttrXorRelayedAddress = 0x0016,
    kAttrRequestedTransport = 0x0019,
    kAttrDontFragment = 0x001A,
    // This older XOR-MAPPED-ADDRESS type is below 0x8000, so without a row in kAttributeReaders it
    // would refuse the whole message.
    kAttrXorMappedAddressOld = 0x0020,
    kAttrReservationToken = 0x0022,
    kAttrPriority = 0x0024,
    kAttrUseCandidate = 0x0025,
    kAttrXorMappedAddress = 0x8020,
    kAttrSoftware = 0x8022,
    kAttrFingerprint = 0x8028,
    kAttrIceControlled = 0x8029,
    kAttrIceControlling = 0x802A,
    // Registered types this client neither needs nor rejects.
    kAttrBandwidth = 0x0010,
    kAttrEvenPort = 0x0018,
    kAttrTimerVal = 0x0021,
    kAttrOrigin = 0x0050,
};

// An address value is one reserved byte, the family byte, a 2-byte port and a 4-byte IPv4 address.
constexpr int kAddressValueSize = 8;
// The longest string value kept, so that the text plus its terminating zero fits
// kStunMaxStringSize (256).
constexpr int kMaxStringValue = 255;
// ERROR-CODE values are 4 bytes (reserved, class, number) and then a reason. Larger values refuse
// the message.
constexpr int kMaxErrorCodeValue = 261;

// Rounds up to the multiple of 4 that every attribute value is padded to: 0 gives 0, 5 gives 8, 8
// gives 8.
int Padded(int length) { return (length + 3) & ~3; }

// Two big-endian 32-bit reads, high word first.
uint64_t ReadBe64(const uint8_t* p) { return (uint64_t(ReadBe32(p)) << 32) | ReadBe32(p + 4); }

bool ReadAddress(const uint8_t* value, int length, bool xored, StunAddressAttribute* out)
{
    // A size other than 8 is logged as IPv6 when the family byte says so (an IPv6 value is
    // longer), else as a bad size. Either way the message is refused.
    if (length != kAddressValueSize) {
        if (length >= 2 && value[1] != kStunFamilyIpv4)
            StunLog("stun: ipv6 not supported\n");
        else
            StunLog("stun: address attribute of wrong size %i\n", length);
        return false;
    }
    if (value[1] != kStunFamilyIpv4) {
        StunLog("stun: ipv6 not supported\n");
        return false;
    }
    out->present = true;
    out->family = value[1];
    out->value.port = ReadBe16(value + 2);
    out->value.address = ReadBe32(value + 4);
    // Undoes the XOR that the writer applies: the port with the cookie's top 16 bits (0x2112), the
    // address with the whole cookie. For example, wire port 0x3326 gives 0x1234.
    if (xored) {
        out->value.port ^= uint16_t(kStunMagicCookie >> 16);
        out->value.address ^= kStunMagicCookie;
    }
    return true;
}

// Refuses values longer than 255 bytes, so text always has room for the terminating zero. The
// bytes are copied as they are, including any zero bytes inside.
bool ReadString(const uint8_t* value, int length, StunStringAttribute* out)
{
    if (length > kMaxStringValue) {
        StunLog("stun: string attribute too long (%i)\n", length);
        return false;
    }
    out->present = true;
    out->length = uint16_t(length);
    memcpy(out->text, value, size_t(length));
    out->text[length] = '\0';
    return true;
}

// Bounded writer over the caller's buffer; a failed write marks it full.
struct Writer {
    uint8_t* out;
    int capacity;
    // Bytes handed out so far. After a full message this is the header plus every attribute header
    // and padded value.
    int used = 0;
    // Once set it stays set and every later Take refuses, so StunWriteMessage needs to check only
    // this one flag for the whole message.
    bool overflow = false;

    uint8_t* Take(int n)
    {
        // Compares n with the room left rather than used + n with capacity, so a large n cannot
        // overflow the sum.
        if (overflow || n > capacity - used) {
            overflow = true;
            return nullptr;
        }
        uint8_t* p = out + used;
        used += n;
        return p;
    }
    // The length written is the unpadded value length, as the wire expects; the padding follows in
    // Bytes.
    void AttributeHeader(uint16_t type, int length)
    {
        if (uint8_t* p = Take(4)) {
            WriteBe16(p, type);
            WriteBe16(p + 2, uint16_t(length));
        }
    }
    // A 5-byte value takes 4 + 8 bytes, the last 3 of them zero. If the header fits but the padded
    // value does not, overflow is set and the message is refused as a whole.
    void Bytes(uint16_t type, const void* value, int length)
    {
        AttributeHeader(type, length);
        const int padded = Padded(length);
        if (uint8_t* p = Take(padded)) {
            // An attribute without a value (DONT-FRAGMENT) has no bytes to
            // copy, and may have no pointer to copy them from.
            if (length > 0)
                memcpy(p, value, size_t(length));
            memset(p + length, 0, size_t(padded - length));
        }
    }
    void U32(uint16_t type, uint32_t v)
    {
        uint8_t value[4];
        WriteBe32(value, v);
        Bytes(type, value, 4);
    }
    // Writes a zero reserved byte and the IPv4 family whatever a.family holds. The XOR matches
    // ReadAddress, so a value written and read back is unchanged.
    void Address(uint16_t type, const StunAddressAttribute& a, bool xored)
    {
        uint8_t value[kAddressValueSize];
        uint16_t port = a.value.port;
        uint32_t address = a.value.address;
        if (xored) {
            port ^= uint16_t(kStunMagicCookie >> 16);
            address ^= kStunMagicCookie;
        }
        value[0] = 0;
        value[1] = kStunFamilyIpv4;
        WriteBe16(value + 2, port);
        WriteBe32(value + 4, address);
        Bytes(type, value, kAddressValueSize);
    }
    void String(uint16_t type, const StunStringAttribute& s)
    {
        // Clamps to 255 bytes, the most that ReadString accepts.
        Bytes(type, s.text, s.length > kMaxStringValue ? kMaxStringValue : s.length);
    }
};

void CopyString(StunStringAttribute* out, const char* text)
{
    // The limit of 256 stops strnlen at one character past the most that is kept, which is enough
    // to know the text must be cut.
    size_t n = strnlen(text, kMaxStringValue + 1);
    if (n > kMaxStringValue)
        n = kMaxStringValue;
    memcpy(out->text, text, n);
    out->text[n] = '\0';
    out->length = uint16_t(n);
    out->present = true;
}

// One row per attribute type the reader knows: its reader takes the value
// into the message, and gives false for a size the attribute does not have
// (the message is refused then). A row without a reader is a registered type
// this client neither needs nor rejects. An unknown type is skipped when it
// is comprehension-optional (0x8000 and up) and refuses the message when not.
struct AttributeReader {
    uint16_t type;
    // Null in the rows that are known but ignored; StunReadMessage then skips their value.
    bool (*read)(const uint8_t* value, int size, StunMessage* m);
};

using Value = const uint8_t*;

// Each reader writes into the slot of its type, so a type that appears twice leaves the later
// value. Both XOR-MAPPED-ADDRESS types write the same slot.
const AttributeReader kAttributeReaders[] = {
    {kAttrMappedAddress, [](Value v, int size, StunMessage* m) { return ReadAddress(v, size, false, &m->mappedAddress); }},
    {kAttrResponseAddress,
     [](Value v, int size, StunMessage* m) { return ReadAddress(v, size, false, &m->responseAddress); }},
    {kAttrSourceAddress, [](Value v, int size, StunMessage* m) { return ReadAddress(v, size, false, &m->sourceAddress); }},
    {kAttrChangedAddress,
     [](Value v, int size, StunMessage* m) { return ReadAddress(v, size, false, &m->changedAddress); }},
    {kAttrReflectedFrom, [](Value v, int size, StunMessage* m) { return ReadAddress(v, size, false, &m->reflectedFrom); }},
    {kAttrXorMappedAddressOld,
     [](Value v, int size, StunMessage* m) { return ReadAddress(v, size, true, &m->xorMappedAddress); }},
    {kAttrXorMappedAddress,
     [](Value v, int size, StunMessage* m) { return ReadAddress(v, size, true, &m->xorMappedAddress); }},
    {kAttrXorPeerAddress, [](Value v, int size, StunMessage* m) { return ReadAddress(v, size, true, &m->xorPeerAddress); }},
    {kAttrXorRelayedAddress,
     [](Value v, int size, StunMessage* m) { return ReadAddress(v, size, true, &m->xorRelayedAddress); }},
    {kAttrChangeRequest,
     [](Value v, int size, StunMessage* m) {
         if (size != 4)
             return false;
         m->hasChangeRequest = true;
         m->changeRequest = ReadBe32(v);
         return true;
     }},
    {kAttrUsername, [](Value v, int size, StunMessage* m) { return ReadString(v, size, &m->username); }},
    {kAttrPassword, [](Value v, int size, StunMessage* m) { return ReadString(v, size, &m->password); }},
    {kAttrRealm, [](Value v, int size, StunMessage* m) { return ReadString(v, size, &m->realm); }},
    {kAttrNonce, [](Value v, int size, StunMessage* m) { return ReadString(v, size, &m->nonce); }},
    {kAttrSoftware, [](Value v, int size, StunMessage* m) { return ReadString(v, size, &m->software); }},
    {kAttrMessageIntegrity,
     [](Value v, int size, StunMessage* m) {
         if (size != 20)
             return false;
         m->hasMessageIntegrity = true;
         memcpy(m->messageIntegrity, v, 20);
         return true;
     }},
    {kAttrErrorCode,
     [](Value v, int size, StunMessage* m) {
         // The reason is whatever follows the first 4 bytes, clipped to 255. The class is the low
         // 3 bits of byte 2 and the number is byte 3, so code 401 arrives as class 4, number 1.
         if (size < 4 || size > kMaxErrorCodeValue)
             return false;
         int reason = size - 4;
         if (reason > kMaxStringValue)
             reason = kMaxStringValue;
         m->hasErrorCode = true;
         m->errorClass = v[2] & 0x07;
         m->errorNumber = v[3];
         memcpy(m->errorReason, v + 4, size_t(reason));
         m->errorReason[reason] = '\0';
         m->errorReasonLength = uint16_t(reason);
         return true;
     }},
    {kAttrUnknownAttributes,
     [](Value v, int size, StunMessage* m) {
         // Accepts an empty value or one word. One word gives a count of 2 types, since an odd
         // list repeats a type to fill the word.
         if (size > 7 || size % 4 != 0)
             return false;
         m->hasUnknownAttributes = true;
         m->unknownAttributeCount = uint16_t(size / 2);
         for (int i = 0; i < size / 2; ++i)
             m->unknownAttributes[i] = ReadBe16(v + 2 * i);
         return true;
     }},
    {kAttrChannelNumber,
     [](Value v, int size, StunMessage* m) {
         // Same sizes as UNKNOWN-ATTRIBUTES. Only a 4-byte value sets the channel, which is read
         // from its first 2 bytes.
         if (size > 7 || size % 4 != 0)
             return false;
         if (size == 4) {
             m->hasChannelNumber = true;
             m->channelNumber = ReadBe16(v);
         }
         return true;
     }},
    {kAttrLifetime,
     [](Value v, int size, StunMessage* m) {
         if (size != 4)
             return false;
         m->hasLifetime = true;
         m->lifetime = ReadBe32(v);
         return true;
     }},
    {kAttrData,
     [](Value v, int size, StunMessage* m) {
         // Accepts up to 1499 bytes, so the value always fits the 1500-byte data buffer.
         if (size >= kStunMaxDataSize)
             return false;
         m->hasData = true;
         m->dataLength = uint16_t(size);
         memcpy(m->data, v, size_t(size));
         return true;
     }},
    {kAttrRequestedTransport,
     [](Value v, int size, StunMessage* m) {
         if (size != 4)
             return false;
         m->hasRequestedTransport = true;
         memcpy(m->requestedTransport, v, 4);
         return true;
     }},
    {kAttrDontFragment,
     [](Value, int size, StunMessage* m) {
         // A flag attribute: only an empty value is accepted.
         m->hasDontFragment = size == 0;
         return size == 0;
     }},
    {kAttrReservationToken,
     [](Value v, int size, StunMessage* m) {
         if (size != 8)
             return false;
         m->hasReservationToken = true;
         m->reservationToken = ReadBe64(v);
         return true;
     }},
    {kAttrPriority,
     [](Value v, int size, StunMessage* m) {
         if (size != 4)
             return false;
         m->hasPriority = true;
         m->priority = ReadBe32(v);
         return true;
     }},
    {kAttrUseCandidate,
     [](Value, int size, StunMessage* m) {
         m->hasUseCandidate = size == 0;
         return size == 0;
     }},
    {kAttrFingerprint,
     [](Value v, int size, StunMessage* m) {
         if (size != 4)
             return false;
         m->hasFingerprint = true;
         m->fingerprint = ReadBe32(v);
         return true;
     }},
    {kAttrIceControlled,
     [](Value v, int size, StunMessage* m) {
         if (size != 8)
             return false;
         m->hasIceControlled = true;
         m->iceControlled = ReadBe64(v);
         return true;
     }},
    {kAttrIceControlling,
     [](Value v, int size, StunMessage* m) {
         if (size != 8)
             return false;
         m->hasIceControlling = true;
         m->iceControlling = ReadBe64(v);
         return true;
     }},
    {kAttrBandwidth, nullptr},
    {kAttrEvenPort, nullptr},
    {kAttrTimerVal, nullptr},
    {kAttrOrigin, nullptr},
};

// A linear search of the table; null for a type not in it.
const AttributeReader* FindAttributeReader(uint16_t type)
{
    for (const AttributeReader& reader : kAttributeReaders)
        if (reader.type == type)
            return &reader;
    return nullptr;
}

} // namespace

void StunLog(const char* format, ...)
{
    // Checked before formatting, so a quiet trace costs no vsnprintf.
    if (TraceLevel() < 3)
        return;
    // vsnprintf cuts longer texts to 511 characters.
    char text[512];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    TraceLog(3, "%s", text);
}

void StunNewTransactionId(uint8_t id[kStunTransactionIdSize], int test)
{
    size_t filled = 0;
    while (filled < kStunTransactionIdSize) {
        // getrandom can return fewer bytes than asked, or -1. The loop retries until all 12 are
        // filled, so the id never holds unset bytes.
        ssize_t n = getrandom(id + filled, kStunTransactionIdSize - filled, 0);
        if (n > 0)
            filled += size_t(n);
    }
    // Byte 0 then carries the test number, leaving 11 random bytes.
    if (test != 0)
        id[0] = uint8_t(test);
}

void StunBuildBindingRequest(StunMessage* message, const char* username, bool changePort, bool changeIp,
                             int test)
{
    *message = StunMessage();
    message->messageType = kStunBindingRequest;
    message->magicCookie = kStunMagicCookie;
    StunNewTransactionId(message->transactionId, test);
    if (changePort || changeIp) {
        message->hasChangeRequest = true;
        // changeIp gives 0x04, changePort gives 0x02 and both give 0x06. With neither flag the
        // message has no CHANGE-REQUEST at all.
        message->changeRequest = (changeIp ? kStunChangeIp : 0) | (changePort ? kStunChangePort : 0);
    }
    if (username && username[0])
        CopyString(&message->username, username);
}

int StunWriteMessage(const StunMessage* m, uint8_t* out, int capacity, const char* password)
{
    Writer w{out, capacity};
    if (uint8_t* header = w.Take(kStunHeaderSize)) {
        WriteBe16(header, m->messageType);
        // A placeholder, written once the total size is known.
        WriteBe16(header + 2, 0);
        WriteBe32(header + 4, m->magicCookie);
        memcpy(header + 8, m->transactionId, kStunTransactionIdSize);
    }
    if (m->hasRequestedTransport)
        w.Bytes(kAttrRequestedTransport, m->requestedTransport, 4);
    if (m->hasLifetime)
        w.U32(kAttrLifetime, m->lifetime);
    if (m->hasDontFragment)
        w.Bytes(kAttrDontFragment, nullptr, 0);
    if (m->mappedAddress.present)
        w.Address(kAttrMappedAddress, m->mappedAddress, false);
    if (m->responseAddress.present)
        w.Address(kAttrResponseAddress, m->responseAddress, false);
    if (m->hasChangeRequest)
        w.U32(kAttrChangeRequest, m->changeRequest);
    if (m->sourceAddress.present)
        w.Address(kAttrSourceAddress, m->sourceAddress, false);
    if (m->changedAddress.present)
        w.Address(kAttrChangedAddress, m->changedAddress, false);
    if (m->username.present)
        w.String(kAttrUsername, m->username);
    if (m->hasErrorCode) {
        uint8_t value[4 + kMaxStringValue];
        // The reason is clipped to the 255 bytes that value holds. The class is masked to its 3
        // bits, as the reader expects.
        const int reason = m->errorReasonLength > kMaxStringValue ? kMaxStringValue : m->errorReasonLength;
        value[0] = value[1] = 0;
        value[2] = m->errorClass & 0x07;
        value[3] = m->errorNumber;
        memcpy(value + 4, m->errorReason, size_t(reason));
        w.Bytes(kAttrErrorCode, value, 4 + reason);
    }
    if (m->hasUnknownAttributes) {
        uint8_t value[4] = {};
        // At most 2 types fit the one word written. A count of 1 with type 0x0031 gives 00 31 00
        // 31; a count of 0 gives an empty value.
        const int count = m->unknownAttributeCount > 2 ? 2 : m->unknownAttributeCount;
        for (int i = 0; i < count; ++i)
            WriteBe16(value + 2 * i, m->unknownAttributes[i]);
        if (count == 1) // RFC 3489: an odd count repeats one type to fill the word
            WriteBe16(value + 2, m->unknownAttributes[0]);
        w.Bytes(kAttrUnknownAttributes, value, count ? 4 : 0);
    }
    if (m->reflectedFrom.present)
        w.Address(kAttrReflectedFrom, m->reflectedFrom, false);
    if (m->nonce.present)
        w.String(kAttrNonce, m->nonce);
    if (m->realm.present)
        w.String(kAttrRealm, m->realm);
    if (m->xorMappedAddress.present)
        w.Address(kAttrXorMappedAddress, m->xorMappedAddress, true);
    if (m->software.present)
        w.String(kAttrSoftware, m->software);
    // No HMAC is computed: the marker text stands where the digest would be,
    // as the servers this client meets never check it.
    if (m->markedForIntegrity && m->username.present && password && password[0])
        w.Bytes(kAttrMessageIntegrity, "hmac-not-implemented", 20);
    if (w.overflow)
        return 0;
    // Reached only without overflow, so the header exists. For example, a request with only
    // CHANGE-REQUEST uses 28 bytes, so the field is 8.
    WriteBe16(out + 2, uint16_t(w.used - kStunHeaderSize));
    return w.used;
}

// The message type and magic cookie are copied here but not checked.
bool StunReadMessage(const uint8_t* bytes, int length, StunMessage* m)
{
    *m = StunMessage();
    if (!bytes || length < kStunHeaderSize) {
        StunLog("stun: message too short (%i)\n", length);
        return false;
    }
    m->messageType = ReadBe16(bytes);
    m->length = ReadBe16(bytes + 2);
    m->magicCookie = ReadBe32(bytes + 4);
    memcpy(m->transactionId, bytes + 8, kStunTransactionIdSize);
    // The header's length must match the datagram exactly. A datagram with trailing bytes, or one
    // that was cut short, is refused.
    if (int(m->length) + kStunHeaderSize != length) {
        StunLog("stun: length field %i does not match the message size %i\n", m->length, length);
        return false;
    }
    int offset = kStunHeaderSize;
    while (offset + 4 <= length) {
        const uint16_t type = ReadBe16(bytes + offset);
        const int size = ReadBe16(bytes + offset + 2);
        const uint8_t* value = bytes + offset + 4;
        offset += 4;
        // Compares the unpadded size with the bytes left. A shortfall in padding is caught by the
        // final offset check.
        if (size > length - offset) {
            StunLog("stun: claims attribute is larger than size of message (attribute type=%i)\n", type);
            return false;
        }
        const AttributeReader* reader = FindAttributeReader(type);
        // Unknown types at 0x8000 and up fall through and are skipped along with their padding.
        if (!reader && type < 0x8000) {
            StunLog("stun: Unknown Comprehension-Required attribute: %04x\n", type);
            return false;
        }
        if (reader && reader->read && !reader->read(value, size, m)) {
            StunLog("stun: attribute %04x has a bad size %i\n", type, size);
            return false;
        }
        offset += Padded(size);
    }
    // A 29-byte datagram with one 5-byte attribute passes the size check, but padding moves the
    // offset to 32, which is not 29, so it is refused. One to three trailing bytes also end the
    // loop short of length.
    if (offset != length) {
        StunLog("stun: attributes do not end at the end of the message\n");
        return false;
    }
    return true;
}

// Prefers XOR-MAPPED-ADDRESS when both are present.
bool StunMappedAddressOf(const StunMessage* message, StunAddress* mapped)
{
    if (message->xorMappedAddress.present) {
        *mapped = message->xorMappedAddress.value;
        return true;
    }
    if (message->mappedAddress.present) {
        *mapped = message->mappedAddress.value;
        return true;
    }
    return false;
}

// The address is set to 0 and the port to the default first, so both outputs are defined on every
// early return.
bool StunParseHostPort(const char* text, uint32_t* address, uint16_t* port, uint16_t defaultPort)
{
    char host[513];
    *address = 0;
    *port = defaultPort;
    if (!text)
        return false;
    // Texts longer than 512 characters are cut.
    snprintf(host, sizeof host, "%s", text);

    int portValue = defaultPort;
    // Splits at the first colon.
    if (char* colon = strchr(host, ':')) {
        *colon = '\0';
        const char* digits = colon + 1;
        // A port text that is empty or not all digits leaves the default port.
        bool allDigits = *digits != '\0';
        for (const char* p = digits; allDigits && *p; ++p)
            allDigits = isdigit(static_cast<unsigned char>(*p)) != 0;
        if (allDigits)
            portValue = strlen(digits) > 6 ? 999999 : atoi(digits);
    }
    if (portValue < 1024 || portValue > 65534) {
        StunLog("stun: port %i out of range\n", portValue);
        return false;
    }
    *port = uint16_t(portValue);

    // Only digits and dots go to inet_pton, which wants a dotted quad, so "1.2.3" is refused
    // rather than looked up.
    bool numeric = host[0] != '\0';
    for (const char* p = host; numeric && *p; ++p)
        numeric = isdigit(static_cast<unsigned char>(*p)) || *p == '.';
    if (numeric) {
        in_addr parsed{};
        if (inet_pton(AF_INET, host, &parsed) != 1) {
            StunLog("stun: bad IPv4 address %s\n", host);
            return false;
        }
        *address = ntohl(parsed.s_addr);
        return true;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    // An empty host, as in ":3478", is reported as not found.
    if (host[0] == '\0' || getaddrinfo(host, nullptr, &hints, &found) != 0 || !found) {
        StunLog("stun: host %s not found\n", host);
        *address = 0x7F000001;
        return false;
    }
    *address = ntohl(reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr.s_addr);
    freeaddrinfo(found);
    return true;
}

bool StunParseServer(const char* text, StunAddress* server)
{
    uint32_t address = 0;
    uint16_t port = 0;
    if (!StunParseHostPort(text, &address, &port, kStunDefaultPort)) {
        server->address = address;
        server->port = 0xFFFF;
        return false;
    }
    server->address = address;
    server->port = port;
    return true;
}
