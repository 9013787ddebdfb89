// Destination texts to addresses and ports, without a name server of the
// test's own: literals, brackets, ports, and names the system knows
// ("localhost"). Service records are answered by dnsmasq in the namespace
// tests (netns/).
#include "hostfixture.h"

#include "host/links/addressresolve.h"

#include <gtest/gtest.h>

namespace {

struct ResolveCase {
    const char* text;
    std::vector<const char*> addresses; // in order; empty = nothing found
    int port;                           // after the call, starting from 5004
};

void PrintTo(const ResolveCase& c, std::ostream* out)
{
    *out << '"' << c.text << '"';
}

class ResolveText : public ::testing::TestWithParam<ResolveCase> {};

TEST_P(ResolveText, GivesTheAddressesAndThePort)
{
    const ResolveCase& c = GetParam();
    int port = 5004;
    const QList<QHostAddress> found = CLiveLib::ResolveAddress(QString::fromUtf8(c.text), &port);
    ASSERT_EQ(size_t(found.size()), c.addresses.size()) << c.text;
    for (size_t i = 0; i < c.addresses.size(); ++i)
        EXPECT_EQ(found.at(int(i)), QHostAddress(QString::fromLatin1(c.addresses[i]))) << c.text;
    EXPECT_EQ(port, c.port) << c.text;
    // Without a port to fill, the same addresses.
    EXPECT_EQ(CLiveLib::ResolveAddress(QString::fromUtf8(c.text)).size(), found.size());
}

INSTANTIATE_TEST_SUITE_P(
    Literals, ResolveText,
    ::testing::Values(ResolveCase{"192.0.2.7", {"192.0.2.7"}, 5004},
                      ResolveCase{"192.0.2.7:6000", {"192.0.2.7"}, 6000},
                      ResolveCase{"[2001:db8::5]:5006", {"2001:db8::5"}, 5006},
                      ResolveCase{"[2001:db8::5]", {"2001:db8::5"}, 5004},
                      // A bare IPv6 literal is one address, not a host and a port.
                      ResolveCase{"2001:db8::5", {"2001:db8::5"}, 5004},
                      ResolveCase{"::1", {"::1"}, 5004},
                      ResolveCase{"[192.0.2.9]:7000", {"192.0.2.9"}, 7000},
                      // Ports outside 1..65535 and words are not ports.
                      ResolveCase{"192.0.2.7:70000", {"192.0.2.7"}, 5004},
                      ResolveCase{"192.0.2.7:0", {"192.0.2.7"}, 5004},
                      ResolveCase{"192.0.2.7:rtp", {"192.0.2.7"}, 5004},
                      // More than one colon without brackets names no port.
                      ResolveCase{"192.0.2.7:5006:1", {"192.0.2.7"}, 5004},
                      // The listening form: no address, the port.
                      ResolveCase{":5010", {}, 5010},
                      ResolveCase{"", {}, 5004},
                      ResolveCase{"[not-an-address]:5008", {}, 5008}));

TEST(ResolveName, TheSystemsNamesResolveWithTheirPort)
{
    int port = 5004;
    const QList<QHostAddress> found = CLiveLib::ResolveAddress(QStringLiteral("localhost:7002"), &port);
    ASSERT_FALSE(found.isEmpty());
    EXPECT_TRUE(found.contains(QHostAddress(QHostAddress::LocalHost)));
    for (const QHostAddress& address : found)
        EXPECT_TRUE(address.isLoopback());
    EXPECT_EQ(port, 7002);
    // No duplicates although the resolver knows several socket types.
    QList<QHostAddress> unique;
    for (const QHostAddress& address : found)
        if (!unique.contains(address))
            unique.append(address);
    EXPECT_EQ(unique.size(), found.size());
}

TEST(ResolveName, AnUnknownNameGivesNothing)
{
    int port = 5004;
    EXPECT_TRUE(CLiveLib::ResolveAddress(QStringLiteral("no-such-host.invalid:6000"), &port).isEmpty());
    EXPECT_EQ(port, 6000);
}

} // namespace
