/*
 * Feeds SDP offers and answers to RovadReadOfferText and RovadReadAnswerText and checks what they
 * leave behind: the status, the peer's address, ports and direction in SdpPeerMedia, and the
 * formats written into the side's settings and negotiation record. Offer wraps a media section in
 * fixed session lines with a default connection line. ReadOffer reads it in a given answer mode,
 * with "studio.example" as the destination host. Several tests then build the answer from the same
 * Side, so reading and building are checked together: the payload number read is the one the
 * answer writes.
 */
#include "engine/base/codectable.h"
#include "engine/signalling/sdpreader.h"

#include "engine/signalling/sdp/sdpfixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using sdptest::Side;

// Passing an empty connection leaves the body without a session-level c= line, so media-level and
// missing connections can be tested.
std::string Offer(const std::string& media, const std::string& connection = "c=IN IP4 198.51.100.20\r\n")
{
    return "v=0\r\no=peer 1 1 IN IP4 198.51.100.20\r\ns=peer\r\n" + connection + "t=0 0\r\n" + media;
}

// The peer record is copied out only when asked for; "studio.example" is the host the reader puts
// in place of an unspecified address, as the hostile and answer tests show.
SdpReadStatus ReadOffer(Side& side, const std::string& body, int answerMode = kAnswerSymmetric,
                        SdpPeerMedia* peerOut = nullptr)
{
    SdpPeerMedia peer;
    const SdpReadStatus status = RovadReadOfferText(&side.negotiation, &side.settings, body.c_str(), answerMode,
                                                    "studio.example", &peer);
    if (peerOut)
        *peerOut = peer;
    return status;
}

// In symmetric mode the first usable payload of the offer sets both directions: the send format
// and the receive format both become Opus.
TEST(SdpReadOfferTest, OpusFirstIsChosenSymmetric)
{
    Side side(CodecG722, 48000, 1, 64000);
    SdpPeerMedia peer;
    ASSERT_EQ(ReadOffer(side,
                        Offer("m=audio 6000 RTP/AVP 96 9 0\r\na=rtpmap:96 opus/48000/2\r\n"
                              "a=fmtp:96 sprop-stereo=1; maxaveragebitrate=128000; cbr=1\r\na=sendrecv\r\n"),
                        kAnswerSymmetric, &peer),
              SdpAccepted);
    // With no video medium in the offer, the video port reads -1.
    EXPECT_STREQ(peer.mediaAddress, "198.51.100.20");
    EXPECT_EQ(peer.remoteRtpPort, 6000);
    EXPECT_EQ(peer.videoPort, -1);
    EXPECT_EQ(side.settings.codec, CodecOpusAudio);
    // Two channels come from sprop-stereo=1, the bitrate from maxaveragebitrate and opusCbr from
    // cbr=1.
    EXPECT_EQ(side.settings.channels, 2);
    EXPECT_EQ(side.settings.bitrate, 128000);
    EXPECT_EQ(side.settings.opusCbr, 1);
    EXPECT_EQ(side.settings.netInputCodec, CodecOpusAudio);
    EXPECT_EQ(side.settings.netInputRate, 48000);
    EXPECT_EQ(side.negotiation.sendPayloadType, 96);
    // The answer reuses the peer's number 96.
    const std::string answer = side.Body(kAnswerSymmetric, 0);
    EXPECT_NE(answer.find("m=audio 5004 RTP/AVP 96\r\na=rtpmap:96 OPUS/48000/2\r\n"), std::string::npos) << answer;
}

// payloadType is the receive number chosen; the net input fields are the receive format it stands
// for.
struct PickCase {
    const char* name;
    const char* media;
    int32_t payloadType; // chosen
    int32_t netInputCodec, netInputRate, netInputChannels;
};

TEST(SdpReadOfferTest, PayloadChoice)
{
    // G.722 (9) is the fallback when nothing usable is offered, and its receive rate is the 16000
    // Hz it runs at although its RTP clock is 8000. MPA without a rate gives 48000 mono. Only the
    // first nine payload numbers are read, so the nine 18s hide the PCMU at the end. A
    // 32-character name is stored empty and so is unknown. An rtpmap for static 0 does not turn it
    // into L16.
    const PickCase cases[] = {
        {"only an unusable static payload gives G.722", "m=audio 6000 RTP/AVP 18\r\n", 9, CodecG722, 16000, 1},
        {"no payload at all gives G.722", "m=audio 6000 RTP/AVP\r\n", 9, CodecG722, 16000, 1},
        {"static PCMA", "m=audio 6000 RTP/AVP 8 0\r\n", 8, CodecG711A, 8000, 1},
        {"static L16 mono", "m=audio 6000 RTP/AVP 11\r\n", 11, CodecL16, 44100, 1},
        {"MPA without a rate", "m=audio 6000 RTP/AVP 14\r\n", 14, CodecMp2, 48000, 1},
        {"MPA with an fmtp rate",
         "m=audio 6000 RTP/AVP 14\r\na=rtpmap:14 MPA/90000\r\na=fmtp:14 layer=2; samplerate=32000; mode=joint_stereo\r\n",
         14, CodecMp2, 32000, 2},
        {"rate 0 is skipped", "m=audio 6000 RTP/AVP 97 9\r\na=rtpmap:97 L16/0/2\r\n", 9, CodecG722, 16000, 1},
        {"nine channels are skipped", "m=audio 6000 RTP/AVP 97 0\r\na=rtpmap:97 L24/48000/9\r\n", 0, CodecG711U,
         8000, 1},
        {"a rate its codec does not run at is skipped", "m=audio 6000 RTP/AVP 97 98\r\na=rtpmap:97 L16/8000/1\r\n"
                                                        "a=rtpmap:98 L16/48000/1\r\n",
         98, CodecL16, 48000, 1},
        {"opus at another clock is skipped", "m=audio 6000 RTP/AVP 96 8\r\na=rtpmap:96 opus/16000/2\r\n", 8,
         CodecG711A, 8000, 1},
        {"a name of 32 characters is stored empty",
         "m=audio 6000 RTP/AVP 96 8\r\na=rtpmap:96 L16aaaaaaaaaaaaaaaaaaaaaaaaaaaaa/48000/1\r\n", 8, CodecG711A, 8000,
         1},
        {"an unknown name is skipped", "m=audio 6000 RTP/AVP 96 9\r\na=rtpmap:96 speex/16000\r\n", 9, CodecG722, 16000,
         1},
        {"dynamic G722 at its 8000 Hz clock", "m=audio 6000 RTP/AVP 101\r\na=rtpmap:101 G722/8000\r\n", 101, CodecG722,
         16000, 1},
        {"a tenth payload is not read", "m=audio 6000 RTP/AVP 18 18 18 18 18 18 18 18 18 0\r\n", 9, CodecG722, 16000,
         1},
        {"valueless attributes are skipped",
         "m=audio 6000 RTP/AVP 96 0\r\na=rtpmap\r\na=fmtp\r\na=ebuacip\r\na=ptime\r\na=rtpmap:\r\na=fmtp:\r\n", 0,
         CodecG711U, 8000, 1},
        {"attributes of payloads not on the line are ignored",
         "m=audio 6000 RTP/AVP 0\r\na=rtpmap:96 opus/48000/2\r\na=rtpmap:0 L16/48000/2\r\n", 0, CodecG711U, 8000,
         1},
    };
    // Each row gets a fresh Side made with G.722; every offer here is accepted.
    for (const PickCase& c : cases) {
        Side side(CodecG722, 48000, 1, 64000);
        ASSERT_EQ(ReadOffer(side, Offer(c.media)), SdpAccepted) << c.name;
        EXPECT_EQ(side.negotiation.receivePayload.payloadType, c.payloadType) << c.name;
        EXPECT_EQ(side.settings.netInputCodec, c.netInputCodec) << c.name;
        EXPECT_EQ(side.settings.netInputRate, c.netInputRate) << c.name;
        EXPECT_EQ(side.settings.netInputChannels, c.netInputChannels) << c.name;
    }
}

// The fmtp's constantDuration and config decide the AAC flavour: 480 gives ELD, 512 LD, 1024 LC,
// and 2048 HE or HE v2 by the config. In the HE v2 row the send side keeps HE v2 while the receive
// side is HE. Only the LD and ELD rows set a frame size and copy the config into the ASC text, and
// a config that is not hex ("F8zz") leaves the text empty.
TEST(SdpReadOfferTest, AacFlavoursByConstantDurationAndConfig)
{
    struct AacCase {
        const char* fmtp;
        int32_t sendCodec, receiveCodec, frameSize;
        const char* ascText;
    };
    const AacCase cases[] = {
        {"constantDuration=480; config=F8F0212C00", CodecAacEld, CodecAacEld, 480, "F8F0212C00"},
        {"constantDuration=512; config=B98D00", CodecAacLd, CodecAacLd, 512, "B98D00"},
        {"constantDuration=2048; config=EB098800", CodecAacHeV2, CodecAacHe, 0, ""},
        {"constantDuration=2048; config=2B118800", CodecAacHe, CodecAacHe, 0, ""},
        {"constantDuration=1024; config=1190", CodecAacLc, CodecAacLc, 0, ""},
        {"constantDuration=480; config=F8zz", CodecAacEld, CodecAacEld, 480, ""},
    };
    for (const AacCase& c : cases) {
        Side side(CodecG722, 48000, 1, 64000);
        // The rtpmap fixes 48000 Hz and two channels for every row, which the last two checks
        // expect.
        const std::string media = std::string("m=audio 6000 RTP/AVP 97\r\na=rtpmap:97 mpeg4-generic/48000/2\r\n"
                                              "a=fmtp:97 streamtype=5; mode=AAC-hbr; ") +
                                  c.fmtp + "\r\n";
        ASSERT_EQ(ReadOffer(side, Offer(media)), SdpAccepted) << c.fmtp;
        EXPECT_EQ(side.settings.codec, c.sendCodec) << c.fmtp;
        EXPECT_EQ(side.settings.netInputCodec, c.receiveCodec) << c.fmtp;
        EXPECT_EQ(side.settings.frameSize, c.frameSize) << c.fmtp;
        EXPECT_STREQ(side.ascText, c.ascText) << c.fmtp;
        EXPECT_EQ(side.settings.sampleRate, 48000);
        EXPECT_EQ(side.settings.channels, 2);
    }
}

// jitterMs is preset to 7, so rows that expect 7 mark lines the reader ignores: a negative or
// non-numeric index, an unknown mode, or a jb line without a definition.
TEST(SdpReadOfferTest, JitterDefinitions)
{
    struct JitterCase {
        const char* lines;
        int32_t jitterMs;
    };
    // Worked values: auto 40-200 gives a minimum of 40 and a range of 160, stored as (160 << 16) |
    // 40; the reversed 200-40 keeps 200 as the minimum with the same range; a proaudio prefix is
    // read like ebuacip; in both rows with two lines, the result is the later line's value.
    const JitterCase cases[] = {
        {"a=ebuacip:jbdef 0 auto 40-200\r\n", (160 << 16) | 40},
        {"a=ebuacip:jbdef 0 fixed 80\r\n", 80},
        {"a=ebuacip:jbdef 0 auto 40\r\n", 40},                        // no upper value: range 0
        {"a=proaudio:jbdef 3 auto 200-40\r\n", (160 << 16) | 200},
        {"a=ebuacip:jbdef 0 auto 10-100000\r\n", (32767 << 16) | 10}, // range capped
        {"a=ebuacip:jbdef 0 fixed 70000\r\na=ebuacip:jbdef 1 fixed 90\r\n", 90},
        {"a=ebuacip:jbdef -1 fixed 50\r\n", 7},
        {"a=ebuacip:jbdef x fixed 50\r\n", 7},
        {"a=ebuacip:jbdef 0 sloppy 50\r\n", 7},
        {"a=ebuacip:jbdef 99 fixed 120\r\n", 120}, // index capped at 31
        {"a=ebuacip:jbdef 5 fixed 60\r\na=ebuacip:jbdef 2 fixed 30\r\n", 30},
        {"a=ebuacip:jb 0\r\n", 7},
    };
    for (const JitterCase& c : cases) {
        Side side(CodecG722, 48000, 1, 64000);
        side.settings.jitterMs = 7;
        ASSERT_EQ(ReadOffer(side, Offer(std::string("m=audio 6000 RTP/AVP 9\r\n") + c.lines)), SdpAccepted);
        EXPECT_EQ(side.settings.jitterMs, c.jitterMs) << c.lines;
    }
}

// ptime is preset to 3, so a result of 3 means the offered packet time was ignored.
TEST(SdpReadOfferTest, PacketTimeOnlyWhenTheFramingMakesIt)
{
    struct PtimeCase {
        const char* media;
        int32_t ptime;
    };
    // Only the Opus offer with 40 sets the packet time; 0, 7 and -20 on Opus and any ptime on PCMA
    // leave the preset.
    const PtimeCase cases[] = {
        {"m=audio 6000 RTP/AVP 96\r\na=rtpmap:96 opus/48000/2\r\na=ptime:40\r\n", 40},
        {"m=audio 6000 RTP/AVP 96\r\na=rtpmap:96 opus/48000/2\r\na=ptime:0\r\n", 3},
        {"m=audio 6000 RTP/AVP 96\r\na=rtpmap:96 opus/48000/2\r\na=ptime:7\r\n", 3},
        {"m=audio 6000 RTP/AVP 96\r\na=rtpmap:96 opus/48000/2\r\na=ptime:-20\r\n", 3},
        {"m=audio 6000 RTP/AVP 8\r\na=ptime:20\r\n", 3},
    };
    for (const PtimeCase& c : cases) {
        Side side(CodecG722, 48000, 1, 64000);
        side.settings.ptime = 3;
        ASSERT_EQ(ReadOffer(side, Offer(c.media)), SdpAccepted) << c.media;
        EXPECT_EQ(side.settings.ptime, c.ptime) << c.media;
    }
}

// Each row's result is a value from the codec's bitrate list: 999999 in stereo Opus gives 384000,
// 100000 gives 96000, 6000 gives 16000, a negative or missing value gives 64000, MPA at 300000
// gives 256000 and DIDE at 5 gives 492000.
TEST(SdpReadOfferTest, BitratesAreClampedToTheCodecList)
{
    struct BitrateCase {
        const char* media;
        int32_t bitrate;
    };
    const BitrateCase cases[] = {
        {"m=audio 6000 RTP/AVP 96\r\na=rtpmap:96 opus/48000/2\r\na=fmtp:96 sprop-stereo=1; maxaveragebitrate=999999\r\n",
         384000},
        {"m=audio 6000 RTP/AVP 96\r\na=rtpmap:96 opus/48000/2\r\na=fmtp:96 maxaveragebitrate=100000\r\n", 96000},
        {"m=audio 6000 RTP/AVP 96\r\na=rtpmap:96 opus/48000/2\r\na=fmtp:96 maxaveragebitrate=6000\r\n", 16000},
        {"m=audio 6000 RTP/AVP 96\r\na=rtpmap:96 opus/48000/2\r\na=fmtp:96 maxaveragebitrate=-5\r\n", 64000},
        {"m=audio 6000 RTP/AVP 96\r\na=rtpmap:96 opus/48000/2\r\n", 64000},
        {"m=audio 6000 RTP/AVP 14\r\na=fmtp:14 samplerate=48000; mode=stereo; bitrate=300000\r\n", 256000},
        {"m=audio 6000 RTP/AVP 97\r\na=rtpmap:97 DIDE/48000/2\r\na=fmtp:97 bitrate=5\r\n", 492000},
    };
    for (const BitrateCase& c : cases) {
        Side side(CodecG722, 48000, 1, 64000);
        ASSERT_EQ(ReadOffer(side, Offer(c.media)), SdpAccepted) << c.media;
        EXPECT_EQ(side.settings.bitrate, c.bitrate) << c.media;
    }
}

// The three answer modes decide which format each direction uses once the same kind of offer is
// read.
TEST(SdpReadOfferTest, AnswerModes)
{
    const std::string opus = Offer("m=audio 6000 RTP/AVP 96 9\r\na=rtpmap:96 opus/48000/2\r\n");
    {
        Side side(CodecAacLc, 48000, 2, 128000, 1024);
        // Force-own keeps the own AAC-LC send format, receives the offered Opus and leaves the
        // send number unchosen.
        ASSERT_EQ(ReadOffer(side, opus, kAnswerForceOwn), SdpAccepted);
        EXPECT_EQ(side.settings.codec, CodecAacLc) << "the own send format stays";
        EXPECT_EQ(side.settings.netInputCodec, CodecOpusAudio);
        EXPECT_EQ(side.negotiation.sendPayloadType, kPayloadNotChosen);
        // The answer lists the own format send-only before the Opus description, which comes last
        // and receive-only.
        const std::string answer = side.Body(kAnswerForceOwn, 0);
        const size_t own = answer.find("mpeg4-generic/48000/2\r\n");
        const size_t sendOnly = answer.find("a=sendonly\r\n");
        const size_t receive = answer.find("m=audio 5004 RTP/AVP 96\r\na=rtpmap:96 OPUS/48000/2\r\n");
        ASSERT_NE(own, std::string::npos) << answer;
        ASSERT_NE(receive, std::string::npos) << answer;
        EXPECT_LT(own, sendOnly);
        EXPECT_LT(sendOnly, receive);
        EXPECT_EQ(answer.substr(answer.size() - 12), "a=recvonly\r\n");
    }
    {
        Side side(CodecAacLc, 48000, 2, 128000, 1024);
        // Own-both-ways marks both the send and the receive payload with kPayloadOwnFormat, so
        // neither takes the peer's numbers.
        ASSERT_EQ(ReadOffer(side, opus, kAnswerOwnBothWays), SdpAccepted);
        EXPECT_EQ(side.settings.codec, CodecAacLc);
        EXPECT_EQ(side.negotiation.sendPayloadType, kPayloadOwnFormat);
        EXPECT_EQ(side.negotiation.receivePayload.payloadType, kPayloadOwnFormat);
    }
    {
        Side side(CodecAacLc, 48000, 2, 128000, 1024);
        // Clear mode is set on the negotiation before the offer is read.
        side.negotiation.clearModeCall = 1;
        ASSERT_EQ(ReadOffer(side, Offer("m=audio 6000 RTP/AVP 100\r\na=rtpmap:100 clearmode/8000\r\n")),
                  SdpAccepted);
        // The peer's clearmode number 100 becomes the send number, and the answer writes clearmode
        // with it.
        EXPECT_EQ(side.negotiation.sendPayloadType, 100);
        EXPECT_EQ(side.settings.netInputCodec, CodecAacLc) << "clear mode receives the send format";
        EXPECT_EQ(side.settings.netInputRate, 48000);
        EXPECT_EQ(side.settings.netInputBitrate, 128000);
        EXPECT_NE(side.Body(kAnswerSymmetric, 0).find("m=audio 5004 RTP/AVP 100\r\na=rtpmap:100 clearmode/8000\r\n"),
                  std::string::npos);
    }
}

TEST(SdpReadOfferTest, PeerDirections)
{
    const char* opus = "m=audio 6000 RTP/AVP 96\r\na=rtpmap:96 opus/48000/2\r\n";
    struct DirectionCase {
        const char* lines;
        const char* sessionLines;
        int32_t direction;
        int32_t sendCodec, receiveCodec;
    };
    // A sendonly peer only sends, so the own send format stays G.722 and only the receive side
    // takes Opus; a recvonly peer leaves no receive format (-1). A media-level direction line
    // overrides the session-level one, and a=recvonly followed by a=sendrecv gives sendrecv.
    const DirectionCase cases[] = {
        {"a=sendonly\r\n", "", SdpSendOnly, CodecG722, CodecOpusAudio},
        {"a=recvonly\r\n", "", SdpRecvOnly, CodecOpusAudio, -1},
        {"a=recvonly\r\na=sendrecv\r\n", "", SdpSendRecv, CodecOpusAudio, CodecOpusAudio},
        {"", "a=recvonly\r\n", SdpRecvOnly, CodecOpusAudio, -1},
        {"a=sendrecv\r\n", "a=recvonly\r\n", SdpSendRecv, CodecOpusAudio, CodecOpusAudio},
    };
    for (const DirectionCase& c : cases) {
        Side side(CodecG722, 48000, 1, 64000);
        SdpPeerMedia peer;
        const std::string body = "v=0\r\no=peer 1 1 IN IP4 198.51.100.20\r\ns=peer\r\nc=IN IP4 198.51.100.20\r\n"
                                 "t=0 0\r\n" +
                                 std::string(c.sessionLines) + opus + c.lines;
        ASSERT_EQ(ReadOffer(side, body, kAnswerSymmetric, &peer), SdpAccepted) << c.lines;
        EXPECT_EQ(peer.direction, c.direction) << c.lines << "|" << c.sessionLines;
        EXPECT_EQ(side.settings.codec, c.sendCodec) << c.lines << "|" << c.sessionLines;
        EXPECT_EQ(side.settings.netInputCodec, c.receiveCodec) << c.lines << "|" << c.sessionLines;
    }
}

// The video medium reuses payload number 96 for H264 and carries a=sendonly; neither changes the
// audio choice or its direction.
TEST(SdpReadOfferTest, VideoPayloadNumbersDoNotTouchAudio)
{
    Side side(CodecG722, 48000, 1, 64000);
    SdpPeerMedia peer;
    ASSERT_EQ(ReadOffer(side,
                        Offer("m=audio 6000 RTP/AVP 96\r\na=rtpmap:96 opus/48000/2\r\n"
                              "m=video 6002 RTP/AVP 96\r\na=rtpmap:96 H264/90000\r\na=sendonly\r\n"
                              "a=ebuacip:jbdef 0 fixed 90\r\n"),
                        kAnswerSymmetric, &peer),
              SdpAccepted);
    EXPECT_EQ(side.settings.codec, CodecOpusAudio);
    EXPECT_EQ(peer.direction, SdpSendRecv);
    EXPECT_EQ(peer.videoPort, 6002);
    // The jitter line is read although it stands under the video medium.
    EXPECT_EQ(side.settings.jitterMs, 90) << "jitter definitions are read from every medium";
}

// mediaAddress is the address expected in the peer record, empty when the offer is refused.
struct HostileCase {
    const char* name;
    std::string body;
    SdpReadStatus status;
    const char* mediaAddress;
};

TEST(SdpReadOfferTest, HostileOffers)
{
    const std::string audio = "m=audio 6000 RTP/AVP 9\r\n";
    const HostileCase cases[] = {
        {"port 0 refuses the audio stream", Offer("m=audio 0 RTP/AVP 9\r\n"), SdpNotAcceptable, ""},
        {"port out of range", Offer("m=audio 70000 RTP/AVP 9\r\n"), SdpBadRequest, ""},
        {"no audio medium", Offer("m=video 6000 RTP/AVP 96\r\n"), SdpBadRequest, ""},
        {"no connection", Offer(audio, ""), SdpBadRequest, ""},
        {"unspecified address is the destination host", Offer(audio, "c=IN IP4 0.0.0.0\r\n"), SdpAccepted,
         "studio.example"},
        {"media-level connection wins", Offer(audio + "c=IN IP4 198.51.100.99\r\n"), SdpAccepted, "198.51.100.99"},
        {"huge connection address", Offer(audio, "c=IN IP4 " + std::string(300, 'a') + "\r\n"), SdpBadRequest, ""},
        {"last line ends in a lone CR", Offer("m=audio 6000 RTP/AVP 9\r"), SdpAccepted, "198.51.100.20"},
        {"lines ended by CR alone", "v=0\ro=peer 1 1 IN IP4 198.51.100.20\rs=peer\rc=IN IP4 198.51.100.7\rt=0 0\r"
                                    "m=audio 6000 RTP/AVP 9\r",
         SdpAccepted, "198.51.100.7"},
        {"not SDP at all", "hello\r\n", SdpBadRequest, ""},
        {"empty body", "", SdpBadRequest, ""},
    };
    for (const HostileCase& c : cases) {
        // Built with AAC-LC and without a frame size, so a refused offer can be seen to leave the
        // send codec as it was.
        Side side(CodecAacLc, 48000, 2, 128000);
        side.settings.jitterMs = 7;
        SdpPeerMedia peer;
        EXPECT_EQ(ReadOffer(side, c.body, kAnswerSymmetric, &peer), c.status) << c.name;
        EXPECT_STREQ(peer.mediaAddress, c.mediaAddress) << c.name;
        if (c.status != SdpAccepted) {
            EXPECT_EQ(side.settings.codec, CodecAacLc) << c.name << ": a refused offer changes no setting";
            // -1 is the receive codec of a fresh Side, which a refused offer must not change.
            EXPECT_EQ(side.settings.netInputCodec, -1) << c.name;
        }
    }
}

// Reading an answer sets only the receive side: the send format stays the own Opus.
TEST(SdpReadAnswerTest, ReceiveFormatVideoPortAndAddress)
{
    Side side(CodecOpusAudio, 48000, 2, 128000, 960);
    SdpPeerMedia peer;
    const std::string answer = Offer("m=audio 7000 RTP/AVP 97\r\na=rtpmap:97 mpeg4-generic/48000/2\r\n"
                                     "a=fmtp:97 config=EB098800; sbr=1; bitrate=64000\r\n"
                                     "m=video 7002 RTP/AVP 96\r\n",
                                     "c=IN IP4 0.0.0.0\r\n");
    ASSERT_EQ(RovadReadAnswerText(&side.negotiation, &side.settings, answer.c_str(), "studio.example", &peer),
              SdpAccepted);
    EXPECT_STREQ(peer.mediaAddress, "studio.example");
    EXPECT_EQ(peer.remoteRtpPort, 7000);
    // The answer's video port is stored in the settings' sdpMediaPort, not in the peer record.
    EXPECT_EQ(side.settings.sdpMediaPort, 7002);
    // An AAC answer with this config and sbr=1 is received as HE AAC, at the fmtp's bitrate of
    // 64000.
    EXPECT_EQ(side.settings.netInputCodec, CodecAacHe);
    EXPECT_EQ(side.settings.netInputBitrate, 64000);
    EXPECT_EQ(side.settings.codec, CodecOpusAudio) << "the send format stays the own one";

    // An answer that refuses the audio stream.
    EXPECT_EQ(RovadReadAnswerText(&side.negotiation, &side.settings, Offer("m=audio 0 RTP/AVP 9\r\n").c_str(),
                                  "studio.example", &peer),
              SdpNotAcceptable);
}

} // namespace
