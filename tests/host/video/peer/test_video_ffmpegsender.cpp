// The decoder host's receive half with ffmpeg as the sender: x264 pictures
// of eight slices each, sent by ffmpeg's RTP output as it is by default
// (parameter sets and small slices in STAP-A packets, larger ones in FU-A)
// to the host's receive socket on loopback. Every picture comes out once,
// whole, as ffmpeg decodes the same stream.
#include "hostfixture.h"

#include "h264streams.h"
#include "host/video/decoder/decoderpreview.h"
#include "host/video/videodecoder.h"
#include "support/childprocess.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <mutex>

using namespace hosttest;
using namespace videotest;

namespace {

// Fifty pictures of eight slices each, so the stream must hold 400 slice NAL units.
constexpr int kSentWidth = 320, kSentHeight = 240, kPictures = 50, kSlices = 8;
// One yuv420p picture as ffmpeg writes it: 320 × 240 luma bytes plus two 160 × 120 chroma planes,
// 115200 bytes.
constexpr size_t kPictureBytes = size_t(kSentWidth) * kSentHeight * 3 / 2;

// Keeps every picture as planar 4:2:0, as ffmpeg writes it.
class PlanarSink : public DecoderPreviewIF {
public:
    void SetFrameSize(int, int) override {}
    bool ShowFrame(const uchar*, int, int, int, int, qint64) override { return false; }
    // Turns NV12 into planar 4:2:0: the interleaved chroma plane has 38400 bytes, even bytes are U
    // and odd bytes are V, so the loop yields 19200 of each, U appended after luma and V after U.
    bool ShowNV12Frame(const uchar* luma, const uchar* chroma, qint64) override
    {
        std::vector<uint8_t> planar(luma, luma + kSentWidth * kSentHeight);
        std::vector<uint8_t> v;
        for (int i = 0; i < kSentWidth * kSentHeight / 2; i += 2) {
            planar.push_back(chroma[i]);
            v.push_back(chroma[i + 1]);
        }
        planar.insert(planar.end(), v.begin(), v.end());
        // Pictures arrive from the decoder side while the test thread polls Count, so both take
        // the mutex.
        std::lock_guard<std::mutex> lock(mutex);
        pictures.push_back(std::move(planar));
        return true;
    }
    size_t Count()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return pictures.size();
    }
    std::mutex mutex;
    std::vector<std::vector<uint8_t>> pictures;
};

// Compares a against the same number of bytes at b, which must hold at least a.size(); identical
// bytes give infinity instead of a division by zero.
double Psnr(const std::vector<uint8_t>& a, const uint8_t* b)
{
    double squares = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        const double d = double(a[i]) - double(b[i]);
        squares += d * d;
    }
    if (squares == 0)
        return INFINITY;
    // PSNR from the mean squared error: 10·log10(255² / (sum of squares / N)).
    return 10 * std::log10(255.0 * 255.0 * double(a.size()) / squares);
}

} // namespace

TEST(VideoReceiveFromFfmpeg, PicturesOfEightSlicesInStapAAndFuAComeOutWhole)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string stream = folder.filePath(QStringLiteral("slices.h264")).toStdString();
    testsupport::ChildProcess encode;
    ASSERT_TRUE(encode.Start({"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                              "testsrc2=size=320x240:rate=25", "-frames:v", std::to_string(kPictures), "-c:v",
                              "libx264", "-preset", "ultrafast", "-tune", "zerolatency", "-x264-params",
                              "slices=8:sliced-threads=0", "-pix_fmt", "yuv420p", "-f", "h264", stream},
                             folder.filePath(QStringLiteral("encode.log")).toStdString()));
    ASSERT_TRUE(encode.Finish(120));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ReadFile(stream, &bytes));
    int slices = 0;
    for (const std::vector<uint8_t>& nal : SplitAnnexB(bytes))
        slices += (nal[0] & 0x1F) == 1 || (nal[0] & 0x1F) == 5;
    ASSERT_EQ(slices, kPictures * kSlices);
    std::vector<uint8_t> reference;
    // ffmpeg's own decode of the same file is the reference each received picture must equal.
    ASSERT_TRUE(FfmpegDecode(stream, &reference));
    ASSERT_EQ(reference.size(), kPictureBytes * kPictures);

    PlanarSink sink;
    VideoDecoder decoder(0, QStringLiteral("System default@System default"), nullptr,
                         QHostAddress(QHostAddress::LocalHost));
    ASSERT_GT(decoder.BoundPort(), 0);
    decoder.SetPreview(&sink);
    // ffmpeg's RTP output at the stream's own rate, packetization mode 1.
    testsupport::ChildProcess send;
    // -re paces the input at its rate, and +genpts gives the raw H.264 input timestamps so the RTP
    // muxer can stamp packets.
    ASSERT_TRUE(send.Start({"ffmpeg", "-nostdin", "-loglevel", "error", "-re", "-fflags", "+genpts", "-r", "25",
                            "-f", "h264", "-i", stream, "-c", "copy", "-f", "rtp",
                            "rtp://127.0.0.1:" + std::to_string(decoder.BoundPort())},
                           folder.filePath(QStringLiteral("send.log")).toStdString()));
    ASSERT_TRUE(send.Finish(120));
    // All packets are sent once the sender exits, but decoding may still be running, so the test
    // waits for the sink.
    ASSERT_TRUE(WaitFor([&] { return sink.Count() >= size_t(kPictures); })) << sink.Count();
    EXPECT_EQ(decoder.PicturesDecoded(), kPictures);
    // With the preview detached, pictures is read below without the lock.
    decoder.SetPreview(nullptr);
    ASSERT_EQ(sink.pictures.size(), size_t(kPictures));
    for (size_t n = 0; n < size_t(kPictures); ++n) {
        const double psnr = Psnr(sink.pictures[n], reference.data() + kPictureBytes * n);
        // Infinite PSNR means the picture is bit-exact with ffmpeg's decode.
        EXPECT_TRUE(std::isinf(psnr)) << "picture " << n << ": " << psnr << " dB against ffmpeg's decode";
    }
}
