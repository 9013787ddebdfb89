// The engine's audio paths behind LiveLibAudioIn and LiveLibAudioOut, and
// the pieces of them the engine's own files and tests call directly.
//
// Input path (input device thread): send processing, file playback in place
// of the microphone, send meter, local-monitor ring, send delay line, the
// hand-over to the encoder, and the recording mix of the received audio.
// Output path (output device thread): local monitor from its ring, received
// blocks mixed over it with their gains through the output limiter, the
// return ring that the recording mix reads.
#pragma once
#include "engine/instance/livelib_internal.h"
#include "engine/rtp/decodedpool.h"

#include <cstdint>

// Blocks above this many frames are cut to it: the rings hold 16384 frames
// and their position tests need a block well below half of that.
constexpr int32_t kMaxAudioBlockFrames = 8192;

// Output thread: takes the decoded blocks waiting for the output path
// (TakeDecodedBlocks) while it plays `period`, and accepts each; returns their
// number.
int32_t CollectDecodedBlocks(LiveLib* lib, OutputPeriod* period, PumpKind kind = PumpNeeded);
// Output thread: one decoded block (outputChannels per frame) into the block
// ring, the return ring (through the return gains with recording mode 3) and
// the receive meter. A block that finds the ring full is released unplayed.
void AcceptDecodedBlock(LiveLib* lib, DecodedBlock* block);
