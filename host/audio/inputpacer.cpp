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
        spliceFrames_ = 0;
        spliceDone_ = 0;
        quietOnAir_ = 0;
        sink_ = std::move(sink);
        clock_ = clock;
        run_ = RunState();
        shedFrames_.store(0, std::memory_order_relaxed);
        cutFrames_.store(0, std::memory_order_relaxed);
        dryRuns_.store(0, std::memory_order_relaxed);
        written_.store(0, std::memory_order_relaxed);
        read_.store(0, std::memory_order_relaxed);
        // Posts the last run left (its stop, a push it did not sleep for).
        while (sem_trywait(&wake_) == 0) {
        }
        // Empty: the first push posts whoever steps (a host that stepped the
        // last run sleeps until then).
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
    // The store and the look at hungry_ are ordered against the pacer's
    // store of hungry_ and its look at written_ (all sequentially
    // consistent): either it sees these frames or this sees it asleep.
    written_.store(write + n);
    if (n > 0 && hungry_.load() && hungry_.exchange(false)) {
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
    const int passFrames = std::max(1, rate_ * kPassMs / 1000);
    // A wish is never for less than a millisecond: a sink that asks for a
    // frame or two does not have the pacer wake for each.
    const int leastFrames = std::max(1, rate_ / 1000);
    // When the frame `frames` frames into a run is due, and the frames due
    // by a time (128-bit products: a run may last for days).
    auto dueNs = [this](int64_t startNs, int64_t frames) {
        return startNs + int64_t((__int128(frames) * 1000000000 + rate_ - 1) / rate_);
    };
    auto framesBy = [this](int64_t startNs, int64_t now) {
        return int64_t(__int128(now - startNs) * rate_ / 1000000000);
    };
    bool& inRun = run_.inRun;
    int64_t& runStartNs = run_.runStartNs;
    int64_t& runFrames = run_.runFrames;
    int64_t& dryNs = run_.dryNs;
    int64_t& cushionNs = run_.cushionNs;
    int64_t& want = run_.want;
    if (want == 0)
        want = passFrames;
    const int64_t windowNs = int64_t(kShedWindowMs) * 1000000;
    const int64_t shedAbove = int64_t(rate_) * kShedAboveMs / 1000;
    const int64_t keep = int64_t(rate_) * kShedKeepMs / 1000;
    const int64_t allowance = int64_t(rate_) * kAirAllowanceMs / 1000;
    const int64_t lead = int64_t(rate_) * kQuietLeadMs / 1000;
    const int64_t margin = int64_t(rate_) * kQuietMarginMs / 1000;
    const int fade = std::max(1, std::min(rate_ * kFadeMs / 1000, kPieceFrames));
    bool& inWindow = run_.inWindow;
    int64_t& windowStartNs = run_.windowStartNs;
    int64_t& floor = run_.floor;
    int64_t& surplus = run_.surplus;
    // Frames shed from the air: the cushion is lowered by as much, so the
    // next run does not build it again.
    auto shed = [&](int64_t frames, bool cut) {
        Shed(frames + fade, fade);
        surplus -= frames;
        shedFrames_.store(shedFrames_.load(std::memory_order_relaxed) + frames, std::memory_order_relaxed);
        if (cut)
            cutFrames_.store(cutFrames_.load(std::memory_order_relaxed) + frames, std::memory_order_relaxed);
        cushionNs = std::max<int64_t>(0, cushionNs - int64_t(__int128(frames) * 1000000000 / rate_));
    };
    // A surplus and a pause on air: the quiet frames ahead go, but for the
    // margin before the next sound (one splice at a time). Returns the
    // frames the ring gave.
    auto shedQuiet = [&](int64_t waiting) -> int64_t {
        if (surplus <= 0 || quietOnAir_ < lead || spliceDone_ != spliceFrames_)
            return 0;
        const int64_t quiet = QuietAhead(std::min(waiting, surplus + fade + margin));
        const int64_t frames = std::min(surplus, quiet - margin - fade);
        if (frames <= 0)
            return 0;
        shed(frames, false);
        return frames + fade;
    };
    while (!stopping_.load()) {
        int64_t waiting = Waiting();
        const int64_t now = Now();
        if (!inRun) {
            if (waiting <= 0) {
                // Nothing to hand on: asleep until a push (or the stop).
                hungry_.store(true);
                if (written_.load() - read_.load(std::memory_order_relaxed) <= 0)
                    return 0;
                hungry_.store(false);
                continue;
            }
            // A block that came late once may come late again: each later
            // run starts that much later, so the hand-over keeps the frames
            // to bridge it (up to kMaxCushionMs).
            if (dryNs != 0)
                cushionNs = std::min(std::max(cushionNs, now - dryNs), int64_t(kMaxCushionMs) * 1000000);
            inRun = true;
            runStartNs = now + (dryNs != 0 ? cushionNs : 0);
            runFrames = 0;
        }
        // Asleep until the piece the sink wants is due.
        const int64_t wantedAt = dueNs(runStartNs, runFrames + want);
        if (now < wantedAt)
            return wantedAt;
        waiting -= shedQuiet(waiting);
        const int64_t due = framesBy(runStartNs, now) - runFrames;
        const int64_t available = waiting + (spliceFrames_ - spliceDone_);
        const int64_t paced = std::max<int64_t>(std::min(due, available), 0);
        runFrames += paced;
        if (paced > 0) {
            const int wish = HandOver(paced);
            want = std::min<int64_t>(wish > 0 ? std::max(wish, leastFrames) : passFrames, kPieceFrames);
            const int64_t level = available - paced;
            floor = floor < 0 ? level : std::min(floor, level);
            if (!inWindow) {
                inWindow = true;
                windowStartNs = now;
            } else if (now - windowStartNs >= windowNs) {
                // Never needed for a whole window: all but what is kept may go.
                surplus = floor > shedAbove ? floor - keep : 0;
                windowStartNs = now;
                floor = -1;
                shedQuiet(Waiting());
            }
            // What the allowance does not cover and no pause took goes at
            // once, sound or not. Its splice reads frames still in the ring
            // (level >= floor > keep + allowance >= fade).
            if (surplus > allowance && spliceDone_ == spliceFrames_) {
                const int64_t frames = std::min(surplus - allowance, Waiting() - fade);
                if (frames > 0)
                    shed(frames, true);
            }
        }
        // Ran dry with frames still due: the run ends, the next block starts
        // the next one at its own time. It went dry when the first frame
        // missing fell due; what was a surplus bridged it.
        if (due > available) {
            inRun = false;
            dryNs = dueNs(runStartNs, runFrames);
            floor = 0;
            surplus = 0;
            dryRuns_.store(dryRuns_.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
        }
    }
    return 0;
}
