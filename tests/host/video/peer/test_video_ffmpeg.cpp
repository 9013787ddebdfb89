// The companion video as a studio receives it: the host live on the link
// with video, its audio running, pictures from the encoder session at their
// rate through the host's hook, sent as RTP H.264 through the network
// bench's relay (which gives them payload type 96: ffmpeg reads the static
// type 14 as MPEG audio) to ffmpeg reading an SDP; every picture ffmpeg
// decodes matches its source. The link's video socket is opened here as
// the link's set-up opens it: towards the peer.
// The host first: the engine's records use Qt's keywords as names.
#include "hostfixture.h"
#include "netbench/udprelay.h"
#include "support/childprocess.h"
#include "support/loopbackports.h"
#include "video/encoder/h264session.h"

#include "testpictures.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace {

constexpr int kWidth = 320, kHeight = 240, kFps = 25;
// ffmpeg stops after this many pictures; more are sent, so that none is
// still held in its decoder or its RTP reorder queue.
constexpr int kChecked = 50;
constexpr int kSent = 75;

int ToHook(const uint8_t* data, int length, int64_t pts)
{
    return VideoEncoderOutputCallback(data, length, pts);
}

} // namespace

TEST(HostVideoPeer, FfmpegDecodesEveryPictureTheHostSends)
{
    QTemporaryDir dir;
    const uint16_t ffmpegPort = testsupport::FreeRtpPort();
    ASSERT_NE(ffmpegPort, 0);
    const std::string sdp = dir.filePath(QStringLiteral("video.sdp")).toStdString();
    const std::string out = dir.filePath(QStringLiteral("video.yuv")).toStdString();
    {
        std::ofstream file(sdp);
        file << "v=0\r\no=- 0 0 IN IP4 127.0.0.1\r\ns=companion video\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n"
             << "m=video " << ffmpegPort << " RTP/AVP 96\r\na=rtpmap:96 H264/90000\r\n"
             << "a=fmtp:96 packetization-mode=1\r\n";
    }
    testsupport::ChildProcess ffmpeg;
    ASSERT_TRUE(ffmpeg.Start({"ffmpeg", "-v", "error", "-nostdin", "-protocol_whitelist", "file,udp,rtp", "-threads",
                              "1", "-i", sdp, "-frames:v", std::to_string(kChecked), "-fps_mode", "passthrough",
                              "-f", "rawvideo", "-pix_fmt", "yuv420p", "-y", out},
                             dir.filePath(QStringLiteral("ffmpeg.log")).toStdString()));
    ASSERT_TRUE(testsupport::WaitUdpPortBound(ffmpegPort, 20000));

    netbench::ImpairmentConfig relayConfig;
    relayConfig.setPayloadType = 96;
    netbench::UdpRelay* relay = netbench::UdpRelayStart(relayConfig, 0, "127.0.0.1", ffmpegPort);
    ASSERT_NE(relay, nullptr);

    auto host = std::make_unique<CLiveLib>();
    StationProfile station = hosttest::Station(ProtocolAvRtp);
    station.videoWidth = kWidth;
    station.videoHeight = kHeight;
    host->NewProfile(&station);
    host->StartEngine(0);
    ASSERT_NE(host->engine, nullptr);
    host->settings.protocol = ProtocolAvRtp;
    host->state.store(LiveLinkLive);
    host->audioRunning.store(true);
    {
        auto socket = std::make_unique<LinkSocket>();
        ASSERT_TRUE(socket->Bind(QHostAddress(QHostAddress::LocalHost), 0, false));
        socket->AddDestination(QHostAddress(QHostAddress::LocalHost), netbench::UdpRelayPort(relay));
        std::lock_guard<LinkSetLock> changing(host->datagramLock);
        std::lock_guard<std::recursive_mutex> sending(host->linkMutex);
        host->videoSocketSet.push_back(std::move(socket));
    }

    // The camera path's settings: a keyframe every 500 ms, VBV twice the rate.
    ASSERT_EQ(EncoderSetPreset("ultrafast", "zerolatency"), 0);
    ASSERT_EQ(EncoderSetOption("sliced-threads", "0"), 0);
    ASSERT_EQ(EncoderSetOption("fullrange", "off"), 0);
    ASSERT_EQ(EncoderOpen(kFps, kWidth, kHeight, X264_CSP_NV12, 2000, 500, 4000, -1, ToHook), 0);
    const auto start = std::chrono::steady_clock::now();
    for (int n = 0; n < kSent; ++n) {
        std::this_thread::sleep_until(start + std::chrono::microseconds(int64_t(n) * 1000000 / kFps));
        std::vector<uint8_t> picture =
            videotest::PackPicture(videotest::MakePicture(kWidth, kHeight, n), X264_CSP_NV12, false);
        ASSERT_EQ(EncoderEncodeFrame(picture.data(), int64_t(n) * 1000000 / kFps), 0);
    }
    EncoderClose();
    const bool finished = ffmpeg.Finish(60);
    netbench::UdpRelayStop(relay);
    host->audioRunning.store(false);
    host->state.store(LiveLinkIdle);
    host->StopEngine();
    ASSERT_TRUE(finished) << "ffmpeg did not decode " << kChecked << " pictures";

    std::ifstream file(out, std::ios::binary);
    std::vector<uint8_t> yuv((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const size_t frameBytes = size_t(kWidth) * kHeight * 3 / 2;
    ASSERT_EQ(yuv.size(), frameBytes * kChecked);
    for (int n = 0; n < kChecked; ++n) {
        SCOPED_TRACE(n);
        const videotest::PlanarPicture source = videotest::MakePicture(kWidth, kHeight, n);
        const uint8_t* at = yuv.data() + frameBytes * size_t(n);
        const std::vector<uint8_t> y(at, at + source.y.size());
        const std::vector<uint8_t> u(at + y.size(), at + y.size() + source.u.size());
        const std::vector<uint8_t> v(at + y.size() + u.size(), at + frameBytes);
        EXPECT_GT(videotest::Psnr(source.y, y), 32.0);
        EXPECT_GT(videotest::Psnr(source.u, u), 32.0);
        EXPECT_GT(videotest::Psnr(source.v, v), 32.0);
    }
}
