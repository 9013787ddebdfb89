// The video hook sending on the encoder's thread while the GUI thread
// closes and reopens the link's sockets and starts and finishes
// recordings: the hook's walk of the video socket set, its sends and the
// recorder's MP4 writes against every change. Run under ThreadSanitizer too.
#include "hostfixture.h"
#include "host/recordfile/recordfile.h"
#include "video/encoder/h264session.h"

#include "testpictures.h"

#include <QTemporaryDir>
#include <QTime>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

constexpr int kVideoRounds = 40;

std::vector<std::vector<uint8_t>>* encoded = nullptr;

int Keep(const uint8_t* data, int length, int64_t)
{
    encoded->emplace_back(data, data + length);
    return length;
}

// A second of real pictures, keyframes large enough to be fragmented.
std::vector<std::vector<uint8_t>> RealUnits()
{
    std::vector<std::vector<uint8_t>> units;
    encoded = &units;
    EncoderSetPreset("ultrafast", "zerolatency");
    EncoderSetOption("sliced-threads", "0");
    EncoderOpen(25, 640, 360, X264_CSP_NV12, 3000, 200, 6000, -1, Keep);
    for (int n = 0; n < 25; ++n) {
        std::vector<uint8_t> picture = videotest::PackPicture(videotest::MakePicture(640, 360, n), X264_CSP_NV12, false);
        EncoderEncodeFrame(picture.data(), int64_t(n) * 40000);
    }
    EncoderClose();
    encoded = nullptr;
    return units;
}

void OpenVideoSocket(CLiveLib& host, uint16_t peerPort)
{
    auto socket = std::make_unique<LinkSocket>();
    ASSERT_TRUE(socket->Bind(QHostAddress(QHostAddress::LocalHost), 0, false));
    socket->AddDestination(QHostAddress(QHostAddress::LocalHost), peerPort);
    // As the link's set-up does: the datagram lock, then linkMutex.
    std::lock_guard<LinkSetLock> changing(Fields(host).datagramLock);
    std::lock_guard<std::recursive_mutex> sending(Fields(host).linkMutex);
    Fields(host).videoSocketSet.push_back(std::move(socket));
}

TEST(HostVideoThreads, TheHookSendsWhileTheGuiClosesReopensAndFinishesRecordings)
{
    const std::vector<std::vector<uint8_t>> units = RealUnits();
    ASSERT_FALSE(units.empty());
    QTemporaryDir dir;
    auto host = std::make_unique<CLiveLib>();
    StationProfile station = hosttest::Station(ProtocolAvRtp);
    station.videoWidth = 640;
    station.videoHeight = 360;
    station.videoFrameRate = 25000;
    host->NewProfile(&station);
    ASSERT_EQ(host->OpenRecorder(dir.path(), QStringLiteral("t"), -1, QStringLiteral("%b_%n")), 0);
    host->StartEngine(0);
    ASSERT_NE(Fields(*host).engine, nullptr);
    Fields(*host).SetProtocol(ProtocolAvRtp);
    Fields(*host).state.store(LiveLinkLive);
    Fields(*host).audioRunning.store(true);
    hosttest::PeerSocket peer;
    ASSERT_TRUE(peer.ok());
    OpenVideoSocket(*host, peer.Port());

    std::atomic<bool> run{true};
    std::atomic<int> handed{0};
    CLiveLib* shared = host.get();
    // The camera's time of day, a little behind the audio; taken here, since
    // the encoder's thread never reads the calendar.
    const int64_t startPts = (int64_t(QTime::currentTime().msecsSinceStartOfDay()) - 100) * 1000;
    const auto start = std::chrono::steady_clock::now();
    std::thread encoderThread([&] {
        size_t next = 0;
        while (run.load()) {
            const std::vector<uint8_t>& unit = units[next++ % units.size()];
            const int64_t pts = startPts
                                + std::chrono::duration_cast<std::chrono::microseconds>(
                                      std::chrono::steady_clock::now() - start)
                                      .count();
            shared->VideoEncoderOutput(unit.data(), int(unit.size()), pts);
            handed.fetch_add(1);
            std::this_thread::yield();
        }
    });
    std::vector<int32_t> block(2 * 480, 1 << 12);
    for (int round = 0; round < kVideoRounds; ++round) {
        const int before = handed.load();
        ASSERT_TRUE(hosttest::WaitFor([&] { return handed.load() > before + 2; }));
        if (round % 2 == 0) {
            ASSERT_EQ(host->StartStopRecord(true), RecordOk);
            for (int i = 0; i < 20; ++i)
                host->RecordBlock(block.data(), 480);
            ASSERT_EQ(host->StartStopRecord(false), RecordOk);
        }
        host->CloseSockets(); // the link goes down under a send
        OpenVideoSocket(*host, peer.Port());
    }
    run = false;
    encoderThread.join();
    EXPECT_GT(peer.Drain().size(), 0u);
    Fields(*host).audioRunning.store(false);
    host->StopEngine();
}

} // namespace
