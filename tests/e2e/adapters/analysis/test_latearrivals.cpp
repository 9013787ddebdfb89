// The judgement of a break against when the packets came, on a run made up
// here: 20 ms packets that each reach the engine 60 ms before the output asks
// for the block they start in, one of them late where a case says so.
#include "latearrivals.h"

#include "engine/base/enginesettings.h"

#include <gtest/gtest.h>

#include <algorithm>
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
        EXPECT_TRUE(LateArrivalExcuse(judgement, kRunRate, 40000, 52800).empty());
        // Its due frame, from the tone's first frame above a tenth of its peak
        // (the second: a sine starts at 0), less the tolerance: 1 ms, and the
        // rate converter's kernel of 16 frames of the 8 kHz stream (2 ms).
        EXPECT_EQ(FirstLateFrame(judgement), judgement.late.empty() ? SIZE_MAX : size_t(53041 - 48 - 96));
        if (c.excused) {
            EXPECT_NE(excuse.find("packet 150, due at 1.102 s, came 15.0 ms after"), std::string::npos) << excuse;
        }
    }
}

namespace {

// The receiver's link state after each output block of SyntheticRun: quiet,
// and `state` from block `from` up to `to`.
void SayLinkState(netbench::DriverResult* run, int32_t state, int from, int to)
{
    run->outputLinkStates.assign(size_t(kRunBlocks), LinkQuiet);
    for (int k = from; k < to; ++k)
        run->outputLinkStates[size_t(k)] = state;
}

} // namespace

TEST(LateArrivals, ABreakIsTheReceiversWhereItSaidItResynchronisedOrConcealedALatePacket)
{
    // The tone begins in block 10; packet 50 is due in block 110.
    struct Case {
        const char* what;
        int32_t state;
        int from, to;
        int latePacket;
        size_t breakFrame;
        bool excused;
        size_t spans; // the receiver's resynchronisations and concealments that count
    } cases[] = {
        {"a shed in the block it was said", LinkResynced, 200, 250, -1, 200 * kRunBlock + 100, true, 1},
        {"a shed spread into the block before", LinkResynced, 200, 250, -1, 199 * kRunBlock + 10, true, 1},
        {"two blocks before the shed was said", LinkResynced, 200, 250, -1, 198 * kRunBlock + 470, false, 1},
        {"after the resynchronised blocks", LinkResynced, 200, 250, -1, 250 * kRunBlock, false, 1},
        {"the start's fill is no shed", LinkResynced, 0, 60, -1, 30 * kRunBlock, false, 0},
        {"a concealment while a packet came late", LinkConcealed, 110, 160, 50, 109 * kRunBlock + 100, true, 1},
        {"a concealment with every packet in time", LinkConcealed, 110, 160, -1, 109 * kRunBlock + 100, false, 0},
        {"a concealment long before the late packet", LinkConcealed, 60, 100, 50, 60 * kRunBlock + 200, false, 0},
        {"a quiet receiver", LinkQuiet, 0, 0, -1, 200 * kRunBlock, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<double> tone;
        netbench::DriverResult run = SyntheticRun(c.latePacket, 15000, &tone);
        SayLinkState(&run, c.state, c.from, c.to);
        const ArrivalJudgement judgement = JudgeArrivals(run, tone, 8000);
        // Only the receiver's state can excuse these breaks: the late
        // packet's own span begins at its due frame (52993), after each.
        const std::string excuse = LateArrivalExcuse(judgement, kRunRate, c.breakFrame);
        EXPECT_EQ(!excuse.empty(), c.excused) << excuse << " / " << judgement.summary;
        if (c.excused && c.state == LinkResynced) {
            EXPECT_NE(excuse.find("resynchronised its buffer (shed, skipped or filled) in the output from 1.990 s to "
                                  "2.500 s"),
                      std::string::npos)
                << excuse;
            EXPECT_EQ(FirstLateFrame(judgement), size_t(199 * kRunBlock));
        }
        if (c.excused && c.state == LinkConcealed) {
            EXPECT_EQ(FirstLateFrame(judgement), size_t(109 * kRunBlock));
        }
        EXPECT_EQ(judgement.receiverSpans.size(), c.spans) << judgement.summary;
    }
}

TEST(LateArrivals, AConcealmentAfterTheStreamsLastPacketIsItsEnd)
{
    // The packets stop after packet 200 (due in block 410); the receiver
    // conceals in blocks 411 to 420.
    std::vector<double> tone;
    netbench::DriverResult run = SyntheticRun(-1, 0, &tone);
    SayLinkState(&run, LinkConcealed, 411, 421);
    const netbench::DriverResult whole = run;
    run.arrivals.resize(201);
    const ArrivalJudgement ended = JudgeArrivals(run, tone, 8000);
    ASSERT_EQ(ended.receiverSpans.size(), 1u) << ended.summary;
    EXPECT_NE(LateArrivalExcuse(ended, kRunRate, 412 * kRunBlock).find("after the stream's last one"),
              std::string::npos);
    EXPECT_TRUE(LateArrivalExcuse(ended, kRunRate, 405 * kRunBlock).empty());
    // The same concealment with the stream going on and every packet in time
    // is the engine's.
    const ArrivalJudgement going = JudgeArrivals(whole, tone, 8000);
    EXPECT_TRUE(going.receiverSpans.empty()) << going.summary;
    EXPECT_TRUE(LateArrivalExcuse(going, kRunRate, 412 * kRunBlock).empty());
}

TEST(LateArrivals, ARestartAfterTheOutputRanDryExcusesItsGapAndTheToneComingBack)
{
    // The output ran dry in block 200 (asked for at 2 s) and the tone came
    // back in block 220; the engine's trace said "Resync" then.
    std::vector<double> tone;
    netbench::DriverResult run = SyntheticRun(-1, 0, &tone);
    SayLinkState(&run, LinkQuiet, 0, 0);
    std::fill(tone.begin() + 200 * kRunBlock, tone.begin() + 220 * kRunBlock, 0.0);
    NoteRestarts(&run, "1990 warn resync\n2003 Resync\n2003 Decoder close:0\n4500 Resyncing\n");
    ASSERT_EQ(run.outputLinkStates[200], LinkWaiting);
    EXPECT_EQ(std::count(run.outputLinkStates.begin(), run.outputLinkStates.end(), LinkWaiting), 1);
    const ArrivalJudgement judgement = JudgeArrivals(run, tone, 8000);
    ASSERT_EQ(judgement.receiverSpans.size(), 1u) << judgement.summary;
    EXPECT_EQ(FirstLateFrame(judgement), size_t(199 * kRunBlock));
    struct Case {
        size_t breakFrame;
        bool excused;
    } cases[] = {
        {198 * kRunBlock, false},
        {200 * kRunBlock, true},
        {220 * kRunBlock + 50, true},   // the tone's return
        {220 * kRunBlock + 479, true},
        {221 * kRunBlock, false},
    };
    for (const Case& c : cases) {
        const std::string excuse = LateArrivalExcuse(judgement, kRunRate, c.breakFrame);
        EXPECT_EQ(!excuse.empty(), c.excused) << c.breakFrame << ": " << excuse;
        if (c.excused) {
            EXPECT_NE(excuse.find("ran dry and the receiver restarted the stream in the output from 1.990 s to 2.210 s"),
                      std::string::npos)
                << excuse;
        }
    }

    // A restart before the tone began is the start's.
    netbench::DriverResult early = SyntheticRun(-1, 0, &tone);
    SayLinkState(&early, LinkQuiet, 0, 0);
    NoteRestarts(&early, "53 Resync\n");
    EXPECT_EQ(early.outputLinkStates[5], LinkWaiting);
    EXPECT_TRUE(JudgeArrivals(early, tone, 8000).receiverSpans.empty());
}
