#include "engine/base/protocolcode.h"
#include "engine/base/sipevent.h"

#include <gtest/gtest.h>

namespace {

// Every link kind and the groups it belongs to: the engine branches on these
// groups, so a kind in the wrong group takes the wrong link part.
TEST(ProtocolGroups, EachKindBelongsToItsGroups)
{
    struct Case {
        int32_t protocol;
        bool stream, sip, srt, video, plainRtp, rtp;
    };
    const Case cases[] = {
        {ProtocolIcecast, true, false, false, false, false, false},
        {ProtocolShoutcast, true, false, false, false, false, false},
        {31, true, false, false, false, false, false},          // unknown stream codes select the stream client
        {ProtocolRtp, false, false, false, false, true, true},
        {ProtocolUdp, false, false, false, false, false, false}, // raw encoded bytes, no RTP
        {ProtocolSip, false, true, false, false, false, true},
        {ProtocolMcReceive, false, false, false, false, true, true},
        {ProtocolMcSend, false, false, false, false, true, true},
        {ProtocolRelay, false, false, false, false, true, true},
        {ProtocolScRtp, false, false, false, false, true, true},
        {ProtocolAvSip, false, true, false, true, false, true},
        {ProtocolAvRtp, false, false, false, true, true, true},
        {ProtocolScAvRtp, false, false, false, true, true, true},
        {ProtocolSrtTx, false, false, true, false, true, true},
        {ProtocolSrtRx, false, false, true, false, true, true},
        {44, false, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.protocol);
        EXPECT_EQ(IsStreamProtocol(c.protocol), c.stream);
        EXPECT_EQ(IsSipProtocol(c.protocol), c.sip);
        EXPECT_EQ(IsSrtProtocol(c.protocol), c.srt);
        EXPECT_EQ(IsVideoProtocol(c.protocol), c.video);
        EXPECT_EQ(IsPlainRtpProtocol(c.protocol), c.plainRtp);
        EXPECT_EQ(IsRtpProtocol(c.protocol), c.rtp);
    }
}

// The host splits the poll's code into type and status; a missing response
// (status -1) must come back as -1, not as 65535.
TEST(SipEventCodes, TypeAndStatusSurviveTheCode)
{
    struct Case {
        int32_t type, status, code;
    };
    const Case cases[] = {
        {SipRegistrationSuccess, 200, (200 << 16) | 0},
        {SipCallRequestFailure, 486, (486 << 16) | 9},
        {SipCallAnswered, 200, (200 << 16) | 7},
        {SipRegistrationFailure, kSipNoStatus, int32_t(0xFFFF0001u)},
        {SipSubscriptionNotify, kSipNoStatus, int32_t(0xFFFF0025u)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(SipEventCode(c.type, c.status), c.code);
        EXPECT_EQ(SipEventTypeOf(c.code), c.type);
        EXPECT_EQ(SipEventStatusOf(c.code), c.status);
    }
    EXPECT_EQ(SipEventStatusOf(kSipNoEvent), kSipNoStatus);
}

} // namespace
