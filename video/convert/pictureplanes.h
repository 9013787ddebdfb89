// PicturePlanes: a captured picture as the capture side maps it: one block
// of memory (start and size) and up to three planes inside it, each with its
// own row length in bytes. Every conversion of the camera path checks the
// planes against the block before it reads a byte: a device may pad rows,
// and a mapped buffer may be shorter than its format promises.
#pragma once
#include <cstddef>
#include <cstdint>

struct PicturePlanes {
    const uint8_t* data = nullptr; // the mapped block
    size_t size = 0;               // its length in bytes
    int planeCount = 0;
    const uint8_t* plane[3] = {};
    int bytesPerLine[3] = {};
};

// True when `rows` rows of `rowBytes` bytes, `stride` apart from `start`,
// lie inside the block (the last row needs only rowBytes).
bool PlaneFits(const PicturePlanes& planes, const uint8_t* start, int stride, int rowBytes, int rows);
