// The ASIO host against scripted drivers: the open's results, the channel
// mapping by name, the rate steps, the buffers it creates, the buffer switch
// between the driver's buffers and the slots, the driver's messages, and the
// driver and device lists.
#include "host/audio/asiohost.h"
#include "scripteddriver.h"
#include "slotdouble.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace asiotest;

// Counts the calls of the wait the host makes after a rate change. SetUp installs countSettleWait
// and zeroes this count; the argument is ignored.
int settleWaits = 0;
void countSettleWait(int)
{
    ++settleWaits;
}

// Names get indexes 0, 1, 2 in the order given.
AsioDeviceChannels Device(std::initializer_list<const char*> names)
{
    AsioDeviceChannels channels;
    int index = 0;
    for (const char* name : names) {
        channels.push_back({index++, name});
    }
    return channels;
}

class AsioHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Points the host's driver lookup at the scripted catalog and replaces the rate wait with
        // the counter, so no test waits in real time.
        asioSetDriverCatalog(&catalog);
        AsioSetRateSettleWait(countSettleWait);
        settleWaits = 0;
    }
    void TearDown() override
    {
        // Stops first, while the catalog still exists, then detaches both hooks so the next test
        // installs its own.
        AsioStop();
        asioSetDriverCatalog(nullptr);
        AsioSetRateSettleWait(nullptr);
    }
    // The driver's buffer of record i, half h, as 32-bit samples.
    int32_t* Buffer(const std::string& driver, size_t record, long half)
    {
        return static_cast<int32_t*>(catalog.Log(driver).created.at(record).buffers[half]);
    }

    ScriptedCatalog catalog;
    SlotDouble slots;
};

TEST_F(AsioHostTest, OpenResults)
{
    DriverScript noInputs;
    noInputs.inputs.clear();
    DriverScript noOutputs;
    noOutputs.outputs.clear();
    DriverScript failing;
    failing.initFails = true;
    DriverScript at48k; // can do 44.1 kHz and 48 kHz
    DriverScript only48k;
    only48k.rates = {48000};
    DriverScript sticking; // says it can do 44.1 kHz, stays at 48 kHz
    sticking.rateSticks = true;
    DriverScript zeroRate;
    zeroRate.rate = 0;
    DriverScript zeroRateOnly44k;
    zeroRateOnly44k.rate = 0;
    zeroRateOnly44k.rates = {44100};
    DriverScript hugeBuffer;
    hugeBuffer.maxSize = hugeBuffer.preferredSize = 1 << 20;
    catalog.Add("No inputs", noInputs);
    catalog.Add("No outputs", noOutputs);
    catalog.Add("Failing", failing);
    catalog.Add("Both rates", at48k);
    catalog.Add("Only 48k", only48k);
    catalog.Add("Sticking", sticking);
    catalog.Add("Zero rate", zeroRate);
    catalog.Add("Zero rate, 44.1k only", zeroRateOnly44k);
    catalog.Add("Huge buffer", hugeBuffer);
    struct Case {
        const char* driver;
        int rate;
        int expected;
        int setRates;     // rate changes asked for
    };
    // The default script starts at 48 kHz, so 48 kHz needs no rate change and 44.1 kHz needs one.
    // Sticking asks kAsioRateTries times and still fails. A driver reporting rate 0 is set once by
    // the rate steps, whether or not the result matches.
    const Case cases[] = {
        {"Not installed", 48000, kAsioDriverUnavailable, 0},
        {"Failing", 48000, kAsioDriverUnavailable, 0},
        {"No inputs", 48000, kAsioDriverUnavailable, 0},
        {"No outputs", 48000, kAsioDriverUnavailable, 0},
        {"Both rates", 48000, kAsioOpened, 0},
        {"Both rates", 44100, kAsioOpened, 1},
        {"Only 48k", 44100, kAsioOpenFailed, 0},       // a rate it cannot do fails the open
        {"Sticking", 44100, kAsioOpenFailed, kAsioRateTries}, // gives up after four tries
        {"Zero rate", 44100, kAsioOpened, 1},          // moved by the rate steps
        {"Zero rate, 44.1k only", 48000, kAsioOpenFailed, 1}, // set to the 44.1 kHz fallback: not the station's
        {"Huge buffer", 48000, kAsioOpenFailed, 0},    // a buffer size not believed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.driver) + " at " + std::to_string(c.rate));
        // A fresh log for each case, since Both rates is opened twice and its counts must start
        // from zero.
        catalog.Log(c.driver) = DriverLog();
        EXPECT_EQ(AsioOpen(c.driver, Device({"L", "R"}), Device({"L", "R"}), c.rate, &slots), c.expected);
        // Only a successful open leaves a driver loaded.
        EXPECT_EQ(AsioState().loaded, c.expected == kAsioOpened);
        const DriverLog& log = catalog.Log(c.driver);
        EXPECT_EQ(log.setRates, c.setRates);
        AsioStop();
        // Whatever happened, nothing stays open.
        EXPECT_EQ(log.inits == 0 ? 0 : 1, log.exits) << "inits " << log.inits;
    }
    EXPECT_EQ(settleWaits, 1 + kAsioRateTries + 1); // a wait after each change of the rate steps
}

TEST_F(AsioHostTest, ChannelsAreMappedByNameElseByListPosition)
{
    DriverScript script;
    script.inputs = {{"Mic 1"}, {"Mic 2"}, {"Line L"}, {"Line R"}, {"Mic 1"}};
    script.outputs = {{"Main L"}, {"Main R"}, {"Phones"}};
    catalog.Add("Card", script);
    struct Case {
        const char* what;
        AsioDeviceChannels input, output;
        std::vector<long> expectedChannels; // of the created buffers, inputs first
    };
    // The expected numbers are driver channels, inputs then outputs. Line L is input 2 and Main L
    // is output 0, giving {2, 0}. Of the two Mic 1 inputs the first, 0, is taken. Names the driver
    // lacks, and names differing in case, fall back to their position in the device list.
    const Case cases[] = {
        {"one input named like the third", {{0, "Line L"}}, {{0, "Main L"}}, {2, 0}},
        {"the device's index does not matter", {{7, "Line R"}}, {{5, "Phones"}}, {3, 2}},
        {"a pair by name", {{0, "Line L"}, {1, "Line R"}}, {{0, "Main R"}, {1, "Main L"}}, {2, 3, 1, 0}},
        {"the first of two equal names", {{0, "Mic 1"}}, {{0, "Main L"}}, {0, 0}},
        {"names the driver lacks: list positions", {{5, "Gone"}, {6, "Also gone"}}, {{3, "Gone"}}, {0, 1, 0}},
        {"names are case-sensitive", {{4, "line l"}}, {{4, "main l"}}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(AsioOpen("Card", c.input, c.output, 48000, &slots), kAsioOpened);
        const DriverLog& log = catalog.Log("Card");
        ASSERT_EQ(log.created.size(), c.expectedChannels.size());
        for (size_t i = 0; i < log.created.size(); ++i) {
            // The host creates one record per requested channel, with all inputs before any
            // output.
            EXPECT_EQ(log.created[i].isInput, i < c.input.size() ? kAsioTrue : kAsioFalse);
            EXPECT_EQ(log.created[i].channelNum, c.expectedChannels[i]) << "record " << i;
        }
        AsioStop();
    }
}

TEST_F(AsioHostTest, BuffersFollowThePreferredSizeAndTheWorkBlockTheLargest)
{
    DriverScript script; // JACK's case: every size 4096 frames, stereo
    script.minSize = script.maxSize = script.preferredSize = 4096;
    script.outputs = {{"Out 1", ASIOSTInt24LSB}, {"Out 2", ASIOSTInt24LSB}};
    script.outputReady = true;
    catalog.Add("Big", script);
    ASSERT_EQ(AsioOpen("Big", Device({"L", "R"}), Device({"L", "R"}), 48000, &slots), kAsioOpened);
    const AsioOpenState state = AsioState();
    EXPECT_EQ(state.bufferFrames, 4096);
    EXPECT_EQ(catalog.Log("Big").createdSize, 4096);
    EXPECT_GE(state.workBlockSamples, size_t(2 * 4096));
    // Int24 output takes 3 bytes a frame: 3 × 4096 = 12288 bytes per half.
    EXPECT_EQ(state.outputBufferBytes, 3 * 4096);
    // postOutput follows the script's outputReady flag.
    EXPECT_TRUE(state.postOutput);
    EXPECT_EQ(state.inputLatency, 300);
    EXPECT_EQ(state.outputLatency, 400);
    // A whole stereo block goes through without touching memory past the block.
    Buffer("Big", 0, 1)[4095] = 0x12345678;
    AsioBufferSwitch(1, kAsioTrue);
    // 4096 frames × 2 channels × 4 bytes = 32768.
    EXPECT_EQ(slots.lastInputSize.load(), 4096 * 2 * 4);
    EXPECT_EQ(slots.lastInput()[2 * 4095], 0x12345678);
    EXPECT_EQ(catalog.Log("Big").outputReadies, 2); // the open's probe, then the switch
}

TEST_F(AsioHostTest, BufferSwitchHandsBlocksToTheSlotsAndBack)
{
    DriverScript script;
    script.preferredSize = 4;
    catalog.Add("Card", script);
    ASSERT_EQ(AsioOpen("Card", Device({"In 1", "In 2"}), Device({"Out 1", "Out 2"}), 48000, &slots), kAsioOpened);
    const std::string card = "Card";
    for (long i = 0; i < 4; ++i) {
        // Record 0 is the left input and record 1 the right. The right carries the left's values
        // negated, so a swap would show.
        Buffer(card, 0, 1)[i] = int32_t(i + 1) << 8;  // left input, half 1
        Buffer(card, 1, 1)[i] = -(int32_t(i + 1) << 8); // right input
    }
    AsioBufferSwitch(1, kAsioTrue);
    // Interleaved frame by frame: left 1, right 1, left 2, and so on.
    EXPECT_EQ(slots.lastInput(), (std::vector<int32_t>{1 << 8, -256, 2 << 8, -512, 3 << 8, -768, 4 << 8, -1024}));
    // 4 frames × 2 channels × 4 bytes = 32.
    EXPECT_EQ(slots.lastOutputSize.load(), 4 * 2 * 4);
    // The timestamp counts frames since the open: 4 frames at 48 kHz give 4000000 / 48000 = 83 µs.
    EXPECT_EQ(slots.lastTimestamp.load(), 4 * 1000000LL / 48000);
    for (long i = 0; i < 4; ++i) {
        // Records 2 and 3 are the outputs. The slot double loops the input block back, so they
        // receive it in half 1, the half the switch named.
        EXPECT_EQ(Buffer(card, 2, 1)[i], int32_t(i + 1) << 8);
        EXPECT_EQ(Buffer(card, 3, 1)[i], -(int32_t(i + 1) << 8));
        EXPECT_EQ(Buffer(card, 2, 0)[i], 0) << "the other half is the driver's";
    }
    AsioBufferSwitch(0, kAsioTrue);
    // The half index does not reset the count: 8 frames give 8000000 / 48000 = 166 µs.
    EXPECT_EQ(slots.lastTimestamp.load(), 8 * 1000000LL / 48000);

    // What the output slot leaves unfilled is silence, not the input.
    slots.fillBytes = 3 * 4;
    // 12 bytes are three interleaved samples. Left and right of frame 0 and left of frame 1 keep
    // the looped input, and right of frame 1 onward is zero.
    AsioBufferSwitch(1, kAsioTrue);
    EXPECT_EQ(Buffer(card, 2, 1)[1], 2 << 8);
    EXPECT_EQ(Buffer(card, 3, 1)[1], 0);
    EXPECT_EQ(Buffer(card, 2, 1)[2], 0);
    slots.fillBytes = 0;
    // With nothing filled, the whole half is silent.
    AsioBufferSwitch(1, kAsioTrue);
    EXPECT_EQ(Buffer(card, 2, 1)[0], 0);
}

TEST_F(AsioHostTest, OneOutputChannelWritesOnlyTheLeftDestination)
{
    DriverScript script;
    script.preferredSize = 2;
    catalog.Add("Card", script);
    ASSERT_EQ(AsioOpen("Card", Device({"In 1"}), Device({"Out 2"}), 48000, &slots), kAsioOpened);
    // Three samples for a two-frame block, so only 111 and 222 fit.
    slots.playback = {111 << 8, 222 << 8, 333 << 8};
    AsioBufferSwitch(0, kAsioTrue);
    EXPECT_EQ(slots.lastInputSize.load(), 2 * 4);
    EXPECT_EQ(slots.lastOutputSize.load(), 2 * 4); // the block holds one channel
    // Out 2 matched the driver's second output by name, and the switch for half 0 wrote that half.
    EXPECT_EQ(catalog.Log("Card").created[1].channelNum, 1);
    EXPECT_EQ(Buffer("Card", 1, 0)[0], 111 << 8);
    EXPECT_EQ(Buffer("Card", 1, 0)[1], 222 << 8);
}

TEST_F(AsioHostTest, AFloatOutputStaysSilentAndOneDriverInputFeedsBothChannels)
{
    DriverScript script;
    script.preferredSize = 2;
    script.inputs = {{"Only", ASIOSTInt16LSB}};
    script.outputs = {{"F1", ASIOSTFloat32LSB}, {"F2", ASIOSTFloat32LSB}};
    catalog.Add("Card", script);
    // Missing is no driver input, so only one input buffer is created, and its samples fill both
    // channels of each frame.
    ASSERT_EQ(AsioOpen("Card", Device({"Only", "Missing"}), Device({"F1", "F2"}), 48000, &slots), kAsioOpened);
    EXPECT_EQ(AsioState().inputBufferCount, 1);
    auto* input = static_cast<int16_t*>(catalog.Log("Card").created[0].buffers[0]);
    input[0] = 5;
    input[1] = -5;
    float* left = static_cast<float*>(catalog.Log("Card").created[1].buffers[0]);
    left[0] = 0.5f;
    AsioBufferSwitch(0, kAsioTrue);
    // Int16 samples move to the top of 32 bits: 5 becomes 5 × 65536 = 327680, given to left and
    // right alike.
    EXPECT_EQ(slots.lastInput(), (std::vector<int32_t>{5 << 16, 5 << 16, -5 * 65536, -5 * 65536}));
    // The 0.5 written before the switch is overwritten with zero: float outputs get silence, not
    // converted samples.
    EXPECT_EQ(left[0], 0.0f);
    EXPECT_EQ(left[1], 0.0f);
}

TEST_F(AsioHostTest, TimeInfoIsKeptAndReturned)
{
    DriverScript script;
    script.preferredSize = 2;
    catalog.Add("Card", script);
    ASSERT_EQ(AsioOpen("Card", Device({"L"}), Device({"L"}), 48000, &slots), kAsioOpened);
    const ASIOCallbacks& callbacks = catalog.Log("Card").callbacks;
    // The host gave the driver a time-info callback as well as the plain one.
    ASSERT_NE(callbacks.bufferSwitchTimeInfo, nullptr);
    ASIOTime time;
    time.samplePosition = 1234;
    time.flags = kAsioTimeSamplePositionValid;
    // The returned ASIOTime still holds sample position 1234, so the host kept what the driver
    // passed. The call also ran the input slot.
    ASIOTime* kept = callbacks.bufferSwitchTimeInfo(&time, 0, kAsioTrue);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->samplePosition, 1234);
    EXPECT_EQ(slots.inputCalls.load(), 1);
    callbacks.bufferSwitch(1, kAsioTrue);
    // Two output calls: one from the time-info switch and one from the plain switch, both reaching
    // the slots.
    EXPECT_EQ(slots.outputCalls.load(), 2);
}

TEST(AsioHostMessages, AnswersBySelector)
{
    struct Case {
        long selector, value, expected;
    };
    // A kAsioSelectorSupported query carries the selector asked about in value, and gets 1 for the
    // seven listed and 0 for others. Called directly, the engine version answers 2. Time code and
    // input monitor answer 0 though reported as supported, and unknown selectors give 0.
    const Case cases[] = {
        {kAsioSelectorSupported, kAsioEngineVersion, 1}, {kAsioSelectorSupported, kAsioResetRequest, 1},
        {kAsioSelectorSupported, kAsioResyncRequest, 1}, {kAsioSelectorSupported, kAsioLatenciesChanged, 1},
        {kAsioSelectorSupported, kAsioSupportsTimeInfo, 1}, {kAsioSelectorSupported, kAsioSupportsTimeCode, 1},
        {kAsioSelectorSupported, kAsioSupportsInputMonitor, 1}, {kAsioSelectorSupported, 4, 0},
        {kAsioSelectorSupported, 9, 0}, {kAsioSelectorSupported, 11, 0},
        {kAsioEngineVersion, 0, 2}, {kAsioResetRequest, 0, 1}, {kAsioResyncRequest, 0, 1},
        {kAsioLatenciesChanged, 0, 1}, {kAsioSupportsTimeInfo, 0, 1}, {kAsioSupportsTimeCode, 0, 0},
        {kAsioSupportsInputMonitor, 0, 0}, {4, 0, 0}, {99, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AsioMessage(c.selector, c.value, nullptr, nullptr), c.expected)
            << "selector " << c.selector << " value " << c.value;
    }
}

TEST_F(AsioHostTest, DriverNamesAreAtMost32AndLongOnesCut)
{
    for (int i = 0; i < 40; ++i) {
        catalog.Add("Driver " + std::to_string(i), DriverScript());
    }
    catalog.Add(std::string(40, 'z'), DriverScript());
    std::vector<std::string> names = AsioDriverNames();
    // The catalog holds 41 drivers, but the list stops at 32 in catalog order, so the long name
    // added last never shows.
    ASSERT_EQ(names.size(), 32u);
    EXPECT_EQ(names[0], "Driver 0");
    EXPECT_EQ(names[31], "Driver 31");

    ScriptedCatalog few;
    few.Add("Short", DriverScript());
    few.Add(std::string(32, 'y'), DriverScript());
    asioSetDriverCatalog(&few);
    names = AsioDriverNames();
    // A 32-character name is cut to its first 28 characters plus "...", 31 in all, while Short is
    // kept whole.
    EXPECT_EQ(names, (std::vector<std::string>{"Short", std::string(28, 'y') + "..."}));
    // The cut name opens its driver.
    EXPECT_EQ(AsioOpen(names[1], Device({"In 1"}), Device({"Out 1"}), 48000, &slots), kAsioOpened);
    AsioStop();
    // Puts back the fixture's catalog so TearDown works on it.
    asioSetDriverCatalog(&catalog);
}

TEST_F(AsioHostTest, DeviceListsPerChannelOrInPairs)
{
    DriverScript script;
    script.inputs = {{"A"}, {"B"}, {"C"}, {"D"}};
    script.outputs = {{"X"}, {"Y"}, {"Z"}};
    catalog.Add("Card", script);
    struct Case {
        bool output, perChannel;
        std::vector<std::vector<std::pair<int, std::string>>> expected;
    };
    // In pairs, channels go two to an entry from index 0, so four inputs make two entries. Per
    // channel, each channel stands alone.
    const Case cases[] = {
        {false, false, {{{0, "A"}, {1, "B"}}, {{2, "C"}, {3, "D"}}}},
        {false, true, {{{0, "A"}}, {{1, "B"}}, {{2, "C"}}, {{3, "D"}}}},
        {true, false, {{{0, "X"}, {1, "Y"}}, {{2, "Z"}}}}, // an odd last channel stands alone
        {true, true, {{{0, "X"}}, {{1, "Y"}}, {{2, "Z"}}}},
    };
    for (const Case& c : cases) {
        const std::vector<AsioDeviceEntry> list = AsioDeviceList("Card", c.output, c.perChannel);
        ASSERT_EQ(list.size(), c.expected.size());
        for (size_t e = 0; e < list.size(); ++e) {
            EXPECT_EQ(list[e].name, "Card");
            ASSERT_EQ(list[e].channels.size(), c.expected[e].size());
            for (size_t ch = 0; ch < list[e].channels.size(); ++ch) {
                EXPECT_EQ(list[e].channels[ch].index, c.expected[e][ch].first);
                EXPECT_EQ(list[e].channels[ch].name, c.expected[e][ch].second);
            }
        }
    }
    // Listing loads the driver and removes it without ending it.
    EXPECT_EQ(catalog.Log("Card").inits, 4);
    // Four listings each init the driver once, and none calls exit.
    EXPECT_EQ(catalog.Log("Card").exits, 0);
    // An unknown driver gives an empty list rather than an error.
    EXPECT_TRUE(AsioDeviceList("Not installed", false, true).empty());
}

TEST_F(AsioHostTest, WhileOpenOnlyTheOpenDriverIsListedAndNothingIsReloaded)
{
    catalog.Add("Card", DriverScript());
    catalog.Add("Other", DriverScript());
    ASSERT_EQ(AsioOpen("Card", Device({"In 1"}), Device({"Out 1"}), 48000, &slots), kAsioOpened);
    // While Card is open it is listed from the open driver, its two outputs one per channel,
    // without a second init.
    ASSERT_EQ(AsioDeviceList("Card", true, true).size(), 2u);
    // Any other driver gives an empty list and is never loaded while one is open.
    EXPECT_TRUE(AsioDeviceList("Other", true, true).empty());
    EXPECT_EQ(catalog.Log("Card").inits, 1);
    EXPECT_EQ(catalog.Log("Other").inits, 0);
    EXPECT_TRUE(AsioState().loaded);
    AsioBufferSwitch(0, kAsioTrue); // the open driver's buffers are still there
    EXPECT_EQ(slots.inputCalls.load(), 1);
}

TEST_F(AsioHostTest, StartStopAndAFailedStart)
{
    catalog.Add("Card", DriverScript());
    ASSERT_EQ(AsioStartAudio("Card", Device({"In 1"}), Device({"Out 1"}), 48000, &slots), 0);
    // AsioStartAudio opens and starts the driver. AsioStop then stops, disposes and exits it once
    // each.
    EXPECT_EQ(catalog.Log("Card").starts, 1);
    EXPECT_EQ(AsioStop(), 0);
    const DriverLog& log = catalog.Log("Card");
    EXPECT_EQ(log.stops, 1);
    EXPECT_EQ(log.disposes, 1);
    EXPECT_EQ(log.exits, 1);
    EXPECT_FALSE(AsioState().loaded);
    EXPECT_EQ(AsioStop(), 0); // stopping twice is harmless
    // The second stop disposes nothing more.
    EXPECT_EQ(log.disposes, 1);
    // A driver that will not open: the start fails and nothing stays loaded.
    EXPECT_EQ(AsioStartAudio("Card", Device({"In 1"}), Device({"Out 1"}), 32000, &slots), 1);
    EXPECT_FALSE(AsioState().loaded);
}

} // namespace
