// Transmit and connect switched in a loop on the GUI thread while a device
// thread passes the slots, a peer feeds the link and the datagram loop runs:
// the sets are taken out and the devices and engine stopped without a
// thread meeting a freed socket, engine or record. Run under
// ThreadSanitizer too.
#include "hostfixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using hosttest::PeerSocket;
using hosttest::RtpDatagram;

// Rounds by count: every engine start clears the engine's decoded-block pool
// (4 MB), which ThreadSanitizer makes take a quarter of a second on a loaded
// machine; forty rounds switch in both orders more than ten times each.
constexpr int kRounds = 40;

using hosttest::CountingTap;
using hosttest::kBlockFrames;

TEST(CallThreads, TransmitAndConnectSwitchWhileAudioAndTheLinkRun)
{
    PeerSocket studio;
    ASSERT_TRUE(studio.ok());
    CountingTap tap;
    auto host = std::make_unique<CLiveLib>();
    Fields(*host).datagramTap.store(&tap);
    // The studio holds its port on loopback, so the host's fixed-address
    // bind steps on to the next free one: the port plus 4 when that is free.
    const QByteArray server = QStringLiteral("127.0.0.1:%1").arg(studio.Port()).toUtf8();
    StationProfile station = hosttest::Station(ProtocolRtp, server.constData());
    host->NewProfile(&station);
    host->SetPollInterval(100);

    std::atomic<bool> run{true};
    std::atomic<int> deviceBlocks{0};
    std::atomic<int> hostPort{0};
    CLiveLib* shared = host.get();
    std::thread devices([&] {
        std::vector<int32_t> captured(2 * kBlockFrames);
        std::vector<int32_t> played(2 * kBlockFrames);
        int32_t phase = 0;
        while (run.load()) {
            for (int32_t& sample : captured)
                sample = (phase++ & 0xFF) << 20;
            shared->DeviceSlots().AudioInputBuffer(captured.data(), int(captured.size() * sizeof(int32_t)), 0);
            shared->DeviceSlots().AudioOutputBuffer(played.data(), int(played.size() * sizeof(int32_t)));
            deviceBlocks.fetch_add(1);
            // A device's pace, ten times over: the threads meet as often as
            // on air, and neither this thread nor the feeder takes the cores
            // the switching thread needs (a 2-core machine, sanitizers).
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    std::thread feeder([&] {
        PeerSocket source;
        uint16_t sequence = 0;
        while (run.load()) {
            const int port = hostPort.load();
            if (port != 0)
                source.SendTo(RtpDatagram(sequence++, 0x5151, 172), QHostAddress(QHostAddress::LocalHost),
                              uint16_t(port));
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });

    int live = 0;
    for (int round = 0; round < kRounds; ++round) {
        ASSERT_EQ(host->Connect(true), QString("")) << round;
        if (Fields(*host).state.load() == LiveLinkLive)
            ++live;
        {
            std::lock_guard<LinkSetLock> reading(Fields(*host).datagramLock);
            if (!Fields(*host).socketSet.empty())
                hostPort.store(Fields(*host).socketSet.front()->LocalPort());
        }
        // The devices start with transmit (they count as running here).
        Fields(*host).audioRunning.store(true);
        ASSERT_EQ(host->SetMicOn(true).answer, MicAnswer::Done) << round;
        host->Poll();
        // While live, the loop hands the peer's datagrams to the engine.
        const int handed = tap.handed.load();
        EXPECT_TRUE(hosttest::WaitFor([&] { return tap.handed.load() > handed; })) << round;
        host->Poll();
        if (round % 3 == 0) {
            // The link goes first while the microphone is still on.
            EXPECT_EQ(host->Connect(false), QString(""));
            EXPECT_NE(Fields(*host).engine, nullptr) << "transmit keeps the engine";
            EXPECT_EQ(host->SetMicOn(false).answer, MicAnswer::Done);
        } else {
            EXPECT_EQ(host->SetMicOn(false).answer, MicAnswer::Done);
            EXPECT_EQ(host->Connect(false), QString(""));
        }
        EXPECT_EQ(Fields(*host).engine, nullptr) << round;
        EXPECT_EQ(Fields(*host).state.load(), LiveLinkIdle);
    }
    EXPECT_EQ(live, kRounds);
    EXPECT_GT(deviceBlocks.load(), 0);
    EXPECT_GT(studio.Drain().size(), 0u) << "the device thread's audio went out while live";

    run = false;
    devices.join();
    feeder.join();
    Fields(*host).datagramTap.store(nullptr);
    host.reset();
}

} // namespace
