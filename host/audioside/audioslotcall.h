// What the audio side's slots ask of the rest of the host for each block,
// and the engine calls they make with it.
//
// Threads: any audio thread (a device's, or whichever runs the input pacer's
// steps); nothing here may block or wait on the GUI thread.
#pragma once
#include <cstdint>

struct LiveLib;

// A seam for tests: the engine calls of the buffer slots, so a test sees
// exactly the blocks, frame counts and parameters the slots hand over.
struct EngineAudioCalls {
    int32_t* (*audioIn)(LiveLib** cell, int32_t* block, int32_t frames, int32_t transmit);
    void (*audioOut)(LiveLib** cell, int32_t* block, int32_t frames);
    void (*setParam)(LiveLib** cell, int32_t code, int32_t value);
    // The frames the engine still needs for its codec frame (0: not known);
    // none: not asked.
    int32_t (*framesToFrame)(LiveLib** cell) = nullptr;
    // The air did without this many captured frames (none: not told).
    void (*skipInput)(LiveLib** cell, int32_t frames) = nullptr;
};

// The call's answer for a piece of input, and where the slots hand what the
// recording and the player's position need. The host wires it to its call
// state, player and recorder; the slots never look at those themselves.
class AudioSlotCall {
public:
    struct InputRoute {
        // Off: the piece reaches the engine (and the recording) as silence.
        bool microphoneOn = false;
        // The input goes on to the link's encoder, not only to the local
        // monitor and the meter.
        bool toLink = false;
    };
    // The one question asked for each piece of input.
    virtual InputRoute RouteInput() const = 0;
    // A processed piece of input (two-channel work block) for the
    // recording; nothing happens unless a recording runs.
    virtual void RecordInput(int32_t* block, int frames) = 0;
    // The output slot handed the device `frames` frames: a playing item's
    // position moves on.
    virtual void OutputPlayed(int frames) = 0;

protected:
    ~AudioSlotCall() = default;
};
