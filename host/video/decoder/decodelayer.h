// H264DecodeLayer: what the decoder thread needs of a decoding library:
// Annex B bytes in, tightly packed NV12 pictures out. Two layers stand
// behind it: the Media SDK dispatcher (tried first) and our own libavcodec
// layer (used when the dispatcher finds no implementation).
//
// Threads: opened by the decoder before its thread starts, then used and
// destroyed by that thread alone.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// One decoded picture: NV12 with rows exactly `width` bytes apart (luma,
// then interleaved U and V of height / 2 rows, rounded up).
struct Nv12Picture {
    int width = 0;
    int height = 0;
    int64_t time = 0; // the 90 kHz time handed in with the unit it came from
    std::vector<uint8_t> bytes;

    const uint8_t* Luma() const { return bytes.data(); }
    const uint8_t* Chroma() const { return bytes.data() + size_t(width) * size_t(height); }
    // Bytes of a packed NV12 picture of this size (odd sizes round the chroma up).
    static size_t SizeFor(int width, int height)
    {
        return size_t(width) * size_t(height) + size_t((width + 1) / 2 * 2) * size_t((height + 1) / 2);
    }
};

class H264DecodeLayer {
public:
    enum Kind { MediaSdk = 1, LibAvCodec = 2 };
    virtual ~H264DecodeLayer() = default;
    virtual Kind Which() const = 0;
    // One unit (start code first) with its time; fills `out` and answers true
    // when a picture came out. Failures only cost the picture.
    virtual bool Decode(const uint8_t* annexB, size_t length, int64_t time, Nv12Picture* out) = 0;
};

// The Media SDK layer; null when the dispatcher finds no implementation
// (MFXInit fails). `initStatus` gets MFXInit's answer.
std::unique_ptr<H264DecodeLayer> OpenMediaSdkLayer(int* initStatus);
// Our own libavcodec layer (low delay, one thread); null when libavcodec
// has no H.264 decoder.
std::unique_ptr<H264DecodeLayer> OpenLibAvCodecLayer();
