// Synthetic camera pictures as QVideoFrames, in every format the camera
// path accepts, with rows padded by extra bytes, planes set apart by a gap,
// and a mapped length that can be cut short, as a device may deliver them.
// The picture is MakePicture's (testpictures.h); RGB pictures are its BT.601
// conversion, packed 4:2:2 pictures repeat each chroma row.
#pragma once
#include "testpictures.h"

#include <QVideoFrame>

#include <cstdint>
#include <vector>

namespace videotest {

struct FrameLayout {
    int extraStride = 0; // bytes added to every row of every plane
    int planeGap = 0;    // bytes between two planes
    int cutShort = 0;    // bytes the mapped length falls short of the layout
};

// The picture's bytes in a format and layout, with each plane's offset
// and row length.
struct FrameBytes {
    std::vector<uint8_t> bytes;
    int planeCount = 0;
    int offset[3] = {};
    int stride[3] = {};
};

FrameBytes LayOut(const PlanarPicture& picture, QVideoFrame::PixelFormat format, const FrameLayout& layout);

// A mappable frame of picture `number`; startTimeUs below 0: no time.
QVideoFrame MakeFrame(QVideoFrame::PixelFormat format, int width, int height, int number, int64_t startTimeUs,
                      const FrameLayout& layout = FrameLayout());

// A mappable frame of bytes laid out elsewhere (a real source's output).
QVideoFrame FrameOf(FrameBytes bytes, QVideoFrame::PixelFormat format, int width, int height, int64_t startTimeUs);

// The formats the camera path converts or repacks.
std::vector<QVideoFrame::PixelFormat> ConvertedFormats();

} // namespace videotest
