// The host's video side: the camera switched on and off for the current
// station, and the encoder's output hook, which records every encoded
// access unit into a running recording's companion MP4 and, on a live
// audio-and-video link, sends it as RTP H.264 on the video socket.
#include "host/livehost.h"

#include "engine/base/protocolcode.h"

#include <QMetaMethod>

#include <chrono>
#include <thread>

namespace {

// Where the packetizer's datagrams go: one socket, one destination.
struct VideoTarget {
    const LinkSocket* socket;
    const SocketAddress* destination;
};

void SendVideoDatagram(void* context, const uint8_t* packet, size_t length, bool pauseBefore)
{
    const VideoTarget* target = static_cast<const VideoTarget*>(context);
    // Spreads a keyframe's fragments out instead of bursting them.
    if (pauseBefore)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // A failed write is not noticed: the next picture goes anyway.
    target->socket->SendTo(reinterpret_cast<const char*>(packet), int(length), *target->destination);
}

} // namespace

int VideoEncoderOutputCallback(const uint8_t* data, int length, int64_t ptsMicroseconds)
{
    CLiveLib* host = TheLiveLib;
    return host ? host->VideoEncoderOutput(data, length, ptsMicroseconds) : length;
}

int CLiveLib::StartVideo()
{
    if (StationVideoSizeWord(stationProfile) == 0)
        return 0;
    int answer = 1;
    if (isSignalConnected(QMetaMethod::fromSignal(&CLiveLib::VideoInputOn)))
        answer = Q_EMIT VideoInputOn(true, reinterpret_cast<void*>(&VideoEncoderOutputCallback));
    videoInputOn = answer == 0;
    return answer;
}

int CLiveLib::StopVideo()
{
    if (StationVideoSizeWord(stationProfile) == 0)
        return 0;
    int answer = 1;
    if (isSignalConnected(QMetaMethod::fromSignal(&CLiveLib::VideoInputOn)))
        answer = Q_EMIT VideoInputOn(false, nullptr);
    videoInputOn = false;
    return answer;
}

void CLiveLib::VideoInputLost()
{
    // Once: the camera is off for the link from here until video is turned
    // on again.
    if (!videoInputOn)
        return;
    videoInputOn = false;
    Q_EMIT VideoInputFailed(VideoInputFailedText());
}

QString CLiveLib::VideoInputFailedText() const
{
    return tr("Can not start video input, Maybe not connected ?");
}

int CLiveLib::VideoEncoderOutput(const uint8_t* data, int length, int64_t ptsMicroseconds)
{
    EngineGateScope inside(engineGate);
    if (!inside)
        return length; // no engine: accepted and dropped
    if (!audioRunning.load(std::memory_order_acquire))
        return 0;
    encodedVideoMs.store(ptsMicroseconds / 1000, std::memory_order_relaxed);
    // Recorded first; the recorder's lock is released before any sending.
    recorder_.WriteVideo(data, length, ptsMicroseconds);
    if (!IsVideoProtocol(settings.protocol))
        return length;
    // The video set is walked under the datagram lock, only tried: while the
    // GUI thread changes the sets the picture is not sent, and the encoder
    // never waits on it. linkMutex then keeps the sockets from closing under
    // a send (the 1 ms pauses included).
    LinkSetSendWalk walk(datagramLock);
    if (!walk.ok())
        return length;
    std::lock_guard<std::recursive_mutex> sending(linkMutex);
    if (state.load() < LiveLinkLive)
        return length;
    // Each NAL unit goes straight from the encoder's buffer: the encoder
    // never emits two consecutive units of one type, and no unit, however
    // large, has to fit a buffer of ours.
    size_t at = 0;
    const uint8_t* nal = nullptr;
    size_t nalLength = 0;
    while (H264NextNal(data, size_t(length), &at, &nal, &nalLength))
        SendVideoRtp(nal, int(nalLength), ptsMicroseconds);
    return length;
}

int CLiveLib::SendVideoRtp(const uint8_t* data, int length, int64_t ptsMicroseconds)
{
    // Only the link with video has a video socket (its peer's port plus 2);
    // the other video kinds record and send nothing.
    if (length <= 0 || videoSocketSet.empty() || videoSocketSet.front()->destinations.empty())
        return 0;
    VideoTarget target{videoSocketSet.front().get(), &videoSocketSet.front()->destinations.front().raw};
    return H264RtpPacketizeNal(&videoRtp, data, size_t(length), ptsMicroseconds, SendVideoDatagram, &target);
}

int CLiveLib::MeasureVideoRtp(const uint8_t* data, int length)
{
    EngineGateScope inside(engineGate);
    if (!inside)
        return 0;
    return LiveLibReceiveVideoRtp(&engine, data, length);
}
