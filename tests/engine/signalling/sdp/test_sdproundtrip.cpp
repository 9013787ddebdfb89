// Offer and answer between two sides of this program, for every codec of
// the table: what one side offers is what the other ends up sending and
// receiving, and the answer brings the choice back; a peer that numbers a
// dynamic format otherwise (Opus as 111) receives it under its own number.
#include "engine/base/codectable.h"
#include "engine/base/rtppayloadtypes.h"
#include "engine/signalling/sdpreader.h"

#include "engine/signalling/sdp/sdpfixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <string>

namespace {

using sdptest::Side;

struct Format {
    int32_t codec, rate, channels, bitrate, frameSize;
    const char* ascText;
    // What a peer of this program makes of it: its send codec (symmetric
    // answer) and its receive codec, rate and channels.
    int32_t sendCodec, receiveCodec, receiveRate, receiveChannels;
};

const Format kFormats[] = {
    {CodecMp2, 48000, 2, 256000, 1152, "", CodecMp2, CodecMp2, 48000, 2},
    {CodecMp2, 24000, 1, 64000, 1152, "", CodecMp2, CodecMp2, 24000, 1},
    {CodecAacHe, 48000, 2, 48000, 2048, "", CodecAacHe, CodecAacHe, 48000, 2},
    {CodecAacHeV2, 44100, 2, 32000, 2048, "", CodecAacHeV2, CodecAacHe, 44100, 2},
    {CodecG711A, 48000, 1, 64000, 960, "", CodecG711A, CodecG711A, 8000, 1},
    {CodecG711U, 48000, 1, 64000, 960, "", CodecG711U, CodecG711U, 8000, 1},
    {CodecG722, 48000, 1, 64000, 960, "", CodecG722, CodecG722, 16000, 1},
    {CodecL16, 48000, 2, 1536000, 256, "", CodecL16, CodecL16, 48000, 2},
    {CodecL16, 44100, 1, 705600, 256, "", CodecL16, CodecL16, 44100, 1},
    {CodecDide, 48000, 2, 492000, 512, "", CodecDide, CodecDide, 48000, 2},
    {CodecDide24, 96000, 1, 552000, 512, "", CodecDide24, CodecDide24, 96000, 1},
    {CodecDideS, 48000, 1, 51200, 960, "", CodecDideS, CodecDideS, 48000, 1},
    {CodecOpusLowDelay, 48000, 1, 32000, 480, "", CodecOpusAudio, CodecOpusAudio, 48000, 1},
    {CodecOpusVoice, 48000, 1, 24000, 480, "", CodecOpusAudio, CodecOpusAudio, 48000, 1},
    {CodecOpusAudio, 48000, 2, 128000, 960, "", CodecOpusAudio, CodecOpusAudio, 48000, 2},
    {CodecL24, 96000, 2, 4608000, 256, "", CodecL24, CodecL24, 96000, 2},
    {CodecAacLc, 44100, 2, 128000, 1024, "", CodecAacLc, CodecAacLc, 44100, 2},
    {CodecAacLd, 48000, 1, 64000, 480, "", CodecAacLd, CodecAacLd, 48000, 1},
    {CodecAacEld, 48000, 2, 64000, 480, "F8E85000", CodecAacEld, CodecAacEld, 48000, 2},
    {CodecAacEldV2, 48000, 2, 64000, 480, "F8E85000", CodecAacEld, CodecAacEld, 48000, 2},
};

std::string Describe(const Format& f) { return std::to_string(f.codec) + "@" + std::to_string(f.rate); }

TEST(SdpRoundTripTest, SymmetricAnswerTakesTheOfferedCodec)
{
    for (const Format& f : kFormats) {
        Side caller(f.codec, f.rate, f.channels, f.bitrate, f.frameSize);
        strcpy(caller.ascText, f.ascText);
        Side callee(CodecG722, 48000, 1, 64000);
        const std::string offer = caller.Body();
        SdpPeerMedia peer;
        ASSERT_EQ(RovadReadOfferText(&callee.negotiation, &callee.settings, offer.c_str(), kAnswerSymmetric,
                                     "caller.example", &peer),
                  SdpAccepted)
            << Describe(f) << "\n"
            << offer;
        EXPECT_EQ(peer.remoteRtpPort, 5004);
        EXPECT_STREQ(peer.mediaAddress, "192.0.2.10");
        EXPECT_EQ(callee.settings.codec, f.sendCodec) << Describe(f);
        EXPECT_EQ(callee.settings.netInputCodec, f.receiveCodec) << Describe(f);
        EXPECT_EQ(callee.settings.netInputRate, f.receiveRate) << Describe(f);
        EXPECT_EQ(callee.settings.netInputChannels, f.receiveChannels) << Describe(f);
        EXPECT_EQ(callee.settings.channels, f.receiveChannels) << Describe(f);
        const bool carriesBitrate = f.codec != CodecL16 && f.codec != CodecL24 && f.codec != CodecG711A &&
                                    f.codec != CodecG711U && f.codec != CodecG722;
        if (carriesBitrate) {
            EXPECT_EQ(callee.settings.bitrate, f.bitrate) << Describe(f);
        }

        // The answer goes back: the caller receives what it offered and keeps its own send format.
        const std::string answer = callee.Body(kAnswerSymmetric, 0);
        ASSERT_EQ(RovadReadAnswerText(&caller.negotiation, &caller.settings, answer.c_str(), "callee.example", &peer),
                  SdpAccepted)
            << Describe(f) << "\n"
            << answer;
        EXPECT_EQ(caller.settings.codec, f.codec) << Describe(f);
        EXPECT_EQ(caller.settings.netInputCodec, f.receiveCodec) << Describe(f) << "\n" << answer;
        EXPECT_EQ(caller.settings.netInputRate, f.receiveRate) << Describe(f);
        EXPECT_EQ(caller.settings.netInputChannels, f.receiveChannels) << Describe(f);
    }
}

TEST(SdpRoundTripTest, ForcedOwnFormatBothWays)
{
    // Every codec is offered to a side that answers with its own format (the
    // next codec of the table): each side then receives the other's codec.
    const int count = int(sizeof kFormats / sizeof kFormats[0]);
    for (int i = 0; i < count; ++i) {
        const Format& offered = kFormats[i];
        const Format& own = kFormats[(i + 1) % count];
        Side caller(offered.codec, offered.rate, offered.channels, offered.bitrate, offered.frameSize);
        strcpy(caller.ascText, offered.ascText);
        Side callee(own.codec, own.rate, own.channels, own.bitrate, own.frameSize);
        strcpy(callee.ascText, own.ascText);
        SdpPeerMedia peer;
        ASSERT_EQ(RovadReadOfferText(&callee.negotiation, &callee.settings, caller.Body().c_str(), kAnswerForceOwn,
                                     "caller.example", &peer),
                  SdpAccepted);
        EXPECT_EQ(callee.settings.codec, own.codec) << Describe(offered);
        EXPECT_EQ(callee.settings.netInputCodec, offered.receiveCodec) << Describe(offered);

        const std::string answer = callee.Body(kAnswerForceOwn, 0);
        ASSERT_EQ(RovadReadAnswerText(&caller.negotiation, &caller.settings, answer.c_str(), "callee.example", &peer),
                  SdpAccepted)
            << answer;
        EXPECT_EQ(caller.settings.codec, offered.codec) << Describe(offered);
        EXPECT_EQ(caller.settings.netInputCodec, own.receiveCodec) << Describe(own) << "\n" << answer;
        EXPECT_EQ(caller.settings.netInputRate, own.receiveRate) << Describe(own);
        EXPECT_EQ(caller.settings.netInputChannels, own.receiveChannels) << Describe(own);
    }
}

// A body with every payload number `from` of its audio medium written as `to`.
std::string Renumbered(const std::string& body, int32_t from, int32_t to)
{
    const std::string f = std::to_string(from), t = std::to_string(to);
    std::string out = std::regex_replace(body, std::regex("(m=audio [0-9]+ RTP/AVP )" + f + "\\b"), "$01" + t);
    return std::regex_replace(out, std::regex("a=(rtpmap|fmtp):" + f + " "), "a=$01:" + t + " ");
}

// The number of the first audio description of a body, or -1.
int32_t FirstAudioType(const std::string& body)
{
    std::smatch m;
    return std::regex_search(body, m, std::regex("m=audio [0-9]+ RTP/AVP ([0-9]+)")) ? std::stoi(m[1]) : -1;
}

// The peer's number of each dynamic format goes out, whoever offered: the
// answer to the own offer renumbers the format (RFC 3264 section 5.1), and an
// offer numbers it otherwise for a side that answers in its own format
// (section 6.1), in the answer it writes too.
TEST(SdpRoundTripTest, EachDynamicFormatGoesOutUnderThePeersNumber)
{
    constexpr int32_t kPeerNumber = 111;
    int dynamicFormats = 0;
    for (const Format& f : kFormats) {
        Side own(f.codec, f.rate, f.channels, f.bitrate, f.frameSize);
        strcpy(own.ascText, f.ascText);
        const std::string offer = own.Body();
        const int32_t offered = own.negotiation.sendPayloadType;
        if (offered < kPtFirstDynamic)
            continue;
        ++dynamicFormats;
        ASSERT_NE(offered, kPeerNumber) << Describe(f);

        // The studio takes the offer, and answers it under its own number.
        Side studio(CodecG722, 48000, 1, 64000);
        SdpPeerMedia peer;
        ASSERT_EQ(RovadReadOfferText(&studio.negotiation, &studio.settings, offer.c_str(), kAnswerSymmetric,
                                     "caller.example", &peer),
                  SdpAccepted);
        const std::string answer = Renumbered(studio.Body(kAnswerSymmetric, 0), offered, kPeerNumber);
        ASSERT_EQ(FirstAudioType(answer), kPeerNumber) << answer;
        ASSERT_EQ(RovadReadAnswerText(&own.negotiation, &own.settings, answer.c_str(), "callee.example", &peer),
                  SdpAccepted);
        EXPECT_EQ(own.negotiation.sendPayloadType, kPeerNumber) << Describe(f) << " after the answer\n" << answer;
        EXPECT_EQ(own.settings.codec, f.codec) << Describe(f);

        // The studio offers the format under its own number, before another one.
        const std::string studioOffer = Renumbered(offer, offered, kPeerNumber);
        const std::string withOther = std::regex_replace(
            studioOffer, std::regex("(m=audio [0-9]+ RTP/AVP )([0-9]+)"), "$019 $02");
        for (const int32_t mode : {kAnswerForceOwn, kAnswerOwnBothWays}) {
            Side answering(f.codec, f.rate, f.channels, f.bitrate, f.frameSize);
            strcpy(answering.ascText, f.ascText);
            ASSERT_EQ(RovadReadOfferText(&answering.negotiation, &answering.settings, withOther.c_str(), mode,
                                         "caller.example", &peer),
                      SdpAccepted)
                << withOther;
            const std::string ownAnswer = answering.Body(mode, 0);
            EXPECT_EQ(answering.negotiation.sendPayloadType, kPeerNumber)
                << Describe(f) << " answering in mode " << mode << "\n" << withOther;
            EXPECT_EQ(FirstAudioType(ownAnswer), kPeerNumber) << Describe(f) << " mode " << mode << "\n" << ownAnswer;
        }
    }
    EXPECT_GE(dynamicFormats, 8);
}

} // namespace
