// A stranger's INVITE sent straight to the port, whatever name its From
// gives, shows who really calls: the address it came from beside the name,
// and the mark of a call that did not come through the provider the
// account registers with; with direct calls refused it never rings (403).
// The provider is a registrar on 127.0.0.3, the stranger on 127.0.0.2.
#include "sipprun.h"
#include "stranger_agent.h"

#include <gtest/gtest.h>

#include <string>

using namespace siptest;

TEST(SipStrangers, ACallThatDidNotComeThroughTheProviderIsShownAsSuchOrRefused)
{
    struct Case {
        const char* what;
        const char* caller;      // the address the INVITE comes from
        int32_t refuse;
        bool rings;
        int32_t status;          // of the ring's event
    };
    const Case cases[] = {
        {"through the provider", "127.0.0.3", 0, true, kSipNoStatus},
        {"a stranger straight to the port", "127.0.0.2", 0, true, kSipCallDirect},
        {"a stranger, direct calls refused", "127.0.0.2", 1, false, 0},
        {"through the provider, direct calls refused", "127.0.0.3", 1, true, kSipNoStatus},
    };
    Sipp registrar;
    const int registrarPort = FreeSipPort();
    ASSERT_TRUE(registrar.Start("registrar_open.xml", registrarPort, "", {}, 1, "u1", "127.0.0.3"));
    StrangerAgent agent(kSipOverUdp, "studio@127.0.0.3:" + std::to_string(registrarPort), "alice");
    ASSERT_EQ(agent.Register(), 0);
    ASSERT_EQ(agent.WaitFor(SipRegistrationSuccess), SipEventCode(SipRegistrationSuccess, 200)) << registrar.Log();
    const std::string target = "127.0.0.1:" + std::to_string(agent.ListenPort());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RovadSetParam(agent.rovad, ParamSipRefuseDirectCalls, c.refuse);
        agent.seen.clear();
        Sipp caller;
        ASSERT_TRUE(caller.Start(c.rings ? "uac_call.xml" : "uac_call_forbidden.xml", FreeSipPort(), target, {}, 1, "u1",
                                 c.caller));
        if (c.rings) {
            const int32_t code = agent.WaitFor(SipCallInvite, 20000);
            ASSERT_EQ(SipEventTypeOf(code), SipCallInvite) << caller.Log();
            EXPECT_EQ(SipEventStatusOf(code), c.status);
            EXPECT_EQ(std::string(agent.rovad->peerText), std::string("\"Studio 1\" (") + c.caller + ")");
            std::printf("%s: rings as %s%s\n", c.what, agent.rovad->peerText,
                        SipEventStatusOf(code) == kSipCallDirect ? ", marked as not through the provider" : "");
            EXPECT_EQ(RovadAnswerCall(agent.rovad, nullptr), 6004);
        }
        EXPECT_EQ(agent.Serve(caller, 20000), 0) << caller.Log();
        EXPECT_EQ(agent.Seen(SipCallInvite), c.rings);
    }
}
