/*
 * Bounds check shared by the conversions: a plane fits when its start lies in the block and its
 * last row ends within it.
 */
#include "video/convert/pictureplanes.h"

bool PlaneFits(const PicturePlanes& planes, const uint8_t* start, int stride, int rowBytes, int rows)
{
    if (!planes.data || !start || rows <= 0 || rowBytes <= 0 || stride < rowBytes)
        return false;
    if (start < planes.data || start > planes.data + planes.size)
        return false;
    const uint64_t offset = uint64_t(start - planes.data);
    // The sum is computed in 64 bits, so rows × stride cannot overflow.
    const uint64_t extent = uint64_t(rows - 1) * uint64_t(stride) + uint64_t(rowBytes);
    return offset + extent <= planes.size;
}
