// Presence: PIDF documents both ways, the subscription list, own NOTIFYs
// paced one per poll, and who may subscribe to the own presence.
#include "fakeport.h"

#include "engine/base/codectable.h"
#include "engine/base/enginesettings.h"
#include "engine/signalling/presence.h"
#include "engine/signalling/rovad.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace siptest;

namespace {

// Each test gets its own agent on a fake port, so events queued on fake are what RovadPoll sees
// next. The destructor body runs RovadDestroy before any member is destroyed, so settings and the
// fake port are still in place while the agent is torn down.
struct Agent {
    EngineSettings settings;
    FakePort fake;
    Rovad* rovad = nullptr;

    Agent()
    {
        settings.server = "studio@example.org";
        settings.user = "alice";
        settings.password = "pw";
        settings.bindAddress = "127.0.0.1";
        // Members are built in declaration order, so settings is filled and fake exists by the
        // time the agent is created on the fake's embedded port.
        rovad = RovadCreateWithPort(&settings, fake.Take());
    }
    ~Agent() { RovadDestroy(rovad); }
    // RovadPoll needs somewhere to write a peer pointer, which these tests ignore. The returned
    // code carries the event type in its low 16 bits and the status in its high 16 bits; -1 means
    // nothing was reported.
    int32_t Poll()
    {
        const char* peer = nullptr;
        return RovadPoll(rovad, &peer);
    }
    // The success event uses id 100 because that is the fake's first id (nextId starts at 100).
    // The ASSERTs return only from this helper on failure, not from the calling test.
    void Registered()
    {
        ASSERT_EQ(RovadRegister(rovad), 0);
        fake.Queue(MakeEvent(SipRegistrationSuccess, 100, 200));
        ASSERT_EQ(Poll() & 0xFFFF, SipRegistrationSuccess);
    }
};

// BuildPidf writes into a kPidfBodySize buffer and returns the length, or a negative value when it
// refuses. A refusal becomes "<failed>" so tests can compare plain strings.
std::string Pidf(int32_t state, const char* entity = "sip:alice@example.org")
{
    char out[kPidfBodySize];
    const int n = BuildPidf(state, entity, out, sizeof out);
    return n < 0 ? std::string("<failed>") : std::string(out, size_t(n));
}

bool Has(const std::string& text, const char* piece)
{
    return text.find(piece) != std::string::npos;
}

} // namespace

// Each row gives the state, the expected basic status, the rpid activity (null means no person
// element at all) and the tuple id. States 0, 9 and -1 fall outside 1..8 and all come out closed
// with permanent-absence.
TEST(Pidf, OwnDocumentPerState)
{
    struct Case {
        int32_t state;
        const char* basic;
        const char* activity;   // null: no person element
        const char* tupleId;
    } cases[] = {
        {1, "open", nullptr, "sg89ae"},           {2, "open", "<rpid:busy/>", "sg89ae"},
        {3, "open", "<rpid:in-transit/>", "sg89ae"}, {4, "open", "<rpid:away/>", "sg89ae"},
        {5, "open", "<rpid:on-the-phone/>", "sg89ae"}, {6, "open", "<rpid:meal/>", "7777"},
        {7, "open", "<rpid:busy/>", "sg89ae"},    {8, "open", "<rpid:away/>", "sg89ae"},
        {0, "closed", "<rpid:permanent-absence/>", "sg89ae"}, {9, "closed", "<rpid:permanent-absence/>", "sg89ae"},
        {-1, "closed", "<rpid:permanent-absence/>", "sg89ae"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        const std::string body = Pidf(c.state);
        // rfind with position 0 only matches at the start, so this passes only if the body begins
        // with the XML declaration.
        EXPECT_EQ(body.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u);
        EXPECT_TRUE(Has(body, "xmlns=\"urn:ietf:params:xml:ns:pidf\""));
        EXPECT_TRUE(Has(body, "entity=\"sip:alice@example.org\""));
        EXPECT_TRUE(Has(body, (std::string("<basic>") + c.basic + "</basic>").c_str()));
        EXPECT_TRUE(Has(body, (std::string("<tuple id=\"") + c.tupleId + "\">").c_str()));
        // The contact element appears for states 1 to 8 and is absent for 0, 9 and -1.
        EXPECT_EQ(Has(body, "<contact priority=\"0.8\">sip:alice@example.org</contact>"), c.state >= 1 && c.state <= 8);
        if (c.activity)
            EXPECT_TRUE(Has(body, c.activity));
        else
            EXPECT_FALSE(Has(body, "dm:person"));
        // The lunch note and the tuple id "7777" both belong only to state 6.
        EXPECT_EQ(Has(body, "<rpid:note>Out to lunch</rpid:note>"), c.state == 6);
        EXPECT_EQ(Has(body, "78787878"), c.state == 6);
        EXPECT_LT(body.size(), 1000u);
        // Our own documents read back as what they say.
        const int32_t shown = PresenceStateFromPidf(body.c_str());
        // The expected values are indexed by state 0..8. For example, states 3 and 4 both read
        // back as PresenceAway because in-transit is shown as away, and state 7 reads back as
        // PresenceBusy.
        const int32_t expected[] = {PresenceOffline, PresenceAvailable, PresenceBusy, PresenceAway,
                                    PresenceAway, PresenceOnThePhone, PresenceAwayOther, PresenceBusy, PresenceAway};
        // Any state outside 0..8 reads back as offline, matching its closed basic status.
        EXPECT_EQ(shown, c.state >= 0 && c.state <= 8 ? expected[c.state] : PresenceOffline);
    }
}

TEST(Pidf, EntityIsEscapedAndLongDocumentsRefused)
{
    // Each of &, ", < and > in the entity must come out as its XML entity, and the raw "a&b" must
    // not appear anywhere in the body.
    const std::string body = Pidf(1, "sip:a&b\"<x>@example.org");
    EXPECT_TRUE(Has(body, "entity=\"sip:a&amp;b&quot;&lt;x&gt;@example.org\""));
    EXPECT_FALSE(Has(body, "a&b"));
    // A user of 600 characters is too long, so BuildPidf refuses and Pidf returns "<failed>".
    const std::string longEntity = "sip:" + std::string(600, 'u') + "@example.org";
    EXPECT_EQ(Pidf(5, longEntity.c_str()), "<failed>");
}

// These peer documents show that namespace prefixes are ignored and that spaces around "open" are
// trimmed. An activity the table has no own state for (vacation) is shown as AwayOther, and
// on-the-phone wins over away when both are listed. An empty body reads as offline, while a
// document cut off after "open" still reads as available.
TEST(Pidf, PeerDocumentsToShownStates)
{
    struct Case {
        const char* body;
        int32_t shown;
    } cases[] = {
        {"<presence><tuple id='a'><status><basic>closed</basic></status></tuple></presence>", PresenceOffline},
        {"<presence><tuple><status><basic> open </basic></status></tuple></presence>", PresenceAvailable},
        {"<p:presence xmlns:p='urn:ietf:params:xml:ns:pidf'><p:tuple><p:status><p:basic>open</p:basic>"
         "</p:status></p:tuple><dm:person><r:activities><r:busy/></r:activities></dm:person></p:presence>",
         PresenceBusy},
        {"<presence><tuple><status><basic>open</basic></status></tuple><person><activities><in-transit/>"
         "</activities></person></presence>",
         PresenceAway},
        {"<presence><tuple><status><basic>open</basic></status></tuple><person><activities><vacation/>"
         "</activities></person></presence>",
         PresenceAwayOther},
        {"<presence><tuple><status><basic>open</basic></status></tuple><person><activities><away/><on-the-phone/>"
         "</activities></person></presence>",
         PresenceOnThePhone},
        // An activity with a closed status is still offline.
        {"<presence><tuple><status><basic>closed</basic></status></tuple><person><activities><busy/>"
         "</activities></person></presence>",
         PresenceOffline},
        {"", PresenceOffline},
        {"<presence><tuple><status><basic>open", PresenceAvailable},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PresenceStateFromPidf(c.body), c.shown) << c.body;
}

// Name lists end with a null pointer. A list replaces the previous one rather than adding to it,
// and a null list empties it and sets the returned pointer to null.
TEST(PresenceList, NullListEmptiesAndEntriesFollowTheirNames)
{
    Agent agent;
    ASSERT_NE(agent.rovad, nullptr);
    presence* entries = nullptr;
    const char* names[] = {"bob@example.org", "carol@example.org", "dave\r\n@example.org", nullptr};
    RovadSetSubscriptions(agent.rovad, names);
    // Because the CR/LF name is dropped, only two entries are returned and carol moves up to index
    // 1.
    ASSERT_EQ(RovadGetPresence(agent.rovad, &entries), 2);   // the name with control characters is left out
    EXPECT_STREQ(entries[1].user, "carol@example.org");
    const char* others[] = {"erin@example.org", nullptr};
    RovadSetSubscriptions(agent.rovad, others);
    ASSERT_EQ(RovadGetPresence(agent.rovad, &entries), 1);
    EXPECT_STREQ(entries[0].user, "erin@example.org");
    RovadSetSubscriptions(agent.rovad, nullptr);
    EXPECT_EQ(RovadGetPresence(agent.rovad, &entries), 0);
    EXPECT_EQ(entries, nullptr);
}

// Entries point into the agent's own list, so writing notifyDialog here changes what the agent
// will notify.
TEST(PresenceList, OwnStateGoesOutOneNotifyPerPoll)
{
    Agent agent;
    const char* names[] = {"bob@example.org", "carol@example.org", "dave@example.org", nullptr};
    RovadSetSubscriptions(agent.rovad, names);
    agent.Registered();
    presence* entries = nullptr;
    ASSERT_EQ(RovadGetPresence(agent.rovad, &entries), 3);
    for (int i = 0; i < 3; ++i)
        entries[i].notifyDialog = 50 + i;
    entries[1].notifyDialog = 0;   // no dialog: skipped silently
    // Own state 5 is the one whose document carries <rpid:on-the-phone/>.
    RovadSetPresence(agent.rovad, 5);
    // Cleared so that only NOTIFYs caused by the state change are counted.
    agent.fake.notifies.clear();
    // The entry without a dialog takes its poll but sends nothing.
    const size_t expected[] = {1, 1, 2};
    // One entry is handled per poll, so the NOTIFY count after each poll is 1, 1, then 2. Poll 0
    // sends to dialog 50, poll 1 reaches the entry with no dialog and sends nothing, and poll 2
    // sends to dialog 52.
    for (int poll = 0; poll < 3; ++poll) {
        EXPECT_EQ(agent.Poll(), -1);
        EXPECT_EQ(agent.fake.notifies.size(), expected[poll]) << poll;
    }
    // A fourth poll sends nothing more, so each entry is notified once per change.
    EXPECT_EQ(agent.Poll(), -1);
    ASSERT_EQ(agent.fake.notifies.size(), 2u);
    EXPECT_EQ(agent.fake.notifies[0].dialog, 50);
    EXPECT_EQ(agent.fake.notifies[1].dialog, 52);
    for (const Notify& n : agent.fake.notifies) {
        EXPECT_EQ(n.contentType, "application/pidf+xml");
        EXPECT_TRUE(Has(n.body, "<rpid:on-the-phone/>"));
        EXPECT_TRUE(Has(n.body, "entity=\"sip:alice@example.org\""));
    }
}

// Registration success sends one SUBSCRIBE per name. Subscription state 1 means sent, 2 means
// answered, and 0 means no subscription.
TEST(PresenceList, SubscriptionsBecomeActiveAndReadNotifies)
{
    Agent agent;
    const char* names[] = {"bob@example.org", "carol@example.org", nullptr};
    RovadSetSubscriptions(agent.rovad, names);
    agent.Registered();
    presence* entries = nullptr;
    ASSERT_EQ(RovadGetPresence(agent.rovad, &entries), 2);
    ASSERT_EQ(agent.fake.subscribeTos.size(), 2u);
    EXPECT_EQ(entries[0].subscriptionState, 1);
    const int32_t bob = entries[0].subscriptionId;
    const int32_t carol = entries[1].subscriptionId;

    // The 200 answer for bob's subscription id moves bob to state 2.
    agent.fake.Queue(MakeEvent(SipSubscriptionAnswered, bob, 200));
    EXPECT_EQ(agent.Poll() & 0xFFFF, SipSubscriptionAnswered);
    EXPECT_EQ(entries[0].subscriptionState, 2);
    // A NOTIFY body on bob's subscription is read the same way as in PresenceStateFromPidf, so bob
    // is shown on the phone.
    SipEvent notify = MakeEvent(SipSubscriptionNotify, bob);
    SetBody(&notify, "<presence><tuple><status><basic>open</basic></status></tuple><person><activities>"
                     "<on-the-phone/></activities></person></presence>");
    agent.fake.Queue(notify);
    EXPECT_EQ(agent.Poll() & 0xFFFF, SipSubscriptionNotify);
    EXPECT_EQ(entries[0].shownState, PresenceOnThePhone);
    // A 404 for carol's subscription drops it back to state 0 and shows her as offline.
    agent.fake.Queue(MakeEvent(SipSubscriptionRequestFailure, carol, 404));
    agent.Poll();
    EXPECT_EQ(entries[1].subscriptionState, 0);
    EXPECT_EQ(entries[1].shownState, PresenceOffline);

    // Ending: the active one is refreshed with Expires 0; an entry in state 0 sends nothing.
    EXPECT_EQ(RovadEndSubscription(agent.rovad, &entries[1]), 0);
    // Ending carol, whose state is 0, returns 0 but sends nothing.
    EXPECT_TRUE(agent.fake.subscriptionEnds.empty());
    // Going off ends the one active subscription: bob's id is recorded once and his state returns
    // to 0.
    EXPECT_EQ(RovadConnectOff(agent.rovad), 0);
    ASSERT_EQ(agent.fake.subscriptionEnds.size(), 1u);
    EXPECT_EQ(agent.fake.subscriptionEnds[0], bob);
    EXPECT_EQ(entries[0].subscriptionState, 0);
}

// Only a watched station subscribes to the own presence, and only the
// station itself: its SUBSCRIBE came through the provider the account
// registers with, or from the address its own SIP address names. A From
// header alone (a stranger writing a watched station's name, or the own
// domain) is refused.
TEST(PresenceList, IncomingSubscribeOnlyFromAWatchedStationItself)
{
    Agent agent;
    const char* names[] = {"bob@partner.example", "dave@192.0.2.5", nullptr};
    RovadSetSubscriptions(agent.rovad, names);
    agent.Registered();
    struct Case {
        const char* from;
        const char* source;
        int32_t fromRegistrar;
        int32_t status;
    } cases[] = {
        {"bob@partner.example", "198.51.100.1", 1, 200},   // watched, through the provider
        {"BOB@PARTNER.EXAMPLE", "198.51.100.1", 1, 200},
        {"bob@partner.example", "203.0.113.9", 0, 403},    // the From alone
        {"dave@192.0.2.5", "192.0.2.5", 0, 200},           // straight from the station's own address
        {"dave@192.0.2.5", "192.0.2.6", 0, 403},
        {"carol@example.org", "198.51.100.1", 1, 403},     // the own domain is not a watched station
        {"mallory@partner.example", "198.51.100.1", 1, 403},
        {"example.org@evil.example", "203.0.113.9", 0, 403},
        {"dave@192.0.2.5", "::ffff:192.0.2.5", 0, 200},    // as a dual-stack socket writes it
    };
    int32_t id = 300;
    for (const Case& c : cases) {
        // fromUri and sourceAddress are fixed-size arrays in SipEvent; the literals copied into
        // them are short.
        SipEvent e = MakeEvent(SipInSubscriptionNew, ++id);
        std::strcpy(e.fromUri, c.from);
        std::strcpy(e.sourceAddress, c.source);
        e.fromRegistrar = c.fromRegistrar;
        e.expires = 300;
        agent.fake.Queue(e);
        EXPECT_EQ(agent.Poll() & 0xFFFF, SipInSubscriptionNew);
        ASSERT_FALSE(agent.fake.subscribeAnswers.empty());
        EXPECT_EQ(agent.fake.subscribeAnswers.back(), std::make_pair(id, c.status)) << c.from << " from " << c.source;
    }
    // Each accepted subscriber gets the own state at a following poll; the refused ones never do.
    presence* entries = nullptr;
    RovadGetPresence(agent.rovad, &entries);
    // Each entry keeps the newest accepted dialog: bob's 301 is replaced by 302, and dave's 304 by
    // 309.
    EXPECT_EQ(entries[0].notifyDialog, 302);   // bob's newer subscription
    EXPECT_EQ(entries[1].notifyDialog, 309);   // dave's newer subscription
    // Every accepted subscription, including the ones superseded later, gets one NOTIFY. That
    // gives four, sent in acceptance order.
    for (int i = 0; i < 5; ++i)
        agent.Poll();
    ASSERT_EQ(agent.fake.notifies.size(), 4u);
    EXPECT_EQ(agent.fake.notifies[0].dialog, 301);
    EXPECT_EQ(agent.fake.notifies[1].dialog, 302);
    EXPECT_EQ(agent.fake.notifies[2].dialog, 304);
    EXPECT_EQ(agent.fake.notifies[3].dialog, 309);
}

// With presence off the host hands no list: every SUBSCRIBE is refused,
// however it came, and a change of the own state sends nothing.
TEST(PresenceList, WithPresenceOffEverySubscribeIsRefusedAndNothingIsNotified)
{
    // No subscription list is set, so even a From that arrives through the registrar gets 403.
    Agent agent;
    agent.Registered();
    int32_t id = 400;
    for (const char* from : {"carol@example.org", "bob@partner.example"}) {
        SipEvent e = MakeEvent(SipInSubscriptionNew, ++id);
        std::strcpy(e.fromUri, from);
        std::strcpy(e.sourceAddress, "198.51.100.1");
        e.fromRegistrar = 1;
        e.expires = 300;
        agent.fake.Queue(e);
        EXPECT_EQ(agent.Poll() & 0xFFFF, SipInSubscriptionNew);
        ASSERT_FALSE(agent.fake.subscribeAnswers.empty());
        EXPECT_EQ(agent.fake.subscribeAnswers.back(), std::make_pair(id, 403)) << from;
    }
    // State 5 would produce a NOTIFY if anyone were subscribed; five polls send none.
    RovadSetPresence(agent.rovad, 5);
    for (int i = 0; i < 5; ++i)
        agent.Poll();
    EXPECT_TRUE(agent.fake.notifies.empty());
}
