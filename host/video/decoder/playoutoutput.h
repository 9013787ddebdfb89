// PlayoutOutput: where decoded pictures play out besides the preview, a
// DeckLink output card. The decoder opens it when the stream's size is
// known and the output device text names "Blackmagic", hands it every
// picture, and closes it when it goes. Tests give the decoder a recording
// output of their own.
//
// The program installs the capture-card layer's output at start
// (video/decklink/decklinkplayout.h); until then, and in programs that do
// not, kNoPlayout finds no card (open answers false, the rest do nothing).
#pragma once
#include <cstdint>

struct PlayoutOutput {
    // The stream's size, frames per second, the output's display name.
    bool (*open)(int width, int height, int rate, const char* device);
    // Packed NV12 (rows width bytes apart); time in 100 ns units.
    void (*put)(int width, int height, const uint8_t* luma, int64_t time100ns, const uint8_t* chroma);
    void (*close)();
};

extern const PlayoutOutput kNoPlayout;

// The output decoders made without one of their own use. Set once at start,
// before any decoder is made; null restores kNoPlayout.
void SetPlayoutOutput(const PlayoutOutput* output);
const PlayoutOutput* CurrentPlayoutOutput();
