/*
 * Runs the video decoder host. It makes the H.264 decoder at construction and again on each Reset.
 * With a port of 0 or more it also starts a receive thread that binds a UDP socket, reads
 * datagrams and hands each one through VideoRtpPacketCallback to ReceiveRtp, then the RTP
 * receiver, then ReceivedUnit and PutNal. The constructor blocks on the thread's bind answer and
 * stops the thread again when binding fails. Every use of the decoder pointer and the preview sink
 * happens under decoderMutex_. Reset only raises receiveResetPending_, which the receive thread
 * consumes before its next packet.
 */
#include "host/video/videodecoder.h"

#include "host/video/decoder/decoderpreview.h"
#include "host/video/decoder/mfxdecoder.h"
#include "host/video/threadend.h"

#include <QThread>
#include <QUdpSocket>

#include <cstring>
#include <future>

namespace {

// The receive thread waits at most this long for a datagram before it
// looks at its running flag again.
constexpr int kReceivePollMs = 10;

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
        // Clearing the flag makes run() leave both loops within about one poll interval, so the
        // Join that follows does not wait long.
        running_.store(false);
        end_.Join(*this);
    }
    void Start()
    {
        // The mark must be cleared before start(), so Join waits for this run's end and not for
        // the initial true or an earlier run's mark.
        end_.Starting();
        start();
    }

protected:
    void run() override
    {
        // The mark is declared first, so its destructor sets the end mark after the socket is
        // destroyed, on every return path.
        const ThreadEnd::Mark ended(end_);
        QUdpSocket socket;
        if (!socket.bind(address_, quint16(port_), QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint)) {
            // This answer releases the constructor, which is blocked in Bound().
            bound_.set_value(-1);
            return;
        }
        socket.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, VideoDecoder::kReceiveBufferBytes);
        // With port 0 this reports the port the system chose.
        bound_.set_value(int(socket.localPort()));
        std::vector<uint8_t> datagram(static_cast<size_t>(VideoDecoder::kDatagramBytes));
        while (running_.load()) {
            // This returns on data or after kReceivePollMs; either way the loops recheck running_.
            socket.waitForReadyRead(kReceivePollMs);
            while (running_.load() && socket.hasPendingDatagrams()) {
                // The size is taken before reading, because readDatagram cuts a longer datagram to
                // the buffer and reports only the bytes it copied.
                const qint64 size = socket.pendingDatagramSize();
                const qint64 read = socket.readDatagram(reinterpret_cast<char*>(datagram.data()), qint64(datagram.size()));
                if (read <= 0)
                    continue;
                // For example, a 3000-byte datagram reads as kDatagramBytes bytes; it is counted
                // here and never reaches the receiver.
                if (size > qint64(datagram.size())) {
                    host_->oversizeDatagrams_.fetch_add(1); // cut off by the buffer: never half a packet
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
    ThreadEnd end_;
    std::promise<int> bound_;
};

void VideoRtpPacketCallback(VideoDecoder* host, const uint8_t* data, int length)
{
    if (!host || !data || length <= 0)
        return;
    host->ReceiveRtp(data, length);
    // The meter sees each packet after the receiver has taken it; with a null meter nothing is
    // measured.
    if (VideoRtpMeter* meter = host->Meter())
        meter->MeasureVideoRtp(data, length);
}

VideoDecoder::VideoDecoder(int port, const QString& outputDevice, const PlayoutOutput* playout,
                           const QHostAddress& bindAddress, VideoRtpMeter* meter)
    : port_(port), outputDevice_(outputDevice), playout_(playout), meter_(meter)
{
    // The decoder is made even without a port, so PutNal from the player still works when
    // reception is off.
    decoder_ = MfxDecoder::Create(MfxDecoder::kTypeH264, outputDevice_.toStdString(), playout_);
    if (port_ < 0)
        return;
    // The receiver exists before the thread starts, so the first packet always finds it.
    receiver_.reset(new H264RtpReceiver(ReceivedUnit, this));
    receiveThread_ = new VideoReceiveThread(this, bindAddress, port_);
    receiveThread_->Start();
    // The priority is set after Start, since QThread::setPriority does nothing for a thread that
    // is not running.
    receiveThread_->setPriority(QThread::TimeCriticalPriority);
    // This blocks until run() has tried to bind.
    boundPort_.store(receiveThread_->Bound());
    if (boundPort_.load() < 0) {
        // The host works without reception.
        receiveThread_->Finish();
        // Finish comes before delete, so the QThread is never destroyed while run() still
        // executes.
        delete receiveThread_;
        receiveThread_ = nullptr;
    }
}

VideoDecoder::~VideoDecoder()
{
    // The receive thread is stopped before the decoder goes, so none of its PutNal calls can reach
    // a destroyed decoder.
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
    // Only the low 16 bits count: a value of 0x10064 asks for 100 ms.
    int delay = *value & 0xFFFF;
    std::lock_guard<std::mutex> lock(decoderMutex_);
    // The decoder answers the delay it applied; without a decoder the requested value is stored
    // and written back unchanged.
    if (decoder_)
        delay = decoder_->SetDelay(delay);
    // The delay is stored so Reset can give it to the next decoder.
    delayMs_.store(delay);
    *value = delay;
}

void VideoDecoder::SetPreview(DecoderPreviewIF* sink)
{
    std::lock_guard<std::mutex> lock(decoderMutex_);
    // The sink is kept under the lock, so Reset hands it to the fresh decoder and
    // SetPreviewStartTime reaches it.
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

void VideoDecoder::PutNal(const uint8_t* data, int length, int64_t time, bool pictureEnd)
{
    if (!data || length <= 0)
        return;
    std::lock_guard<std::mutex> lock(decoderMutex_);
    if (decoder_)
        decoder_->PutNal(data, length, time, pictureEnd);
}

void VideoDecoder::Reset()
{
    std::lock_guard<std::mutex> lock(decoderMutex_);
    // Destroy and Create happen in one lock hold, so a PutNal sees either the old decoder or the
    // new one, never neither half-made.
    MfxDecoder::Destroy(decoder_); // closes its DeckLink output
    decoder_ = MfxDecoder::Create(MfxDecoder::kTypeH264, outputDevice_.toStdString(), playout_);
    // Create may answer null, in which case every later decoder call is skipped.
    if (decoder_) {
        decoder_->SetDelay(delayMs_.load());
        decoder_->SetPreview(preview_);
    }
    // Only the flag is set, because the receiver belongs to the receive thread.
    receiveResetPending_.store(true);
}

void VideoDecoder::ReceivedUnit(void* context, const uint8_t* unit, size_t length, int64_t time, bool pictureEnd)
{
    // The context is the VideoDecoder handed to the receiver at construction.
    static_cast<VideoDecoder*>(context)->PutNal(unit, int(length), time, pictureEnd);
}

void VideoDecoder::ReceiveRtp(const uint8_t* packet, int length)
{
    if (!receiver_ || !packet || length <= 0)
        return;
    // Exchange tests and clears in one step, so a Reset between two packets resets the receiver
    // exactly once.
    if (receiveResetPending_.exchange(false))
        receiver_->Reset();
    // Every packet handed in is counted, including those the receiver later drops.
    receivedPackets_.fetch_add(1);
    receiver_->Receive(packet, size_t(length));
}
