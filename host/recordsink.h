// Where the input slot hands the processed capture blocks while recording:
// the recorder implements it. Called on the audio device's thread; Write
// must not block (the recorder hands the block to its writer through a ring).
#pragma once
#include <cstdint>

class RecordSink {
public:
    virtual ~RecordSink() = default;
    virtual int32_t SampleRate() const = 0;
    // 1: Write gets the left samples packed together; 2: interleaved pairs.
    virtual int32_t Channels() const = 0;
    virtual void Write(const int32_t* block, int32_t frames) = 0;
};
