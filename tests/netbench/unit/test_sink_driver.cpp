// The RTP sink's parser and payload stripping, and the headless driver
// sending a real engine stream into the sink.
#include "engine/base/codectable.h"
#include "netbench/enginedriver.h"
#include "netbench/rtpsink.h"

#include <gtest/gtest.h>


using namespace netbench;

TEST(RtpParse, HeaderFormsAndMalformedPackets)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool ok;
        int payloadOffset, payloadLength;
    };
    // Version 2 with no padding, extension or CSRCs. The second byte sets the marker with type 10,
    // then come sequence 5, timestamp 0x100 = 256, SSRC 0x11223344 and two payload bytes.
    std::vector<uint8_t> base = {0x80, 0x8A, 0x00, 0x05, 0, 0, 1, 0, 0x11, 0x22, 0x33, 0x44, 0xAA, 0xBB};
    std::vector<uint8_t> csrc = base;
    // A CSRC count of 2 inserts eight bytes after the fixed header, moving the payload to offset
    // 20.
    csrc[0] = 0x82;
    csrc.insert(csrc.begin() + 12, 8, 0x00);
    std::vector<uint8_t> extension = base;
    // With the extension bit set, a four-byte header carries profile 0x4C53 and a length of one
    // word, followed by that word. Together they are eight bytes, so the payload starts at 20.
    extension[0] = 0x90;
    const uint8_t ls[] = {'L', 'S', 0, 1, 0, 3, 0, 7};
    extension.insert(extension.begin() + 12, ls, ls + 8);
    std::vector<uint8_t> padded = base;
    padded[0] = 0xA0;
    // The padding bit is set, and the last byte, 3, counts the three appended bytes. This leaves
    // the two original payload bytes.
    padded.insert(padded.end(), {0, 0, 3});
    std::vector<uint8_t> shortCsrc = csrc;
    shortCsrc.resize(16);
    std::vector<uint8_t> longExtension = extension;
    longExtension[15] = 9; // nine words announced
    std::vector<uint8_t> overPadded = padded;
    // Padded is 17 bytes, only 5 past the fixed header, so a padding count of 40 cannot fit.
    overPadded.back() = 40;
    std::vector<uint8_t> version1 = base;
    version1[0] = 0x40;
    const Case cases[] = {
        {"plain", base, true, 12, 2},
        {"two CSRCs", csrc, true, 20, 2},
        {"LS extension", extension, true, 20, 2},
        {"padding", padded, true, 12, 2},
        {"CSRCs beyond the end", shortCsrc, false, 0, 0},
        {"extension beyond the end", longExtension, false, 0, 0},
        {"padding beyond the header", overPadded, false, 0, 0},
        {"version 1", version1, false, 0, 0},
        {"eleven bytes", std::vector<uint8_t>(base.begin(), base.begin() + 11), false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RtpView view;
        ASSERT_EQ(RtpParse(c.bytes.data(), int(c.bytes.size()), &view), c.ok);
        if (!c.ok)
            continue;
        EXPECT_EQ(view.payload - c.bytes.data(), c.payloadOffset);
        EXPECT_EQ(view.payloadLength, c.payloadLength);
        EXPECT_TRUE(view.marker);
        EXPECT_EQ(view.payloadType, 10);
        EXPECT_EQ(view.sequence, 5);
        EXPECT_EQ(view.timestamp, 256u);
        EXPECT_EQ(view.ssrc, 0x11223344u);
    }
    RtpView view;
    ASSERT_TRUE(RtpParse(extension.data(), int(extension.size()), &view));
    EXPECT_EQ(view.extensionProfile, 0x4C53);
    EXPECT_EQ(view.extensionWords, 1);
}

TEST(RtpSinkDriver, EngineL24StreamThroughTheSink)
{
    RtpSink* sink = RtpSinkStart(0, PayloadStrip::ByType, "");
    ASSERT_NE(sink, nullptr);
    // 24000 × 2 samples make 24000 frames of two channels.
    const std::vector<int32_t> input = NoiseSignal(24000 * 2, 24, 99);
    DriverConfig config;
    config.protocol = 32;
    config.codec = CodecL24;
    config.channels = 2;
    config.sampleRate = 48000;
    config.inputRate = 48000;
    config.destinationPort = RtpSinkPort(sink);
    config.input = &input;
    config.seconds = 0.5;
    config.drainSeconds = 0.0;
    DriverResult result;
    ASSERT_TRUE(RunEngine(config, &result));
    // Waits for as many packets as the driver reports sending, so the sink is not stopped early.
    EXPECT_TRUE(RtpSinkWaitFor(sink, result.packetsSent, 60000));
    RtpSinkStop(sink);
    const std::vector<SinkRecord>& records = RtpSinkRecords(sink);
    ASSERT_EQ(records.size(), result.packetsSent);
    // 24000 frames in packets of 192, then the stop packet.
    ASSERT_EQ(records.size(), 125u + 1u);
    for (size_t k = 0; k < 125; ++k) {
        const RtpView& h = records[k].header;
        EXPECT_EQ(h.payloadType, 22);
        EXPECT_EQ(h.sequence, uint16_t(k));
        EXPECT_EQ(h.timestamp - records[0].header.timestamp, uint32_t(192 * k));
        EXPECT_EQ(h.marker, k == 1);
        EXPECT_EQ(h.hasExtension, k % 8 == 0);
        // Each length is a 12-byte header, plus 8 extension bytes on every eighth packet, plus one
        // byte, plus 192 frames × 2 channels × 3 bytes = 1152.
        EXPECT_EQ(records[k].datagramLength, 12 + (k % 8 == 0 ? 8 : 0) + 1 + 192 * 2 * 3);
    }
    EXPECT_EQ(records.back().header.payloadType, 0); // the stop packet
    EXPECT_EQ(records.back().header.payloadLength, 0);
    const std::vector<uint8_t>& payload = RtpSinkPayload(sink);
    ASSERT_EQ(payload.size(), input.size() * 3);
    for (size_t i = 0; i < input.size(); ++i) {
        // Three big-endian payload bytes fill the top 24 bits of a 32-bit sample. The check
        // therefore needs every input sample's low byte to be zero.
        const uint32_t sample = (uint32_t(payload[3 * i]) << 24) | (uint32_t(payload[3 * i + 1]) << 16) |
                                (uint32_t(payload[3 * i + 2]) << 8);
        ASSERT_EQ(int32_t(sample), input[i]) << i;
    }
    RtpSinkFree(sink);
}
