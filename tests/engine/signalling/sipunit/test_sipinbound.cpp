// Which inbound connection makes room for a newcomer: the oldest of the
// address (or of all) that never brought a whole message; one that brought
// a message, or is already closing, never; IPv4-mapped IPv6 counts as IPv4.
#include "engine/signalling/sipinbound.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstring>

namespace {

sockaddr_storage InboundAt(const char* ip, uint16_t port)
{
    sockaddr_storage s = {};
    if (std::strchr(ip, ':')) {
        auto* a = reinterpret_cast<sockaddr_in6*>(&s);
        a->sin6_family = AF_INET6;
        inet_pton(AF_INET6, ip, &a->sin6_addr);
        a->sin6_port = htons(port);
    } else {
        auto* a = reinterpret_cast<sockaddr_in*>(&s);
        a->sin_family = AF_INET;
        inet_pton(AF_INET, ip, &a->sin_addr);
        a->sin_port = htons(port);
    }
    return s;
}

const sockaddr* InboundSa(const sockaddr_storage& s)
{
    return reinterpret_cast<const sockaddr*>(&s);
}

} // namespace

TEST(SipInbound, TheOldestConnectionWithoutAMessageMakesRoom)
{
    struct Connection {
        const char* ip;
        uint16_t port;
        bool complete;
        bool closing;
    };
    struct Case {
        const char* what;
        std::vector<Connection> table;   // in order of arrival
        const char* host;                // null: any host
        int expected;                    // index into the table, -1 none
    };
    const Case cases[] = {
        {"empty", {}, nullptr, -1},
        {"the oldest of all", {{"192.0.2.1", 1, false, false}, {"192.0.2.2", 2, false, false}}, nullptr, 0},
        {"one that brought a message stays",
         {{"192.0.2.1", 1, true, false}, {"192.0.2.2", 2, false, false}}, nullptr, 1},
        {"one already closing is not counted",
         {{"192.0.2.1", 1, false, true}, {"192.0.2.1", 2, false, false}}, nullptr, 1},
        {"only the address's own",
         {{"192.0.2.1", 1, false, false}, {"192.0.2.2", 2, false, false}}, "192.0.2.2", 1},
        {"every one brought a message", {{"192.0.2.1", 1, true, false}, {"192.0.2.1", 2, true, false}}, "192.0.2.1", -1},
        {"IPv4-mapped IPv6 is the IPv4 address",
         {{"::ffff:192.0.2.7", 5, false, false}, {"192.0.2.8", 6, false, false}}, "192.0.2.7", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SipInboundTable table;
        int fd = 10;
        for (const Connection& k : c.table) {
            const sockaddr_storage peer = InboundAt(k.ip, k.port);
            SipInboundAdd(table, fd++, InboundSa(peer));
            if (k.complete) {
                EXPECT_TRUE(SipInboundMarkComplete(table, InboundSa(peer)));
            }
            table.connections.back().closing = k.closing;
        }
        const sockaddr_storage host = InboundAt(c.host ? c.host : "0.0.0.0", 0);
        EXPECT_EQ(SipInboundToClose(table, c.host ? InboundSa(host) : nullptr), c.expected);
    }
}

TEST(SipInbound, CountsAndMarksByHostAndByEndpoint)
{
    SipInboundTable table;
    const sockaddr_storage a1 = InboundAt("198.51.100.1", 5060), a2 = InboundAt("198.51.100.1", 5061), b = InboundAt("2001:db8::1", 5060);
    SipInboundAdd(table, 3, InboundSa(a1));
    SipInboundAdd(table, 4, InboundSa(a2));
    SipInboundAdd(table, 5, InboundSa(b));
    EXPECT_EQ(SipInboundFromHost(table, InboundSa(a1)), 2);
    EXPECT_EQ(SipInboundFromHost(table, InboundSa(b)), 1);
    // A message marks its own connection only, not the host's others.
    EXPECT_TRUE(SipInboundMarkComplete(table, InboundSa(a2)));
    EXPECT_FALSE(table.connections[0].complete);
    EXPECT_TRUE(table.connections[1].complete);
    EXPECT_FALSE(SipInboundMarkComplete(table, InboundSa(InboundAt("198.51.100.1", 9))));
    // A descriptor given again is a new connection in the old one's place.
    SipInboundAdd(table, 4, InboundSa(b));
    EXPECT_EQ(table.connections.size(), 3u);
    EXPECT_FALSE(table.connections[1].complete);
    EXPECT_EQ(SipInboundFromHost(table, InboundSa(b)), 2);
    // Closed by the stack: gone, the others kept.
    EXPECT_TRUE(SipInboundForget(table, 4));
    EXPECT_FALSE(SipInboundForget(table, 4));
    EXPECT_EQ(table.connections.size(), 2u);
    EXPECT_EQ(SipInboundFromHost(table, InboundSa(b)), 1);
}
