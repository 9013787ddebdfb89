// The encoder thread: the slow encoders (MP2, AAC, G.722, Opus) run here
// instead of on the audio input thread. The input thread hands complete
// codec frames at the network rate (converted there when the input runs at
// another rate) over through InputBlockPool, a 16-slot single-producer
// single-consumer ring of 32 KiB blocks, and wakes the thread with a post of
// a semaphore for each block (a post is a lock-free counter: it enters the
// kernel only while the thread sleeps). The thread runs EncodeFrame on each
// block and sleeps only while the pool is empty, so a packet leaves as soon
// as its frame is in, not at the thread's next look. With a pacing set (the
// host's input pacer), the thread is that input thread too: it runs the
// pacer's steps, which hand on through the engine's audio entry what falls
// due, and also wakes when the next is due.
//
// Process-wide (one engine per process). Start and stop run on the GUI
// thread, and only while no producer is inside EncoderThreadQueue (the
// engine quiesces its audio entry points around every rebuild).
#pragma once
#include "engine/base/enginesettings.h"
#include "engine/rtp/sender.h"

#include <cstdint>

constexpr int kInputPoolSlots = 16;

// For a codec that encodes on the thread: remembers the sender, empties the
// pool and makes sure the thread runs; true when it does. For any other codec:
// stops the thread (as EncoderThreadStop) and returns false.
bool EncoderThreadStart(Sender* sender, const EngineSettings* settings);
// Clears the run flag, wakes and joins the thread, forgets the sender,
// empties the pool.
void EncoderThreadStop();
bool EncoderThreadRunning();

// Producer (audio input thread): copies one block of `count` samples into
// the next slot and wakes the thread; never waits. Returns false when the block was dropped: the thread does not
// run, the block does not fit a slot, or the pool is full (the encoder thread
// lags 15 blocks behind; no slot it may be reading is overwritten).
bool EncoderThreadQueue(const int32_t* samples, int32_t count);

// Producer (audio input thread): after the blocks queued so far, the air did
// without `inputFrames` captured frames; the thread steps the sender's
// timestamp over them in their place (SenderSkipInput). False when it was
// dropped, as a block.
bool EncoderThreadQueueSkip(int32_t inputFrames);

// Input the thread paces itself: the host's input pacer, whose steps hand
// the frames that are due through the engine's audio entry (which queues
// them here) and say when the next is due. While a pacing is set, the
// thread steps it at each wake and sleeps until the time the step returns
// (or a post), so a frame falls due, is handed on and encoded on this one
// thread at its time: no other thread wakes only to post it here.
struct EncoderThreadPacing {
    void* context;
    // On the thread: takes the steps over (true) or hands them back (false),
    // when it starts or first sees the pacing and before it ends.
    void (*host)(void* context, bool on);
    // On the thread: one step; returns when the next is due on the
    // monotonic clock in ns, 0: at the next post.
    int64_t (*step)(void* context);
};
// GUI thread: the thread takes it at its next wake. Null removes it, which
// may only happen while the thread does not run (after EncoderThreadStop or
// the engine's end).
void EncoderThreadSetPacing(const EncoderThreadPacing* pacing);
// Any thread: wakes the thread (a pacing's push for a host that waits for
// frames); a post is a lock-free counter, as for a block.
void EncoderThreadWake();

// Blocks dropped because the pool was full, since the program started.
uint32_t EncoderThreadDroppedBlocks();
// Blocks waiting in the pool (for tests and traces).
int32_t EncoderThreadPending();
