// The picture layouts the "buffer" input can point into: for each libx264
// colour space, its planes and each plane's size against the picture.
// Rows are keyed by libx264's own X264_CSP_* constants, never by bare
// numbers: the numbering moved between library versions (4 was NV21 and is
// now NV12), and a literal table would garble every picture.
#pragma once
#include <cstdint>

extern "C" {
#include <x264.h>
}

// A colour space the table does not describe (beside the library's flags
// X264_CSP_VFLIP and X264_CSP_HIGH_DEPTH).
constexpr int kCspOther = 0x4000;

struct ColourSpaceRow {
    int csp;             // X264_CSP_*; 0 marks an empty row
    const char* name;
    int planes;
    double widthFactor[4];  // each plane's width against the picture's
    double heightFactor[4];
    int widthMultiple;   // the picture's width and height must be multiples of these
    int heightMultiple;
};

// The row of a colour space (flags ignored), or null when it has none.
const ColourSpaceRow* FindColourSpace(int csp);
// The colour space of a name ("nv12", any case), searched from the highest
// constant down; 0 when no row has that name.
int ColourSpaceByName(const char* name);
// Bytes per sample: 2 with X264_CSP_HIGH_DEPTH, 1 otherwise, 0 for
// kCspOther or a colour space without a row.
int ColourSpaceDepthFactor(int csp);
