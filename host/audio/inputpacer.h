// InputPacer: between a capture device that delivers its audio in blocks of
// any size and the engine, which takes its input at the pace it is spoken.
// A microphone whose server hands over blocks of seconds (a fixed-latency
// source, a Bluetooth or USB device with a deep buffer) would otherwise put a
// second of codec frames into the send path at once, more than the encoder's
// hand-over holds. The pacer keeps every captured frame in a ring and hands
// it on at the capture rate by the monotonic clock.
//
// Frames are the engine's: interleaved two-channel 32-bit samples.
//
// Even devices: a sound card, or the toolkit's reads of the sound server,
// delivers its audio as it is captured, a period (10 to 40 ms) at a time.
// Pacing such a device only delays it: its frames were captured by the time
// they come. The pacer keeps count of how far the device runs ahead of the
// clock (a bucket that fills with every push and drains at the capture
// rate) and how much comes in one delivery (pushes back to back); a device
// that has delivered kProvenMs of audio with neither above kEvenMs is even,
// and from then on every frame is handed on as it comes, on the producer's
// own thread, so no thread wakes only to wake the next. A delivery that then
// runs further ahead is the catch-up after a hold-up of the machine (the
// producer's thread or the sound server held up), not the device's way: up
// to kCatchUpMs of it goes on at once too. A longer catch-up, or a delivery
// that runs ahead before the device has proven even (a deep-buffered
// device's burst), is paced as follows until the device proves even again;
// what waits then goes at once, its newest kCatchUpMs on air and the older
// rest to the recording only (spliced on air, as below).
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
//   that is full (some seconds ahead of the hand-over) takes what fits.
// - Consumer, one at a time: whoever holds the hand-over. The producer takes
//   it in Push while nobody holds it and hands on what is due there and
//   then; when frames stay that are not due yet it passes the hand-over to
//   the pacer's own thread (and posts its semaphore), which keeps it until
//   its ring runs empty. The sink is called by the consumer.
// - GUI thread: Start, Stop (which joins the thread; no Push runs then).
// The ring's two positions, the frames due at once, and who holds the
// hand-over are the only shared state (SPSC atomics; the hand-over passes
// through one sequentially consistent atomic, so each holder sees what the
// last one left). A splice is made in the consumer's own buffer before the
// shed frames' slots are handed back to the producer.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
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
    // The most an even device delivers ahead of the clock: its period (a
    // sound card's 10-20 ms, the toolkit's reads of 20-40 ms) and the
    // scheduling jitter of the thread that reads it. A deep-buffered
    // device's block (100 ms to seconds) is more.
    static constexpr int kEvenMs = 80;
    // The audio a device delivers within kEvenMs of the clock before it is
    // taken for an even one: a few dozen periods of a sound card, more than
    // any burst of a deep-buffered device holds in one piece.
    static constexpr int kProvenMs = 500;
    // The most a hold-up's catch-up puts into the send path at once: 15 codec
    // frames of 10 ms, what the encoder's hand-over holds.
    static constexpr int kCatchUpMs = 150;
    // Pushes this close are one delivery: a toolkit's read hands over what
    // the server held a block at a time, back to back.
    static constexpr int kDeliveryGapUs = 2000;
    static_assert(kShedKeepMs + kAirAllowanceMs >= kFadeMs, "a cut's splice reads frames the ring keeps");
    static_assert(kShedAboveMs > kShedKeepMs, "a surplus is something");
    static_assert(kEvenMs < kCatchUpMs, "an even delivery goes on air whole");

    // The pacer's time: the monotonic clock unless a test hands in one it
    // moves itself. With such a clock the pacer sleeps until a post (a
    // push it waits for, Wake, Stop), never until a time, and first tells
    // the clock when it would wake by itself (0: only for a push), having
    // read the clock since it last woke. Sleeping is called from the pacer's
    // thread only, NowNs from it and from Push.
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

    // Producer: queues `frames` frames, and hands on what is due now when
    // nobody else holds the hand-over; returns the frames taken.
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

private:
    // Who holds the hand-over (the consumer's side).
    enum Holder : int { kNobody = 0, kProducer = 1, kThread = 2 };
    // What a consumer's step leaves to do: step again at once, nothing
    // until the next push (the ring is empty), or a time to step again at.
    static constexpr int64_t kStepAgain = -1;
    static constexpr int64_t kRingEmpty = 0;

    void Run();
    // One step of the consumer at `now` (consumer only).
    int64_t Step(int64_t now);
    // Steps until the consumer has nothing to do at once; returns when to
    // step again (kRingEmpty: nothing waits and no run is on, so the next
    // push looks again).
    int64_t Consume(int64_t now);
    // Producer: the bucket of how far the device runs ahead of the clock,
    // with `frames` more just come at `now`; true when the frames are due at
    // once (the device has proven even).
    bool Deliver(int64_t now, int64_t frames);
    // Frames due at once go: all but the newest allowance of them from the
    // air (consumer only).
    void Release(int64_t frames);
    // Hands on `frames` frames for the air: a pending splice first, then the
    // ring's; returns the sink's wish for the next piece (consumer only).
    int HandOver(int64_t frames);
    // Sheds `frames` frames from the air (they go to the recording) with a
    // splice in their place; counts them, at once over the allowance when
    // `cut` (consumer only).
    void ShedFromAir(int64_t frames, bool cut);
    // Ends the run as one that went dry (consumer only).
    void RunDry();
    // A surplus and a pause on air: the quiet frames ahead go, but for the
    // margin before the next sound (one splice at a time). Returns the
    // frames the ring gave (consumer only).
    int64_t ShedQuiet(int64_t waiting);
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
    Sink sink_;
    std::atomic<int64_t> written_{0}; // frames ever pushed (producer)
    std::atomic<int64_t> read_{0};    // frames ever handed over (consumer)
    // Frames (of written_) up to which everything is due at once: set by the
    // producer for a device that has proven even, 0 before.
    std::atomic<int64_t> releasedTo_{0};
    std::atomic<int> holder_{kNobody};
    // Posted when the producer passes the hand-over to the thread, when it
    // releases frames while the thread holds it, and by Stop.
    sem_t wake_;
    std::atomic<bool> stopping_{false};

    // The producer's: the bucket of frames delivered ahead of the clock, the
    // last push (when the bucket was last drained), the frames of the
    // delivery it belongs to, and the frames delivered since the device last
    // ran more than kEvenMs ahead.
    int64_t bucket_ = 0;
    int64_t lastPushNs_ = -1;
    int64_t deliveryFrames_ = 0;
    int64_t evenFrames_ = 0;

    // The consumer's (see Step).
    int passFrames_ = 1;
    int leastFrames_ = 1;
    int fade_ = 1;
    bool inRun_ = false;
    int64_t runStartNs_ = 0;
    int64_t runFrames_ = 0; // handed over since the run started, at pace
    int64_t dryNs_ = 0;     // when the last run went dry (0: none yet)
    int64_t cushionNs_ = 0; // the longest a block has come late so far
    int64_t want_ = 1;      // the next piece, as the sink wished
    bool inWindow_ = false;
    int64_t windowStartNs_ = 0;
    int64_t floor_ = -1;  // the lowest level after a hand-over in the window (-1: none yet)
    int64_t surplus_ = 0; // found by the last window, not yet shed
    std::atomic<int64_t> shedFrames_{0};      // written by the consumer
    std::atomic<int64_t> cutFrames_{0};       // written by the consumer
    std::atomic<int64_t> dryRuns_{0};         // written by the consumer
    Clock* clock_ = nullptr;
    std::thread thread_;
};
