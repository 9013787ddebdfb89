/*
 * Checks the discovery XML reader, which turns each user agent whose profile references reach a
 * usable SDP profile into a SIP station. LoadXml hands the reader an exact-size copy of the text
 * and copies the stations out before its OwnResults is destroyed. The tests cover the fields built
 * from kDiscovery and ParseProfileSdp's results per payload. They also cover which attribute lines
 * a profile keeps and their limits, marker and quoting variants, cut and oversized documents, and
 * the 4096-station cap on a result table the CSV loader reuses.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/base/codectable.h"
#include "engine/phonebook/discoveryxml.h"
#include "phonebooktesthelpers.h"

namespace {

// The last argument becomes each station's locked field, as the loads with 1 and 0 show.
std::vector<StationProfile> LoadXml(const std::string& text, int lock = 0)
{
    // An exact-size copy: the reader must not need a terminator behind the text.
    std::vector<char> bytes(text.begin(), text.end());
    OwnResults results;
    int32_t count = -1;
    StationProfile** table = LoadDiscoveryXml(results, bytes.data(), int32_t(bytes.size()), &count, 0, lock);
    // The stations are copied by value, because the table's slots belong to results, which is
    // destroyed on return.
    std::vector<StationProfile> stations;
    for (int32_t i = 0; i < count; ++i)
        stations.push_back(*table[i]);
    return stations;
}

// Three profiles and four user agents. The PCMU agent makes no station, and Studio 1's first
// reference names a profile that does not exist, so three stations come out.
const char* const kDiscovery = R"(<?xml version="1.0"?>
<discovery>
<profiles>
 <profile name="Opus stereo"><sdp>v=0
m=audio 5004 RTP/AVP 96
a=rtpmap:96 opus/48000/2
a=fmtp:96 sprop-stereo=1;maxaveragebitrate=128000
a=ptime:20
a=ebuacip:plength 96 20
a=ebuacip:jb 0
a=proaudio:x
</sdp></profile>
 <profile name="G711"><sdp>a=rtpmap:8 PCMA/8000
</sdp></profile>
 <profile name="PCMU"><sdp>a=rtpmap:0 PCMU/8000
</sdp></profile>
</profiles>
<user-agents>
 <user-agent sip-id="Studio 1 &lt;sip:studio1@sip.example&gt;" connected-to="desk-3">
  <profile-rec><profile-ref name="Missing"/><profile-ref name="Opus stereo"/></profile-rec>
 </user-agent>
 <user-agent sip-id="Studio 2 &lt;sip:studio2@sip.example&gt;">
  <profile-rec><profile-ref name="Opus stereo"/></profile-rec>
 </user-agent>
 <user-agent sip-id="Pcmu only &lt;sip:pcmu@sip.example&gt;"><profile-rec><profile-ref name="PCMU"/></profile-rec></user-agent>
 <user-agent sip-id="Phone &lt;sip:phone@sip.example&gt;"><profile-rec><profile-ref name="G711"/></profile-rec></user-agent>
</user-agents>
</discovery>
)";

TEST(DiscoveryXml, OneSipStationPerUserAgentWithAUsableProfile)
{
    const std::vector<StationProfile> stations = LoadXml(kDiscovery, 1);
    ASSERT_EQ(stations.size(), 3u);

    const StationProfile& first = stations[0];
    // The name is the sip-id text before &lt; with its trailing space kept, and the server is the
    // address between &lt; and &gt;. connected-to becomes the mount.
    EXPECT_STREQ(first.name, "Studio 1 ");
    EXPECT_STREQ(first.server, "sip:studio1@sip.example");
    EXPECT_STREQ(first.user, "Default user");
    EXPECT_STREQ(first.password, "");
    EXPECT_STREQ(first.mount, "desk-3");
    EXPECT_EQ(first.protocol, ProtocolSip);
    EXPECT_EQ(first.extraJitterMs, 100);
    // Fixed values of a discovered station: reqCodec 255, extra jitter 100, user "Default user"
    // and an empty password.
    EXPECT_EQ(first.reqCodec, 255);
    EXPECT_EQ(first.locked, 1);
    EXPECT_EQ(first.answerMode, 0);
    EXPECT_EQ(first.codec, CodecOpusAudio);
    EXPECT_EQ(first.sampleRate, 48000);
    EXPECT_EQ(first.bitrate, 128000);
    EXPECT_EQ(first.channels, 2);
    EXPECT_EQ(first.ptime, 20);
    EXPECT_EQ(first.opusCbr, 0);
    // Only the ebuacip and proaudio lines are kept as attributes; rtpmap, fmtp and ptime go into
    // the codec fields.
    EXPECT_STREQ(first.sdpAttributes, "a=ebuacip:plength 96 20\na=ebuacip:jb 0\na=proaudio:x\n");

    // A second user agent on the same profile gets the same codec values.
    EXPECT_STREQ(stations[1].name, "Studio 2 ");
    EXPECT_STREQ(stations[1].mount, "");
    EXPECT_EQ(stations[1].codec, first.codec);
    EXPECT_EQ(stations[1].bitrate, first.bitrate);
    EXPECT_EQ(stations[1].channels, first.channels);
    EXPECT_STREQ(stations[1].sdpAttributes, first.sdpAttributes);

    // The PCMU agent makes no station; G.711 A-law runs at the engine's 48 kHz.
    EXPECT_STREQ(stations[2].server, "sip:phone@sip.example");
    EXPECT_EQ(stations[2].codec, CodecG711A);
    EXPECT_EQ(stations[2].sampleRate, 48000);
    EXPECT_EQ(stations[2].channels, 1);
    EXPECT_EQ(stations[2].locked, 1);

    EXPECT_EQ(LoadXml(kDiscovery, 0)[0].locked, 0);
}

// result is ParseProfileSdp's return, 0 or -1. The other fields are checked only when it is 0.
struct SdpCase {
    const char* sdp;
    int32_t result;
    int32_t codec, sampleRate, bitrate, channels, ptime, opusCbr;
};

TEST(DiscoveryXml, ProfileSdpByPayload)
{
    // L16 at 44100 stereo gives 44100 × 2 × 16 = 1411200, and mono gives 705600. L24 gives 2304000
    // both as 48000 × 2 × 24 and as 96000 × 1 × 24. PCMA and G.722 run at 48000 and 64000, mono.
    // MPA takes its rate, bitrate and stereo from fmtp, or else 48000 and 64000, mono. PCMU,
    // G.729, video, six L24 channels, an oversized rate, a negative samplerate or no rtpmap give
    // -1.
    const SdpCase cases[] = {
        {"a=rtpmap:8 PCMA/8000\n", 0, CodecG711A, 48000, 64000, 1, 0, 0},
        {"a=rtpmap:9 G722/8000\na=ptime:40\n", 0, CodecG722, 48000, 64000, 1, 40, 0},
        {"a=rtpmap:10 L16/44100/2\n", 0, CodecL16, 44100, 1411200, 2, 0, 0},
        {"a=rtpmap:11 L16/44100\n", 0, CodecL16, 44100, 705600, 1, 0, 0},
        {"a=rtpmap:14 MPA/90000\na=fmtp:14 samplerate=32000;bitrate=128000;mode=stereo\n", 0, CodecMp2, 32000,
         128000, 2, 0, 0},
        {"a=rtpmap:14 MPA/90000\n", 0, CodecMp2, 48000, 64000, 1, 0, 0},
        {"a=rtpmap:0 PCMU/8000\n", -1, 0, 0, 0, 0, 0, 0},
        {"a=rtpmap:18 G729/8000\n", -1, 0, 0, 0, 0, 0, 0},
        {"a=rtpmap:96 opus/48000/2\na=fmtp:96 sprop-stereo=1;maxaveragebitrate=128000\n", 0, CodecOpusAudio, 48000,
         128000, 2, 0, 0},
        {"a=rtpmap:96 OPUS/48000/2\na=fmtp:96 cbr=1; maxaveragebitrate=64000\n", 0, CodecOpusAudio, 48000, 64000, 1,
         0, 1},
        {"a=rtpmap:96 opus/48000/2\n", 0, CodecOpusAudio, 48000, 0, 1, 0, 0},
        // Parameters of other payload numbers are not the profile's.
        {"a=rtpmap:96 opus/48000/2\na=fmtp:97 sprop-stereo=1\na=fmtp:960 maxaveragebitrate=9\n", 0, CodecOpusAudio,
         48000, 0, 1, 0, 0},
        {"a=rtpmap:97 L24/48000/2\n", 0, CodecL24, 48000, 2304000, 2, 0, 0},
        {"a=rtpmap:97 l24/96000\n", 0, CodecL24, 96000, 2304000, 1, 0, 0}, // no channel count: one channel
        {"a=rtpmap:97 L24/48000/6\n", -1, 0, 0, 0, 0, 0, 0},
        {"a=rtpmap:97 L24/2147483647/2\n", -1, 0, 0, 0, 0, 0, 0},
        {"a=rtpmap:97 L24\n", -1, 0, 0, 0, 0, 0, 0},
        {"a=rtpmap:97 VP8/90000\n", -1, 0, 0, 0, 0, 0, 0},
        {"a=rtpmap:14 MPA/90000\na=fmtp:14 samplerate=-5\n", -1, 0, 0, 0, 0, 0, 0},
        {"m=audio 5004 RTP/AVP 9\n", -1, 0, 0, 0, 0, 0, 0},
        {"a=rtpmap:\n", -1, 0, 0, 0, 0, 0, 0},
        {"", -1, 0, 0, 0, 0, 0, 0},
    };
    // For Opus, sprop-stereo=1 makes two channels, maxaveragebitrate sets the bitrate and cbr=1
    // sets opusCbr, and the name matches in any case. Without fmtp the bitrate stays 0, and
    // fmtp:960 shows that the payload number must match whole.
    for (const SdpCase& c : cases) {
        DiscoveryProfile profile{};
        ASSERT_EQ(ParseProfileSdp(&profile, c.sdp), c.result) << c.sdp;
        if (c.result != 0)
            continue;
        EXPECT_EQ(profile.codec, c.codec) << c.sdp;
        EXPECT_EQ(profile.sampleRate, c.sampleRate) << c.sdp;
        EXPECT_EQ(profile.bitrate, c.bitrate) << c.sdp;
        EXPECT_EQ(profile.channels, c.channels) << c.sdp;
        EXPECT_EQ(profile.ptime, c.ptime) << c.sdp;
        EXPECT_EQ(profile.opusCbr, c.opusCbr) << c.sdp;
    }
}

TEST(DiscoveryXml, AttributeLinesOfAProfile)
{
    struct Case {
        const char* sdp;
        const char* lines;
    } cases[] = {
        {"a=rtpmap:9 G722/8000\na=proaudio:early\na=ebuacip:one\r\na=proaudio:mid\na=ebuacip:two\na=proaudio:late\n",
         "a=ebuacip:one\r\na=ebuacip:two\na=proaudio:late\n"},
        {"a=rtpmap:9 G722/8000\na=proaudio:a\na=proaudio:b", "a=proaudio:a\na=proaudio:b\n"},
        {"a=rtpmap:9 G722/8000\na=fmtp:9 x\n", ""},
    };
    // In the first case proaudio:early and proaudio:mid, each followed by an ebuacip line, are
    // dropped, and proaudio:late is kept. ebuacip lines keep their own line ends, a last line
    // without one gets a newline, and fmtp lines are not attributes.
    for (const Case& c : cases) {
        DiscoveryProfile profile{};
        ASSERT_EQ(ParseProfileSdp(&profile, c.sdp), 0);
        EXPECT_STREQ(profile.attributeLines, c.lines) << c.sdp;
    }

    // A line is cut to 255 characters; the lines together hold at most 1023.
    std::string sdp = "a=rtpmap:9 G722/8000\n";
    for (int i = 0; i < 6; ++i)
        sdp += "a=ebuacip:" + std::string(300, char('0' + i)) + "\n";
    DiscoveryProfile profile{};
    ASSERT_EQ(ParseProfileSdp(&profile, sdp.c_str()), 0);
    const std::string lines = profile.attributeLines;
    EXPECT_EQ(lines.size(), 3u * 256u);
    EXPECT_EQ(lines.substr(0, 10), "a=ebuacip:");
    EXPECT_EQ(lines[255], '\n');
    // Index 266 lies just past the second line's 10-character prefix, so it holds that line's
    // digit, 1.
    EXPECT_EQ(lines[256 + 10], '1');
}

TEST(DiscoveryXml, StationAttributesEndAtTheLastWholeLine)
{
    std::string sdp = "a=rtpmap:9 G722/8000\n";
    // Three such lines make 303 characters, more than the station's attribute field keeps. The
    // third is dropped whole rather than cut, which leaves 202.
    const std::string line = "a=ebuacip:" + std::string(90, 'x') + "\n"; // 101 characters
    for (int i = 0; i < 3; ++i)
        sdp += line;
    // The agent has only a closing </profile-rec>, and the reference before it still counts.
    const std::string xml = "<profiles><profile name=\"P\"><sdp>" + sdp +
                            "</sdp></profile></profiles><user-agents><user-agent sip-id=\"A &lt;sip:a@h&gt;\">"
                            "<profile-ref name=\"P\"/></profile-rec></user-agent></user-agents>";
    const std::vector<StationProfile> stations = LoadXml(xml);
    ASSERT_EQ(stations.size(), 1u);
    EXPECT_EQ(std::string(stations[0].sdpAttributes), line + line);
}

TEST(DiscoveryXml, MarkersAndQuotingVariants)
{
    // Unquoted profile name up to ">", a profile without SDP that does not
    // count, an agent whose references lie after its "</profile-rec>".
    const std::string xml =
        "<profiles><profile name=NoSdp></profile><profile name=G722><sdp>a=rtpmap:9 G722/8000</sdp></profile>"
        "</profiles><user-agents>"
        "<user-agent sip-id=Bare &lt;sip:bare@h&gt; connected-to=\"desk\"><profile-ref name=\"NoSdp\"/>"
        "<profile-ref name=\"G722\"/></profile-rec></user-agent>"
        "<user-agent sip-id=\"Late &lt;sip:late@h&gt;\"></profile-rec><profile-ref name=\"G722\"/></user-agent>"
        "<user-agent sip-id=\"No address\"><profile-ref name=\"G722\"/></profile-rec></user-agent>"
        "</user-agents>";
    // NoSdp does not count, so Bare takes G722. Late's reference lies after its </profile-rec>,
    // and "No address" has no &lt;...&gt;, so neither makes a station.
    const std::vector<StationProfile> stations = LoadXml(xml);
    ASSERT_EQ(stations.size(), 1u);
    EXPECT_STREQ(stations[0].name, "Bare ");
    EXPECT_STREQ(stations[0].server, "sip:bare@h");
    EXPECT_STREQ(stations[0].mount, "desk");
    EXPECT_EQ(stations[0].codec, CodecG722);
}

TEST(DiscoveryXml, HostileDocumentsStayInsideTheirBuffers)
{
    // Every cut of the document: never a read past the text, never more
    // stations than the whole document gives.
    const std::string whole = kDiscovery;
    // Every prefix of kDiscovery, from empty to whole, must load without reading past its end and
    // yield at most the whole document's three stations.
    for (size_t length = 0; length <= whole.size(); ++length)
        ASSERT_LE(LoadXml(whole.substr(0, length)).size(), 3u) << length;

    const std::string longName(5000, 'n');
    // Each case breaks off inside a marker or a value: an open attribute, an endless rtpmap, an
    // address without &gt;, an unclosed connected-to, and names without an end. None yields a
    // station.
    const std::string cases[] = {
        "",
        "<profiles><profile name=\"",
        "<profiles><profile name=\"P\"><sdp>a=rtpmap:96 " + std::string(10000, 'o') + "</sdp>",
        "<profiles><profile name=\"P\"><sdp>a=rtpmap:9 G722/8000</sdp></profile></profiles><user-agents>"
        "<user-agent sip-id=\"A &lt;sip:a@h\"><profile-ref name=\"P\"/></profile-rec>",
        "<profiles><profile name=\"P\"><sdp>a=rtpmap:9 G722/8000</sdp></profile></profiles><user-agents>"
        "<user-agent sip-id=\"A &lt;sip:a@h&gt;\" connected-to=\"desk<profile-ref name=\"P",
        "<user-agents><user-agent sip-id=\"" + longName + " &lt;" + longName + "&gt;\"",
    };
    for (const std::string& xml : cases)
        EXPECT_EQ(LoadXml(xml).size(), 0u) << xml.substr(0, 120);

    // Over-long names and addresses are cut to 255 characters.
    const std::string xml = "<profiles><profile name=\"" + longName +
                            "\"><sdp>a=rtpmap:9 G722/8000</sdp></profile></profiles><user-agents><user-agent sip-id=\"" +
                            longName + " &lt;" + longName + "&gt;\"><profile-ref name=\"" + longName +
                            "\"/></profile-rec></user-agent></user-agents>";
    // A 5000-character profile name, agent name and address still make one station, with the name
    // and server cut to their first 255 characters.
    const std::vector<StationProfile> stations = LoadXml(xml);
    ASSERT_EQ(stations.size(), 1u);
    EXPECT_EQ(std::string(stations[0].name), longName.substr(0, 255));
    EXPECT_EQ(std::string(stations[0].server), longName.substr(0, 255));
}

TEST(DiscoveryXml, AtMost4096StationsAndLoadersShareTheResultTable)
{
    std::string xml = "<profiles><profile name=\"P\"><sdp>a=rtpmap:9 G722/8000</sdp></profile></profiles><user-agents>";
    // 4100 agents, four more than the table holds, so the load stops at 4096.
    for (int i = 0; i < 4100; ++i)
        xml += "<user-agent sip-id=\"S" + std::to_string(i) + " &lt;sip:s@h&gt;\"><profile-ref name=\"P\"/>"
               "</profile-rec></user-agent>";
    xml += "</user-agents>";
    OwnResults results;
    int32_t count = 0;
    StationProfile** table = LoadDiscoveryXml(results, xml.data(), int32_t(xml.size()), &count, 0, 0);
    ASSERT_EQ(count, 4096);
    EXPECT_STREQ(table[4095]->name, "S4095 ");

    const std::string csv = "profile,Server,User,Password\n\rFrom CSV,h,u,p\n\r";
    StationProfile* firstSlot = table[0];
    // A CSV load into the same results reuses the first slot and overwrites its station, and the
    // table holds a null right after the one entry.
    table = LoadPhonebookCsv(results, csv.data(), int32_t(csv.size()), &count, 0, 0);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(table[0], firstSlot);
    EXPECT_STREQ(firstSlot->name, "From CSV");
    EXPECT_EQ(table[1], nullptr);

    // A null text gives no stations and a null first entry.
    table = LoadDiscoveryXml(results, nullptr, 0, &count, 0, 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(table[0], nullptr);
    // On the whole document ParseDiscoveryXml returns 3, the same count LoadXml finds.
    EXPECT_EQ(ParseDiscoveryXml(results, kDiscovery, 0), 3);
}

} // namespace
