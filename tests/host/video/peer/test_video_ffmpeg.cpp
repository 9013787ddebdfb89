// The companion video as a studio receives it: the host connected live on
// the RTP link with video to 127.0.0.1 (the video socket sends to the
// peer's port plus 2), its audio running, pictures from the encoder
// session at their rate through the host's hook, sent as RTP H.264
// through the network bench's relay (which gives them payload type 96:
// ffmpeg reads the static type 14 as MPEG audio) to ffmpeg reading an SDP;
// every picture ffmpeg decodes matches its source.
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

    // The peer's audio port (held: its datagrams reach no one) and, two
    // above it, the relay in front of ffmpeg.
    netbench::ImpairmentConfig relayConfig;
    relayConfig.setPayloadType = 96;
    netbench::UdpRelay* relay = nullptr;
    uint16_t audioPort = 0;
    std::unique_ptr<testsupport::UdpPortHold> audioHold;
    for (int attempt = 0; attempt < 20 && !relay; ++attempt) {
        audioPort = testsupport::FreeRtpPort();
        if (audioPort == 0 || audioPort + 2 == ffmpegPort || audioPort == ffmpegPort + 2)
            continue;
        audioHold = std::make_unique<testsupport::UdpPortHold>(audioPort);
        if (audioHold->ok())
            relay = netbench::UdpRelayStart(relayConfig, uint16_t(audioPort + 2), "127.0.0.1", ffmpegPort);
    }
    ASSERT_NE(relay, nullptr);

    auto host = std::make_unique<CLiveLib>();
    const QByteArray server = QStringLiteral("127.0.0.1:%1").arg(audioPort).toLatin1();
    StationProfile station = hosttest::Station(ProtocolAvRtp, server.constData());
    station.videoWidth = kWidth;
    station.videoHeight = kHeight;
    host->NewProfile(&station);
    // The devices count as running: StartAudio has nothing to do.
    Fields(*host).audioRunning.store(true);
    ASSERT_EQ(host->Connect(true), QString(""));
    ASSERT_EQ(Fields(*host).state.load(), LiveLinkLive);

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
    EXPECT_EQ(host->Connect(false), QString(""));
    Fields(*host).audioRunning.store(false);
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
