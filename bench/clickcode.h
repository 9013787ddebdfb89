// Clicks that say which they are, for measuring a delay from outside: each
// click is a short tone whose frequency carries the click's number (modulo
// kCodes), and a click heard is matched only with the click of its own
// number, so a click heard later than the spacing is never taken for the next
// one heard early, and a click lost is counted lost. Pure logic: the
// mouth-to-ear benchmark makes and reads its clicks with it.
#pragma once
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace clickcode {

constexpr int kRate = 48000;
constexpr int kCodes = 32;
// 10 ms: every code's tone is a whole number of cycles long (a multiple of
// 100 Hz), so over a whole click the tones do not leak into one another, at
// any rate that is a multiple of 100 Hz.
constexpr int kClickFrames = kRate / 100;
constexpr double kAmplitude = 0.5; // of full scale
// An onset is a sample at this level (of full scale) after 100 ms without
// one.
constexpr double kOnsetLevel = 0.1;
// The share of a click's energy its strongest tone must hold to be read: a
// click cut short (a packet concealed in it) reads as unreadable, not as
// another number.
constexpr double kReadableShare = 0.6;

// 800 to 7000 Hz: inside what a 16 kHz-wide link passes.
inline double ToneHz(int code)
{
    return 800.0 + 200.0 * code;
}

// Sample `frame` (0 to 10 ms) at `rate` of the click numbered `number`.
inline double ClickSample(int64_t number, int frame, int rate = kRate)
{
    const int code = int(number % kCodes);
    return kAmplitude * std::cos(2.0 * M_PI * ToneHz(code) * double(frame) / rate);
}

// The code of the click in `samples` (10 ms of them at `rate`, from its
// onset), -1 when no tone holds kReadableShare of its energy.
inline int ReadCode(const float* samples, int rate = kRate)
{
    const int frames = rate / 100;
    double energy = 0;
    for (int i = 0; i < frames; ++i)
        energy += double(samples[i]) * samples[i];
    if (energy <= 0)
        return -1;
    int best = -1;
    double bestShare = 0;
    for (int code = 0; code < kCodes; ++code) {
        double re = 0, im = 0;
        const double step = 2.0 * M_PI * ToneHz(code) / rate;
        for (int i = 0; i < frames; ++i) {
            re += samples[i] * std::cos(step * i);
            im += samples[i] * std::sin(step * i);
        }
        // A whole click of one tone alone gives 1.
        const double share = (re * re + im * im) / (energy * frames / 2.0);
        if (share > bestShare) {
            bestShare = share;
            best = code;
        }
    }
    return bestShare >= kReadableShare ? best : -1;
}

// A click found in a recording: where its onset is (a sample index, or a
// time in ns once the caller has placed it) and its code (-1: unreadable).
struct Click {
    int64_t at;
    int code;
};

// The clicks in `samples` (full scale 1.0, at `rate`), in order, by the
// sample index of their onsets. `quietBefore`: the samples before the first
// were quiet (a recording that starts in the middle of a click must not
// count it). An onset whose click is not yet whole at the end is left for a
// later call.
inline std::vector<Click> FindClicks(const std::vector<float>& samples, bool quietBefore, int rate = kRate)
{
    std::vector<Click> clicks;
    const int quietFrames = rate / 10;
    int quiet = quietBefore ? quietFrames : 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        const bool loud = std::fabs(samples[i]) >= kOnsetLevel;
        if (loud && quiet >= quietFrames) {
            if (i + size_t(rate / 100) > samples.size())
                break;
            clicks.push_back(Click{int64_t(i), ReadCode(&samples[i], rate)});
        }
        quiet = loud ? 0 : quiet + 1;
    }
    return clicks;
}

// The delay of each click sent (in order; times in ns), -1 for one not
// heard: the first click heard with its code, at most `longestNs` after it
// and after the click heard for the one before it (audio is not reordered on
// its way). Clicks of the same code are kCodes spacings apart: `longestNs`
// must be shorter than that.
inline std::vector<int64_t> Match(const std::vector<Click>& sent, const std::vector<Click>& heard, int64_t longestNs)
{
    std::vector<int64_t> delays;
    size_t next = 0; // the first heard click a later sent one may take
    for (const Click& click : sent) {
        int64_t delay = -1;
        for (size_t h = next; h < heard.size() && heard[h].at - click.at <= longestNs; ++h) {
            if (heard[h].at > click.at && heard[h].code == click.code && click.code >= 0) {
                delay = heard[h].at - click.at;
                next = h + 1;
                break;
            }
        }
        delays.push_back(delay);
    }
    return delays;
}

} // namespace clickcode
