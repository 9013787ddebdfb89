// The cutter and complete files: ranges of a recording joined with WAV or
// ADTS audio, a remux without range, and the side-file imports.
#include "cutfixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace mp4test;

namespace {

// lstat reports on the link itself rather than its target, so a dangling symlink still counts as
// existing. The failure cases rely on this: the link placed at tempfile.h264 has to be gone, not
// merely pointing nowhere.
bool Exists(const std::string& path)
{
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

// Returns the first track found in the movie whose handler type matches, or nullptr if none does.
// The pointer refers into the movie held by `file`, so it must not outlive that object.
const Mp4Track* TrackOf(const Mp4File& file, uint32_t handler)
{
    for (const auto& [number, track] : file.Movie().tracks)
        if (track.handlerType == handler)
            return &track;
    return nullptr;
}

// startMs of -1 cuts from the beginning of the recording. firstSample and samples index the
// recording's slices from 0. Each entry of sync is a 1-based sample number within the cut file.
struct CutCase {
    const char* name;
    int64_t startMs, endMs;
    size_t firstSample, samples;  // of the recording's slices
    uint32_t preroll;             // samples before the start kept for their IDR picture
    std::vector<uint32_t> sync;
};

TEST(Mp4Cutting, RangesOfARecordingWithWav)
{
    // At 3600 ticks per picture and 25 pictures a second, 2000 ms is sample 50 and 5000 ms is
    // sample 125, which gives 75 samples. For 2400 ms the start would fall on sample 60, but the
    // cut begins at the IDR picture at 50, so 10 preroll samples are kept. For 8000 ms the start
    // is sample 200 and 50 of the 250 pictures remain. Sync samples repeat every 25 pictures.
    const CutCase cases[] = {
        {"2000 to 5000 ms", 2000, 5000, 50, 75, 0, {1, 26, 51}},
        {"2400 to 5000 ms: starts at the IDR before, the edit list skips the rest", 2400, 5000, 50, 75, 10, {1, 26, 51}},
        {"8000 ms to past the end", 8000, 99999, 200, 50, 0, {1, 26}},
        {"from the start to 1000 ms", -1, 1000, 0, 25, 0, {1}},
    };
    const std::vector<std::vector<uint8_t>> slices = Slices(TenSecondsOfPictures());
    for (const CutCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        MakeRecording(folder.File("take.mp4"));
        // 48 kHz stereo 24-bit gives 6-byte frames. If the 3.5 s file holds 168000 frames, the
        // chunks hold 48000, 48000, 48000 and 24000 frames.
        uint64_t audioBytes = WriteWav(folder.File("take.wav"), 48000, 2, 24, 3.5);
        Mp4File cutter;
        cutter.SetCutRange(c.startMs, c.endMs);
        // The arguments are the output, the video source and the audio side file.
        ASSERT_TRUE(cutter.CutToFile(folder.File("cut.mp4"), folder.File("take.mp4"), folder.File("take.wav")));
        EXPECT_EQ(cutter.PrerollSamples(), c.preroll);
        // The range file is written while cutting and has to be removed once the cut succeeds.
        EXPECT_FALSE(Exists(folder.File("tempfile.h264")));

        // The slices start at firstSample, so any preroll pictures before the requested start are
        // expected in the output.
        std::vector<std::vector<uint8_t>> expected(slices.begin() + long(c.firstSample),
                                                   slices.begin() + long(c.firstSample + c.samples));
        EXPECT_EQ(VideoSamples(folder.File("cut.mp4")), expected);

        Mp4File read;
        ASSERT_TRUE(read.Open(folder.File("cut.mp4")));
        const Mp4Track* video = TrackOf(read, FourCc("vide"));
        const Mp4Track* sound = TrackOf(read, FourCc("soun"));
        ASSERT_TRUE(video && sound);
        EXPECT_EQ(video->syncSamples, c.sync);
        // A single time-to-sample entry means every video sample keeps the same 3600-tick
        // duration.
        ASSERT_EQ(video->timeToSample.size(), 1u);
        EXPECT_EQ(video->timeToSample[0].count, c.samples);
        EXPECT_EQ(video->timeToSample[0].delta, 3600u);
        ASSERT_EQ(video->edits.size(), 1u);
        // The edit skips the preroll in media ticks: 10 × 3600 = 36000 for the 2400 ms case. It
        // plays (75 − 10) × 3600 = 234000 ticks.
        EXPECT_EQ(video->edits[0].mediaTime, int64_t(c.preroll) * 3600);
        EXPECT_EQ(video->edits[0].segmentDuration, (c.samples - c.preroll) * 3600u);
        // The units repeat their parameter sets at each IDR picture, yet avcC must hold the SPS
        // only once: the first NAL unit of the first picture.
        EXPECT_EQ(video->avc.sps, std::vector<std::vector<uint8_t>>{TenSecondsOfPictures()[0].nals[0]});
        ASSERT_EQ(video->avc.pps.size(), 1u);
        // The WAV whole: 6-byte frames, one "stts" entry, one-second chunks and a shorter last one.
        uint32_t frames = uint32_t(audioBytes / 6);
        EXPECT_EQ(sound->constantSampleSize, 6u);
        EXPECT_EQ(sound->sampleCount, frames);
        ASSERT_EQ(sound->timeToSample.size(), 1u);
        EXPECT_EQ(sound->timeToSample[0].count, frames);
        EXPECT_EQ(sound->timeToSample[0].delta, 1u);
        EXPECT_EQ(sound->timescale, 48000u);
        EXPECT_EQ(sound->mediaDuration, frames);
        // Four chunks come from 3.5 seconds of audio in one-second chunks. The second
        // sample-to-chunk entry starts at chunk 4 and holds the remainder.
        EXPECT_EQ(sound->chunkOffsets.size(), 4u);
        ASSERT_EQ(sound->sampleToChunk.size(), 2u);
        EXPECT_EQ(sound->sampleToChunk[0].samplesPerChunk, 48000u);
        EXPECT_EQ(sound->sampleToChunk[1].firstChunk, 4u);
        EXPECT_EQ(sound->sampleToChunk[1].samplesPerChunk, frames - 3 * 48000u);
        EXPECT_EQ(sound->channelCount, 2u);
        EXPECT_EQ(sound->sampleSize, 24u);
        EXPECT_EQ(sound->sampleRateHz, 48000u);
    }
}

// No cut range is set, so the whole recording is remuxed with the ADTS audio. Every byte up to the
// end of the video media data must stay where it was, whether the output is a new file or the
// source itself.
TEST(Mp4Cutting, RemuxWithoutRangeKeepsTheVideoAsItLies)
{
    ScratchFolder folder;
    MakeRecording(folder.File("take.mp4"));
    AdtsFile adts = WriteAdts(folder.File("take.aac"), 48000, 1, 3);
    // The stream has to be long enough to fill several chunks.
    ASSERT_GT(adts.frames, 100u);
    Mp4File source;
    ASSERT_TRUE(source.Open(folder.File("take.mp4")));
    // The layout is copied before the loop because the in-place pass overwrites take.mp4. The
    // original position and size still tell which prefix must remain unchanged.
    const Mp4MediaData video = source.Movie().mediaData[0];
    for (bool inPlace : {false, true}) {
        SCOPED_TRACE(inPlace ? "over the source itself" : "to another file");
        std::string output = inPlace ? folder.File("take.mp4") : folder.File("remux.mp4");
        // In the in-place pass take.mp4 has not been touched yet, so `before` holds the original
        // bytes.
        std::vector<uint8_t> before = FileBytes(folder.File("take.mp4"));
        Mp4File cutter;
        ASSERT_TRUE(cutter.CutToFile(output, folder.File("take.mp4"), folder.File("take.aac")));
        std::vector<uint8_t> after = FileBytes(output);
        size_t videoEnd = size_t(video.position + video.size);
        ASSERT_GT(after.size(), videoEnd);
        EXPECT_TRUE(std::equal(before.begin(), before.begin() + long(videoEnd), after.begin()));
        BoxTree tree;
        ASSERT_TRUE(tree.Load(output));
        EXPECT_EQ(tree.All("moov").size(), 1u) << "nothing of the old movie box is left";
        EXPECT_EQ(tree.All("moov/trak").size(), 2u);
        // With audio present, byte 13 of the iods payload is 0x0F. The WAV case that carries no
        // audio expects 0xFF there instead.
        EXPECT_EQ(tree.Find("moov/iods")->payload[13], 0x0F) << "audio profile";
        // The rewritten movie box must be the last top-level box, after the untouched media data.
        EXPECT_EQ(tree.Top().back().type, "moov");
        Mp4File read;
        ASSERT_TRUE(read.Open(output));
        const Mp4Track* sound = TrackOf(read, FourCc("soun"));
        ASSERT_NE(sound, nullptr);
        EXPECT_EQ(sound->sampleCount, adts.frames);
        EXPECT_EQ(TrackOf(read, FourCc("vide"))->sampleCount, 250u);
    }
}

// Each failure has to leave no range file and no output. A symlink sits where the range file goes;
// it must be removed rather than followed, so the file it points to keeps its three bytes.
TEST(Mp4Cutting, FailuresLeaveNoRangeFileAndNoOutput)
{
    ScratchFolder folder;
    MakeRecording(folder.File("take.mp4"));
    WriteWav(folder.File("take.wav"), 48000, 1, 16, 1);
    // A link where the range file goes is removed, never written through.
    WriteBytes(folder.File("precious"), {1, 2, 3});
    ASSERT_EQ(symlink(folder.File("precious").c_str(), folder.File("tempfile.h264").c_str()), 0);
    struct Case {
        const char* name;
        std::string output, source;
    } cases[] = {
        {"an output folder that does not exist", folder.File("missing/cut.mp4"), folder.File("take.mp4")},
        {"a source that is not there", folder.File("cut.mp4"), folder.File("gone.mp4")},
        {"a source that is no MP4", folder.File("cut.mp4"), folder.File("take.wav")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mp4File cutter;
        cutter.SetCutRange(1000, 3000);
        EXPECT_FALSE(cutter.CutToFile(c.output, c.source, folder.File("take.wav")));
        // After the first case has removed the link, later cases check that no new range file was
        // left behind.
        EXPECT_FALSE(Exists(folder.File("tempfile.h264")));
        EXPECT_FALSE(Exists(c.output));
    }
    EXPECT_EQ(FileBytes(folder.File("precious")), (std::vector<uint8_t>{1, 2, 3}));
    // An existing output survives a failed cut.
    WriteBytes(folder.File("cut.mp4"), {9, 9});
    Mp4File cutter;
    // The source here is a WAV file, so the cut fails. The existing output must keep its two bytes
    // instead of being truncated or replaced.
    EXPECT_FALSE(cutter.CutToFile(folder.File("cut.mp4"), folder.File("take.wav"), folder.File("take.wav")));
    EXPECT_EQ(FileBytes(folder.File("cut.mp4")), (std::vector<uint8_t>{9, 9}));
}

// The same 250 pictures are written as a raw H.264 file in three layouts. The output has to hold
// exactly the recording's slices every time, with an IDR picture as sample 1 and one sync sample
// per 25 pictures, so 10 in all.
TEST(Mp4Cutting, RawVideoSources)
{
    const std::vector<AccessUnit>& units = TenSecondsOfPictures();
    std::vector<uint8_t> lengths, startCodes;
    for (const AccessUnit& unit : units) {
        lengths.insert(lengths.end(), unit.bytes.begin(), unit.bytes.end());
        for (const std::vector<uint8_t>& nal : unit.nals) {
            // Each NAL unit gets its own 4-byte start code, parameter sets included.
            startCodes.insert(startCodes.end(), {0, 0, 0, 1});
            startCodes.insert(startCodes.end(), nal.begin(), nal.end());
        }
    }
    // Pictures before the first IDR are dropped, so sample 1 is an IDR picture.
    std::vector<uint8_t> lateStart = LengthPrefixed({units[3].nals.back(), units[4].nals.back()});
    lateStart.insert(lateStart.end(), lengths.begin(), lengths.end());
    struct Case {
        const char* name;
        std::vector<uint8_t> raw;
        bool range;
    } cases[] = {
        {"units behind lengths", lengths, false},
        {"units behind start codes", startCodes, false},
        {"pictures before the first IDR", lateStart, false},
        {"a range on a raw source uses it whole", lengths, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        WriteBytes(folder.File("take.h264"), c.raw);
        WriteWav(folder.File("take.wav"), 44100, 1, 16, 1);
        Mp4File cutter;
        // 160 × 96 matches the size the pictures are encoded at. The rate 25000 matches
        // RateValue() of the recording.
        cutter.SetVideoFormat(160, 96, 25000, 90000);
        // A raw source has no sample table to cut by, so the range is ignored and the expected
        // samples are the whole stream.
        if (c.range)
            cutter.SetCutRange(1000, 2000);
        ASSERT_TRUE(cutter.CutToFile(folder.File("cut.mp4"), folder.File("take.h264"), folder.File("take.wav")));
        EXPECT_TRUE(Exists(folder.File("take.h264"))) << "a raw source is never removed";
        EXPECT_EQ(VideoSamples(folder.File("cut.mp4")), Slices(units));
        Mp4File read;
        ASSERT_TRUE(read.Open(folder.File("cut.mp4")));
        const Mp4Track* video = TrackOf(read, FourCc("vide"));
        ASSERT_NE(video, nullptr);
        EXPECT_EQ(video->syncSamples.front(), 1u);
        EXPECT_EQ(video->syncSamples.size(), 10u);
        EXPECT_EQ(video->avc.sps.size(), 1u) << "parameter sets reach avcC, once";
        EXPECT_EQ(video->avc.pps.size(), 1u);
    }
}

// Each ADTS frame becomes one sample of 1024 ticks at the stream's rate. Samples are grouped
// rate/1000 frames to a chunk: 48, 44 or 24. The chunk count is the frame count divided by that,
// rounded up.
TEST(Mp4Cutting, SideFiles)
{
    struct Case {
        const char* name;
        int rate, channels;
        bool crc;
        std::vector<uint8_t> trailing;  // appended to the ADTS stream
        uint32_t framesPerChunk;
        std::vector<uint8_t> config;    // AudioSpecificConfig
    } cases[] = {
        {"48 kHz mono", 48000, 1, false, {}, 48, {0x11, 0x88}},
        {"44.1 kHz stereo", 44100, 2, false, {}, 44, {0x12, 0x10}},
        {"24 kHz mono with CRC", 24000, 1, true, {}, 24, {0x13, 0x08}},
        {"trailing bytes that are no frame", 48000, 1, false, {0x12, 0x34, 0x56}, 48, {0x11, 0x88}},
        // A header whose frame length (3) is shorter than the header itself.
        {"a frame shorter than its header", 48000, 1, false, {0xFF, 0xF1, 0x4C, 0x80, 0x00, 0x7F, 0xFC, 1, 2, 3, 4}, 48,
         {0x11, 0x88}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        MakeRecording(folder.File("take.mp4"));
        AdtsFile adts = WriteAdts(folder.File("take.aac"), c.rate, c.channels, 2, c.crc);
        // The trailing bytes are not a whole ADTS frame, so the sample count and sizes still have
        // to equal what WriteAdts produced.
        AppendBytes(folder.File("take.aac"), c.trailing);
        Mp4File cutter;
        cutter.SetCutRange(0, 4000);
        ASSERT_TRUE(cutter.CutToFile(folder.File("cut.mp4"), folder.File("take.mp4"), folder.File("take.aac")));
        Mp4File read;
        ASSERT_TRUE(read.Open(folder.File("cut.mp4")));
        const Mp4Track* sound = TrackOf(read, FourCc("soun"));
        ASSERT_NE(sound, nullptr);
        EXPECT_EQ(sound->timescale, uint32_t(c.rate));
        EXPECT_EQ(sound->sampleCount, adts.frames);
        std::vector<uint32_t> sizes(adts.payloadSizes.begin(), adts.payloadSizes.end());
        // The sample sizes must equal the payload sizes WriteAdts reports for each frame.
        EXPECT_EQ(sound->sampleSizes, sizes);
        ASSERT_EQ(sound->timeToSample.size(), 1u);
        EXPECT_EQ(sound->timeToSample[0].delta, 1024u);
        EXPECT_EQ(sound->sampleToChunk.front().samplesPerChunk, c.framesPerChunk);
        // For example, 100 frames at 48 per chunk need (100 + 47) / 48 = 3 chunks.
        EXPECT_EQ(sound->chunkOffsets.size(), (adts.frames + c.framesPerChunk - 1) / c.framesPerChunk);
        EXPECT_EQ(sound->channelCount, c.channels);
        BoxTree tree;
        ASSERT_TRUE(tree.Load(folder.File("cut.mp4")));
        const Box* esds = tree.Find("moov/trak/mdia/minf/stbl/stsd/mp4a/esds", 0);
        ASSERT_NE(esds, nullptr);
        const std::vector<uint8_t>& e = esds->payload;
        // ... 05 80 80 80 02, then the config.
        ASSERT_GE(e.size(), 4u + 5 + 3 + 5 + 13 + 5 + 2);
        // The offset passes the 4 bytes of version and flags, then the ES descriptor's tag and
        // 4-byte length (5 bytes) and its 3 bytes of ID and flags. It then passes the decoder
        // config descriptor's tag and length (5 bytes) and its 13 fixed bytes, landing on the
        // decoder-specific info tag. The two config bytes follow that tag's 4-byte length.
        size_t at = 4 + 5 + 3 + 5 + 13;
        EXPECT_EQ(e[at], 0x05);
        EXPECT_EQ(std::vector<uint8_t>(e.begin() + long(at + 5), e.begin() + long(at + 7)), c.config);
    }
}

// A WAV side file becomes a PCM sound track with one sample per frame at the file's own rate. The
// audio media data holds exactly the frame bytes. A side file that is neither ADTS nor RIFF still
// produces a video-only file.
TEST(Mp4Cutting, WavAndOtherSideFiles)
{
    struct Case {
        const char* name;
        int rate, channels, bits;
        uint64_t claimedExtra;
        bool junk;
    } cases[] = {
        {"48 kHz stereo 24-bit", 48000, 2, 24, 0, false},
        {"96 kHz keeps its rate in lpcm", 96000, 2, 16, 0, false},
        {"a header claiming more data than the file holds", 48000, 1, 16, 1000000, false},
        {"a side file that is neither ADTS nor RIFF", 0, 0, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        MakeRecording(folder.File("take.mp4"));
        uint64_t bytes = 0;
        if (c.junk)
            WriteBytes(folder.File("take.wav"), std::vector<uint8_t>(5000, 0x42));
        else
            bytes = WriteWav(folder.File("take.wav"), c.rate, c.channels, c.bits, 1.5, c.claimedExtra);
        Mp4File cutter;
        cutter.SetCutRange(1000, 3000);
        ASSERT_TRUE(cutter.CutToFile(folder.File("cut.mp4"), folder.File("take.mp4"), folder.File("take.wav")));
        Mp4File read;
        ASSERT_TRUE(read.Open(folder.File("cut.mp4")));
        const Mp4Track* sound = TrackOf(read, FourCc("soun"));
        BoxTree tree;
        ASSERT_TRUE(tree.Load(folder.File("cut.mp4")));
        if (c.junk) {
            EXPECT_EQ(sound, nullptr);
            // Without a sound track, byte 13 of the iods payload is expected to be 0xFF.
            EXPECT_EQ(tree.Find("moov/iods")->payload[13], 0xFF);
            continue;
        }
        ASSERT_NE(sound, nullptr);
        // Bytes per frame: for example 2 × 24 / 8 = 6, or 1 × 16 / 8 = 2.
        const uint64_t align = uint64_t(c.channels * c.bits / 8);
        if (c.claimedExtra != 0) {
            // Everything the file holds after the data start, in whole frames.
            uint64_t held = FileBytes(folder.File("take.wav")).size() - 44;
            bytes = held - held % align;
        }
        uint32_t frames = uint32_t(bytes / align);
        EXPECT_EQ(sound->sampleCount, frames);
        EXPECT_EQ(sound->mediaDuration, frames);
        EXPECT_EQ(sound->sampleRateHz, uint32_t(c.rate));
        EXPECT_EQ(sound->timescale, uint32_t(c.rate));
        // mediaData[1] is the audio media data, and its size must equal the frame bytes.
        EXPECT_EQ(read.Movie().mediaData[1].size, int64_t(bytes));
    }
}

} // namespace
