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
        {11, false, "Queue too large to catch up"},
        {11, false, "Queue too large to catch up"},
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

// The producer writes a picture into its slot and the encoder reads it
// there: the address reserved is the address encoded, with the length
// committed. A slot reserved and not committed (a picture the conversion
// refused) reaches nobody and is handed out again; a full queue reserves
// nothing.
TEST(X264Thread, APictureIsEncodedWhereItWasWritten)
{
    x264thread queue;
    struct Seen {
        std::vector<std::pair<const uint8_t*, int>> pictures;
        static int Record(void* context, const uint8_t* picture, int length, int64_t)
        {
            static_cast<Seen*>(context)->pictures.emplace_back(picture, length);
            return 0;
        }
    } seen;
    queue.SetEncodeFunction(Seen::Record, &seen);
    EXPECT_EQ(queue.Reserve(0), nullptr);
    uint8_t* refused = queue.Reserve(64);
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(queue.Reserve(64), refused) << "not committed: the same slot again";
    std::vector<const uint8_t*> written;
    for (int n = 0; n < x264thread::kMaxWaiting; ++n) {
        uint8_t* slot = queue.Reserve(64);
        ASSERT_NE(slot, nullptr) << n;
        slot[0] = uint8_t(n);
        written.push_back(slot);
        queue.Commit(48, n);
    }
    EXPECT_EQ(queue.Reserve(64), nullptr) << "the queue is full";
    EXPECT_EQ(queue.StatusText().toStdString(), "Queue too large to catch up");
    queue.Start();
    queue.Stop();
    ASSERT_EQ(seen.pictures.size(), written.size());
    for (size_t n = 0; n < written.size(); ++n) {
        EXPECT_EQ(seen.pictures[n].first, written[n]) << n;
        EXPECT_EQ(seen.pictures[n].second, 48) << n;
        EXPECT_EQ(seen.pictures[n].first[0], n) << n;
    }
}
