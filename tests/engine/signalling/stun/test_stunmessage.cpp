#include "engine/signalling/stunmessage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

void Put16(std::vector<uint8_t>& v, uint16_t x)
{
    v.push_back(uint8_t(x >> 8));
    v.push_back(uint8_t(x));
}
void Put32(std::vector<uint8_t>& v, uint32_t x)
{
    Put16(v, uint16_t(x >> 16));
    Put16(v, uint16_t(x));
}
void Attribute(std::vector<uint8_t>& v, uint16_t type, std::vector<uint8_t> value, int declared = -1)
{
    Put16(v, type);
    Put16(v, uint16_t(declared < 0 ? value.size() : size_t(declared)));
    v.insert(v.end(), value.begin(), value.end());
    while (v.size() % 4)
        v.push_back(0);
}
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
    if (xored) {
        port ^= 0x2112;
        ip ^= 0x2112A442;
    }
    std::vector<uint8_t> v{0, family};
    Put16(v, port);
    Put32(v, ip);
    return v;
}

TEST(StunMessageTest, BindingRequestOnTheWire)
{
    StunMessage request;
    StunBuildBindingRequest(&request, "alice", true, true, 2);
    uint8_t wire[kStunMaxMessageSize];
    const int n = StunWriteMessage(&request, wire, sizeof wire, "");
    // header + CHANGE-REQUEST (4+4) + USERNAME (4 + 5 padded to 8)
    ASSERT_EQ(n, 20 + 8 + 12);
    const std::vector<uint8_t> expected{0x00, 0x01, 0x00, 20, 0x21, 0x12, 0xA4, 0x42};
    EXPECT_EQ(std::vector<uint8_t>(wire, wire + 8), expected);
    EXPECT_EQ(wire[8], 2) << "byte 0 of the transaction id names the test";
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
    const int n = StunWriteMessage(&m, wire, sizeof wire, nullptr);
    ASSERT_GT(n, 20);
    // The XORed value on the wire is the one RFC 5389 defines.
    const std::vector<uint8_t> xorValue = AddressValue(true);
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
        ASSERT_EQ(n, 20 + int(c.attribute.size())) << c.name;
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
    auto with = [](std::vector<std::pair<uint16_t, std::vector<uint8_t>>> attributes, int adjust = 0) {
        std::vector<uint8_t> v = Header();
        for (auto& a : attributes)
            Attribute(v, a.first, a.second);
        FixLength(v, adjust);
        return v;
    };
    cases.push_back({"xor mapped only", with({{0x0020, AddressValue(true)}}), true});
    cases.push_back({"rfc5389 xor type", with({{0x8020, AddressValue(true)}}), true});
    cases.push_back({"length field too long", with({{0x0001, AddressValue(false)}}, 4), false});
    cases.push_back({"length field too short", with({{0x0001, AddressValue(false)}}, -4), false});
    {
        std::vector<uint8_t> shortOne = Header();
        shortOne.resize(19);
        cases.push_back({"shorter than a header", shortOne, false});
    }
    cases.push_back({"optional unknown type", with({{0x8055, {1, 2, 3, 4}}}), true});
    cases.push_back({"required unknown type", with({{0x0055, {1, 2, 3, 4}}}), false});
    cases.push_back({"registered type skipped", with({{0x0021, {1, 2, 3, 4}}}), true});
    cases.push_back({"ipv6 address", with({{0x0001, std::vector<uint8_t>(20, 0)}}), false});
    cases.push_back({"wrong family byte", with({{0x0001, AddressValue(false, 2)}}), false});
    cases.push_back({"integrity of 19 bytes", with({{0x0008, std::vector<uint8_t>(19, 1)}}), false});
    cases.push_back({"string of 256 bytes", with({{0x8022, std::vector<uint8_t>(256, 'x')}}), false});
    cases.push_back({"string of 255 bytes", with({{0x8022, std::vector<uint8_t>(255, 'x')}}), true});
    cases.push_back({"fingerprint of 8 bytes", with({{0x8028, std::vector<uint8_t>(8, 1)}}), false});
    {
        std::vector<uint8_t> v = Header();
        Attribute(v, 0x0001, AddressValue(false), 200); // claims more than the message holds
        FixLength(v);
        cases.push_back({"attribute larger than message", v, false});
    }
    {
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

TEST(StunMessageTest, XorMappedAddressWinsOverMappedAddress)
{
    StunMessage m;
    StunAddress mapped;
    EXPECT_FALSE(StunMappedAddressOf(&m, &mapped)) << "an answer with neither is a failed mapping";
    m.mappedAddress = {true, 1, {1111, 0x0A000001}};
    ASSERT_TRUE(StunMappedAddressOf(&m, &mapped));
    EXPECT_EQ(mapped.port, 1111);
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
        EXPECT_EQ(server.port, c.port) << c.text;
        if (c.ok) {
            EXPECT_EQ(server.address, c.address) << c.text;
        }
    }
}

} // namespace
