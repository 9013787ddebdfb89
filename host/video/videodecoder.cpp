#include "host/video/videodecoder.h"

#include "host/livehost.h"
#include "video/decoder/mfxdecoder.h"
#include "video/decoderpreview.h"

#include <QThread>
#include <QUdpSocket>

#include <cstring>
#include <future>

namespace {

// RTP and RFC 6184 fields the receive half reads.
constexpr uint8_t kRtpVersion = 2;
constexpr uint8_t kRtpVersionShift = 6;
constexpr uint8_t kRtpPaddingBit = 0x20;
constexpr uint8_t kRtpExtensionBit = 0x10;
constexpr uint8_t kRtpCsrcCountMask = 0x0F;
constexpr uint8_t kRtpMarkerBit = 0x80;
constexpr int kRtpExtensionHeaderBytes = 4;
constexpr uint8_t kNalTypeMask = 0x1F;
constexpr uint8_t kNalRefIdcMask = 0x60;
constexpr uint8_t kNalSei = 6;
constexpr uint8_t kNalFuA = 28;
constexpr uint8_t kFuStartBit = 0x80;
constexpr uint8_t kFuEndBit = 0x40;
constexpr int kFuHeaderBytes = 2;
// A sequence number ahead of the last one by less than half the 16-bit
// range counts as newer.
constexpr uint16_t kNewerThanHalf = 0x7FFF;
// The receive thread waits at most this long for a datagram before it
// looks at its running flag again.
constexpr int kReceivePollMs = 10;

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

// The receive half's thread: it makes, binds and reads its own socket, so
// no other thread ever touches it.
class VideoReceiveThread : public QThread {
public:
    VideoReceiveThread(VideoDecoder* host, const QHostAddress& address, int port)
        : host_(host), address_(address), port_(port)
    {
        setObjectName(QStringLiteral("video receive"));
    }
    // The bound port, or -1 when binding failed; waits for the thread's answer.
    int Bound() { return bound_.get_future().get(); }
    void Finish()
    {
        running_.store(false);
        wait();
    }

protected:
    void run() override
    {
        QUdpSocket socket;
        if (!socket.bind(address_, quint16(port_), QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint)) {
            bound_.set_value(-1);
            return;
        }
        socket.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, VideoDecoder::kReceiveBufferBytes);
        bound_.set_value(int(socket.localPort()));
        std::vector<uint8_t> datagram(size_t(VideoDecoder::kDatagramBytes));
        while (running_.load()) {
            socket.waitForReadyRead(kReceivePollMs);
            while (running_.load() && socket.hasPendingDatagrams()) {
                const qint64 size = socket.pendingDatagramSize();
                const qint64 read = socket.readDatagram(reinterpret_cast<char*>(datagram.data()), qint64(datagram.size()));
                if (read <= 0)
                    continue;
                if (size > qint64(datagram.size())) {
                    host_->droppedPackets_.fetch_add(1); // cut off by the buffer: never half a packet
                    continue;
                }
                VideoRtpPacketCallback(host_, datagram.data(), int(read));
            }
        }
    }

private:
    VideoDecoder* host_;
    QHostAddress address_;
    int port_;
    std::atomic<bool> running_{true};
    std::promise<int> bound_;
};

void VideoRtpPacketCallback(VideoDecoder* host, const uint8_t* data, int length)
{
    if (!host || !data || length <= 0)
        return;
    host->ReceiveRtp(data, length);
    if (CLiveLib* live = TheLiveLib)
        live->MeasureVideoRtp(data, length);
}

VideoDecoder::VideoDecoder(int port, const QString& outputDevice, const PlayoutOutput* playout,
                           const QHostAddress& bindAddress)
    : port_(port), outputDevice_(outputDevice), playout_(playout)
{
    decoder_ = MfxDecoder::Create(MfxDecoder::kTypeH264, outputDevice_.toStdString(), playout_);
    if (port_ < 0)
        return;
    reorderStore_.resize(kReorderEntries);
    reassembly_.reserve(64 * 1024);
    receiveThread_ = new VideoReceiveThread(this, bindAddress, port_);
    receiveThread_->start();
    receiveThread_->setPriority(QThread::TimeCriticalPriority);
    boundPort_.store(receiveThread_->Bound());
    if (boundPort_.load() < 0) {
        // The host works without reception.
        receiveThread_->Finish();
        delete receiveThread_;
        receiveThread_ = nullptr;
    }
}

VideoDecoder::~VideoDecoder()
{
    if (receiveThread_) {
        receiveThread_->Finish();
        delete receiveThread_;
        receiveThread_ = nullptr;
    }
    std::lock_guard<std::mutex> lock(decoderMutex_);
    MfxDecoder::Destroy(decoder_);
    decoder_ = nullptr;
}

void VideoDecoder::Control(int what, int* value)
{
    if (!value || what != 0)
        return;
    int delay = *value & 0xFFFF;
    std::lock_guard<std::mutex> lock(decoderMutex_);
    if (decoder_)
        delay = decoder_->SetDelay(delay);
    delayMs_.store(delay);
    *value = delay;
}

void VideoDecoder::SetPreview(DecoderPreviewIF* sink)
{
    std::lock_guard<std::mutex> lock(decoderMutex_);
    preview_ = sink;
    if (decoder_)
        decoder_->SetPreview(sink);
}

DecoderPreviewIF* VideoDecoder::Preview() const
{
    std::lock_guard<std::mutex> lock(decoderMutex_);
    return preview_;
}

long VideoDecoder::PicturesDecoded() const
{
    std::lock_guard<std::mutex> lock(decoderMutex_);
    return decoder_ ? decoder_->PicturesDecoded() : 0;
}

void VideoDecoder::SetPreviewStartTime(int64_t time)
{
    std::lock_guard<std::mutex> lock(decoderMutex_);
    if (preview_)
        preview_->SetStartTime(time);
}

void VideoDecoder::PutNal(const uint8_t* data, int length, int64_t time)
{
    if (!data || length <= 0)
        return;
    std::lock_guard<std::mutex> lock(decoderMutex_);
    if (decoder_)
        decoder_->PutNal(data, length, time);
}

void VideoDecoder::Reset()
{
    std::lock_guard<std::mutex> lock(decoderMutex_);
    MfxDecoder::Destroy(decoder_); // closes its DeckLink output
    decoder_ = MfxDecoder::Create(MfxDecoder::kTypeH264, outputDevice_.toStdString(), playout_);
    if (decoder_) {
        decoder_->SetDelay(delayMs_.load());
        decoder_->SetPreview(preview_);
    }
    receiveResetPending_.store(true);
}

void VideoDecoder::ClearReceiveState()
{
    reassembly_.clear();
    assembling_ = false;
    storedCount_ = 0;
    lastSequence_ = -1;
    lastTimestamp_ = 0;
    haveTimestamp_ = false;
    lastMarker_ = true;
    for (RtpSlot& slot : reorderStore_)
        slot.sequence = -1;
}

void VideoDecoder::ReceiveRtp(const uint8_t* packet, int length)
{
    if (!receiveThread_ || reorderStore_.empty())
        return;
    if (receiveResetPending_.exchange(false))
        ClearReceiveState();
    receivedPackets_.fetch_add(1);
    if (!packet || length < kRtpHeaderBytes || length > kDatagramBytes ||
        (packet[0] >> kRtpVersionShift) != kRtpVersion) {
        droppedPackets_.fetch_add(1);
        return;
    }
    const int sequence = ReadBe16(packet + 2);
    if (lastSequence_ >= 0 && sequence != ((lastSequence_ + 1) & 0xFFFF)) {
        if (Ahead(sequence, lastSequence_) < kNewerThanHalf)
            Store(packet, length, sequence);
        else
            droppedPackets_.fetch_add(1); // late or a duplicate
        return;
    }
    Process(packet, length);
    Drain();
}

void VideoDecoder::Store(const uint8_t* packet, int length, int sequence)
{
    for (RtpSlot& slot : reorderStore_) {
        if (slot.sequence == sequence) {
            droppedPackets_.fetch_add(1); // already stored
            return;
        }
    }
    for (RtpSlot& slot : reorderStore_) {
        if (slot.sequence < 0) {
            std::memcpy(slot.packet, packet, size_t(length));
            slot.length = length;
            slot.sequence = sequence;
            ++storedCount_;
            if (storedCount_ >= kGiveUpAfter)
                Drain();
            return;
        }
    }
    droppedPackets_.fetch_add(1); // the store is full
}

void VideoDecoder::Drain()
{
    while (storedCount_ > 0) {
        const int expected = (lastSequence_ + 1) & 0xFFFF;
        RtpSlot* chosen = nullptr;
        for (RtpSlot& slot : reorderStore_) {
            if (slot.sequence == expected) {
                chosen = &slot;
                break;
            }
        }
        if (!chosen) {
            if (storedCount_ < kGiveUpAfter)
                return;
            // The missing packet is given up: on with the oldest stored one.
            for (RtpSlot& slot : reorderStore_) {
                if (slot.sequence >= 0 &&
                    (!chosen || Ahead(slot.sequence, lastSequence_) < Ahead(chosen->sequence, lastSequence_)))
                    chosen = &slot;
            }
        }
        const int chosenSequence = chosen->sequence;
        drained_.assign(chosen->packet, chosen->packet + chosen->length);
        // Only entries newer than the chosen one stay.
        storedCount_ = 0;
        for (RtpSlot& slot : reorderStore_) {
            if (slot.sequence < 0)
                continue;
            if (Ahead(slot.sequence, chosenSequence) < kNewerThanHalf)
                ++storedCount_;
            else
                slot.sequence = -1;
        }
        Process(drained_.data(), int(drained_.size()));
    }
}

void VideoDecoder::Process(const uint8_t* packet, int length)
{
    lastSequence_ = ReadBe16(packet + 2);
    const uint32_t timestamp = ReadBe32(packet + 4);
    if (haveTimestamp_ && timestamp != lastTimestamp_ && !lastMarker_) {
        // The previous picture was cut off.
        reassembly_.clear();
        assembling_ = false;
    }
    if (haveTimestamp_)
        extendedTimestamp_ += int32_t(timestamp - lastTimestamp_);
    else
        extendedTimestamp_ = timestamp;
    haveTimestamp_ = true;
    lastTimestamp_ = timestamp;
    lastMarker_ = (packet[1] & kRtpMarkerBit) != 0;

    // The payload starts after the CSRCs and the header extension; padding
    // at the end is not payload. Each length is checked against the packet.
    int at = kRtpHeaderBytes + 4 * (packet[0] & kRtpCsrcCountMask);
    if (packet[0] & kRtpExtensionBit) {
        if (at + kRtpExtensionHeaderBytes > length) {
            droppedPackets_.fetch_add(1);
            return;
        }
        at += kRtpExtensionHeaderBytes + 4 * ReadBe16(packet + at + 2);
    }
    int end = length;
    if (packet[0] & kRtpPaddingBit)
        end -= packet[length - 1];
    if (at >= end) {
        droppedPackets_.fetch_add(1);
        return;
    }
    const uint8_t* payload = packet + at;
    const size_t payloadLength = size_t(end - at);
    const uint8_t type = payload[0] & kNalTypeMask;
    if (type == kNalSei)
        return;
    if (type != kNalFuA) {
        if (payloadLength > kReassemblyBytes) {
            droppedPackets_.fetch_add(1);
            return;
        }
        reassembly_.assign(payload, payload + payloadLength);
        assembling_ = false;
        CompleteUnit();
        return;
    }
    if (payloadLength < size_t(kFuHeaderBytes)) {
        droppedPackets_.fetch_add(1);
        return;
    }
    const uint8_t fuHeader = payload[1];
    const bool start = (fuHeader & kFuStartBit) != 0;
    const bool last = (fuHeader & kFuEndBit) != 0;
    if (start && last) {
        droppedPackets_.fetch_add(1); // a lone fragment is not valid FU-A
        return;
    }
    if (start) {
        reassembly_.assign(1, uint8_t((payload[0] & kNalRefIdcMask) | (fuHeader & kNalTypeMask)));
        assembling_ = true;
    } else if (!assembling_) {
        droppedPackets_.fetch_add(1); // no start seen: the unit cannot be rebuilt
        return;
    }
    const size_t fragment = payloadLength - kFuHeaderBytes;
    if (reassembly_.size() + fragment > kReassemblyBytes) {
        // Too long: the unit is dropped and the next start begins anew.
        droppedPackets_.fetch_add(1);
        reassembly_.clear();
        assembling_ = false;
        return;
    }
    reassembly_.insert(reassembly_.end(), payload + kFuHeaderBytes, payload + payloadLength);
    if (last) {
        assembling_ = false;
        CompleteUnit();
    }
}

void VideoDecoder::CompleteUnit()
{
    PutNal(reassembly_.data(), int(reassembly_.size()), extendedTimestamp_);
    reassembly_.clear();
}
