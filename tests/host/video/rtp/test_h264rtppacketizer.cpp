// The RTP H.264 packetizer: the packets of each kind of NAL unit, read
// back field by field and reassembled into the units that went in.
#include "host/video/rtp/h264rtppacketizer.h"
#include "tests/host/video/rtp/patternednal.h"

#include "engine/base/rtppayloadtypes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One packet as the packetizer hands it out, with its pauseBefore flag kept so the tests can check
// where the pauses fall.
struct Datagram {
    std::vector<uint8_t> bytes;
    bool pauseBefore = false;
};

// The packet sink: context must be a std::vector<Datagram>, and each packet's bytes are copied in
// so the datagram outlives the call.
void Keep(void* context, const uint8_t* packet, size_t length, bool pauseBefore)
{
    static_cast<std::vector<Datagram>*>(context)->push_back({std::vector<uint8_t>(packet, packet + length), pauseBefore});
}

using h264rtptest::Nal;

// Builds the length-prefixed input that H264RtpPacketizeAccessUnit walks: each NAL is preceded by
// its size as a 4-byte big-endian word, so a 5-byte PPS gets 00 00 00 05 before it.
std::vector<uint8_t> AccessUnit(const std::vector<std::vector<uint8_t>>& nals)
{
    std::vector<uint8_t> unit;
    for (const auto& nal : nals) {
        uint32_t n = uint32_t(nal.size());
        unit.insert(unit.end(), {uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)});
        unit.insert(unit.end(), nal.begin(), nal.end());
    }
    return unit;
}

// Sequence, Timestamp and Marker read the fixed 12-byte RTP header: sequence in bytes 2 and 3,
// timestamp in bytes 4 to 7 (both big-endian), and the marker as the top bit of byte 1.
uint16_t Sequence(const Datagram& d)
{
    return uint16_t((d.bytes[2] << 8) | d.bytes[3]);
}
uint32_t Timestamp(const Datagram& d)
{
    return (uint32_t(d.bytes[4]) << 24) | (uint32_t(d.bytes[5]) << 16) | (uint32_t(d.bytes[6]) << 8) | d.bytes[7];
}
bool Marker(const Datagram& d)
{
    return d.bytes[1] & 0x80;
}

// What a receiver makes of the packets: FU-A joined, the parameter-set
// packet split at its start code.
std::vector<std::vector<uint8_t>> Reassemble(const std::vector<Datagram>& packets)
{
    std::vector<std::vector<uint8_t>> nals;
    std::vector<uint8_t> fragmented;
    for (const Datagram& d : packets) {
        // Every payload starts after the 12-byte header, because the packetizer's header carries
        // no CSRCs or extension.
        std::vector<uint8_t> payload(d.bytes.begin() + 12, d.bytes.end());
        // Type 28 is FU-A: payload[1] is the FU header, with a start bit of 0x80 and an end bit of
        // 0x40. On a start, the NAL header is rebuilt from the indicator's F and NRI bits and the
        // FU header's type, so 0x7C with 0x85 gives 0x65.
        if ((payload[0] & 0x1F) == 28) {
            if (payload[1] & 0x80)
                fragmented.assign(1, uint8_t((payload[0] & 0xE0) | (payload[1] & 0x1F)));
            fragmented.insert(fragmented.end(), payload.begin() + 2, payload.end());
            if (payload[1] & 0x40)
                nals.push_back(fragmented);
        } else if ((payload[0] & 0x1F) == 7) {
            // An SPS-typed packet carries the SPS, then 00 00 01, then the PPS, and it is split at
            // the first start code. If none is found, nothing is kept.
            for (size_t i = 0; i + 3 <= payload.size(); ++i)
                if (payload[i] == 0 && payload[i + 1] == 0 && payload[i + 2] == 1) {
                    nals.emplace_back(payload.begin(), payload.begin() + i);
                    nals.emplace_back(payload.begin() + i + 3, payload.end());
                    break;
                }
        } else {
            // Any other type is taken as one whole NAL.
            nals.push_back(payload);
        }
    }
    return nals;
}

// The expected length counts the 12-byte header, and a fragment adds two more bytes (indicator and
// FU header).
struct ExpectedPacket {
    size_t length;
    bool marker;
    int fuHeader; // -1: not a fragment
    bool pauseBefore;
};

} // namespace

TEST(H264RtpPacketizer, PacketsOfEachKindOfUnit)
{
    // In the cases, a NAL of up to 1401 bytes goes whole (12 + 1401 = 1413). A longer one loses
    // its header byte and is cut into 1400-byte pieces: 3000 bytes leave 2999, giving 1400 + 1400
    // + 199. The held SPS joins the PPS as 12 + 20 + 3 + 5 = 40 bytes. Timestamps are pts * 9 /
    // 100, truncated, so 33333 gives 2999.
    const std::vector<uint8_t> sps = Nal(0x67, 20), pps = Nal(0x68, 5), longSps = Nal(0x67, 200);
    struct Case {
        const char* name;
        std::vector<std::vector<uint8_t>> nals;
        int64_t pts;
        uint32_t timestamp;
        std::vector<ExpectedPacket> packets;
    } cases[] = {
        {"IDR: SPS, PPS, a 3000-byte slice", {sps, pps, Nal(0x65, 3000)}, 0, 0,
         {{12 + 20 + 3 + 5, false, -1, false},
          {14 + 1400, false, 0x85, false}, {14 + 1400, false, 0x05, false}, {14 + 199, true, 0x45, false}}},
        {"a 900-byte slice", {Nal(0x41, 900)}, 1000000, 90000, {{912, true, -1, false}}},
        {"SEI: marker clear", {Nal(0x06, 30), Nal(0x41, 100)}, 33333, 2999,
         {{42, false, -1, false}, {112, true, -1, false}}},
        {"8000 bytes: six fragments, a pause before the fifth", {Nal(0x65, 8000)}, 2000000, 180000,
         {{1414, false, 0x85, false}, {1414, false, 0x05, false}, {1414, false, 0x05, false},
          {1414, false, 0x05, false}, {1414, false, 0x05, true}, {14 + 999, true, 0x45, false}}},
        {"1401 bytes go whole", {Nal(0x41, 1401)}, 0, 0, {{1413, true, -1, false}}},
        {"1402 bytes: start and end on two fragments", {Nal(0x41, 1402)}, 0, 0,
         {{1414, false, 0x81, false}, {14 + 1, true, 0x41, false}}},
        {"a long SPS is held whole", {longSps, pps, Nal(0x65, 50)}, 0, 0,
         {{12 + 203 + 5, false, -1, false}, {62, true, -1, false}}},
        {"timestamps keep their low 32 bits", {Nal(0x41, 10)}, 50000000000LL, uint32_t(4500000000LL), {{22, true, -1, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        H264RtpState state;
        std::vector<Datagram> packets;
        std::vector<uint8_t> unit = AccessUnit(c.nals);
        // The return value is the number of NALs taken from the unit, so here every NAL of each
        // case.
        EXPECT_EQ(H264RtpPacketizeAccessUnit(&state, unit.data(), unit.size(), c.pts, Keep, &packets),
                  int(c.nals.size()));
        ASSERT_EQ(packets.size(), c.packets.size());
        for (size_t i = 0; i < packets.size(); ++i) {
            SCOPED_TRACE(i);
            const Datagram& d = packets[i];
            const ExpectedPacket& e = c.packets[i];
            ASSERT_EQ(d.bytes.size(), e.length);
            // 0x80 is version 2 with no padding, extension or CSRCs.
            EXPECT_EQ(d.bytes[0], 0x80);
            EXPECT_EQ(d.bytes[1] & 0x7F, kPtH264Video);
            EXPECT_EQ(Marker(d), e.marker);
            // A fresh state numbers its packets from 0.
            EXPECT_EQ(Sequence(d), i);
            EXPECT_EQ(Timestamp(d), c.timestamp);
            // The SSRC is the fixed bytes 78 56 34 12.
            EXPECT_EQ(std::vector<uint8_t>(d.bytes.begin() + 8, d.bytes.begin() + 12),
                      (std::vector<uint8_t>{0x78, 0x56, 0x34, 0x12}));
            EXPECT_EQ(d.pauseBefore, e.pauseBefore);
            if (e.fuHeader >= 0) {
                EXPECT_EQ(d.bytes[12] & 0x1F, 28);
                EXPECT_EQ(d.bytes[13], e.fuHeader);
            }
        }
        EXPECT_EQ(Reassemble(packets), c.nals);
    }
}

TEST(H264RtpPacketizer, SequenceNumbersRunOnAcrossCallsAndWrap)
{
    H264RtpState state;
    // Starting two below the wrap, four packets run 0xFFFE, 0xFFFF, 0, 1.
    state.sequence = 0xFFFE;
    std::vector<Datagram> packets;
    std::vector<uint8_t> slice = Nal(0x41, 100), big = Nal(0x65, 3000);
    H264RtpPacketizeNal(&state, slice.data(), slice.size(), 0, Keep, &packets);
    H264RtpPacketizeNal(&state, big.data(), big.size(), 0, Keep, &packets);
    ASSERT_EQ(packets.size(), 4u);
    EXPECT_EQ(Sequence(packets[0]), 0xFFFE);
    EXPECT_EQ(Sequence(packets[1]), 0xFFFF);
    EXPECT_EQ(Sequence(packets[2]), 0x0000);
    EXPECT_EQ(Sequence(packets[3]), 0x0001);
    // The held SPS also outlives a call: a later PPS carries it.
    std::vector<uint8_t> sps = Nal(0x67, 12), pps = Nal(0x68, 4);
    packets.clear();
    // An SPS on its own sends nothing and returns 0. It is held in the state until a PPS arrives.
    EXPECT_EQ(H264RtpPacketizeNal(&state, sps.data(), sps.size(), 0, Keep, &packets), 0);
    EXPECT_TRUE(packets.empty());
    H264RtpPacketizeNal(&state, pps.data(), pps.size(), 0, Keep, &packets);
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(Reassemble(packets), (std::vector<std::vector<uint8_t>>{sps, pps}));
    // The held SPS took no sequence number, so the joined packet follows straight on from 0x0001.
    EXPECT_EQ(Sequence(packets[0]), 0x0002);
}

TEST(H264RtpPacketizer, AUnitLargerThanAnyGatheringBufferGoesWhole)
{
    // A keyframe slice may fill a whole VBV buffer (1,000,000 bytes at the
    // highest station bitrate); each unit is sent from the unit's own bytes.
    for (size_t length : {size_t(256001), size_t(300000), size_t(1000000)}) {
        SCOPED_TRACE(length);
        H264RtpState state;
        std::vector<Datagram> packets;
        std::vector<std::vector<uint8_t>> nals = {Nal(0x67, 20), Nal(0x68, 5), Nal(0x65, length)};
        std::vector<uint8_t> unit = AccessUnit(nals);
        EXPECT_EQ(H264RtpPacketizeAccessUnit(&state, unit.data(), unit.size(), 0, Keep, &packets), 3);
        // One packet holds SPS and PPS, and the rest are fragments of length - 1 bytes rounded up
        // to 1400s. For example, 300000 gives 215 fragments, so 216 packets.
        EXPECT_EQ(packets.size(), 1 + (length - 1 + 1399) / 1400);
        size_t pauses = 0;
        for (const Datagram& d : packets) {
            EXPECT_LE(d.bytes.size(), 1414u);
            pauses += d.pauseBefore;
        }
        // One pause falls per five packets after the first, so 216 packets give 43 pauses.
        EXPECT_EQ(pauses, (packets.size() - 1) / 5);
        EXPECT_EQ(Reassemble(packets), nals);
    }
}

TEST(H264RtpPacketizer, TheWalkStopsAtALengthPastTheUnit)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> unit;
        int sent;
    } cases[] = {
        {"second length runs past the end", {0, 0, 0, 2, 0x41, 1, 0, 0, 0x03, 0xE8, 0x41, 2, 3}, 1},
        {"a huge length", {0xFF, 0xFF, 0xFF, 0xFF, 0x41, 1}, 0},
        {"a truncated length word", {0, 0, 0, 1, 0x06, 0, 0}, 1},
        {"empty", {}, 0},
        {"a zero length is skipped", {0, 0, 0, 0, 0, 0, 0, 1, 0x06}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        H264RtpState state;
        std::vector<Datagram> packets;
        // A length running past the unit stops the walk, so only the NALs before it are sent. A
        // length of zero is stepped over, and the 1-byte SEI after it is still sent.
        EXPECT_EQ(H264RtpPacketizeAccessUnit(&state, c.unit.data(), c.unit.size(), 0, Keep, &packets), c.sent);
        EXPECT_EQ(packets.size(), size_t(c.sent));
    }
}
