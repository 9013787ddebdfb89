// The capture-card layer's face: the card driver's objects (device
// iterator, device, input and output, display modes, video frames, and the
// two callbacks the driver calls) as reference-counted interfaces of our
// own, with their result codes, interface ids, display-mode, pixel-format
// and field codes named once. A backend (decklinkbackend.h) makes the
// iterator; everything else is reached from it through QueryInterface.
//
// Reference counting: an object answered through an out pointer holds one
// reference for the caller, who releases it. AddRef and Release are safe on
// any thread.
//
// Threads: the input callback runs on the input's own thread; the
// completion callback on the output's own thread. Every other call is made
// by the program's threads. StopStreams and StopScheduledPlayback return
// only when no callback of theirs runs any more, so their callers may free
// what the callbacks touch afterwards.
#pragma once
#include <QString>

#include <cstdint>

namespace decklink {

using HResult = int32_t;
constexpr HResult kOk = 0;
constexpr HResult kFalse = 1;
constexpr HResult kFail = HResult(0x80004005u);
constexpr HResult kNoInterface = HResult(0x80004002u);
constexpr HResult kInvalidArg = HResult(0x80070057u);

inline bool Succeeded(HResult result)
{
    return result >= 0;
}

// Four-character codes, first character in the highest byte.
constexpr uint32_t FourCC(const char (&code)[5])
{
    return uint32_t(uint8_t(code[0])) << 24 | uint32_t(uint8_t(code[1])) << 16 | uint32_t(uint8_t(code[2])) << 8 |
           uint32_t(uint8_t(code[3]));
}

// Display modes: 'h' 1280 x 720, 'H' 1920 x 1080; 'p' progressive, 'i'
// interlaced; the digits the frame (or field) rate.
constexpr uint32_t kModeHD720p50 = FourCC("hp50");
constexpr uint32_t kModeHD720p60 = FourCC("hp60");
constexpr uint32_t kModeHD1080p25 = FourCC("Hp25");
constexpr uint32_t kModeHD1080p30 = FourCC("Hp30");
constexpr uint32_t kModeHD1080p50 = FourCC("Hp50");
constexpr uint32_t kModeHD1080p60 = FourCC("Hp60");
constexpr uint32_t kModeHD1080i50 = FourCC("Hi50");

// Pixel formats of card frames: 8-bit 4:2:2 in the byte order U Y0 V Y1,
// 8-bit BGRA, and 8-bit ARGB (whose code is the plain number 32).
constexpr uint32_t kFormat8BitYUV = FourCC("2vuy");
constexpr uint32_t kFormat8BitBGRA = FourCC("BGRA");
constexpr uint32_t kFormat8BitARGB = 32;

// Field dominance of a display mode: the two interlaced orders; anything
// else (kProgressiveFrame) is a progressive mode.
constexpr uint32_t kLowerFieldFirst = FourCC("lowr");
constexpr uint32_t kUpperFieldFirst = FourCC("uppr");
constexpr uint32_t kProgressiveFrame = FourCC("prog");

// The flags word the program passes to the output's mode check and enable
// calls (the check then answers the display-mode object).
constexpr uint32_t kOutputModeFlags = 4;

struct Guid {
    uint32_t data1;
    uint16_t data2, data3;
    uint8_t data4[8];
};
inline bool operator==(const Guid& a, const Guid& b)
{
    if (a.data1 != b.data1 || a.data2 != b.data2 || a.data3 != b.data3)
        return false;
    for (int i = 0; i < 8; ++i)
        if (a.data4[i] != b.data4[i])
            return false;
    return true;
}

// The iterator's class and the interfaces the program asks for.
constexpr Guid kIteratorClass = {0x87D2693F, 0x8D4A, 0x45C7, {0xB4, 0x3F, 0x10, 0xAC, 0xBA, 0x25, 0xE6, 0x8F}};
constexpr Guid kIteratorInterface = {0x50FB36CD, 0x3063, 0x4B73, {0xBD, 0xBB, 0x95, 0x80, 0x87, 0xF2, 0xD8, 0xBA}};
constexpr Guid kInputInterface = {0xAF22762B, 0xDFAC, 0x4846, {0xAA, 0x79, 0xFA, 0x88, 0x83, 0x56, 0x09, 0x95}};
constexpr Guid kOutputInterface = {0xCC5C8A6E, 0x3F2F, 0x4B3A, {0x87, 0xEA, 0xFD, 0x78, 0xAF, 0x30, 0x05, 0x64}};
constexpr Guid kInputCallbackInterface = {0xDD04E5EC, 0x7415, 0x42AB, {0xAE, 0x4A, 0xE8, 0x0C, 0x4D, 0xFC, 0x04, 0x4A}};
constexpr Guid kInputCallbackInterfaceOld = {
    0xB002A1EC, 0x070D, 0x4288, {0x82, 0x89, 0xBD, 0x5D, 0x36, 0x5F, 0xF0, 0x0D}};
constexpr Guid kUnknownInterface = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

class Unknown {
public:
    virtual HResult QueryInterface(const Guid& iid, void** out) = 0;
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;

protected:
    virtual ~Unknown() = default;
};

class DisplayMode : public Unknown {
public:
    virtual long GetWidth() = 0;
    virtual long GetHeight() = 0;
    virtual uint32_t GetDisplayMode() = 0;
    virtual uint32_t GetFieldDominance() = 0;
    // One frame lasts duration / timeScale seconds.
    virtual HResult GetFrameRate(int64_t* duration, int64_t* timeScale) = 0;
};

class DisplayModeIterator : public Unknown {
public:
    // kOk with a mode, anything else at the end.
    virtual HResult Next(DisplayMode** mode) = 0;
};

class VideoFrame : public Unknown {
public:
    virtual long GetWidth() = 0;
    virtual long GetHeight() = 0;
    virtual long GetRowBytes() = 0;
    virtual uint32_t GetPixelFormat() = 0;
    virtual HResult GetBytes(void** bytes) = 0;
};

class VideoInputFrame : public VideoFrame {
public:
    // The frame's time and duration counted in units of 1 / timeScale s.
    virtual HResult GetStreamTime(int64_t* time, int64_t* duration, int64_t timeScale) = 0;
};

class InputCallbackInterface : public Unknown {
public:
    virtual HResult VideoInputFormatChanged(uint32_t events, DisplayMode* mode, uint32_t flags) = 0;
    // frame may be null (audio only); audioPacket is unused here.
    virtual HResult VideoInputFrameArrived(VideoInputFrame* frame, void* audioPacket) = 0;
};

class Input : public Unknown {
public:
    // support: nonzero when the input captures mode in pixelFormat.
    virtual HResult DoesSupportVideoMode(uint32_t mode, uint32_t pixelFormat, uint32_t flags, int32_t* support) = 0;
    virtual HResult GetDisplayModeIterator(DisplayModeIterator** iterator) = 0;
    virtual HResult SetCallback(InputCallbackInterface* callback) = 0;
    virtual HResult EnableVideoInput(uint32_t mode, uint32_t pixelFormat, uint32_t flags) = 0;
    virtual HResult DisableVideoInput() = 0;
    virtual HResult StartStreams() = 0;
    // Returns when no input callback runs any more.
    virtual HResult StopStreams() = 0;
};

// The completion results of a scheduled frame.
enum class CompletionResult : int32_t { Completed = 0, DisplayedLate = 1, Dropped = 2, Flushed = 3 };

class OutputCallbackInterface : public Unknown {
public:
    virtual HResult ScheduledFrameCompleted(VideoFrame* frame, CompletionResult result) = 0;
    virtual HResult ScheduledPlaybackHasStopped() = 0;
};

class Output : public Unknown {
public:
    // support: nonzero when the output plays mode in pixelFormat; with
    // kOutputModeFlags the mode object is answered in modeOut.
    virtual HResult DoesSupportVideoMode(uint32_t mode, uint32_t pixelFormat, uint32_t flags, int32_t* support,
                                         DisplayMode** modeOut) = 0;
    virtual HResult EnableVideoOutput(uint32_t mode, uint32_t flags) = 0;
    virtual HResult DisableVideoOutput() = 0;
    virtual HResult CreateVideoFrame(int32_t width, int32_t height, int32_t rowBytes, uint32_t pixelFormat,
                                     uint32_t flags, VideoFrame** frame) = 0;
    virtual HResult SetScheduledFrameCompletionCallback(OutputCallbackInterface* callback) = 0;
    virtual HResult ScheduleVideoFrame(VideoFrame* frame, int64_t displayTime, int64_t displayDuration,
                                       int64_t timeScale) = 0;
    virtual HResult StartScheduledPlayback(int64_t startTime, int64_t timeScale, double speed) = 0;
    virtual HResult GetBufferedVideoFrameCount(uint32_t* count) = 0;
    // Returns when no completion callback runs any more.
    virtual HResult StopScheduledPlayback(int64_t stopTime, int64_t* actualStopTime, int64_t timeScale) = 0;
};

class Device : public Unknown {
public:
    virtual HResult GetDisplayName(QString* name) = 0;
    virtual HResult GetModelName(QString* name) = 0;
};

class Iterator : public Unknown {
public:
    // kOk with a device, anything else at the end.
    virtual HResult Next(Device** device) = 0;
};

// Releases a reference and clears the pointer.
template <typename T>
void ReleaseAndClear(T*& object)
{
    if (object) {
        object->Release();
        object = nullptr;
    }
}

} // namespace decklink
