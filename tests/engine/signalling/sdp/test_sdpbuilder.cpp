/*
 * Checks the SDP builder against exact text: RovadBuildMedia for one media description per codec,
 * and RovadBuildSdp for whole bodies with session lines, directions, attribute lines and buffer
 * limits. Each test makes a fresh sdptest::Side, sets fields on its settings or negotiation
 * record, builds and compares strings. Several tests also check what a build leaves in the
 * negotiation record, such as the send payload type or the receive config. Both build calls return
 * the length written or -1, and Side turns -1 into "<failed>", so an empty expected text means a
 * successful build of length 0.
 */
#include "engine/base/codectable.h"
#include "engine/signalling/sdpbuilder.h"

#include "engine/signalling/sdp/sdpfixture.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace {

using sdptest::MediaPart;
using sdptest::Side;

// One row of the per-codec table: the format given to both the settings and the build call, the
// ASC text copied into the side's buffer before building, the payload type the build must leave in
// sendPayloadType, and the exact media text expected; the FLAC and follow-caller rows expect -1
// with an empty description, which is a length-0 success, not "<failed>".
struct MediaCase {
    int32_t codec, rate, channels, bitrate, frameSize;
    const char* ascText;
    int32_t payloadType;
    const char* expected;
};

TEST(SdpBuildMediaTest, EveryCodecOfTheTable)
{
    // Patterns the rows pin down: L16 at 44100 Hz takes the static types 10 (stereo) and 11
    // (mono), every other L16/L24 format the dynamic 97; AAC descriptions carry a b=TIAS line with
    // the bitrate; Opus always writes OPUS/48000/2 and adds stereo=1 only for two channels; the
    // Opus ptime comes from the frame size at 48 kHz, so 480 samples give 10 ms and 960 give 20
    // ms; the two ELD rows copy the ASC text as config only when it is hex, so "not\r\nhex" leaves
    // config empty.
    const MediaCase cases[] = {
        {CodecMp2, 48000, 2, 256000, 1152, "", 14,
         "m=audio 5004 RTP/AVP 14\r\na=rtpmap:14 MPA/90000\r\n"
         "a=fmtp:14 layer=2; samplerate=48000; bitrate=256000; mode=stereo\r\n"},
        {CodecMp2, 32000, 1, 64000, 1152, "", 14,
         "m=audio 5004 RTP/AVP 14\r\na=rtpmap:14 MPA/90000\r\n"
         "a=fmtp:14 layer=2; samplerate=32000; bitrate=64000; mode=single_channel\r\n"},
        {CodecAacLc, 48000, 2, 128000, 1024, "", 97,
         "m=audio 5004 RTP/AVP 97\r\nb=TIAS:128000\r\na=rtpmap:97 mpeg4-generic/48000/2\r\n"
         "a=fmtp:97 streamtype=5; profile-level-id=41; config=1190; mode=AAC-hbr; sizeLength=13; "
         "indexLength=3; indexDeltaLength=3; constantDuration=1024; bitrate=128000\r\n"},
        {CodecAacHe, 44100, 1, 48000, 2048, "", 97,
         "m=audio 5004 RTP/AVP 97\r\nb=TIAS:48000\r\na=rtpmap:97 mpeg4-generic/44100/1\r\n"
         "a=fmtp:97 streamtype=5; profile-level-id=44; config=2B8A0800; mode=AAC-hbr; sizeLength=13; "
         "indexLength=3; indexDeltaLength=3; constantDuration=2048; bitrate=48000\r\n"},
        {CodecAacHeV2, 32000, 2, 32000, 2048, "", 97,
         "m=audio 5004 RTP/AVP 97\r\nb=TIAS:32000\r\na=rtpmap:97 mpeg4-generic/32000/2\r\n"
         "a=fmtp:97 streamtype=5; profile-level-id=44; config=EC0A8800; mode=AAC-hbr; sizeLength=13; "
         "indexLength=3; indexDeltaLength=3; constantDuration=2048; bitrate=32000\r\n"},
        // AAC-LD: 0xB8000000 | 3 << 23 | 2 << 19 | 0x50000 = B9950000
        {CodecAacLd, 48000, 2, 128000, 480, "", 97,
         "m=audio 5004 RTP/AVP 97\r\nb=TIAS:128000\r\na=rtpmap:97 mpeg4-generic/48000/2\r\n"
         "a=fmtp:97 streamtype=5; profile-level-id=25; config=B99500; mode=AAC-hbr; sizeLength=13; "
         "indexLength=3; indexDeltaLength=3; constantDuration=480; bitrate=128000\r\n"},
        // 44100 mono, 512 frames: B8000000 | 4 << 23 | 1 << 19 | 0x10000 = BA090000
        {CodecAacLd, 44100, 1, 64000, 512, "", 97,
         "m=audio 5004 RTP/AVP 97\r\nb=TIAS:64000\r\na=rtpmap:97 mpeg4-generic/44100/1\r\n"
         "a=fmtp:97 streamtype=5; profile-level-id=24; config=BA0900; mode=AAC-hbr; sizeLength=13; "
         "indexLength=3; indexDeltaLength=3; constantDuration=480; bitrate=64000\r\n"},
        {CodecAacEld, 48000, 1, 48000, 480, "F8F0212C00", 97,
         "m=audio 5004 RTP/AVP 97\r\nb=TIAS:48000\r\na=rtpmap:97 mpeg4-generic/48000/1\r\n"
         "a=fmtp:97 streamtype=5; profile-level-id=24; config=F8F0212C00;mode=AAC-hbr; sizeLength=13; "
         "indexLength=3;indexDeltaLength=3; constantDuration=480; bitrate=48000\r\n"},
        {CodecAacEldV2, 48000, 2, 64000, 480, "not\r\nhex", 97,
         "m=audio 5004 RTP/AVP 97\r\nb=TIAS:64000\r\na=rtpmap:97 mpeg4-generic/48000/2\r\n"
         "a=fmtp:97 streamtype=5; profile-level-id=25; config=;mode=AAC-hbr; sizeLength=13; "
         "indexLength=3;indexDeltaLength=3; constantDuration=480; bitrate=64000\r\n"},
        {CodecG711A, 48000, 1, 64000, 960, "", 8, "m=audio 5004 RTP/AVP 8\r\na=rtpmap:8 PCMA/8000\r\n"},
        {CodecG711U, 48000, 1, 64000, 960, "", 0, "m=audio 5004 RTP/AVP 0\r\na=rtpmap:0 PCMU/8000\r\n"},
        {CodecG722, 48000, 1, 64000, 960, "", 9, "m=audio 5004 RTP/AVP 9\r\na=rtpmap:9 G722/8000\r\n"},
        {CodecL16, 44100, 2, 0, 256, "", 10, "m=audio 5004 RTP/AVP 10\r\na=rtpmap:10 L16/44100/2\r\n"},
        {CodecL16, 44100, 1, 0, 256, "", 11, "m=audio 5004 RTP/AVP 11\r\na=rtpmap:11 L16/44100/1\r\n"},
        {CodecL16, 48000, 2, 0, 256, "", 97, "m=audio 5004 RTP/AVP 97\r\na=rtpmap:97 L16/48000/2\r\n"},
        {CodecL24, 96000, 2, 0, 256, "", 97, "m=audio 5004 RTP/AVP 97\r\na=rtpmap:97 L24/96000/2\r\n"},
        {CodecDide, 48000, 2, 492000, 512, "", 97,
         "m=audio 5004 RTP/AVP 97\r\na=rtpmap:97 DIDE/48000/2\r\na=fmtp:97 bitrate=492000\r\n"},
        {CodecDide24, 96000, 1, 552000, 512, "", 97,
         "m=audio 5004 RTP/AVP 97\r\na=rtpmap:97 DIDE24/96000/1\r\na=fmtp:97 bitrate=552000\r\n"},
        {CodecDideS, 48000, 1, 51200, 960, "", 97,
         "m=audio 5004 RTP/AVP 97\r\na=rtpmap:97 ULCCS/48000/1\r\na=fmtp:97 bitrate=51200\r\n"},
        {CodecOpusLowDelay, 48000, 1, 32000, 480, "", 96,
         "m=audio 5004 RTP/AVP 96\r\na=rtpmap:96 OPUS/48000/2\r\n"
         "a=fmtp:96 cbr=0; useinbandfec=0; sprop-stereo=0; maxaveragebitrate=32000\r\na=ptime:10\r\n"},
        {CodecOpusAudio, 48000, 2, 128000, 960, "", 96,
         "m=audio 5004 RTP/AVP 96\r\na=rtpmap:96 OPUS/48000/2\r\n"
         "a=fmtp:96 cbr=0; useinbandfec=0; stereo=1; sprop-stereo=1; maxaveragebitrate=128000\r\na=ptime:20\r\n"},
        // Before the encoder set-up the frame size is 0: the packet time the encoder will use.
        {CodecOpusVoice, 48000, 1, 24000, 0, "", 96,
         "m=audio 5004 RTP/AVP 96\r\na=rtpmap:96 OPUS/48000/2\r\n"
         "a=fmtp:96 cbr=0; useinbandfec=0; sprop-stereo=0; maxaveragebitrate=24000\r\na=ptime:10\r\n"},
        {CodecFlac, 48000, 2, 0, 0, "", -1, ""},
        {CodecFollowCaller, 48000, 2, 0, 0, "", -1, ""},
    };
    // A fresh Side per row, so no payload number chosen by one row is seen by the next.
    for (const MediaCase& c : cases) {
        Side side(c.codec, c.rate, c.channels, c.bitrate, c.frameSize);
        // settings.ascText points at the side's own buffer, so the copied text is what the builder
        // reads as the ASC config; every row's text fits kAscTextSize.
        strcpy(side.ascText, c.ascText);
        EXPECT_EQ(side.Media(c.codec, c.rate, c.channels, c.bitrate), c.expected) << "codec " << c.codec;
        // The build stores the number it wrote into the negotiation record, which an answer later
        // reuses.
        EXPECT_EQ(side.negotiation.sendPayloadType, c.payloadType) << "codec " << c.codec;
    }
}

// Several Opus frames travel joined in one Opus packet: the packet time is
// the frames times the frame duration, never more than the 120 ms one Opus
// packet holds.
TEST(SdpBuildMediaTest, OpusPtimeFollowsThePacking)
{
    // frameSize is in samples at 48 kHz, ptime is the packet time setting in ms and frames is how
    // many Opus frames are joined into one packet.
    struct Case {
        int32_t codec, frameSize, ptime;
        uint8_t frames;
        int32_t expectedPtime;
    };
    // Worked rows: 960 samples are 20 ms, times 2 frames is 40; frames 0 and 1 both give one
    // frame; 2880 samples are 60 ms, so 2 or 3 frames (120 or 180) end at 120; 240 samples are 5
    // ms, times 255 is 1275, also capped to 120.
    const Case cases[] = {
        {CodecOpusAudio, 960, 0, 0, 20},     {CodecOpusAudio, 960, 0, 1, 20},
        {CodecOpusAudio, 960, 0, 2, 40},     {CodecOpusAudio, 960, 0, 3, 60},
        {CodecOpusLowDelay, 480, 0, 3, 30},  {CodecOpusAudio, 1920, 40, 2, 80},
        {CodecOpusAudio, 2880, 60, 2, 120},  {CodecOpusAudio, 2880, 60, 3, 120},
        {CodecOpusVoice, 240, 5, 255, 120},
        // Before the encoder set-up: the frame the packet time asks for, times the frames.
        {CodecOpusVoice, 0, 40, 2, 80},      {CodecOpusAudio, 0, 0, 4, 80},
    };
    for (const Case& c : cases) {
        // The side is mono at 48 kHz whatever the codec; only frame size, ptime and frames vary.
        Side side(c.codec, 48000, 1, 64000, c.frameSize);
        side.settings.ptime = c.ptime;
        side.settings.frames = c.frames;
        const std::string media = side.Media(c.codec, 48000, 1, 64000);
        // The search includes the CRLF on both sides so that, for example, "a=ptime:12" could not
        // match inside "a=ptime:120".
        EXPECT_NE(media.find("\r\na=ptime:" + std::to_string(c.expectedPtime) + "\r\n"), std::string::npos)
            << "codec " << c.codec << ", frame " << c.frameSize << " x " << int(c.frames) << ": " << media;
    }
}

TEST(SdpBuildMediaTest, PayloadTypesAndClearMode)
{
    Side side(CodecOpusAudio, 48000, 1, 64000, 960);
    side.negotiation.sendPayloadType = 111; // an answer keeps the peer's number
    EXPECT_NE(side.Media(CodecOpusAudio, 48000, 1, 64000).find("a=rtpmap:111 OPUS/48000/2"), std::string::npos);
    // A preset number wins even for a codec other than the one the side was made with: the L24
    // description uses 101 instead of the 97 the table shows.
    side.negotiation.sendPayloadType = 101;
    EXPECT_NE(side.Media(CodecL24, 48000, 2, 0).find("m=audio 5004 RTP/AVP 101\r\na=rtpmap:101 L24/48000/2"),
              std::string::npos);

    // With clear mode set, the codec passed is not described at all: the one description is
    // clearmode at 8000, and with no number preset (-1) the dynamic 96 is taken and stored.
    side.negotiation.clearModeCall = 1;
    side.negotiation.sendPayloadType = -1;
    EXPECT_EQ(side.Media(CodecG722, 48000, 1, 64000), "m=audio 5004 RTP/AVP 96\r\na=rtpmap:96 clearmode/8000\r\n");
    EXPECT_EQ(side.negotiation.sendPayloadType, 96);
}

// kPayloadOwnFormat in the receive payload marks the own send format as the received one too;
// building the media then copies the config text it wrote into receivePayload.config.
TEST(SdpBuildMediaTest, OwnReceiveFormatRemembersTheConfigWritten)
{
    Side side(CodecAacLc, 48000, 2, 128000, 1024);
    side.negotiation.receivePayload.payloadType = kPayloadOwnFormat;
    side.Media(CodecAacLc, 48000, 2, 128000);
    // The same config text as the AAC-LC row of the per-codec table.
    EXPECT_STREQ(side.negotiation.receivePayload.config, "1190");
}

TEST(SdpBuildSdpTest, SessionLines)
{
    Side side(CodecG722, 48000, 1, 64000);
    const std::string body = side.Body();
    // The session id in the o= line may be any digits; the session version is 0. regex_match needs
    // the whole body to match, so with default settings nothing follows a=sendrecv.
    const std::regex session("v=0\r\no=alice [0-9]+ 0 IN IP4 192\\.0\\.2\\.10\r\ns=ZUVO LIVE SE\r\n"
                             "c=IN IP4 192\\.0\\.2\\.10\r\nt=0 0\r\nm=audio 5004 RTP/AVP 9\r\n"
                             "a=rtpmap:9 G722/8000\r\na=sendrecv\r\n");
    EXPECT_TRUE(std::regex_match(body, session)) << body;

    // An IPv6 address is written with IN IP6 in both the origin and the connection line.
    const std::string six = side.Body(kAnswerSymmetric, 1, "2001:db8::7");
    EXPECT_NE(six.find("IN IP6 2001:db8::7\r\ns="), std::string::npos);
    EXPECT_NE(six.find("c=IN IP6 2001:db8::7\r\n"), std::string::npos);
}

// Session texts with embedded line breaks must not be able to start new SDP lines.
TEST(SdpBuildSdpTest, HostileSessionTexts)
{
    Side side(CodecG722, 48000, 1, 64000);
    SdpOrigin origin;
    origin.userName = "bob\r\nm=video 1 RTP/AVP 0";
    origin.localAddress = "192.0.2.10";
    origin.sessionName = "agent\r\nc=IN IP4 203.0.113.1";
    char out[kSdpBodySize];
    // Jitter lines are not asked for here (last argument 0), so only the session and media lines
    // are built.
    ASSERT_GT(RovadBuildSdp(&side.negotiation, &side.settings, &origin, out, sizeof out, 0), 0);
    const std::string body(out);
    // The user name is replaced by "-" in the o= line.
    EXPECT_NE(body.find("o=- "), std::string::npos) << "a user name with blanks or line breaks is not written";
    // The session name keeps its text but loses CR and LF, so the injected connection stays part
    // of the s= line.
    EXPECT_NE(body.find("s=agentc=IN IP4 203.0.113.1\r\n"), std::string::npos) << "line breaks are dropped";
    // No second c= line starts with the injected address.
    EXPECT_EQ(body.find("\r\nc=IN IP4 203"), std::string::npos);

    // A local address with line breaks, or an empty one, fails the whole build instead of being
    // cleaned, and the output buffer is left as an empty string.
    origin.localAddress = "192.0.2.10\r\nm=audio";
    EXPECT_EQ(RovadBuildSdp(&side.negotiation, &side.settings, &origin, out, sizeof out, 0), -1);
    origin.localAddress = "";
    EXPECT_EQ(RovadBuildSdp(&side.negotiation, &side.settings, &origin, out, sizeof out, 0), -1);
    EXPECT_STREQ(out, "");
}

// In force-own mode with a receive format set, the body has two audio descriptions: the own format
// send-only, then the receive format receive-only.
TEST(SdpBuildSdpTest, ForceOwnFormatAddsAReceiveOnlyDescription)
{
    Side side(CodecG722, 48000, 1, 64000);
    side.settings.netInputCodec = CodecOpusAudio;
    side.settings.netInputRate = 48000;
    side.settings.netInputChannels = 2;
    side.settings.netInputBitrate = 96000;
    // -1 means no send number chosen yet, so the build picks and stores one.
    side.negotiation.sendPayloadType = -1;
    // The jitter lines are turned off so the body ends with the receive-only description.
    const std::string media = MediaPart(side.Body(kAnswerForceOwn, 0));
    // media.find("m=", 2) finds the start of the second description, so the substring is the first
    // description alone.
    EXPECT_EQ(media.substr(0, media.find("m=", 2)),
              "m=audio 5004 RTP/AVP 9\r\na=rtpmap:9 G722/8000\r\na=sendonly\r\n");
    EXPECT_NE(media.find("m=audio 5004 RTP/AVP 96\r\na=rtpmap:96 OPUS/48000/2\r\n"), std::string::npos);
    // 12 is the length of "a=recvonly\r\n", so the receive-only description is the last thing in
    // the body.
    EXPECT_EQ(media.substr(media.size() - 12), "a=recvonly\r\n");
    EXPECT_EQ(side.negotiation.sendPayloadType, 9) << "the receive description leaves the own payload type";

    // Without a receive format there is one two-way description.
    side.settings.netInputCodec = -1;
    // A netInputCodec of -1 is what "no receive format" means to the builder.
    EXPECT_EQ(MediaPart(side.Body(kAnswerForceOwn, 0)),
              "m=audio 5004 RTP/AVP 9\r\na=rtpmap:9 G722/8000\r\na=sendrecv\r\n");
}

// Extra media text from the settings is appended after the audio: bare LF endings become CRLF, the
// empty line, the line that is not an SDP line and the line with a control character are dropped,
// and the extra medium gets a=sendonly.
TEST(SdpBuildSdpTest, ExtraMediaDescriptionLineByLine)
{
    Side side(CodecG722, 48000, 1, 64000);
    side.settings.extraMediaSdp = "m=video 5006 RTP/AVP 96\na=rtpmap:96 H264/90000\r\n\r\nbad line\na=x\x01y\n";
    // Without a receive format, force-own mode still gives one two-way audio description.
    EXPECT_EQ(MediaPart(side.Body(kAnswerForceOwn)),
              "m=audio 5004 RTP/AVP 9\r\na=rtpmap:9 G722/8000\r\na=sendrecv\r\n"
              "m=video 5006 RTP/AVP 96\r\na=rtpmap:96 H264/90000\r\na=sendonly\r\n");
}

// sdpAttributes are station-supplied attribute lines; ebuAcipJitter asks for the EBU ACIP jitter
// lines; jitterMs holds the fixed delay, or the minimum in its low 16 bits and the range above it;
// withJitter is the build argument that answers pass as 0.
struct AttributeCase {
    const char* name;
    const char* sdpAttributes;
    int32_t ebuAcipJitter, jitterMs, withJitter;
    const char* expectedTail; // after "a=sendrecv\r\n"
};

TEST(SdpBuildSdpTest, AttributeLines)
{
    // Worked value: (160 << 16) | 40 is a minimum of 40 ms and a range of 160, written as auto
    // 40-200. Station lines replace the generated ones entirely, so the settings' 80 ms is not
    // written in those rows; of station text, only a= lines without control characters are kept,
    // the last one even without a line ending.
    const AttributeCase cases[] = {
        {"fixed jitter", nullptr, 1, 80, 1, "a=ebuacip:jb 0\r\na=ebuacip:jbdef 0 fixed 80\r\n"},
        {"automatic jitter", nullptr, 1, (160 << 16) | 40, 1, "a=ebuacip:jb 0\r\na=ebuacip:jbdef 0 auto 40-200\r\n"},
        {"answers carry no jitter lines", nullptr, 1, 80, 0, ""},
        {"jitter lines not asked for", nullptr, 0, 80, 1, ""},
        {"station lines instead of EBU ACIP", "a=ebuacip:plength 0 20\na=ebuacip:jbdef 0 fixed 60\n", 1, 80, 1,
         "a=ebuacip:plength 0 20\r\na=ebuacip:jbdef 0 fixed 60\r\n"},
        {"station lines: only attribute lines without control characters",
         "a=one\r\nc=IN IP4 203.0.113.9\nm=audio 9 RTP/AVP 0\na=tab\there\na=two", 1, 80, 1,
         "a=one\r\na=two\r\n"},
    };
    for (const AttributeCase& c : cases) {
        Side side(CodecG722, 48000, 1, 64000);
        side.settings.sdpAttributes = c.sdpAttributes;
        side.settings.ebuAcipJitter = c.ebuAcipJitter;
        side.settings.jitterMs = c.jitterMs;
        const std::string body = side.Body(kAnswerSymmetric, c.withJitter);
        // The attribute lines are checked as everything after the direction line, which is 12
        // characters long.
        const size_t at = body.find("a=sendrecv\r\n");
        ASSERT_NE(at, std::string::npos) << c.name;
        EXPECT_EQ(body.substr(at + 12), c.expectedTail) << c.name;
    }
}

// 200 long attribute lines cannot fit in kSdpBodySize, so the build fails and Side returns
// "<failed>".
TEST(SdpBuildSdpTest, ABodyThatDoesNotFitFails)
{
    std::string lines;
    for (int i = 0; i < 200; ++i)
        lines += "a=ebuacip:plength 0 20 with some words to make it long\n";
    Side side(CodecOpusAudio, 48000, 2, 128000, 960);
    side.settings.sdpAttributes = lines.c_str();
    EXPECT_EQ(side.Body(), "<failed>");

    // A small buffer fails wherever the body crosses its end.
    side.settings.sdpAttributes = nullptr;
    // The length of the full body sets the capacities tried below.
    const std::string whole = side.Body();
    ASSERT_NE(whole, "<failed>");
    SdpOrigin origin;
    origin.localAddress = "192.0.2.10";
    origin.userName = "alice";
    origin.sessionName = "ZUVO LIVE SE";
    // The capacities reach the first line, the middle, 30 short of the end and the exact length,
    // which leaves no room for the terminating NUL.
    for (int capacity : {1, 40, int(whole.size()) - 30, int(whole.size())}) {
        // The string holds 8 guard bytes past the capacity handed to the builder, so any write
        // beyond the buffer shows up as a changed 'Z'.
        std::string out(size_t(capacity) + 8, 'Z');
        EXPECT_EQ(RovadBuildSdp(&side.negotiation, &side.settings, &origin, &out[0], capacity, 1), -1) << capacity;
        // A failed build leaves the buffer as an empty string.
        EXPECT_EQ(out[0], '\0');
        EXPECT_EQ(out.substr(size_t(capacity)), "ZZZZZZZZ") << "nothing written past the buffer";
    }
    char fits[kSdpBodySize];
    // One byte more than the body's length, for the NUL, is the smallest buffer that succeeds, and
    // the build then returns the length without the NUL.
    EXPECT_EQ(RovadBuildSdp(&side.negotiation, &side.settings, &origin, fits, int(whole.size()) + 1, 1),
              int(whole.size()));
}

} // namespace
