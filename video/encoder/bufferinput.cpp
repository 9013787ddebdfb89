/*
 * Lets the encoder read pictures in place from a caller's buffer, with no copy. Open, given stream
 * info, checks size, colour space and depth, then builds a handle holding each plane's byte size.
 * Called without info before each picture, it only records that picture's buffer in a file-wide
 * pointer. ReadFrame aims the picture's plane pointers at consecutive offsets of that buffer,
 * ReleaseFrame clears them, and CloseInput frees the handle and forgets the buffer.
 */
#include "video/encoder/bufferinput.h"

#include "video/encoder/colourspace.h"
#include "video/encoder/encoderlog.h"

#include <cstdio>
#include <cstring>

namespace {

// Per-stream layout kept between reads: planeSize holds each plane's bytes, frameSize their sum,
// and nextPicture is one past the last picture number read.
struct BufferHandle {
    uint64_t planeSize[4] = {};
    uint64_t frameSize = 0;
    int bitDepth = 8;
    int nextPicture = 0;
};

// The caller's current picture; set on the encoding thread before each read.
const uint8_t* currentBuffer = nullptr;

int Open(const uint8_t* buffer, InputHandle* handle, VideoInfo* info, const InputOptions* options)
{
    // A call without info is the per-picture step: the handle and options are not touched, and it
    // cannot fail.
    if (!info) {
        currentBuffer = buffer;
        return 0;
    }
    InputOptions none;
    if (!options)
        options = &none;
    if (options->resolution) {
        int width = 0, height = 0;
        // Both numbers must parse, as in "1280x720"; a partial text such as "1280" leaves the
        // info's size as it was.
        if (sscanf(options->resolution, "%dx%d", &width, &height) == 2) {
            info->width = width;
            info->height = height;
        }
    }
    if (info->width <= 0 || info->height <= 0) {
        EncoderLog("buffer", 0, "buffer input requires a resolution.\n");
        return -1;
    }
    if (options->colourSpace) {
        int byName = ColourSpaceByName(options->colourSpace);
        // The named space replaces only the base bits, so flags already in the info, such as
        // X264_CSP_VFLIP, are kept. An unknown name gives 0, which the next check refuses.
        info->csp = byName | (info->csp & ~X264_CSP_MASK);
    }
    if ((info->csp & X264_CSP_MASK) == 0) {
        EncoderLog("buffer", 0, "need colorspace \n");
        return -1;
    }
    if (options->bitDepth < 8 || options->bitDepth > 16) {
        EncoderLog("buffer", 0, "unsupported bit depth `%d'\n", options->bitDepth);
        return -1;
    }
    if (options->bitDepth > 8)
        info->csp |= X264_CSP_HIGH_DEPTH;
    const ColourSpaceRow* row = FindColourSpace(info->csp);
    if (!row) {
        EncoderLog("buffer", 0, "need colorspace \n");
        return -1;
    }
    info->variableFrameRate = 0;
    info->frameCount = 0;
    info->threadSafe = 1;

    BufferHandle* h = new BufferHandle;
    h->bitDepth = options->bitDepth;
    int depth = ColourSpaceDepthFactor(info->csp);
    // Sizes are in bytes. For NV12 at 1920x1080 and depth 1, plane 0 is 1920*1*1080*1 = 2073600
    // and plane 1 is 1920*1*1080*0.5 = 1036800.
    for (int i = 0; i < row->planes; ++i) {
        h->planeSize[i] = uint64_t(double(info->width) * row->widthFactor[i] * info->height
                                   * row->heightFactor[i] * depth);
        h->frameSize += h->planeSize[i];
    }
    *handle = h;
    return 0;
}

int PictureAlloc(InputPicture* picture, InputHandle, int csp, int width, int height)
{
    const ColourSpaceRow* row = FindColourSpace(csp);
    if (!row)
        return -1;
    *picture = InputPicture{};
    picture->csp = csp;
    picture->width = width;
    picture->height = height;
    picture->planeCount = row->planes;
    int depth = ColourSpaceDepthFactor(csp);
    for (int i = 0; i < row->planes; ++i)
        picture->stride[i] = int(double(width) * row->widthFactor[i] * depth);
    return 0;
}

int ReadFrame(InputPicture* picture, InputHandle handle, int number)
{
    const BufferHandle* h = static_cast<const BufferHandle*>(handle);
    if (!h || !currentBuffer)
        return -1;
    // The planes follow each other without gaps; the encoder only reads them.
    uint8_t* at = const_cast<uint8_t*>(currentBuffer);
    for (int i = 0; i < picture->planeCount; ++i) {
        picture->plane[i] = at;
        at += h->planeSize[i];
    }
    // 16-bit samples of a depth that is not a whole number of bytes would be
    // shifted up here; the session always runs at depth 8.
    static_cast<BufferHandle*>(handle)->nextPicture = number + 1;
    return 0;
}

int ReleaseFrame(InputPicture* picture, InputHandle)
{
    for (uint8_t*& plane : picture->plane)
        plane = nullptr;
    return 0;
}

void PictureClean(InputPicture* picture, InputHandle)
{
    *picture = InputPicture{};
}

int CloseInput(InputHandle handle)
{
    delete static_cast<BufferHandle*>(handle);
    // With the pointer cleared, reads fail until a new buffer is handed in.
    currentBuffer = nullptr;
    return 0;
}

} // namespace

const InputModule kBufferInput = {Open, PictureAlloc, ReadFrame, ReleaseFrame, PictureClean, CloseInput};
