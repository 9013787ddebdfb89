// Recordings of libx264 pictures read by other programs: ffprobe and
// mediainfo report codec, frame count, duration and the tool tag; ffmpeg
// decodes every picture without a word.
#include "boxtree.h"
#include "recording.h"
#include "x264units.h"

#include <gtest/gtest.h>

#include <map>

using namespace mp4test;

namespace {

// Splits the text at each newline and keeps every line holding an '=' as key (before the first
// '=') and value (the rest, which may hold more '='). Lines without '=' are dropped, a repeated
// key keeps its last value, and a final line with no newline is still read;
// "codec_name=h264\nTAG:encoder=x" gives two entries.
std::map<std::string, std::string> Fields(const std::string& text)
{
    std::map<std::string, std::string> fields;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(at, end - at);
        size_t eq = line.find('=');
        if (eq != std::string::npos)
            fields[line.substr(0, eq)] = line.substr(eq + 1);
        at = end + 1;
    }
    return fields;
}

// One recording setup with what each outside program should report for it.
struct WriterCase {
    const char* name;
    // Passed as Recording's second argument; the second case lowers it to 4096 so that, as its
    // name says, the file takes the 64-bit forms.
    uint64_t max32;
    int frames;
    int keyInterval;
    double arrivalPerSecond;   // pictures a second as they reach the writer
    const char* duration;      // as ffprobe prints it
    const char* mediainfoDuration;  // hh:mm:ss.mmm
};

TEST(Mp4RecordingPeers, ToolsReadTheRecording)
{
    // Exit status 127 is the shell's "command not found", so a missing tool fails the test at once
    // and names the tool, before any case runs.
    for (const char* tool : {"ffprobe", "ffmpeg", "mediainfo"})
        ASSERT_NE(RunProgram({tool, "-version"}).status, 127) << tool << " is not installed (scripts/setup.sh)";
    const WriterCase cases[] = {
        {"ten seconds at 25 fps", kMp4Max32, 250, 25, 25, "10.000000", "00:00:10.000"},
        {"the 64-bit forms (limit lowered to 4096)", 4096, 250, 25, 25, "10.000000", "00:00:10.000"},
        // 181 pictures 6 s apart on the millisecond clock: delta 3000, 181 x 3000 / 90000 s.
        {"IDR every 2 s, pictures at 30 a second against rate 25000", kMp4Max32, 181, 50, 30, "6.033333",
         "00:00:06.033"},
    };
    // Each case encodes its own pictures into its own scratch folder, so nothing carries over
    // between cases and the file is removed when the iteration ends.
    for (const WriterCase& c : cases) {
        SCOPED_TRACE(c.name);
        EncodeSettings settings;
        settings.frames = c.frames;
        settings.keyframeInterval = c.keyInterval;
        std::vector<AccessUnit> units = EncodeX264(settings);
        ASSERT_EQ(units.size(), size_t(c.frames));
        ScratchFolder folder;
        Recording r(folder.File("take.mp4"), c.max32);
        // Start must come before any access unit is fed, and Finish after the last, or the file is
        // not complete for the tools.
        ASSERT_TRUE(r.Start());
        r.FeedAll(units, c.arrivalPerSecond);
        ASSERT_TRUE(r.file->Finish());

        // -count_frames makes ffprobe decode the stream for nb_read_frames, checked against
        // nb_frames from the file's tables; the flat key=value output is what Fields reads, with
        // format tags prefixed "TAG:".
        ProgramOutput probe = RunProgram({"ffprobe", "-v", "error", "-count_frames", "-show_entries",
                                          "stream=codec_name,nb_frames,nb_read_frames,duration:format_tags=encoder",
                                          "-of", "default=noprint_wrappers=1", r.path});
        EXPECT_EQ(probe.status, 0);
        // Any warning at error level fails the case, even when the values below are right.
        EXPECT_EQ(probe.err, "");
        std::map<std::string, std::string> fields = Fields(probe.out);
        EXPECT_EQ(fields["codec_name"], "h264");
        EXPECT_EQ(fields["nb_frames"], std::to_string(c.frames));
        EXPECT_EQ(fields["nb_read_frames"], std::to_string(c.frames));
        EXPECT_EQ(fields["duration"], c.duration);
        EXPECT_EQ(fields["TAG:encoder"], kMp4ToolTag);

        ProgramOutput info = RunProgram(
            {"mediainfo", "--Inform=Video;format=%Format%\\nframes=%FrameCount%\\nduration=%Duration/String3%\\n", r.path});
        EXPECT_EQ(info.status, 0);
        fields = Fields(info.out);
        EXPECT_EQ(fields["format"], "AVC");
        EXPECT_EQ(fields["frames"], std::to_string(c.frames));
        EXPECT_EQ(fields["duration"], c.mediainfoDuration);
        info = RunProgram({"mediainfo", "--Inform=General;%Encoded_Application%", r.path});
        // Only the first line is compared, so a trailing newline or later lines do not matter.
        EXPECT_EQ(info.out.substr(0, info.out.find('\n')), kMp4ToolTag);

        // Decoding into the null muxer with -v error prints nothing unless a picture fails to
        // decode, so any output on either stream fails the case.
        ProgramOutput decode = RunProgram({"ffmpeg", "-v", "error", "-i", r.path, "-f", "null", "-"});
        EXPECT_EQ(decode.status, 0);
        EXPECT_EQ(decode.out + decode.err, "");
    }
}

} // namespace
