// H264RtpReceiver: the receive side of RTP H.264 in packetization mode 1
// (RFC 6184): our own sender's packets (h264rtppacketizer.h) and other
// senders' (ffmpeg puts parameter sets and small slices in STAP-A
// packets). A reorder store of 128 packets, the FU-A reassembly and the
// STAP-A split. Packets go in one at a time; complete NAL units (header byte
// first, no start code) come out through a sink with their 90 kHz time,
// carried on past the 32-bit wrap, and whether they end their picture (the
// last unit of a packet with the marker bit). SEI units are not passed on;
// packet types of the interleaved mode and undefined ones are dropped.
//
// Ordering: a packet after the expected one is stored (packets of at most
// kH264RtpStoredBytes bytes, while a free entry remains); the expected one
// is processed and the store drained of its successors. Once 11 packets
// wait, the missing one is given up and the oldest stored one taken. Late
// and duplicate packets are dropped.
//
// Every length is checked before use: 12 bytes plus the CSRCs and the
// header extension before the payload, version 2, padding within the
// packet, two bytes for an FU-A; fragments without a start are dropped and
// the reassembly is bounded (a unit past kH264RtpUnitBytes is dropped); a
// STAP-A is handed on only when every unit's size lies within the packet,
// none is empty and no byte is left over.
//
// Owner and thread: one receive thread owns the record and makes every call.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// Packets the store keeps, the largest it keeps, and how many wait before a
// missing one is given up.
constexpr int kH264RtpStoreEntries = 128;
constexpr size_t kH264RtpStoredBytes = 2048;
constexpr int kH264RtpGiveUpAfter = 11;
// The largest unit reassembled: the decoder's largest slot less its start
// code, so our own sender's largest IDR slice passes.
constexpr size_t kH264RtpUnitBytes = 1000000 - 4;

// One complete NAL unit and its time (90 kHz, extended past 32 bits);
// pictureEnd: the unit came last in a packet with the marker bit, the last
// of its access unit.
using H264UnitSink = void (*)(void* context, const uint8_t* unit, size_t length, int64_t time, bool pictureEnd);

class H264RtpReceiver {
public:
    H264RtpReceiver(H264UnitSink sink, void* context);

    void Receive(const uint8_t* packet, size_t length);
    // Forgets the order, the store and any unit being assembled.
    void Reset();

    long Dropped() const { return dropped_; }
    int Stored() const { return storedCount_; }

private:
    struct StoredPacket {
        std::vector<uint8_t> bytes;
        int sequence = -1; // -1: free
    };
    void Store(const uint8_t* packet, size_t length, int sequence);
    void Drain();
    void Process(const uint8_t* packet, size_t length);
    void ProcessStapA(const uint8_t* payload, size_t length, bool marker);
    void Complete(bool pictureEnd);

    H264UnitSink sink_;
    void* context_;
    std::vector<uint8_t> unit_;
    bool assembling_ = false; // an FU-A start was seen and the unit is open
    int lastSequence_ = -1;
    uint32_t lastTimestamp_ = 0;
    bool haveTimestamp_ = false;
    int64_t extendedTimestamp_ = 0;
    bool lastMarker_ = true;
    std::vector<StoredPacket> store_;
    int storedCount_ = 0;
    std::vector<uint8_t> drained_;
    long dropped_ = 0;
};
