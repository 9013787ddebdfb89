/*
 * Turns blocks of samples into meter indexes for the send and receive directions. Each Meter call
 * runs a per-channel envelope, takes the block's highest envelope as the peak, and keeps a hold
 * that restarts on a new high and falls back to the current peak once rate frames have passed. The
 * audio thread stores peak and hold as atomics. The GUI readers shift them to 16 bits and map them
 * through a dB scale that is built once. SetMeterWindows sets the window divisors and clears all
 * of this state.
 */
#include "engine/dsp/meters.h"

#include "engine/dsp/sendprocessing.h"

#include <cmath>

namespace {

// Two ranges keep resolution at low levels: a covers 256..32767 in steps of 64 (entries 4..511),
// and b gives each of the 256 smallest magnitudes its own entry.
struct MeterScale {
    uint8_t a[512]; // magnitudes of 256 and above, by magnitude >> 6
    uint8_t b[256]; // smaller magnitudes
};

// Rounds to the nearest index and clamps at kMeterSilent; both scale rules only produce
// non-negative values.
uint8_t Index(double v)
{
    int32_t i = static_cast<int32_t>(v + 0.5);
    return static_cast<uint8_t>(i > kMeterSilent ? kMeterSilent : i);
}

MeterScale BuildScale()
{
    MeterScale s;
    s.a[0] = kMeterSilent;
    for (int i = 1; i < 512; ++i) {
        double d = 20.0 * std::log10(i / 511.0);
        // Above -30 dB each dB is two indexes (0 at a[511], 60 at -30 dB); below that, 0.4 index
        // per dB counted from the same 60, so the rules meet. Example: a[16] is -30.08 dB, 48 +
        // 12.03 gives 60.
        s.a[i] = Index(d >= -30.0 ? -2.0 * d : 48.0 - 0.4 * d);
    }
    s.b[0] = kMeterSilent;
    for (int j = 1; j < 256; ++j) {
        // The small range is measured against 255 and shifted by 42 dB so it continues the coarse
        // one: b[255] is -42 dB, index 65, as is a[4] for magnitude 256 (-42.13 dB).
        double d = 20.0 * std::log10(j / 255.0) - 42.0;
        s.b[j] = Index(48.0 - 0.4 * d);
    }
    return s;
}

const MeterScale& Scale()
{
    static const MeterScale scale = BuildScale();
    return scale;
}

// n / d for every 32-bit n and d without a division per sample: the high
// half of n times d's 64-bit reciprocal, rounded up, is the quotient itself
// (Lemire, Kaser and Kurz, "Faster remainder by direct computation", 2019).
// A divisor of 1 has no such reciprocal (it would be 2^64): n stays.
class Divider {
public:
    explicit Divider(uint32_t d) : reciprocal_(d > 1 ? ~uint64_t(0) / d + 1 : 0) {}
    uint32_t operator()(uint32_t n) const
    {
        return reciprocal_ ? uint32_t((static_cast<unsigned __int128>(reciprocal_) * n) >> 64) : n;
    }

private:
    uint64_t reciprocal_;
};

void Meter(DirectionMeter* m, const int32_t* block, int32_t frames, int32_t channels, bool holdOnEqual)
{
    if (frames <= 0 || channels < 1)
        return;
    // A window below 1 counts as 1, where the divider returns its input: the envelope then jumps
    // straight to each level, or straight to zero on release.
    const Divider attack(uint32_t(m->attack > 0 ? m->attack : 1));
    const Divider release(uint32_t(m->release > 0 ? m->release : 1));
    // Only the first two channels are metered, but wider blocks are still read with their full
    // stride.
    int32_t metered = channels > 2 ? 2 : channels;
    for (int ch = 0; ch < metered; ++ch) {
        // The envelope and the magnitudes lie in 0..INT32_MAX.
        uint32_t e = uint32_t(m->envelope[ch] > 0 ? m->envelope[ch] : 0);
        uint32_t highest = 0;
        for (int32_t i = 0; i < frames; ++i) {
            // No block: a stretch of silence.
            const int32_t x = block ? block[i * channels + ch] : 0;
            // INT32_MIN's magnitude is one more than INT32_MAX: it counts as INT32_MAX.
            const uint32_t level = x < 0 ? (x == INT32_MIN ? uint32_t(INT32_MAX) : uint32_t(-x)) : uint32_t(x);
            // Each step moves the envelope up by 1/attack of the distance, or down by 1/release of
            // itself. Example: release 16000 at 32000 drops it by 2 per sample.
            if (level > e)
                e += attack(level - e);
            else
                e -= release(e);
            if (e > highest)
                highest = e;
        }
        m->envelope[ch] = static_cast<int32_t>(e);
        // The peak is the highest envelope within the block, not the highest raw sample.
        const int32_t peak = static_cast<int32_t>(highest);

        int32_t hold = m->hold[ch].load(std::memory_order_relaxed);
        int32_t timer = m->holdTimer[ch];
        if (peak > hold || (holdOnEqual && peak == hold)) {
            hold = peak;
            timer = m->rate;
        }
        // The timer counts down this block's frames even in the block that restarted it, and stops
        // at -1. With rate 48000 and 480-frame blocks, the hold stays through the restart block
        // and the next 100, then follows the peak. With rate 0 it equals each block's peak.
        timer = timer - frames < -1 ? -1 : timer - frames;
        if (timer < 0)
            hold = peak;
        m->holdTimer[ch] = timer;
        m->peak[ch].store(peak, std::memory_order_relaxed);
        m->hold[ch].store(hold, std::memory_order_relaxed);
    }
    // A mono source shows on both channels, so the readers can always read two.
    if (metered == 1) {
        m->envelope[1] = m->envelope[0];
        m->holdTimer[1] = m->holdTimer[0];
        m->peak[1].store(m->peak[0].load(std::memory_order_relaxed), std::memory_order_relaxed);
        m->hold[1].store(m->hold[0].load(std::memory_order_relaxed), std::memory_order_relaxed);
    }
}

} // namespace

int32_t MeterIndex(int32_t magnitude)
{
    const MeterScale& s = Scale();
    if (magnitude < 0)
        magnitude = 0;
    if (magnitude > 32767)
        magnitude = 32767;
    return magnitude < 256 ? s.b[magnitude] : s.a[magnitude >> 6];
}

void BuildMeterTables()
{
    (void)Scale();
}

void SetMeterWindows(DirectionMeter* m, int32_t rate, int32_t attackMs, int32_t releaseMs)
{
    m->rate = rate;
    if (rate > 0) {
        // The 64-bit product avoids overflow, and the + 1 keeps a 0 ms window at divisor 1.
        // Example: 48000 Hz and 10 ms give 481.
        m->attack = static_cast<int32_t>(static_cast<int64_t>(rate) * attackMs / 1000 + 1);
        m->release = static_cast<int32_t>(static_cast<int64_t>(rate) * releaseMs / 1000 + 1);
    } else {
        m->attack = 1;
        m->release = 16000;
    }
    if (m->attack < 1)
        m->attack = 1;
    if (m->release < 1)
        m->release = 1;
    for (int ch = 0; ch < 2; ++ch) {
        m->envelope[ch] = 0;
        m->holdTimer[ch] = 0;
        m->peak[ch].store(0, std::memory_order_relaxed);
        m->hold[ch].store(0, std::memory_order_relaxed);
    }
}

void MeterSendBlock(DirectionMeter* meter, const int32_t* block, int32_t frames, int32_t channels)
{
    Meter(meter, block, frames, channels, false);
}

void MeterReceiveBlock(DirectionMeter* meter, const int32_t* block, int32_t frames, int32_t channels)
{
    Meter(meter, block, frames, channels, true);
}

void MeterReceiveSilence(DirectionMeter* meter, int32_t frames, int32_t channels)
{
    Meter(meter, nullptr, frames, channels, true);
}

void ReadSendLevels(const DirectionMeter* meter, const SendProcessor* sender, int32_t* hold,
                    int32_t* peak, int32_t slot)
{
    (void)slot;
    for (int ch = 0; ch < 2; ++ch) {
        // The 31-bit envelope >> 16 gives the 0..32767 magnitude that MeterIndex expects.
        peak[ch] = MeterIndex(meter->peak[ch].load(std::memory_order_relaxed) >> 16);
        if (hold) {
            hold[ch] = MeterIndex(meter->hold[ch].load(std::memory_order_relaxed) >> 16);
            // The overload bit sits above the index range 0..79, so the index stays intact in the
            // low bits.
            if (SendOverloadFrames(sender, ch) != 0)
                hold[ch] |= kMeterOverloadBit;
        }
    }
}

void ReadReceiveLevels(const DirectionMeter* meter, int32_t* hold, int32_t* peak)
{
    for (int ch = 0; ch < 2; ++ch) {
        if (!meter) {
            peak[ch] = kMeterSilent;
            if (hold)
                hold[ch] = kMeterSilent;
            continue;
        }
        peak[ch] = MeterIndex(meter->peak[ch].load(std::memory_order_relaxed) >> 16);
        if (hold)
            hold[ch] = MeterIndex(meter->hold[ch].load(std::memory_order_relaxed) >> 16);
    }
}
