// The send path's encoder table: every codec a station can send with has an
// encoder (and a decoder on the receive side), and an encoder put in place of
// a codec's own is the one the sender opens, feeds and closes.
#include "sendercapture.h"

#include "engine/base/codectable.h"
#include "engine/base/protocolcode.h"
#include "engine/rtp/receiverdecoder.h"
#include "engine/rtp/senderencoder.h"

#include <gtest/gtest.h>

#include <vector>

using namespace sendertest;

// The loop visits every codec number the table has; a codec counts as offered when its first
// channel count is nonzero, and both the send encoder and the receive decoder lookups must agree
// with that in each row.
TEST(SendEncoderTable, EveryOfferedCodecHasAnEncoderAndADecoder)
{
    for (int32_t codec = 0; codec < kCodecCount; ++codec) {
        const CodecTableRow* row = GetCodecInfo(codec, 0);
        SCOPED_TRACE(row->shortName);
        const bool offered = row->channelCounts[0] != 0;
        EXPECT_EQ(FindSendEncoder(codec) != nullptr, offered);
        EXPECT_EQ(FindReceiveDecoder(codec) != nullptr, offered);
    }
    // The numbers just outside the table, -1 below and kCodecCount above, must find no encoder
    // rather than read past the table.
    EXPECT_EQ(FindSendEncoder(-1), nullptr);
    EXPECT_EQ(FindSendEncoder(kCodecCount), nullptr);
}

namespace {

// An encoder that writes the frame's size and channels and counts its calls.
struct Recorded {
    int opens = 0, encodes = 0, closes = 0;
    SendEncoderSetup setup;
};
// Shared by the three marker callbacks and the test, so each case resets it before checking
// counts.
Recorded recorded;
// Only its address matters: OpenMarker returns it as the encoder state, and EncodeMarker and
// CloseMarker compare against it to prove the sender passes back the state that open gave.
int32_t token;

void* OpenMarker(SendEncoderSetup* setup)
{
    ++recorded.opens;
    recorded.setup = *setup;
    // The sender must take its frame size from what open writes back; the test checks that
    // settings.frameSize becomes 240.
    setup->frameSize = 240;
    return &token;
}

// Writes three bytes (0xA5, the frame count and the channel count, each cut to one byte) and steps
// the timestamp by the frame count; foreign state or under three bytes of room returns -1 and
// writes nothing.
int32_t EncodeMarker(void* state, int32_t*, int32_t frames, int32_t channels, uint8_t* out, int32_t capacity,
                     int32_t* increment)
{
    if (state != &token || capacity < 3)
        return -1;
    ++recorded.encodes;
    out[0] = 0xA5;
    out[1] = uint8_t(frames);
    out[2] = uint8_t(channels);
    *increment = frames;
    return 3;
}

void CloseMarker(void* state)
{
    if (state == &token)
        ++recorded.closes;
}

// Fields in the order name, open, encode, close.
const SendEncoder kMarkerEncoder = {"marker", OpenMarker, EncodeMarker, CloseMarker};

} // namespace

TEST(SendEncoderTable, AnEncoderPutInPlaceIsOpenedFedAndClosed)
{
    struct Case {
        int32_t codec, protocol;
        int32_t payloadType, payloadHeader;
        int32_t ownFrame; // of the codec's own encoder
    };
    // L24 over RTP goes out under the format-byte type with a one-byte payload header, L16 over
    // SIP under the dynamic type with none; ownFrame is what the codec's own encoder sets once the
    // marker is removed.
    const Case cases[] = {
        {CodecL24, ProtocolRtp, kPtFormatByte, 1, 384},
        {CodecL16, ProtocolSip, kPtDynamic, 0, 512},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(GetCodecInfo(c.codec, 0)->shortName);
        recorded = Recorded();
        SetSendEncoder(c.codec, &kMarkerEncoder);
        EngineSettings settings;
        FillSettings(settings, c.codec, 1, 48000, c.protocol);
        Sender* sender = SenderCreate();
        ASSERT_NE(sender, nullptr);
        SenderInit(sender, &settings);
        Capture::Take();
        EXPECT_EQ(recorded.opens, 1);
        EXPECT_EQ(recorded.setup.codec, c.codec);
        EXPECT_EQ(recorded.setup.channels, 1);
        EXPECT_EQ(recorded.setup.sip, IsSipProtocol(c.protocol));
        ASSERT_EQ(settings.frameSize.load(), 240);
        std::vector<int32_t> block(240, 0);
        for (int f = 0; f < 4; ++f)
            ResampleAndEncode(sender, block.data());
        const std::vector<Packet> packets = Capture::Take();
        ASSERT_EQ(packets.size(), 4u);
        for (const Packet& p : packets) {
            EXPECT_EQ(PayloadType(p), c.payloadType);
            const size_t at = PayloadOffset(p) + size_t(c.payloadHeader);
            // Each packet ends right after the three marker bytes, so nothing follows the
            // encoder's output.
            ASSERT_EQ(p.size(), at + 3);
            EXPECT_EQ(p[at], 0xA5);
            EXPECT_EQ(p[at + 1], 240);
            EXPECT_EQ(p[at + 2], 1);
        }
        EXPECT_EQ(recorded.encodes, 4);
        SenderDestroy(sender);
        // Destroying the sender closes the marker encoder exactly once.
        EXPECT_EQ(recorded.closes, 1);

        // The codec's own encoder is back.
        SetSendEncoder(c.codec, nullptr);
        sender = SenderCreate();
        SenderInit(sender, &settings);
        // With the replacement cleared, the frame size returns to the codec's own value.
        EXPECT_EQ(settings.frameSize.load(), c.ownFrame);
        SenderDestroy(sender);
        // The open count staying at 1 shows the marker was not opened for this second sender.
        EXPECT_EQ(recorded.opens, 1);
    }
}
