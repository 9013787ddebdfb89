#include "host/audio/inputpacer.h"

#include <cerrno>
#include <ctime>
#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <system_error>

namespace {

constexpr int kChannels = 2;
// A step that finds another in progress (or the run being changed) looks
// again this much later.
constexpr int64_t kBusyRetryNs = 1000000;
constexpr int64_t kMsNs = 1000000;

int64_t NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Every sample of the frame below the quiet peak (either sign).
bool Quiet(const int32_t* frame)
{
    for (int c = 0; c < kChannels; ++c)
        if (frame[c] <= -InputPacer::kQuietPeak || frame[c] >= InputPacer::kQuietPeak)
            return false;
    return true;
}

} // namespace

InputPacer::InputPacer()
{
    sem_init(&wake_, 0, 0);
}

InputPacer::~InputPacer()
{
    Stop();
    sem_destroy(&wake_);
}

bool InputPacer::Start(int rate, Sink sink, Clock* clock)
{
    Stop();
    if (rate <= 0 || !sink)
        return false;
    {
        // A host may step the pacer at any time: the new run is made under the
        // step's lock.
        std::lock_guard<std::mutex> lock(stepLock_);
        rate_ = rate;
        int64_t capacity = 1;
        while (capacity < int64_t(rate) * kRingSeconds)
            capacity <<= 1;
        if (capacity != capacity_ || !ring_) {
            ring_.reset(new int32_t[size_t(capacity) * kChannels]);
            capacity_ = capacity;
        }
        if (!piece_)
            piece_.reset(new int32_t[size_t(kPieceFrames) * kChannels]);
        if (!splice_)
            splice_.reset(new int32_t[size_t(kPieceFrames) * kChannels]);
        if (!spliceOut_)
            spliceOut_.reset(new int32_t[size_t(kPieceFrames) * kChannels]);
        spliceFrames_ = 0;
        spliceDone_ = 0;
        quietOnAir_ = 0;
        sink_ = std::move(sink);
        clock_ = clock;
        run_ = RunState();
        shedFrames_.store(0, std::memory_order_relaxed);
        cutFrames_.store(0, std::memory_order_relaxed);
        dryRuns_.store(0, std::memory_order_relaxed);
        gaps_.store(0, std::memory_order_relaxed);
        gapFrames_.store(0, std::memory_order_relaxed);
        written_.store(0, std::memory_order_relaxed);
        read_.store(0, std::memory_order_relaxed);
        // Posts the last run left (its stop, a push it did not sleep for).
        while (sem_trywait(&wake_) == 0) {
        }
        // Empty: the first push posts whoever steps (a host that stepped the
        // last run sleeps until then).
        hungryFor_.store(1);
        hungry_.store(true);
        stopping_.store(false);
        active_ = true;
    }
    try {
        thread_ = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        std::lock_guard<std::mutex> lock(stepLock_);
        active_ = false;
        return false;
    }
    return true;
}

void InputPacer::Stop()
{
    if (!thread_.joinable())
        return;
    stopping_.store(true);
    sem_post(&wake_);
    thread_.join();
    // A host's step in progress ends first; later ones do nothing.
    std::lock_guard<std::mutex> lock(stepLock_);
    active_ = false;
    sink_ = nullptr;
}

void InputPacer::SetHostWake(std::function<void()> wake)
{
    hostWake_ = std::move(wake);
}

void InputPacer::Hosted(bool on)
{
    // Ordered before the host's first step stores hungry_: a push that
    // finds the host's hunger finds the host too.
    hosted_.store(on);
    if (!on)
        sem_post(&wake_);
}

int InputPacer::Push(const int32_t* block, int frames)
{
    if (!ring_ || frames <= 0)
        return 0;
    const int64_t write = written_.load(std::memory_order_relaxed);
    const int64_t read = read_.load(std::memory_order_acquire);
    const int64_t room = capacity_ - (write - read);
    const int64_t n = std::min<int64_t>(frames, room);
    for (int64_t done = 0; done < n;) {
        const int64_t at = (write + done) & (capacity_ - 1);
        const int64_t run = std::min(n - done, capacity_ - at);
        std::memcpy(ring_.get() + at * kChannels, block + done * kChannels, size_t(run) * kChannels * sizeof(int32_t));
        done += run;
    }
    // The store and the looks at hungry_ and hungryFor_ are ordered against
    // the pacer's stores of them and its look at written_ (all sequentially
    // consistent): either it sees these frames or this sees it asleep, and
    // for how many. A push that does not bring them lets it sleep on.
    written_.store(write + n);
    if (n > 0 && hungry_.load() && write + n >= hungryFor_.load() && hungry_.exchange(false)) {
        if (hosted_.load() && hostWake_)
            hostWake_();
        else
            sem_post(&wake_);
    }
    return int(n);
}

int64_t InputPacer::Waiting() const
{
    return written_.load(std::memory_order_acquire) - read_.load(std::memory_order_acquire);
}

int InputPacer::HandOver(int64_t frames)
{
    int wish = 0;
    if (spliceDone_ < spliceFrames_ && frames > 0) {
        const int n = int(std::min<int64_t>(frames, spliceFrames_ - spliceDone_));
        std::memcpy(piece_.get(), splice_.get() + size_t(spliceDone_) * kChannels, size_t(n) * kChannels * sizeof(int32_t));
        spliceDone_ += n;
        frames -= n;
        CountQuiet(piece_.get(), n);
        wish = sink_(piece_.get(), n, Piece::Splice);
    }
    int64_t read = read_.load(std::memory_order_relaxed);
    while (frames > 0) {
        const int64_t at = read & (capacity_ - 1);
        const int n = int(std::min({frames, int64_t(kPieceFrames), capacity_ - at}));
        std::memcpy(piece_.get(), ring_.get() + at * kChannels, size_t(n) * kChannels * sizeof(int32_t));
        // The slot is free for the producer once copied out.
        read += n;
        read_.store(read, std::memory_order_release);
        CountQuiet(piece_.get(), n);
        wish = sink_(piece_.get(), n, Piece::Whole);
        frames -= n;
    }
    return wish;
}

void InputPacer::CountQuiet(const int32_t* block, int frames)
{
    for (int i = 0; i < frames; ++i)
        quietOnAir_ = Quiet(block + size_t(i) * kChannels) ? quietOnAir_ + 1 : 0;
}

int64_t InputPacer::QuietAhead(int64_t most) const
{
    const int64_t read = read_.load(std::memory_order_relaxed);
    const int64_t mask = capacity_ - 1;
    for (int64_t k = 0; k < most; ++k)
        if (!Quiet(ring_.get() + ((read + k) & mask) * kChannels))
            return k;
    return most;
}

int64_t InputPacer::Now() const
{
    return clock_ ? clock_->NowNs() : NowNs();
}

bool InputPacer::Shed(int64_t frames, int fade)
{
    int64_t read = read_.load(std::memory_order_relaxed);
    const int64_t mask = capacity_ - 1;
    // A splice none of which went on air yet joins this stretch to the one
    // it stood for: the air goes from the frame before that one.
    const bool join = spliceFrames_ > 0 && spliceDone_ == 0;
    if (!join)
        for (int i = 0; i < fade; ++i)
            std::memcpy(spliceOut_.get() + size_t(i) * kChannels, ring_.get() + ((read + i) & mask) * kChannels,
                        kChannels * sizeof(int32_t));
    // The stretch's first frames fade out, its last ones fade in: the air
    // goes from the frame before it to the frame after it without a step.
    // Made before the slots go back to the producer.
    for (int i = 0; i < fade; ++i) {
        const int32_t* out = spliceOut_.get() + size_t(i) * kChannels;
        const int32_t* in = ring_.get() + ((read + frames - fade + i) & mask) * kChannels;
        int32_t* made = splice_.get() + size_t(i) * kChannels;
        for (int c = 0; c < kChannels; ++c)
            made[c] = int32_t(out[c] + (int64_t(in[c]) - out[c]) * (i + 1) / (fade + 1));
    }
    spliceFrames_ = fade;
    spliceDone_ = 0;
    // The shed frames go to the recording at once: they are not on air, so
    // no pace holds them.
    for (int64_t left = frames; left > 0;) {
        const int64_t at = read & mask;
        const int n = int(std::min({left, int64_t(kPieceFrames), capacity_ - at}));
        std::memcpy(piece_.get(), ring_.get() + at * kChannels, size_t(n) * kChannels * sizeof(int32_t));
        read += n;
        read_.store(read, std::memory_order_release);
        sink_(piece_.get(), n, Piece::Shed);
        left -= n;
    }
    return join;
}

void InputPacer::Sleep(int64_t deadlineNs)
{
    if (clock_) {
        clock_->Sleeping(deadlineNs);
        while (sem_wait(&wake_) != 0 && errno == EINTR) {
        }
        return;
    }
    if (deadlineNs == 0) {
        while (sem_wait(&wake_) != 0 && errno == EINTR) {
        }
        return;
    }
    timespec until{};
    until.tv_sec = time_t(deadlineNs / 1000000000);
    until.tv_nsec = long(deadlineNs % 1000000000);
    // A post, the deadline or a signal: the loop looks again either way.
    sem_clockwait(&wake_, CLOCK_MONOTONIC, &until);
}

void InputPacer::Run()
{
    pthread_setname_np(pthread_self(), "zuvo-inpace");
    while (!stopping_.load()) {
        // A host steps the pacer: this thread sleeps until it hands back.
        if (hosted_.load()) {
            Sleep(0);
            continue;
        }
        const int64_t next = Step();
        if (!stopping_.load())
            Sleep(next);
    }
}

int64_t InputPacer::FramesIn(int64_t ns) const
{
    return int64_t(__int128(ns) * rate_ / 1000000000);
}

int64_t InputPacer::NsOf(int64_t frames) const
{
    return int64_t((__int128(frames) * 1000000000 + rate_ - 1) / rate_);
}

int InputPacer::Fade() const
{
    return std::max(1, std::min(rate_ * kFadeMs / 1000, kPieceFrames));
}

int64_t InputPacer::ShedFromAir(int64_t frames, bool withSound)
{
    const int fade = Fade();
    // A splice partly on air goes on first.
    if (spliceDone_ > 0)
        FinishSplice();
    // The splice joined into this one never goes on air either.
    if (Shed(frames + fade, fade))
        frames += fade;
    shedFrames_.store(shedFrames_.load(std::memory_order_relaxed) + frames, std::memory_order_relaxed);
    if (withSound)
        cutFrames_.store(cutFrames_.load(std::memory_order_relaxed) + frames, std::memory_order_relaxed);
    return frames;
}

namespace {

// The second longest of `n` (one outlier never counts).
int64_t SecondLongest(const int64_t* values, int n)
{
    int64_t longest = 0, second = 0;
    for (int i = 0; i < n; ++i) {
        if (values[i] > longest) {
            second = longest;
            longest = values[i];
        } else if (values[i] > second) {
            second = values[i];
        }
    }
    return second;
}

} // namespace

int64_t InputPacer::SpanNs() const
{
    return PatternKnown() ? SecondLongest(run_.spanNs, kPatternDeliveries) : 0;
}

int64_t InputPacer::LatenessNs() const
{
    // The longest, unless it stands out from the others as a stall does.
    const int64_t longest = *std::max_element(run_.lateNs, run_.lateNs + kPatternDeliveries);
    const int64_t second = SecondLongest(run_.lateNs, kPatternDeliveries);
    const int64_t late = longest - second <= int64_t(kCutMs) * kMsNs ? longest : second;
    return std::min(late, int64_t(kMaxCushionMs) * kMsNs);
}

int64_t InputPacer::LeadNs() const
{
    // Until the pattern is known a first block may be a long one: it goes at
    // the rate.
    const bool shortBlocks = PatternKnown() && SpanNs() <= int64_t(kLeadMs) * kMsNs;
    return int64_t(shortBlocks ? kLeadMs : kPacedLeadMs) * kMsNs;
}

int64_t InputPacer::KeepNs() const
{
    return SpanNs() + LatenessNs() + NsOf(run_.want);
}

int64_t InputPacer::OldestAgeNs(int64_t now) const
{
    const int64_t read = read_.load(std::memory_order_relaxed);
    if (run_.seen - read <= 0)
        return 0;
    // The oldest frame waiting is older than the newest seen by the frames
    // between them.
    return now - run_.newestNs + NsOf(run_.seen - 1 - read);
}

void InputPacer::NoteDelivery(int64_t spanNs)
{
    RunState& r = run_;
    r.spanNs[r.deliveries % kPatternDeliveries] = spanNs;
    ++r.deliveries;
}

void InputPacer::NoteLate(int64_t lateNs)
{
    RunState& r = run_;
    // Later than the device has been of late, and than the lead lets a
    // device of short blocks be (its blocks go as they come): a stall.
    if (lateNs > std::max(LatenessNs(), LeadNs()))
        dryRuns_.store(dryRuns_.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    r.lateNs[r.lates % kPatternDeliveries] = lateNs;
    ++r.lates;
}

void InputPacer::NoteArrivals(int64_t now)
{
    RunState& r = run_;
    r.moreOfDelivery = false;
    const int64_t written = written_.load(std::memory_order_acquire);
    const int64_t frames = written - r.seen;
    if (frames <= 0)
        return;
    const int64_t read = read_.load(std::memory_order_relaxed);
    const bool wasEmpty = r.seen - read <= 0 && spliceDone_ == spliceFrames_;
    const int64_t sinceNs = now - r.seenNs;
    // Frames that come faster than the rate after the last ones (a server's
    // fragments handed on one after the other) belong to their delivery.
    const bool sameDelivery = r.seen != 0 && sinceNs < NsOf(frames) / 2;
    // The blocks come at the rate while they bring no more than the time
    // since they began to, lead and all. A wait longer than the device's
    // pattern allows, or more frames than that (a backlog let go), begins
    // anew.
    const int64_t staleNs = std::max(int64_t(kStaleMs) * kMsNs, 2 * SpanNs());
    const int64_t leadNs = int64_t(kLeadMs) * kMsNs;
    if (r.seen == 0 || sinceNs > staleNs) {
        r.steadySinceNs = now;
        r.steadyFrames = 0;
    } else if (NsOf(r.steadyFrames += frames) > now - r.steadySinceNs + leadNs) {
        r.steadySinceNs = now;
        r.steadyFrames = 0;
    }
    // The newest frame follows the last one, never later than now; the first
    // frames, and those of blocks at the rate for long enough that come no
    // later than the pattern has them, are now. (A late block of a device
    // at the rate holds frames as old as it is late.)
    const bool onTime = !sameDelivery && sinceNs <= SpanNs() + LatenessNs() + int64_t(kCutMs) * kMsNs;
    const bool steady = now - r.steadySinceNs >= int64_t(kSteadyMs) * kMsNs && onTime;
    r.newestNs = r.seen == 0 || steady ? now : std::min(now, r.newestNs + NsOf(frames));
    const int64_t before = r.seen;
    r.seen = written;
    r.seenNs = now;
    if (sameDelivery) {
        r.moreOfDelivery = true;
        // Its span is its first frame's age, as the frames since place it.
        int64_t& span = r.spanNs[(r.deliveries - 1) % kPatternDeliveries];
        span = std::max(span, now - r.newestNs + NsOf(written - r.deliveryFirst));
        return;
    }
    r.deliveryFirst = before;
    NoteDelivery(now - r.newestNs + NsOf(frames));
    // A delivery that finds the ring empty starts a new run; the time it
    // came after the pace line ran out is the device's lateness.
    if (wasEmpty && r.inRun) {
        if (now > r.paceNs)
            NoteLate(now - r.paceNs);
        r.inRun = false;
    }
}

void InputPacer::CutBacklog(int64_t now)
{
    RunState& r = run_;
    if (!PatternKnown())
        return;
    const int fade = Fade();
    const int64_t waiting = r.seen - read_.load(std::memory_order_relaxed);
    if (waiting <= fade)
        return;
    // A block late by the lateness comes as if captured then, and a block
    // on time after it finds its frames waiting that much longer: the ages
    // the pacer sees vary by twice the lateness. More of a delivery found
    // to be backlog is backlog all over.
    const int64_t overNs = OldestAgeNs(now) - KeepNs();
    const bool moreBacklog = r.moreOfDelivery && r.cutDelivery == r.deliveries;
    const int64_t allowedNs = moreBacklog ? int64_t(kTrimMs) * kMsNs : 2 * LatenessNs() + int64_t(kCutMs) * kMsNs;
    if (overNs <= allowedNs)
        return;
    // All that is older than the keep goes, but for a splice's worth.
    const int64_t frames = std::min(FramesIn(overNs), waiting - fade);
    if (frames <= 0)
        return;
    const int64_t gone = ShedFromAir(frames, QuietAhead(frames + fade) < frames + fade);
    r.cutDelivery = r.deliveries;
    // One gap until the air gets captured frames again.
    if (!r.inGap)
        gaps_.store(gaps_.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    r.inGap = true;
    gapFrames_.store(gapFrames_.load(std::memory_order_relaxed) + gone, std::memory_order_relaxed);
    // What waited is gone: a surplus found in it too.
    r.surplus = 0;
    r.heldSinceNs = 0;
}

void InputPacer::NoteHeld(int64_t now)
{
    RunState& r = run_;
    const int64_t overNs = OldestAgeNs(now) - KeepNs() - 2 * LatenessNs();
    if (!PatternKnown() || overNs <= int64_t(kTrimMs) * kMsNs) {
        r.heldSinceNs = 0;
        return;
    }
    if (r.heldSinceNs == 0) {
        r.heldSinceNs = now;
        r.heldFloorNs = overNs;
        return;
    }
    r.heldFloorNs = std::min(r.heldFloorNs, overNs);
    if (now - r.heldSinceNs < int64_t(kHeldMs) * kMsNs || r.surplus > 0)
        return;
    // Never needed for all that time: it goes.
    r.surplus = FramesIn(r.heldFloorNs);
    r.surplusNs = now;
    r.heldSinceNs = 0;
}

void InputPacer::ShedSurplus(int64_t now)
{
    RunState& r = run_;
    if (r.surplus <= 0)
        return;
    const int fade = Fade();
    const int64_t waiting = r.seen - read_.load(std::memory_order_relaxed);
    // A pause on air: the quiet frames ahead go, but for the margin before
    // the next sound.
    if (quietOnAir_ >= int64_t(rate_) * kQuietLeadMs / 1000) {
        const int64_t margin = int64_t(rate_) * kQuietMarginMs / 1000;
        const int64_t quiet = QuietAhead(std::min(waiting, r.surplus + fade + margin));
        const int64_t frames = std::min(r.surplus, quiet - margin - fade);
        if (frames > 0) {
            r.surplus -= std::min(r.surplus, ShedFromAir(frames, false));
            return;
        }
    }
    if (now - r.surplusNs < int64_t(kPauseWaitMs) * kMsNs)
        return;
    // No pause came: the delay goes, with sound unless it was quiet.
    const int64_t frames = std::min(r.surplus, waiting - fade);
    r.surplus = 0;
    if (frames > 0) {
        ShedFromAir(frames, QuietAhead(frames + fade) < frames + fade);
    }
}

int64_t InputPacer::Hunger(int64_t need, int64_t deadlineNs)
{
    // Asleep until a push brings `need` frames in all (or the stop, or the
    // deadline). The stores and the look at the ring are ordered against
    // the push's: either it sees the hunger or this sees its frames.
    const int64_t until = read_.load(std::memory_order_relaxed) + need;
    hungryFor_.store(until);
    hungry_.store(true);
    if (written_.load() < until)
        return deadlineNs;
    hungry_.store(false);
    return kAgain;
}

void InputPacer::FinishSplice()
{
    // A splice goes on air as soon as it is made: the next shed makes its
    // own in the same buffer.
    const int pending = spliceFrames_ - spliceDone_;
    if (pending <= 0)
        return;
    if (run_.inRun)
        run_.paceNs += NsOf(pending);
    TakeWish(HandOver(pending));
}

void InputPacer::TakeWish(int wish)
{
    // A wish is never for less than a millisecond: a sink that asks for a
    // frame or two does not have the pacer wake for each.
    const int least = std::max(1, rate_ / 1000);
    const int pass = std::max(1, rate_ * kPassMs / 1000);
    run_.want = std::min<int64_t>(wish > 0 ? std::max(wish, least) : pass, kPieceFrames);
}

int64_t InputPacer::HandOn(int64_t now)
{
    RunState& r = run_;
    // Only frames whose age this step has judged: those pushed since wait
    // for the next look.
    const int64_t pending = spliceFrames_ - spliceDone_;
    const int64_t available = r.seen - read_.load(std::memory_order_relaxed) + pending;
    if (available == 0)
        return Hunger(r.want, 0);
    const int64_t leadNs = LeadNs();
    if (!r.inRun) {
        // A device whose blocks come late by more than the lead bridges
        // them with a cushion of its lateness.
        r.inRun = true;
        r.paceNs = now + std::max<int64_t>(0, LatenessNs() - leadNs);
    }
    // Short of the sink's piece: asleep until a push completes it. Frames
    // that wait go as they are once the pace has passed them.
    if (available < r.want) {
        const int64_t dueNs = r.paceNs + NsOf(available);
        if (now < dueNs)
            return Hunger(r.want - pending, dueNs);
    }
    // Never further ahead of the rate than the lead.
    const int64_t piece = std::min(r.want, available);
    const int64_t allowed = FramesIn(now + leadNs - r.paceNs);
    if (allowed < piece)
        return r.paceNs - leadNs + NsOf(piece);
    const int64_t frames = std::min(available, allowed);
    r.paceNs += NsOf(frames);
    if (frames > pending)
        r.inGap = false;
    TakeWish(HandOver(frames));
    NoteHeld(now);
    return kAgain;
}

int64_t InputPacer::Step()
{
    // Never waited for: the host is a real-time thread, and the holder may be
    // Start or Stop on the GUI thread (or the own thread's last step as the
    // steps change hands). The step is tried again shortly.
    std::unique_lock<std::mutex> lock(stepLock_, std::try_to_lock);
    if (!lock.owns_lock())
        return NowNs() + kBusyRetryNs;
    if (!active_)
        return 0;
    // Asleep for want of frames no more: a push need not post.
    hungry_.store(false);
    if (run_.want == 0)
        run_.want = std::max(1, rate_ * kPassMs / 1000);
    while (!stopping_.load()) {
        const int64_t now = Now();
        NoteArrivals(now);
        CutBacklog(now);
        ShedSurplus(now);
        const int64_t next = HandOn(now);
        if (next != kAgain)
            return next;
    }
    return 0;
}
