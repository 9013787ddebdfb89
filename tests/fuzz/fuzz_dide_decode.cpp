// Hostile payloads for the engine's own decoders: DIDE (all members), G.722
// and G.711. The first byte picks the decoder and, in its high bits, how much
// output room the receive path offers; the rest is the payload. Every call
// must stay inside the payload and the output buffer, decode whole blocks
// only, and keep its output within the decoder's range.
#include "engine/codecs/dide.h"
#include "engine/codecs/g711.h"
#include "engine/codecs/g722.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

constexpr int32_t kGuard = 0x5A5A5A5A;

void FuzzDide(int32_t member, const uint8_t* payload, int32_t length, int32_t roomBlocks)
{
    DideDecoder* decoder = nullptr;
    switch (member) {
    case DideMono16: decoder = DideDecoderCreate(1, 16); break;
    case DideStereo16: decoder = DideDecoderCreate(2, 16); break;
    case DideMono24: decoder = DideDecoderCreate(1, 24); break;
    case DideStereo24: decoder = DideDecoderCreate(2, 24); break;
    default: decoder = DideSDecoderCreate(); break;
    }
    int32_t blockSamples = decoder->blockFrames * decoder->channels;
    int32_t blocks = length / decoder->blockBytes;
    int32_t fit = blocks < roomBlocks ? blocks : roomBlocks;
    int32_t capacity = roomBlocks * blockSamples;
    // Decoding twice carries the filter state from one payload to the next.
    for (int pass = 0; pass < 2; ++pass) {
        int32_t frames;
        if (member == DideMono24 || member == DideStereo24) {
            std::vector<int32_t> out(capacity + 1, kGuard);
            frames = DideDecode24(payload, length, out.data(), capacity, decoder);
            Check(out[capacity] == kGuard);
            for (int32_t i = 0; i < frames * decoder->channels; ++i)
                Check(out[i] <= 0x7FFF000 && out[i] >= -0x7FFF000);
        } else {
            std::vector<int16_t> out(capacity + 1, 0x5A5A);
            frames = member == DideS ? DideSDecode(payload, length, out.data(), capacity, decoder)
                                     : DideDecode16(payload, length, out.data(), capacity, decoder);
            Check(out[capacity] == 0x5A5A);
        }
        Check(frames == fit * decoder->blockFrames);
    }
    DideDecoderFree(decoder);
}

void FuzzG7xx(int32_t which, const uint8_t* payload, int32_t length, int32_t room)
{
    std::vector<int32_t> out(room + 1, kGuard);
    if (which == 0) {
        G722Decoder* decoder = G722DecoderCreate();
        int32_t n = G722Decode(decoder, payload, length, out.data(), room);
        Check(n == (length < room / 2 ? length : room / 2) * 2);
        for (int32_t i = 0; i < n; ++i)
            Check((out[i] & 0x1FFFF) == 0);
        G722DecoderFree(decoder);
    } else {
        int32_t n = G711Decode(payload, length, out.data(), room, which == 1 ? G711ALaw : G711MuLaw);
        Check(n == (length < room ? length : room));
    }
    Check(out[room] == kGuard);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 4096)
        return 0;
    int32_t selector = data[0] & 0x07;
    int32_t room = data[0] >> 3; // 0..31
    // The payload in a buffer of its own exact size, so any read past it is seen.
    int32_t length = int32_t(size - 1);
    std::vector<uint8_t> payload(data + 1, data + size);
    const uint8_t* bytes = length > 0 ? payload.data() : data; // never null
    if (selector <= DideS)
        FuzzDide(selector, bytes, length, room);
    else
        FuzzG7xx(selector - 5, bytes, length, room * 64);
    return 0;
}
