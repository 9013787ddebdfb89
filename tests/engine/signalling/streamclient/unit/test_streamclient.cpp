// The stream client without a server: server texts, content types, and a
// client that is not connected.
#include "engine/base/codectable.h"
#include "engine/base/enginesettings.h"
#include "engine/base/protocolcode.h"
#include "engine/signalling/streamclient.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {

TEST(StreamClientServer, SplitsHostAndPort)
{
    struct Case {
        const char* text;
        bool ok;
        const char* host;
        int32_t port;
    };
    const Case cases[] = {
        {"radio.example:8001", true, "radio.example", 8001},
        {"radio.example", true, "radio.example", 8000},
        {"[2001:db8::1]:9000", true, "2001:db8::1", 9000},
        {"[2001:db8::1]", true, "2001:db8::1", 8000},
        {"[2001:db8::1", true, "[2001:db8::1", 8000}, // no closing bracket: the whole text
        {"a:b:8080", true, "a:b", 8080},             // the last colon ends the host
        {"radio.example:0", false, "", 0},
        {"radio.example:65536", false, "", 0},
        {"radio.example:80x", false, "", 0},
        {"radio.example:", false, "", 0},
        {":8000", false, "", 0},
        {"", false, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        char host[64] = "unchanged";
        int32_t port = -1;
        ASSERT_EQ(StreamClientParseServer(c.text, host, sizeof host, &port), c.ok);
        if (c.ok) {
            EXPECT_STREQ(host, c.host);
            EXPECT_EQ(port, c.port);
        }
    }
    char small[8];
    int32_t port = 0;
    EXPECT_FALSE(StreamClientParseServer("longer.example:8000", small, sizeof small, &port));
    EXPECT_FALSE(StreamClientParseServer(nullptr, small, sizeof small, &port));
}

TEST(StreamClientFormat, AnnouncesAdtsAacAsAacPlusAndTheRestAsMpeg)
{
    // The AAC codecs whose frames a stream carries in ADTS (the old AAC, HE-AAC,
    // HE-AAC v2, AAC-LC); every other number, the low-delay AAC profiles and
    // numbers outside the codec table included, is announced as MPEG audio.
    const std::set<int32_t> aac = {CodecAacOld, CodecAacHe, CodecAacHeV2, CodecAacLc};
    for (int32_t codec = -1; codec <= kCodecCount; ++codec)
        EXPECT_STREQ(StreamClientContentType(codec), aac.count(codec) ? "audio/aacp" : "audio/mpeg") << codec;
}

TEST(StreamClient, DoesNothingUntilConnectedAndRefusesMissingServers)
{
    EngineSettings settings;
    settings.codec = 0;
    settings.bitrate = 128000;
    settings.protocol = ProtocolIcecast;
    std::string tooLong(256, 'x');
    for (const char* server : {static_cast<const char*>(nullptr), "", tooLong.c_str(), "host:notaport"}) {
        settings.server = server;
        StreamClient* client = StreamClientCreate(&settings);
        ASSERT_NE(client, nullptr);
        const uint8_t frame[4] = {0xFF, 0xFD, 0xC4, 0x00};
        StreamClientSend(client, frame, 4); // not connected: nothing
        EXPECT_EQ(StreamClientGetState(client), StreamIdle);
        EXPECT_EQ(StreamClientConnect(client), kStreamSetupError);
        EXPECT_EQ(StreamClientPoll(client), kStreamPollNothing);
        StreamClientStop(client);
        StreamClientDestroy(client);
    }
    EXPECT_EQ(StreamClientCreate(nullptr), nullptr);
    StreamClientSend(nullptr, nullptr, 0);
    StreamClientStop(nullptr);
    StreamClientDestroy(nullptr);
    EXPECT_EQ(StreamClientPoll(nullptr), kStreamPollNothing);
}

} // namespace
