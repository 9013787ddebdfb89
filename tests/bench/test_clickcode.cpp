// Reading and matching coded clicks: a click is matched with the one heard of
// its own code, so a late, lost or repeated click can't pass for another.
#include "bench/clickcode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using clickcode::Click;

constexpr int64_t kMs = 1000000;

struct MatchCase {
    std::string name;
    std::vector<Click> sent;  // at in ms, code
    std::vector<Click> heard; // at in ms, code (-1: an onset whose tone can't be read)
    std::vector<int64_t> delaysMs; // -1: not heard
};

std::vector<Click> InNs(std::vector<Click> clicks)
{
    for (Click& c : clicks)
        c.at *= kMs;
    return clicks;
}

TEST(ClickMatch, EachClickTakesOnlyItsOwnCode)
{
    const std::vector<MatchCase> cases = {
        {"on time", {{0, 0}, {347, 1}, {694, 2}}, {{100, 0}, {447, 1}, {794, 2}}, {100, 100, 100}},
        // Every click later than the spacing: each was once read as the next
        // click heard 47 ms after it.
        {"late by more than the spacing",
         {{0, 0}, {1013, 1}, {2026, 2}, {3039, 3}},
         {{1060, 0}, {2073, 1}, {3086, 2}, {4099, 3}},
         {1060, 1060, 1060, 1060}},
        {"a stall, then catching up",
         {{0, 0}, {347, 1}, {694, 2}, {1041, 3}},
         {{100, 0}, {1247, 1}, {1250, 2}, {1341, 3}},
         {100, 900, 556, 300}},
        {"missing click", {{0, 0}, {347, 1}, {694, 2}}, {{100, 0}, {794, 2}}, {100, -1, 100}},
        // After a stall, a backlog played at once: two clicks close together.
        {"two clicks close", {{0, 0}, {347, 1}, {694, 2}}, {{500, 0}, {507, 1}, {794, 2}}, {500, 160, 100}},
        {"a click played twice, the next close behind",
         {{0, 0}, {347, 1}},
         {{100, 0}, {460, 0}, {467, 1}},
         {100, 120}},
        {"an onset that can't be read", {{0, 0}, {347, 1}}, {{100, 0}, {400, -1}, {447, 1}}, {100, 100}},
        // Click 32 (347 ms apart) carries click 0's code; it must not stand in
        // for a lost click 0.
        {"a lost click whose code comes round again",
         {{0, 0}, {11104, 0}},
         {{11204, 0}},
         {-1, 100}},
    };
    for (const MatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<int64_t> delays = clickcode::Match(InNs(c.sent), InNs(c.heard), 8000 * kMs);
        std::vector<int64_t> delaysMs;
        for (int64_t d : delays)
            delaysMs.push_back(d < 0 ? -1 : d / kMs);
        EXPECT_EQ(delaysMs, c.delaysMs);
    }
}

// A recording at `rate`: quiet, then the clicks numbered `numbers` every
// 200 ms at `gain`, cut to `keptFrames` each (the rest silent).
std::vector<float> Recording(const std::vector<int>& numbers, double gain, int keptFrames,
                             int rate = clickcode::kRate)
{
    const int spacing = rate / 5;
    std::vector<float> samples(size_t(spacing) * (numbers.size() + 1), 0.0f);
    for (size_t n = 0; n < numbers.size(); ++n)
        for (int i = 0; i < keptFrames; ++i)
            samples[size_t(spacing) * (n + 1) + size_t(i)] = float(gain * clickcode::ClickSample(numbers[n], i, rate));
    return samples;
}

TEST(ClickRead, CodesRoundTripAndDamagedClicksReadAsUnreadable)
{
    struct ReadCase {
        std::string name;
        int rate;
        double gain;
        int keptFrames;
        int expectedCode; // -1: every click unreadable
    };
    const std::vector<ReadCase> cases = {
        {"whole clicks", 48000, 1.0, 480, 0},
        {"quieter (a volume below the onset's)", 48000, 0.25, 480, 0},
        {"cut after 3 ms", 48000, 1.0, 144, -1},
        // The static L16 types' rate, as on the wire.
        {"at 44.1 kHz", 44100, 1.0, 441, 0},
    };
    std::vector<int> numbers;
    for (int n = 0; n < clickcode::kCodes + 3; ++n)
        numbers.push_back(n);
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Click> found =
            clickcode::FindClicks(Recording(numbers, c.gain, c.keptFrames, c.rate), true, c.rate);
        ASSERT_EQ(found.size(), numbers.size());
        for (size_t n = 0; n < found.size(); ++n) {
            EXPECT_EQ(found[n].at, int64_t(c.rate / 5) * int64_t(n + 1));
            EXPECT_EQ(found[n].code, c.expectedCode < 0 ? -1 : numbers[n] % clickcode::kCodes) << "click " << n;
        }
    }
}

TEST(ClickRead, ClicksCutByTheRecordingsEdgesAreLeftOut)
{
    std::vector<float> samples = Recording({3, 4}, 1.0, clickcode::kClickFrames);
    // The recording ends inside the second click: it is read on a later call.
    samples.resize(samples.size() - clickcode::kRate / 5 + clickcode::kClickFrames / 2);
    const std::vector<Click> whole = clickcode::FindClicks(samples, true);
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_EQ(whole[0].code, 3);
    // A recording that starts inside a click does not take it for an onset.
    const std::vector<float> fromInside(samples.begin() + clickcode::kRate / 5 + 10, samples.end());
    EXPECT_TRUE(clickcode::FindClicks(fromInside, false).empty());
}

} // namespace
