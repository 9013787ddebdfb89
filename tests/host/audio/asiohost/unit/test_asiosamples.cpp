// The ASIO host's conversion tables: driver input buffers into the work
// block, the work block into driver output buffers, and the byte length of
// an output buffer.
#include "host/audio/asiosamples.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// One input conversion case, with the work sample held unsigned so the expected hex values such as
// 0x92340000 compare without sign trouble.
struct InputCase {
    const char* what;
    ASIOSampleType type;
    std::vector<uint8_t> sample; // one sample as the driver's buffer holds it
    uint32_t expected;           // the work sample
};

// Every type lands in the 32-bit work sample left-aligned. For example, Int16LSB bytes 0x34, 0x92
// read as 0x9234 and are shifted up 16 to give 0x92340000. Float samples scale by full scale, so
// 0.5 gives 0x40000000 and 2.0 saturates at 0x7FFFFFFF. An unassigned code writes silence.
TEST(AsioInputConversion, EachTypeGivesTheValueInTheUpperBits)
{
    const InputCase cases[] = {
        {"Int16MSB: upper 16 bits", ASIOSTInt16MSB, {0x12, 0x34}, 0x12340000},
        {"Int24MSB: upper 24 bits", ASIOSTInt24MSB, {0x12, 0x34, 0x56}, 0x12345600},
        {"Int32MSB: bytes reversed", ASIOSTInt32MSB, {0x12, 0x34, 0x56, 0x78}, 0x12345678},
        {"Int16LSB: shifted by 16", ASIOSTInt16LSB, {0x34, 0x92}, 0x92340000},
        {"Int24LSB: bytes 0, b0, b1, b2", ASIOSTInt24LSB, {0xB0, 0xB1, 0xB2}, 0xB2B1B000},
        {"Int32LSB: unchanged", ASIOSTInt32LSB, {0x78, 0x56, 0x34, 0x92}, 0x92345678},
        {"Int32LSB24: shifted by 8", ASIOSTInt32LSB24, {0x56, 0x34, 0xF2, 0xFF}, 0xF2345600},
        // Types outside the table: the value in the upper bits as well.
        {"Int32LSB16", ASIOSTInt32LSB16, {0x34, 0x92, 0xFF, 0xFF}, 0x92340000},
        {"Int32LSB20", ASIOSTInt32LSB20, {0x45, 0x23, 0x01, 0x00}, 0x12345000},
        {"Int32MSB24", ASIOSTInt32MSB24, {0x00, 0x12, 0x34, 0x56}, 0x12345600},
        {"Float32LSB half scale", ASIOSTFloat32LSB, {0x00, 0x00, 0x00, 0x3F}, 0x40000000},
        {"Float32MSB minus full scale", ASIOSTFloat32MSB, {0xBF, 0x80, 0x00, 0x00}, 0x80000000},
        {"Float32LSB above full scale saturates", ASIOSTFloat32LSB, {0x00, 0x00, 0x00, 0x40}, 0x7FFFFFFF},
        {"Float64LSB quarter scale", ASIOSTFloat64LSB, {0, 0, 0, 0, 0, 0, 0xD0, 0x3F}, 0x20000000},
        {"Float64MSB minus quarter", ASIOSTFloat64MSB, {0xBF, 0xD0, 0, 0, 0, 0, 0, 0}, 0xE0000000},
        {"unassigned code 5: silence", 5, {0x11, 0x22, 0x33, 0x44}, 0},
    };
    for (const InputCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The second slot starts at -1 as a sentinel, so a conversion that writes more than the
        // one requested sample shows up there.
        int32_t work[2] = {-1, -1};
        // The arguments are type, left buffer, right buffer, channel count, work block and frame
        // count. Here there is one channel, one frame and no right buffer.
        AsioInputToWork(c.type, c.sample.data(), nullptr, 1, work, 1);
        EXPECT_EQ(uint32_t(work[0]), c.expected);
        EXPECT_EQ(work[1], -1) << "wrote past one mono sample";
    }
}

// With both buffers, each work frame is the left sample followed by the right sample. With only a
// left buffer and two channels, the left sample fills both slots of each frame.
TEST(AsioInputConversion, ChannelsAreInterleavedOrTheLeftIsDoubled)
{
    const int32_t left[3] = {1 << 8, 2 << 8, 3 << 8};
    const int32_t right[3] = {-256, -512, -768};
    int32_t work[6] = {};
    AsioInputToWork(ASIOSTInt32LSB, left, right, 2, work, 3);
    EXPECT_EQ(std::vector<int32_t>(work, work + 6), (std::vector<int32_t>{1 << 8, -256, 2 << 8, -512, 3 << 8, -768}));
    // Two channels asked for, one buffer: both carry it.
    AsioInputToWork(ASIOSTInt32LSB, left, nullptr, 2, work, 3);
    EXPECT_EQ(std::vector<int32_t>(work, work + 6), (std::vector<int32_t>{1 << 8, 1 << 8, 2 << 8, 2 << 8, 3 << 8, 3 << 8}));
}

// One output conversion case; expected lists the bytes the conversion must write from the start of
// the buffer.
struct OutputCase {
    const char* what;
    ASIOSampleType type;
    uint32_t work;
    std::vector<uint8_t> expected; // the driver buffer's bytes; empty: nothing written
};

// MSB and 24-bit types truncate the low bits. Int16LSB instead rounds half a step up without
// overflowing: 0x12348000 becomes 0x1235, 0xFFFF8000 becomes 0, and 0x7FFFFFFF stays 0x7FFF. Float
// types and Int32LSB16 leave the buffer untouched.
TEST(AsioOutputConversion, EachTypeWritesItsPartOfTheWorkSample)
{
    const OutputCase cases[] = {
        {"Int16MSB: upper 16, truncated", ASIOSTInt16MSB, 0x1234FFFF, {0x12, 0x34}},
        {"Int24MSB: upper 24, truncated", ASIOSTInt24MSB, 0x123456FF, {0x12, 0x34, 0x56}},
        {"Int32MSB", ASIOSTInt32MSB, 0x12345678, {0x12, 0x34, 0x56, 0x78}},
        {"Int16LSB below half a step", ASIOSTInt16LSB, 0x12347FFF, {0x34, 0x12}},
        {"Int16LSB half a step rounds up", ASIOSTInt16LSB, 0x12348000, {0x35, 0x12}},
        {"Int16LSB negative half step rounds up", ASIOSTInt16LSB, 0xFFFF8000, {0x00, 0x00}},
        {"Int16LSB largest gives 32767", ASIOSTInt16LSB, 0x7FFFFFFF, {0xFF, 0x7F}},
        {"Int16LSB most negative", ASIOSTInt16LSB, 0x80000000, {0x00, 0x80}},
        {"Int24LSB: upper 24, truncated", ASIOSTInt24LSB, 0x123456FF, {0x56, 0x34, 0x12}},
        {"Int32LSB unchanged", ASIOSTInt32LSB, 0x92345678, {0x78, 0x56, 0x34, 0x92}},
        {"Int32LSB24: arithmetic shift", ASIOSTInt32LSB24, 0x92345678, {0x56, 0x34, 0x92, 0xFF}},
        {"Float32LSB stays silent", ASIOSTFloat32LSB, 0x40000000, {}},
        {"Float64LSB stays silent", ASIOSTFloat64LSB, 0x40000000, {}},
        {"Int32LSB16 stays silent", ASIOSTInt32LSB16, 0x40000000, {}},
    };
    for (const OutputCase& c : cases) {
        SCOPED_TRACE(c.what);
        uint8_t buffer[10];
        // The 0xAA fill marks untouched bytes. Ten bytes go past the longest expected write, so
        // any overrun or any write where none is expected is caught.
        std::memset(buffer, 0xAA, sizeof buffer);
        const int32_t work = int32_t(c.work);
        // The arguments are type, work block, channel count, left and right destinations, and
        // frame count.
        AsioWorkToOutput(c.type, &work, 1, buffer, nullptr, 1);
        for (size_t i = 0; i < sizeof buffer; ++i) {
            const uint8_t expected = i < c.expected.size() ? c.expected[i] : 0xAA;
            EXPECT_EQ(buffer[i], expected) << "byte " << i;
        }
    }
}

// With two destinations, each frame's first and second samples go left and right. With one
// destination, only the first sample of each frame is taken, stepping by the channel count: two
// channels over {10, 20, 30, 40} give 10 and 30.
TEST(AsioOutputConversion, OneDestinationTakesTheFirstSampleOfEachFrame)
{
    const int32_t work[4] = {10, 20, 30, 40};
    int32_t left[2] = {}, right[2] = {};
    AsioWorkToOutput(ASIOSTInt32LSB, work, 2, left, right, 2);
    EXPECT_EQ(left[0], 10);
    EXPECT_EQ(right[0], 20);
    EXPECT_EQ(left[1], 30);
    EXPECT_EQ(right[1], 40);
    int32_t mono[2] = {};
    AsioWorkToOutput(ASIOSTInt32LSB, work, 1, mono, nullptr, 2);
    EXPECT_EQ(mono[0], 10);
    EXPECT_EQ(mono[1], 20);
    AsioWorkToOutput(ASIOSTInt32LSB, work, 2, mono, nullptr, 2); // a second channel with nowhere to go
    EXPECT_EQ(mono[0], 10);
    EXPECT_EQ(mono[1], 30);
}

// The result is frames times the sample's byte width: 2, 3, 4 or 8. For example, Int24 at 100
// frames gives 300. Any code not in the table returns the previous length unchanged.
TEST(AsioOutputBytes, BytesPerFrameByTypeAndUnassignedCodesKeepThePrevious)
{
    struct Case {
        ASIOSampleType type;
        long expected;
    };
    // A previous length of 7 matches no size in the table, so a case that returns it can only have
    // kept the previous value.
    const long frames = 100, previous = 7;
    const Case cases[] = {
        {ASIOSTInt16MSB, 200}, {ASIOSTInt16LSB, 200}, {ASIOSTInt24MSB, 300}, {ASIOSTInt24LSB, 300},
        {ASIOSTFloat64MSB, 800}, {ASIOSTFloat64LSB, 800}, {ASIOSTInt32MSB, 400}, {ASIOSTFloat32MSB, 400},
        {ASIOSTInt32MSB16, 400}, {ASIOSTInt32MSB24, 400}, {ASIOSTInt32LSB, 400}, {ASIOSTFloat32LSB, 400},
        {ASIOSTInt32LSB16, 400}, {ASIOSTInt32LSB24, 400},
        {5, previous}, {7, previous}, {12, previous}, {15, previous}, {21, previous}, {23, previous},
        {28, previous}, {-1, previous},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AsioOutputBufferBytes(c.type, frames, previous), c.expected) << "type " << c.type;
    }
}

} // namespace
