// PlayoutOutput: where decoded pictures play out besides the preview, a
// DeckLink output card. The decoder opens it when the stream's size is
// known and the output device text names "Blackmagic", hands it every
// picture, and its owner closes it. Tests give the decoder a recording
// output of their own.
//
// kDeckLinkPlayout is the DeckLink layer's output; until that layer is part
// of the program it finds no card (open answers false, the rest do nothing).
#pragma once
#include <cstdint>

struct PlayoutOutput {
    // The stream's size, frames per second, the output's display name.
    bool (*open)(int width, int height, int rate, const char* device);
    // Packed NV12 (rows width bytes apart); time in 100 ns units.
    void (*put)(int width, int height, const uint8_t* luma, int64_t time100ns, const uint8_t* chroma);
    void (*close)();
};

extern const PlayoutOutput kDeckLinkPlayout;
