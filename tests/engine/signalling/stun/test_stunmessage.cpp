/*
 * Tests the STUN message codec by building datagrams byte by byte with big-endian helpers and
 * checking that the writer and the reader agree with those bytes. Header() writes a length of
 * zero, so every hand-built message must go through FixLength after its attributes are appended.
 * The tests cover the writer's layout of binding requests and TURN attributes, and the reader's
 * refusal of any message whose lengths, address families or attribute sizes disagree. They also
 * check where each known attribute's value lands, that XOR-MAPPED-ADDRESS is preferred, and how
 * "address[:port]" server texts are parsed.
 */
#include "engine/signalling/stunmessage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Appends the high byte first, so 0x2112 becomes 0x21 then 0x12.
void Put16(std::vector<uint8_t>& v, uint16_t x)
{
    v.push_back(uint8_t(x >> 8));
    v.push_back(uint8_t(x));
}
// Two Put16 calls, high half first: 0x2112A442 becomes 21 12 A4 42.
void Put32(std::vector<uint8_t>& v, uint32_t x)
{
    Put16(v, uint16_t(x >> 16));
    Put16(v, uint16_t(x));
}
// A non-negative `declared` is written as the length field instead of the real value size, which
// lets a case build an attribute that lies about its size. Padding is to a multiple of 4 of the
// whole vector; the 20-byte header keeps that aligned with the value. A 5-byte value gets three
// zero bytes while its length field stays 5.
void Attribute(std::vector<uint8_t>& v, uint16_t type, std::vector<uint8_t> value, int declared = -1)
{
    Put16(v, type);
    Put16(v, uint16_t(declared < 0 ? value.size() : size_t(declared)));
    v.insert(v.end(), value.begin(), value.end());
    while (v.size() % 4)
        v.push_back(0);
}
// Twenty bytes: type 0x0101, a zero length, the magic cookie, then transaction id bytes 0xA0 to
// 0xAB.
std::vector<uint8_t> Header()
{
    std::vector<uint8_t> v;
    Put16(v, 0x0101);
    Put16(v, 0);
    Put32(v, 0x2112A442);
    for (int i = 0; i < 12; ++i)
        v.push_back(uint8_t(0xA0 + i));
    return v;
}
// The length field excludes the 20-byte header. With one 8-byte address attribute the vector is 32
// bytes, so n is 12; an adjust of 4 writes 16, four bytes the datagram does not hold.
void FixLength(std::vector<uint8_t>& v, int adjust = 0)
{
    const size_t n = v.size() - 20 + size_t(adjust);
    v[2] = uint8_t(n >> 8);
    v[3] = uint8_t(n);
}
// 192.0.2.33:40000 as an address value, plain or XORed with the cookie.
std::vector<uint8_t> AddressValue(bool xored, uint8_t family = 1)
{
    uint16_t port = 40000;
    uint32_t ip = 0xC0000221;
    // The port is XORed with the cookie's top 16 bits: 0x9C40 ^ 0x2112 gives 0xBD52.
    if (xored) {
        port ^= 0x2112;
        ip ^= 0x2112A442;
    }
    // The layout is a zero byte, the family byte, the port, then the address; the reader refuses
    // family 2.
    std::vector<uint8_t> v{0, family};
    Put16(v, port);
    Put32(v, ip);
    return v;
}

TEST(StunMessageTest, BindingRequestOnTheWire)
{
    StunMessage request;
    // Both change flags set, test number 2; the next line's empty password adds no integrity
    // attribute, as the expected size shows.
    StunBuildBindingRequest(&request, "alice", true, true, 2);
    uint8_t wire[kStunMaxMessageSize];
    const int n = StunWriteMessage(&request, wire, sizeof wire, "");
    // header + CHANGE-REQUEST (4+4) + USERNAME (4 + 5 padded to 8)
    ASSERT_EQ(n, 20 + 8 + 12);
    // Type 0x0001, length 20 (8 + 12), then the cookie.
    const std::vector<uint8_t> expected{0x00, 0x01, 0x00, 20, 0x21, 0x12, 0xA4, 0x42};
    EXPECT_EQ(std::vector<uint8_t>(wire, wire + 8), expected);
    EXPECT_EQ(wire[8], 2) << "byte 0 of the transaction id names the test";
    // CHANGE-REQUEST carries 6, both flags, in its last byte and comes before USERNAME, whose
    // length field says 5 despite three padding bytes.
    const std::vector<uint8_t> attributes{0x00, 0x03, 0x00, 0x04, 0, 0, 0, 0x06, 0x00, 0x06, 0x00, 0x05,
                                          'a',  'l',  'i',  'c',  'e', 0, 0, 0};
    EXPECT_EQ(std::vector<uint8_t>(wire + 20, wire + n), attributes);

    StunMessage back;
    ASSERT_TRUE(StunReadMessage(wire, n, &back));
    EXPECT_EQ(back.messageType, kStunBindingRequest);
    EXPECT_TRUE(back.hasChangeRequest);
    EXPECT_EQ(back.changeRequest, kStunChangeIp | kStunChangePort);
    EXPECT_STREQ(back.username.text, "alice");
    EXPECT_EQ(memcmp(back.transactionId, request.transactionId, kStunTransactionIdSize), 0);
}

TEST(StunMessageTest, TransactionIdsAreFreshPerRequest)
{
    StunMessage a, b;
    // The same test number gives the same first byte, yet the other eleven id bytes must differ
    // between the two calls.
    StunBuildBindingRequest(&a, "", false, false, 10);
    StunBuildBindingRequest(&b, "", false, false, 10);
    EXPECT_EQ(a.transactionId[0], 10);
    EXPECT_EQ(b.transactionId[0], 10);
    EXPECT_NE(memcmp(a.transactionId + 1, b.transactionId + 1, kStunTransactionIdSize - 1), 0);
    EXPECT_FALSE(a.hasChangeRequest);
    EXPECT_FALSE(a.username.present);
}

TEST(StunMessageTest, AddressesRoundTripAndXorIsUndone)
{
    StunMessage m;
    m.messageType = kStunBindingResponse;
    m.magicCookie = kStunMagicCookie;
    m.xorMappedAddress = {true, 1, {40000, 0xC0000221}};
    m.changedAddress = {true, 1, {3479, 0x7F000002}};
    uint8_t wire[kStunMaxMessageSize];
    // A null password is accepted like the empty one and adds no integrity.
    const int n = StunWriteMessage(&m, wire, sizeof wire, nullptr);
    ASSERT_GT(n, 20);
    // The XORed value on the wire is the one RFC 5389 defines.
    const std::vector<uint8_t> xorValue = AddressValue(true);
    // The XORed bytes must appear verbatim; the reader is then expected to undo the XOR and give
    // back 40000.
    EXPECT_NE(std::search(wire, wire + n, xorValue.begin(), xorValue.end()), wire + n);
    StunMessage back;
    ASSERT_TRUE(StunReadMessage(wire, n, &back));
    EXPECT_EQ(back.xorMappedAddress.value.port, 40000);
    EXPECT_EQ(back.xorMappedAddress.value.address, 0xC0000221u);
    EXPECT_EQ(back.changedAddress.value.port, 3479);
}

// The TURN attributes the writer knows, DONT-FRAGMENT among them: an
// attribute without a value is its header alone.
TEST(StunMessageTest, TurnAttributesOnTheWire)
{
    // Each case sets one field, gives the exact attribute bytes expected after the header, and
    // checks the field after a read back.
    const struct {
        const char* name;
        void (*set)(StunMessage*);
        std::vector<uint8_t> attribute;
        bool (*readBack)(const StunMessage&);
    } cases[] = {
        {"don't fragment", [](StunMessage* m) { m->hasDontFragment = true; }, {0x00, 0x1A, 0x00, 0x00},
         [](const StunMessage& m) { return m.hasDontFragment; }},
        {"lifetime", [](StunMessage* m) { m->hasLifetime = true, m->lifetime = 600; },
         {0x00, 0x0D, 0x00, 0x04, 0x00, 0x00, 0x02, 0x58},
         [](const StunMessage& m) { return m.hasLifetime && m.lifetime == 600; }},
        {"requested transport (UDP)",
         [](StunMessage* m) { m->hasRequestedTransport = true, m->requestedTransport[0] = 17; },
         {0x00, 0x19, 0x00, 0x04, 17, 0, 0, 0},
         [](const StunMessage& m) { return m.hasRequestedTransport && m.requestedTransport[0] == 17; }},
    };
    for (const auto& c : cases) {
        StunMessage m;
        m.messageType = kStunBindingRequest;
        m.magicCookie = kStunMagicCookie;
        c.set(&m);
        uint8_t wire[kStunMaxMessageSize];
        const int n = StunWriteMessage(&m, wire, sizeof wire, nullptr);
        // The message holds only the header and this one attribute: 4 bytes for DONT-FRAGMENT, 8
        // for the others. LIFETIME 600 is 0x0258.
        ASSERT_EQ(n, 20 + int(c.attribute.size())) << c.name;
        // The attribute is under 256 bytes, so the low length byte alone holds the whole length.
        EXPECT_EQ(wire[3], c.attribute.size()) << c.name << ": the length field";
        EXPECT_EQ(std::vector<uint8_t>(wire + 20, wire + n), c.attribute) << c.name;
        StunMessage back;
        ASSERT_TRUE(StunReadMessage(wire, n, &back)) << c.name;
        EXPECT_TRUE(c.readBack(back)) << c.name;
    }
}

TEST(StunMessageTest, WriterRefusesATooSmallBuffer)
{
    StunMessage request;
    // A 23-byte username pads to 24, giving 20 + 4 + 24 = 48 bytes. That exceeds 30, and the
    // writer must return 0 rather than write part of the message.
    StunBuildBindingRequest(&request, "a-rather-long-user-name", false, false, 1);
    uint8_t wire[30];
    EXPECT_EQ(StunWriteMessage(&request, wire, sizeof wire, ""), 0);
}

struct ReadCase {
    const char* name;
    std::vector<uint8_t> datagram;
    bool accepted;
};

std::vector<ReadCase> ReadCases()
{
    std::vector<ReadCase> cases;
    // Builds header, attributes and length; `adjust` makes the length field wrong on purpose.
    auto with = [](std::vector<std::pair<uint16_t, std::vector<uint8_t>>> attributes, int adjust = 0) {
        std::vector<uint8_t> v = Header();
        for (auto& a : attributes)
            Attribute(v, a.first, a.second);
        FixLength(v, adjust);
        return v;
    };
    cases.push_back({"xor mapped only", with({{0x0020, AddressValue(true)}}), true});
    cases.push_back({"rfc5389 xor type", with({{0x8020, AddressValue(true)}}), true});
    // +4 claims bytes past the datagram's end; -4 cuts into the attribute's value.
    cases.push_back({"length field too long", with({{0x0001, AddressValue(false)}}, 4), false});
    cases.push_back({"length field too short", with({{0x0001, AddressValue(false)}}, -4), false});
    {
        std::vector<uint8_t> shortOne = Header();
        // One byte short of the 20-byte header.
        shortOne.resize(19);
        cases.push_back({"shorter than a header", shortOne, false});
    }
    // Unknown types from 0x8000 up are skipped, unknown types below it refuse the message; 0x0021
    // is expected to be skipped although it is below 0x8000.
    cases.push_back({"optional unknown type", with({{0x8055, {1, 2, 3, 4}}}), true});
    cases.push_back({"required unknown type", with({{0x0055, {1, 2, 3, 4}}}), false});
    cases.push_back({"registered type skipped", with({{0x0021, {1, 2, 3, 4}}}), true});
    // Only the 8-byte IPv4 address value is taken; a 20-byte one is refused.
    cases.push_back({"ipv6 address", with({{0x0001, std::vector<uint8_t>(20, 0)}}), false});
    cases.push_back({"wrong family byte", with({{0x0001, AddressValue(false, 2)}}), false});
    // Size limits at their edges: integrity must be 20 bytes, SOFTWARE at most 255, fingerprint
    // exactly 4.
    cases.push_back({"integrity of 19 bytes", with({{0x0008, std::vector<uint8_t>(19, 1)}}), false});
    cases.push_back({"string of 256 bytes", with({{0x8022, std::vector<uint8_t>(256, 'x')}}), false});
    cases.push_back({"string of 255 bytes", with({{0x8022, std::vector<uint8_t>(255, 'x')}}), true});
    cases.push_back({"fingerprint of 8 bytes", with({{0x8028, std::vector<uint8_t>(8, 1)}}), false});
    {
        std::vector<uint8_t> v = Header();
        // FixLength uses the real size, so only the attribute's own length field is inconsistent:
        // 200 against 8 bytes.
        Attribute(v, 0x0001, AddressValue(false), 200); // claims more than the message holds
        FixLength(v);
        cases.push_back({"attribute larger than message", v, false});
    }
    {
        // The two bytes are counted in the length field but are too few for another attribute
        // header.
        std::vector<uint8_t> v = with({{0x0001, AddressValue(false)}});
        v.push_back(0);
        v.push_back(0);
        FixLength(v);
        cases.push_back({"two stray bytes at the end", v, false});
    }
    return cases;
}

TEST(StunMessageTest, ReaderAcceptsOnlyConsistentMessages)
{
    for (const ReadCase& c : ReadCases()) {
        StunMessage m;
        EXPECT_EQ(StunReadMessage(c.datagram.data(), int(c.datagram.size()), &m), c.accepted) << c.name;
    }
}

// A message of one attribute with `size` bytes of value (bytes 1, 2, 3...
// after the two `first` bytes).
std::vector<uint8_t> OneAttribute(uint16_t type, int size, std::vector<uint8_t> first = {})
{
    // First bytes are kept and position i gets i + 1. With first {0, 1} and size 8 the value is 0
    // 1 3 4 5 6 7 8. Without first and size 4 it is 1 2 3 4, read as 0x01020304; resize trims
    // `first` when the size is smaller.
    std::vector<uint8_t> value = first;
    for (int i = int(value.size()); i < size; ++i)
        value.push_back(uint8_t(i + 1));
    value.resize(size_t(size));
    std::vector<uint8_t> v = Header();
    Attribute(v, type, value);
    FixLength(v);
    return v;
}

// Each attribute the reader knows takes the sizes it has and refuses the
// message for any other; what a size it takes holds lands in its field.
TEST(StunMessageTest, EachAttributeTakesItsSizesIntoItsField)
{
    struct Case {
        const char* name;
        uint16_t type;
        int takes;    // a size the attribute takes
        int refuses;  // one it refuses
        bool (*read)(const StunMessage&);
        std::vector<uint8_t> first = {}; // the value's first bytes, where they matter
    };
    // Address cases pass {0, 1} so the family byte is 1 and the taken size is accepted. For error
    // code, bytes 3 and 4 of the value give class 3 and number 4, and 259 is 4 plus a 255-byte
    // reason. A 4-byte UNKNOWN-ATTRIBUTES value holds the two types 0x0102 and 0x0304. The old XOR
    // type reads port bytes 03 04 and XORs them with 0x2112. An empty channel number is accepted
    // but sets nothing.
    const Case cases[] = {
        {"mapped address", 0x0001, 8, 12, [](const StunMessage& m) { return m.mappedAddress.present; }, {0, 1}},
        {"response address", 0x0002, 8, 4, [](const StunMessage& m) { return m.responseAddress.present; }, {0, 1}},
        {"change request", 0x0003, 4, 8,
         [](const StunMessage& m) { return m.hasChangeRequest && m.changeRequest == 0x01020304u; }},
        {"source address", 0x0004, 8, 4, [](const StunMessage& m) { return m.sourceAddress.present; }, {0, 1}},
        {"changed address", 0x0005, 8, 4, [](const StunMessage& m) { return m.changedAddress.present; }, {0, 1}},
        {"username", 0x0006, 255, 256, [](const StunMessage& m) { return m.username.present && m.username.length == 255; }},
        {"password", 0x0007, 3, 256,
         [](const StunMessage& m) { return m.password.present && std::string(m.password.text) == "\1\2\3"; }},
        {"message integrity", 0x0008, 20, 24, [](const StunMessage& m) { return m.hasMessageIntegrity && m.messageIntegrity[19] == 20; }},
        {"error code, shortest", 0x0009, 4, 3,
         [](const StunMessage& m) { return m.hasErrorCode && m.errorClass == 3 && m.errorNumber == 4 && m.errorReasonLength == 0; }},
        {"error code, longest", 0x0009, 259, 262,
         [](const StunMessage& m) { return m.hasErrorCode && m.errorReasonLength == 255 && m.errorReason[255] == 0; }},
        {"unknown attributes", 0x000A, 4, 8,
         [](const StunMessage& m) { return m.hasUnknownAttributes && m.unknownAttributeCount == 2 && m.unknownAttributes[1] == 0x0304; }},
        {"reflected from", 0x000B, 8, 4, [](const StunMessage& m) { return m.reflectedFrom.present; }, {0, 1}},
        {"channel number", 0x000C, 4, 8, [](const StunMessage& m) { return m.hasChannelNumber && m.channelNumber == 0x0102; }},
        {"channel number without one", 0x000C, 0, 2, [](const StunMessage& m) { return !m.hasChannelNumber; }},
        {"lifetime", 0x000D, 4, 2, [](const StunMessage& m) { return m.hasLifetime && m.lifetime == 0x01020304u; }},
        {"xor peer address", 0x0012, 8, 4, [](const StunMessage& m) { return m.xorPeerAddress.present; }, {0, 1}},
        {"data", 0x0013, kStunMaxDataSize - 1, kStunMaxDataSize,
         [](const StunMessage& m) { return m.hasData && m.dataLength == kStunMaxDataSize - 1; }},
        {"realm", 0x0014, 0, 300, [](const StunMessage& m) { return m.realm.present && m.realm.length == 0; }},
        {"nonce", 0x0015, 16, 256, [](const StunMessage& m) { return m.nonce.present && m.nonce.length == 16; }},
        {"xor relayed address", 0x0016, 8, 4, [](const StunMessage& m) { return m.xorRelayedAddress.present; }, {0, 1}},
        {"requested transport", 0x0019, 4, 3, [](const StunMessage& m) { return m.hasRequestedTransport && m.requestedTransport[3] == 4; }},
        {"don't fragment", 0x001A, 0, 4, [](const StunMessage& m) { return m.hasDontFragment; }},
        {"old xor mapped address", 0x0020, 8, 4,
         [](const StunMessage& m) { return m.xorMappedAddress.present && m.xorMappedAddress.value.port == (0x0304 ^ 0x2112); }, {0, 1}},
        {"reservation token", 0x0022, 8, 12,
         [](const StunMessage& m) { return m.hasReservationToken && m.reservationToken == 0x0102030405060708ull; }},
        {"priority", 0x0024, 4, 8, [](const StunMessage& m) { return m.hasPriority && m.priority == 0x01020304u; }},
        {"use candidate", 0x0025, 0, 4, [](const StunMessage& m) { return m.hasUseCandidate; }},
        {"xor mapped address", 0x8020, 8, 4, [](const StunMessage& m) { return m.xorMappedAddress.present; }, {0, 1}},
        {"software", 0x8022, 1, 256, [](const StunMessage& m) { return m.software.present && m.software.length == 1; }},
        {"fingerprint", 0x8028, 4, 8, [](const StunMessage& m) { return m.hasFingerprint && m.fingerprint == 0x01020304u; }},
        {"ice controlled", 0x8029, 8, 4,
         [](const StunMessage& m) { return m.hasIceControlled && m.iceControlled == 0x0102030405060708ull; }},
        {"ice controlling", 0x802A, 8, 12,
         [](const StunMessage& m) { return m.hasIceControlling && m.iceControlling == 0x0102030405060708ull; }},
    };
    for (const Case& c : cases) {
        // Labels every failure inside the loop with the case name, including those from
        // ASSERT_TRUE.
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> taken = OneAttribute(c.type, c.takes, c.first);
        StunMessage m;
        ASSERT_TRUE(StunReadMessage(taken.data(), int(taken.size()), &m));
        EXPECT_TRUE(c.read(m));
        // The same message object is reused; only the return value is checked for the refused
        // size.
        const std::vector<uint8_t> refused = OneAttribute(c.type, c.refuses, c.first);
        EXPECT_FALSE(StunReadMessage(refused.data(), int(refused.size()), &m)) << "size " << c.refuses;
    }
}

TEST(StunMessageTest, XorMappedAddressWinsOverMappedAddress)
{
    StunMessage m;
    StunAddress mapped;
    // A default StunMessage has neither address present, so no mapping comes out.
    EXPECT_FALSE(StunMappedAddressOf(&m, &mapped)) << "an answer with neither is a failed mapping";
    m.mappedAddress = {true, 1, {1111, 0x0A000001}};
    ASSERT_TRUE(StunMappedAddressOf(&m, &mapped));
    EXPECT_EQ(mapped.port, 1111);
    // With both present, the XOR one is returned.
    m.xorMappedAddress = {true, 1, {2222, 0x0A000002}};
    ASSERT_TRUE(StunMappedAddressOf(&m, &mapped));
    EXPECT_EQ(mapped.port, 2222);
    EXPECT_EQ(mapped.address, 0x0A000002u);
}

struct ServerCase {
    const char* text;
    bool ok;
    uint32_t address;
    uint16_t port;
};

TEST(StunMessageTest, ServerTexts)
{
    // Without a port the default 3478 applies, and so it does for a port that is not a number.
    // Ports outside 1024 to 65534 and octets above 255 are refused, and "localhost" is resolved.
    const ServerCase cases[] = {
        {"127.0.0.1", true, 0x7F000001, 3478},
        {"127.0.0.2:3479", true, 0x7F000002, 3479},
        {"127.0.0.1:1024", true, 0x7F000001, 1024},
        {"127.0.0.1:65534", true, 0x7F000001, 65534},
        {"127.0.0.1:1023", false, 0, 0xFFFF},
        {"127.0.0.1:65535", false, 0, 0xFFFF},
        {"127.0.0.1:99999999999", false, 0, 0xFFFF},
        {"127.0.0.1:34x", true, 0x7F000001, 3478}, // not a number: the default port
        {"localhost:5000", true, 0x7F000001, 5000},
        {"300.1.1.1", false, 0, 0xFFFF},
    };
    for (const ServerCase& c : cases) {
        StunAddress server;
        EXPECT_EQ(StunParseServer(c.text, &server), c.ok) << c.text;
        // After a refusal the port is expected to be 0xFFFF; the address is compared only when the
        // text was accepted.
        EXPECT_EQ(server.port, c.port) << c.text;
        if (c.ok) {
            EXPECT_EQ(server.address, c.address) << c.text;
        }
    }
}

} // namespace
