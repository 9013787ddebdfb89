// The table of guarded dialogs and what it takes from messages: a stranger
// who starts many dialogs never takes an answered call's guard away, tags
// match without regard to case, and host names a stranger writes are not
// looked up. The stale parameter of a challenge is read in its written forms.
#include "engine/signalling/sipdialogguard.h"
#include "engine/signalling/sipportsofia.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

sockaddr_storage V4(const char* text)
{
    sockaddr_storage s = {};
    auto* a = reinterpret_cast<sockaddr_in*>(&s);
    a->sin_family = AF_INET;
    inet_pton(AF_INET, text, &a->sin_addr);
    return s;
}

const sockaddr* Sa(const sockaddr_storage& s)
{
    return reinterpret_cast<const sockaddr*>(&s);
}

// The table is the process's: every test uses Call-IDs of its own and
// forgets them.
struct Dialogs {
    std::vector<std::pair<std::string, std::string>> made;
    bool Allow(const std::string& callId, const std::string& tag, const char* address, bool answered)
    {
        made.emplace_back(callId, tag);
        return SipDialogGuardAllow(callId, tag, {V4(address)}, answered);
    }
    ~Dialogs()
    {
        for (const auto& d : made)
            SipDialogGuardForget(d.first, d.second);
    }
};

} // namespace

// Strangers' INVITEs each register an unanswered dialog. However many come,
// the answered call keeps its guard; they make room among themselves, the
// oldest first; when only answered calls remain, nothing more is taken.
TEST(SipDialogGuard, AnsweredCallsKeepTheirGuardWhenTheTableFills)
{
    Dialogs d;
    const sockaddr_storage peer = V4("127.0.0.5");
    const sockaddr_storage stranger = V4("127.0.0.9");
    // The smallest key of all, the first a table ordered by key would drop.
    ASSERT_TRUE(d.Allow("!live-call", "peer", "127.0.0.5", false));
    ASSERT_TRUE(d.Allow("!live-call", "peer", "127.0.0.5", true));  // answered
    ASSERT_TRUE(d.Allow("~first-stranger", "s", "127.0.0.9", false));
    for (int i = 0; i < 500; ++i)
        ASSERT_TRUE(d.Allow("stranger-" + std::to_string(i), "s", "127.0.0.9", false)) << i;
    EXPECT_FALSE(SipDialogGuardAllows("!live-call", "peer", Sa(stranger)));
    EXPECT_TRUE(SipDialogGuardAllows("!live-call", "peer", Sa(peer)));
    // The oldest unanswered ones went; the newest are still guarded.
    EXPECT_TRUE(SipDialogGuardAllows("~first-stranger", "s", Sa(peer)));
    EXPECT_TRUE(SipDialogGuardAllows("stranger-0", "s", Sa(peer)));
    EXPECT_FALSE(SipDialogGuardAllows("stranger-499", "s", Sa(peer)));

    // A table of answered calls only: a new dialog is refused a place, and
    // every answered one stays.
    Dialogs answered;
    for (int i = 0; i < 200; ++i) {
        const std::string id = "answered-" + std::to_string(i);
        if (!answered.Allow(id, "p", "127.0.0.5", false) || !answered.Allow(id, "p", "127.0.0.5", true))
            break;
    }
    EXPECT_FALSE(SipDialogGuardAllow("one-more", "p", {V4("127.0.0.5")}, true));
    SipDialogGuardForget("one-more", "p");
    EXPECT_FALSE(SipDialogGuardAllows("!live-call", "peer", Sa(stranger)));
    EXPECT_FALSE(SipDialogGuardAllows("answered-0", "p", Sa(stranger)));
}

// The stack finds a dialog by tags compared without case; so does the guard.
TEST(SipDialogGuard, TagsMatchWithoutRegardToCase)
{
    Dialogs d;
    ASSERT_TRUE(d.Allow("case-call", "AbC123", "127.0.0.5", true));
    const sockaddr_storage stranger = V4("127.0.0.9");
    for (const char* tag : {"AbC123", "abc123", "ABC123"}) {
        SCOPED_TRACE(tag);
        EXPECT_FALSE(SipDialogGuardAllows("case-call", tag, Sa(stranger)));
    }
    SipDialogGuardForget("case-call", "ABC123");
    EXPECT_TRUE(SipDialogGuardAllows("case-call", "AbC123", Sa(stranger)));
}

// Only literal addresses count: a name in a stranger's Contact is not
// looked up on the caller's thread.
TEST(SipDialogGuard, HostAddressesAreLiteralOnly)
{
    struct Case {
        const char* host;
        size_t count;
    };
    for (const Case& c : {Case{"127.0.0.7", 1}, Case{"[::1]", 1}, Case{"::1", 1}, Case{"localhost", 0},
                          Case{"ip6-localhost", 0}, Case{"", 0}, Case{"[]", 0}}) {
        SCOPED_TRACE(c.host);
        EXPECT_EQ(SipHostAddresses(c.host).size(), c.count);
    }
    const std::vector<sockaddr_storage> one = SipHostAddresses("127.0.0.7");
    ASSERT_EQ(one.size(), 1u);
    const sockaddr_storage expected = V4("127.0.0.7");
    ASSERT_EQ(one[0].ss_family, AF_INET);
    EXPECT_EQ(std::memcmp(&reinterpret_cast<const sockaddr_in*>(&one[0])->sin_addr,
                          &reinterpret_cast<const sockaddr_in*>(&expected)->sin_addr, 4),
              0);
}

TEST(SipChallenge, StaleIsReadInItsWrittenForms)
{
    struct Case {
        const char* value;
        bool stale;
    };
    for (const Case& c : {Case{"true", true}, Case{"TRUE", true}, Case{"\"true\"", true}, Case{"\"True\"", true},
                          Case{"false", false}, Case{"\"false\"", false}, Case{"\"", false}, Case{"", false},
                          Case{"truer", false}, Case{"\"true", false}}) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(SipChallengeStale(c.value), c.stale);
    }
    EXPECT_FALSE(SipChallengeStale(nullptr));
}
