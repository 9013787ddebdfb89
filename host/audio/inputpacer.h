// InputPacer: between a capture device that delivers its audio in blocks of
// any size and the engine, which takes its input at the pace it is spoken.
// A microphone whose server hands over blocks of seconds (a fixed-latency
// source, a Bluetooth or USB device with a deep buffer) would otherwise put a
// second of codec frames into the send path at once, more than the encoder's
// hand-over holds. The pacer keeps every captured frame in a ring and hands
// it on at the capture rate by the monotonic clock, from a thread of its own
// or from a host's (see Threads).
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
// Surplus: a cushion that a single stall built (the device's thread held up
// once, then its blocks come evenly again) would otherwise stay for good:
// the hand-over keeps the capture rate, so the ring never runs empty again.
// The pacer watches the lowest level its ring falls to, right after each
// hand-over (the level only ever falls there), over windows of
// kShedWindowMs. Audio that never went out in a whole window was not needed
// to bridge any block of it: when that floor is above kShedAboveMs, the
// frames above kShedKeepMs are a surplus the air can do without. The window
// is twice the longest pause the pacer keeps whole: a device that delivers
// 2 s blocks every 2 s, or a Bluetooth device's 100-300 ms blocks, falls to
// its floor before each block at least once a window, so its floor is its
// cushion's leftover and nothing of it goes. A device with even blocks of up
// to kShedAboveMs (a sound card's 10-20 ms) at the capture rate holds at most
// one block at the floor and never loses a frame; one whose clock runs fast
// sheds the little it gains now and then instead of filling the ring. What
// is kept above the floor (kShedKeepMs) bridges a block later than any the
// window saw; one later still than that goes dry once and the cushion grows
// again as before.
//
// Shedding: the surplus goes from the air only, never from the recording.
// Every captured frame reaches the sink once, in order: as a Whole piece (on
// air and recorded) or as a Shed piece (recorded, kept off the air). Where
// frames are shed, the air gets a Splice in their place instead: kFadeMs of
// the shed stretch's first frames fading out into its last frames fading in,
// so the air runs on from the frame before the stretch to the frame after
// it without a step. The pacer sheds in silence where it can: once the air
// has been quiet (every sample below kQuietPeak) for kQuietLeadMs, it sheds
// the quiet frames at the front of its ring, up to the surplus, but for the
// last kQuietMarginMs before the next sound. A surplus above kAirAllowanceMs
// is not left to wait for a pause: what is above it is shed at once, sound
// or not, so the air is never later than that behind the cushion. (A stall
// leaves a surplus of about twice its length: the frames it held up, and as
// much again of cushion against the next one.) Counters say how much the
// air did without, and how much of it went at once over the allowance.
//
// Threads
// - Producer (the device's thread): Push. Never blocks; a ring
//   that is full (some seconds ahead of the hand-over) takes what fits. It
//   posts the pacer's semaphore (or its host's wake) when the pacer sleeps
//   for want of frames.
// - Consumer: the sink, from Start until Stop, on the pacer's own thread,
//   or on a host's. A host is a thread that wakes for what the pacer hands
//   on anyway (the engine's encoder thread, which encodes each codec frame
//   the sink passes it): it runs the pacer's steps itself, sleeping until
//   the time the step returns or its wake, so the frame is handed on and
//   encoded by one thread waking at its time instead of two. The frames
//   and their times are the same either way. Meanwhile the own thread
//   sleeps until the host hands back. A lock keeps one step at a time; a
//   step that finds it taken (Start or Stop changing the run, or the other
//   thread's step as they change hands) does not wait but asks to be run
//   again a millisecond later.
// - GUI thread: Start, Stop (which joins the thread).
// The ring's two positions and the pacer's want of frames are the only
// shared state (SPSC atomics). A splice is made in the consumer's own buffer
// before the shed frames' slots are handed back to the producer.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <semaphore.h>
#include <thread>

class InputPacer {
public:
    // What a piece handed to the sink is for.
    enum class Piece {
        Whole,  // captured frames for the air and the recording
        Shed,   // captured frames for the recording only
        Splice, // made frames for the air only, in place of a shed stretch
    };
    // Gets `frames` frames in `block` (the pacer's own buffer, which the sink
    // may overwrite); at most kPieceFrames a call. Returns the frames it
    // wants in one piece next (0: no wish), e.g. what completes its next
    // codec frame: the pacer hands on again once that many are due. Only
    // the answers to pieces for the air count.
    using Sink = std::function<int(int32_t* block, int frames, Piece piece)>;

    static constexpr int kPieceFrames = 4096;
    static constexpr int kRingSeconds = 8;
    static constexpr int kPassMs = 5;
    static constexpr int kMaxCushionMs = 500;
    // Twice the 2 s between a deep-buffered device's blocks: every window
    // holds the low point before at least one of them, late ones included.
    static constexpr int kShedWindowMs = 4000;
    // An even device holds up to a block and its sink's piece in the ring at
    // its floor; 40 ms is above a sound card's block at any piece boundary.
    static constexpr int kShedAboveMs = 40;
    // A codec frame's worth kept over the floor, for a block later than any
    // the window saw.
    static constexpr int kShedKeepMs = 20;
    // The splice: long enough that it is not heard as a click, short enough
    // that the two sides' unlike phases are not heard as a beat.
    static constexpr int kFadeMs = 5;
    // The delay a surplus may add to the air while it waits for a pause.
    // With the codec's frame, the network and the studio's jitter buffer on
    // top, the reporter's voice stays within the 400 ms one-way delay that
    // ITU-T G.114 gives as the most a conversation is planned for.
    static constexpr int kAirAllowanceMs = 150;
    // Silence: -50 dBFS of the 32-bit full scale, above a quiet room through
    // a microphone and below any speech or programme.
    static constexpr int32_t kQuietPeak = 6790940;
    // The air is in a pause, not in the closure of a plosive, once it has
    // been quiet this long; the last frames of a pause before the next sound
    // stay, so its onset is never touched.
    static constexpr int kQuietLeadMs = 50;
    static constexpr int kQuietMarginMs = 20;
    static_assert(kShedKeepMs + kAirAllowanceMs >= kFadeMs, "a cut's splice reads frames the ring keeps");
    static_assert(kShedAboveMs > kShedKeepMs, "a surplus is something");

    // The pacer's time: the monotonic clock unless a test hands in one it
    // moves itself. With such a clock the pacer sleeps until a post (a
    // push it waits for, Wake, Stop), never until a time, and first tells
    // the clock when it would wake by itself (0: only for a push). Both are
    // called from the pacer's thread only.
    class Clock {
    public:
        virtual ~Clock() = default;
        virtual int64_t NowNs() = 0;
        virtual void Sleeping(int64_t untilNs) = 0;
    };

    InputPacer();
    ~InputPacer();
    InputPacer(const InputPacer&) = delete;
    InputPacer& operator=(const InputPacer&) = delete;

    // Empties the ring and starts the thread; false when the rate is not
    // positive or the thread cannot start. `clock` (which outlives the run)
    // replaces the monotonic clock.
    bool Start(int rate, Sink sink, Clock* clock = nullptr);
    // Ends and joins the thread; frames still waiting are dropped.
    void Stop();
    bool Running() const { return thread_.joinable(); }

    // Producer: queues `frames` frames; returns the frames taken.
    int Push(const int32_t* block, int frames);

    // Frames waiting (any thread; a snapshot).
    int64_t Waiting() const;
    // Since Start (any thread): the frames the air did without (shed less
    // the splices in their place), those of them cut at once beyond the
    // allowance, sound or not (the others were quiet), and the runs that
    // went dry with frames due.
    int64_t ShedFrames() const { return shedFrames_.load(std::memory_order_relaxed); }
    int64_t CutFrames() const { return cutFrames_.load(std::memory_order_relaxed); }
    int64_t DryRuns() const { return dryRuns_.load(std::memory_order_relaxed); }
    // Has the pacer look at its clock again (for a clock of the caller's).
    void Wake() { sem_post(&wake_); }

    // How a push wakes a host that sleeps for want of frames (any thread;
    // set before the first Start).
    void SetHostWake(std::function<void()> wake);
    // On the host's thread: it runs the steps from now on (true), or hands
    // them back to the pacer's own thread (false). Lasts across Stop and
    // Start.
    void Hosted(bool on);
    // One step of the consumer: hands on what is due (the sink runs on the
    // caller's thread) and returns when the next step is due, in ns of the
    // pacer's clock (the monotonic one unless a test's), or 0: at the next
    // wake. A step of a stopped pacer does nothing and returns 0; one that
    // finds another step or Start or Stop in progress does nothing and asks
    // for a step a millisecond later on the monotonic clock.
    int64_t Step();

private:
    void Run();
    // Hands on `frames` frames for the air: a pending splice first, then the
    // ring's; returns the sink's wish for the next piece (consumer only).
    int HandOver(int64_t frames);
    // Sleeps until a post (deadlineNs 0) or until deadlineNs on the
    // monotonic clock, whichever is first.
    void Sleep(int64_t deadlineNs);
    int64_t Now() const;
    // Sheds `frames` frames from the front of the ring to the recording and
    // makes the splice of `fade` frames that the air gets instead (frames >
    // fade; consumer only).
    void Shed(int64_t frames, int fade);
    // The quiet frames at the front of the ring, counted up to `most`.
    int64_t QuietAhead(int64_t most) const;
    // Keeps count of the quiet frames the air got last.
    void CountQuiet(const int32_t* block, int frames);

    int rate_ = 0;
    int64_t capacity_ = 0; // frames, a power of two
    std::unique_ptr<int32_t[]> ring_;
    std::unique_ptr<int32_t[]> piece_;  // consumer's
    std::unique_ptr<int32_t[]> splice_; // consumer's: kPieceFrames frames
    int spliceFrames_ = 0; // of splice_, made by the last shed
    int spliceDone_ = 0;   // of them, handed on
    int64_t quietOnAir_ = 0; // the quiet frames the air got last, in a row
    // The consumer's run between steps.
    struct RunState {
        bool inRun = false;
        int64_t runStartNs = 0;
        int64_t runFrames = 0; // handed over since the run started, at pace
        int64_t dryNs = 0;     // when the last run went dry (0: none yet)
        int64_t cushionNs = 0; // the longest a block has come late so far
        int64_t want = 0;      // the next piece, as the sink wished (0: a pass)
        // The surplus: the lowest level after a hand-over over the window
        // (-1: none yet), and when the window began.
        bool inWindow = false;
        int64_t windowStartNs = 0;
        int64_t floor = -1;
        int64_t surplus = 0; // found by the last window, not yet shed
    };
    RunState run_;
    // Held by each step (tried, never waited for), and by Start and Stop
    // while they change the run.
    std::mutex stepLock_;
    bool active_ = false; // under stepLock_: started and not stopped
    std::atomic<bool> hosted_{false};
    std::function<void()> hostWake_;
    Sink sink_;
    std::atomic<int64_t> written_{0}; // frames ever pushed (producer)
    std::atomic<int64_t> read_{0};    // frames ever handed over (consumer)
    // Posted by a push while the pacer sleeps for want of frames (hungry_),
    // and by Stop.
    sem_t wake_;
    std::atomic<bool> hungry_{false};
    std::atomic<bool> stopping_{false};
    std::atomic<int64_t> shedFrames_{0};      // written by the consumer
    std::atomic<int64_t> cutFrames_{0};       // written by the consumer
    std::atomic<int64_t> dryRuns_{0};         // written by the consumer
    Clock* clock_ = nullptr;
    std::thread thread_;
};
