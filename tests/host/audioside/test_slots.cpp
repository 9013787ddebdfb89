// The audio side's two buffer slots: what the engine receives and what the device
// gets back for every sample width, channel count and gating, large device
// blocks in pieces, the audio/video delay parameter, and the play position.
// The engine calls are replaced by a recorder (the host's seam), so every
// block, frame count and parameter is seen exactly.
#include "hostfixture.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using hosttest::Station;

namespace {

// What the slots handed to the engine; the output calls get a known ramp.
struct EngineRecord {
    std::vector<std::vector<int32_t>> inputBlocks;
    std::vector<int32_t> transmitFlags;
    std::vector<int32_t> outputFrames;
    std::vector<std::pair<int32_t, int32_t>> params;
    int32_t nextOutput = 1;
    int outputChannels = 2;
};
EngineRecord record;

int32_t* RecordIn(LiveLib**, int32_t* block, int32_t frames, int32_t transmit)
{
    record.inputBlocks.emplace_back(block, block + 2 * frames);
    record.transmitFlags.push_back(transmit);
    return block;
}

// The engine's n-th output sample: a distinct value in every byte above the
// lowest, wrapping (in unsigned arithmetic) past the 32-bit range.
int32_t EngineSample(int32_t n)
{
    return int32_t(uint32_t(n) * 0x01010100u);
}

void RecordOut(LiveLib**, int32_t* block, int32_t frames)
{
    record.outputFrames.push_back(frames);
    for (int32_t i = 0; i < frames * record.outputChannels; ++i)
        block[i] = EngineSample(record.nextOutput++);
}

void RecordParam(LiveLib**, int32_t code, int32_t value)
{
    record.params.emplace_back(code, value);
}

const EngineAudioCalls kRecorder{RecordIn, RecordOut, RecordParam};

// The codec frame the engine still wants, for the pacer's wish.
constexpr int32_t kFramesToFrame = 77;
int32_t FramesToFrame(LiveLib**)
{
    return kFramesToFrame;
}
const EngineAudioCalls kRecorderWithWish{RecordIn, RecordOut, RecordParam, FramesToFrame};

class Slots : public ::testing::Test {
protected:
    void SetUp() override
    {
        record = EngineRecord();
        StationProfile station = Station(ProtocolRtp);
        host.NewProfile(&station);
        host.StartEngine(0);
        ASSERT_NE(Fields(host).engine, nullptr);
        Fields(host).engineAudio.store(&kRecorder);
        Fields(host).settings.inputRate = 48000;
        Fields(host).settings.outputRate = 48000;
        Fields(host).transmitting.store(true);
        Fields(host).audioRunning.store(true);
    }
    void TearDown() override
    {
        Fields(host).audioRunning.store(false);
        Fields(host).engineAudio.store(nullptr);
    }
    // Flattened input the engine received.
    std::vector<int32_t> ReceivedInput() const
    {
        std::vector<int32_t> all;
        for (const auto& block : record.inputBlocks)
            all.insert(all.end(), block.begin(), block.end());
        return all;
    }
    CLiveLib host;
};

// A device block of `bytes` bytes whose samples count up from 1.
std::vector<uint8_t> CountingBlock(int bits, int bytes)
{
    std::vector<uint8_t> block(size_t(bytes) + 4, 0);
    const int sampleBytes = bits / 8;
    for (int i = 0; i < bytes / sampleBytes; ++i) {
        const int32_t value = (i % 30000) + 1 - (i % 2 ? 60000 : 0) / 2; // signs alternate
        std::memcpy(block.data() + size_t(i) * sampleBytes, &value, size_t(sampleBytes));
    }
    return block;
}

// The 32-bit engine sample of device sample i of a counting block.
int32_t Widened(const std::vector<uint8_t>& block, int bits, int i)
{
    const uint8_t* p = block.data() + size_t(i) * (bits / 8);
    if (bits == 16)
        return int32_t(uint32_t(int32_t(int16_t(p[0] | p[1] << 8))) << 16);
    if (bits == 24)
        return int32_t(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24);
    int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

struct InputCase {
    const char* name;
    int bits;
    int channels;
    int bytes;
    bool transmitting;
    std::vector<int> expectedPieces; // frames of each engine call
};
void PrintTo(const InputCase& c, std::ostream* out) { *out << c.name; }

class InputSlot : public Slots, public ::testing::WithParamInterface<InputCase> {};

TEST_P(InputSlot, HandsTheEngineWholeTwoChannelBlocksInPieces)
{
    const InputCase& c = GetParam();
    Fields(host).inputSampleBits.store(c.bits);
    Fields(host).inputChannels.store(c.channels);
    Fields(host).transmitting.store(c.transmitting);
    Fields(host).lastInputMs.store(-1);
    Fields(host).firstInputMs.store(-1);
    std::vector<uint8_t> block = CountingBlock(c.bits, c.bytes);

    EXPECT_EQ(host.DeviceSlots().AudioInputBuffer(reinterpret_cast<int*>(block.data()), c.bytes, 0), c.bytes);

    std::vector<int> pieces;
    for (const auto& b : record.inputBlocks)
        pieces.push_back(int(b.size() / 2));
    EXPECT_EQ(pieces, c.expectedPieces);
    const std::vector<int32_t> got = ReceivedInput();
    const int samples = c.bytes / (c.bits / 8 * c.channels) * c.channels; // whole frames
    ASSERT_EQ(got.size(), size_t(c.channels == 1 ? 2 * samples : samples));
    for (int i = 0; i < samples; ++i) {
        const int32_t want = c.transmitting ? Widened(block, c.bits, i) : 0;
        if (c.channels == 1) {
            ASSERT_EQ(got[2 * size_t(i)], want) << "left of frame " << i;
            ASSERT_EQ(got[2 * size_t(i) + 1], want) << "right of frame " << i;
        } else {
            ASSERT_EQ(got[size_t(i)], want) << "sample " << i;
        }
    }
    // The block time is kept whether the microphone is on or not.
    EXPECT_GE(Fields(host).lastInputMs.load(), 0);
    EXPECT_GE(Fields(host).firstInputMs.load(), 0);
    EXPECT_LE(Fields(host).firstInputMs.load(), Fields(host).lastInputMs.load());
}

INSTANTIATE_TEST_SUITE_P(
    Table, InputSlot,
    ::testing::Values(
        // 960 bytes of 16-bit mono: 480 frames of equal left and right.
        InputCase{"Mono16", 16, 1, 960, true, {480}},
        // Microphone off: zeros of the full length.
        InputCase{"Mono16Muted", 16, 1, 960, false, {480}},
        InputCase{"Stereo24", 24, 2, 1440, true, {240}},
        InputCase{"Stereo32", 32, 2, 3840, true, {480}},
        // The toolkit's 64 KB input blocks: mono doubles to twice the work
        // block, so it goes over in two pieces.
        InputCase{"Mono32Of64K", 32, 1, 65536, true, {8192, 8192}},
        InputCase{"Mono16Of64K", 16, 1, 65536, true, {8192, 8192, 8192, 8192}},
        InputCase{"Stereo16Of64K", 16, 2, 65536, true, {8192, 8192}},
        InputCase{"Stereo24Odd", 24, 2, 3 * 2 * 9000, true, {8192, 808}},
        // A trailing partial frame is dropped.
        InputCase{"Stereo32PartialFrame", 32, 2, 8 * 10 + 4, true, {10}}),
    [](const ::testing::TestParamInfo<InputCase>& info) { return std::string(info.param.name); });

struct OutputCase {
    const char* name;
    int bits;
    int channels;
    int latencyMs;
    int monoOutput;
    int requestBytes;
    int expectedFilled;
    std::vector<int> expectedPieces;
};
void PrintTo(const OutputCase& c, std::ostream* out) { *out << c.name; }

class OutputSlot : public Slots, public ::testing::WithParamInterface<OutputCase> {};

TEST_P(OutputSlot, FillsTheDeviceBlockFromTheEngine)
{
    const OutputCase& c = GetParam();
    Fields(host).outputSampleBits.store(c.bits);
    Fields(host).settings.outputChannels = c.channels;
    Fields(host).settings.latencyMs = c.latencyMs;
    Fields(host).monoOutput.store(c.monoOutput);
    record.outputChannels = c.channels;
    std::vector<uint8_t> device(size_t(c.requestBytes) + 16, 0xEE);

    EXPECT_EQ(host.DeviceSlots().AudioOutputBuffer(reinterpret_cast<int*>(device.data()), c.requestBytes), c.expectedFilled);

    EXPECT_EQ(record.outputFrames, c.expectedPieces);
    int frames = 0;
    for (int n : c.expectedPieces)
        frames += n;
    const int sampleBytes = c.bits / 8;
    for (int i = 0; i < frames * c.channels; ++i) {
        int32_t engineSample = EngineSample(i + 1);
        const int channel = i % c.channels;
        if (c.channels == 2 && ((c.monoOutput == 1 && channel == 1) || (c.monoOutput == 2 && channel == 0)))
            engineSample = 0;
        const uint8_t* p = device.data() + size_t(i) * sampleBytes;
        int32_t got = 0;
        if (c.bits == 16)
            got = int32_t(uint32_t(uint16_t(p[0] | p[1] << 8)) << 16);
        else if (c.bits == 24)
            got = int32_t(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24);
        else
            std::memcpy(&got, p, 4);
        const uint32_t kept = c.bits == 16 ? 0xFFFF0000u : c.bits == 24 ? 0xFFFFFF00u : 0xFFFFFFFFu;
        ASSERT_EQ(uint32_t(got), uint32_t(engineSample) & kept) << "sample " << i;
    }
    // Nothing is written past the request.
    for (size_t i = size_t(c.requestBytes); i < device.size(); ++i)
        ASSERT_EQ(device[i], 0xEE) << "byte " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Table, OutputSlot,
    ::testing::Values(
        // 1440 bytes of 24-bit stereo ask the engine for 240 frames.
        OutputCase{"Stereo24", 24, 2, 0, 0, 1440, 1440, {240}},
        OutputCase{"Stereo16", 16, 2, 0, 0, 1920, 1920, {480}},
        OutputCase{"Mono16", 16, 1, 0, 0, 960, 960, {480}},
        // 20 ms at 48 kHz of 32-bit stereo is 7680 bytes, whatever the request.
        OutputCase{"Stereo32CutToLatency", 32, 2, 20, 0, 32768, 7680, {960}},
        OutputCase{"Stereo32Uncut", 32, 2, 0, 0, 7680, 7680, {960}},
        OutputCase{"MonoOutputRightSilenced", 32, 2, 0, 1, 800, 800, {100}},
        OutputCase{"MonoOutputLeftSilenced", 16, 2, 0, 2, 400, 400, {100}},
        OutputCase{"MonoOutputOnOneChannel", 32, 1, 0, 2, 400, 400, {100}},
        // Large requests in pieces of the work block.
        OutputCase{"Stereo16Of64K", 16, 2, 0, 0, 65536, 65536, {8192, 8192}},
        OutputCase{"Mono24Large", 24, 1, 0, 0, 3 * 20000, 3 * 20000, {16384, 3616}},
        OutputCase{"Stereo32Large", 32, 2, 0, 0, 8 * 10000, 8 * 10000, {8192, 1808}}),
    [](const ::testing::TestParamInfo<OutputCase>& info) { return std::string(info.param.name); });

TEST_F(Slots, AreInertWithoutAnEngineOrWhileAudioIsStopped)
{
    std::vector<int32_t> block(960, 7);
    const int bytes = int(block.size() * 4);
    Fields(host).audioRunning.store(false);
    EXPECT_EQ(host.DeviceSlots().AudioInputBuffer(block.data(), bytes, 0), 0);
    EXPECT_EQ(host.DeviceSlots().AudioOutputBuffer(block.data(), bytes), 0);
    Fields(host).audioRunning.store(true);
    EXPECT_EQ(host.DeviceSlots().AudioOutputBuffer(block.data(), 0), 0);
    host.StopEngine();
    ASSERT_EQ(Fields(host).engine, nullptr);
    EXPECT_EQ(host.DeviceSlots().AudioInputBuffer(block.data(), bytes, 0), bytes);
    EXPECT_EQ(host.DeviceSlots().AudioOutputBuffer(block.data(), bytes), 0);
    EXPECT_TRUE(record.inputBlocks.empty());
    EXPECT_TRUE(record.outputFrames.empty());
}

TEST_F(Slots, TheLinkTransmitFlagFollowsTheLinkAndItsSources)
{
    struct Case {
        int32_t state;
        bool microphone, playing, listening, receiving;
        int32_t expected;
    };
    const Case cases[] = {
        {LiveLinkLive, true, false, false, false, 1},  {LiveLinkLive, false, true, false, false, 1},
        {LiveLinkLive, false, false, true, false, 1},  {LiveLinkLive, false, false, false, true, 1},
        {LiveLinkLive, false, false, false, false, 0}, {LiveLinkWaiting, true, true, true, true, 0},
    };
    std::vector<int32_t> block(64, 1);
    for (const Case& c : cases) {
        Fields(host).state.store(c.state);
        Fields(host).transmitting.store(c.microphone);
        Fields(host).playing.store(c.playing);
        Fields(host).listening.store(c.listening);
        Fields(host).receiving.store(c.receiving);
        host.DeviceSlots().AudioInputBuffer(block.data(), int(block.size() * 4), 0);
    }
    Fields(host).playing.store(false);
    Fields(host).state.store(LiveLinkIdle);
    ASSERT_EQ(record.transmitFlags.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(record.transmitFlags[i], cases[i].expected) << "case " << i;
}

TEST_F(Slots, EachPacedPieceGoesToTheAirTheRecordingOrBothAndIsSilencedWithTheMicrophoneOff)
{
    QTemporaryDir folder;
    ASSERT_EQ(host.Recorder().OpenRecorder(folder.path(), QStringLiteral("Pieces"), -1, QStringLiteral("%b_%n")), 0);
    ASSERT_EQ(host.Recorder().StartStopRecord(true), RecordOk);
    Fields(host).engineAudio.store(&kRecorderWithWish);
    Fields(host).audioStartUs.store(5000000);
    using Piece = InputPacer::Piece;
    struct Case {
        const char* name;
        Piece piece;
        int32_t state;
        bool microphone;
        int32_t engineUse;
        bool recorded;
        bool toEncoder; // the pacer gets the engine's wish
    };
    const Case cases[] = {
        {"WholeOnAirWithTheMicrophone", Piece::Whole, LiveLinkLive, true, AudioInSend, true, true},
        {"WholeOnAirMuted", Piece::Whole, LiveLinkLive, false, AudioInLocal, true, false},
        {"WholeWithNoLink", Piece::Whole, LiveLinkWaiting, true, AudioInLocal, true, false},
        {"ShedGoesToTheRecordingOnly", Piece::Shed, LiveLinkLive, true, AudioInRecordOnly, true, false},
        {"ShedMuted", Piece::Shed, LiveLinkLive, false, AudioInRecordOnly, true, false},
        {"SpliceGoesToTheAirOnly", Piece::Splice, LiveLinkLive, true, AudioInSend, false, true},
        {"SpliceMuted", Piece::Splice, LiveLinkLive, false, AudioInLocal, false, false},
    };
    constexpr int kFrames = 480; // 10 ms at 48 kHz
    int64_t capturedFrames = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        record = EngineRecord();
        Fields(host).state.store(c.state);
        Fields(host).transmitting.store(c.microphone);
        Fields(host).lastInputMs.store(-1);
        const int64_t recordedBefore = Fields(host).recordedFrames.load();
        std::vector<int32_t> block(2 * kFrames, 1234);
        const int wish = HostTestAccess::PacedInput(host, block.data(), kFrames, c.piece);
        ASSERT_EQ(record.transmitFlags.size(), 1u);
        EXPECT_EQ(record.transmitFlags[0], c.engineUse);
        EXPECT_EQ(record.inputBlocks[0], std::vector<int32_t>(2 * kFrames, c.microphone ? 1234 : 0));
        EXPECT_EQ(Fields(host).recordedFrames.load() - recordedBefore, c.recorded ? kFrames : 0);
        EXPECT_EQ(wish, c.toEncoder ? kFramesToFrame : 0);
        // A captured piece marks its capture time on the input's clock; a
        // made one is no capture.
        EXPECT_EQ(Fields(host).lastInputMs.load(), c.recorded ? 5000 + capturedFrames * 1000 / 48000 : -1);
        if (c.recorded)
            capturedFrames += kFrames;
    }
    Fields(host).state.store(LiveLinkIdle);
    EXPECT_EQ(host.Recorder().StartStopRecord(false), RecordOk);
}

TEST_F(Slots, TheFirstPositiveAudioVideoDifferenceSetsTheDelayOnce)
{
    // Wasapi's capture clock: the start time plus the block's timestamp.
    Fields(host).runningAudioSystem.store(AudioSystemWasapi);
    Fields(host).audioStartUs.store(1000000);
    std::vector<int32_t> block(64, 1);
    auto feed = [&](int64_t videoMs, int64_t timestampUs) {
        Fields(host).videoClockMs.store(videoMs);
        host.DeviceSlots().AudioInputBuffer(block.data(), int(block.size() * 4), timestampUs);
    };
    feed(1000, 0);      // no difference: clears any held estimate
    feed(1100, 0);      // +100 ms: 4800 frames at 48 kHz
    feed(1200, 0);      // held: not passed again
    feed(1000, 10000);  // video behind audio: cleared
    feed(1050, 10000);  // +40 ms again: 1920 frames
    feed(-1, 0);        // no video: nothing
    Fields(host).runningAudioSystem.store(AudioSystemNone);
    const std::vector<std::pair<int32_t, int32_t>> expected{{ParamSendDelayFrames, 4800},
                                                            {ParamSendDelayFrames, 1920}};
    EXPECT_EQ(record.params, expected);
}

TEST_F(Slots, TheOutputAdvancesThePlayPositionAndTheCursor)
{
    QSignalSpy cursor(&host, &CLiveLib::newPlayingSample);
    QSignalSpy redraw(&host, &CLiveLib::redrawPlay);
    Fields(host).outputSampleBits.store(32);
    Fields(host).settings.outputChannels = 2;
    Fields(host).settings.latencyMs = 0;
    Fields(host).playRate.store(44100);
    Fields(host).playStart.store(0);
    Fields(host).playPosition.store(0);
    Fields(host).playRemaining.store(44100 + 441);
    Fields(host).playing.store(true);
    std::vector<int32_t> block(2 * 4800);
    // 100 ms blocks at 48 kHz are 4410 frames at the item's 44.1 kHz.
    for (int i = 0; i < 10; ++i)
        host.DeviceSlots().AudioOutputBuffer(block.data(), int(block.size() * 4));
    EXPECT_EQ(Fields(host).playPosition.load(), 44100);
    EXPECT_EQ(Fields(host).playRemaining.load(), 441);
    EXPECT_EQ(Fields(host).remainingSeconds.load(), 1);
    // The cursor lags 120 ms behind the position, once the position passed it.
    ASSERT_FALSE(cursor.isEmpty());
    EXPECT_EQ(cursor.last().at(0).toInt(), 1000 - 120);
    EXPECT_EQ(cursor.size(), 9);
    // The last block overshoots the end: the overshoot is taken back.
    host.DeviceSlots().AudioOutputBuffer(block.data(), int(block.size() * 4));
    EXPECT_EQ(Fields(host).playRemaining.load(), 0);
    EXPECT_EQ(Fields(host).playPosition.load(), 44100 + 441);
    EXPECT_EQ(Fields(host).remainingMinutes.load(), 0);
    EXPECT_GE(redraw.size(), 1);
    Fields(host).playing.store(false);
}

TEST_F(Slots, TheCursorLagsByWhatTheRunningSystemKeepsQueued)
{
    // An ASIO driver plays at once; the other systems (and no system at
    // all) keep about 120 ms queued.
    const std::pair<AudioSystem, int> cases[] = {
        {AudioSystemNone, 120}, {AudioSystemToolkit, 120}, {AudioSystemWasapi, 120}, {AudioSystemAsio, 20}};
    Fields(host).outputSampleBits.store(32);
    Fields(host).settings.outputChannels = 2;
    Fields(host).settings.latencyMs = 0;
    std::vector<int32_t> block(2 * 4800);
    for (const auto& [system, latencyMs] : cases) {
        QSignalSpy cursor(&host, &CLiveLib::newPlayingSample);
        Fields(host).runningAudioSystem.store(system);
        Fields(host).playRate.store(48000);
        Fields(host).playStart.store(0);
        Fields(host).playPosition.store(0);
        Fields(host).playRemaining.store(480000);
        Fields(host).playing.store(true);
        for (int i = 0; i < 5; ++i)
            host.DeviceSlots().AudioOutputBuffer(block.data(), int(block.size() * 4));
        Fields(host).playing.store(false);
        ASSERT_FALSE(cursor.isEmpty()) << "system " << system;
        EXPECT_EQ(cursor.last().at(0).toInt(), 500 - latencyMs) << "system " << system;
    }
    Fields(host).runningAudioSystem.store(AudioSystemNone);
}

} // namespace
