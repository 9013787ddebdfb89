// The judgement of a break against when the packets came, on a run made up
// here: 20 ms packets that each reach the engine 60 ms before the output asks
// for the block they start in, one of them late where a case says so.
#include "latearrivals.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace e2e;

namespace {

constexpr int kRunRate = 48000;
constexpr int kRunBlock = 480;     // frames of an output block: 10 ms
constexpr int kRunBlocks = 500;    // 5 s
constexpr int kLeadInFrames = 5040; // silence before the tone's first frame, mid-block
constexpr int kPacketTicks = 160; // 20 ms at the 8 kHz RTP clock
constexpr int kPackets = 250; // the last five are due after the run

// `latePacket` (-1: none) reaches the engine `lateUs` after the output asked
// for its block.
netbench::DriverResult SyntheticRun(int latePacket, int64_t lateUs, std::vector<double>* tone)
{
    netbench::DriverResult run;
    run.output.rate = kRunRate;
    run.output.channels = 2;
    run.output.samples.assign(size_t(kRunBlocks * kRunBlock * 2), 0);
    tone->assign(size_t(kRunBlocks * kRunBlock), 0.0);
    for (size_t i = kLeadInFrames; i < tone->size(); ++i)
        (*tone)[i] = 0.5 * std::sin(2 * M_PI * 1000 * double(i - kLeadInFrames) / kRunRate);
    for (int k = 0; k < kRunBlocks; ++k)
        run.outputAskedUs.push_back(int64_t(k) * 10000);
    for (int n = 0; n < kPackets; ++n) {
        const int64_t due = kLeadInFrames + int64_t(n) * 960;
        const int64_t askedUs = due / kRunBlock * 10000;
        netbench::DatagramArrival a;
        a.sequence = 100 + n;
        a.timestamp = 4294960000u + uint32_t(n * kPacketTicks); // wraps on the way
        a.length = 172;
        a.handedUs = n == latePacket ? askedUs + lateUs : askedUs - 60000;
        a.queuedUs = a.handedUs - 1000;
        run.arrivals.push_back(a);
    }
    return run;
}

} // namespace

TEST(LateArrivals, ABreakIsTheMachinesOnlyAfterAPacketCameLate)
{
    // Packet 50 is due at frame 53040 (1.105 s) and plays in the block asked
    // for at 1.1 s; 15 ms late it comes before block 112 is asked for, and
    // what it breaks lies within that block, the 60 ms the buffer held, the
    // 15 ms it grew by, two blocks and the 3 s its shed may take: up to
    // frame 202320.
    struct Case {
        const char* what;
        int latePacket;
        int64_t lateUs;
        size_t breakFrame;
        bool excused;
    } cases[] = {
        {"every packet in time", -1, 0, 53040, false},
        {"a packet a ms early", 50, -1000, 53040, false},
        {"the late packet's own block", 50, 15000, 53040, true},
        {"the delay grown after it came", 50, 15000, 58300, true},
        {"the grown delay shed", 50, 15000, 202300, true},
        {"before the late packet was due", 50, 15000, 40000, false},
        {"long after the late packet", 50, 15000, 202400, false},
        {"a packet due only after the run", 247, 15000, 239000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<double> tone;
        const netbench::DriverResult run = SyntheticRun(c.latePacket, c.lateUs, &tone);
        const ArrivalJudgement judgement = JudgeArrivals(run, tone, 8000);
        const std::string excuse = LateArrivalExcuse(judgement, kRunRate, c.breakFrame);
        EXPECT_EQ(!excuse.empty(), c.excused) << excuse << " / " << judgement.summary;
        EXPECT_EQ(judgement.late.size(), c.lateUs > 0 && c.latePacket < 245 ? 1u : 0u) << judgement.summary;
        // A stretch that holds the late packet's due frame, and one that ends before it.
        const bool packet50Late = c.latePacket == 50 && c.lateUs > 0;
        EXPECT_EQ(!LateArrivalExcuse(judgement, kRunRate, 50000, 55000).empty(), packet50Late);
        EXPECT_TRUE(LateArrivalExcuse(judgement, kRunRate, 40000, 52900).empty());
        // Its due frame less the 1 ms tolerance, from the tone's first frame above a
        // tenth of its peak (the second: a sine starts at 0).
        EXPECT_EQ(FirstLateFrame(judgement), judgement.late.empty() ? SIZE_MAX : size_t(53041 - 48));
        if (c.excused) {
            EXPECT_NE(excuse.find("packet 150, due at 1.104 s, came 15.0 ms after"), std::string::npos) << excuse;
        }
    }
}
