// InputPacer: between a capture device that delivers its audio in blocks of
// any size and the engine, which takes its input at the pace it is spoken.
// A microphone whose server hands over blocks of seconds (a fixed-latency
// source, a Bluetooth or USB device with a deep buffer) would otherwise put a
// second of codec frames into the send path at once, more than the encoder's
// hand-over holds. The pacer keeps every captured frame in a ring and hands
// it on from a thread of its own at the capture rate by the monotonic clock.
//
// Frames are the engine's: interleaved two-channel 32-bit samples.
//
// Pace: a run starts when frames wait and the ring was empty; from then on
// the frames due are the elapsed time times the rate. The thread sleeps
// until the frames the sink asked for next are due (kPassMs worth when it
// did not say), and with nothing in the ring until the producer pushes: it
// wakes only to hand something on. When the ring runs
// empty the run ends and the next frames start a new one, so a late block
// never comes out as a burst. A device whose blocks come irregularly makes
// the pacer go dry; it then keeps a cushion as long as the longest wait it
// saw (at most kMaxCushionMs), by starting each later run that much later.
//
// Threads
// - Producer (the device's thread): Push. Never blocks; a ring
//   that is full (some seconds ahead of the hand-over) takes what fits. It
//   posts the pacer's semaphore when the pacer sleeps for want of frames.
// - Consumer (the pacer's own thread): the sink, from Start until Stop.
// - GUI thread: Start, Stop (which joins the thread).
// The ring's two positions and the pacer's want of frames are the only
// shared state (SPSC atomics).
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <semaphore.h>
#include <thread>

class InputPacer {
public:
    // Gets `frames` frames in `block` (the pacer's own buffer, which the sink
    // may overwrite); at most kPieceFrames a call. Returns the frames it
    // wants in one piece next (0: no wish), e.g. what completes its next
    // codec frame: the pacer hands on again once that many are due.
    using Sink = std::function<int(int32_t* block, int frames)>;

    static constexpr int kPieceFrames = 4096;
    static constexpr int kRingSeconds = 8;
    static constexpr int kPassMs = 5;
    static constexpr int kMaxCushionMs = 500;

    InputPacer();
    ~InputPacer();
    InputPacer(const InputPacer&) = delete;
    InputPacer& operator=(const InputPacer&) = delete;

    // Empties the ring and starts the thread; false when the rate is not
    // positive or the thread cannot start.
    bool Start(int rate, Sink sink);
    // Ends and joins the thread; frames still waiting are dropped.
    void Stop();
    bool Running() const { return thread_.joinable(); }

    // Producer: queues `frames` frames; returns the frames taken.
    int Push(const int32_t* block, int frames);

    // Frames waiting (any thread; a snapshot).
    int64_t Waiting() const;

private:
    void Run();
    // Frames handed on; returns the sink's wish for the next piece.
    int HandOver(int64_t frames);
    // Sleeps until a post (deadlineNs 0) or until deadlineNs on the
    // monotonic clock, whichever is first.
    void Sleep(int64_t deadlineNs);

    int rate_ = 0;
    int64_t capacity_ = 0; // frames, a power of two
    std::unique_ptr<int32_t[]> ring_;
    std::unique_ptr<int32_t[]> piece_; // consumer's
    Sink sink_;
    std::atomic<int64_t> written_{0}; // frames ever pushed (producer)
    std::atomic<int64_t> read_{0};    // frames ever handed over (consumer)
    // Posted by a push while the pacer sleeps for want of frames (hungry_),
    // and by Stop.
    sem_t wake_;
    std::atomic<bool> hungry_{false};
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};
