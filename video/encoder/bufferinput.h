// The "buffer" input of the encoder session: it copies nothing, it points
// the encoder's picture planes into the caller's buffer (the camera path's
// conversion buffer). One module record of six operations; the session is
// its only user and calls it on the thread that encodes.
#pragma once
#include <cstdint>

// What the session knows of the pictures it will hand in.
struct VideoInfo {
    int csp = 0;                 // X264_CSP_* with its flags
    uint32_t fpsNum = 0, fpsDen = 0;
    int fullRange = 0;
    int width = 0, height = 0;
    int interlaced = 0;
    int frameCount = 0;
    uint32_t sarWidth = 0, sarHeight = 0;
    int topFieldFirst = 0;
    int threadSafe = 0;
    uint32_t timebaseNum = 0, timebaseDen = 0;
    int variableFrameRate = 0;
};

struct InputOptions {
    const char* resolution = nullptr;   // "WxH", overrides the info's size
    const char* colourSpace = nullptr;  // a colour-space name, overrides the info's
    int bitDepth = 8;
};

// A picture as planes inside someone else's memory.
struct InputPicture {
    int csp = 0;
    int width = 0, height = 0;
    int planeCount = 0;
    uint8_t* plane[4] = {};
    int stride[4] = {};
};

using InputHandle = void*;

struct InputModule {
    // With info: makes the handle for that picture format. Without info:
    // makes the buffer the current one (for the next read) and succeeds.
    int (*open)(const uint8_t* buffer, InputHandle* handle, VideoInfo* info, const InputOptions* options);
    // Describes the picture (plane count and strides); allocates nothing.
    int (*pictureAlloc)(InputPicture* picture, InputHandle handle, int csp, int width, int height);
    // Points the picture's planes into the current buffer; fails without one.
    int (*readFrame)(InputPicture* picture, InputHandle handle, int number);
    int (*releaseFrame)(InputPicture* picture, InputHandle handle);
    void (*pictureClean)(InputPicture* picture, InputHandle handle);
    int (*close)(InputHandle handle);
};

extern const InputModule kBufferInput;
