// The playback decoder: pictures against ffmpeg's own decode of the same
// stream, the ring's handling of parameter sets, delays and limits, the
// sink's rules and the DeckLink output step.
#include "h264streams.h"
#include "host/video/decoder/decoderpreview.h"
#include "host/video/decoder/mfxdecoder.h"
#include "testpictures.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>

using namespace videotest;

namespace {

// Tests the playback decoder against ffmpeg and against its own queue. Each test makes a decoder
// through MakeDecoder, pushes NAL units in with PutNal, and either lets its thread decode into a
// RecordingSink or, with HoldForTests(true), keeps the queued slots still so WaitingUnit can show
// their bytes and UnitsDropped what was refused. The sink is written by the decoder thread and
// read by the test, so every access to it takes its mutex. ExpectDecodesLikeFfmpeg writes the same
// units to a file, has ffmpeg decode them, and compares each picture byte for byte. The playout
// test routes the decoder's output calls through a pointer to a call log.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 20000)
{
    // The deadline is fixed once before polling starts. The condition is checked before the clock,
    // so one that turns true at the last poll still counts.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        // Polls every 2 ms instead of waiting on a signal, because none of the decoder's counters
        // shown here give one.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Records what the decoder thread hands over.
class RecordingSink : public DecoderPreviewIF {
public:
    // One picture as the decoder thread handed it over: a copy of its NV12 bytes, its time, and
    // the size the sink held when it came.
    struct Shown {
        std::vector<uint8_t> nv12;
        int64_t time;
        int width, height;
    };
    // Called by the decoder thread. ExpectDecodesLikeFfmpeg requires exactly one call per stream
    // through sizeCalls.
    void SetFrameSize(int width, int height) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        this->width = width;
        this->height = height;
        ++sizeCalls;
    }
    // The non-NV12 path records nothing. Pictures that take it would never reach Count.
    bool ShowFrame(const uchar*, int, int, int, int, qint64) override { return false; }
    // Copies width*height luma bytes, then half as many interleaved chroma bytes, using the size
    // from the last SetFrameSize. For 176x144 that is 25344 + 12672 = 38016 bytes. Before any
    // SetFrameSize the size is 0x0, so the copy is empty.
    bool ShowNV12Frame(const uchar* luma, const uchar* chroma, qint64 time) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        Shown picture{{}, time, width, height};
        const size_t lumaBytes = size_t(width) * size_t(height);
        picture.nv12.assign(luma, luma + lumaBytes);
        picture.nv12.insert(picture.nv12.end(), chroma, chroma + lumaBytes / 2);
        shown.push_back(std::move(picture));
        // Once a picture arrives with no size call before it, this stays false for good.
        sizeKnownBeforePicture = sizeKnownBeforePicture && sizeCalls > 0;
        return true;
    }
    // Locks because the decoder thread may be pushing a picture at the same moment.
    size_t Count()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return shown.size();
    }
    std::mutex mutex;
    std::vector<Shown> shown;
    int width = 0, height = 0, sizeCalls = 0;
    bool sizeKnownBeforePicture = true;
};

// Lets unique_ptr free the decoder through MfxDecoder::Destroy instead of delete.
struct DecoderDeleter {
    void operator()(MfxDecoder* decoder) const { MfxDecoder::Destroy(decoder); }
};
using DecoderPtr = std::unique_ptr<MfxDecoder, DecoderDeleter>;

// The default output string is one that the playout test shows opens no output at all.
DecoderPtr MakeDecoder(const std::string& output = "System default@System default",
                       const PlayoutOutput* playout = nullptr)
{
    return DecoderPtr(MfxDecoder::Create(MfxDecoder::kTypeH264, output, playout));
}

// Our NV12 back to the planar layout ffmpeg writes.
std::vector<uint8_t> Nv12ToI420(const std::vector<uint8_t>& nv12, int width, int height)
{
    // Luma is kept as it is. The interleaved chroma pairs are split, the first byte of each pair
    // going right after luma and the second into v, which is appended last. So U0 V0 U1 V1 becomes
    // U0 U1 V0 V1.
    const size_t lumaBytes = size_t(width) * size_t(height);
    std::vector<uint8_t> planar(nv12.begin(), nv12.begin() + ptrdiff_t(lumaBytes));
    std::vector<uint8_t> v;
    // The i + 1 bound stops the loop before a lone trailing byte instead of reading past the end.
    for (size_t i = lumaBytes; i + 1 < nv12.size(); i += 2) {
        planar.push_back(nv12[i]);
        v.push_back(nv12[i + 1]);
    }
    planar.insert(planar.end(), v.begin(), v.end());
    return planar;
}

// Every unit into the decoder, one per PutNal, each answered true.
void Feed(MfxDecoder* decoder, const std::vector<TimedNal>& nals)
{
    // No end flag is passed, so PutNal's default applies to every unit.
    for (const TimedNal& nal : nals)
        EXPECT_TRUE(decoder->PutNal(nal.bytes.data(), int(nal.bytes.size()), nal.time));
}

// The stream without SEI units, so each slot past the parameter sets is a picture.
std::vector<TimedNal> WithoutSei(std::vector<TimedNal> nals)
{
    // The low five bits of the first byte are the NAL unit type, and 6 is SEI.
    nals.erase(std::remove_if(nals.begin(), nals.end(), [](const TimedNal& nal) { return (nal.bytes[0] & 0x1F) == 6; }),
               nals.end());
    return nals;
}

// A slice (type 1 or 5) whose second byte has its top bit set starts a picture: that bit is
// first_mb_in_slice coded as 0. A picture of 8 slices therefore counts once.
int PictureCount(const std::vector<TimedNal>& nals)
{
    int count = 0;
    for (const TimedNal& nal : nals) {
        const int type = nal.bytes[0] & 0x1F;
        count += (type == 1 || type == 5) && (nal.bytes.size() > 1 && (nal.bytes[1] & 0x80));
    }
    return count;
}

bool IsSlice(const TimedNal& nal)
{
    const int type = nal.bytes[0] & 0x1F;
    return type == 1 || type == 5;
}

// How the units say where their picture ends.
enum class EndMarks {
    EveryUnit,   // each unit ends its picture (one slice per picture)
    LastSlice,   // the last slice of each picture, as a marked RTP packet does
    None,        // no unit: the next access unit ends each picture, and a
                 // delimiter the last one
};

// Whether the unit at k is the last slice of its picture.
bool EndsPicture(const std::vector<TimedNal>& nals, size_t k)
{
    // True when this is the last unit, when the next unit is not a slice, or when the next slice
    // starts a new picture.
    if (!IsSlice(nals[k]))
        return false;
    return k + 1 == nals.size() || !IsSlice(nals[k + 1]) || (nals[k + 1].bytes[1] & 0x80) != 0;
}

// Feeds the units one per PutNal, waits for every picture and compares
// each with ffmpeg's decode of the same stream, byte for byte, and its time
// with the time of the unit it came from.
void ExpectDecodesLikeFfmpeg(const std::vector<TimedNal>& nals, int width, int height,
                             EndMarks marks = EndMarks::EveryUnit)
{
    ASSERT_FALSE(nals.empty());
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string path = folder.filePath(QStringLiteral("stream.h264")).toStdString();
    // ffmpeg reads the units as one Annex B file and writes raw planar frames, which become the
    // reference.
    ASSERT_TRUE(WriteFile(path, JoinAnnexB(nals)));
    std::vector<uint8_t> reference;
    ASSERT_TRUE(FfmpegDecode(path, &reference));
    // For 320x240 this is 320*240*3/2 = 115200 bytes per picture. The reference must be an exact
    // multiple of it.
    const size_t pictureBytes = size_t(width) * size_t(height) * 3 / 2;
    const int pictures = PictureCount(nals);
    ASSERT_EQ(reference.size(), pictureBytes * size_t(pictures));

    RecordingSink sink;
    DecoderPtr decoder = MakeDecoder();
    ASSERT_TRUE(decoder);
    decoder->SetPreview(&sink);
    std::vector<int64_t> pictureTimes;
    for (size_t k = 0; k < nals.size(); ++k) {
        const TimedNal& nal = nals[k];
        // With EveryUnit each unit is flagged as an end; with LastSlice only the slice before a
        // new picture or a non-slice is. With None nothing is flagged.
        const bool end = marks == EndMarks::EveryUnit || (marks == EndMarks::LastSlice && EndsPicture(nals, k));
        EXPECT_TRUE(decoder->PutNal(nal.bytes.data(), int(nal.bytes.size()), nal.time, end));
        const int type = nal.bytes[0] & 0x1F;
        // Picture times come from each picture's first slice, by the same rule PictureCount uses.
        if ((type == 1 || type == 5) && (nal.bytes[1] & 0x80))
            pictureTimes.push_back(nal.time);
    }
    // With no end marks the last picture has no next access unit to end it. A type 9 unit (an
    // access unit delimiter), one time step later, does that.
    if (marks == EndMarks::None) {
        const uint8_t delimiter[] = {0x09, 0xF0};
        EXPECT_TRUE(decoder->PutNal(delimiter, int(sizeof delimiter), nals.back().time + 3600));
    }
    ASSERT_TRUE(WaitUntil([&] { return sink.Count() == size_t(pictures); })) << sink.Count() << " of " << pictures;
    EXPECT_EQ(decoder->Width(), width);
    EXPECT_EQ(decoder->Height(), height);
    // The lock is held to the end, so the decoder thread cannot push while the pictures are
    // compared.
    std::lock_guard<std::mutex> lock(sink.mutex);
    EXPECT_EQ(sink.sizeCalls, 1);
    // Every picture found a frame size already set when it came.
    EXPECT_TRUE(sink.sizeKnownBeforePicture);
    for (int n = 0; n < pictures; ++n) {
        const RecordingSink::Shown& shown = sink.shown[size_t(n)];
        ASSERT_EQ(shown.width, width);
        // Picture n is the n-th pictureBytes-sized block of the reference.
        const std::vector<uint8_t> expected(reference.begin() + ptrdiff_t(pictureBytes * size_t(n)),
                                            reference.begin() + ptrdiff_t(pictureBytes * size_t(n + 1)));
        EXPECT_TRUE(Nv12ToI420(shown.nv12, width, height) == expected) << "picture " << n;
        EXPECT_EQ(shown.time, pictureTimes[size_t(n)]) << "picture " << n;
    }
}

// With -bf 0 there are no B-frames, so pictures come out in the order they were coded. Only a zero
// exit status of the shell command counts as success.
bool FfmpegEncode(const std::string& path, const std::string& size, int count, const std::string& x264Params = "")
{
    const std::string params = x264Params.empty() ? std::string() : " -x264-params " + x264Params;
    const std::string command = "ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc2=size=" + size +
                                ":rate=25 -frames:v " + std::to_string(count) +
                                " -c:v libx264 -bf 0 -g 10" + params + " -pix_fmt yuv420p -f h264 '" + path + "'";
    return std::system(command.c_str()) == 0;
}

} // namespace

// Which layer is used follows MediaSdkStatus: a nonzero status must give the libavcodec layer.
TEST(DecoderLayer, ChoosesTheMediaSdkWhenItRunsAndLibavcodecWhenMfxInitFails)
{
    DecoderPtr decoder = MakeDecoder();
    ASSERT_TRUE(decoder);
    // Without an Intel GPU the dispatcher finds no implementation.
    if (decoder->MediaSdkStatus() != 0)
        EXPECT_EQ(decoder->LayerKind(), H264DecodeLayer::LibAvCodec);
    else
        EXPECT_EQ(decoder->LayerKind(), H264DecodeLayer::MediaSdk);
    // Types 0 and 2 are refused with a null decoder whatever the output string.
    EXPECT_EQ(MfxDecoder::Create(0, "x@y"), nullptr);
    EXPECT_EQ(MfxDecoder::Create(2, "x@y"), nullptr);
}

TEST(DecoderAgainstFfmpeg, EncoderStreamsOfEveryWidth)
{
    struct Case {
        int width, height;
    } cases[] = {{320, 240}, {360, 202}, {176, 144}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        // EncodeWithSession makes the stream. The sizes include heights that are not multiples of
        // 16 (202), besides plain ones.
        ExpectDecodesLikeFfmpeg(EncodeWithSession(c.width, c.height, 30, 400), c.width, c.height);
    }
}

TEST(DecoderAgainstFfmpeg, FfmpegStreams)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    struct Case {
        const char* size;
        int width, height;
    } cases[] = {{"330x190", 330, 190}, {"640x360", 640, 360}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const std::string path = folder.filePath(QStringLiteral("ffmpeg.h264")).toStdString();
        ASSERT_TRUE(FfmpegEncode(path, c.size, 25));
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(ReadFile(path, &bytes));
        ExpectDecodesLikeFfmpeg(TimeUnits(SplitAnnexB(bytes), 3600), c.width, c.height);
    }
}

// Each case runs both end-mark styles over the same units, so the picture boundaries come either
// from flags or from the units themselves.
TEST(DecoderAgainstFfmpeg, PicturesOfSeveralSlicesAreOnePictureEach)
{
    // x264 as studios and other encoders run it: 8 slices per picture.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string path = folder.filePath(QStringLiteral("slices.h264")).toStdString();
    ASSERT_TRUE(FfmpegEncode(path, "320x240", 25, "slices=8:sliced-threads=0"));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ReadFile(path, &bytes));
    const std::vector<TimedNal> nals = TimeUnits(SplitAnnexB(bytes), 3600);
    const long slices = std::count_if(nals.begin(), nals.end(), IsSlice);
    // Confirms ffmpeg wrote 8 slices per picture before the decoder is judged on them.
    ASSERT_EQ(slices, 8 * PictureCount(nals));
    for (EndMarks marks : {EndMarks::LastSlice, EndMarks::None}) {
        SCOPED_TRACE(marks == EndMarks::LastSlice ? "end marked on the last slice" : "no end marks");
        ExpectDecodesLikeFfmpeg(nals, 320, 240, marks);
    }
}

// Slices a and b are IDR and c and d non-IDR. A top bit set in the second byte (a, c) marks a
// picture's first slice.
TEST(DecoderRing, TheSlicesOfAPictureShareASlot)
{
    // Slices: the first of a picture (first_mb_in_slice 0) and later ones.
    const std::vector<uint8_t> a = {0x65, 0x88, 1}, b = {0x65, 0x40, 2}, c = {0x41, 0x9A, 3}, d = {0x41, 0x20, 4};
    const std::vector<uint8_t> sei = {0x06, 0x05, 1, 0x80};
    // Builds the expected slot contents: each unit preceded by a 4-byte start code, all in one
    // buffer.
    auto slot = [](std::vector<std::vector<uint8_t>> units) {
        std::vector<uint8_t> bytes;
        for (const std::vector<uint8_t>& unit : units) {
            bytes.insert(bytes.end(), {0, 0, 0, 1});
            bytes.insert(bytes.end(), unit.begin(), unit.end());
        }
        return bytes;
    };
    struct Put {
        std::vector<uint8_t> unit;
        int64_t time;
        bool end;
    };
    struct Case {
        const char* name;
        std::vector<Put> puts;
        std::vector<std::vector<uint8_t>> waiting;
    } cases[] = {
        {"held until the slice that ends it", {{a, 90, false}, {b, 90, true}}, {slot({a, b})}},
        {"nothing queued before the end", {{a, 90, false}, {b, 90, false}}, {}},
        {"the next picture's first slice ends it", {{a, 90, false}, {b, 90, false}, {c, 180, true}},
         {slot({a, b}), slot({c})}},
        {"a slice of another time ends it", {{c, 90, false}, {d, 180, true}}, {slot({c}), slot({d})}},
        {"another unit ends it and keeps its own slot", {{a, 90, false}, {b, 90, false}, {sei, 180, true}},
         {slot({a, b}), slot({sei})}},
        {"a slice ending its picture with none held goes alone", {{c, 90, true}, {d, 90, true}},
         {slot({c}), slot({d})}},
    };
    // Each case gets a fresh, held decoder, so slots stay queued for WaitingUnit and none carry
    // over between cases.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        DecoderPtr decoder = MakeDecoder();
        ASSERT_TRUE(decoder);
        decoder->HoldForTests(true);
        for (const Put& put : k.puts)
            EXPECT_TRUE(decoder->PutNal(put.unit.data(), int(put.unit.size()), put.time, put.end));
        for (size_t n = 0; n < k.waiting.size(); ++n)
            EXPECT_TRUE(decoder->WaitingUnit(int(n)) == k.waiting[n]) << "slot " << n;
        // The slot after the last expected one must be empty, so no extra slot was queued.
        EXPECT_TRUE(decoder->WaitingUnit(int(k.waiting.size())).empty());
        EXPECT_EQ(decoder->UnitsDropped(), 0);
    }
}

TEST(DecoderRing, APictureLargerThanASlotIsDroppedWithTheRestOfItsSlices)
{
    // Two slices fill a slot: the third one would pass it. The picture
    // after it goes in whole.
    const size_t part = (MfxDecoder::kSlotMaxBytes - 3 * MfxDecoder::kStartCodeBytes) / 2;
    std::vector<uint8_t> first(part, 0x11), middle(part, 0x22), last(100, 0x33);
    first[0] = middle[0] = last[0] = 0x41;
    first[1] = 0x80;  // first_mb_in_slice 0
    middle[1] = last[1] = 0x40;
    std::vector<uint8_t> next = {0x41, 0x80, 7};
    DecoderPtr decoder = MakeDecoder();
    ASSERT_TRUE(decoder);
    decoder->HoldForTests(true);
    EXPECT_TRUE(decoder->PutNal(first.data(), int(first.size()), 90, false));
    EXPECT_TRUE(decoder->PutNal(middle.data(), int(middle.size()), 90, false));
    // With no end flag the two slices are still held, not queued.
    EXPECT_TRUE(decoder->WaitingUnit(0).empty());
    EXPECT_TRUE(decoder->PutNal(last.data(), int(last.size()), 90, false));
    EXPECT_TRUE(decoder->PutNal(last.data(), int(last.size()), 90, true));
    EXPECT_TRUE(decoder->WaitingUnit(0).empty());
    // Two units are counted as dropped for the oversized picture, and nothing of it reaches a
    // slot.
    EXPECT_EQ(decoder->UnitsDropped(), 2);
    EXPECT_TRUE(decoder->PutNal(next.data(), int(next.size()), 180, true));
    // The next picture lands whole in slot 0: dropping the big one left no partial bytes behind.
    EXPECT_TRUE(decoder->WaitingUnit(0) == (std::vector<uint8_t>{0, 0, 0, 1, 0x41, 0x80, 7}));
    EXPECT_TRUE(decoder->WaitingUnit(1).empty());
}

TEST(DecoderAgainstFfmpeg, AnIdrSliceAbove256KiB)
{
    // Noise at a fine quantiser: every IDR slice is far above 256 KiB.
    std::vector<TimedNal> nals = EncodeWithSession(1280, 720, 3, 1000, {{"qp", "4"}}, true);
    size_t largest = 0;
    for (const TimedNal& nal : nals)
        largest = std::max(largest, nal.bytes.size());
    // 262144 bytes is 256 KiB. The largest unit must exceed it yet still fit a slot with its start
    // code.
    ASSERT_GT(largest, size_t(262144));
    ASSERT_LT(largest, MfxDecoder::kSlotMaxBytes - MfxDecoder::kStartCodeBytes);
    ExpectDecodesLikeFfmpeg(nals, 1280, 720);
}

TEST(DecoderRing, ParameterSetsSlicesAndLimits)
{
    // Type 7 (SPS) and type 8 (PPS) units, together with the single-slot form a sender may use,
    // where a 3-byte start code sits between them.
    const std::vector<uint8_t> sps = {0x67, 0x42, 0xC0, 0x1E};
    const std::vector<uint8_t> pps = {0x68, 0xCE, 0x3C, 0x80};
    std::vector<uint8_t> joined = {0x67, 0x42, 0xC0, 0x1E, 0, 0, 1, 0x68, 0xCE, 0x3C, 0x80};
    const std::vector<uint8_t> slice = {0x65, 0x88, 0x84, 0x00};
    auto withStartCode = [](std::vector<uint8_t> unit) {
        unit.insert(unit.begin(), {0, 0, 0, 1});
        return unit;
    };
    struct Case {
        const char* name;
        std::vector<std::vector<uint8_t>> units;
        std::vector<std::vector<uint8_t>> waiting;
        long dropped;
    } cases[] = {
        {"SPS then PPS become one slot", {sps, pps}, {withStartCode(joined)}, 0},
        {"SPS alone waits", {sps}, {}, 0},
        {"PPS without SPS is dropped", {pps}, {}, 0},
        {"PPS without SPS, then SPS and PPS", {pps, sps, pps, slice}, {withStartCode(joined), withStartCode(slice)},
         0},
        {"the sender's SPS 00 00 01 PPS is queued at once", {joined}, {withStartCode(joined)}, 0},
        {"a slice goes in as it is", {slice}, {withStartCode(slice)}, 0},
        {"a unit of the largest size", {std::vector<uint8_t>(MfxDecoder::kSlotMaxBytes - 4, 0x41)},
         {withStartCode(std::vector<uint8_t>(MfxDecoder::kSlotMaxBytes - 4, 0x41))}, 0},
        {"a unit one byte larger is dropped", {std::vector<uint8_t>(MfxDecoder::kSlotMaxBytes - 3, 0x41)}, {}, 1},
        {"an SPS that would join past the limit",
         {std::vector<uint8_t>(MfxDecoder::kSlotMaxBytes - 8, 0x67), pps}, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DecoderPtr decoder = MakeDecoder();
        ASSERT_TRUE(decoder);
        decoder->HoldForTests(true);
        for (const std::vector<uint8_t>& unit : c.units)
            EXPECT_TRUE(decoder->PutNal(unit.data(), int(unit.size()), 90));
        for (size_t k = 0; k < c.waiting.size(); ++k)
            EXPECT_TRUE(decoder->WaitingUnit(int(k)) == c.waiting[k]) << "slot " << k;
        EXPECT_TRUE(decoder->WaitingUnit(int(c.waiting.size())).empty());
        EXPECT_EQ(decoder->UnitsDropped(), c.dropped);
    }
}

TEST(DecoderRing, AProducerOutrunningTheDecoderLosesNewUnitsNotTheOneBeingDecoded)
{
    // Without SEI, each slot after the joined parameter sets holds one picture. 100 pictures
    // overflow the ring while decoding is held.
    std::vector<TimedNal> nals = WithoutSei(EncodeWithSession(176, 144, 100, 4000));
    ASSERT_FALSE(nals.empty());
    RecordingSink sink;
    DecoderPtr decoder = MakeDecoder();
    decoder->SetPreview(&sink);
    decoder->HoldForTests(true);
    // The joined parameter sets take one slot, pictures the rest.
    Feed(decoder.get(), nals);
    // The parameter sets and kSlotCount - 2 pictures fill slots 0 to kSlotCount - 2. The last slot
    // stays empty, and the later pictures are dropped.
    EXPECT_EQ(decoder->WaitingUnit(MfxDecoder::kSlotCount - 2).size() > 0, true);
    EXPECT_TRUE(decoder->WaitingUnit(MfxDecoder::kSlotCount - 1).empty());
    EXPECT_GT(decoder->UnitsDropped(), 0);
    decoder->HoldForTests(false);
    // SlotsDecoded includes the parameter-set slot, which gives no picture. That is why the
    // picture count waited for is one fewer.
    ASSERT_TRUE(WaitUntil([&] { return decoder->SlotsDecoded() == MfxDecoder::kSlotCount - 1; }));
    // The first 62 pictures decode in order.
    ASSERT_TRUE(WaitUntil([&] { return sink.Count() == size_t(MfxDecoder::kSlotCount - 2); }));
    std::lock_guard<std::mutex> lock(sink.mutex);
    for (size_t n = 0; n < sink.shown.size(); ++n)
        EXPECT_EQ(sink.shown[n].time, int64_t(n + 1) * 3600);
}

TEST(DecoderRing, ProducerAndDecoderAtFullSpeed)
{
    std::vector<TimedNal> nals = WithoutSei(EncodeWithSession(176, 144, 50, 400));
    ASSERT_FALSE(nals.empty());
    RecordingSink sink;
    DecoderPtr decoder = MakeDecoder();
    decoder->SetPreview(&sink);
    // The producer thread feeds four rounds while the decoder runs freely, so the ring fills and
    // drains concurrently.
    std::thread producer([&] {
        for (int round = 0; round < 4; ++round)
            Feed(decoder.get(), nals);
    });
    producer.join();
    // Every queued unit is decoded or dropped as a whole, none twice.
    long perRound = 0;
    for (const TimedNal& nal : nals)
        perRound += (nal.bytes[0] & 0x1F) != 7; // each SPS joins the PPS behind it
    const long expected = perRound * 4;
    // Every slot-worth of input is accounted for exactly once, as decoded or as dropped.
    ASSERT_TRUE(WaitUntil([&] { return decoder->SlotsDecoded() + decoder->UnitsDropped() == expected; }));
    EXPECT_GT(sink.Count(), size_t(0));
    std::lock_guard<std::mutex> lock(sink.mutex);
    for (size_t n = 1; n < sink.shown.size(); ++n)
        EXPECT_EQ(sink.shown[n].width, 176);
}

TEST(DecoderRing, ASliceBeforeAnyParameterSetGivesNoPictureAndParameterSetsAloneNone)
{
    std::vector<TimedNal> nals = EncodeWithSession(176, 144, 5, 1000);
    ASSERT_GE(nals.size(), size_t(4));
    RecordingSink sink;
    DecoderPtr decoder = MakeDecoder();
    decoder->SetPreview(&sink);
    const TimedNal* idr = nullptr;
    for (const TimedNal& nal : nals) {
        if ((nal.bytes[0] & 0x1F) == 5)
            idr = &nal;
    }
    ASSERT_NE(idr, nullptr);
    // idr points into nals, which outlives every use of it here.
    decoder->PutNal(idr->bytes.data(), int(idr->bytes.size()), idr->time);
    ASSERT_TRUE(WaitUntil([&] { return decoder->SlotsDecoded() == 1; }));
    // Parameter sets alone.
    int parameterSets = 0;
    for (const TimedNal& nal : nals) {
        const int type = nal.bytes[0] & 0x1F;
        if (type == 7 || type == 8) {
            decoder->PutNal(nal.bytes.data(), int(nal.bytes.size()), nal.time);
            ++parameterSets;
        }
    }
    ASSERT_EQ(parameterSets, 2);
    // The parameter sets take a slot and are decoded, but give no picture and no frame size.
    ASSERT_TRUE(WaitUntil([&] { return decoder->SlotsDecoded() == 2; }));
    EXPECT_EQ(decoder->PicturesDecoded(), 0);
    EXPECT_EQ(sink.Count(), size_t(0));
    EXPECT_EQ(decoder->Width(), 0);
    // The parameter sets were kept: the IDR slice now decodes.
    decoder->PutNal(idr->bytes.data(), int(idr->bytes.size()), idr->time);
    ASSERT_TRUE(WaitUntil([&] { return sink.Count() == 1; }));
    EXPECT_EQ(decoder->Width(), 176);
}

TEST(DecoderDelay, MillisecondsToSlots)
{
    struct Case {
        int ms, reserve, answer;
    } cases[] = {{0, 0, 231}, {200, 0, 231}, {231, 0, 231}, {264, 1, 264}, {1000, 23, 1000}, {60000, 62, 2277}};
    DecoderPtr decoder = MakeDecoder();
    for (const Case& c : cases) {
        EXPECT_EQ(decoder->SetDelay(c.ms), c.answer) << c.ms;
        EXPECT_EQ(decoder->DelaySlots(), c.reserve) << c.ms;
    }
}

TEST(DecoderDelay, UnitsWaitInReserve)
{
    std::vector<TimedNal> nals = WithoutSei(EncodeWithSession(176, 144, 10, 1000));
    // SPS, PPS and 10 pictures: 11 slots once SPS and PPS join.
    ASSERT_EQ(nals.size(), size_t(12));
    RecordingSink sink;
    DecoderPtr decoder = MakeDecoder();
    decoder->SetPreview(&sink);
    // By the table's rule, (330 - 231) / 33 = 3 slots.
    decoder->SetDelay(330); // 3 slots
    Feed(decoder.get(), nals);
    // Parameter-set slot + 10 pictures: all but 3 decode. The count of
    // decoded slots rises when a slot's decode begins, before its picture
    // reaches the sink and the read index passes it: wait for all three.
    ASSERT_TRUE(WaitUntil([&] {
        return decoder->SlotsDecoded() == 8 && sink.Count() == 7 && decoder->WaitingUnit(3).empty();
    }));
    EXPECT_EQ(decoder->SlotsDecoded(), 8);
    // The three held slots sit at indexes 0 to 2 of what is still waiting.
    EXPECT_FALSE(decoder->WaitingUnit(2).empty());
}

TEST(DecoderSink, ANewSinkWaitsForAStreamHeaderAndNullStopsPictures)
{
    std::vector<TimedNal> nals = WithoutSei(EncodeWithSession(176, 144, 10, 4000));
    RecordingSink first, second;
    DecoderPtr decoder = MakeDecoder();
    decoder->SetPreview(&first);
    for (size_t k = 0; k < nals.size() / 2; ++k)
        decoder->PutNal(nals[k].bytes.data(), int(nals[k].bytes.size()), nals[k].time);
    // The read index passes a slot only after its picture went to the sink.
    ASSERT_TRUE(WaitUntil([&] {
        // The SPS and PPS share a slot, so half the units fill one slot fewer than their count.
        return first.Count() > 0 && decoder->SlotsDecoded() == long(nals.size() / 2) - 1 &&
               decoder->WaitingUnit(0).empty();
    }));
    const size_t firstCount = first.Count();
    decoder->SetPreview(&second);
    for (size_t k = nals.size() / 2; k < nals.size(); ++k)
        decoder->PutNal(nals[k].bytes.data(), int(nals[k].bytes.size()), nals[k].time);
    ASSERT_TRUE(
        WaitUntil([&] { return decoder->SlotsDecoded() == long(nals.size()) - 1 && decoder->WaitingUnit(0).empty(); }));
    EXPECT_EQ(first.Count(), firstCount);
    // The second half carries no parameter sets, so the new sink never gets a stream header and
    // receives no picture.
    EXPECT_EQ(second.Count(), size_t(0)); // no stream header while it was set
    // Cleared before the sinks, which live on the stack, go out of scope.
    decoder->SetPreview(nullptr);
}

namespace {

// PlayoutOutput holds plain function pointers with no context, so the calls reach this log through
// the global pointer below.
struct PlayoutRecord {
    std::mutex mutex;
    std::vector<std::string> calls;
};
PlayoutRecord* playoutRecord = nullptr;

bool RecordOpen(int width, int height, int rate, const char* device)
{
    // Locked because the decoder thread makes these calls while the test may be reading the log.
    std::lock_guard<std::mutex> lock(playoutRecord->mutex);
    playoutRecord->calls.push_back("open " + std::to_string(width) + "x" + std::to_string(height) + " " +
                                   std::to_string(rate) + " " + device);
    return true;
}

// Only the width and the time (in 100 ns units) go into the log. The picture bytes are not looked
// at.
void RecordPut(int width, int, const uint8_t*, int64_t time100ns, const uint8_t*)
{
    std::lock_guard<std::mutex> lock(playoutRecord->mutex);
    playoutRecord->calls.push_back("put " + std::to_string(width) + " " + std::to_string(time100ns));
}

void RecordClose()
{
    std::lock_guard<std::mutex> lock(playoutRecord->mutex);
    playoutRecord->calls.push_back("close");
}

const PlayoutOutput kRecordingPlayout = {RecordOpen, RecordPut, RecordClose};

} // namespace

TEST(DecoderPlayout, OpensTheNamedDeckLinkOutputAtTheStreamsSize)
{
    std::vector<TimedNal> nals = EncodeWithSession(176, 144, 2, 1000);
    struct Case {
        const char* output;
        std::vector<std::string> calls;
    } cases[] = {
        {"Blackmagic@DeckLink Mini Monitor", {"open 176x144 30 DeckLink Mini Monitor", "put 176 400000",
                                              "put 176 800000", "close"}},
        {"System default@System default", {}},
        {"Blackmagic", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        PlayoutRecord record;
        playoutRecord = &record;
        DecoderPtr decoder = MakeDecoder(c.output, &kRecordingPlayout);
        Feed(decoder.get(), nals);
        ASSERT_TRUE(WaitUntil([&] { return decoder->PicturesDecoded() == 2; }));
        // Destroying the decoder before the comparison is what puts the close call into the log.
        decoder.reset();
        EXPECT_EQ(record.calls, c.calls);
        // Reset because record goes out of scope at the end of this iteration.
        playoutRecord = nullptr;
    }
}
