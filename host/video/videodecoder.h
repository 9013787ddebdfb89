// VideoDecoder: the video decoder host. It owns the H.264 decoder
// (MfxDecoder, made anew by every Reset) with its preview sink and DeckLink
// output, and feeds it NAL units: from the companion-video player
// (PutNal), or from its receive half, RTP H.264 in packetization mode 1
// (a UDP socket read on a thread of its own into an H264RtpReceiver: the
// reorder store, FU-A reassembly and STAP-A split).
//
// The receive half runs only with a port of 0 or more; the engine host
// always makes the decoder host with port -1 (tests start the receive half
// on loopback).
//
// Threads: construction, Control, SetPreview, SetPreviewStartTime, Reset
// and destruction on the owner's threads (the GUI thread and the player's
// thread, one at a time); PutNal from the player's thread and the receive
// thread; ReceiveRtp on the receive thread alone, which also alone owns the
// RTP receiver (Reset only asks it to start over). decoderMutex guards the
// decoder pointer and the sink: the sink is cleared under it, so a cleared
// sink is never called again. The receive thread is the only caller of
// its meter (videortpmeter.h; the engine's measurement allows one caller).
#pragma once
#include "host/video/decoder/playoutoutput.h"
#include "host/video/rtp/h264rtpreceiver.h"
#include "host/video/videortpmeter.h"

#include <QHostAddress>
#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

class DecoderPreviewIF;
class MfxDecoder;
class VideoReceiveThread;

class VideoDecoder {
public:
    // Datagrams are read into a buffer of this size; longer ones are dropped
    // whole (our sender's datagrams are at most 1414 bytes, its parameter-set
    // packet a few dozen).
    static constexpr int kDatagramBytes = int(kH264RtpStoredBytes);
    // The socket's receive buffer holds the packets between two reads.
    static constexpr int kReceiveBufferBytes = 524288;

    // port -1: no socket and no receive thread. bindAddress: where the
    // receive socket listens. playout: null for the program's. meter: where
    // the received packets are measured (null: nowhere); it outlives the
    // decoder host.
    VideoDecoder(int port, const QString& outputDevice, const PlayoutOutput* playout = nullptr,
                 const QHostAddress& bindAddress = QHostAddress(QHostAddress::AnyIPv4),
                 VideoRtpMeter* meter = nullptr);
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // what 0: the decode delay in ms (its low 16 bits; the delay in effect
    // is written back); what 1: accepted without effect. Others ignored.
    void Control(int what, int* value);
    // The picture sink; null = none. Once it returns, the old sink is not
    // called again.
    void SetPreview(DecoderPreviewIF* sink);
    void SetPreviewStartTime(int64_t time);
    // One NAL unit (no start code) with its 90 kHz time and whether it ends
    // its access unit (MfxDecoder::PutNal); empty ones are skipped.
    void PutNal(const uint8_t* data, int length, int64_t time, bool pictureEnd = true);
    // A fresh decoder (the next parameter sets initialise it again) with the
    // stored delay and sink; the receive half starts over at its next packet.
    void Reset();

    // Receive thread: one RTP packet. Every length is checked before use.
    void ReceiveRtp(const uint8_t* packet, int length);

    int Port() const { return port_; }
    // The receive socket's port once bound, -1 without one.
    int BoundPort() const { return boundPort_.load(); }
    QString OutputDevice() const { return outputDevice_; }
    int DelayMs() const { return delayMs_.load(); }
    DecoderPreviewIF* Preview() const;
    VideoRtpMeter* Meter() const { return meter_; }
    // The current decoder's counters (tests).
    long PicturesDecoded() const;
    long ReceivedPackets() const { return receivedPackets_.load(); }
    // Datagrams too long to read whole (the receive thread's count).
    long OversizeDatagrams() const { return oversizeDatagrams_.load(); }

private:
    friend class VideoReceiveThread;
    static void ReceivedUnit(void* context, const uint8_t* unit, size_t length, int64_t time, bool pictureEnd);

    const int port_;
    const QString outputDevice_;
    const PlayoutOutput* playout_;
    VideoRtpMeter* const meter_;
    std::atomic<int> boundPort_{-1};
    std::atomic<int> delayMs_{0};

    mutable std::mutex decoderMutex_;
    MfxDecoder* decoder_ = nullptr;
    DecoderPreviewIF* preview_ = nullptr;

    // The receive thread's alone (null without a port).
    std::unique_ptr<H264RtpReceiver> receiver_;
    std::atomic<bool> receiveResetPending_{false};
    std::atomic<long> receivedPackets_{0};
    std::atomic<long> oversizeDatagrams_{0};

    VideoReceiveThread* receiveThread_ = nullptr;
};

// The receive thread's packet callback: the packet goes to its decoder host
// and then to the meter the host was handed.
void VideoRtpPacketCallback(VideoDecoder* host, const uint8_t* data, int length);
