// The encode queue's stop while the camera goes on delivering (run under
// ThreadSanitizer too).
#include "video/x264thread.h"

#include "tests/support/waitfor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// An encoder slower than the camera: each picture takes until the camera has
// queued the next one, so the queue never runs empty while the flood lasts.
struct SlowEncoder {
    x264thread* queue = nullptr;
    std::atomic<bool> flood{true};
    std::atomic<int> encoded{0};
    static int Encode(void* context, const uint8_t*, int, int64_t)
    {
        auto* self = static_cast<SlowEncoder*>(context);
        while (self->flood.load() && self->queue->Waiting() < 2)
            std::this_thread::yield();
        self->encoded.fetch_add(1);
        return 0;
    }
};

} // namespace

// A stop encodes the pictures queued by then and ends: a camera that keeps
// delivering faster than the encoder takes its pictures does not hold the
// stop, nor the thread that closes the encoder and waits for it.
TEST(EncodeQueueThreads, ACameraThatNeverLetsUpDoesNotHoldTheStop)
{
    x264thread queue;
    SlowEncoder encoder;
    encoder.queue = &queue;
    queue.SetEncodeFunction(SlowEncoder::Encode, &encoder);
    queue.Start();
    std::thread camera([&] {
        std::vector<uint8_t> picture(256);
        for (int64_t n = 0; encoder.flood.load(); ++n) {
            picture[0] = uint8_t(n);
            queue.Enqueue(picture.data(), int(picture.size()), n);
        }
    });
    ASSERT_TRUE(testsupport::WaitUntil([&] { return encoder.encoded.load() >= 20; }, 10000, 5));
    std::atomic<bool> stopped{false};
    std::thread closer([&] {
        queue.Stop();
        stopped.store(true);
    });
    const bool returned = testsupport::WaitUntil([&] { return stopped.load(); }, 10000, 5);
    encoder.flood.store(false);
    camera.join();
    closer.join();
    EXPECT_TRUE(returned) << "the stop was held in the drain of the queue";
    EXPECT_FALSE(queue.IsRunning());
}
