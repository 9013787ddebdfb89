// The user agent on the real stack against kamailio as the reporter's SIP
// provider on 127.0.0.1, which challenges requests without good credentials
// every time with a fresh nonce: what the host hears when the credentials
// are refused, or when the call's challenge cannot be answered.
#include "sipprun.h"
#include "tests/engine/signalling/sip/reporteragentsettings.h"
#include "tests/support/baresippeer.h"
#include "tests/support/kamailioprovider.h"

#include "engine/base/clock.h"
#include "engine/base/codectable.h"
#include "engine/base/enginesettings.h"
#include "engine/signalling/rovad.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

using namespace siptest;

namespace {

struct ProviderAgent {
    EngineSettings settings;
    char ascText[kAscTextSize] = "";
    std::string server;
    std::string user;
    std::string password;
    Rovad* rovad = nullptr;
    std::vector<int32_t> seen; // every code polled

    ProviderAgent(const std::string& destination, const std::string& accountUser, const std::string& accountPassword)
        : server(destination), user(accountUser), password(accountPassword)
    {
        siptest::ReporterAgentSettings(&settings, ascText, server.c_str(), user.c_str(), password.c_str());
        settings.userAgent = "ZUVO LIVE SE test";
        rovad = RovadCreate(&settings);
    }
    ~ProviderAgent()
    {
        if (rovad && rovad->initialised)
            RovadConnectOff(rovad);
        RovadDestroy(rovad);
    }
    // Polls every 10 ms until `done` holds for a code: that code, or -1.
    template <typename Done>
    int32_t WaitFor(Done done, int timeoutMs)
    {
        const int64_t end = MonotonicMs() + timeoutMs;
        while (MonotonicMs() < end) {
            const char* peer = nullptr;
            const int32_t code = RovadPoll(rovad, &peer);
            if (code == kSipNoEvent) {
                SleepMs(10);
                continue;
            }
            seen.push_back(code);
            if (done(code))
                return code;
        }
        return -1;
    }
    std::string Seen() const
    {
        std::string text;
        for (const int32_t code : seen)
            text += std::to_string(SipEventTypeOf(code)) + "/" + std::to_string(SipEventStatusOf(code)) + " ";
        return text;
    }
};

std::string ProviderFolder()
{
    char cwd[4096];
    return std::string(getcwd(cwd, sizeof cwd) ? cwd : ".") + "/kamailio_" + std::to_string(getpid());
}

} // namespace

// A registrar answers the REGISTER that carries wrong credentials with a
// fresh challenge, as most do: the credentials were refused, and the host
// hears that at once (not a failure without a response), after one try.
TEST(SipProvider, RefusedCredentialsAreReportedAsSuch)
{
    for (const int challenge : {401, 407}) {
        SCOPED_TRACE(challenge);
        testsupport::KamailioProvider provider(ProviderFolder());
        testsupport::KamailioOptions options;
        options.registerChallenge = challenge;
        ASSERT_TRUE(provider.Start(options)) << provider.Log();
        ProviderAgent agent("studio@127.0.0.1:" + std::to_string(provider.Port()), options.user, "not-the-password");
        const int64_t start = MonotonicMs();
        ASSERT_EQ(RovadRegister(agent.rovad), 0);
        // The first challenge is answered and reaches the host with its status.
        const int32_t refused = agent.WaitFor(
            [=](int32_t code) { return SipEventTypeOf(code) == SipRegistrationFailure && SipEventStatusOf(code) != challenge; },
            15000);
        std::printf("refused after %lld ms: %s\n", static_cast<long long>(MonotonicMs() - start), agent.Seen().c_str());
        EXPECT_EQ(refused, SipEventCode(SipRegistrationFailure, kSipCredentialsRefused)) << agent.Seen() << provider.Log();
        EXPECT_EQ(agent.seen.front(), SipEventCode(SipRegistrationFailure, challenge)) << agent.Seen();
        EXPECT_EQ(provider.Requests("REGISTER", true), 1) << provider.Log();
        EXPECT_EQ(agent.rovad->registrationState, RegistrationSent);
        if (::testing::Test::HasFailure())
            provider.Keep();
    }
}

// A call through a provider that challenges it, from a station without an
// account: nothing to answer the challenge with, so the call fails with the
// challenge's status and ends, leaving the reporter free for the next call.
TEST(SipProvider, ACallWhoseChallengeCannotBeAnsweredFailsWithTheChallengesStatus)
{
    testsupport::KamailioProvider provider(ProviderFolder());
    testsupport::KamailioOptions options;
    options.studio = "studio@127.0.0.1:9"; // never reached
    ASSERT_TRUE(provider.Start(options)) << provider.Log();
    ProviderAgent agent("studio@127.0.0.1:" + std::to_string(provider.Port()), "", "");
    ASSERT_EQ(RovadConnectOn(agent.rovad), 0);
    const int32_t failed = agent.WaitFor([](int32_t code) { return SipEventTypeOf(code) == SipCallRequestFailure; }, 10000);
    EXPECT_EQ(failed, SipEventCode(SipCallRequestFailure, 407)) << agent.Seen() << provider.Log();
    EXPECT_EQ(agent.rovad->inCall, 0);
    EXPECT_EQ(agent.rovad->callId, -1);
    EXPECT_EQ(provider.Requests("INVITE", false), 1) << provider.Log();
    EXPECT_EQ(provider.Requests("INVITE", true), 0) << provider.Log();
    // The failed call is over at the stack too: the studio calling in now
    // rings, where a call still under way would have it refused as busy.
    SipPort* port = agent.rovad->port;
    const int32_t listen = port->ops->listenPort(port->impl);
    ASSERT_GT(listen, 0);
    testsupport::BaresipPeer studio(ProviderFolder() + "_studio");
    testsupport::BaresipOptions studioOptions;
    studioOptions.dial = "sip:reporter@127.0.0.1:" + std::to_string(listen);
    ASSERT_TRUE(studio.Start(studioOptions)) << studio.Log();
    EXPECT_EQ(SipEventTypeOf(agent.WaitFor([](int32_t code) { return SipEventTypeOf(code) == SipCallInvite; }, 10000)),
              SipCallInvite)
        << agent.Seen() << studio.Log();
}
