// Connect on loopback for every kind of link, with the engine's link calls
// scripted: the sockets each kind opens, its texts and the states it leaves;
// the bounded port searches; and Connect (off) for every kind.
#include "hostfixture.h"
#include "scriptedlink.h"

#include "engine/base/connectresult.h"
#include "host/services/serviceendpoints.h"
#include "host/userquestion/userquestion.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

using hosttest::HoldPorts;

using hosttest::ScriptedLink;
using hosttest::SignalLog;

using hosttest::kLoopback;

// The first port of the port searches. Every case runs in a network of its
// own, so nothing else takes a port between the test holding some and the
// host searching past them.
constexpr int kSearchFrom = 21000;

// Each test may build several hosts in turn: Make starts one and TearDown ends it, called by hand
// between cases and once more by gtest at the end. After the first call every pointer is null, so
// the second call only resets empty pointers and skips the host check.
class Connect : public ::testing::Test {
protected:
    // An assertion failing in SetUp skips the test body. No case runs on ports from kSearchFrom
    // outside a network namespace of the test's own.
    void SetUp() override { ASSERT_TRUE(privateNetwork.ok()) << "no network namespace of the test's own"; }
    // Builds a host on the scratch store and hands it the station. serverBytes is a member, so the
    // pointer passed to Station stays valid for the whole case instead of ending with a temporary.
    void Make(int32_t protocol, const QString& server)
    {
        host = std::make_unique<CLiveLib>(&store);
        serverBytes = server.toUtf8();
        station = hosttest::Station(protocol, serverBytes.constData());
        // The station only reaches the host through NewProfile. Tests that change station
        // afterwards call NewProfile again.
        host->NewProfile(&station);
        // Both are built on this host after its profile is set, and both must be reset before the
        // host is.
        link = std::make_unique<ScriptedLink>(*host);
        log = std::make_unique<SignalLog>(*host);
        // Devices count as running: StartAudio then has nothing to do.
        Fields(*host).audioRunning.store(true);
    }
    // Ends in reverse of Make: the log and the scripted link go before the host they were built
    // on. The audioRunning flag set in Make is cleared while the host still exists.
    void TearDown() override
    {
        log.reset();
        link.reset();
        if (host)
            Fields(*host).audioRunning.store(false);
        host.reset();
    }
    // Counts the media sockets under datagramLock, the lock that the changes of the socket sets
    // take. The size is therefore never read in the middle of a change.
    size_t Sockets()
    {
        std::lock_guard<LinkSetLock> reading(Fields(*host).datagramLock);
        return Fields(*host).socketSet.size();
    }
    // Returns 0 when no socket is open, so a failed bind shows as port 0 instead of front() on an
    // empty set.
    uint16_t FirstLocalPort()
    {
        std::lock_guard<LinkSetLock> reading(Fields(*host).datagramLock);
        return Fields(*host).socketSet.empty() ? 0 : Fields(*host).socketSet.front()->LocalPort();
    }

    // The service keys the host reads at each connect (a scratch store of each test's own).
    void SetServiceKey(const char* key, const QString& value)
    {
        store.setValue(QStringLiteral("Services/") + QLatin1String(key), value);
    }

    // Declared before store because store's file path comes from it. Members die in reverse order,
    // so log, link and host go first, and store and scratch go last.
    QTemporaryDir scratch;
    QSettings store{scratch.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat};
    // First in, last out: the host's sockets close before the namespace is left.
    hosttest::PrivateNetwork privateNetwork;
    QByteArray serverBytes;
    StationProfile station{};
    std::unique_ptr<CLiveLib> host;
    std::unique_ptr<ScriptedLink> link;
    std::unique_ptr<SignalLog> log;
};

TEST_F(Connect, ListeningBindsThePortWaitsAndRefusesATakenPort)
{
    // The listening port comes from the helper rather than kSearchFrom, so it is free before the
    // host binds it.
    const int port = hosttest::FreeTestPort();
    Make(ProtocolRtp, QStringLiteral(":%1").arg(port));
    // An empty text is a successful connect; any other text is what the user is told.
    EXPECT_EQ(host->Connect(true), QString(""));
    EXPECT_EQ(Fields(*host).state.load(), LiveLinkWaiting);
    EXPECT_TRUE(Fields(*host).listening.load());
    EXPECT_EQ(FirstLocalPort(), port);
    // One socket with an empty destination list: a listening link has no peer to send to until a
    // sender arrives.
    EXPECT_EQ(hosttest::Destinations(*host), (std::vector<std::vector<std::pair<QHostAddress, uint16_t>>>{{}}));
    EXPECT_EQ(link->connectOns, 1);
    EXPECT_EQ(log->States(), std::vector<int>{CallConnected});
    EXPECT_EQ(log->remote, std::vector<int>{RemoteConnectDone});

    // A second host cannot listen on the same port.
    auto held = HoldPorts(port + 2, 1, 1);
    ASSERT_FALSE(held.empty());
    // The first host ends here, so its socket on port cannot be what makes the second bind fail.
    TearDown();
    Make(ProtocolRtp, QStringLiteral(":%1").arg(port + 2));
    EXPECT_EQ(host->Connect(true), QStringLiteral("Can not open port %1 for listening").arg(port + 2));
    EXPECT_EQ(Fields(*host).state.load(), LiveLinkConnecting) << "a failed connect stays connecting";
    // A refused bind leaves no socket behind, although the state stays connecting.
    EXPECT_EQ(Sockets(), 0u);
}

TEST_F(Connect, AFixedAddressWhosePortIsTakenSaysSoAndListensElsewhereOnlyWhenTheReporterChooses)
{
    // The studio sends to the station's port: held by another program, the
    // reporter is asked, and the link moves to the next free port in steps
    // of four only on that answer.
    struct Case {
        const char* name;
        int held;   // ports held from the station's on, in steps of four
        int answer; // the question's answer: 0 Cancel, 1 listen elsewhere
        const char* result;
        int boundOffset; // the port bound, from the station's; -1: none
    };
    // In the third case, ports first and first + 4 are held, so the search in steps of four lands
    // on first + 8. That is the boundOffset and the port named in the question.
    const Case cases[] = {
        {"a free port: no question", 0, 0, "", 0},
        {"taken, and the reporter declines", 2, 0, "Port %1 is in use by another program.", -1},
        {"taken, and the reporter listens elsewhere", 2, 1, "", 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int first = kSearchFrom;
        // HoldPorts(from, step, count): count ports from first in steps of four. For the free
        // case, count is 0 and the result is empty.
        auto held = HoldPorts(first, 4, c.held);
        ASSERT_EQ(int(held.size()), c.held);
        std::vector<UserQuestion> asked;
        // Each case's asker records every question and gives the case's answer. It captures this
        // iteration's locals by reference.
        SetUserAsker([&](const UserQuestion& question) {
            asked.push_back(question);
            return c.answer;
        });
        Make(ProtocolRtp, QStringLiteral("127.0.0.1:%1").arg(first));
        EXPECT_EQ(host->Connect(true), QString::fromUtf8(c.result).arg(first));
        // A default asker goes back in right after the connect, so no later code calls a lambda
        // whose captured asked and c have ended.
        SetUserAsker(hosttest::AnswerAsAReporterWithAStudioOnThisMachine);
        if (c.held == 0) {
            EXPECT_TRUE(asked.empty());
        } else {
            ASSERT_EQ(asked.size(), 1u);
            EXPECT_EQ(asked[0].text, QStringLiteral("Port %1 is in use by another program.\n"
                                                    "The studio sends its audio to port %1: on another port it does "
                                                    "not arrive unless the studio sends there too.\n\n"
                                                    "Close the other program and press again, or listen on port %2.")
                                         .arg(first)
                                         .arg(first + 8));
            EXPECT_TRUE(asked[0].cancelButton);
            EXPECT_EQ(asked[0].buttons, QStringList{QStringLiteral("Listen on port %1").arg(first + 8)});
        }
        // Without an answer to listen elsewhere, the socket from the search must be gone again.
        if (c.boundOffset < 0) {
            EXPECT_EQ(Sockets(), 0u) << "nothing listens on another port";
            EXPECT_NE(Fields(*host).state.load(), LiveLinkLive);
        } else {
            EXPECT_EQ(Fields(*host).state.load(), LiveLinkLive);
            EXPECT_EQ(Fields(*host).localPort, first + c.boundOffset);
            EXPECT_EQ(FirstLocalPort(), first + c.boundOffset);
            const auto destinations = hosttest::Destinations(*host);
            ASSERT_EQ(destinations.size(), 1u);
            // The socket binds at first + 8 but still sends to the station's own port, first.
            EXPECT_EQ(destinations[0], (std::vector<std::pair<QHostAddress, uint16_t>>{{kLoopback, uint16_t(first)}}));
            EXPECT_EQ(log->States(), std::vector<int>{CallConnected});
        }
        TearDown();
    }
}

TEST_F(Connect, VideoRtpSendsTheCompanionStreamToThePortPlusTwo)
{
    const int first = kSearchFrom;
    Make(ProtocolAvRtp, QStringLiteral("127.0.0.1:%1").arg(first));
    ASSERT_EQ(host->Connect(true), QString(""));
    // The lock is held to the end of the test, while the video socket set and its destinations are
    // read.
    std::lock_guard<LinkSetLock> reading(Fields(*host).datagramLock);
    ASSERT_EQ(Fields(*host).videoSocketSet.size(), 1u);
    ASSERT_EQ(Fields(*host).videoSocketSet[0]->destinations.size(), 1u);
    // The companion stream goes to the station's port plus two: first + 2.
    EXPECT_EQ(Fields(*host).videoSocketSet[0]->destinations[0].port, first + 2);
    // A nonzero local port shows the video socket was bound, not merely made.
    EXPECT_NE(Fields(*host).videoSocketSet[0]->LocalPort(), 0);
}

TEST_F(Connect, SipProbesTheMediaPortInStepsOfTwo)
{
    const int first = kSearchFrom;
    // Holds first and first + 2. A search in steps of two from the RTP port option first therefore
    // finds first + 4.
    auto held = HoldPorts(first, 2, 2);
    ASSERT_FALSE(held.empty());
    Make(ProtocolSip, QStringLiteral("carol@127.0.0.1"));
    // The first argument is the RTP port option, the start of the media port search.
    host->SetNetworkOptions(first, QString(), 0, 0, 0, 0, {});
    // The user name is copied with a bound, so it always fits and ends with a NUL. The host sees
    // it only after the NewProfile below.
    snprintf(station.user, sizeof station.user, "%s", "bob"); // an own account without a password
    host->NewProfile(&station);
    EXPECT_EQ(host->Connect(true), QString(""));
    EXPECT_EQ(Fields(*host).localPort, first + 4);
    // The found media port is written into the settings' remotePort as well as localPort.
    EXPECT_EQ(Fields(*host).settings.remotePort.load(), first + 4);
    EXPECT_EQ(Fields(*host).state.load(), LiveLinkReady) << "nothing to register";
    EXPECT_EQ(link->registers, 0);
    EXPECT_EQ(Fields(*host).sipCountdownMs, 10000);
    EXPECT_EQ(Fields(*host).peerAddress, kLoopback);
    // Watched from the connect on for senders before the call's offer; the
    // media socket towards the studio opens when the call goes live.
    ASSERT_EQ(Sockets(), 1u) << "the media port is watched";
    std::lock_guard<LinkSetLock> reading(Fields(*host).datagramLock);
    EXPECT_EQ(Fields(*host).socketSet[0]->LocalPort(), first + 4);
    EXPECT_TRUE(Fields(*host).socketSet[0]->destinations.empty()) << "nothing is sent before the call goes live";
}

TEST_F(Connect, SipWithAnAccountRegistersAndReportsARefusal)
{
    // Runs once with kConnectOk and once with -5, the refusal scripted into the link's register
    // call.
    for (int32_t code : {kConnectOk, int32_t(-5)}) {
        SCOPED_TRACE(code);
        Make(ProtocolSip, QStringLiteral("carol@127.0.0.1"));
        host->SetDefaultUser(QStringLiteral("bob"), QStringLiteral("secret"), QString());
        // The station's user names the default account set just above, so this SIP link has a
        // password and registers.
        snprintf(station.user, sizeof station.user, "Default user");
        host->NewProfile(&station);
        link->registerCode = code;
        const QString result = host->Connect(true);
        EXPECT_EQ(link->registers, 1);
        // A refused registration still leaves the state registering; the refusal comes back only
        // as the returned text.
        EXPECT_EQ(Fields(*host).state.load(), LiveLinkRegistering);
        EXPECT_EQ(log->States(), std::vector<int>{CallRegistering});
        const QString expected = code == kConnectOk
                                     ? QString("")
                                     : QStringLiteral("Can not Register to SIP server.\nUsername or password wrong ?");
        EXPECT_EQ(result, expected);
        TearDown();
    }
}

// One host, three connects. With no relay user, there is no socket and the state is idle. With a
// user but no RelayHost key, the server name is empty. With the key, the link is ready and sends
// to kRelayPort on loopback.
TEST_F(Connect, TheRelayLinksToItsHostOrSaysWhatIsMissing)
{
    Make(ProtocolRelay, QStringLiteral("studio"));
    EXPECT_EQ(host->Connect(true), QStringLiteral("No relay account.\nPlease fill in the relay user in the settings."));
    EXPECT_EQ(Sockets(), 0u);
    EXPECT_EQ(Fields(*host).state.load(), LiveLinkIdle);

    host->SetRelayUser(QStringLiteral("reporter"), QStringLiteral("pw"), QStringLiteral("Reporter"));
    // The empty part after "server: " is the empty relay host, because no RelayHost key is set
    // yet.
    EXPECT_EQ(host->Connect(true), QStringLiteral("Can not find server: \nTyping error maybe ?"));

    SetServiceKey("RelayHost", QStringLiteral("127.0.0.1"));
    EXPECT_EQ(host->Connect(true), QString(""));
    EXPECT_EQ(Fields(*host).state.load(), LiveLinkReady);
    EXPECT_EQ(Fields(*host).localPort, kRelayPort);
    const auto destinations = hosttest::Destinations(*host);
    ASSERT_EQ(destinations.size(), 1u);
    EXPECT_EQ(destinations[0], (std::vector<std::pair<QHostAddress, uint16_t>>{{kLoopback, kRelayPort}}));
    EXPECT_EQ(link->connectOns, 0) << "the relay link is the poll's keep-alives";
}

TEST_F(Connect, DestinationsThatCannotBeUsed)
{
    struct Case {
        int32_t protocol;
        const char* server;
        const char* text;
    };
    // Every row fails before a socket stays open. The ":70000" row fails at the listening bind,
    // while a host with port 70000 is refused by the range check.
    const Case cases[] = {
        {ProtocolRtp, "", "No server address filled in.\nPlease fill in the URL or ip-address in the station's destination field."},
        {ProtocolRtp, "name.invalid:5004", "Can not find server: name.invalid:5004\nTyping error maybe ?"},
        {ProtocolSip, "carol@name.invalid", "Can not find server: name.invalid\nTyping error maybe ?"},
        {ProtocolRtp, ":70000", "Can not open port 70000 for listening"},
        // A port outside the range would otherwise send to the default port.
        {ProtocolRtp, "127.0.0.1:70000",
         "The port 70000 of 127.0.0.1:70000 cannot be used: a port is a number from 1 to 65535."},
        {ProtocolAvRtp, "[::1]:0", "The port 0 of [::1]:0 cannot be used: a port is a number from 1 to 65535."},
        {ProtocolSip, "carol@127.0.0.1:99999",
         "The port 99999 of 127.0.0.1:99999 cannot be used: a port is a number from 1 to 65535."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.server);
        Make(c.protocol, QString::fromUtf8(c.server));
        EXPECT_EQ(host->Connect(true), QString::fromUtf8(c.text));
        EXPECT_EQ(Sockets(), 0u);
        TearDown();
    }
}

TEST_F(Connect, ASipCallWithAnRtpPortOptionOutsideTheRangeSaysSo)
{
    struct Case {
        int rtpPort;
        const char* text; // null: the call goes ahead
    };
    // Ports -1, 0 and 70000 are refused with the option's value in the text. kSearchFrom is free
    // in the test's namespace, so the search binds exactly there.
    const Case cases[] = {
        {70000, "The RTP port 70000 of the settings cannot be used: a port is a number from 1 to 65535."},
        {0, "The RTP port 0 of the settings cannot be used: a port is a number from 1 to 65535."},
        {-1, "The RTP port -1 of the settings cannot be used: a port is a number from 1 to 65535."},
        {kSearchFrom, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rtpPort);
        Make(ProtocolSip, QStringLiteral("carol@127.0.0.1"));
        host->SetNetworkOptions(c.rtpPort, QString(), 0, 0, 0, 0, {});
        const QString said = host->Connect(true);
        if (c.text) {
            EXPECT_EQ(said, QString::fromUtf8(c.text));
            // The refused call must neither register nor become ready.
            EXPECT_NE(Fields(*host).state.load(), LiveLinkRegistering);
            EXPECT_NE(Fields(*host).state.load(), LiveLinkReady);
        } else {
            EXPECT_EQ(said, QString());
            EXPECT_EQ(Fields(*host).localPort, kSearchFrom);
        }
        TearDown();
    }
}

TEST_F(Connect, WithoutAStationTheOfficeCodecIsCalled)
{
    // No Make and no NewProfile: the host has no station, and log stays null (TearDown resets it
    // harmlessly).
    host = std::make_unique<CLiveLib>(&store);
    link = std::make_unique<ScriptedLink>(*host);
    // With no OfficeCodecHost key set, the server name in the text is empty.
    EXPECT_EQ(host->Connect(true), QStringLiteral("Can not find server: \nTyping error maybe ?"));
    SetServiceKey("OfficeCodecHost", QStringLiteral("127.0.0.1"));
    EXPECT_EQ(host->Connect(true), QString(""));
    // After the key is set, the connect fills settings.server with the service host and port 5010.
    EXPECT_EQ(QString::fromUtf8(Fields(*host).settings.server), QStringLiteral("127.0.0.1:5010"));
    EXPECT_EQ(Fields(*host).state.load(), LiveLinkLive);
}

TEST_F(Connect, EveryKindConnectsAndReturnsToIdle)
{
    struct Case {
        int32_t protocol;
        const char* server;
        LiveLinkState on;
        bool sockets;
        int connectOns;
    };
    const int port = hosttest::FreeTestPort();
    // The byte arrays outlive the loop, so the constData pointers stored in cases stay valid in
    // every iteration.
    const QByteArray fixed = QStringLiteral("127.0.0.1:%1").arg(port).toUtf8();
    const QByteArray listen = QStringLiteral(":%1").arg(port).toUtf8();
    const Case cases[] = {
        {ProtocolIcecast, "127.0.0.1:8000", LiveLinkLive, false, 1},
        {ProtocolShoutcast, "127.0.0.1:8000", LiveLinkLive, false, 1},
        {ProtocolUdp, fixed.constData(), LiveLinkLive, false, 1},
        {ProtocolRtp, fixed.constData(), LiveLinkLive, true, 0},
        {ProtocolRtp, listen.constData(), LiveLinkWaiting, true, 1},
        {ProtocolMcSend, fixed.constData(), LiveLinkLive, true, 0},
        {ProtocolScRtp, fixed.constData(), LiveLinkLive, true, 0},
        {ProtocolAvSip, fixed.constData(), LiveLinkLive, true, 0},
        {ProtocolAvRtp, fixed.constData(), LiveLinkLive, true, 0},
        {ProtocolScAvRtp, fixed.constData(), LiveLinkLive, true, 0},
        {ProtocolSip, "carol@127.0.0.1", LiveLinkReady, true, 0}, // the media port watched
        {ProtocolSrtTx, fixed.constData(), LiveLinkLive, false, 1},
        {ProtocolSrtRx, fixed.constData(), LiveLinkWaiting, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.protocol) + " " + c.server);
        Make(c.protocol, QString::fromUtf8(c.server));
        // Every kind gets the user "bob". For SIP this is an account without a password, so it
        // ends ready with nothing to register.
        snprintf(station.user, sizeof station.user, "%s", "bob");
        host->NewProfile(&station);
        ASSERT_EQ(host->Connect(true), QString(""));
        EXPECT_EQ(Fields(*host).state.load(), c.on);
        EXPECT_EQ(Sockets() > 0, c.sockets);
        // Kinds without sockets give empty lists, so they pass this check without a comparison.
        for (const auto& destinations : hosttest::Destinations(*host))
            for (const auto& destination : destinations)
                EXPECT_EQ(destination.second, port) << "every socket sends to the station's port";
        EXPECT_EQ(link->connectOns, c.connectOns);
        // The connect itself started the engine; the off below must end it again.
        ASSERT_NE(Fields(*host).engine, nullptr);

        EXPECT_EQ(host->Connect(false), QString(""));
        EXPECT_EQ(Fields(*host).state.load(), LiveLinkIdle) << "every kind returns to idle";
        EXPECT_EQ(Sockets(), 0u);
        EXPECT_EQ(Fields(*host).engine, nullptr) << "nothing else needs the engine";
        EXPECT_FALSE(Fields(*host).listening.load());
        EXPECT_FALSE(Fields(*host).receiving.load());
        // The remote log's last entry after the off is RemoteLinkEnded.
        EXPECT_EQ(log->remote.back(), RemoteLinkEnded);
        TearDown();
    }
}

TEST_F(Connect, ASecondClickWhileAConnectRunsIsRefused)
{
    // Events that run inside the connect (a look-up that lets the GUI
    // breathe) click connect off and transmit.
    Make(ProtocolIcecast, QStringLiteral("127.0.0.1:8000"));
    QString off;
    MicResult transmit;
    // Runs inside Connect(true), at the engine's connect call, so both calls below meet a connect
    // still under way.
    link->onConnect = [&] {
        off = host->Connect(false);
        transmit = host->SetMicOn(true);
    };
    EXPECT_EQ(host->Connect(true), QString(""));
    EXPECT_EQ(off, QStringLiteral("A connect is still under way."));
    EXPECT_EQ(transmit.message, QStringLiteral("A connect is still under way."));
    EXPECT_EQ(Fields(*host).state.load(), LiveLinkLive);
    // The refused off never reached the engine: no engine connect-off was made.
    EXPECT_EQ(link->connectOffs, 0);
    // Afterwards every operation works again.
    EXPECT_EQ(host->Connect(false), QString(""));
}

TEST_F(Connect, AStationChosenWhileALinkStartsOrEndsIsTheHostsOnceItIsDone)
{
    // The station list makes a station current while a link ends (one a
    // link brought during the broadcast), and the panel shows it at once:
    // the connect goes on with its own station, and the chosen one is the
    // host's as soon as the connect is done, so the next connect goes to it.
    struct Case {
        const char* name;
        bool asTheLinkEnds;
    };
    // "while a link starts" chooses inside the engine's connect call; "as a link ends" chooses
    // when LiveActive(false) arrives during Connect(false).
    const Case cases[] = {{"while a link starts", false}, {"as a link ends", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make(ProtocolIcecast, QStringLiteral("127.0.0.1:8000"));
        StationProfile studio = hosttest::Station(ProtocolRtp, "127.0.0.1:5006");
        int32_t protocolMeanwhile = -1;
        // Picks the RTP studio and records the protocol the host reports right after NewProfile
        // returns.
        const auto choose = [&] {
            host->NewProfile(&studio);
            protocolMeanwhile = Fields(*host).stationProfile.protocol;
        };
        // Stays a default connection in the first case. Qt's disconnect of such a connection
        // returns false and does nothing.
        QMetaObject::Connection ending;
        if (c.asTheLinkEnds)
            ending = QObject::connect(host.get(), &CLiveLib::LiveActive, [&](bool live) {
                if (!live)
                    choose();
            });
        else
            link->onConnect = choose;
        ASSERT_EQ(host->Connect(true), QString(""));
        EXPECT_EQ(host->Connect(false), QString(""));
        // While a connect or an end runs, the chosen station does not replace the current one. It
        // becomes current only when that call returns.
        EXPECT_EQ(protocolMeanwhile, ProtocolIcecast) << "the connect went on with its station";
        EXPECT_EQ(Fields(*host).stationProfile.protocol, ProtocolRtp);
        EXPECT_STREQ(Fields(*host).stationProfile.server, "127.0.0.1:5006");

        // Both hooks are removed, so the second connect runs plainly and shows the host now
        // connects to the studio.
        QObject::disconnect(ending);
        link->onConnect = nullptr;
        ASSERT_EQ(host->Connect(true), QString(""));
        EXPECT_STREQ(Fields(*host).settings.server, "127.0.0.1:5006");
        EXPECT_EQ(host->Connect(false), QString(""));
        TearDown();
    }
}

TEST_F(Connect, TheStationsQosClassMarksTheLinksDatagrams)
{
    struct Case {
        uint8_t qosClass;
        const char* peer;
        int trafficClass;
    };
    // Each QoS class is checked against the traffic class seen on the received datagram, on IPv4
    // and on IPv6. Class 0 must leave the mark at 0.
    const Case cases[] = {
        {64, "127.0.0.1", 0xA0}, {128, "127.0.0.1", 0xE0}, {64, "::1", 0xA0}, {128, "::1", 0xE0}, {0, "::1", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.peer) + " class " + std::to_string(c.qosClass));
        hosttest::PeerSocket peer(c.peer);
        ASSERT_TRUE(peer.ok());
        const QHostAddress address(QString::fromLatin1(c.peer));
        // An IPv6 literal is bracketed, so its port is not read as part of the address, for
        // example "[::1]:5004".
        const QString server = address.protocol() == QAbstractSocket::IPv6Protocol
                                   ? QStringLiteral("[%1]:%2").arg(c.peer).arg(peer.Port())
                                   : QStringLiteral("%1:%2").arg(c.peer).arg(peer.Port());
        Make(ProtocolRtp, server);
        // The class is set on the fixture's station copy and only takes effect through the
        // NewProfile below.
        station.qos = c.qosClass;
        host->NewProfile(&station);
        ASSERT_EQ(host->Connect(true), QString(""));
        ASSERT_EQ(Fields(*host).state.load(), LiveLinkLive);
        host->SendPacket("marked", 6);
        hosttest::Received received;
        // A bounded wait, so a datagram that never arrives fails the case instead of hanging it.
        ASSERT_TRUE(peer.Receive(&received, 5000));
        EXPECT_EQ(received.trafficClass, c.trafficClass);
        TearDown();
    }
}

TEST_F(Connect, OffKeepsTheEngineWhileTransmittingOrPlaying)
{
    Make(ProtocolRtp, QStringLiteral("127.0.0.1:%1").arg(hosttest::FreeTestPort()));
    ASSERT_EQ(host->Connect(true), QString(""));
    // With transmitting set, the off below ends the link and its sockets but keeps the engine.
    Fields(*host).transmitting.store(true);
    EXPECT_EQ(host->Connect(false), QString(""));
    EXPECT_NE(Fields(*host).engine, nullptr);
    EXPECT_EQ(link->connectOffs, 1);
    EXPECT_EQ(Sockets(), 0u);
    // Cleared before TearDown, so the flag does not stay set on the host as it ends.
    Fields(*host).transmitting.store(false);
}

} // namespace

// The state the link stands in at each engine call of a connect and of its
// end, and after each: the moves the link's course makes, step by step, for
// the kinds whose course differs.
TEST_F(Connect, TheLinkStateAtEachStepOfAConnectAndItsEnd)
{
    // Selects which account a case sets up before connecting: none, the default SIP user, or a
    // relay user with its host key.
    enum Account { NoAccount, SipAccount, RelayAccount };
    struct Case {
        const char* name;
        int32_t protocol;
        // "fixed" and "listen" are markers that the loop maps to the QStrings built from port.
        const char* server; // empty: the station's port in the test's own range
        Account account;
        // The states seen at each engine connect call. An empty list means the connect never
        // called the engine.
        std::vector<int32_t> atConnectOn;
        int32_t on;
        // The states seen at each engine connect-off call. An empty list means the end never
        // called the engine.
        std::vector<int32_t> atConnectOff;
    };
    const int port = hosttest::FreeTestPort();
    const QString fixed = QStringLiteral("127.0.0.1:%1").arg(port);
    const QString listen = QStringLiteral(":%1").arg(port);
    const Case cases[] = {
        {"a stream sends at once", ProtocolIcecast, "127.0.0.1:8000", NoAccount, {LiveLinkIdle}, LiveLinkLive,
         {LiveLinkLive}},
        {"SRT receive waits for its sender", ProtocolSrtRx, "fixed", NoAccount, {LiveLinkIdle}, LiveLinkWaiting,
         {LiveLinkWaiting}},
        {"SRT send sends at once", ProtocolSrtTx, "fixed", NoAccount, {LiveLinkIdle}, LiveLinkLive, {LiveLinkLive}},
        {"listening connects while connecting", ProtocolRtp, "listen", NoAccount, {LiveLinkConnecting},
         LiveLinkWaiting, {LiveLinkWaiting}},
        {"a fixed peer goes live without the engine's connect", ProtocolRtp, "fixed", NoAccount, {}, LiveLinkLive,
         {LiveLinkLive}},
        {"a SIP link without an account is ready and ends through registering", ProtocolSip, "carol@127.0.0.1",
         NoAccount, {}, LiveLinkReady, {LiveLinkRegistering}},
        {"a SIP link with an account registers and ends without the engine's end", ProtocolSip, "carol@127.0.0.1",
         SipAccount, {}, LiveLinkRegistering, {}},
        {"the relay is ready and ends idle", ProtocolRelay, "studio", RelayAccount, {}, LiveLinkReady,
         {LiveLinkIdle}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString server = QLatin1String(c.server) == QLatin1String("fixed")    ? fixed
                               : QLatin1String(c.server) == QLatin1String("listen") ? listen
                                                                                    : QString::fromUtf8(c.server);
        Make(c.protocol, server);
        if (c.account == SipAccount) {
            host->SetDefaultUser(QStringLiteral("bob"), QStringLiteral("secret"), QString());
            snprintf(station.user, sizeof station.user, "Default user");
            host->NewProfile(&station);
        } else if (c.account == RelayAccount) {
            host->SetRelayUser(QStringLiteral("reporter"), QStringLiteral("pw"), QStringLiteral("Reporter"));
            SetServiceKey("RelayHost", QStringLiteral("127.0.0.1"));
        }
        std::vector<int32_t> atConnectOn;
        std::vector<int32_t> atConnectOff;
        // Each hook records the host's state at the moment the engine call is made, before the
        // call's own change.
        link->onConnect = [&] { atConnectOn.push_back(Fields(*host).state.load()); };
        link->onConnectOff = [&] { atConnectOff.push_back(Fields(*host).state.load()); };

        ASSERT_EQ(host->Connect(true), QString(""));
        EXPECT_EQ(atConnectOn, c.atConnectOn);
        EXPECT_EQ(Fields(*host).state.load(), c.on);
        EXPECT_EQ(host->Connect(false), QString(""));
        EXPECT_EQ(atConnectOff, c.atConnectOff);
        // Whatever course the kind took, the off leaves it idle.
        EXPECT_EQ(Fields(*host).state.load(), LiveLinkIdle);
        TearDown();
    }
}
