/*
 * Checks the engine's small base utilities: CRC-32 against known check values, byte swapping and
 * unaligned big- and little-endian word access, the monotonic clock with sleeping, trace output
 * filtered by level and cut to a bounded line, and the defaults of EngineSettings. The trace tests
 * share a fixture that points the trace at a fresh file named after the process. On teardown it
 * sets the level back to 0 and closes the file, so later tests start with tracing off.
 */
#include "engine/base/byteorder.h"
#include "engine/base/clock.h"
#include "engine/base/crc32.h"
#include "engine/base/enginesettings.h"
#include "engine/base/trace.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

TEST(Crc32, StandardCheckValues)
{
    EXPECT_EQ(Crc32("123456789", 9), 0xCBF43926u);
    EXPECT_EQ(Crc32("", 0), 0u);
    EXPECT_EQ(Crc32("a", 1), 0xE8B7BE43u);
    const std::string fox = "The quick brown fox jumps over the lazy dog";
    EXPECT_EQ(Crc32(fox.data(), fox.size()), 0x414FA339u);
}

TEST(ByteOrder, SwapsAndUnalignedWords)
{
    EXPECT_EQ(Swap16(0x1234), 0x3412);
    EXPECT_EQ(Swap32(0x12345678u), 0x78563412u);
    EXPECT_EQ(NetToHost32(HostToNet32(0xDEADBEEFu)), 0xDEADBEEFu);
    // Words are written at odd offsets to exercise unaligned access; the memcpy then shows that
    // WriteBe32 leaves the bytes in network order.
    uint8_t bytes[7] = {};
    WriteBe32(bytes + 1, 0x01020304u);
    EXPECT_EQ(bytes[1], 1);
    EXPECT_EQ(bytes[4], 4);
    EXPECT_EQ(ReadBe32(bytes + 1), 0x01020304u);
    uint32_t word;
    std::memcpy(&word, bytes + 1, 4);
    EXPECT_EQ(NetToHost32(word), 0x01020304u);
    WriteLe16(bytes + 5, 0xA1B2);
    EXPECT_EQ(bytes[5], 0xB2);
    EXPECT_EQ(ReadLe16(bytes + 5), 0xA1B2);
    // WriteBe24 overwrites bytes 0 to 2, including the first two bytes of the word written above.
    WriteBe24(bytes, 0x00ABCDEF);
    EXPECT_EQ(ReadBe24(bytes), 0xABCDEFu);
}

TEST(Clock, MonotonicAndSleeps)
{
    int64_t before = MonotonicMs();
    SleepMs(30);
    int64_t elapsed = MonotonicMs() - before;
    // 29 rather than 30 leaves room for millisecond rounding of the two clock reads.
    EXPECT_GE(elapsed, 29);
}

class TraceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = ::testing::TempDir() + "trace_" + std::to_string(getpid()) + ".txt";
        std::remove(path.c_str());
        SetTraceFile(path.c_str());
    }
    void TearDown() override
    {
        SetTraceLevel(0);
        SetTraceFile(nullptr);
        std::remove(path.c_str());
    }
    std::string Contents()
    {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string path;
};

TEST_F(TraceTest, LevelZeroWritesNothing)
{
    // Relies on the default level being 0, or on an earlier test's TearDown having reset it.
    EXPECT_EQ(TraceLevel(), 0);
    TraceLog(1, "Start livelib");
    EXPECT_EQ(Contents(), "");
}

TEST_F(TraceTest, WritesMessagesUpToTheLevel)
{
    SetTraceLevel(2);
    TraceLog(1, "Connect Off, protocol=%d", 34);
    TraceLog(2, "End livelib");
    TraceLog(3, "per packet");
    std::string text = Contents();
    EXPECT_NE(text.find("Connect Off, protocol=34\n"), std::string::npos);
    EXPECT_NE(text.find("End livelib\n"), std::string::npos);
    EXPECT_EQ(text.find("per packet"), std::string::npos);
    // Each line is "<clock> <message>".
    EXPECT_TRUE(isdigit(static_cast<unsigned char>(text[0])));
}

TEST_F(TraceTest, OverlongMessageIsCutNotOverrun)
{
    SetTraceLevel(3);
    std::string big(10000, 'x');
    TraceLog(3, "%s", big.c_str());
    std::string text = Contents();
    // The message is cut to a bounded length, above 1000 bytes and at most 2048, and it still ends
    // with a newline.
    EXPECT_GT(text.size(), 1000u);
    EXPECT_LE(text.size(), 2048u);
    EXPECT_EQ(text.back(), '\n');
}

TEST(EngineSettings, DefaultsAndWriteBackFields)
{
    EngineSettings s;
    EXPECT_EQ(s.netInputCodec.load(), -1);
    EXPECT_EQ(s.interopProfile, 31);
    EXPECT_EQ(s.meterReleaseMs, 300);
    EXPECT_EQ(s.remoteAddress[0], '\0');
    EXPECT_TRUE(s.linkState.is_always_lock_free);
    s.frameSize = 1152;
    EXPECT_EQ(s.frameSize.load(), 1152);
}

} // namespace
