// The host's threads against each other, as on air: a device thread passes
// the gate with captured and played blocks (and sends through the link), a
// peer feeds the datagram loop as fast as it can, the encoder's hook hands
// pictures in, while the GUI thread switches stations, restarts, resets,
// rebuilds, ends and makes the engine, and reopens the link's socket; last
// the host is destroyed while the loop still runs and datagrams still come.
// Run under ThreadSanitizer too: any unsynchronised access is a failure.
#include "hostfixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using hosttest::PeerSocket;
using hosttest::RtpDatagram;

constexpr int kGuiRounds = 600;

using hosttest::CountingTap;
using hosttest::kBlockFrames;

TEST(HostThreads, DevicesLoopAndEncoderRunWhileTheGuiRebuildsTheEngine)
{
    CountingTap tap;
    auto host = std::make_unique<CLiveLib>();
    Fields(*host).datagramTap.store(&tap);
    StationProfile stations[2] = {hosttest::Station(ProtocolRtp), hosttest::Station(ProtocolRtp)};
    stations[1].channels = 2;
    stations[1].sampleRate = 44100;
    host->NewProfile(&stations[0]);
    host->StartEngine(0);
    ASSERT_NE(Fields(*host).engine, nullptr);

    PeerSocket peer;
    ASSERT_TRUE(peer.ok());
    Fields(*host).peerAddress = QHostAddress(QHostAddress::LocalHost);
    Fields(*host).peerPort = peer.Port();
    Fields(*host).localPort = 0;
    ASSERT_EQ(host->OpenMediaSocket(true), QString());
    const uint16_t hostPort = Fields(*host).socketSet.front()->LocalPort();
    Fields(*host).localPort = hostPort; // later reopenings take the same port
    Fields(*host).state.store(LiveLinkLive);
    Fields(*host).transmitting.store(true);
    Fields(*host).receiving.store(true);
    Fields(*host).audioRunning.store(true);

    std::atomic<bool> devicesRun{true};
    std::atomic<bool> feederRun{true};
    std::atomic<int> deviceBlocks{0};
    std::atomic<int> pictures{0};
    CLiveLib* shared = host.get();

    // The device thread: input then output, as one audio system calls them.
    std::thread devices([&] {
        std::vector<int32_t> captured(2 * kBlockFrames);
        std::vector<int32_t> played(2 * kBlockFrames);
        int32_t phase = 0;
        while (devicesRun.load()) {
            for (int32_t& sample : captured)
                sample = (phase++ & 0xFF) << 20;
            shared->DeviceSlots().AudioInputBuffer(captured.data(), int(captured.size() * sizeof(int32_t)), 0);
            shared->DeviceSlots().AudioOutputBuffer(played.data(), int(played.size() * sizeof(int32_t)));
            deviceBlocks.fetch_add(1);
            std::this_thread::yield();
        }
    });
    // The video encoder's thread.
    std::thread encoder([&] {
        const uint8_t unit[] = {0, 0, 0, 3, 0x41, 0x9A, 0x02};
        int64_t pts = 0;
        while (devicesRun.load()) {
            shared->VideoEncoderOutput(unit, int(sizeof unit), pts += 40000);
            pictures.fetch_add(1);
            std::this_thread::yield();
        }
    });
    // The peer, as fast as it can.
    std::thread feeder([&] {
        PeerSocket studio;
        uint16_t sequence = 0;
        while (feederRun.load()) {
            studio.SendTo(RtpDatagram(sequence++, 0x5151, 172), QHostAddress(QHostAddress::LocalHost), hostPort);
            if ((sequence & 0x3F) == 0)
                std::this_thread::yield();
        }
    });

    ASSERT_TRUE(hosttest::WaitFor([&] { return deviceBlocks.load() > 10 && tap.handed.load() > 10; }));
    for (int round = 0; round < kGuiRounds; ++round) {
        host->NewProfile(&stations[round % 2]);
        host->StartEngine(round % 3);
        if (round % 10 == 9) {
            host->StopEngine();
            host->StartEngine(0);
        }
        if (round % 15 == 7)
            host->OpenMediaSocket(true);
        host->SetXTalkCompensation(round % 2 == 0);
        host->SetDefaultUser(QStringLiteral("user%1").arg(round), QStringLiteral("pw"), QString());
    }
    const int blocksBefore = deviceBlocks.load();
    const int handedBefore = tap.handed.load();
    // Everything kept running through the rebuilds.
    EXPECT_TRUE(hosttest::WaitFor([&] { return deviceBlocks.load() > blocksBefore + 10; }));
    EXPECT_TRUE(hosttest::WaitFor([&] { return tap.handed.load() > handedBefore + 10; }));
    EXPECT_GT(pictures.load(), 0);

    devicesRun = false;
    devices.join();
    encoder.join();
    // The host goes while its loop runs and datagrams still arrive.
    host.reset();
    EXPECT_EQ(TheLiveLib, nullptr);
    feederRun = false;
    feeder.join();
    EXPECT_GT(peer.Drain().size(), 0u) << "the device thread's audio went out through the link";
}

} // namespace
