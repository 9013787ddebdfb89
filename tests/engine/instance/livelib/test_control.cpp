// The control functions: parameter codes and their replay, gains, link on
// and off by protocol, polling of relay messages, status, and the trace.
#include "enginefixture.h"

#include "engine/base/codectable.h"
#include "engine/base/trace.h"
#include "engine/dsp/sendprocessing.h"
#include "engine/phonebook/stationprofile.h"
#include "engine/rtp/receiver.h"
#include "engine/rtp/sender.h"
#include "engine/signalling/rovad.h"

#include "tests/support/tracecapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <unistd.h>

using namespace enginetest;

TEST(EngineParameters, SenderParametersAreReplayedIntoEveryNewSender)
{
    // The sender is read from the instance anew on each check, so every rebuild is judged by the
    // sender it left in place and not by one built earlier. Parameters set before any link exists
    // must already be in the first sender that apply builds.
    Engine engine;
    LiveLibSetParam(&engine.cell, ParamOpusOptions, 0x18);
    LiveLibSetParam(&engine.cell, ParamStatisticsExtension, 0);
    LiveLibSetParam(&engine.cell, ParamDuplicateDelayMs, 60);
    HostSettings(engine.settings, ProtocolRtp, CodecOpusAudio, 2, 48000);
    LiveLibApplySettings(&engine.cell, &engine.settings);
    auto check = [&](int32_t statistics) {
        Sender* sender = engine.lib()->sender;
        EXPECT_EQ(sender->opusOptions, 0x18);
        EXPECT_EQ(sender->statisticsOn.load(), statistics);
        EXPECT_EQ(sender->requestedDuplicateDelayMs.load(), 60);
    };
    check(0);
    LiveLibRestart(&engine.cell);
    check(0);
    // Set between rebuilds, the statistics request is stored and must reach the sender that the
    // reinit builds.
    LiveLibSetParam(&engine.cell, ParamStatisticsExtension, 1);
    LiveLibReinit(&engine.cell);
    check(1);
    // Clear mode switches the statistics off, now and in later senders.
    LiveLibSetParam(&engine.cell, ParamClearMode, 1);
    check(0);
    LiveLibApplySettings(&engine.cell, &engine.settings);
    check(0);
    // While clear mode is on, a new request for statistics is held back and the sender keeps 0.
    // When clear mode goes off, the stored request takes effect at once without a rebuild.
    LiveLibSetParam(&engine.cell, ParamStatisticsExtension, 1);
    check(0);
    LiveLibSetParam(&engine.cell, ParamClearMode, 0);
    check(1);
}

TEST(EngineParameters, SipParametersAreStoredWithTheirStartValues)
{
    Engine engine;
    // The instance keeps one stored value per parameter code, indexed by the code. Only the DNS
    // cache and reinvite acceptance start at 1; every other slot starts at 0.
    const int32_t* stored = engine.lib()->sipParams;
    for (int code = 0; code < kEngineParamCount; ++code)
        EXPECT_EQ(stored[code], (code == ParamSipDnsCache || code == ParamSipAcceptReinvite) ? 1 : 0) << code;
    const int32_t codes[] = {ParamSipTransport,      ParamSipIpv6,     ParamSipOwnDomain,
                             ParamSipDscp,           ParamSipDnsSrv,   ParamSipSessionExpires,
                             ParamSipDnsCache,       ParamSipAcceptReinvite, ParamClearMode,
                             ParamSipTlsAnyCertificate};
    // Each code gets 100 plus its own number, so a value written to the wrong slot would show as a
    // mismatch.
    for (int32_t code : codes)
        LiveLibSetParam(&engine.cell, code, 100 + code);
    LiveLibSetParam(&engine.cell, ParamSipAnswerMode, kAnswerSymmetric); // forwarded only
    // One code below the table and one equal to its size must both be ignored and must write
    // nothing outside the stored values.
    LiveLibSetParam(&engine.cell, -1, 5);
    LiveLibSetParam(&engine.cell, kEngineParamCount, 5);
    for (int32_t code : codes)
        EXPECT_EQ(stored[code], 100 + code) << code;
    EXPECT_EQ(stored[ParamSipAnswerMode], 0);
}

TEST(EngineParameters, SipParametersAreReplayedIntoEveryNewSipContext)
{
    Engine engine;
    // Raw code and value pairs. The checks below show what the new SIP context makes of them, for
    // example DSCP 46 and a session expiry of 90.
    const int32_t settings[][2] = {{0, 1}, {1, 1}, {2, 1}, {5, 46}, {6, 1}, {7, 90}, {11, 0}, {12, 0}, {19, 1}, {20, 1}};
    for (const auto& setting : settings)
        LiveLibSetParam(&engine.cell, setting[0], setting[1]);
    StationProfile station{};
    snprintf(station.server, sizeof station.server, "studio@sip.example");
    station.protocol = ProtocolSip;
    station.codec = CodecL24;
    station.channels = 2;
    station.sampleRate = 48000;
    station.answerMode = 0; // force the own format
    // Round 0 applies with a station profile and round 1 without one. Each apply builds a new SIP
    // context, and in both paths it must receive every stored value.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        HostSettings(engine.settings, ProtocolSip, CodecL24, 2, 48000);
        engine.settings.profile = round == 0 ? &station : nullptr;
        engine.settings.server = station.server;
        LiveLibApplySettings(&engine.cell, &engine.settings);
        const Rovad* sip = engine.lib()->sip;
        ASSERT_NE(sip, nullptr);
        EXPECT_EQ(sip->transport, 6); // TCP
        EXPECT_EQ(sip->secure, 0);
        EXPECT_EQ(sip->ipv6, 1);
        EXPECT_EQ(sip->useOwnDomain, 1);
        EXPECT_EQ(sip->dscp, 46);
        EXPECT_EQ(sip->dnsCapabilities, 1);
        EXPECT_EQ(sip->sessionExpires, 90);
        EXPECT_EQ(sip->dnsCache, 0);
        EXPECT_EQ(sip->acceptReinvite, 0);
        EXPECT_EQ(sip->negotiation.clearModeCall, 1);
        EXPECT_EQ(sip->tlsAnyCertificate, 1);
        // From the station: symmetric unless it forces its own format; symmetric without one.
        EXPECT_EQ(sip->answerMode, round == 0 ? 0 : 2);
        // Clear mode keeps the statistics extension off in the new sender too.
        EXPECT_EQ(engine.lib()->sender->statisticsOn.load(), 0);
    }
    // A parameter set while the context exists reaches it at once.
    LiveLibSetParam(&engine.cell, ParamSipSessionExpires, 30);
    EXPECT_EQ(engine.lib()->sip->sessionExpires, 30);
}

TEST(EngineParameters, DelaysAreBoundedByTheirRings)
{
    struct Case {
        int32_t code, value, channels;
        int32_t expectMonitor, expectAvDelay;
    };
    // Code 9 is a monitor delay in ms, turned into frames at 48 kHz and kept within 0 and
    // kMaxMonitorDelayFrames; 50 ms gives 50 x 48 = 2400 frames. Code 15 is an AV delay in frames
    // that depends on the channel count: 131071 is kept for mono, limited to 65535 for stereo, and
    // 131072 mono gives 0.
    const Case cases[] = {
        {9, 50, 2, 2400, 0},       // 50 ms at 48 kHz
        {9, 1000, 2, kMaxMonitorDelayFrames, 0},
        {9, -5, 2, 0, 0},
        {9, 2000000000, 2, kMaxMonitorDelayFrames, 0}, // no overflow on the way
        {15, 131071, 1, -1, 131071},
        {15, 131071, 2, -1, 65535},
        {15, 131072, 1, -1, 0},
        {15, 0, 1, -1, 0},
        {15, 48, 2, -1, 48},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " " << c.value << " " << c.channels);
        // A fresh engine for each case keeps the delay left by one case out of the next.
        Engine engine;
        HostSettings(engine.settings, ProtocolRtp, CodecL24, c.channels, 48000);
        LiveLibApplySettings(&engine.cell, &engine.settings);
        LiveLibSetParam(&engine.cell, c.code, c.value);
        // An expected monitor delay of -1 marks the AV-delay cases, which skip the monitor check.
        if (c.expectMonitor >= 0) {
            EXPECT_EQ(engine.lib()->monitorDelay.load(), c.expectMonitor);
        }
        EXPECT_EQ(engine.lib()->avDelayFrames.load(), c.expectAvDelay);
    }
}

TEST(EngineParameters, DecodeThreadStartsOnce)
{
    Engine engine;
    HostSettings(engine.settings, ProtocolRtp, CodecL16, 2, 44100);
    LiveLibApplySettings(&engine.cell, &engine.settings);
    // The first nonzero value starts the SendAudio thread.
    LiveLibSetParam(&engine.cell, ParamDecodeHandOver, 1);
    ASSERT_TRUE(engine.lib()->sendAudioStarted);
    const pthread_t thread = engine.lib()->sendAudioThread;
    // A second nonzero value must reuse the running thread and not start another. A value of 2 is
    // stored as 1.
    LiveLibSetParam(&engine.cell, ParamDecodeHandOver, 2);
    EXPECT_TRUE(pthread_equal(thread, engine.lib()->sendAudioThread));
    EXPECT_EQ(engine.lib()->handOverOn.load(), 1);
    // Switching back to 0 clears the flag but leaves the thread for the engine's end to join.
    LiveLibSetParam(&engine.cell, ParamDecodeHandOver, 0);
    EXPECT_EQ(engine.lib()->handOverOn.load(), 0);
    // The engine's end joins it (ASan/TSan would see a thread left behind).
}

TEST(EngineGains, ConversionsAtTheirEdges)
{
    struct Case {
        double db;
        int32_t output;    // LiveLibSetOutputGain
        int32_t headphone; // LiveLibSetHeadphoneGain
    };
    // Decibels become Q24 linear gain, with 0 dB equal to 2^24 = 16777216. At 42 dB, 10^(42/20) is
    // about 125.89, which gives 2112126356 and still fits. At 42.2 dB the result exceeds int32 and
    // is held at 2147483647. Exactly -200 dB gives -1 for the output gain only, while -199 dB
    // already gives 0. NaN gives 0 for both gains.
    const Case cases[] = {
        {-200.0, -1, 0},
        {-199.0, 0, 0},
        {-150.0, 0, 0},
        {-99.5, 0, 0},
        {-99.0, 188, 188},                // 10^(-99/20) x 2^24, truncated toward zero
        {0.0, 16777216, 16777216},
        {6.0206, 33554432, 33554432},
        {42.0, 2112126356, 2112126356},   // still fits Q24
        {42.2, 2147483647, 2147483647},   // 2^24 x 128.8 overflows: limited
        {200.0, 2147483647, 2147483647},
        {NAN, 0, 0},
    };
    Engine engine;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.db);
        LiveLibSetOutputGain(&engine.cell, c.db);
        // The right headphone channel is always set to 0 dB, so it must stay at 16777216 whatever
        // the left channel gets.
        LiveLibSetHeadphoneGain(&engine.cell, c.db, 0.0);
        EXPECT_EQ(engine.lib()->outputGain.load(), c.output);
        EXPECT_EQ(engine.lib()->headphoneGainLeft.load(), c.headphone);
        EXPECT_EQ(engine.lib()->headphoneGainRight.load(), 16777216);
    }
}

TEST(EngineGains, MicGainsReachTheSendProcessing)
{
    Engine engine;
    HostSettings(engine.settings, ProtocolRtp, CodecL16, 2, 44100);
    LiveLibApplySettings(&engine.cell, &engine.settings);
    // Mic gains reach the send processor's pending gains as Q10 values from MicGainQ10. At -70 dB
    // the second channel comes out as 0.
    LiveLibSetMicGain(&engine.cell, -6.0, -70.0);
    const SendProcessor* processor = engine.lib()->sender->sendProcessor;
    EXPECT_EQ(processor->pending.gain[0], MicGainQ10(-6.0, 0.0, true));
    EXPECT_EQ(processor->pending.gain[1], 0);
    AudioParams params;
    params.bandsOn = 1;
    params.gainOffset = 6;
    // The audio parameters bring mic gains of 0 dB and a gain offset of 6, so the pending left
    // gain is recomputed from both. The last argument shows up in the instance as invertLeft.
    LiveLibSetAudioParams(&engine.cell, params, 0.0, 0.0, 1);
    EXPECT_EQ(engine.lib()->invertLeft.load(), 1);
    EXPECT_EQ(processor->pending.gain[0], MicGainQ10(0.0, 6.0, true));
}

TEST(EngineLink, ConnectOnByProtocol)
{
    struct Case {
        const char* name;
        int32_t protocol;
        int32_t result;
        int32_t remotePort; // after the call; 5004 = unchanged
    };
    const Case cases[] = {
        {"RTP", ProtocolRtp, kConnectOk, -1},
        {"relay", ProtocolRelay, kConnectOk, -1},
        {"SRT send keeps the port", ProtocolSrtTx, kConnectOk, 5004},
        {"SRT receive keeps the port", ProtocolSrtRx, kConnectOk, 5004},
        {"SIP without a destination", ProtocolSip, kConnectSipFailed, 5004},
        {"Icecast without a server", ProtocolIcecast, kStreamSetupError, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        HostSettings(engine.settings, c.protocol, CodecMp2, 2, 48000);
        engine.settings.server = "";
        LiveLibApplySettings(&engine.cell, &engine.settings);
        // The port is set after apply, so the test sees only what each connect writes into it.
        // RTP, relay and Icecast leave -1 there, while SRT and SIP keep 5004.
        engine.settings.remotePort = 5004;
        EXPECT_EQ(LiveLibConnectOn(&engine.cell), c.result);
        EXPECT_EQ(engine.settings.remotePort.load(), c.remotePort);
    }
}

// The relay's keep-alives carry its call flag; a SIP link's are RFC 6263's
// header without payload, under a dynamic type its SDP does not map.
TEST(EngineLink, ConnectOffSendsTheStopPacketsAndEachLinkItsOwnKeepAlive)
{
    struct Case {
        int32_t protocol;
        uint8_t compMode;
        size_t stopPackets;
        size_t keepAlives;
    };
    // The protocols are raw numbers. With this setup only 37 and 34 send keep-alives, one for each
    // of the two calls. Only 32 sends stop packets, and one more when compMode is 1.
    const Case cases[] = {{32, 0, 1, 0}, {32, 1, 2, 0}, {37, 0, 0, 2}, {42, 0, 0, 0}, {34, 0, 0, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.protocol);
        Engine engine;
        HostSettings(engine.settings, c.protocol, CodecL16, 2, 44100);
        engine.settings.compMode = c.compMode;
        LiveLibApplySettings(&engine.cell, &engine.settings);
        // Packets sent during apply are dropped, so the count below covers only the keep-alives.
        Packets::Take();
        LiveLibKeepAlive(&engine.cell, 0);
        LiveLibKeepAlive(&engine.cell, 1);
        std::vector<Packet> keepAlives = Packets::Take();
        EXPECT_EQ(keepAlives.size(), c.keepAlives);
        if (keepAlives.size() == 2 && c.protocol == ProtocolRelay) {
            EXPECT_EQ(keepAlives[0][1], 0x60);
            EXPECT_EQ(keepAlives[1][1], 0x61);
        } else if (keepAlives.size() == 2) {
            for (const Packet& keepAlive : keepAlives) {
                EXPECT_EQ(keepAlive.size(), 12u) << "a header alone";
                // The low seven bits of the second byte are the RTP payload type, and 127 is the
                // highest dynamic type.
                EXPECT_EQ(keepAlive[1] & 0x7f, 127) << "no type the SDP maps";
            }
        }
        LiveLibConnectOff(&engine.cell);
        // After the keep-alives were taken, only the stop packets sent by ConnectOff remain.
        EXPECT_EQ(Packets::Take().size(), c.stopPackets);
    }
}

namespace {

// Builds an RTP header with version 2, type 97, sequence 1 and timestamp 0. The sender's number
// goes big-endian into the SSRC bytes 8 to 11, and the text follows with no terminator.
Packet RelayTextPacket(uint32_t number, const char* text)
{
    Packet p = {0x80, 97, 0, 1, 0, 0, 0, 0, uint8_t(number >> 24), uint8_t(number >> 16), uint8_t(number >> 8),
                uint8_t(number)};
    for (const char* c = text; *c; ++c)
        p.push_back(uint8_t(*c));
    return p;
}

} // namespace

TEST(EngineLink, RelayPollReportsEachTextMessageOnce)
{
    Engine engine;
    HostSettings(engine.settings, ProtocolRelay, CodecOpusVoice, 1, 48000);
    engine.settings.server = "111@relay";
    LiveLibApplySettings(&engine.cell, &engine.settings);
    const char* text = nullptr;
    // A poll returns 0 with no message waiting, 1 with the text handed out, 0 again once that text
    // was reported, and -1 on a link that is not a relay.
    EXPECT_EQ(LiveLibPoll(&engine.cell, &text), 0);
    Packet message = RelayTextPacket(4711, "call me");
    ASSERT_EQ(LiveLibReceiveDatagram(&engine.cell, message.data(), int32_t(message.size())), 0);
    ASSERT_EQ(LiveLibPoll(&engine.cell, &text), 1);
    EXPECT_STREQ(text, "call me");
    EXPECT_EQ(LiveLibPoll(&engine.cell, &text), 0);
    // The caller's number is the callee of the next call request after a rebuild.
    LiveLibReinit(&engine.cell);
    Packets::Take();
    // With the call flag set, the rebuilt relay link sends one call request. Its 32-bit field at
    // byte 16 holds the number taken from the message's SSRC.
    LiveLibKeepAlive(&engine.cell, 1);
    std::vector<Packet> packets = Packets::Take();
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(Be32(packets[0], 16), 4711u);
    // Not a relay link: -1.
    HostSettings(engine.settings, ProtocolRtp, CodecL16, 2, 44100);
    LiveLibApplySettings(&engine.cell, &engine.settings);
    EXPECT_EQ(LiveLibPoll(&engine.cell, &text), -1);
}

TEST(EngineStatus, StatsAndLevels)
{
    Engine engine;
    // With CodecNoEncoding the first stats output is -1, while L16 gives 0. The stats and levels
    // are read before any audio or packet has passed.
    for (int32_t codec : {CodecL16, CodecNoEncoding}) {
        SCOPED_TRACE(codec);
        HostSettings(engine.settings, ProtocolRtp, codec, 2, 44100);
        LiveLibApplySettings(&engine.cell, &engine.settings);
        int32_t out[2] = {9, 9};
        LinkStats stats{};
        LiveLibGetStats(&engine.cell, out, &stats);
        EXPECT_EQ(out[0], codec == CodecNoEncoding ? -1 : 0);
        EXPECT_EQ(out[1], 0);
        EXPECT_EQ(stats.values[StatLatencyTargetMs], 50);
        EXPECT_EQ(stats.values[StatJitterPercent], -2); // no packet yet: max jitter -1 against 50 ms
        int32_t hold[2] = {0, 0};
        int32_t peak[2] = {0, 0};
        LiveLibGetSendLevels(&engine.cell, hold, peak, 0);
        EXPECT_EQ(peak[0], 79);
        LiveLibGetReceiveLevels(&engine.cell, hold, peak);
        EXPECT_EQ(hold[0], 79);
    }
}

TEST(EngineAudio, TransmittedBlocksBecomePackets)
{
    Engine engine;
    HostSettings(engine.settings, ProtocolRtp, CodecL16, 2, 44100);
    engine.settings.inputRate = 44100;
    // At 44.1 kHz, 441 frames make a 10 ms block. Only calls with the transmit flag set feed the
    // sender.
    LiveLibApplySettings(&engine.cell, &engine.settings);
    Packets::Take();
    std::vector<int32_t> block(441 * 2);
    // Each sample holds its index in the upper 16 bits, so the L16 payload carries the plain
    // index: frame f has left 2f and right 2f+1. Every block restarts at index 0.
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = int32_t(i) << 16;
    for (int i = 0; i < 10; ++i) {
        LiveLibAudioIn(&engine.cell, block.data(), 441, 1);
        LiveLibAudioIn(&engine.cell, block.data(), 441, 0); // not transmitting: nothing queued
    }
    // 10 x 441 frames transmitted: 17 whole packets of 256 frames.
    std::vector<Packet> packets = Packets::Take();
    // 10 x 441 = 4410 frames make 17 packets of 256 frames, and the remaining 58 frames stay
    // queued.
    ASSERT_EQ(packets.size(), 17u);
    for (size_t k = 0; k < packets.size(); ++k) {
        // Packet k starts with frame 256 k of the transmitted stream (after
        // the "LS" statistics on every eighth packet).
        const size_t at = 12 + ((packets[k][0] & 0x10) ? 8 : 0);
        EXPECT_EQ(packets[k][0] & 0x10, k % 8 == 0 ? 0x10 : 0) << k;
        // Frame 256k of the stream lies at 256k mod 441 within its block. For k = 2 that is 512 -
        // 441 = 71, so the packet starts with 142 and 143.
        const uint32_t frame = uint32_t(256 * k) % 441;
        EXPECT_EQ(Be16(packets[k], at), uint16_t(2 * frame)) << k;
        EXPECT_EQ(Be16(packets[k], at + 2), uint16_t(2 * frame + 1)) << k;
        // 256 frames x 2 channels x 2 bytes give a 1024-byte payload after the header and any
        // extension.
        EXPECT_EQ(packets[k].size(), at + 1024) << k;
    }
}

TEST(EngineTrace, NoPasswordInAnyTraceLine)
{
    // The trace is captured at level 3 while a station with a password is applied under four
    // protocols. Each time it connects, sends a keep-alive and disconnects.
    testsupport::TraceCapture trace(3);
    ASSERT_TRUE(trace.ok());
    {
        Engine engine;
        StationProfile station{};
        snprintf(station.name, sizeof station.name, "Studio");
        snprintf(station.user, sizeof station.user, "alice");
        snprintf(station.password, sizeof station.password, "Pa55-Word!");
        station.protocol = ProtocolRtp;
        station.codec = CodecL16;
        station.channels = 2;
        station.sampleRate = 44100;
        for (int32_t protocol : {ProtocolRtp, ProtocolRelay, ProtocolSip, ProtocolIcecast}) {
            station.protocol = protocol;
            HostSettings(engine.settings, protocol, CodecL16, 2, 44100);
            engine.settings.profile = &station;
            LiveLibApplySettings(&engine.cell, &engine.settings);
            LiveLibConnectOn(&engine.cell);
            LiveLibKeepAlive(&engine.cell, 0);
            LiveLibConnectOff(&engine.cell);
        }
    }
    // The engine's inner scope has closed, so it has ended before the trace is read. The trace
    // must show the disconnect but never the password.
    const std::string text = trace.Finish();
    EXPECT_NE(text.find("Connect Off"), std::string::npos);
    EXPECT_EQ(text.find("Pa55-Word!"), std::string::npos);
}
