// The byte orders of the YUV layouts the camera path and the video views
// read, named once.
#pragma once

// Packed 4:2:2, two pixels in four bytes: YUYV is Y0 U Y1 V, UYVY is U Y0 V Y1.
enum class PackedYuvOrder { Yuyv, Uyvy };
// Semi-planar 4:2:0 chroma pairs: NV12 stores U then V, NV21 V then U.
enum class ChromaOrder { Uv, Vu };
