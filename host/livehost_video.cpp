// The host's video side: the camera switched on and off for the current
// station, and the encoder's output hook, which records every encoded
// access unit into a running recording's companion MP4 and, on a live
// audio-and-video link, sends it as RTP H.264 on the video socket.
#include "host/livehost.h"

#include "engine/base/protocolcode.h"

#include <QMetaMethod>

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

void CLiveLib::CallStartsVideo()
{
    if (StartVideo() != 0)
        Q_EMIT VideoInputFailed(VideoInputFailedText());
}

int CLiveLib::VideoEncoderOutput(const uint8_t* data, int length, int64_t ptsMicroseconds)
{
    EngineGateScope inside(engineGate);
    if (!inside)
        return length; // no engine: accepted and dropped
    if (!audio_.Running())
        return 0;
    encodedVideoMs.store(ptsMicroseconds / 1000, std::memory_order_relaxed);
    // Recorded first; the recorder's lock is released before any sending.
    recorder_.WriteVideo(data, length, ptsMicroseconds);
    if (!IsVideoProtocol(settings.protocol))
        return length;
    link_.SendVideoUnit(data, length, ptsMicroseconds);
    return length;
}

int CLiveLib::MeasureVideoRtp(const uint8_t* data, int length)
{
    EngineGateScope inside(engineGate);
    if (!inside)
        return 0;
    return LiveLibReceiveVideoRtp(&engine, data, length);
}
