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
    spliceFrames_ = 0;
    spliceDone_ = 0;
    quietOnAir_ = 0;
    sink_ = std::move(sink);
    clock_ = clock;
    shedFrames_.store(0, std::memory_order_relaxed);
    cutFrames_.store(0, std::memory_order_relaxed);
    dryRuns_.store(0, std::memory_order_relaxed);
    written_.store(0, std::memory_order_relaxed);
    read_.store(0, std::memory_order_relaxed);
    releasedTo_.store(0, std::memory_order_relaxed);
    holder_.store(kNobody);
    bucket_ = 0;
    lastPushNs_ = -1;
    deliveryFrames_ = 0;
    evenFrames_ = 0;
    passFrames_ = std::max(1, rate_ * kPassMs / 1000);
    // A wish is never for less than a millisecond: a sink that asks for a
    // frame or two does not have the pacer wake for each.
    leastFrames_ = std::max(1, rate_ / 1000);
    fade_ = std::max(1, std::min(rate_ * kFadeMs / 1000, kPieceFrames));
    inRun_ = false;
    runStartNs_ = 0;
    runFrames_ = 0;
    dryNs_ = 0;
    cushionNs_ = 0;
    want_ = passFrames_;
    inWindow_ = false;
    windowStartNs_ = 0;
    floor_ = -1;
    surplus_ = 0;
    // Posts the last run left (its stop, a push it did not sleep for).
    while (sem_trywait(&wake_) == 0) {
    }
    stopping_.store(false);
    try {
        thread_ = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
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
    sink_ = nullptr;
}

bool InputPacer::Deliver(int64_t now, int64_t frames)
{
    const int64_t evenFrames = int64_t(rate_) * kEvenMs / 1000;
    const int64_t proven = int64_t(rate_) * kProvenMs / 1000;
    const int64_t catchUp = int64_t(rate_) * kCatchUpMs / 1000;
    const bool even = evenFrames_ >= proven;
    // Pushes that come back to back are one delivery (a read of everything
    // the server held).
    if (lastPushNs_ < 0 || now - lastPushNs_ > int64_t(kDeliveryGapUs) * 1000)
        deliveryFrames_ = 0;
    deliveryFrames_ += frames;
    if (lastPushNs_ >= 0)
        bucket_ = std::max<int64_t>(0, bucket_ - int64_t(__int128(now - lastPushNs_) * rate_ / 1000000000));
    lastPushNs_ = now;
    bucket_ += frames;
    if (bucket_ <= evenFrames && deliveryFrames_ <= evenFrames) {
        evenFrames_ = std::min(evenFrames_ + frames, proven);
        return evenFrames_ >= proven;
    }
    // More at once than an even device delivers: the catch-up after a
    // hold-up of a device that has proven even goes at once, up to what the
    // send path takes at once; a burst of a device that has not, or a longer
    // catch-up, is paced until the device proves even again. Either way the
    // bucket starts afresh: what ran ahead is judged (the rest of a burst by
    // its delivery), and a device that then delivers at the rate does not
    // stay ahead by it.
    bucket_ = 0;
    if (even && deliveryFrames_ <= catchUp)
        return true;
    evenFrames_ = 0;
    return false;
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
    if (n <= 0)
        return 0;
    const int64_t now = Now();
    const bool release = Deliver(now, n);
    if (release)
        releasedTo_.store(write + n, std::memory_order_release);
    // The store of written_ and the look at holder_ are ordered against the
    // consumer's store of holder_ and its look at written_ (all sequentially
    // consistent): either the thread, giving the hand-over up, sees these
    // frames, or this sees it given up and takes it.
    written_.store(write + n);
    int nobody = kNobody;
    if (!holder_.compare_exchange_strong(nobody, kProducer)) {
        // The thread holds frames not yet due; these are due no earlier,
        // unless they are released.
        if (release)
            sem_post(&wake_);
        return int(n);
    }
    // Nobody held the hand-over, so no run is on: these frames start one,
    // or go at once when released.
    if (Consume(now) == kRingEmpty) {
        holder_.store(kNobody);
    } else {
        holder_.store(kThread);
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

void InputPacer::Shed(int64_t frames, int fade)
{
    int64_t read = read_.load(std::memory_order_relaxed);
    const int64_t mask = capacity_ - 1;
    // The stretch's first frames fade out, its last ones fade in: the air
    // goes from the frame before it to the frame after it without a step.
    // Made before the slots go back to the producer.
    for (int i = 0; i < fade; ++i) {
        const int32_t* out = ring_.get() + ((read + i) & mask) * kChannels;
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
}

void InputPacer::ShedFromAir(int64_t frames, bool cut)
{
    Shed(frames + fade_, fade_);
    surplus_ -= frames;
    shedFrames_.store(shedFrames_.load(std::memory_order_relaxed) + frames, std::memory_order_relaxed);
    if (cut)
        cutFrames_.store(cutFrames_.load(std::memory_order_relaxed) + frames, std::memory_order_relaxed);
    // The cushion is lowered by as much, so the next run does not build it
    // again.
    cushionNs_ = std::max<int64_t>(0, cushionNs_ - int64_t(__int128(frames) * 1000000000 / rate_));
}

int64_t InputPacer::ShedQuiet(int64_t waiting)
{
    const int64_t lead = int64_t(rate_) * kQuietLeadMs / 1000;
    const int64_t margin = int64_t(rate_) * kQuietMarginMs / 1000;
    if (surplus_ <= 0 || quietOnAir_ < lead || spliceDone_ != spliceFrames_)
        return 0;
    const int64_t quiet = QuietAhead(std::min(waiting, surplus_ + fade_ + margin));
    const int64_t frames = std::min(surplus_, quiet - margin - fade_);
    if (frames <= 0)
        return 0;
    ShedFromAir(frames, false);
    return frames + fade_;
}

void InputPacer::RunDry()
{
    // It went dry when the first frame missing fell due; what was a surplus
    // bridged it.
    inRun_ = false;
    dryNs_ = runStartNs_ + int64_t((__int128(runFrames_) * 1000000000 + rate_ - 1) / rate_);
    floor_ = 0;
    surplus_ = 0;
    dryRuns_.store(dryRuns_.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}

void InputPacer::Release(int64_t frames)
{
    // A device that has proven even needs neither a run's pace nor a
    // cushion: what waits was captured by now.
    inRun_ = false;
    dryNs_ = 0;
    cushionNs_ = 0;
    inWindow_ = false;
    floor_ = -1;
    surplus_ = 0;
    // More than the send path takes at once (what a long catch-up left
    // paced): the air keeps the newest of it, the older frames go to the
    // recording only.
    const int64_t most = int64_t(rate_) * kCatchUpMs / 1000;
    if (frames > most && spliceDone_ == spliceFrames_) {
        const int64_t cut = frames - most;
        ShedFromAir(cut, true);
        surplus_ = 0;
        // The splice in the cut's place, and the rest.
        frames -= cut;
    }
    const int wish = HandOver(frames);
    want_ = std::min<int64_t>(wish > 0 ? std::max(wish, leastFrames_) : passFrames_, kPieceFrames);
}

int64_t InputPacer::Step(int64_t now)
{
    // When the frame `frames` frames into a run is due, and the frames due
    // by a time (128-bit products: a run may last for days).
    auto dueNs = [this](int64_t startNs, int64_t frames) {
        return startNs + int64_t((__int128(frames) * 1000000000 + rate_ - 1) / rate_);
    };
    auto framesBy = [this](int64_t startNs, int64_t at) {
        return int64_t(__int128(at - startNs) * rate_ / 1000000000);
    };
    const int64_t read = read_.load(std::memory_order_relaxed);
    // Acquire: the frames released were copied into the ring before.
    const int64_t released = releasedTo_.load(std::memory_order_acquire) - read;
    if (released > 0) {
        Release(released);
        return kStepAgain;
    }
    int64_t waiting = Waiting();
    if (!inRun_) {
        if (waiting <= 0)
            return kRingEmpty;
        // A block that came late once may come late again: each later
        // run starts that much later, so the hand-over keeps the frames
        // to bridge it (up to kMaxCushionMs).
        if (dryNs_ != 0)
            cushionNs_ = std::min(std::max(cushionNs_, now - dryNs_), int64_t(kMaxCushionMs) * 1000000);
        inRun_ = true;
        runStartNs_ = now + (dryNs_ != 0 ? cushionNs_ : 0);
        runFrames_ = 0;
    }
    // Asleep until the piece the sink wants is due.
    const int64_t wantedAt = dueNs(runStartNs_, runFrames_ + want_);
    if (now < wantedAt)
        return wantedAt;
    waiting -= ShedQuiet(waiting);
    const int64_t due = framesBy(runStartNs_, now) - runFrames_;
    const int64_t available = waiting + (spliceFrames_ - spliceDone_);
    const int64_t paced = std::max<int64_t>(std::min(due, available), 0);
    runFrames_ += paced;
    if (paced > 0) {
        const int wish = HandOver(paced);
        want_ = std::min<int64_t>(wish > 0 ? std::max(wish, leastFrames_) : passFrames_, kPieceFrames);
        const int64_t level = available - paced;
        floor_ = floor_ < 0 ? level : std::min(floor_, level);
        const int64_t windowNs = int64_t(kShedWindowMs) * 1000000;
        if (!inWindow_) {
            inWindow_ = true;
            windowStartNs_ = now;
        } else if (now - windowStartNs_ >= windowNs) {
            // Never needed for a whole window: all but what is kept may go.
            const int64_t shedAbove = int64_t(rate_) * kShedAboveMs / 1000;
            const int64_t keep = int64_t(rate_) * kShedKeepMs / 1000;
            surplus_ = floor_ > shedAbove ? floor_ - keep : 0;
            windowStartNs_ = now;
            floor_ = -1;
            ShedQuiet(Waiting());
        }
        // What the allowance does not cover and no pause took goes at
        // once, sound or not. Its splice reads frames still in the ring
        // (level >= floor > keep + allowance >= fade).
        const int64_t allowance = int64_t(rate_) * kAirAllowanceMs / 1000;
        if (surplus_ > allowance && spliceDone_ == spliceFrames_) {
            const int64_t frames = std::min(surplus_ - allowance, Waiting() - fade_);
            if (frames > 0)
                ShedFromAir(frames, true);
        }
    }
    // Ran dry with frames still due: the run ends, the next block starts
    // the next one at its own time.
    if (due > available)
        RunDry();
    return kStepAgain;
}

int64_t InputPacer::Consume(int64_t now)
{
    int64_t next;
    while ((next = Step(now)) == kStepAgain) {
    }
    return next;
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
        const int64_t now = Now();
        if (holder_.load() != kThread) {
            // The producer hands on as it pushes: asleep until it passes
            // the hand-over on (or the stop).
            Sleep(0);
            continue;
        }
        const int64_t next = Consume(now);
        if (next != kRingEmpty) {
            Sleep(next);
            continue;
        }
        // Nothing waits: the hand-over goes back to the producer, unless a
        // push came meanwhile that did not see it given up.
        holder_.store(kNobody);
        int nobody = kNobody;
        if (Waiting() > 0 && holder_.compare_exchange_strong(nobody, kThread))
            continue;
        Sleep(0);
    }
}
