/*
 * Maps a codec number to its family's RtpCoder: CodecFamilyOf gives the family, and a linear
 * search of a constant table returns that family's coder.
 */
#include "engine/rtp/coders.h"

#include "engine/base/codectable.h"

#include <iterator>

namespace {

struct FamilyCoder {
    int32_t family; // CodecFamily
    const RtpCoder* coder;
};

const FamilyCoder kFamilyCoders[] = {
    {CodecFamilyMp2, &kMp2Coder},   {CodecFamilyAac, &kAacCoder},   {CodecFamilyOpus, &kOpusCoder},
    {CodecFamilyL16, &kL16Coder},   {CodecFamilyL24, &kL24Coder},   {CodecFamilyG711, &kG711Coder},
    {CodecFamilyG722, &kG722Coder}, {CodecFamilyDide, &kDideCoder}, {CodecFamilyDideS, &kDideSCoder},
};
// The count check catches a family with no row, but not a duplicate family, where the search would
// return the first row.
static_assert(std::size(kFamilyCoders) == kCodecFamilyCount - 1, "a coder for every family but CodecFamilyNone");

} // namespace

const RtpCoder* FindRtpCoder(int32_t codec)
{
    const int32_t family = CodecFamilyOf(codec);
    for (const FamilyCoder& entry : kFamilyCoders)
        if (entry.family == family)
            return entry.coder;
    return nullptr;
}
