// Playout on the virtual card's output: the display mode by picture width
// and rate with and without the faster 1080p modes; a 640 x 480 picture
// centred on black in a 1280 x 720 frame, byte by byte; the schedule:
// nothing before the 5th picture, playback from the 6th at the first
// picture's time, early pictures skipped, then the completion callback
// repeating the last picture one frame later each time while none comes;
// devices and modes that do not open; close and reopen leave nothing.
#include "virtualcard.h"

#include "testpictures.h"
#include "video/convert/touyvy.h"
#include "video/decklink/decklinkoutput.h"

#include <gtest/gtest.h>

#include <vector>

using namespace videotest;

namespace {

// One second in the decoder's 100 ns units.
constexpr int64_t kSecond = 10000000;

// Builds the NV12 layout of a test picture: the whole luma plane, then one U,V byte pair per
// chroma sample, U first. With the 320-wide chroma rows that the centring test indexes, 640 x 480
// gives 307200 luma bytes plus 2 × 76800, 460800 bytes, width × height × 3 / 2.
std::vector<uint8_t> PatternedNv12(int width, int height, int number)
{
    const PlanarPicture pic = MakePicture(width, height, number);
    std::vector<uint8_t> nv12(pic.y);
    for (size_t i = 0; i < pic.u.size(); ++i) {
        nv12.push_back(pic.u[i]);
        nv12.push_back(pic.v[i]);
    }
    return nv12;
}

// Hands one picture to the output with the interleaved chroma starting width × height bytes in,
// where PatternedNv12 puts it; the time is in the 100 ns units of kSecond.
void Put(const std::vector<uint8_t>& nv12, int width, int height, int64_t time)
{
    DeckLinkPutFrame(width, height, nv12.data(), time, nv12.data() + size_t(width) * height);
}

// Each test gets a freshly installed card. TearDown closes the output before counting live card
// objects, so an output a test left open is released before the count rather than reported. The
// card itself is uninstalled only when the member is destroyed, after TearDown.
class Playout : public ::testing::Test {
protected:
    void TearDown() override
    {
        DeckLinkCloseOutput();
        EXPECT_EQ(installed->card.LiveObjects(), 0) << "every card object released";
    }
    // Held by pointer so a test can swap in a card with other devices.
    std::unique_ptr<InstalledCard> installed = std::make_unique<InstalledCard>();
};

} // namespace

// Pictures narrower than 1280 land on 720p60 at either rate. 1280 follows its rate between the
// 720p modes. 1920 takes the 1080p mode of its rate, doubled to 60 or 50 when the card offers that
// mode, so 1920 at 30 is 1080p60 with it and 1080p30 without.
TEST(PlayoutMode, ByWidthAndRate)
{
    const struct {
        int width, rate;
        bool with1080p60, with1080p50;
        uint32_t mode;
    } cases[] = {
        {352, 25, true, true, kModeHD720p60},      {352, 30, false, false, kModeHD720p60},
        {640, 25, true, true, kModeHD720p60},      {640, 30, false, false, kModeHD720p60},
        {1280, 25, true, true, kModeHD720p50},     {1280, 30, true, true, kModeHD720p60},
        {1280, 30, false, false, kModeHD720p60},   {1920, 30, true, true, kModeHD1080p60},
        {1920, 30, false, true, kModeHD1080p30},   {1920, 25, true, true, kModeHD1080p50},
        {1920, 25, true, false, kModeHD1080p25},   {1920, 25, false, false, kModeHD1080p25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " at " << c.rate << (c.with1080p60 ? " with" : " without")
                                        << " 1080p60");
        // A card of its own per case, so its mode list matches the flags; the output is closed and
        // checked before the card is uninstalled at the end of the iteration.
        InstalledCard installed(CardDevices(c.with1080p60, c.with1080p50));
        // The predicate answers as this card's output does, refusing 1080p60 or 1080p50 only when
        // the flags leave them out; the open below must then enable that same mode on the card.
        EXPECT_EQ(ChooseDeckLinkOutputMode(c.width, c.rate,
                                           [&](uint32_t mode) {
                                               return (mode != kModeHD1080p60 || c.with1080p60) &&
                                                      (mode != kModeHD1080p50 || c.with1080p50);
                                           }),
                  c.mode);
        // The height keeps 16:9 by integer division, e.g. 1920 gives 1080 and 352 gives 198.
        ASSERT_EQ(DeckLinkOpenOutput(c.width, c.width * 9 / 16, c.rate, kCardOutput), 0);
        EXPECT_EQ(installed.card.EnabledOutputMode(), c.mode) << "as the card was asked";
        DeckLinkCloseOutput();
        EXPECT_EQ(installed.card.LiveObjects(), 0);
    }
}

TEST_F(Playout, WhatDoesNotOpen)
{
    // CardDevices() returns the input first and the output second.
    VirtualDeckLinkDevice inputOnly = CardDevices()[0];
    VirtualDeckLinkDevice without720 = CardDevices()[1];
    without720.displayName = "DeckLink Mini Monitor";
    // The output's modes are listed with 720p50 first, so index 1 is the 720p60 entry.
    without720.modes.removeAt(1); // no 720p60
    // The old card must go first: its destructor clears the backend, so destroying it after the
    // new one was installed would leave no backend at all.
    installed.reset();
    installed = std::make_unique<InstalledCard>(QList<VirtualDeckLinkDevice>{inputOnly, without720});
    // A 640-wide picture needs 720p60, as ByWidthAndRate shows, which the renamed device no longer
    // has. DeckLinkOpenOutput answers 1 for each of these failures and 0 on success.
    const struct {
        const char* name;
        int width;
        const char* device;
    } cases[] = {
        {"no device of that name", 1920, "DeckLink Duo (9)"},
        {"an input without an output", 1920, kCardInput},
        {"a mode the output does not play", 640, "DeckLink Mini Monitor"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DeckLinkOpenOutput(c.width, 480, 25, c.device), 1);
        // A failed open leaves no card objects alive and no output mode enabled.
        EXPECT_EQ(installed->card.LiveObjects(), 0);
        EXPECT_EQ(installed->card.EnabledOutputMode(), 0u);
    }
    // 1920 at 25 asks for 1080p25, still in the list; this output stays open for TearDown to
    // close.
    EXPECT_EQ(DeckLinkOpenOutput(1920, 1080, 25, "DeckLink Mini Monitor"), 0) << "the same device in a mode it plays";
}

TEST_F(Playout, APictureCentredOnBlack)
{
    // The card keeps each scheduled frame's bytes so the picture can be compared below.
    installed->card.SetKeep(VirtualDeckLink::Keep::Bytes);
    ASSERT_EQ(DeckLinkOpenOutput(640, 480, 30, kCardOutput), 0);
    // 640 wide at 30 plays as 720p60, so the 640 x 480 picture sits in a 1280 x 720 frame.
    ASSERT_EQ(installed->card.EnabledOutputMode(), kModeHD720p60);
    const PlanarPicture pic = MakePicture(640, 480, 7);
    const std::vector<uint8_t> nv12 = PatternedNv12(640, 480, 7);
    // Six pictures: the 6th schedules the 5th-to-last put (ring slot 1).
    for (int i = 0; i < 6; ++i)
        Put(nv12, 640, 480, (i + 1) * kSecond / 30);
    const std::vector<VirtualScheduledFrame> scheduled = installed->card.Scheduled();
    ASSERT_FALSE(scheduled.empty());
    const std::vector<uint8_t>& frame = scheduled[0].bytes;
    // Two bytes a pixel: 1280 × 720 × 2 = 1843200.
    ASSERT_EQ(frame.size(), size_t(1280 * 720 * 2));
    for (int y = 0; y < 720; ++y)
        for (int x = 0; x < 1280; x += 2) {
            // Each 4-byte group holds two pixels in U, Y0, V, Y1 order; a row is 1280 × 2 = 2560
            // bytes.
            const uint8_t* o = frame.data() + size_t(y) * 2560 + size_t(x) * 2;
            // The centring offsets are (1280 − 640) / 2 = 320 and (720 − 480) / 2 = 120, so the
            // picture covers columns 320 to 959 and rows 120 to 599.
            const bool inside = x >= 320 && x < 960 && y >= 120 && y < 600;
            if (!inside) {
                // Outside the picture every group must be chroma 0x80 with luma 0.
                ASSERT_EQ(o[0], 0x80) << x << "," << y;
                ASSERT_EQ(o[1], 0x00) << x << "," << y;
                ASSERT_EQ(o[2], 0x80) << x << "," << y;
                ASSERT_EQ(o[3], 0x00) << x << "," << y;
                continue;
            }
            const int sx = x - 320, sy = y - 120;
            // One chroma sample serves a 2 x 2 block and chroma rows are 320 wide: at x 322, y 121
            // the offsets are 2 and 1, so c = 0 × 320 + 1 = 1.
            const size_t c = size_t(sy / 2) * 320 + size_t(sx / 2);
            ASSERT_EQ(o[0], pic.u[c]) << x << "," << y;
            ASSERT_EQ(o[1], pic.y[size_t(sy) * 640 + sx]) << x << "," << y;
            ASSERT_EQ(o[2], pic.v[c]) << x << "," << y;
            ASSERT_EQ(o[3], pic.y[size_t(sy) * 640 + sx + 1]) << x << "," << y;
        }
}

// Even puts are 1920 x 1088 NV12 of value 200, odd puts 1920 x 1080 packed YUYV with no chroma
// pointer. Only the frame's 1080 rows may be written.
TEST_F(Playout, PicturesLargerThanTheFrameAndPackedYuyv)
{
    installed->card.SetKeep(VirtualDeckLink::Keep::Bytes);
    // 1920 x 1088 on 1080p25: rows and columns bounded by the frame.
    ASSERT_EQ(DeckLinkOpenOutput(1920, 1088, 25, kCardOutput), 0);
    std::vector<uint8_t> tall(size_t(1920) * 1088 * 3 / 2, 200);
    std::vector<uint8_t> yuyv(size_t(1920) * 1080 * 2);
    for (size_t i = 0; i < yuyv.size(); i += 4)
        yuyv[i] = 50, yuyv[i + 1] = 60, yuyv[i + 2] = 70, yuyv[i + 3] = 80; // Y0 U Y1 V
    for (int i = 0; i < 6; ++i) {
        if (i % 2 == 0)
            DeckLinkPutFrame(1920, 1088, tall.data(), i * kSecond / 25, tall.data() + 1920 * 1088);
        else
            DeckLinkPutFrame(1920, 1080, yuyv.data(), i * kSecond / 25, nullptr);
    }
    const std::vector<VirtualScheduledFrame> scheduled = installed->card.Scheduled();
    ASSERT_GE(scheduled.size(), 1u);
    // The first picture (time 0) skipped, the second scheduled.
    EXPECT_EQ(scheduled[0].frameNumber, 1);
    const std::vector<uint8_t>& frame = scheduled[0].bytes;
    ASSERT_EQ(frame.size(), size_t(1920 * 1080 * 2));
    // Picture 1 is a packed one, so every group must show its bytes Y0 50, U 60, Y1 70, V 80 moved
    // into U, Y0, V, Y1 order as 60, 50, 80, 70.
    for (size_t i = 0; i < frame.size(); i += 4)
        ASSERT_TRUE(frame[i] == 60 && frame[i + 1] == 50 && frame[i + 2] == 80 && frame[i + 3] == 70) << i;
}

TEST_F(Playout, ThePrerollAndTheCompletionCallbacksSchedule)
{
    // At 1000 / 60000 one frame is 1000 units and one thirtieth of a second is 2000 units, so
    // picture i is due at 2000 × i.
    ASSERT_EQ(DeckLinkOpenOutput(640, 480, 30, kCardOutput), 0); // 720p60: 1000 / 60000
    const std::vector<uint8_t> nv12 = PatternedNv12(640, 480, 1);
    // Pictures at 30 per second from 0: display times 0, 2000, 4000 ...
    for (int i = 0; i < 4; ++i) {
        // Rounding up keeps each time at or above i / 30 s: i = 1 gives 333334 rather than 333333.
        Put(nv12, 640, 480, (i * kSecond + 29) / 30);
        EXPECT_EQ(installed->card.ScheduledCount(), 0u) << "stored only: picture " << i + 1;
        EXPECT_FALSE(installed->card.PlaybackStarted());
    }
    // The fifth put still schedules nothing; playback waits for the sixth.
    Put(nv12, 640, 480, (4 * kSecond + 29) / 30);
    EXPECT_EQ(installed->card.ScheduledCount(), 0u) << "the first picture is not after the start: skipped";
    EXPECT_FALSE(installed->card.PlaybackStarted());
    Put(nv12, 640, 480, (5 * kSecond + 29) / 30);
    ASSERT_TRUE(installed->card.PlaybackStarted());
    // Playback starts at picture 0's time, and since that picture is not after the start it never
    // appears in the list below, which begins with picture 1 at 2000.
    EXPECT_EQ(installed->card.PlaybackStartTime(), 0) << "the first picture's time";
    EXPECT_EQ(installed->card.PlaybackTimeScale(), 60000);
    EXPECT_EQ(installed->card.PlaybackSpeed(), 1.0);

    // No more pictures: the completion callback schedules the rest, then
    // repeats the last one (ring slot 5) one frame later each time.
    ASSERT_TRUE(WaitFor([&] { return installed->card.ScheduledCount() >= 12; }));
    DeckLinkCloseOutput();
    const std::vector<VirtualScheduledFrame> scheduled = installed->card.Scheduled();
    // Pictures 1 to 5 in steps of 2000, then picture 5 again every 1000 units, one 720p60 frame:
    // 10000, 11000, 12000, 13000.
    const struct {
        int64_t time;
        int frame;
    } expected[] = {{2000, 1}, {4000, 2}, {6000, 3}, {8000, 4}, {10000, 5}, {11000, 5}, {12000, 5}, {13000, 5}};
    ASSERT_GE(scheduled.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(scheduled[i].displayTime, expected[i].time);
        EXPECT_EQ(scheduled[i].frameNumber, expected[i].frame);
        EXPECT_EQ(scheduled[i].timeScale, 60000);
    }
    // Any entry past the eight keeps repeating picture 5, each one frame after the one before.
    for (size_t i = std::size(expected); i < scheduled.size(); ++i) {
        EXPECT_EQ(scheduled[i].displayTime, scheduled[i - 1].displayTime + 1000);
        EXPECT_EQ(scheduled[i].frameNumber, 5);
    }
    // At least one completion shows the repeats came from the callback after the last put.
    EXPECT_GT(installed->card.Completions(), 0);
}

// The card lives for the whole test and its scheduled list grows across rounds, so each round
// counts from what was there before it opened. 352 at 25 plays as 720p60; ten puts pass the six
// that start playback.
TEST_F(Playout, CloseAndReopen)
{
    const std::vector<uint8_t> nv12 = PatternedNv12(352, 288, 2);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const size_t before = installed->card.ScheduledCount();
        ASSERT_EQ(DeckLinkOpenOutput(352, 288, 25, kCardOutput), 0);
        for (int i = 0; i < 10; ++i)
            Put(nv12, 352, 288, (i + 1) * kSecond / 25);
        EXPECT_TRUE(installed->card.PlaybackStarted());
        ASSERT_TRUE(WaitFor([&] { return installed->card.ScheduledCount() >= before + 6; }));
        DeckLinkCloseOutput();
        // Close stops playback and releases every card object each round, so the next open starts
        // from nothing.
        EXPECT_FALSE(installed->card.PlaybackStarted());
        EXPECT_EQ(installed->card.LiveObjects(), 0);
        // Nothing open: a picture is dropped.
        Put(nv12, 352, 288, 0);
    }
}
