// Every kind of file the cutter makes, read by ffprobe, mediainfo and
// GStreamer's discoverer, and decoded by ffmpeg without a word.
#include "cutfixture.h"

#include <gtest/gtest.h>

using namespace mp4test;

namespace {

// Each value picks the side file MakeSide writes next to the source: two WAVs of different rate
// and depth, two ADTS files, or 4000 bytes of 0x33 that are neither ADTS nor RIFF.
enum class Side { Wav24, Wav96k, Adts44Stereo, Adts48Crc, Junk };

// One cut and what every tool must report about it; videoFrames is text so it can be spliced
// straight into the expected ffprobe line.
struct Case {
    const char* name;
    int64_t startMs, endMs;   // both -1: remux
    bool rawStartCodes;       // the source is a raw file of start-code units
    Side side;
    const char* videoFrames;  // as ffprobe counts them
    const char* audioCodec;   // empty: no audio track
    const char* gstAudio;     // in the discoverer's report
};

// Writes the side file into the case's own folder and returns its path, so each case starts
// without another case's files.
std::string MakeSide(const ScratchFolder& folder, Side side)
{
    switch (side) {
    case Side::Wav24:
        WriteWav(folder.File("take.wav"), 48000, 2, 24, 3);
        return folder.File("take.wav");
    case Side::Wav96k:
        WriteWav(folder.File("take.wav"), 96000, 2, 16, 3);
        return folder.File("take.wav");
    case Side::Adts44Stereo:
        WriteAdts(folder.File("take.aac"), 44100, 2, 3);
        return folder.File("take.aac");
    case Side::Adts48Crc:
        WriteAdts(folder.File("take.aac"), 48000, 1, 3, true);
        return folder.File("take.aac");
    case Side::Junk:
        WriteBytes(folder.File("take.bin"), std::vector<uint8_t>(4000, 0x33));
        return folder.File("take.bin");
    }
    return {};
}

TEST(Mp4CutPeers, ToolsReadEveryCut)
{
    // Status 127 is the usual status when a program cannot be found, so a missing tool stops the
    // test here with a hint instead of failing every case below.
    for (const char* tool : {"ffprobe", "ffmpeg", "mediainfo", "gst-discoverer-1.0"})
        ASSERT_NE(RunProgram({tool, "--version"}).status, 127) << tool << " is not installed (scripts/setup.sh)";
    // Frame counts follow 25 pictures a second of range: 3000 ms gives 75, 2000 ms gives 50, and a
    // remux keeps all ten seconds, 250.
    const Case cases[] = {
        {"2000 to 5000 ms with 48 kHz 24-bit WAV", 2000, 5000, false, Side::Wav24, "75", "pcm_s24le", "Raw 24-bit PCM"},
        {"2400 to 5000 ms (pre-roll skipped by the edit list)", 2400, 5000, false, Side::Wav24, "75", "pcm_s24le",
         "Raw 24-bit PCM"},
        {"a range with 96 kHz WAV", 1000, 4000, false, Side::Wav96k, "75", "pcm_s16le", "Raw 16-bit PCM"},
        {"a range with 44.1 kHz stereo ADTS", 0, 3000, false, Side::Adts44Stereo, "75", "aac", "MPEG-4 AAC"},
        {"a remux with ADTS carrying CRCs", -1, -1, false, Side::Adts48Crc, "250", "aac", "MPEG-4 AAC"},
        {"raw start-code video with WAV", -1, -1, true, Side::Wav24, "250", "pcm_s24le", "Raw 24-bit PCM"},
        {"a side file that is neither ADTS nor RIFF", 1000, 3000, false, Side::Junk, "50", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        std::string source = folder.File("take.mp4");
        // Joins every access unit's start-code bytes into one .h264 file, so the cutter reads a
        // bare stream instead of the recording MakeRecording writes.
        if (c.rawStartCodes) {
            std::vector<uint8_t> raw;
            for (const AccessUnit& unit : TenSecondsOfPictures())
                raw.insert(raw.end(), unit.annexB.begin(), unit.annexB.end());
            source = folder.File("take.h264");
            WriteBytes(source, raw);
        } else {
            MakeRecording(source);
        }
        std::string side = MakeSide(folder, c.side);
        Mp4File cutter;
        cutter.SetVideoFormat(160, 96, 25000, 90000);
        cutter.SetCutRange(c.startMs, c.endMs);
        std::string output = folder.File("cut.mp4");
        ASSERT_TRUE(cutter.CutToFile(output, source, side));

        ProgramOutput probe = RunProgram({"ffprobe", "-v", "error", "-show_entries", "stream=codec_name,nb_frames", "-of",
                                          "csv=p=0", output});
        EXPECT_EQ(probe.status, 0);
        EXPECT_EQ(probe.err, "");
        // The csv has one line per stream, video first; the audio line is matched only up to its
        // codec and comma, e.g. "h264,75\npcm_s24le,", and the Junk case checks the video line
        // alone.
        std::string expected = std::string("h264,") + c.videoFrames + "\n";
        if (*c.audioCodec)
            expected += std::string(c.audioCodec) + ",";
        EXPECT_EQ(probe.out.substr(0, expected.size()), expected);

        ProgramOutput decode = RunProgram({"ffmpeg", "-v", "error", "-i", output, "-f", "null", "-"});
        EXPECT_EQ(decode.status, 0);
        // Output and errors are joined so that any text on either stream fails the case.
        EXPECT_EQ(decode.out + decode.err, "");

        ProgramOutput info = RunProgram({"mediainfo", "--Inform=General;%VideoCount%|%AudioCount%|%Encoded_Application%", output});
        // With no audio track mediainfo prints nothing for the count, giving "1||" before the tool
        // tag.
        EXPECT_EQ(info.out, std::string("1|") + (*c.audioCodec ? "1" : "") + "|" + kMp4ToolTag + "\n");

        ProgramOutput gst = RunProgram({"gst-discoverer-1.0", output});
        EXPECT_EQ(gst.status, 0);
        EXPECT_NE(gst.out.find("container #0: Quicktime"), std::string::npos) << gst.out;
        EXPECT_NE(gst.out.find("video #1: H.264"), std::string::npos) << gst.out;
        EXPECT_EQ(gst.out.find("Missing plugins"), std::string::npos) << gst.out;
        if (*c.gstAudio) {
            EXPECT_NE(gst.out.find(c.gstAudio), std::string::npos) << gst.out;
        } else {
            EXPECT_EQ(gst.out.find("audio #"), std::string::npos) << gst.out;
        }
    }
}

} // namespace
