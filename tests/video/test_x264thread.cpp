// The encode queue: at most 11 pictures wait and the 12th is dropped with
// its reason; the reasons' texts; a stop encodes every picture still queued,
// oldest first, before the thread ends.
#include "video/x264thread.h"

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

namespace {

// What the encoder thread handed over: each picture's first byte and time.
struct Encoded {
    std::mutex mutex;
    std::vector<std::pair<int, int64_t>> pictures;
    static int Record(void* context, const uint8_t* picture, int length, int64_t time)
    {
        auto* self = static_cast<Encoded*>(context);
        std::lock_guard<std::mutex> lock(self->mutex);
        self->pictures.emplace_back(length > 0 ? picture[0] : -1, time);
        return 0;
    }
};

} // namespace

TEST(X264Thread, TheTwelfthPictureWithElevenWaitingIsDropped)
{
    x264thread queue;
    Encoded encoded;
    queue.SetEncodeFunction(Encoded::Record, &encoded);
    const struct {
        int waitingBefore;
        bool accepted;
        const char* status;
    } steps[] = {
        {0, true, ""},
        {1, true, ""},
        {2, true, "x264thread enqueued 2"},
        {3, true, "x264thread enqueued 3"},
        {4, true, "x264thread enqueued 4"},
        {5, true, "x264thread enqueued 5"},
        {6, true, "x264thread enqueued 6"},
        {7, true, "x264thread enqueued 7"},
        {8, true, "x264thread enqueued 8"},
        {9, true, "x264thread enqueued 9"},
        {10, true, "x264thread enqueued 10"},
        {11, false, "Queue to large to catchup"},
        {11, false, "Queue to large to catchup"},
    };
    uint8_t picture[64] = {};
    int number = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE(number);
        EXPECT_EQ(queue.Waiting(), s.waitingBefore);
        picture[0] = uint8_t(number);
        EXPECT_EQ(queue.Enqueue(picture, sizeof picture, 1000 * number), s.accepted);
        EXPECT_EQ(queue.StatusText().toStdString(), s.status);
        ++number;
    }
    EXPECT_EQ(queue.Waiting(), x264thread::kMaxWaiting);
    queue.Start();
    queue.Stop();
    ASSERT_EQ(encoded.pictures.size(), 11u);
    for (int n = 0; n < 11; ++n)
        EXPECT_EQ(encoded.pictures[size_t(n)], std::make_pair(n, int64_t(1000) * n));
    EXPECT_TRUE(queue.StatusText().isEmpty()) << "cleared when the thread ends";
    EXPECT_EQ(queue.Waiting(), 0);
}

TEST(X264Thread, AStopEncodesEveryQueuedPictureFirst)
{
    for (int queued : {0, 1, 5, 11}) {
        SCOPED_TRACE(queued);
        x264thread queue;
        Encoded encoded;
        queue.SetEncodeFunction(Encoded::Record, &encoded);
        queue.Start();
        std::vector<uint8_t> picture(1000);
        // Queued while the thread runs: some are taken at once, the rest by the stop.
        for (int n = 0; n < queued; ++n) {
            picture[0] = uint8_t(n);
            ASSERT_TRUE(queue.Enqueue(picture.data(), int(picture.size()), 40000 * n));
        }
        queue.Stop();
        EXPECT_FALSE(queue.IsRunning());
        ASSERT_EQ(encoded.pictures.size(), size_t(queued));
        for (int n = 0; n < queued; ++n)
            EXPECT_EQ(encoded.pictures[size_t(n)], std::make_pair(n, int64_t(40000) * n));
    }
}

TEST(X264Thread, PicturesQueuedBeforeAStartAreEncodedInOrder)
{
    x264thread queue;
    Encoded encoded;
    queue.SetEncodeFunction(Encoded::Record, &encoded);
    uint8_t picture[16] = {};
    for (int n = 0; n < 5; ++n) {
        picture[0] = uint8_t(10 + n);
        ASSERT_TRUE(queue.Enqueue(picture, sizeof picture, n));
    }
    EXPECT_FALSE(queue.Enqueue(nullptr, 16, 0));
    EXPECT_FALSE(queue.Enqueue(picture, 0, 0));
    queue.Start();
    queue.Stop();
    ASSERT_EQ(encoded.pictures.size(), 5u);
    for (int n = 0; n < 5; ++n)
        EXPECT_EQ(encoded.pictures[size_t(n)].first, 10 + n);
}
