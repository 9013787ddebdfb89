#include "host/video/rtp/h264rtpreceiver.h"

#include "host/video/rtp/h264nal.h"
#include "host/video/rtp/h264rtppacketizer.h"

#include <cstring>

namespace {

// RTP and RFC 6184 fields the receiver reads.
constexpr uint8_t kRtpVersion = 2;
constexpr uint8_t kRtpVersionShift = 6;
constexpr uint8_t kRtpPaddingBit = 0x20;
constexpr uint8_t kRtpExtensionBit = 0x10;
constexpr uint8_t kRtpCsrcCountMask = 0x0F;
constexpr uint8_t kRtpMarkerBit = 0x80;
constexpr size_t kRtpCsrcBytes = 4;
constexpr size_t kRtpExtensionHeaderBytes = 4;
constexpr uint8_t kNalRefIdcMask = 0x60;
constexpr uint8_t kNalSei = 6;
constexpr uint8_t kNalStapA = 24;
// The aggregation and fragmentation types of the interleaved mode (STAP-B,
// MTAP16, MTAP24, FU-B) and the undefined ones: none of them is a NAL unit.
constexpr uint8_t kNalStapB = 25;
constexpr uint8_t kNalMtap24 = 27;
constexpr uint8_t kNalFuB = 29;
constexpr uint8_t kNalUndefinedHigh = 30;
constexpr size_t kStapSizeBytes = 2;
constexpr uint8_t kFuStartBit = 0x80;
constexpr uint8_t kFuEndBit = 0x40;
constexpr size_t kFuHeaderBytes = 2;
// A sequence number ahead of the last one by less than half the 16-bit
// range counts as newer.
constexpr uint16_t kNewerThanHalf = 0x7FFF;

uint16_t ReadBe16(const uint8_t* p)
{
    return uint16_t(p[0] << 8 | p[1]);
}

uint32_t ReadBe32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// How far `sequence` lies past the one after `last`, modulo 2^16.
uint16_t Ahead(int sequence, int last)
{
    return uint16_t(sequence - last - 1);
}

} // namespace

H264RtpReceiver::H264RtpReceiver(H264UnitSink sink, void* context)
    : sink_(sink), context_(context), store_(kH264RtpStoreEntries)
{
    for (StoredPacket& entry : store_)
        entry.bytes.reserve(kH264RtpStoredBytes);
}

void H264RtpReceiver::Reset()
{
    unit_.clear();
    assembling_ = false;
    lastSequence_ = -1;
    lastTimestamp_ = 0;
    haveTimestamp_ = false;
    lastMarker_ = true;
    storedCount_ = 0;
    for (StoredPacket& entry : store_)
        entry.sequence = -1;
}

void H264RtpReceiver::Receive(const uint8_t* packet, size_t length)
{
    if (!packet || length < kH264RtpHeaderBytes || (packet[0] >> kRtpVersionShift) != kRtpVersion) {
        ++dropped_;
        return;
    }
    const int sequence = ReadBe16(packet + 2);
    if (lastSequence_ >= 0 && sequence != ((lastSequence_ + 1) & 0xFFFF)) {
        if (Ahead(sequence, lastSequence_) < kNewerThanHalf && length <= kH264RtpStoredBytes)
            Store(packet, length, sequence);
        else
            ++dropped_; // late, a duplicate, or too long to keep
        return;
    }
    Process(packet, length);
    Drain();
}

void H264RtpReceiver::Store(const uint8_t* packet, size_t length, int sequence)
{
    StoredPacket* free = nullptr;
    for (StoredPacket& entry : store_) {
        if (entry.sequence == sequence) {
            ++dropped_; // already stored
            return;
        }
        if (entry.sequence < 0 && !free)
            free = &entry;
    }
    if (!free) {
        ++dropped_; // the store is full
        return;
    }
    free->bytes.assign(packet, packet + length);
    free->sequence = sequence;
    ++storedCount_;
    if (storedCount_ >= kH264RtpGiveUpAfter)
        Drain();
}

void H264RtpReceiver::Drain()
{
    while (storedCount_ > 0) {
        const int expected = (lastSequence_ + 1) & 0xFFFF;
        StoredPacket* chosen = nullptr;
        for (StoredPacket& entry : store_) {
            if (entry.sequence == expected) {
                chosen = &entry;
                break;
            }
        }
        if (!chosen) {
            if (storedCount_ < kH264RtpGiveUpAfter)
                return;
            // The missing packet is given up: on with the oldest stored one.
            for (StoredPacket& entry : store_) {
                if (entry.sequence >= 0 &&
                    (!chosen || Ahead(entry.sequence, lastSequence_) < Ahead(chosen->sequence, lastSequence_)))
                    chosen = &entry;
            }
        }
        const int chosenSequence = chosen->sequence;
        drained_.swap(chosen->bytes);
        // Only entries newer than the chosen one stay.
        storedCount_ = 0;
        for (StoredPacket& entry : store_) {
            if (entry.sequence < 0)
                continue;
            if (Ahead(entry.sequence, chosenSequence) < kNewerThanHalf)
                ++storedCount_;
            else
                entry.sequence = -1;
        }
        Process(drained_.data(), drained_.size());
    }
}

void H264RtpReceiver::Process(const uint8_t* packet, size_t length)
{
    lastSequence_ = ReadBe16(packet + 2);
    const uint32_t timestamp = ReadBe32(packet + 4);
    if (haveTimestamp_ && timestamp != lastTimestamp_ && !lastMarker_) {
        // The previous picture was cut off.
        unit_.clear();
        assembling_ = false;
    }
    extendedTimestamp_ = haveTimestamp_ ? extendedTimestamp_ + int32_t(timestamp - lastTimestamp_) : timestamp;
    haveTimestamp_ = true;
    lastTimestamp_ = timestamp;
    lastMarker_ = (packet[1] & kRtpMarkerBit) != 0;

    // The payload starts after the CSRCs and the header extension; padding
    // at the end is not payload.
    size_t at = kH264RtpHeaderBytes + kRtpCsrcBytes * (packet[0] & kRtpCsrcCountMask);
    if (packet[0] & kRtpExtensionBit) {
        if (at + kRtpExtensionHeaderBytes > length) {
            ++dropped_;
            return;
        }
        at += kRtpExtensionHeaderBytes + 4 * size_t(ReadBe16(packet + at + 2));
    }
    size_t end = length;
    if (packet[0] & kRtpPaddingBit) {
        const size_t padding = packet[length - 1];
        end = padding <= length ? length - padding : 0;
    }
    if (at >= end) {
        ++dropped_;
        return;
    }
    const uint8_t* payload = packet + at;
    const size_t payloadLength = end - at;
    const uint8_t type = payload[0] & h264nal::kTypeMask;
    const bool marker = lastMarker_;
    if (type == kNalStapA) {
        ProcessStapA(payload, payloadLength, marker);
        return;
    }
    if (type == 0 || (type >= kNalStapB && type <= kNalMtap24) || type == kNalFuB || type >= kNalUndefinedHigh) {
        ++dropped_;
        return;
    }
    if (type == kNalSei)
        return;
    if (type != h264nal::kFuA) {
        if (payloadLength > kH264RtpUnitBytes) {
            ++dropped_;
            return;
        }
        unit_.assign(payload, payload + payloadLength);
        assembling_ = false;
        Complete(marker);
        return;
    }
    if (payloadLength < kFuHeaderBytes) {
        ++dropped_;
        return;
    }
    const uint8_t fuHeader = payload[1];
    const bool start = (fuHeader & kFuStartBit) != 0;
    const bool last = (fuHeader & kFuEndBit) != 0;
    if (start && last) {
        ++dropped_; // a lone fragment is not valid FU-A
        return;
    }
    if (start) {
        unit_.assign(1, uint8_t((payload[0] & kNalRefIdcMask) | (fuHeader & h264nal::kTypeMask)));
        assembling_ = true;
    } else if (!assembling_) {
        ++dropped_; // no start seen: the unit cannot be rebuilt
        return;
    }
    const size_t fragment = payloadLength - kFuHeaderBytes;
    if (unit_.size() + fragment > kH264RtpUnitBytes) {
        // Too long: the unit is dropped and the next start begins anew.
        ++dropped_;
        unit_.clear();
        assembling_ = false;
        return;
    }
    unit_.insert(unit_.end(), payload + kFuHeaderBytes, payload + payloadLength);
    if (last) {
        assembling_ = false;
        Complete(marker);
    }
}

void H264RtpReceiver::ProcessStapA(const uint8_t* payload, size_t length, bool marker)
{
    // The whole aggregate is checked before any unit of it is handed on:
    // every unit has its two size bytes, a size of at least one and lies
    // within the payload, and nothing is left over.
    size_t at = 1;
    int units = 0;
    while (at < length) {
        if (length - at < kStapSizeBytes) {
            ++dropped_;
            return;
        }
        const size_t size = ReadBe16(payload + at);
        at += kStapSizeBytes;
        if (size == 0 || size > length - at) {
            ++dropped_;
            return;
        }
        at += size;
        ++units;
    }
    if (units == 0) {
        ++dropped_;
        return;
    }
    // A unit being assembled from fragments is given up, as by a single NAL.
    assembling_ = false;
    at = 1;
    for (int k = 0; k < units; ++k) {
        const size_t size = ReadBe16(payload + at);
        const uint8_t* unit = payload + at + kStapSizeBytes;
        at += kStapSizeBytes + size;
        if ((unit[0] & h264nal::kTypeMask) == kNalSei)
            continue; // not passed on, as in a packet of its own
        unit_.assign(unit, unit + size);
        Complete(marker && k + 1 == units);
    }
}

void H264RtpReceiver::Complete(bool pictureEnd)
{
    if (!unit_.empty() && sink_)
        sink_(context_, unit_.data(), unit_.size(), extendedTimestamp_, pictureEnd);
    unit_.clear();
}
