// Decoded video on the card's output: the decoder opens the output named
// after "Blackmagic@" at the stream's size once its first picture is out,
// plays every picture there, and closes the output when it goes; other
// output texts open nothing.
#include "virtualcard.h"

#include "h264streams.h"
#include "host/video/decoder/mfxdecoder.h"
#include "video/decklink/decklinkplayout.h"

#include <gtest/gtest.h>

using namespace videotest;

TEST(DecoderPlayout, ThroughTheCardLayer)
{
    const std::vector<TimedNal> nals = EncodeWithSession(640, 360, 10, 1000);
    ASSERT_FALSE(nals.empty());
    struct Case {
        std::string output;
        uint32_t mode; // 0: nothing opened
    } cases[] = {
        {std::string("Blackmagic@") + kCardOutput, kModeHD720p60},
        {"Blackmagic@No such card", 0},
        {"System default@System default", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        InstalledCard installed;
        MfxDecoder* decoder = MfxDecoder::Create(MfxDecoder::kTypeH264, c.output, &kDeckLinkPlayout);
        ASSERT_NE(decoder, nullptr);
        for (const TimedNal& nal : nals)
            decoder->PutNal(nal.bytes.data(), int(nal.bytes.size()), nal.time);
        ASSERT_TRUE(WaitFor([&] { return decoder->PicturesDecoded() == 10; }));
        if (c.mode) {
            EXPECT_EQ(installed.card.EnabledOutputMode(), c.mode);
            EXPECT_TRUE(WaitFor([&] { return installed.card.ScheduledCount() >= 5; }));
        } else {
            EXPECT_EQ(installed.card.ScheduledCount(), size_t(0));
        }
        MfxDecoder::Destroy(decoder);
        EXPECT_EQ(installed.card.LiveObjects(), 0) << "the output closed with the decoder";
    }
}

TEST(DecoderPlayout, TheProgramsOutputIsTheOneInstalled)
{
    EXPECT_EQ(CurrentPlayoutOutput(), &kNoPlayout);
    InstallDeckLinkPlayout();
    EXPECT_EQ(CurrentPlayoutOutput(), &kDeckLinkPlayout);
    SetPlayoutOutput(nullptr);
    EXPECT_EQ(CurrentPlayoutOutput(), &kNoPlayout);
}
