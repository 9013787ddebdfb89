// InputPacer: between a capture device that delivers its audio in blocks of
// any size and the engine, which takes its input at the pace it is spoken.
// A microphone whose server hands over blocks of seconds (a fixed-latency
// source, a Bluetooth or USB device with a deep buffer, a program that was
// stopped and goes on) would otherwise put a second of codec frames into the
// send path at once, more than the encoder's hand-over holds. The pacer keeps
// every captured frame in a ring and hands it on from a thread of its own or
// from a host's (see Threads).
//
// Frames are the engine's: interleaved two-channel 32-bit samples.
//
// The air comes first: a reporter would rather lose a moment than talk
// seconds behind. But a device that regularly delivers seconds at once is
// heard whole, seconds behind: that delay is the device's, and none of its
// frames can go sooner. So the pacer tells what a device delivers steadily
// from a one-off backlog (the device's thread or the program held up, a
// program stopped with its lid closed and continued) and sheds only the
// backlog.
//
// Capture times: frames are captured one after the other, so the newest
// frame seen was captured no later than now and no later than the one
// before it plus the frames since. After a wait longer than the device's
// pattern allows (kStaleMs, or twice its span), that second bound holds the
// estimate until the blocks have come at the capture rate for kSteadyMs, and
// for any block later than the pattern has them: a backlog let go in
// fragments is known as old however it is cut up. The
// age of a waiting frame follows from the newest's by the frames between.
//
// The pattern: each delivery (the frames a look finds, and those that follow
// them faster than the rate, a server's fragments let go one after the
// other) has a span, how old its first frame is
// when it comes: a sound card's 10-20 ms, a fixed-latency source's 42 ms or
// two seconds, a backlog's all of its age. The device's span is the second
// longest of its last kPatternDeliveries deliveries, so one outlier (the
// backlog itself) never counts. Likewise its lateness: how long after the
// pace line ran out each late delivery came, the longest of the last
// kPatternDeliveries unless it stands out from the rest by more than kCutMs
// (a stall), at most kMaxCushionMs. What the air keeps is the span, the
// lateness and the sink's piece. A block late by the lateness is taken as
// captured when it came, and a block on time after it finds its frames that
// much older: the ages the pacer sees vary by twice the lateness, and a
// frame older than the keep by that and kCutMs more is backlog.
//
// Pace: what a delivery brings goes on as soon as it completes the piece the
// sink asked for (its next codec frame; kPassMs worth when it did not say),
// unless the hand-over would get ahead of the capture rate by more than the
// lead: kLeadMs for a device whose span is within it (its blocks go on as
// they come, which is all the delay their size makes), kPacedLeadMs for one
// of longer blocks (and until the pattern is known), whose frames go out at
// the rate so the studio hears an even stream. A delivery that finds the ring empty starts a new run at the
// rate; one that came after the pace line ran out starts it the lateness
// less the lead later, so that a device of long blocks that come a little
// late runs on without a break.
//
// Backlog: audio older than that goes from the air at once, all but the
// newest keep's worth (and the rest of its delivery as it comes, down to
// the keep and kTrimMs), and is counted as a gap, which
// the host tells the reporter. A stall had the air wait for its length
// already; what it held back goes, so the air goes on live again at once.
// A smaller delay, more than kTrimMs over what the ages vary by, that
// stays for kHeldMs (a device of long blocks whose clock runs a little
// fast) goes in a pause, or after kPauseWaitMs without one. Nothing
// is judged until kLeastDeliveries have come: a device's first block may be
// its steady one.
//
// Shedding: the backlog goes from the air only, never from the recording.
// Every captured frame reaches the sink once, in order: as a Whole piece (on
// air and recorded) or as a Shed piece (recorded, kept off the air). Where
// frames are shed, the air gets a Splice in their place instead: kFadeMs of
// the shed stretch's first frames fading out into its last frames fading
// in, so the air runs on from the frame before the stretch to the frame
// after it without a step. In a pause (the air quiet, every sample below
// kQuietPeak, for kQuietLeadMs) the quiet frames at the front of the ring
// go, but for the last kQuietMarginMs before the next sound. The hand-over
// takes only frames whose age the step has judged: a block pushed while a
// step runs waits for the next look, so a stopped program's backlog arriving
// in fragments never slips onto the air. Counters say how much the air did
// without, how much of it went with sound, and the gaps.
//
// Threads
// - Producer (the device's thread): Push. Never blocks; a ring
//   that is full (some seconds ahead of the hand-over) takes what fits. It
//   posts the pacer's semaphore (or its host's wake) when the pacer sleeps
//   for want of frames and the push completes the piece it waits for.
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
    // How far ahead of the capture rate a run may hand on at once: above a
    // toolkit timer's burst of blocks (40-70 ms), within the encoder's
    // hand-over (16 codec frames).
    static constexpr int kLeadMs = 100;
    // The lead for a device of longer blocks: a codec frame, so the stream
    // to the studio stays even.
    static constexpr int kPacedLeadMs = 20;
    // The deliveries the pattern is learnt from, and the fewest it is
    // judged by.
    static constexpr int kPatternDeliveries = 8;
    static constexpr int kLeastDeliveries = 3;
    // The most lateness the pacer waits for at the start of a run.
    static constexpr int kMaxCushionMs = 500;
    // A delay over the keep beyond this is backlog and goes at once: above
    // a loaded machine's jitter of a timer, below what is heard as late.
    static constexpr int kCutMs = 60;
    // A smaller delay over the keep that stays this long (never needed to
    // bridge a block meanwhile) goes too: in a pause within kPauseWaitMs,
    // else spliced. Found and gone within a second.
    static constexpr int kTrimMs = 10;
    static constexpr int kHeldMs = 400;
    static constexpr int kPauseWaitMs = 200;
    // A wait longer than this (and than twice the device's span) is no part
    // of the pattern: the frames after it may be old.
    static constexpr int kStaleMs = 500;
    // Blocks at the capture rate for this long: the newest frame is now.
    static constexpr int kSteadyMs = 300;
    // The splice: long enough that it is not heard as a click, short enough
    // that the two sides' unlike phases are not heard as a beat.
    static constexpr int kFadeMs = 5;
    // Silence: -50 dBFS of the 32-bit full scale, above a quiet room through
    // a microphone and below any speech or programme.
    static constexpr int32_t kQuietPeak = 6790940;
    // The air is in a pause, not in the closure of a plosive, once it has
    // been quiet this long; the last frames of a pause before the next sound
    // stay, so its onset is never touched.
    static constexpr int kQuietLeadMs = 50;
    static constexpr int kQuietMarginMs = 20;
    static_assert(kTrimMs > kFadeMs, "a surplus holds its splice");
    static_assert(kLeastDeliveries >= 2 && kLeastDeliveries <= kPatternDeliveries, "a second longest");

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
    // the splices in their place), those of them cut with sound (the others
    // were quiet), the deliveries that came later than the device's
    // lateness (stalls), and the gaps on air (backlog cut, until the air gets
    // captured frames again) with their frames.
    int64_t ShedFrames() const { return shedFrames_.load(std::memory_order_relaxed); }
    int64_t CutFrames() const { return cutFrames_.load(std::memory_order_relaxed); }
    int64_t DryRuns() const { return dryRuns_.load(std::memory_order_relaxed); }
    int64_t Gaps() const { return gaps_.load(std::memory_order_relaxed); }
    int64_t GapFrames() const { return gapFrames_.load(std::memory_order_relaxed); }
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
    // What the consumer's step does next after one look at the ring.
    static constexpr int64_t kAgain = -1;

    void Run();
    // Hands on `frames` frames for the air: a pending splice first, then the
    // ring's; returns the sink's wish for the next piece (consumer only).
    int HandOver(int64_t frames);
    // Sleeps until a post (deadlineNs 0) or until deadlineNs on the
    // monotonic clock, whichever is first.
    void Sleep(int64_t deadlineNs);
    int64_t Now() const;
    // The steps of one look (consumer only, under the step lock): the
    // frames pushed since the last look and what they say of the device,
    // the backlog cut, a lasting delay shed, what is due handed on (returns
    // when to look again; kAgain: at once).
    void NoteArrivals(int64_t now);
    void CutBacklog(int64_t now);
    void ShedSurplus(int64_t now);
    // After a hand-over: a delay over the keep that stays is a surplus.
    void NoteHeld(int64_t now);
    int64_t HandOn(int64_t now);
    // A delivery seen: its span, or that it came `lateNs` after the pace
    // line ran out.
    void NoteDelivery(int64_t spanNs);
    void NoteLate(int64_t lateNs);
    // The device's pattern: its span and lateness (0 until known), whether
    // it is known, the lead, and what the air keeps.
    int64_t SpanNs() const;
    int64_t LatenessNs() const;
    bool PatternKnown() const { return run_.deliveries >= kLeastDeliveries; }
    int64_t LeadNs() const;
    int64_t KeepNs() const;
    // How old the oldest frame waiting is (0: none waits).
    int64_t OldestAgeNs(int64_t now) const;
    // Sleeps for want of frames until a push brings `need` in all, or until
    // deadlineNs (0: none); kAgain when they came meanwhile.
    int64_t Hunger(int64_t need, int64_t deadlineNs);
    // Hands on the splice the last shed made, if it has not gone yet.
    void FinishSplice();
    // The next piece, as the sink wished.
    void TakeWish(int wish);
    // Sheds `frames` frames from the front of the ring to the recording and
    // makes the splice of `fade` frames that the air gets instead (frames >=
    // fade; consumer only); true when it joined a splice not yet on air.
    bool Shed(int64_t frames, int fade);
    // Sheds `frames` from the air (and a splice's worth more); counts what
    // the air did without, and returns it.
    int64_t ShedFromAir(int64_t frames, bool withSound);
    // The quiet frames at the front of the ring, counted up to `most`.
    int64_t QuietAhead(int64_t most) const;
    // Keeps count of the quiet frames the air got last.
    void CountQuiet(const int32_t* block, int frames);
    // Frames and ns at the pacer's rate.
    int64_t FramesIn(int64_t ns) const;
    int64_t NsOf(int64_t frames) const;
    int Fade() const;

    int rate_ = 0;
    int64_t capacity_ = 0; // frames, a power of two
    std::unique_ptr<int32_t[]> ring_;
    std::unique_ptr<int32_t[]> piece_;  // consumer's
    std::unique_ptr<int32_t[]> splice_; // consumer's: kPieceFrames frames
    // The frames the last splice fades out of (consumer's, as splice_).
    std::unique_ptr<int32_t[]> spliceOut_;
    int spliceFrames_ = 0; // of splice_, made by the last shed
    int spliceDone_ = 0;   // of them, handed on
    int64_t quietOnAir_ = 0; // the quiet frames the air got last, in a row
    // The consumer's state between steps.
    struct RunState {
        // A run hands on at the rate from when it starts: when the next
        // frame is due.
        bool inRun = false;
        int64_t paceNs = 0;
        int64_t want = 0; // the next piece, as the sink wished (0: a pass)
        // Arrivals: the frames seen pushed, the capture time of the newest
        // of them and when they were seen, when the blocks began coming at
        // the rate (0: not yet).
        int64_t seen = 0;
        int64_t newestNs = 0;
        int64_t seenNs = 0;
        int64_t steadySinceNs = 0;
        int64_t steadyFrames = 0; // seen since then
        // The last deliveries' spans and lateness, each a ring of
        // kPatternDeliveries (0 where none yet), how many there were, and
        // the first frame of the last delivery.
        int64_t spanNs[kPatternDeliveries] = {};
        int64_t lateNs[kPatternDeliveries] = {};
        int64_t deliveries = 0;
        int64_t lates = 0;
        int64_t deliveryFirst = 0;
        // A delay over the keep after each hand-over: above kTrimMs since (0:
        // not), at least this much; the surplus found, since when.
        int64_t heldSinceNs = 0;
        int64_t heldFloorNs = 0;
        int64_t surplus = 0;
        int64_t surplusNs = 0;
        bool inGap = false; // backlog cut since the air last got captured frames
        int64_t cutDelivery = 0; // the delivery whose backlog was cut last
        bool moreOfDelivery = false; // the look found more of the last delivery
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
    std::atomic<int64_t> hungryFor_{1}; // what written_ must reach to post
    std::atomic<bool> stopping_{false};
    std::atomic<int64_t> shedFrames_{0};      // written by the consumer
    std::atomic<int64_t> cutFrames_{0};       // written by the consumer
    std::atomic<int64_t> dryRuns_{0};         // written by the consumer
    std::atomic<int64_t> gaps_{0};            // written by the consumer
    std::atomic<int64_t> gapFrames_{0};       // written by the consumer
    Clock* clock_ = nullptr;
    std::thread thread_;
};
