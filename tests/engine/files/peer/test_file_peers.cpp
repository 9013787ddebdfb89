// The files this program writes, read by other programs (ffprobe, ffmpeg),
// and a file another program (sox) writes, read by this program.
#include "engine/base/codectable.h"
#include "engine/files/chunkfile.h"
#include "engine/files/renderer.h"
#include "../renderfixture.h"
#include "../wavfixture.h"
#include "tests/support/runprogram.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

using namespace wavfixture;
using namespace renderfixture;

namespace {

using Output = testsupport::ProgramOutput;
using testsupport::RunProgram;

// Only exit status 127, the usual status for a command that cannot be found, counts as absent. A
// program that rejects -h with any other status still counts as installed.
bool Have(const char* program) { return RunProgram({program, "-h"}).status != 127; }

// ffprobe prints one key=value line per requested entry. Lines without '=' are skipped, and a last
// line without a newline is still read because find returns npos and substr takes the rest. With
// several streams, a later stream's values overwrite an earlier one's.
std::map<std::string, std::string> Probe(const std::string& path)
{
    Output o = RunProgram({"ffprobe", "-v", "error", "-show_entries", "stream=codec_name,sample_rate,channels", "-of",
                    "default=noprint_wrappers=1", path});
    // With -v error, anything on stderr is an error report, so the test requires an empty stderr
    // as well as exit status 0.
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "") << path;
    std::map<std::string, std::string> fields;
    size_t at = 0;
    while (at < o.out.size()) {
        size_t end = o.out.find('\n', at);
        std::string line = o.out.substr(at, end - at);
        size_t eq = line.find('=');
        if (eq != std::string::npos)
            fields[line.substr(0, eq)] = line.substr(eq + 1);
        at = end == std::string::npos ? o.out.size() : end + 1;
    }
    return fields;
}

// ffmpeg decodes the whole file without complaint.
void DecodesCleanly(const std::string& path)
{
    // Writing to the null muxer decodes every frame and discards the result, so any decode error
    // reaches stderr.
    Output o = RunProgram({"ffmpeg", "-nostdin", "-v", "error", "-i", path, "-f", "null", "-"});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "") << path;
}

std::string WriteRendered(const std::string& name, const Rendered& r)
{
    std::string path = TempPath(name);
    WriteFile(path, r.File());
    return path;
}

class FilePeers : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A missing tool fails the test rather than skipping it, so the peer checks cannot
        // silently drop out.
        if (!Have("ffprobe") || !Have("ffmpeg"))
            GTEST_FAIL() << "ffprobe and ffmpeg are needed (scripts/setup.sh installs them)";
    }
};

TEST_F(FilePeers, FfprobeReadsOurWaveBroadcastWaveAndCodedFiles)
{
    // A 2-second stereo 44.1 kHz source; every case renders it to 48000 Hz, so the probed rate and
    // channel count come from the rendered header, not the source.
    std::string source = SineFile("peer_src.wav", 2, 44100, 44100 * 2, 1000.0, 12000);

    struct Case {
        const char* name;
        int32_t codec;
        int32_t mode;
        int32_t channels;
        const char* codecName;
        const char* extension;
    } cases[] = {
        {"L16 WAV with levels", CodecL16, RenderModePlain, 2, "pcm_s16le", ".wav"},
        {"L24 WAV", CodecL24, RenderModePlain, 1, "pcm_s24le", ".wav"},
        {"MPEG Broadcast Wave", CodecMp2, RenderModeMpegBwf, 1, "mp2", ".bwf"},
        {"MPEG stream", CodecMp2, RenderModePlain, 2, "mp2", ".mp2"},
        {"AAC stream", CodecAacHe, RenderModePlain, 2, "aac", ".aac"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Items items({source});
        RenderRequest q = Request(items, c.codec, c.channels, 48000);
        q.mode = c.mode;
        q.description = "Peer test";
        q.originYear = 24, q.originMonth = 1, q.originDay = 2;
        // Levels are asked for only in the L16 case, so only that file carries a level chunk after
        // its audio.
        Rendered r = Render(q, c.codec == CodecL16);
        EXPECT_EQ(r.extension, c.extension);
        std::string path = WriteRendered(std::string("peer_out") + c.extension, r);
        auto fields = Probe(path);
        EXPECT_EQ(fields["codec_name"], c.codecName);
        EXPECT_EQ(fields["sample_rate"], "48000");
        EXPECT_EQ(fields["channels"], std::to_string(c.channels));
        DecodesCleanly(path);
    }

    // A Broadcast Wave source after its parts were written twice (cue, plst,
    // JUNK and levl chunks after the audio).
    std::string bwf = TempPath("peer_parts.wav");
    // The parts are written into a copy, so the source file used by the cases above stays as it
    // was.
    WriteFile(bwf, ReadFile(source));
    Items items({bwf});
    // RenderWriteParts starts from a null renderer handle. The second call, with a longer part
    // list, rewrites the chunks after the audio; two JUNK chunks result, and ffprobe must still
    // see the original 16-bit 44.1 kHz stereo audio.
    items.SetParts(0, {{100, 2000}});
    Renderer* r = nullptr;
    RenderWriteParts(&r, items.data(), items.size());
    items.SetParts(0, {{100, 2000}, {5000, 8000}});
    RenderWriteParts(&r, items.data(), items.size());
    EXPECT_EQ(Count(WalkChunks(ReadFile(bwf)), "JUNK"), 2);
    auto fields = Probe(bwf);
    EXPECT_EQ(fields["codec_name"], "pcm_s16le");
    EXPECT_EQ(fields["sample_rate"], "44100");
    EXPECT_EQ(fields["channels"], "2");
    DecodesCleanly(bwf);
}

TEST(SoxPeer, OddSizedTwentyFourBitFileOpensWithoutGrowing)
{
    if (!Have("sox"))
        GTEST_FAIL() << "sox is needed (scripts/setup.sh installs it)";
    std::string path = TempPath("sox24.wav");
    // 1001 mono 24-bit samples give 3003 data bytes, an odd data size.
    Output made = RunProgram({"sox", "-n", "-r", "48000", "-b", "24", "-c", "1", path, "synth", "1001s", "sine", "440"});
    ASSERT_EQ(made.status, 0) << made.err;
    const size_t original = ReadFile(path).size();

    // Opening the file appends a level chunk: 128 bytes plus one byte per started block of 256
    // frames, so 128 + 3 + 1 = 132 bytes for 1001 frames.
    std::unique_ptr<ChunkFile, void (*)(ChunkFile*)> cf(ChunkFileCreate(path.c_str()), ChunkFileDestroy);
    ASSERT_EQ(cf->error, 0);
    EXPECT_EQ(cf->totalFrames, 1001);
    EXPECT_EQ(cf->bitsPerSample, 24);
    const size_t withLevels = ReadFile(path).size();
    EXPECT_EQ(withLevels, original + 128 + 1001 / 256 + 1);
    // Parsing the same file again must reuse the existing level chunk, not append another one, so
    // the size and the count of 4 peaks stay the same.
    for (int again = 0; again < 3; ++again) {
        ChunkFileParse(cf.get(), path.c_str());
        EXPECT_EQ(ReadFile(path).size(), withLevels);
        EXPECT_EQ(cf->peakCount, 1001 / 256 + 1);
    }
    // The tone's peaks (sox writes 440 Hz at full scale) are in the envelope.
    EXPECT_GE(cf->peaks[0], 250);
    // And sox still reads the file with the appended chunk.
    Output info = RunProgram({"sox", "--i", "-s", path});
    // sox --i -s prints the sample count, so a count of 1001 shows sox still finds the whole audio
    // after the appended chunk.
    EXPECT_EQ(info.status, 0) << info.err;
    EXPECT_EQ(info.out, "1001\n");
}

} // namespace
