// A fixed-address link on loopback, connected as the live panel connects it,
// with the real engine and datagram loop: the studio sends a 1 kHz tone in
// L16 packets of 10 ms from its port while a second sender on the studio's
// address sends 200 datagrams a second (another tone from another port, or
// from the studio's own socket under another SSRC, or garbage). The return
// audio is the studio's tone from its start to the end, without a gap and
// without a trace of the other sender.
//
// The output is played in step with the studio: each 10 ms of tone is
// handed to the engine before the next 10 ms period is played, so a machine
// that holds the test up delays the studio and its listener alike, and the
// link's own delay never runs out.
#include "hostfixture.h"

#include "engine/base/receiveresult.h"
#include "tests/support/toneshare.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

// Names of this file alone: the program compiles its files in batches.
namespace streamholdtest {

using hosttest::kLoopback;
using hosttest::L16ToneDatagram;
using hosttest::PeerSocket;
using hosttest::TapRecorder;

constexpr int kPacketFrames = hosttest::kL16TonePacketFrames; // 10 ms
constexpr double kStudioHz = 1000.0;
constexpr double kOtherHz = 3000.0; // whole cycles in a 10 ms period, as the studio's tone
constexpr uint32_t kStudioSsrc = 0x11223344;
constexpr uint32_t kOtherSsrc = 0x55667788;
constexpr uint16_t kStudioFirstSequence = 1000;
constexpr uint16_t kOtherFirstSequence = 30000;
constexpr int kSteps = 300; // 3 s
// The studio's tone is heard once the link's delay is filled.
constexpr int kLatestStartStep = 100;

// An L16 packet of `frames` frames of a tone (0 Hz: pseudo-random bytes,
// header and all).
std::vector<uint8_t> Packet(uint16_t sequence, uint32_t ssrc, double hz, int64_t firstFrame, uint32_t* noise)
{
    std::vector<uint8_t> p(size_t(12 + 2 * kPacketFrames), 0);
    if (hz == 0) {
        for (uint8_t& b : p) {
            *noise = *noise * 1103515245u + 12345u;
            b = uint8_t(*noise >> 24);
        }
        return p;
    }
    return L16ToneDatagram(sequence, ssrc, hz, firstFrame);
}

// The share of a period's energy (first channel) at hz.
double ToneShare(const std::vector<int32_t>& block, int channels, int rate, double hz)
{
    return testsupport::ToneShare(block.data(), block.size() / size_t(channels), channels, rate, hz);
}

struct SecondSender {
    const char* name;
    int32_t protocol;
    bool fromStudiosSocket; // else a socket of its own on the studio's address
    bool garbage;
};

void PrintTo(const SecondSender& c, std::ostream* out)
{
    *out << c.name;
}

class StreamHold : public ::testing::TestWithParam<SecondSender> {
protected:
    void SetUp() override { ASSERT_TRUE(privateNetwork.ok()) << "no network namespace of the test's own"; }
    void TearDown() override
    {
        if (host) {
            Fields(*host).audioRunning.store(false);
            Fields(*host).datagramTap.store(nullptr);
        }
        host.reset();
    }
    // First in, last out: the host's sockets close before the namespace is left,
    // and its datagram thread, which hands the tap the other sender's last
    // datagrams after the test's own checks, is joined before the tap goes.
    hosttest::PrivateNetwork privateNetwork;
    TapRecorder tap;
    std::unique_ptr<CLiveLib> host;
};

TEST_P(StreamHold, TheReturnIsTheStudiosToneWithoutAGap)
{
    const SecondSender& c = GetParam();
    PeerSocket studio;
    PeerSocket own;
    ASSERT_TRUE(studio.ok() && own.ok());
    const PeerSocket& other = c.fromStudiosSocket ? studio : own;

    host = std::make_unique<CLiveLib>();
    const QByteArray server = QStringLiteral("127.0.0.1:%1").arg(studio.Port()).toUtf8();
    StationProfile station = hosttest::Station(c.protocol, server.constData());
    host->NewProfile(&station);
    Fields(*host).datagramTap.store(&tap);
    ASSERT_EQ(host->Connect(true), QString());
    ASSERT_EQ(Fields(*host).state.load(), LiveLinkLive);
    // The studio's return comes while the reporter is on air.
    Fields(*host).transmitting.store(true);
    Fields(*host).audioRunning.store(true);
    uint16_t hostPort = 0;
    {
        std::lock_guard<LinkSetLock> reading(Fields(*host).datagramLock);
        ASSERT_EQ(Fields(*host).socketSet.size(), 1u);
        hostPort = Fields(*host).socketSet.front()->LocalPort();
    }
    const int rate = Fields(*host).settings.outputRate;
    const int channels = Fields(*host).settings.outputChannels == 1 ? 1 : 2;
    ASSERT_GT(rate, 0);

    std::vector<double> studioShares;
    std::vector<double> otherShares;
    std::vector<int32_t> block(size_t(rate / 100 * channels));
    uint32_t noise = 7;
    const double otherHz = c.garbage ? 0 : kOtherHz;
    for (int step = 0; step < kSteps; ++step) {
        const auto sequence = uint16_t(kStudioFirstSequence + step);
        const std::vector<uint8_t> tone = Packet(sequence, kStudioSsrc, kStudioHz, int64_t(step) * kPacketFrames, &noise);
        // Two of the other sender's datagrams in 10 ms, in one call: nothing
        // the machine does comes between them to make that sender seem to
        // have come alone for long.
        std::vector<std::vector<uint8_t>> others;
        for (int k = 0; k < 2; ++k)
            others.push_back(Packet(uint16_t(kOtherFirstSequence + 2 * step + k), kOtherSsrc, otherHz,
                                    int64_t(2 * step + k) * kPacketFrames, &noise));
        if (c.fromStudiosSocket) {
            others.insert(others.begin(), tone);
            ASSERT_TRUE(studio.SendBurst(others, kLoopback, hostPort));
        } else {
            ASSERT_TRUE(studio.SendTo(tone, kLoopback, hostPort));
            ASSERT_TRUE(other.SendBurst(others, kLoopback, hostPort));
        }
        ASSERT_TRUE(hosttest::WaitFor([&] { return tap.SawPacket(sequence, kStudioSsrc); }))
            << "the loop did not take the studio's packet " << sequence;
        host->DeviceSlots().AudioOutputBuffer(block.data(), int(block.size() * sizeof(int32_t)));
        studioShares.push_back(ToneShare(block, channels, rate, kStudioHz));
        otherShares.push_back(ToneShare(block, channels, rate, kOtherHz));
    }

    // The other sender's datagrams reached the engine, which refused them
    // (the last burst may still wait on the socket): as another stream, or,
    // garbage whose second byte reads as an RTCP packet type, as no audio.
    size_t refused = 0;
    for (const TapRecorder::Seen& seen : tap.Snapshot())
        refused += seen.ssrc != kStudioSsrc && (seen.result == ReceiveOtherSsrc ||
                                                (c.garbage && seen.result == ReceiveBadHeader)) ? 1 : 0;
    EXPECT_GE(refused, size_t(2 * (kSteps - 1)));

    int start = -1;
    for (int step = 0; step < kLatestStartStep && start < 0; ++step)
        if (studioShares[size_t(step)] >= 0.95)
            start = step;
    ASSERT_GE(start, 0) << "the studio's tone was not heard in the first second";
    int gaps = 0;
    for (int step = start; step < kSteps; ++step) {
        if (studioShares[size_t(step)] < 0.95) {
            ++gaps;
            ADD_FAILURE() << "period " << step << ": the studio's tone is " << studioShares[size_t(step)]
                          << " of it";
            if (gaps == 5)
                break;
        }
    }
    for (int step = 0; step < kSteps; ++step)
        ASSERT_LT(otherShares[size_t(step)], 0.01) << "the other sender played in period " << step;
}

INSTANTIATE_TEST_SUITE_P(SecondSenders, StreamHold,
                         ::testing::Values(SecondSender{"AnotherToneFromAnotherPort", ProtocolRtp, false, false},
                                           SecondSender{"AnotherSsrcFromTheStudiosPort", ProtocolRtp, true, false},
                                           SecondSender{"GarbageFromAnotherPort", ProtocolRtp, false, true},
                                           // A cloning kind holds the studio's SSRC from any of its lines.
                                           SecondSender{"ClonedKindAnotherToneFromAnotherPort", ProtocolScRtp, false,
                                                        false}),
                         [](const ::testing::TestParamInfo<SecondSender>& info) { return std::string(info.param.name); });

} // namespace streamholdtest
