// The RTP H.264 receiver: our packetizer's packets reassembled into the
// units that went in; STAP-A packets split into their units; the reorder
// store (late, missing, duplicate and wrapped sequence numbers); the 32-bit
// time carried on; and a table of broken packets, each dropped without
// reading outside it.
#include "host/video/rtp/h264rtppacketizer.h"
#include "host/video/rtp/h264rtpreceiver.h"
#include "tests/host/video/rtp/patternednal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// A unit as the receiver hands it on: its bytes, its timestamp carried past the 32-bit wrap, and
// whether it ends its picture.
struct Unit {
    Bytes bytes;
    int64_t time;
    bool pictureEnd;
};

// The unit sink: context must be a std::vector<Unit>, and the bytes are copied in.
void KeepUnit(void* context, const uint8_t* unit, size_t length, int64_t time, bool pictureEnd)
{
    static_cast<std::vector<Unit>*>(context)->push_back({Bytes(unit, unit + length), time, pictureEnd});
}

// The packet sink for the packetizer: it ignores the pause flag and copies each packet into a
// std::vector<Bytes>.
void KeepPacket(void* context, const uint8_t* packet, size_t length, bool)
{
    static_cast<std::vector<Bytes>*>(context)->push_back(Bytes(packet, packet + length));
}

using h264rtptest::Nal;

// An RTP packet of our sender's shape with the given payload.
Bytes Packet(uint16_t sequence, uint32_t timestamp, bool marker, const Bytes& payload, uint8_t first = 0x80)
{
    // The header uses payload type 96 with the marker as bit 0x80 of byte 1, and the fixed SSRC.
    // `first` sets the version, padding, extension and CSRC-count bits, which is how the
    // broken-packet cases are made.
    Bytes packet = {first, uint8_t(96 | (marker ? 0x80 : 0)), uint8_t(sequence >> 8), uint8_t(sequence),
                    uint8_t(timestamp >> 24), uint8_t(timestamp >> 16), uint8_t(timestamp >> 8), uint8_t(timestamp),
                    0x78, 0x56, 0x34, 0x12};
    packet.insert(packet.end(), payload.begin(), payload.end());
    return packet;
}

// A single-NAL packet whose unit names its sequence number.
Bytes Numbered(uint16_t sequence)
{
    // The time advances 9000 per sequence step. The payload is a type-1 slice header (0x41)
    // followed by the sequence number big-endian, which UnitNumbers reads back.
    return Packet(sequence, 9000u * sequence, true, {0x41, uint8_t(sequence >> 8), uint8_t(sequence)});
}

// A STAP-A payload of the given units (NRI of the highest).
Bytes StapA(const std::vector<Bytes>& units)
{
    // 0x18 is STAP-A (type 24). Each unit is preceded by its 16-bit big-endian size, and the
    // header's NRI bits (0x60) are raised to the highest NRI among the units.
    Bytes payload = {0x18};
    for (const Bytes& unit : units) {
        payload[0] = uint8_t(std::max<int>(payload[0] & 0x60, unit[0] & 0x60) | 0x18);
        payload.push_back(uint8_t(unit.size() >> 8));
        payload.push_back(uint8_t(unit.size()));
        payload.insert(payload.end(), unit.begin(), unit.end());
    }
    return payload;
}

std::vector<int> UnitNumbers(const std::vector<Unit>& units)
{
    std::vector<int> numbers;
    for (const Unit& unit : units)
        numbers.push_back(unit.bytes.size() == 3 ? unit.bytes[1] << 8 | unit.bytes[2] : -1);
    return numbers;
}

// Copies a packet into a buffer of exactly its length, so ASan sees any
// read past its end.
void ReceiveExact(H264RtpReceiver* receiver, const Bytes& packet)
{
    // An empty packet still gets a 1-byte buffer so the pointer is valid, while the length passed
    // stays 0.
    std::unique_ptr<uint8_t[]> exact(new uint8_t[packet.size() ? packet.size() : 1]);
    if (!packet.empty())
        std::memcpy(exact.get(), packet.data(), packet.size());
    receiver->Receive(exact.get(), packet.size());
}

// The units a new receiver hands on for these packets, received in order.
std::vector<Unit> UnitsOf(const std::vector<Bytes>& packets)
{
    std::vector<Unit> units;
    H264RtpReceiver receiver(KeepUnit, &units);
    for (const Bytes& packet : packets)
        ReceiveExact(&receiver, packet);
    return units;
}

} // namespace

TEST(H264RtpReceiver, OurPacketizersPacketsGiveBackTheUnits)
{
    const Bytes sps = Nal(0x67, 12), pps = Nal(0x68, 5);
    const std::vector<Bytes> nals = {sps, pps, Nal(0x65, 30000), Nal(0x41, 1401), Nal(0x41, 1402), Nal(0x06, 20),
                                     Nal(0x41, 900)};
    H264RtpState state;
    std::vector<Bytes> packets;
    int64_t pts = 0;
    for (const Bytes& nal : nals) {
        H264RtpPacketizeNal(&state, nal.data(), nal.size(), pts, KeepPacket, &packets);
        // Each NAL gets its own pts, 40000 apart, so the IDR (the third NAL) is at 80000.
        pts += 40000;
    }
    std::vector<Unit> units;
    H264RtpReceiver receiver(KeepUnit, &units);
    for (const Bytes& packet : packets)
        ReceiveExact(&receiver, packet);
    // SPS and PPS travel as one unit; SEI is not passed on.
    Bytes joined = sps;
    // The receiver hands SPS and PPS on as one unit with 00 00 01 between them, the shape our
    // packetizer packs them in.
    joined.insert(joined.end(), {0, 0, 1});
    joined.insert(joined.end(), pps.begin(), pps.end());
    const std::vector<Bytes> expected = {joined, nals[2], nals[3], nals[4], nals[6]};
    ASSERT_EQ(units.size(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k) {
        EXPECT_TRUE(units[k].bytes == expected[k]) << k;
        // Our sender marks every slice: each ends its picture.
        EXPECT_EQ(units[k].pictureEnd, k > 0) << k;
    }
    // The IDR's time is the packetizer's RTP timestamp for pts 80000.
    EXPECT_EQ(units[1].time, int64_t(H264RtpTimestamp(80000)));
    EXPECT_EQ(receiver.Dropped(), 0);
}

TEST(H264RtpReceiver, ReorderStore)
{
    // 10 then 12 to 22: eleven packets stored behind the missing 11, the count at which the store
    // gives 11 up and hands everything on.
    std::vector<int> missing11 = {10};
    for (int n = 12; n <= 22; ++n)
        missing11.push_back(n);
    struct Case {
        const char* name;
        std::vector<int> sent;
        std::vector<int> units;
        int storedAfter;
    } cases[] = {
        {"in order", {10, 11, 12}, {10, 11, 12}, 0},
        {"10 12 13 11", {10, 12, 13, 11}, {10, 11, 12, 13}, 0},
        {"a missing packet waits while fewer than 11 are stored", {10, 12, 13, 14}, {10}, 3},
        {"given up once 11 are stored", missing11, missing11, 0},
        {"late ones are dropped", {10, 11, 12, 11, 9}, {10, 11, 12}, 0},
        {"a duplicate is stored once", {10, 12, 12, 11}, {10, 11, 12}, 0},
        {"across the wrap", {65534, 0, 65535, 1}, {65534, 65535, 0, 1}, 0},
        {"half the range ahead counts as late", {10, 10 + 0x8000}, {10}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Unit> units;
        H264RtpReceiver receiver(KeepUnit, &units);
        for (int n : c.sent)
            ReceiveExact(&receiver, Numbered(uint16_t(n)));
        EXPECT_EQ(UnitNumbers(units), c.units);
        // Stored() counts the packets still held waiting for a gap to fill. In "10 12 13 14", 10
        // goes out and three wait.
        EXPECT_EQ(receiver.Stored(), c.storedAfter);
    }
}

TEST(H264RtpReceiver, FragmentsAndCutOffPictures)
{
    // 0x7C is an FU-A indicator with NRI 0x60. The FU headers 0x85, 0x05 and 0x45 are start,
    // middle and end of type 5, so the rebuilt header is 0x65.
    const Bytes start = {0x7C, 0x85, 1, 2}, middle = {0x7C, 0x05, 3, 4}, end = {0x7C, 0x45, 5, 6};
    struct Case {
        const char* name;
        std::vector<Bytes> packets;
        std::vector<Bytes> units;
    } cases[] = {
        {"start, middle, end: one unit with the rebuilt header",
         {Packet(1, 90, false, start), Packet(2, 90, false, middle), Packet(3, 90, true, end)},
         {{0x65, 1, 2, 3, 4, 5, 6}}},
        {"fragments without a start are dropped",
         {Packet(1, 90, false, middle), Packet(2, 90, true, end), Packet(3, 180, true, {0x41, 9})}, {{0x41, 9}}},
        {"a new time after a picture without its marker drops the cut-off unit",
         {Packet(1, 90, false, start), Packet(2, 180, false, start), Packet(3, 180, true, end)},
         {{0x65, 1, 2, 5, 6}}},
        {"start and end in one fragment is not valid", {Packet(1, 90, true, {0x7C, 0xC5, 1})}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Unit> units = UnitsOf(c.packets);
        ASSERT_EQ(units.size(), c.units.size());
        for (size_t k = 0; k < units.size(); ++k)
            EXPECT_TRUE(units[k].bytes == c.units[k]) << k;
    }
}

TEST(H264RtpReceiver, StapAUnitsComeOutInOrderAndTheLastOfAMarkedPacketEndsThePicture)
{
    // The SEI inside an aggregate is not passed on, as with single SEI packets. Every unit keeps
    // the packet's time 90.
    const Bytes sps = Nal(0x67, 25), pps = Nal(0x68, 4), sei = Nal(0x06, 600), idr = Nal(0x65, 300);
    const Bytes slice = Nal(0x41, 90), big = Nal(0x41, 1300);
    struct Expected {
        Bytes bytes;
        bool pictureEnd;
    };
    struct Case {
        const char* name;
        std::vector<Bytes> packets;
        std::vector<Expected> units;
    } cases[] = {
        {"parameter sets, SEI and a slice in one packet, as ffmpeg sends them",
         {Packet(1, 90, true, StapA({sps, pps, sei, idr}))},
         {{sps, false}, {pps, false}, {idr, true}}},
        {"parameter sets aggregated, then the slice on its own",
         {Packet(1, 90, false, StapA({sps, pps})), Packet(2, 90, true, slice)},
         {{sps, false}, {pps, false}, {slice, true}}},
        {"slices of one picture: only the marked packet's last one ends it",
         {Packet(1, 90, false, StapA({slice, slice})), Packet(2, 90, true, StapA({slice, big}))},
         {{slice, false}, {slice, false}, {slice, false}, {big, true}}},
        {"one unit in an aggregate", {Packet(1, 90, true, StapA({slice}))}, {{slice, true}}},
        {"a STAP-A gives up the unit being assembled from fragments",
         {Packet(1, 90, false, {0x7C, 0x85, 1}), Packet(2, 90, true, StapA({slice})),
          Packet(3, 90, true, {0x7C, 0x45, 2})},
         {{slice, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Unit> units = UnitsOf(c.packets);
        ASSERT_EQ(units.size(), c.units.size());
        for (size_t k = 0; k < units.size(); ++k) {
            EXPECT_TRUE(units[k].bytes == c.units[k].bytes) << k;
            EXPECT_EQ(units[k].pictureEnd, c.units[k].pictureEnd) << k;
            EXPECT_EQ(units[k].time, 90) << k;
        }
    }
}

TEST(H264RtpReceiver, TimesCarryOnPastTheirWrap)
{
    std::vector<Unit> units;
    H264RtpReceiver receiver(KeepUnit, &units);
    // The third time is past the 32-bit wrap, so the receiver adds 2^32: 0x100 becomes
    // 0x100000100.
    const uint32_t times[] = {0xFFFFF000u, 0xFFFFFF00u, 0x00000100u, 0x00001000u};
    for (uint16_t k = 0; k < 4; ++k)
        ReceiveExact(&receiver, Packet(k, times[k], true, {0x41, 1}));
    ASSERT_EQ(units.size(), size_t(4));
    EXPECT_EQ(units[2].time, int64_t(0x100000100));
    EXPECT_EQ(units[3].time, int64_t(0x100001000));
}

TEST(H264RtpReceiver, BrokenPacketsAreDroppedWithoutReadingOutside)
{
    // 0x8F is version 2 with 15 CSRCs, which claim 60 header bytes where only 40 follow.
    Bytes fifteenCsrcs = Packet(1, 90, true, Bytes(40, 0x41), 0x8F); // needs 12 + 60 bytes of header
    // 0x90 sets the extension bit, and the extension's length word 0x4000 counts 32-bit words far
    // beyond the packet.
    Bytes extensionPastEnd = Packet(1, 90, true, {0, 0, 0x40, 0, 0x41, 1}, 0x90);
    // Only 2 of the extension header's 4 bytes are present.
    Bytes extensionHeaderCut = Packet(1, 90, true, {0xBE, 0xDE}, 0x90);
    // 0xA0 sets the padding bit, and the last byte gives the padding length (200 past the end, or
    // 15 covering the whole 15-byte packet).
    Bytes paddingPastEnd = Packet(1, 90, true, {0x41, 1, 200}, 0xA0);
    Bytes paddingAll = Packet(1, 90, true, {0x41, 1, 15}, 0xA0);
    Bytes headerOnly = Packet(1, 90, true, {});
    // One byte short of the 12-byte fixed header.
    Bytes shortHeader(headerOnly.begin(), headerOnly.begin() + 11);
    struct Case {
        const char* name;
        Bytes packet;
    } cases[] = {
        {"empty", {}},
        {"shorter than the header", shortHeader},
        {"header only", headerOnly},
        {"version 1", Packet(1, 90, true, {0x41, 1}, 0x40)},
        {"15 CSRCs in a short packet", fifteenCsrcs},
        {"an extension past the end", extensionPastEnd},
        {"an extension header cut off", extensionHeaderCut},
        {"padding longer than the packet", paddingPastEnd},
        {"padding over the whole payload", paddingAll},
        {"an FU-A of one byte", Packet(1, 90, true, {0x7C})},
        {"a STAP-A of its header alone", Packet(1, 90, true, {0x18})},
        {"a STAP-A whose size byte is cut off", Packet(1, 90, true, {0x18, 0, 2, 0x41, 1, 0})},
        {"a STAP-A unit past the end", Packet(1, 90, true, {0x18, 0, 6, 0x41, 1, 2, 3, 4})},
        {"a STAP-A whose second unit runs past the end",
         Packet(1, 90, true, {0x18, 0, 2, 0x41, 1, 0, 9, 0x41, 1})},
        {"a STAP-A with an empty unit", Packet(1, 90, true, {0x18, 0, 0, 0, 2, 0x41, 1})},
        {"a STAP-A whose size is 0xFFFF", Packet(1, 90, true, {0x18, 0xFF, 0xFF, 0x41})},
        {"STAP-B", Packet(1, 90, true, {0x19, 0, 1, 0, 2, 0x41, 1})},
        {"MTAP16", Packet(1, 90, true, {0x1A, 0, 1, 0, 2, 0, 0, 0, 0x41, 1})},
        {"MTAP24", Packet(1, 90, true, {0x1B, 0, 1, 0, 2, 0, 0, 0, 0, 0x41, 1})},
        {"FU-B", Packet(1, 90, true, {0x1D, 0x85, 0, 1, 2})},
        {"NAL type 0", Packet(1, 90, true, {0x00, 1})},
        {"NAL type 30", Packet(1, 90, true, {0x1E, 1})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Unit> units;
        H264RtpReceiver receiver(KeepUnit, &units);
        ReceiveExact(&receiver, c.packet);
        EXPECT_TRUE(units.empty());
        EXPECT_EQ(receiver.Dropped(), 1);
        // The receiver goes on with the next good packet.
        ReceiveExact(&receiver, Packet(2, 180, true, {0x41, 7}));
        ASSERT_EQ(units.size(), size_t(1));
        EXPECT_TRUE(units[0].bytes == (Bytes{0x41, 7}));
    }
}

TEST(H264RtpReceiver, EndlessFragmentsAreBoundedAndTheNextStartBeginsAnew)
{
    std::vector<Unit> units;
    H264RtpReceiver receiver(KeepUnit, &units);
    uint16_t sequence = 0;
    ReceiveExact(&receiver, Packet(sequence++, 90, false, {0x7C, 0x85, 1}));
    Bytes middle(1402, 0x33);
    middle[0] = 0x7C;
    middle[1] = 0x05;
    // Enough 1400-byte middles to pass kH264RtpUnitBytes, plus 100 more. The expectation of at
    // least 100 drops allows for those extra middles, and the end packet must not hand on the
    // overlong unit.
    const size_t needed = kH264RtpUnitBytes / 1400 + 2;
    for (size_t k = 0; k < needed + 100; ++k)
        ReceiveExact(&receiver, Packet(sequence++, 90, false, middle));
    ReceiveExact(&receiver, Packet(sequence++, 90, true, {0x7C, 0x45, 2}));
    EXPECT_TRUE(units.empty());
    EXPECT_GE(receiver.Dropped(), 100);
    // A fresh start at a new time begins a new unit, giving header 0x65 with bytes 1 and 2.
    ReceiveExact(&receiver, Packet(sequence++, 180, false, {0x7C, 0x85, 1}));
    ReceiveExact(&receiver, Packet(sequence++, 180, true, {0x7C, 0x45, 2}));
    ASSERT_EQ(units.size(), size_t(1));
    EXPECT_TRUE(units[0].bytes == (Bytes{0x65, 1, 2}));
}

TEST(H264RtpReceiver, ResetForgetsOrderAndStore)
{
    std::vector<Unit> units;
    H264RtpReceiver receiver(KeepUnit, &units);
    for (int n : {10, 12, 13})
        ReceiveExact(&receiver, Numbered(uint16_t(n)));
    // 12 and 13 are held waiting for 11.
    EXPECT_EQ(receiver.Stored(), 2);
    receiver.Reset();
    EXPECT_EQ(receiver.Stored(), 0);
    // After Reset, 500 is taken as the new order's start rather than as a jump ahead, so it and
    // 501 come out at once and the held 12 and 13 are never handed on.
    for (int n : {500, 501})
        ReceiveExact(&receiver, Numbered(uint16_t(n)));
    EXPECT_EQ(UnitNumbers(units), (std::vector<int>{10, 500, 501}));
}
