// SIP calls through the engine's control functions against sipp: the
// engine makes the user agent at apply, and the peer's media address and
// port reach EngineSettings with the answer (outgoing) or the take-call
// (incoming), as the host's call control reads them.
#include "sipprun.h"

#include "engine/base/clock.h"
#include "engine/base/codectable.h"
#include "engine/base/enginesettings.h"
#include "engine/livelib.h"
#include "engine/instance/livelib_internal.h"
#include "engine/signalling/rovad.h"
#include "engine/signalling/sipport.h"

#include <gtest/gtest.h>

#include <string>

using namespace siptest;

namespace {

// Send callback that drops every packet yet reports its whole length as sent, so no media leaves
// the test.
int DropPacket(const char*, int32_t length, EngineSettings*)
{
    return length;
}

// Owns one engine instance per test: the constructor starts it and applies the settings, and the
// destructor disconnects before ending it.
struct Engine {
    LiveLib* cell = nullptr;
    EngineSettings settings;
    std::string server;

    explicit Engine(const std::string& destination)
        : server(destination)
    {
        settings.protocol = ProtocolSip;
        settings.codec = CodecG722;
        settings.channels = 1;
        settings.sampleRate = 48000;
        settings.bitrate = 64000;
        settings.inputRate = 48000;
        settings.outputRate = 48000;
        settings.outputChannels = 2;
        settings.jitterMs = 80;
        settings.ebuAcipJitter = 1;
        settings.meterReleaseMs = 300;
        settings.sendCallback = &DropPacket;
        // The engine gets a pointer into the member string, which stays valid only while this
        // Engine lives.
        settings.server = server.c_str();
        settings.user = "";
        settings.password = "";
        settings.userAgent = "ZUVO LIVE SE engine test";
        settings.bindAddress = "127.0.0.1";
        // A placeholder peer port; the tests check that the call replaces it with the peer's port.
        settings.remotePort = 5004;
        // Start must come before apply, since apply works on the instance that start puts in cell.
        LiveLibStart(&cell);
        LiveLibApplySettings(&cell, &settings);
    }
    ~Engine()
    {
        // Connect-off comes before end so the call is closed before the instance goes.
        LiveLibConnectOff(&cell);
        LiveLibEnd(&cell);
    }
    // Returns the first polled code whose low 16 bits equal type, or -1 after timeoutMs; other
    // events are skipped without sleeping.
    int32_t WaitFor(int32_t type, int timeoutMs = 5000)
    {
        const int64_t end = MonotonicMs() + timeoutMs;
        while (MonotonicMs() < end) {
            const char* text = nullptr;
            const int32_t code = LiveLibPoll(&cell, &text);
            if (code != -1 && (code & 0xFFFF) == type)
                return code;
            // -1 means nothing was queued; the 10 ms sleep gives about 500 polls in the default
            // 5000 ms.
            if (code == -1)
                SleepMs(10);
        }
        return -1;
    }
};

} // namespace

TEST(SipEngine, OutgoingCallGivesThePeersMediaToTheSettings)
{
    const std::string scenario =
        ScenarioFromTemplate("call_answered.xml.in",
                             {{"timer_required", "INVITE"}, {"expiry_required", "INVITE"}, {"timer_forbidden", "100rel"}},
                             "engine_call_answered.xml");
    Sipp sipp;
    ASSERT_TRUE(sipp.Start(scenario, FreeSipPort()));
    Engine engine("studio@127.0.0.1:" + std::to_string(sipp.port()));
    ASSERT_NE(engine.cell, nullptr);
    ASSERT_EQ(LiveLibConnectOn(&engine.cell), 0);
    // On a timeout, -1 & 0xFFFF is 0xFFFF, so the comparison fails rather than matching by chance.
    EXPECT_EQ(engine.WaitFor(SipCallAnswered) & 0xFFFF, SipCallAnswered);
    EXPECT_STREQ(engine.settings.remoteAddress, "127.0.0.1");
    // The peer's port from the answer replaces the 5004 set in the constructor.
    EXPECT_EQ(engine.settings.remotePort.load(), 6000);
    LiveLibHangUp(&engine.cell);
    EXPECT_EQ(sipp.Wait(5000), 0) << sipp.Log();
}

TEST(SipEngine, IncomingCallTakenThroughTheEngine)
{
    Engine engine("studio@127.0.0.1");
    ASSERT_NE(engine.cell, nullptr);
    EXPECT_EQ(LiveLibTakeCall(&engine.cell), -1);   // the stack is not running yet
    ASSERT_EQ(LiveLibRegister(&engine.cell), 0);
    EXPECT_EQ(LiveLibTakeCall(&engine.cell), -1);   // nothing rings yet
    // The port the system chose for the stack, from the engine's SIP context.
    ASSERT_NE(engine.cell->sip, nullptr);
    SipPort* port = engine.cell->sip->port;
    // The port is read from the engine's SIP port operations only after registering.
    const int32_t listen = port->ops->listenPort(port->impl);
    ASSERT_GT(listen, 0);
    Sipp sipp;
    ASSERT_TRUE(sipp.Start("uac_call.xml", FreeSipPort(), "127.0.0.1:" + std::to_string(listen)));
    ASSERT_EQ(engine.WaitFor(SipCallInvite) & 0xFFFF, SipCallInvite);
    // Taking the call fills the settings with the caller's media address and port.
    EXPECT_EQ(LiveLibTakeCall(&engine.cell), 0);
    EXPECT_STREQ(engine.settings.remoteAddress, "127.0.0.1");
    EXPECT_EQ(engine.settings.remotePort.load(), 6004);
    EXPECT_EQ(engine.WaitFor(SipCallAck) & 0xFFFF, SipCallAck);
    // The ACK is followed by the peer closing the call; the test waits for both in order.
    EXPECT_EQ(engine.WaitFor(SipCallClosed) & 0xFFFF, SipCallClosed);
    EXPECT_EQ(sipp.Wait(5000), 0) << sipp.Log();
}
