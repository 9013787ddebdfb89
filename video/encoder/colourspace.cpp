/*
 * Looks up picture layouts in a fixed table keyed by libx264's constants.
 */
#include "video/encoder/colourspace.h"

#include <strings.h>

namespace {

// Packed 4:2:2 (YUYV, UYVY, V210) and monochrome have no row: the camera
// path converts those to NV12 before the encoder sees them.
const ColourSpaceRow kColourSpaces[] = {
    {X264_CSP_I420, "i420", 3, {1, 0.5, 0.5}, {1, 0.5, 0.5}, 2, 2},
    {X264_CSP_YV12, "yv12", 3, {1, 0.5, 0.5}, {1, 0.5, 0.5}, 2, 2},
    {X264_CSP_NV12, "nv12", 2, {1, 1}, {1, 0.5}, 2, 2},
    {X264_CSP_NV21, "nv21", 2, {1, 1}, {1, 0.5}, 2, 2},
    {X264_CSP_I422, "i422", 3, {1, 0.5, 0.5}, {1, 1, 1}, 2, 1},
    {X264_CSP_YV16, "yv16", 3, {1, 0.5, 0.5}, {1, 1, 1}, 2, 1},
    {X264_CSP_NV16, "nv16", 2, {1, 1}, {1, 1}, 2, 1},
    {X264_CSP_I444, "i444", 3, {1, 1, 1}, {1, 1, 1}, 1, 1},
    {X264_CSP_YV24, "yv24", 3, {1, 1, 1}, {1, 1, 1}, 1, 1},
    {X264_CSP_BGR, "bgr", 1, {3}, {1}, 1, 1},
    {X264_CSP_BGRA, "bgra", 1, {4}, {1}, 1, 1},
    {X264_CSP_RGB, "rgb", 1, {3}, {1}, 1, 1},
};

} // namespace

const ColourSpaceRow* FindColourSpace(int csp)
{
    // kCspOther is tested before masking, so a space carrying it has no row even when its base
    // bits match one.
    if (csp & kCspOther)
        return nullptr;
    int base = csp & X264_CSP_MASK;
    // Masking drops X264_CSP_VFLIP and X264_CSP_HIGH_DEPTH, so NV12 with HIGH_DEPTH still finds
    // the nv12 row.
    for (const ColourSpaceRow& row : kColourSpaces)
        if (row.csp == base)
            return &row;
    return nullptr;
}

int ColourSpaceByName(const char* name)
{
    if (!name)
        return 0;
    int found = 0;
    for (const ColourSpaceRow& row : kColourSpaces)
        if (strcasecmp(row.name, name) == 0 && row.csp > found)
            found = row.csp;
    return found;
}

int ColourSpaceDepthFactor(int csp)
{
    if (!FindColourSpace(csp))
        return 0;
    // For example, NV12 | X264_CSP_HIGH_DEPTH gives 2 and plain NV12 gives 1.
    return (csp & X264_CSP_HIGH_DEPTH) ? 2 : 1;
}
