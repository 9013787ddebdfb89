// VideoRtpMeter: where the video decoder host's receive thread hands every
// received video RTP packet for the engine's bitrate measurement
// (videoKbps). Whoever makes a decoder host with a receive half hands it one
// (the engine host is one); the meter outlives the decoder host it is handed
// to.
//
// Threads: MeasureVideoRtp on the receive thread alone (the engine's
// measurement allows one caller).
#pragma once
#include <cstdint>

class VideoRtpMeter {
public:
    // One received packet; the meter answers what it measured (0: nothing,
    // e.g. without an engine).
    virtual int MeasureVideoRtp(const uint8_t* data, int length) = 0;

protected:
    ~VideoRtpMeter() = default;
};
