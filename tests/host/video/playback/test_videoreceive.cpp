// The decoder host's receive half on loopback: our encoder's stream through
// our packetizer, sent from a thread of its own to the host's receive
// socket, decodes as ffmpeg decodes the same stream; reordered and lost
// packets; datagrams too long for the buffer; and the engine's video rate
// (videoKbps) from the packets the receive thread hands the engine host, the
// meter it was made with.
#include "hostfixture.h"

#include "h264streams.h"
#include "host/video/decoder/decoderpreview.h"
#include "host/video/rtp/h264rtppacketizer.h"
#include "host/video/videodecoder.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

using namespace hosttest;
using namespace videotest;

namespace {

class CountingSink : public DecoderPreviewIF {
public:
    void SetFrameSize(int width, int height) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        size = width * height;
    }
    bool ShowFrame(const uchar*, int, int, int, int, qint64) override { return false; }
    bool ShowNV12Frame(const uchar* luma, const uchar* chroma, qint64 time) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<uint8_t> planar(luma, luma + size);
        std::vector<uint8_t> v;
        for (int i = 0; i < size / 2; i += 2) {
            planar.push_back(chroma[i]);
            v.push_back(chroma[i + 1]);
        }
        planar.insert(planar.end(), v.begin(), v.end());
        pictures.push_back(std::move(planar));
        times.push_back(time);
        return true;
    }
    size_t Count()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return times.size();
    }
    std::mutex mutex;
    int size = 0;
    std::vector<std::vector<uint8_t>> pictures;
    std::vector<qint64> times;
};

void KeepPacket(void* context, const uint8_t* packet, size_t length, bool)
{
    static_cast<std::vector<std::vector<uint8_t>>*>(context)->push_back(
        std::vector<uint8_t>(packet, packet + length));
}

// The stream's packets as our sender makes them.
std::vector<std::vector<uint8_t>> Packetize(const std::vector<TimedNal>& nals)
{
    H264RtpState state;
    std::vector<std::vector<uint8_t>> packets;
    for (const TimedNal& nal : nals)
        H264RtpPacketizeNal(&state, nal.bytes.data(), nal.bytes.size(), nal.time * 100 / 9, KeepPacket, &packets);
    return packets;
}

// Sends the packets in the given order from a thread of its own, spread
// over `spanMs`.
// Sends the packets in `order` spread over spanMs; sentMs, when given, gets
// each send's time in ms after the first (a loaded machine may send late).
void SendFromThread(const std::vector<std::vector<uint8_t>>& packets, const std::vector<size_t>& order, int port,
                    int spanMs, std::vector<double>* sentMs = nullptr)
{
    std::thread sender([&] {
        PeerSocket socket;
        ASSERT_TRUE(socket.ok());
        const auto start = std::chrono::steady_clock::now();
        for (size_t k = 0; k < order.size(); ++k) {
            if (sentMs)
                sentMs->push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            socket.SendTo(packets[order[k]], QHostAddress(QHostAddress::LocalHost), uint16_t(port));
            std::this_thread::sleep_until(start + std::chrono::milliseconds(spanMs * int64_t(k + 1) / int64_t(order.size())));
        }
    });
    sender.join();
}

std::vector<size_t> InOrder(size_t count)
{
    std::vector<size_t> order(count);
    for (size_t k = 0; k < count; ++k)
        order[k] = k;
    return order;
}

class VideoReceive : public testing::Test {
protected:
    void SetUp() override
    {
        nals = EncodeWithSession(320, 240, 40, 1000);
        ASSERT_FALSE(nals.empty());
        packets = Packetize(nals);
        ASSERT_TRUE(folder.isValid());
        const std::string path = folder.filePath(QStringLiteral("sent.h264")).toStdString();
        ASSERT_TRUE(WriteFile(path, JoinAnnexB(nals)));
        ASSERT_TRUE(FfmpegDecode(path, &reference));
        decoder = std::make_unique<VideoDecoder>(0, QStringLiteral("System default@System default"), nullptr,
                                                 QHostAddress(QHostAddress::LocalHost));
        ASSERT_GT(decoder->BoundPort(), 0);
        decoder->SetPreview(&sink);
    }
    void TearDown() override
    {
        if (decoder)
            decoder->SetPreview(nullptr);
    }
    std::vector<uint8_t> ReferencePicture(size_t n) const
    {
        const size_t bytes = 320 * 240 * 3 / 2;
        return std::vector<uint8_t>(reference.begin() + ptrdiff_t(bytes * n), reference.begin() + ptrdiff_t(bytes * (n + 1)));
    }
    QTemporaryDir folder;
    std::vector<TimedNal> nals;
    std::vector<std::vector<uint8_t>> packets;
    std::vector<uint8_t> reference;
    CountingSink sink;
    std::unique_ptr<VideoDecoder> decoder;
};

} // namespace

TEST_F(VideoReceive, OurSendersPacketsDecodeAsFfmpegDecodesTheStream)
{
    // Reordered pairs across the stream: every picture still comes in order.
    for (bool reorder : {false, true}) {
        SCOPED_TRACE(reorder ? "reordered" : "in order");
        if (reorder)
            decoder->Reset();
        std::vector<size_t> order = InOrder(packets.size());
        if (reorder) {
            for (size_t k = 3; k + 1 < order.size(); k += 7)
                std::swap(order[k], order[k + 1]);
        }
        const size_t before = sink.Count();
        SendFromThread(packets, order, decoder->BoundPort(), 400);
        ASSERT_TRUE(WaitFor([&] { return sink.Count() == before + 40; })) << sink.Count() - before;
        std::lock_guard<std::mutex> lock(sink.mutex);
        for (size_t n = 0; n < 40; ++n) {
            EXPECT_TRUE(sink.pictures[before + n] == ReferencePicture(n)) << n;
            EXPECT_EQ(sink.times[before + n], int64_t(n + 1) * 3600) << n;
        }
    }
    EXPECT_EQ(decoder->ReceivedPackets(), long(packets.size()) * 2);
}

TEST_F(VideoReceive, ALostPacketIsGivenUpAndDecodingGoesOn)
{
    // The last packet of picture 20 (the one with the marker) never arrives.
    std::vector<size_t> order;
    size_t lost = 0;
    int markers = 0;
    for (size_t k = 0; k < packets.size(); ++k) {
        if ((packets[k][1] & 0x80) && ++markers == 20) {
            lost = k;
            continue;
        }
        order.push_back(k);
    }
    ASSERT_NE(lost, size_t(0));
    ASSERT_EQ(packets[lost][7], uint8_t(20 * 3600));
    SendFromThread(packets, order, decoder->BoundPort(), 400);
    // Every picture but the lost one; the pictures after it still come (11
    // packets later the store gives the missing one up).
    ASSERT_TRUE(WaitFor([&] { return sink.Count() == 39; })) << sink.Count();
    std::lock_guard<std::mutex> lock(sink.mutex);
    EXPECT_EQ(std::count(sink.times.begin(), sink.times.end(), 20 * 3600), 0);
    EXPECT_EQ(sink.times.back(), 40 * 3600);
    EXPECT_TRUE(std::is_sorted(sink.times.begin(), sink.times.end()));
}

TEST_F(VideoReceive, DatagramsTooLongForTheBufferAreDroppedWhole)
{
    std::vector<std::vector<uint8_t>> withLong = packets;
    std::vector<uint8_t> huge(VideoDecoder::kDatagramBytes + 100, 0x41);
    std::copy(packets[0].begin(), packets[0].begin() + 12, huge.begin());
    withLong.insert(withLong.begin(), huge);
    std::vector<size_t> order = InOrder(withLong.size());
    SendFromThread(withLong, order, decoder->BoundPort(), 400);
    ASSERT_TRUE(WaitFor([&] { return sink.Count() == 40; }));
    EXPECT_EQ(decoder->OversizeDatagrams(), 1);
}

TEST_F(VideoReceive, TheEnginesVideoRateComesFromTheReceiveThread)
{
    CLiveLib host;
    host.StartEngine(0);
    ASSERT_NE(Fields(host).engine, nullptr);
    EXPECT_EQ(Fields(host).settings.videoKbps.load(), 0);
    // A decoder host made by the engine host's side: the engine host is its
    // meter, and it goes before the engine host does.
    decoder->SetPreview(nullptr);
    decoder = std::make_unique<VideoDecoder>(0, QStringLiteral("System default@System default"), nullptr,
                                             QHostAddress(QHostAddress::LocalHost), &host);
    ASSERT_GT(decoder->BoundPort(), 0);
    decoder->SetPreview(&sink);
    struct DecoderFirst {
        std::unique_ptr<VideoDecoder>& decoder;
        ~DecoderFirst()
        {
            decoder->SetPreview(nullptr);
            decoder.reset();
        }
    } decoderFirst{decoder};
    // The same stream three times over 2.4 s: the rate is renewed once more
    // than 1000 ms have passed since the window's first packet, so at least
    // twice. A window in which the receive thread was held up on a loaded
    // machine reads the packets it missed only in the next one, so each
    // figure the engine shows is read as it comes, and one of them must be
    // the stream's rate.
    std::vector<std::vector<uint8_t>> thrice = packets;
    thrice.insert(thrice.end(), packets.begin(), packets.end());
    thrice.insert(thrice.end(), packets.begin(), packets.end());
    const std::vector<size_t> order = InOrder(thrice.size());
    std::vector<double> sentMs;
    std::atomic<bool> sent{false};
    std::thread sender([&] {
        SendFromThread(thrice, order, decoder->BoundPort(), 2400, &sentMs);
        sent = true;
    });
    std::vector<int32_t> shown;
    const auto look = [&] {
        const int32_t kbps = Fields(host).settings.videoKbps.load();
        if (kbps > 0 && (shown.empty() || shown.back() != kbps))
            shown.push_back(kbps);
    };
    while (!sent) {
        look();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    sender.join();
    // Expected from the times the packets were really sent (on a loaded
    // machine the sender falls behind its pace).
    ASSERT_EQ(sentMs.size(), order.size());
    int64_t bytes = 0;
    for (const auto& packet : thrice)
        bytes += int64_t(packet.size());
    ASSERT_GT(sentMs.back(), 0.0);
    const double sentKbps = double(bytes) * 8 / sentMs.back();
    const auto isTheRate = [&](int32_t kbps) { return kbps > sentKbps * 0.5 && kbps < sentKbps * 2.0; };
    // The receive thread may still be reading what it was held up from.
    const bool oneIsTheRate = WaitFor([&] {
        look();
        return std::any_of(shown.begin(), shown.end(), isTheRate);
    });
    EXPECT_TRUE(oneIsTheRate) << testing::PrintToString(shown) << " against " << sentKbps << " kbit/s sent";
}
