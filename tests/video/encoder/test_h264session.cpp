// The encoder session on libx264: its arithmetic read back from the
// library, the access-unit layout, failures and reopening, and pictures
// decoded back by libavcodec in every camera colour space.
#include "video/encoder/colourspace.h"
#include "video/encoder/h264session.h"

#include "h264decode.h"
#include "testpictures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace videotest;

namespace {

// The callback is a plain function: it fills what the running test points it at.
std::vector<AccessUnit>* collected = nullptr;
// Nonzero makes Collect report the whole unit as written; 0 makes it report nothing written, which
// the encoder counts as a failed write.
int answer = 1;

// Copies each access unit with its pts into the running test's list, if one is set, and answers
// the length or 0 according to answer.
int Collect(const uint8_t* data, int length, int64_t pts)
{
    if (collected)
        collected->push_back({std::vector<uint8_t>(data, data + length), pts});
    return answer ? length : 0;
}

// Opens the session as the camera path does.
int OpenLikeCamera(float fps, int width, int height, int csp, int bitrate, int keyframeMs, int vbv,
                   const std::vector<std::pair<std::string, std::string>>& extraOptions = {})
{
    // Each step's result is ORed in, so a failure anywhere makes the result nonzero. The preset
    // and options go in before EncoderOpen, and the −1 before the callback is the threshold at
    // which the camera path prints nothing.
    int failed = EncoderSetPreset("ultrafast", "zerolatency");
    failed |= EncoderSetOption("sliced-threads", "0");
    failed |= EncoderSetOption("fullrange", "off");
    for (const auto& option : extraOptions)
        failed |= EncoderSetOption(option.first.c_str(), option.second.c_str());
    failed |= EncoderOpen(fps, width, height, csp, bitrate, keyframeMs, vbv, -1, Collect);
    return failed;
}

// Points Collect at the test's own units and resets answer before each test. TearDown closes the
// encoder before unhooking the list, so units that come out at close still land in it instead of
// being dropped by Collect's null check.
class EncoderSession : public ::testing::Test {
protected:
    void SetUp() override
    {
        collected = &units;
        answer = 1;
    }
    void TearDown() override
    {
        EncoderClose();
        collected = nullptr;
    }
    // Encodes count pictures at the frame rate's times.
    void Encode(int width, int height, int csp, int first, int count, double fps = 30)
    {
        for (int n = first; n < first + count; ++n) {
            std::vector<uint8_t> buffer = PackPicture(MakePicture(width, height, n), csp, false);
            EncoderEncodeFrame(buffer.data(), int64_t(n * 1000000.0 / fps));
        }
    }
    std::vector<AccessUnit> units;
};

// The H.264 NAL unit type is the low five bits of the header byte: 1 slice, 5 IDR slice, 6 SEI, 7
// SPS, 8 PPS; an empty unit gives 0.
uint8_t NalType(const std::vector<uint8_t>& nal)
{
    return nal.empty() ? 0 : nal[0] & 0x1F;
}

} // namespace

// Plane counts and the second plane's size factors relative to luma: NV12 and NV21 hold both
// chroma components in one full-width, half-height plane, YV12 and I420 use two half by half
// planes. Lookup ignores the VFLIP bit; an unlisted name such as yuyv gives 0 and packed UYVY has
// no row.
TEST(ColourSpaces, RowsFollowTheLibraryConstantsNotOlderNumbers)
{
    struct Case {
        const char* name;
        int csp;
        int planes;
        double chromaWidth, chromaHeight;
    } cases[] = {
        {"i420", X264_CSP_I420, 3, 0.5, 0.5},
        {"yv12", X264_CSP_YV12, 3, 0.5, 0.5},
        {"nv12", X264_CSP_NV12, 2, 1, 0.5},
        {"NV21", X264_CSP_NV21, 2, 1, 0.5},
        {"i444", X264_CSP_I444, 3, 1, 1},
        {"bgra", X264_CSP_BGRA, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ColourSpaceByName(c.name), c.csp);
        const ColourSpaceRow* row = FindColourSpace(c.csp | X264_CSP_VFLIP);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->planes, c.planes);
        if (c.planes > 1) {
            EXPECT_EQ(row->widthFactor[1], c.chromaWidth);
            EXPECT_EQ(row->heightFactor[1], c.chromaHeight);
        }
    }
    EXPECT_EQ(ColourSpaceByName("yuyv"), 0);
    EXPECT_EQ(FindColourSpace(X264_CSP_UYVY), nullptr);
    // The depth factor is 1 for 8-bit, 2 with X264_CSP_HIGH_DEPTH, and 0 for a colour space with
    // extra bits or without a row.
    EXPECT_EQ(ColourSpaceDepthFactor(X264_CSP_NV12), 1);
    EXPECT_EQ(ColourSpaceDepthFactor(X264_CSP_NV12 | X264_CSP_HIGH_DEPTH), 2);
    EXPECT_EQ(ColourSpaceDepthFactor(X264_CSP_NV12 | kCspOther), 0);
    EXPECT_EQ(ColourSpaceDepthFactor(X264_CSP_YUYV), 0);
}

// The keyframe interval is the rate times the interval, rounded down: 29.97 × 0.5 = 14.985 gives
// 14, 25 × 0.5 gives 12, 59.94 × 1 gives 59. 30.004 is taken as 30/1; 29.97 becomes 2997/100 and
// 59.94 the reduced 2997/50. A bitrate of 0 switches to constant quality 20.
TEST_F(EncoderSession, RateKeyframeAndRateControlAsLibx264RunsThem)
{
    x264_param_t defaults;
    // The preset's own values, for the cases where 0 leaves the library's setting in place.
    x264_param_default_preset(&defaults, "ultrafast", "zerolatency");
    struct Case {
        const char* name;
        float fps;
        int bitrate, keyframeMs, vbv;
        std::vector<std::pair<std::string, std::string>> options;
        uint32_t fpsNum, fpsDen;
        int keyint;
        int rcMethod;
        int effectiveBitrate;
        float quality;
        int effectiveVbv;
    } cases[] = {
        {"29.97 fps, 500 ms", 29.97f, 2000, 500, 4000, {}, 2997, 100, 14, X264_RC_ABR, 2000, 0, 4000},
        {"25 fps, VBV 0 keeps the library's", 25.0f, 1000, 500, 0, {}, 25, 1, 12, X264_RC_ABR, 1000, 0,
         defaults.rc.i_vbv_buffer_size},
        {"30.004 fps", 30.004f, 2000, 500, 0, {}, 30, 1, 15, X264_RC_ABR, 2000, 0, 0},
        {"59.94 fps reduced", 59.94f, 2000, 1000, 0, {}, 2997, 50, 59, X264_RC_ABR, 2000, 0, 0},
        {"keyframe 0 keeps the library's", 30.0f, 2000, 0, 0, {}, 30, 1, defaults.i_keyint_max, X264_RC_ABR, 2000, 0,
         0},
        {"bitrate 0: quality 20", 30.0f, 0, 500, 0, {}, 30, 1, 15, X264_RC_CRF, 0, 20.0f, defaults.rc.i_vbv_buffer_size},
        {"VBV with a maximum rate", 30.0f, 2000, 500, 4000, {{"vbv-maxrate", "2000"}}, 30, 1, 15, X264_RC_ABR, 2000, 0,
         4000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(OpenLikeCamera(c.fps, 320, 240, X264_CSP_NV12, c.bitrate, c.keyframeMs, c.vbv, c.options), 0);
        x264_param_t p;
        ASSERT_TRUE(EncoderGetParameters(&p));
        EXPECT_EQ(p.i_fps_num, c.fpsNum);
        EXPECT_EQ(p.i_fps_den, c.fpsDen);
        EXPECT_EQ(p.i_keyint_max, c.keyint);
        EXPECT_EQ(p.rc.i_rc_method, c.rcMethod);
        if (c.rcMethod == X264_RC_ABR)
            EXPECT_EQ(p.rc.i_bitrate, c.effectiveBitrate);
        else
            EXPECT_FLOAT_EQ(p.rc.f_rf_constant, c.quality);
        EXPECT_EQ(p.rc.i_vbv_buffer_size, c.effectiveVbv);
        EXPECT_EQ(p.i_bitdepth, 8);
        EXPECT_EQ(p.i_csp, X264_CSP_NV12);
        // Whatever the case, each open repeats headers at keyframes, writes length-prefixed units
        // rather than Annex B, uses no B-frames and limited range.
        EXPECT_EQ(p.b_repeat_headers, 1);
        EXPECT_EQ(p.b_annexb, 0);
        EXPECT_EQ(p.i_bframe, 0);
        EXPECT_EQ(p.vui.b_fullrange, 0);
        EncoderClose();
        // Once closed, no parameters can be read.
        EXPECT_FALSE(EncoderGetParameters(&p));
    }
}

// A level asked for bounds the reference pictures by its picture buffer at
// the picture's size; an aspect ratio is kept in lowest terms.
TEST_F(EncoderSession, LevelBoundsTheReferencesAndTheAspectRatioIsReduced)
{
    // Level 3's picture buffer at 1280 x 720 holds only 2 references, cutting the 16 asked for;
    // level 4.1 at 320 x 240 allows all 16. Without a ref option the preset's 1 stands, and 16:12
    // is stored as 4:3.
    struct Case {
        const char* name;
        int width, height;
        std::vector<std::pair<std::string, std::string>> options;
        int references, sarWidth, sarHeight;
    } cases[] = {
        {"level 3 at 720p", 1280, 720, {{"level", "3"}, {"ref", "16"}}, 2, 0, 0},
        {"level 4.1 at 240 lines", 320, 240, {{"level", "4.1"}, {"ref", "16"}}, 16, 0, 0},
        {"no level", 1280, 720, {{"ref", "5"}}, 5, 0, 0},
        {"aspect 16:12", 320, 240, {{"sar", "16:12"}}, 1, 4, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(OpenLikeCamera(25.0f, c.width, c.height, X264_CSP_NV12, 1000, 1000, 0, c.options), 0);
        x264_param_t p;
        ASSERT_TRUE(EncoderGetParameters(&p));
        EXPECT_EQ(p.i_frame_reference, c.references);
        EXPECT_EQ(p.vui.i_sar_width, c.sarWidth);
        EXPECT_EQ(p.vui.i_sar_height, c.sarHeight);
        EncoderClose();
    }
}

TEST_F(EncoderSession, EveryIdrUnitStartsWithSpsThenPpsEachBehindItsLength)
{
    // Keyframes every 500 ms at 30 pictures a second give an interval of 15, so 60 pictures hold
    // IDRs at 0, 15, 30 and 45.
    ASSERT_EQ(OpenLikeCamera(30, 320, 240, X264_CSP_NV12, 1000, 500, 2000), 0);
    Encode(320, 240, X264_CSP_NV12, 0, 60);
    EncoderClose();
    ASSERT_EQ(units.size(), 60u);
    int idr = 0;
    for (size_t i = 0; i < units.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(units[i].pts, int64_t(i * 1000000.0 / 30)) << "input order, input time";
        std::vector<std::vector<uint8_t>> nals;
        // Units are length-prefixed, Annex B being off, so each splits into its NAL units.
        ASSERT_TRUE(SplitLengthPrefixed(units[i].bytes, &nals));
        bool hasIdr = false, hasParameterSets = false;
        for (const auto& nal : nals) {
            hasIdr |= NalType(nal) == 5;
            hasParameterSets |= NalType(nal) == 7 || NalType(nal) == 8;
        }
        // An IDR unit leads with SPS then PPS and carries only IDR slices or SEI after them; any
        // other unit carries no parameter sets and only ordinary slices or SEI.
        if (hasIdr) {
            ++idr;
            ASSERT_GE(nals.size(), 3u);
            EXPECT_EQ(NalType(nals[0]), 7);
            EXPECT_EQ(NalType(nals[1]), 8);
            for (size_t n = 2; n < nals.size(); ++n)
                EXPECT_TRUE(NalType(nals[n]) == 5 || NalType(nals[n]) == 6) << int(NalType(nals[n]));
        } else {
            EXPECT_FALSE(hasParameterSets);
            for (const auto& nal : nals)
                EXPECT_TRUE(NalType(nal) == 1 || NalType(nal) == 6) << int(NalType(nal));
        }
    }
    EXPECT_EQ(idr, 4) << "a keyframe every 15 pictures";
}

TEST_F(EncoderSession, CloseDrainsEveryPictureAndAReopenStartsClean)
{
    ASSERT_EQ(OpenLikeCamera(30, 320, 240, X264_CSP_NV12, 1000, 500, 2000), 0);
    answer = 0; // every write refused: the flag is set and stays set
    Encode(320, 240, X264_CSP_NV12, 0, 20);
    EncoderCounters refused = EncoderGetCounters();
    // Refused pictures are still counted as read; the first refusal sets failure to −1 and nothing
    // counts as written.
    EXPECT_EQ(refused.framesRead, 20);
    EXPECT_EQ(refused.failure, -1);
    EXPECT_EQ(refused.framesWritten, 0);
    EXPECT_EQ(refused.bytesWritten, 0);
    std::vector<uint8_t> buffer = PackPicture(MakePicture(320, 240, 20), X264_CSP_NV12, false);
    // With failure set, further pictures answer 1 and the flush answers −1.
    EXPECT_EQ(EncoderEncodeFrame(buffer.data(), 0), 1);
    EXPECT_EQ(EncoderFlush(), -1) << "draining skipped";
    EncoderClose();

    // Cleared so the second open's units are counted alone.
    units.clear();
    answer = 1;
    ASSERT_EQ(OpenLikeCamera(30, 320, 240, X264_CSP_NV12, 1000, 500, 2000), 0);
    // Reopening resets every counter and the failure flag.
    EncoderCounters fresh = EncoderGetCounters();
    EXPECT_EQ(fresh.framesRead, 0);
    EXPECT_EQ(fresh.framesWritten, 0);
    EXPECT_EQ(fresh.failure, 0);
    Encode(320, 240, X264_CSP_NV12, 0, 20);
    EXPECT_EQ(EncoderGetCounters().failure, 0);
    // A flush with nothing failed answers 0, and afterwards written pictures and bytes match
    // exactly what reached Collect.
    EXPECT_EQ(EncoderFlush(), 0);
    EncoderCounters done = EncoderGetCounters();
    EXPECT_EQ(done.framesWritten, 20) << "every picture still inside the encoder came out at close";
    ASSERT_EQ(units.size(), 20u);
    int64_t total = 0;
    for (const AccessUnit& unit : units)
        total += int64_t(unit.bytes.size());
    EXPECT_EQ(done.bytesWritten, total);
    std::vector<std::vector<uint8_t>> nals;
    ASSERT_TRUE(SplitLengthPrefixed(units[0].bytes, &nals));
    EXPECT_EQ(NalType(nals[0]), 7) << "a new stream begins with its own SPS";
}

TEST_F(EncoderSession, APictureWithoutABufferFailsAndLaterPicturesAreStillEncoded)
{
    ASSERT_EQ(OpenLikeCamera(30, 320, 240, X264_CSP_NV12, 1000, 500, 2000), 0);
    // A null buffer answers 1 and sets failure, yet the 40 pictures after it are still read, 41
    // counted in all, and at least one unit comes out before close.
    EXPECT_EQ(EncoderEncodeFrame(nullptr, 0), 1);
    EXPECT_EQ(EncoderGetCounters().failure, -1);
    // More pictures than libx264's frame threads hold back.
    Encode(320, 240, X264_CSP_NV12, 1, 40);
    EXPECT_EQ(EncoderGetCounters().framesRead, 41);
    EXPECT_GE(units.size(), 1u);
    EncoderClose();
    EXPECT_EQ(EncoderEncodeFrame(nullptr, 0), 1) << "closed: nothing to encode with";
}

// Each failing open answers −1, prints libx264's message on stderr at threshold 0 and leaves no
// parameters to read; EncoderClose is still called before the next case. A YUYV colour space fails
// like none at all, having no row.
TEST_F(EncoderSession, OpenFailuresAnswerMinusOneWithTheirMessage)
{
    struct Case {
        const char* name;
        int width, height, csp;
        EncodedVideoCallback callback;
        const char* message;
    } cases[] = {
        {"no width", 0, 240, X264_CSP_NV12, Collect, "buffer [error]: buffer input requires a resolution.\n"},
        {"no colour space", 320, 240, 0, Collect, "buffer [error]: need colorspace \n"},
        {"packed 4:2:2 has no row", 320, 240, X264_CSP_YUYV, Collect, "buffer [error]: need colorspace \n"},
        {"no callback", 320, 240, X264_CSP_NV12, nullptr, "x264 [error]: no output callback\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(EncoderSetPreset("ultrafast", "zerolatency"), 0);
        x264_param_t p;
        testing::internal::CaptureStderr();
        EXPECT_EQ(EncoderOpen(30, c.width, c.height, c.csp, 1000, 500, 2000, 0, c.callback), -1);
        std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_NE(printed.find(c.message), std::string::npos) << printed;
        EXPECT_FALSE(EncoderGetParameters(&p));
        EncoderClose();
    }
    // With threshold -1 (the camera path) nothing is printed.
    ASSERT_EQ(EncoderSetPreset("ultrafast", "zerolatency"), 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(EncoderOpen(30, 0, 240, X264_CSP_NV12, 1000, 500, 2000, -1, Collect), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // An unknown option or preset answers nonzero.
    EXPECT_NE(EncoderSetOption("no-such-option", "1"), 0);
    EXPECT_NE(EncoderSetPreset("no-such-preset", "zerolatency"), 0);
}

// Each layout is packed top-down and bottom-up, and decoded pictures are compared with the
// unflipped source, so the encoder must undo the flip.
TEST_F(EncoderSession, PicturesDecodeBackInEveryCameraLayoutAndOrientation)
{
    const int width = 320, height = 240, count = 45;
    struct Case {
        const char* name;
        int csp;
        bool flip;
    } cases[] = {
        {"NV12", X264_CSP_NV12, false}, {"NV12 bottom-up", X264_CSP_NV12, true},
        {"YV12", X264_CSP_YV12, false}, {"YV12 bottom-up", X264_CSP_YV12, true},
        {"NV21", X264_CSP_NV21, false}, {"NV21 bottom-up", X264_CSP_NV21, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        units.clear();
        int csp = c.csp | (c.flip ? X264_CSP_VFLIP : 0);
        ASSERT_EQ(OpenLikeCamera(30, width, height, csp, 2000, 500, 4000), 0);
        for (int n = 0; n < count; ++n) {
            // PackPicture gets the base layout with the flip as a flag, while the open above
            // carried VFLIP in the colour space.
            std::vector<uint8_t> buffer = PackPicture(MakePicture(width, height, n), c.csp, c.flip);
            ASSERT_EQ(EncoderEncodeFrame(buffer.data(), int64_t(n) * 33333), 0);
        }
        EncoderClose();
        ASSERT_EQ(units.size(), size_t(count));

        std::vector<DecodedPicture> decoded;
        ASSERT_TRUE(DecodeH264(units, &decoded));
        ASSERT_EQ(decoded.size(), size_t(count));
        // Starts above any reachable score so std::min keeps the worst picture's PSNR per plane;
        // all three must stay above 32 over the 45 pictures.
        double worst[3] = {99, 99, 99};
        for (int n = 0; n < count; ++n) {
            // The pts come back in microseconds, n × 33333.
            EXPECT_EQ(decoded[n].pts, int64_t(n) * 33333);
            PlanarPicture source = MakePicture(width, height, n);
            ASSERT_EQ(decoded[n].picture.width, width);
            ASSERT_EQ(decoded[n].picture.height, height);
            worst[0] = std::min(worst[0], Psnr(source.y, decoded[n].picture.y));
            worst[1] = std::min(worst[1], Psnr(source.u, decoded[n].picture.u));
            worst[2] = std::min(worst[2], Psnr(source.v, decoded[n].picture.v));
        }
        EXPECT_GT(worst[0], 32.0) << "luma";
        EXPECT_GT(worst[1], 32.0) << "U";
        EXPECT_GT(worst[2], 32.0) << "V";
    }
}
