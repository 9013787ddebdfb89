/*
 * Tests the chunk-file reader and writer end to end: each test builds a RIFF/WAVE image in memory
 * with the wavfixture helpers, writes it to a temporary file, parses it and checks the resulting
 * fields, sample blocks or file bytes. Reading needs ChunkFileRewind or ChunkFileSeek before
 * ChunkFileReadBlock. Blocks come from a fixed set of slots, and the caller releases one by
 * clearing inUse. Parsing a writable file can append a levels chunk, and ChunkFileWriteParts
 * rewrites the cue and playlist chunks, so several tests compare file sizes before and after to
 * prove that nothing grows twice.
 */
#include "engine/base/byteorder.h"
#include "engine/files/bwfheader.h"
#include "engine/files/chunkfile.h"
#include "wavfixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <limits>
#include <memory>
#include <sys/stat.h>

using namespace wavfixture;

namespace {

// Lets unique_ptr release a parsed file through ChunkFileDestroy instead of delete, so each test
// frees its ChunkFile on every exit path, including a failed ASSERT that returns early.
struct ChunkFileDeleter {
    void operator()(ChunkFile* cf) const { ChunkFileDestroy(cf); }
};
using ChunkFilePtr = std::unique_ptr<ChunkFile, ChunkFileDeleter>;

// The tests dereference the result without a null check, even for a missing file, and read the
// error field to learn whether parsing worked.
ChunkFilePtr Parse(const std::string& path) { return ChunkFilePtr(ChunkFileCreate(path.c_str())); }

std::string WriteTemp(const std::string& name, const std::vector<uint8_t>& bytes)
{
    // Several tests reuse one name such as "parse.wav", so each call writes the whole image again
    // at that path before it is parsed.
    std::string path = TempPath(name);
    WriteFile(path, bytes);
    return path;
}

std::vector<uint8_t> LevlChunkBody(int channels, const std::vector<uint8_t>& values)
{
    uint8_t header[kLevelHeaderBytes];
    LevelHeader h;
    h.channels = uint32_t(channels);
    // count is values per channel: three values in one channel give count 3, and integer division
    // drops any remainder.
    h.count = uint32_t(values.size() / size_t(channels));
    WriteLevelHeader(header, h);
    // Drops the first 8 header bytes, the chunk id and size that PutChunk writes itself. The
    // levels test confirms this: the body before the values is kLevelHeaderBytes - 8 = 120 bytes.
    std::vector<uint8_t> body(header + 8, header + kLevelHeaderBytes);
    body.insert(body.end(), values.begin(), values.end());
    return body;
}

std::vector<uint8_t> CueBody(const std::vector<std::pair<uint32_t, uint32_t>>& idAndOffset)
{
    // After a 32-bit point count, each point takes 24 bytes: id, position, the "data" tag, two
    // zero words and the sample offset. Two points give 4 + 48 bytes.
    std::vector<uint8_t> b;
    PutLe32(b, uint32_t(idAndOffset.size()));
    for (auto [id, offset] : idAndOffset) {
        PutLe32(b, id);
        PutLe32(b, offset);
        b.insert(b.end(), {'d', 'a', 't', 'a'});
        PutLe32(b, 0);
        PutLe32(b, 0);
        // The sample offset sits at byte 20 of a point; the write tests read it back at that
        // position.
        PutLe32(b, offset);
    }
    return b;
}

std::vector<uint8_t> PlstBody(const std::vector<std::pair<uint32_t, int32_t>>& idAndLength)
{
    // After a 32-bit count, each segment takes 12 bytes: cue id, length and a zero word. A
    // negative length is stored as its two's-complement bit pattern.
    std::vector<uint8_t> b;
    PutLe32(b, uint32_t(idAndLength.size()));
    for (auto [id, length] : idAndLength) {
        PutLe32(b, id);
        PutLe32(b, uint32_t(length));
        PutLe32(b, 0);
    }
    return b;
}

struct ParseCase {
    const char* name;
    std::function<std::vector<uint8_t>()> build;
    // Expected ChunkFile error code, 0 for success; on failure the expected frame count is 0 as
    // well.
    int32_t error;
    int32_t frames;
};

std::vector<uint8_t> Chunks(std::initializer_list<std::pair<const char*, std::vector<uint8_t>>> list)
{
    std::vector<uint8_t> b;
    for (auto& [id, body] : list)
        PutChunk(b, id, body);
    // Wraps the chunks, written in order, in a RIFF header, giving a complete file image.
    return Riff(b);
}

TEST(ChunkFileParse, FormatChecksAndFrameCounts)
{
    // Frame counts follow data bytes / (channels * container bytes). For example, 441000 / (2 * 2)
    // = 110250; 100 bytes of 16-bit mono give 50, 8-bit gives 100 and 32-bit gives 25; 20-bit
    // stereo in 3-byte containers gives 60 / 6 = 10.
    const std::vector<uint8_t> data100(100, 0);
    // The rate limits are inclusive: 8000 and 192000 Hz pass, while 7999 and 192001 fail. 4-bit,
    // 64-bit float, A-law and MPEG formats all give ChunkFileBadSampleSize.
    const ParseCase cases[] = {
        {"44.1k stereo 16-bit", [] { return Chunks({{"fmt ", FmtBody(1, 2, 44100, 16)}, {"data", std::vector<uint8_t>(441000)}}); }, 0, 110250},
        {"7999 Hz", [&] { return Chunks({{"fmt ", FmtBody(1, 1, 7999, 16)}, {"data", data100}}); }, ChunkFileBadRate, 0},
        {"192001 Hz", [&] { return Chunks({{"fmt ", FmtBody(1, 1, 192001, 16)}, {"data", data100}}); }, ChunkFileBadRate, 0},
        {"8000 Hz", [&] { return Chunks({{"fmt ", FmtBody(1, 1, 8000, 16)}, {"data", data100}}); }, 0, 50},
        {"192000 Hz", [&] { return Chunks({{"fmt ", FmtBody(1, 1, 192000, 16)}, {"data", data100}}); }, 0, 50},
        {"8-bit", [&] { return Chunks({{"fmt ", FmtBody(1, 1, 8000, 8)}, {"data", data100}}); }, 0, 100},
        {"32-bit", [&] { return Chunks({{"fmt ", FmtBody(1, 1, 8000, 32)}, {"data", data100}}); }, 0, 25},
        {"12-bit in 2 bytes", [&] { return Chunks({{"fmt ", FmtBody(1, 1, 8000, 12)}, {"data", data100}}); }, 0, 50},
        {"20-bit in 3 bytes", [] { return Chunks({{"fmt ", FmtBody(1, 2, 8000, 20)}, {"data", std::vector<uint8_t>(60)}}); }, 0, 10},
        {"4-bit", [&] { return Chunks({{"fmt ", FmtBody(1, 1, 8000, 4)}, {"data", data100}}); }, ChunkFileBadSampleSize, 0},
        {"64-bit float", [&] { return Chunks({{"fmt ", FmtBody(3, 1, 8000, 64)}, {"data", data100}}); }, ChunkFileBadSampleSize, 0},
        {"A-law", [&] { return Chunks({{"fmt ", FmtBody(6, 1, 8000, 8)}, {"data", data100}}); }, ChunkFileBadSampleSize, 0},
        {"MPEG", [&] { return Chunks({{"fmt ", FmtBody(0x50, 1, 48000, 0)}, {"data", data100}}); }, ChunkFileBadSampleSize, 0},
        {"no fmt", [&] { return Chunks({{"data", data100}}); }, ChunkFileBadRate, 0},
        {"fmt of 14 bytes", [&] {
             // A 14-byte fmt body ends before the bits-per-sample field, and the parser treats it
             // like a missing format, reporting ChunkFileBadRate.
             auto f = FmtBody(1, 1, 8000, 16);
             f.resize(14);
             return Chunks({{"fmt ", f}, {"data", data100}});
         }, ChunkFileBadRate, 0},
        {"zero channels", [&] { return Chunks({{"fmt ", FmtBody(1, 0, 8000, 16)}, {"data", data100}}); }, ChunkFileBadChannels, 0},
        {"levl before fmt", [&] {
             // A levels chunk ahead of the format is accepted. Only zero channels in the format
             // turns the same layout into ChunkFileBadChannels.
             return Chunks({{"levl", LevlChunkBody(1, {1, 2, 3})}, {"fmt ", FmtBody(1, 1, 8000, 16)}, {"data", data100}});
         }, 0, 50},
        {"levl with zero channels", [&] {
             return Chunks({{"fmt ", FmtBody(1, 0, 8000, 16)}, {"levl", LevlChunkBody(1, {1, 2, 3})}, {"data", data100}});
         }, ChunkFileBadChannels, 0},
        {"empty data", [] { return Chunks({{"fmt ", FmtBody(1, 1, 8000, 16)}, {"data", {}}}); }, ChunkFileEmptyData, 0},
        {"data beyond the end", [&] {
             std::vector<uint8_t> b;
             PutChunk(b, "fmt ", FmtBody(1, 1, 8000, 16));
             // The data chunk declares 1000 bytes while only 100 follow. This is reported as
             // ChunkFileDataBeyondEnd, not cut short.
             PutChunk(b, "data", data100, false, 1000);
             return Riff(b);
         }, ChunkFileDataBeyondEnd, 0},
        {"chunk size past the end", [&] {
             std::vector<uint8_t> b;
             PutChunk(b, "fmt ", FmtBody(1, 1, 8000, 16));
             PutChunk(b, "data", data100);
             // A trailing chunk whose declared size runs far past the file end is tolerated once
             // fmt and data have been read: the case expects success with 50 frames.
             PutChunk(b, "LIST", {1, 2, 3}, false, 0xFFFFFFF0u);
             return Riff(b);
         }, 0, 50},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = WriteTemp("parse.wav", c.build());
        ChunkFilePtr cf = Parse(path);
        EXPECT_EQ(cf->error, c.error);
        EXPECT_EQ(cf->totalFrames, c.frames);
        // A file with no cue or playlist chunks still reads as exactly one part.
        if (c.error == 0) {
            EXPECT_EQ(cf->partCount, 1);
        }
        // Whatever the file, opening it again never makes it grow again.
        const size_t size = ReadFile(path).size();
        ChunkFileParse(cf.get(), path.c_str());
        EXPECT_EQ(ReadFile(path).size(), size);
    }
}

TEST(ChunkFileParse, MissingOrEmptyFileGivesNothing)
{
    // A nonexistent path still gives an object, with zero frames and ChunkFileReadError.
    ChunkFilePtr cf = Parse(TempPath("does_not_exist.wav"));
    EXPECT_EQ(cf->totalFrames, 0);
    EXPECT_EQ(cf->error, ChunkFileReadError);
    // An empty file fails the same way and must not gain a levels chunk: its size stays 0 bytes.
    std::string empty = WriteTemp("empty.wav", {});
    EXPECT_EQ(ChunkFileParse(cf.get(), empty.c_str()), ChunkFileReadError);
    EXPECT_EQ(cf->totalFrames, 0);
    EXPECT_EQ(ReadFile(empty).size(), 0u);
    // A 300-character path is refused with ChunkFileReadError and leaves cf->path empty instead of
    // holding a cut-off name.
    std::string tooLong(300, 'a');
    EXPECT_EQ(ChunkFileParse(cf.get(), tooLong.c_str()), ChunkFileReadError);
    EXPECT_EQ(cf->path[0], 0);
}

struct SampleCase {
    const char* name;
    // The WAVE format code: 1 for integer PCM, 3 for float. bits is the valid bit count and
    // container the bytes each sample occupies.
    uint16_t tag;
    int bits;
    int container;
    std::vector<uint8_t> bytes;  // one mono frame
    int32_t expected;
};

std::vector<uint8_t> FloatBytes(float v)
{
    uint32_t w;
    // memcpy copies the float's bit pattern into an integer, and PutLe32 stores it little-endian
    // as a float WAVE file holds it.
    std::memcpy(&w, &v, 4);
    std::vector<uint8_t> b;
    PutLe32(b, w);
    return b;
}

TEST(ChunkFileRead, SamplesAreWidenedToTheTopBits)
{
    // Integers land in the top bits. 8-bit is unsigned, so 0x00 becomes -128 << 24 = INT32_MIN and
    // 0x80 becomes 0; the 12-bit word 0x1230 becomes 0x12300000. Floats scale by 2^31 and clamp:
    // 0.5 gives 1 << 30, 1.5 gives INT32_MAX, -2.0 gives INT32_MIN and NaN gives 0.
    const SampleCase cases[] = {
        {"8-bit lowest", 1, 8, 1, {0x00}, INT32_MIN},
        {"8-bit highest", 1, 8, 1, {0xFF}, 127 << 24},
        {"8-bit centre", 1, 8, 1, {0x80}, 0},
        {"16-bit", 1, 16, 2, {0xFE, 0xFF}, -2 * 65536},
        {"12-bit", 1, 12, 2, {0x30, 0x12}, 0x12300000},
        {"24-bit", 1, 24, 3, {0x56, 0x34, 0x12}, 0x12345600},
        {"20-bit", 1, 20, 3, {0x50, 0x34, 0x92}, int32_t(0x92345000u)},
        {"32-bit", 1, 32, 4, {0x78, 0x56, 0x34, 0x12}, 0x12345678},
        {"float half", 3, 32, 4, FloatBytes(0.5f), 1 << 30},
        {"float above full scale", 3, 32, 4, FloatBytes(1.5f), INT32_MAX},
        {"float below full scale", 3, 32, 4, FloatBytes(-2.0f), INT32_MIN},
        {"float NaN", 3, 32, 4, FloatBytes(std::numeric_limits<float>::quiet_NaN()), 0},
    };
    for (const SampleCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> data;
        // Three identical frames, so checking data[0] and data[2] shows that the first and last
        // sample of the block are converted alike.
        for (int i = 0; i < 3; ++i)
            data.insert(data.end(), c.bytes.begin(), c.bytes.end());
        std::string path = WriteTemp("sample.wav", Chunks({{"fmt ", FmtBody(c.tag, 1, 48000, c.bits, c.container)}, {"data", data}}));
        ChunkFilePtr cf = Parse(path);
        ASSERT_EQ(cf->error, 0);
        ASSERT_EQ(cf->totalFrames, 3);
        ASSERT_TRUE(ChunkFileRewind(cf.get(), false));
        RenderBlock* block = ChunkFileReadBlock(cf.get(), ChunkChannelsAsFile);
        ASSERT_NE(block, nullptr);
        ASSERT_EQ(block->size, 3);
        EXPECT_EQ(block->data[0], c.expected);
        EXPECT_EQ(block->data[2], c.expected);
    }
}

// The extensible format as written for 24-bit and float files.
std::vector<uint8_t> ExtensibleFmt(int channels, int rate, int bits, uint16_t subFormat)
{
    // Builds a format with code 0xFFFE whose extension holds the size 22, the valid bits, a
    // channel mask and a 16-byte sub-format whose first two bytes carry the real format code. The
    // reader must choose integer or float from that code.
    std::vector<uint8_t> f = FmtBody(0xFFFE, channels, rate, bits);
    PutLe16(f, 22);
    PutLe16(f, uint16_t(bits));
    PutLe32(f, channels == 1 ? 4 : 3);
    PutLe16(f, subFormat);
    const uint8_t guidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    f.insert(f.end(), guidTail, guidTail + 14);
    return f;
}

TEST(ChunkFileRead, ExtensibleFormatTakesItsSubFormat)
{
    auto pcm = Chunks({{"fmt ", ExtensibleFmt(1, 48000, 24, 1)}, {"data", {0x00, 0x00, 0x40}}});
    ChunkFilePtr cf = Parse(WriteTemp("ext24.wav", pcm));
    ASSERT_EQ(cf->error, 0);
    ASSERT_TRUE(ChunkFileRewind(cf.get(), false));
    // The 24-bit value 0x400000, stored as 00 00 40, widens to 0x40000000.
    EXPECT_EQ(ChunkFileReadBlock(cf.get(), 0)->data[0], 0x40000000);

    auto floats = Chunks({{"fmt ", ExtensibleFmt(1, 48000, 32, 3)}, {"data", FloatBytes(-0.25f)}});
    cf = Parse(WriteTemp("extfloat.wav", floats));
    ASSERT_EQ(cf->error, 0);
    EXPECT_TRUE(cf->isFloat);
    ASSERT_TRUE(ChunkFileRewind(cf.get(), false));
    // -0.25 * 2^31 = -(1 << 29). Here isFloat can only come from the sub-format, since the outer
    // code is 0xFFFE.
    EXPECT_EQ(ChunkFileReadBlock(cf.get(), 0)->data[0], -(1 << 29));
}

TEST(ChunkFileRead, BlocksStopAtTheEndOfTheAudioAndConvertChannels)
{
    // 20000 stereo frames (L = frame, R = -frame) followed by a chunk that must not be read as audio.
    auto bytes = Wav16(2, 48000, 20000, [](int i, int c) { return c == 0 ? (i % 30000) : -(i % 30000); });
    std::vector<uint8_t> trailer;
    PutChunk(trailer, "LIST", std::vector<uint8_t>(400, 0x7F));
    bytes.insert(bytes.end(), trailer.begin(), trailer.end());
    // Patches the RIFF size at offset 4 so the outer chunk covers the appended LIST chunk;
    // otherwise the trailer would lie outside the RIFF body.
    WriteLe32(bytes.data() + 4, uint32_t(bytes.size() - 8));
    std::string path = WriteTemp("blocks.wav", bytes);
    ChunkFilePtr cf = Parse(path);
    ASSERT_EQ(cf->totalFrames, 20000);

    ASSERT_TRUE(ChunkFileRewind(cf.get(), false));
    int32_t total = 0;
    std::vector<int32_t> sizes;
    // Reads until a zero-size block marks the end. The expected sizes, 8192 + 8192 + 3616 = 20000,
    // show that the last block stops exactly at the end of the audio and the 0x7F LIST bytes are
    // never read as samples.
    for (;;) {
        RenderBlock* block = ChunkFileReadBlock(cf.get(), ChunkChannelsAsFile);
        ASSERT_NE(block, nullptr);
        sizes.push_back(block->size);
        if (block->size == 0)
            break;
        // Each block starts at frame number total, so after 16-bit widening L is total * 65536 and
        // R its negation.
        EXPECT_EQ(block->data[0], total * 65536);
        EXPECT_EQ(block->data[1], -total * 65536);
        total += block->size;
        // Releasing the block frees its slot for reuse; HeldSlotIsNotOverwritten shows that a held
        // slot makes a later read return nullptr.
        block->inUse = 0;
    }
    EXPECT_EQ(total, 20000);
    EXPECT_EQ(sizes, (std::vector<int32_t>{8192, 8192, 3616, 0}));

    // Stereo to mono: (L >> 1) + (R >> 1) = 0 for this signal; with maxFrames.
    ChunkFileSeek(cf.get(), 100);
    // Mono mixes halves: (x >> 1) + (-x >> 1) is 0 for these multiples of 65536. maxFrames 500
    // caps the block even though more frames remain after seeking to frame 100.
    RenderBlock* mono = ChunkFileReadBlock(cf.get(), ChunkChannelsToMono, 500);
    ASSERT_EQ(mono->size, 500);
    EXPECT_EQ(mono->data[0], 0);
    EXPECT_EQ(mono->data[499], 0);

    auto monoBytes = Wav16(1, 48000, 10, [](int i, int) { return i * 100; });
    ChunkFilePtr monoFile = Parse(WriteTemp("mono.wav", monoBytes));
    ASSERT_TRUE(ChunkFileRewind(monoFile.get(), false));
    RenderBlock* stereo = ChunkFileReadBlock(monoFile.get(), ChunkChannelsToStereo);
    ASSERT_EQ(stereo->size, 10);
    // Mono to stereo copies each sample into both channels: frame 9 holds 900, so data[18] and
    // data[19] are both 900 * 65536.
    EXPECT_EQ(stereo->data[18], 900 * 65536);
    EXPECT_EQ(stereo->data[19], 900 * 65536);
}

// Every sample size and channel layout read through every output layout:
// each sample must come out as the one-sample rule widens it, in the frame
// layout asked for (same channels; the first two at half level into one;
// one doubled; the first two of more). 21 frames cover the eight-sample
// loop of 16-bit audio and its remainder.
TEST(ChunkFileRead, EverySampleSizeAndChannelLayoutReadsSampleBySample)
{
    struct Format {
        const char* name;
        uint16_t tag;
        int bits;
        int container;
    } formats[] = {{"8-bit", 1, 8, 1}, {"16-bit", 1, 16, 2}, {"24-bit", 1, 24, 3}, {"32-bit", 1, 32, 4}, {"float", 3, 32, 4}};
    // Sample n of the file as bytes, and as the reader widens it.
    auto value = [](int n) { return int32_t(uint32_t(n) * 2654435761u); };
    // Sample n comes from value(n), a wrapping multiplication, so neighbouring samples differ in
    // every byte and a misplaced or swapped byte shows up.
    auto bytesOf = [&](const Format& f, int n, std::vector<uint8_t>& out) {
        if (f.tag == 3) {
            // Float samples are scaled by 0.9, which keeps them inside full scale so the clamp
            // never changes them.
            auto b = FloatBytes(float(value(n)) / 2147483648.0f * 0.9f);
            out.insert(out.end(), b.begin(), b.end());
            return;
        }
        const uint32_t v = uint32_t(value(n));
        for (int k = 0; k < f.container; ++k)
            out.push_back(uint8_t(v >> (32 - 8 * f.container + 8 * k)));
        if (f.container == 1)
            out.back() ^= 0x80; // 8-bit samples are unsigned
    };
    // The expected float value repeats the scaling through double and multiplies by 2^31, matching
    // the reader's scale.
    auto widened = [&](const Format& f, int n) {
        if (f.tag == 3)
            return int32_t(double(float(value(n)) / 2147483648.0f * 0.9f) * 2147483648.0);
        // The reader keeps only the bytes written: container 3 keeps ~(0xFFFFFFFF >> 24) =
        // 0xFFFFFF00. Container 4 is handled apart because a 32-bit shift of a 32-bit value is
        // undefined in C++.
        const uint32_t keep = f.container == 4 ? 0xFFFFFFFFu : ~(0xFFFFFFFFu >> (8 * f.container));
        return int32_t(uint32_t(value(n)) & keep);
    };
    const int frames = 21;
    for (const Format& f : formats) {
        for (int channels : {1, 2, 3}) {
            std::vector<uint8_t> data;
            for (int n = 0; n < frames * channels; ++n)
                bytesOf(f, n, data);
            std::string path = WriteTemp("layouts.wav", Chunks({{"fmt ", FmtBody(f.tag, channels, 48000, f.bits)}, {"data", data}}));
            ChunkFilePtr cf = Parse(path);
            ASSERT_EQ(cf->error, 0);
            for (int32_t mode : {int32_t(ChunkChannelsAsFile), int32_t(ChunkChannelsToMono), int32_t(ChunkChannelsToStereo)}) {
                SCOPED_TRACE(testing::Message() << f.name << ", " << channels << " channels, mode " << mode);
                ASSERT_TRUE(ChunkFileRewind(cf.get(), false));
                RenderBlock* block = ChunkFileReadBlock(cf.get(), mode);
                ASSERT_NE(block, nullptr);
                ASSERT_EQ(block->size, frames);
                // Output channels per mode: as in the file, 1 for mono, 2 for stereo.
                const int out = mode == ChunkChannelsAsFile ? channels : mode == ChunkChannelsToMono ? 1 : 2;
                for (int i = 0; i < frames; ++i) {
                    const int first = i * channels;
                    // For a mono file, second repeats first, so the stereo mode doubles the one
                    // sample.
                    const int second = channels == 1 ? first : first + 1;
                    std::vector<int32_t> expected;
                    if (out == channels) {
                        for (int c = 0; c < channels; ++c)
                            expected.push_back(widened(f, first + c));
                    } else if (out == 1) {
                        // The mix halves each sample before adding, so two full-scale values
                        // cannot overflow int32.
                        expected.push_back((widened(f, first) >> 1) + (widened(f, second) >> 1));
                    } else {
                        expected = {widened(f, first), widened(f, second)};
                    }
                    for (int c = 0; c < out; ++c)
                        ASSERT_EQ(block->data[i * out + c], expected[size_t(c)]) << "frame " << i << " channel " << c;
                }
                block->inUse = 0;
            }
        }
    }
}

TEST(ChunkFileRead, HeldSlotIsNotOverwritten)
{
    // Creates a long file so that reads keep finding audio while the slots are used up.
    ChunkFilePtr cf = Parse(WriteTemp("slots.wav", Wav16(1, 8000, 16384 * 10, [](int i, int) { return i & 0x7FFF; })));
    ASSERT_TRUE(ChunkFileRewind(cf.get(), false));
    RenderBlock* first = ChunkFileReadBlock(cf.get(), 0);
    ASSERT_NE(first, nullptr);
    // Takes and at once releases every other slot, so only first stays held.
    for (int i = 1; i < kChunkSlotCount; ++i)
        ChunkFileReadBlock(cf.get(), 0)->inUse = 0;
    EXPECT_EQ(ChunkFileReadBlock(cf.get(), 0), nullptr);  // the slot of `first` comes round again
    first->inUse = 0;
    // After first is released, its slot can be filled again.
    EXPECT_NE(ChunkFileReadBlock(cf.get(), 0), nullptr);
}

TEST(ChunkFileLevels, AppendedOnceWithOneValuePerFullGroup)
{
    // 1000 mono frames: groups 0..2 full (peaks 0.5, 0.25, full scale), frames 768..999 loud but partial.
    auto bytes = Wav16(1, 8000, 1000, [](int i, int) {
        if (i < 256)
            return i == 10 ? 16384 : 0;
        if (i < 512)
            return i == 300 ? -8192 : 0;
        if (i < 768)
            return i == 700 ? -32768 : 0;
        return 32767;
    });
    // The levels split the 1000 frames into 256-frame groups, as the comment's frame ranges show.
    std::string path = WriteTemp("levels.wav", bytes);
    ChunkFilePtr cf = Parse(path);
    ASSERT_EQ(cf->error, 0);
    auto grown = ReadFile(path);
    // The file grows by one levels chunk: kLevelHeaderBytes of chunk head and header plus four
    // one-byte values. 4 is even, so no pad byte follows.
    ASSERT_EQ(grown.size(), bytes.size() + 4 + kLevelHeaderBytes);
    auto chunks = WalkChunks(grown);
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(chunks[2].id, "levl");
    // Chunk size excludes the 8-byte chunk head: 120 header bytes plus the four values.
    EXPECT_EQ(chunks[2].size, 4u + 120u);
    EXPECT_EQ(Le32(grown, size_t(chunks[2].offset) + 24), 1u);  // channels
    EXPECT_EQ(Le32(grown, size_t(chunks[2].offset) + 28), 4u);  // count
    EXPECT_EQ(Le32(grown, size_t(chunks[2].offset) + 32), 0xFFFFFFFFu);
    EXPECT_EQ(Le32(grown, size_t(chunks[2].offset) + 36), 128u);
    const uint8_t* values = grown.data() + chunks[2].offset + kLevelHeaderBytes;
    // Peaks map magnitude to a byte: 16384 gives 128, 8192 gives 64 and -32768 gives 255. The
    // partial group from frame 768 on gives 0 even though it is loud.
    EXPECT_EQ(std::vector<uint8_t>(values, values + 4), (std::vector<uint8_t>{128, 64, 255, 0}));
    EXPECT_EQ(cf->peakCount, 4);
    EXPECT_EQ(cf->peaks[2], 255);

    // Parsing again finds the existing levels chunk; it neither appends another nor changes
    // peakCount.
    for (int again = 0; again < 2; ++again) {
        ChunkFileParse(cf.get(), path.c_str());
        EXPECT_EQ(ReadFile(path).size(), grown.size());
        EXPECT_EQ(cf->peakCount, 4);
    }
}

TEST(ChunkFileLevels, StereoPeaksPerChannel)
{
    // Values interleave per group as L0 R0 L1 R1 L2 R2. The left peak at frame 3 lands at index 0
    // (8192 gives 64); the right peak at frame 400, in group 1, lands at index 3 (16384 gives
    // 128). 512 frames give three values per channel.
    auto bytes = Wav16(2, 8000, 512, [](int i, int c) { return c == 0 ? (i == 3 ? 8192 : 0) : (i == 400 ? -16384 : 0); });
    std::string path = WriteTemp("stereolevels.wav", bytes);
    ChunkFilePtr cf = Parse(path);
    ASSERT_EQ(cf->peakCount, 3);
    EXPECT_EQ(std::vector<uint8_t>(cf->peaks, cf->peaks + 6), (std::vector<uint8_t>{64, 0, 0, 128, 0, 0}));
}

TEST(ChunkFileLevels, ReadOnlyFileIsLeftAloneButGetsPeaks)
{
    auto bytes = Wav16(1, 8000, 600, [](int, int) { return 16384; });
    std::string path = WriteTemp("readonly.wav", bytes);
    // Makes the file read-only. Where the process can still write it, the test cannot show
    // anything and is skipped.
    chmod(path.c_str(), 0444);
    if (access(path.c_str(), W_OK) == 0)
        GTEST_SKIP() << "running with rights that write read-only files";
    ChunkFilePtr cf = Parse(path);
    // The bytes stay exactly as written, yet peaks are computed in memory: 600 frames at 16384
    // give three values of 128.
    EXPECT_EQ(ReadFile(path), bytes);
    EXPECT_EQ(cf->peakCount, 3);
    EXPECT_EQ(cf->peaks[0], 128);
    // Restores write permission so a later run can overwrite the temporary file.
    chmod(path.c_str(), 0644);
}

TEST(ChunkFileParse, OddChunksWithAndWithoutPadByte)
{
    // This program's layout: a mono "levl" with three values (odd size) and
    // the part chunks directly after it.
    std::vector<uint8_t> own;
    PutChunk(own, "fmt ", FmtBody(1, 1, 8000, 16));
    PutChunk(own, "data", std::vector<uint8_t>(1000));
    // The levels body is 120 + 3 = 123 bytes, an odd size, and the cue chunk follows with no pad
    // byte; the parser must still find cue and plst.
    PutChunk(own, "levl", LevlChunkBody(1, {1, 2, 3}));
    PutChunk(own, "cue ", CueBody({{1, 100}, {2, 200}}));
    PutChunk(own, "plst", PlstBody({{1, 100}}));
    std::string ownPath = WriteTemp("own.wav", Riff(own));
    ChunkFilePtr cf = Parse(ownPath);
    ASSERT_EQ(cf->error, 0);
    EXPECT_EQ(cf->peakCount, 3);
    ASSERT_EQ(cf->partCount, 1);
    // Part start is the offset of the cue point the segment names, and end is start plus length:
    // 100 + 100 = 200.
    EXPECT_EQ(cf->parts[0].start, 100);
    EXPECT_EQ(cf->parts[0].end, 200);
    // The file already has levels, so parsing appends nothing.
    EXPECT_EQ(ReadFile(ownPath).size(), Riff(own).size());

    // Another program's layout: 24-bit mono with an odd frame count, the
    // data padded to even, then an odd "LIST" chunk, padded as well.
    std::vector<uint8_t> other;
    PutChunk(other, "fmt ", FmtBody(1, 1, 48000, 24));
    // 3003 data bytes padded to even, then a padded 5-byte LIST chunk; the parser must step over
    // both pad bytes to reach cue and plst.
    PutChunk(other, "data", std::vector<uint8_t>(3 * 1001, 0x11), true);
    PutChunk(other, "LIST", {'I', 'N', 'F', 'O', 'x'}, true);
    PutChunk(other, "cue ", CueBody({{1, 10}, {2, 20}}));
    PutChunk(other, "plst", PlstBody({{1, 10}}));
    std::string otherPath = WriteTemp("other.wav", Riff(other));
    cf = Parse(otherPath);
    ASSERT_EQ(cf->error, 0);
    EXPECT_EQ(cf->totalFrames, 1001);
    ASSERT_EQ(cf->partCount, 1);
    EXPECT_EQ(cf->parts[0].end, 20);
    size_t afterFirst = ReadFile(otherPath).size();
    // A levels chunk is appended: 1001 frames give four values, adding 4 + 128 bytes.
    EXPECT_EQ(afterFirst, Riff(other).size() + 4 + 128);
    ChunkFileParse(cf.get(), otherPath.c_str());
    EXPECT_EQ(ReadFile(otherPath).size(), afterFirst);
    EXPECT_EQ(cf->peakCount, 4);
}

TEST(ChunkFileParse, PartsFromCuePointsAndSegments)
{
    std::vector<uint8_t> b;
    PutChunk(b, "fmt ", FmtBody(1, 1, 8000, 16));
    PutChunk(b, "data", std::vector<uint8_t>(20000));
    // Segment 1: 500..800; segment 3: a negative length swaps to 1200..1500;
    // segment 9 has no cue point and is dropped.
    PutChunk(b, "cue ", CueBody({{1, 500}, {2, 800}, {3, 1500}, {4, 1200}}));
    PutChunk(b, "plst", PlstBody({{1, 300}, {9, 50}, {3, -300}}));
    ChunkFilePtr cf = Parse(WriteTemp("parts.wav", Riff(b)));
    // End is start plus length: 500 + 300 = 800. Segment 3 gives 1500 - 300 = 1200, which is
    // swapped so that start comes first.
    ASSERT_EQ(cf->partCount, 2);
    EXPECT_EQ(cf->parts[0].start, 500);
    EXPECT_EQ(cf->parts[0].end, 800);
    EXPECT_EQ(cf->parts[1].start, 1200);
    EXPECT_EQ(cf->parts[1].end, 1500);
}

// Of the format, the audio and the levels the first chunk counts and later
// ones are passed over; a later cue point or playlist chunk replaces an
// earlier one, and one too short to hold a count leaves none. Each case
// shows the field the first (or the last) chunk gives.
TEST(ChunkFileParse, WhichChunkCountsWhenOneComesAgain)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> chunks; // after the first "fmt " and "data"
        // Runs on the parsed file and checks the fields the case is about.
        std::function<void(const ChunkFile&)> check;
    };
    auto chunk = [](const char* id, const std::vector<uint8_t>& body) {
        std::vector<uint8_t> b;
        PutChunk(b, id, body);
        return b;
    };
    auto join = [](std::initializer_list<std::vector<uint8_t>> parts) {
        std::vector<uint8_t> all;
        for (const auto& p : parts)
            all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    const Case cases[] = {
        {"a second format", chunk("fmt ", FmtBody(1, 2, 48000, 24)),
         [](const ChunkFile& cf) {
             EXPECT_EQ(cf.sampleRate, 8000);
             EXPECT_EQ(cf.channels, 1);
             EXPECT_EQ(cf.totalFrames, 500);
         }},
        {"a second audio chunk", chunk("data", std::vector<uint8_t>(40)),
         [](const ChunkFile& cf) { EXPECT_EQ(cf.dataBytes, 1000); }},
        {"two level chunks", join({chunk("levl", LevlChunkBody(1, {1, 2, 3})), chunk("levl", LevlChunkBody(1, {9, 9, 9, 9}))}),
         [](const ChunkFile& cf) {
             ASSERT_EQ(cf.peakCount, 3);
             EXPECT_EQ(cf.peaks[0], 1);
         }},
        {"a level chunk without values", chunk("levl", LevlChunkBody(1, {})),
         [](const ChunkFile& cf) {
             EXPECT_TRUE(cf.hasLevels);
             EXPECT_EQ(cf.peakCount, 0);
         }},
        {"two cue chunks", join({chunk("cue ", CueBody({{1, 10}})), chunk("cue ", CueBody({{1, 100}, {2, 200}}))}),
         [](const ChunkFile& cf) {
             ASSERT_EQ(cf.cueCount, 2);
             EXPECT_EQ(cf.cues[1].sampleOffset, 200u);
         }},
        {"a cue chunk too short for its count after one", join({chunk("cue ", CueBody({{1, 10}})), chunk("cue ", {1, 0})}),
         [](const ChunkFile& cf) {
             // The two-byte body cannot hold the 32-bit count, so no points remain; the chunk's
             // position is still recorded.
             EXPECT_EQ(cf.cueCount, 0);
             EXPECT_GT(cf.cueChunkOffset, 0);
         }},
        {"two playlist chunks", join({chunk("plst", PlstBody({{1, 10}})), chunk("plst", PlstBody({{2, 20}, {3, 30}}))}),
         [](const ChunkFile& cf) {
             ASSERT_EQ(cf.segmentCount, 2);
             EXPECT_EQ(cf.segments[1].length, 30);
         }},
        {"a playlist chunk too short for its count after one", join({chunk("plst", PlstBody({{1, 10}})), chunk("plst", {})}),
         [](const ChunkFile& cf) { EXPECT_EQ(cf.segmentCount, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> b;
        PutChunk(b, "fmt ", FmtBody(1, 1, 8000, 16));
        PutChunk(b, "data", std::vector<uint8_t>(1000));
        b.insert(b.end(), c.chunks.begin(), c.chunks.end());
        ChunkFilePtr cf = Parse(WriteTemp("again.wav", Riff(b)));
        ASSERT_EQ(cf->error, 0);
        c.check(*cf);
    }
}

std::vector<FilePart> ReadParts(ChunkFile* cf, const std::string& path)
{
    // Parses again, so the returned parts reflect what is now on disk, not what was passed to the
    // writer.
    ChunkFileParse(cf, path.c_str());
    return std::vector<FilePart>(cf->parts, cf->parts + cf->partCount);
}

// The comparison is order-sensitive: parts must match pairwise, in order.
bool SameParts(const std::vector<FilePart>& a, const std::vector<std::pair<int, int>>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].start != b[i].first || a[i].end != b[i].second)
            return false;
    return true;
}

TEST(ChunkFileWriteParts, AppendsThenUpdatesInPlaceThenReplacesWhenTheCountChanges)
{
    // 8000 mono frames; parsing appends levels, so the file holds fmt, data and levl before any
    // parts are written.
    std::string path = WriteTemp("writeparts.wav", Wav16(1, 8000, 8000, [](int i, int) { return i; }));
    ChunkFilePtr cf = Parse(path);
    PlaylistItem item;
    std::snprintf(item.path, sizeof item.path, "%s", path.c_str());
    FilePart two[2];
    two[0].start = 100, two[0].end = 900;
    two[1].start = 2000, two[1].end = 2500;
    item.parts = two;
    item.partCount = 2;

    // A file without part chunks gets "cue " and "plst" appended.
    ASSERT_TRUE(ChunkFileWriteParts(cf.get(), &item));
    auto bytes = ReadFile(path);
    auto chunks = WalkChunks(bytes);
    ASSERT_EQ(chunks.size(), 5u);
    EXPECT_EQ(chunks[3].id, "cue ");
    // Two parts take four 24-byte cue points, a start and an end point per part.
    EXPECT_EQ(chunks[3].size, 4u + 4 * 24);
    EXPECT_EQ(chunks[4].id, "plst");
    // 8 bytes of chunk head, 4 of count, 24 for point 1 and 20 into point 2 reach its sample
    // offset: part 1's end, 900.
    EXPECT_EQ(Le32(bytes, size_t(chunks[3].offset) + 8 + 4 + 24 + 20), 900u);  // point 2's sample offset
    // Segment 2 starts 12 bytes after the count and names cue point 3, the start of part 2.
    EXPECT_EQ(Le32(bytes, size_t(chunks[4].offset) + 8 + 4 + 12), 3u);         // segment 2's cue id
    EXPECT_TRUE(SameParts(ReadParts(cf.get(), path), {{100, 900}, {2000, 2500}}));

    // The same number of parts: updated in place, the file keeps its length.
    two[1].start = 3000, two[1].end = 3100;
    ASSERT_TRUE(ChunkFileWriteParts(cf.get(), &item));
    // With an unchanged part count the chunks are overwritten where they stand, so the file keeps
    // its length.
    EXPECT_EQ(ReadFile(path).size(), bytes.size());
    EXPECT_TRUE(SameParts(ReadParts(cf.get(), path), {{100, 900}, {3000, 3100}}));

    // Three parts: the old chunks become JUNK and fresh ones follow.
    FilePart three[3];
    three[0].start = 10, three[0].end = 20;
    three[1].start = 30, three[1].end = 40;
    // Start after end is stored, then reads back as 6000..7000.
    three[2].start = 7000, three[2].end = 6000;
    item.parts = three;
    item.partCount = 3;
    ASSERT_TRUE(ChunkFileWriteParts(cf.get(), &item));
    chunks = WalkChunks(ReadFile(path));
    // Both old chunks become JUNK and new cue and plst chunks go at the end; the levels chunk is
    // left as the only one.
    EXPECT_EQ(Count(chunks, "JUNK"), 2);
    EXPECT_EQ(Count(chunks, "cue "), 1);
    EXPECT_EQ(Count(chunks, "plst"), 1);
    EXPECT_EQ(chunks.back().id, "plst");
    EXPECT_TRUE(SameParts(ReadParts(cf.get(), path), {{10, 20}, {30, 40}, {6000, 7000}}));
    EXPECT_EQ(Count(WalkChunks(ReadFile(path)), "levl"), 1);
    // Clears the pointer to the local array before item leaves scope, so item no longer refers to
    // it.
    item.parts = nullptr;
    item.partCount = 0;
}

// Parts written read back exactly, whatever the file's old "cue " and "plst"
// chunks held or claimed: entries beyond the new parts, segments naming no
// point, count fields that disagree with the chunk sizes. The live chunks
// afterwards declare just what they hold.
TEST(ChunkFileWriteParts, PartsReadBackExactlyWhateverTheOldChunksClaimed)
{
    using Points = std::vector<std::pair<uint32_t, uint32_t>>;
    using Segments = std::vector<std::pair<uint32_t, int32_t>>;
    struct Case {
        const char* name;
        Points cues;
        Segments segments;
        uint32_t claimedPoints, claimedSegments; // count fields; 0: as many as held
        std::vector<std::pair<int, int>> before, written;
    };
    // Nine of the ten segments name cue 9, which no point has, so only the second (cue 1, length
    // 10) makes a part: 10..20.
    const Segments tenSegments = {{9, 5}, {1, 10}, {9, 5}, {9, 5}, {9, 5}, {9, 5}, {9, 5}, {9, 5}, {9, 5}, {9, 5}};
    const Case cases[] = {
        {"ten segments, the second naming the only part", {{1, 10}, {2, 20}}, tenSegments, 0, 0, {{10, 20}},
         {{0, 150}}},
        {"ten segments, two parts written", {{1, 10}, {2, 20}, {3, 40}, {4, 60}}, tenSegments, 0, 0, {{10, 20}},
         {{0, 150}, {200, 300}}},
        {"more points than the parts need", {{1, 10}, {2, 20}, {3, 30}, {4, 40}}, {{3, 10}}, 0, 0, {{30, 40}},
         {{0, 150}}},
        {"count fields claiming more than the chunks hold", {{1, 10}, {2, 20}}, {{1, 10}}, 7, 10, {{10, 20}},
         {{0, 150}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> b;
        PutChunk(b, "fmt ", FmtBody(1, 1, 16000, 16));
        PutChunk(b, "data", std::vector<uint8_t>(300 * 2));
        PutChunk(b, "levl", LevlChunkBody(1, {0}));
        std::vector<uint8_t> cue = CueBody(c.cues);
        // Overwrites the count field so it disagrees with the points actually held.
        if (c.claimedPoints)
            WriteLe32(cue.data(), c.claimedPoints);
        PutChunk(b, "cue ", cue);
        std::vector<uint8_t> plst = PlstBody(c.segments);
        if (c.claimedSegments)
            WriteLe32(plst.data(), c.claimedSegments);
        PutChunk(b, "plst", plst);
        const std::string path = WriteTemp("claims.wav", Riff(b));
        ChunkFilePtr cf = Parse(path);
        ASSERT_TRUE(SameParts(std::vector<FilePart>(cf->parts, cf->parts + cf->partCount), c.before));

        std::vector<FilePart> parts(c.written.size());
        for (size_t k = 0; k < parts.size(); ++k)
            parts[k].start = c.written[k].first, parts[k].end = c.written[k].second;
        PlaylistItem item;
        std::snprintf(item.path, sizeof item.path, "%s", path.c_str());
        item.parts = parts.data();
        item.partCount = int32_t(parts.size());
        ASSERT_TRUE(ChunkFileWriteParts(cf.get(), &item));
        item.parts = nullptr;
        item.partCount = 0;
        EXPECT_TRUE(SameParts(ReadParts(cf.get(), path), c.written));

        const std::vector<uint8_t> bytes = ReadFile(path);
        const std::vector<Chunk> chunks = WalkChunks(bytes);
        const Chunk* liveCue = nullptr;
        const Chunk* livePlst = nullptr;
        // The last chunk of each id is the live one, since a later cue or plst chunk replaces an
        // earlier one.
        for (const Chunk& chunk : chunks) {
            if (chunk.id == "cue ")
                liveCue = &chunk;
            if (chunk.id == "plst")
                livePlst = &chunk;
        }
        ASSERT_TRUE(liveCue && livePlst);
        // One part written gives a cue chunk of 4 + 48 bytes with count 2, and a plst chunk of 4 +
        // 12 bytes with count 1.
        EXPECT_EQ(liveCue->size, 4 + 24 * 2 * parts.size());
        EXPECT_EQ(Le32(bytes, size_t(liveCue->offset) + 8), 2 * parts.size());
        EXPECT_EQ(livePlst->size, 4 + 12 * parts.size());
        EXPECT_EQ(Le32(bytes, size_t(livePlst->offset) + 8), parts.size());
    }
}

TEST(ChunkFileWriteParts, UnusableFileIsLeftUnchanged)
{
    // cf comes from a missing file, and the write targets item.path, which names another missing
    // file.
    ChunkFilePtr cf = Parse(TempPath("none.wav"));
    PlaylistItem item;
    FilePart part;
    part.end = 10;
    item.parts = &part;
    item.partCount = 1;
    std::snprintf(item.path, sizeof item.path, "%s", TempPath("missing.wav").c_str());
    EXPECT_FALSE(ChunkFileWriteParts(cf.get(), &item));

    std::vector<uint8_t> notWav(64, 'x');
    std::string path = WriteTemp("notwav.wav", notWav);
    std::snprintf(item.path, sizeof item.path, "%s", path.c_str());
    // 64 'x' bytes carry no RIFF header; the write fails and leaves every byte as it was.
    EXPECT_FALSE(ChunkFileWriteParts(cf.get(), &item));
    EXPECT_EQ(ReadFile(path), notWav);
    item.parts = nullptr;
    item.partCount = 0;
}

} // namespace
