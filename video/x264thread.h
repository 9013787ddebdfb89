// x264thread: the encoder thread of the camera path and its queue. The
// capture surface converts each picture straight into the queue's next slot
// (Reserve, then Commit) and the thread hands the pictures, oldest first,
// to the encoder session, which reads them where they lie.
// The queue bounds the delay: at most 11 pictures wait; a picture beyond
// that is dropped at the source rather than delaying the stream.
//
// Threads: Start, Stop and the destructor on the thread that opens and
// closes the encoder; Reserve, Commit and Enqueue on the one thread that
// delivers pictures (the queue's only producer); run on the encoder thread
// (its only consumer). StatusText and Waiting on any thread.
#pragma once
#include <QString>

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

// One queued picture: its presentation time (µs) and a copy of its bytes.
struct EncodeQueueItem {
    int64_t time = 0;
    int length = 0;
    std::unique_ptr<uint8_t[]> bytes; // owned; kept for the next picture of this slot
    size_t capacity = 0;
};

class x264thread {
public:
    // What encodes one picture on the encoder thread (the session's
    // EncoderEncodeFrame unless a test replaces it).
    using EncodeFunction = int (*)(void* context, const uint8_t* picture, int length, int64_t time);

    x264thread();
    ~x264thread();
    x264thread(const x264thread&) = delete;
    x264thread& operator=(const x264thread&) = delete;

    // Starts the thread (the running flag set); a running thread is kept.
    void Start();
    // Clears the running flag; the thread encodes the pictures queued by
    // then (not those a camera still delivers meanwhile) and ends, and is
    // joined.
    void Stop();
    bool IsRunning() const;

    // The next free slot, with room for length bytes, for the producer to
    // write a picture into; null when the picture is dropped (the queue
    // full, or no memory for the slot), the reason in the status text. The
    // slot is the consumer's only after Commit; a slot not committed is
    // handed out again by the next Reserve.
    uint8_t* Reserve(int length);
    // Queues the reserved slot's first length bytes (at most the length
    // reserved) as one picture.
    void Commit(int length, int64_t time);
    // Copies one picture into the queue (Reserve, copy, Commit); false when
    // it was dropped.
    bool Enqueue(const uint8_t* data, int length, int64_t time);
    int Waiting() const;
    // The last reason left by Enqueue, translated (context "x264thread");
    // empty once the thread has ended.
    QString StatusText() const;

    void SetEncodeFunction(EncodeFunction function, void* context);

    // Pictures the queue can hold: more than this many waiting drops the next.
    static constexpr int kMaxWaiting = 11;

private:
    void run();
    // Takes the oldest picture and encodes it; false when none waits.
    bool EncodeOne();

    // Producer: the thread that delivers pictures (Enqueue). Consumer: the
    // encoder thread (run, EncodeOne). One slot stays empty.
    std::array<EncodeQueueItem, kMaxWaiting + 1> queue;
    std::atomic<uint32_t> head{0}; // next slot to take (consumer)
    std::atomic<uint32_t> tail{0}; // next slot to fill (producer)

    enum Status { StatusNone, StatusEnqueued, StatusQueueFull, StatusNoMemory };
    std::atomic<int> status{StatusNone};
    std::atomic<int> statusCount{0};

    std::atomic<bool> running{false};
    std::thread worker;
    // Wakes the encoder thread early when a picture arrives; it also looks
    // every 10 ms, so a wake-up lost between its test and its wait costs at
    // most that.
    std::mutex wakeMutex;
    std::condition_variable wake;

    EncodeFunction encode;
    void* encodeContext = nullptr;
};
