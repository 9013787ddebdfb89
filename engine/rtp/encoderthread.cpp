#include "engine/rtp/encoderthread.h"

#include "engine/base/codectable.h"
#include "engine/base/enginesettings.h"
#include "engine/base/threadpriority.h"
#include "engine/base/trace.h"
#include "engine/rtp/sender.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <pthread.h>
#include <semaphore.h>

namespace {

// InputBlockPool. Producer: the audio input thread (slot contents, slot
// length, writeIndex). Consumer: the encoder thread (readIndex).
struct InputBlockPool {
    int32_t samples[kInputPoolSlots][kInputSlotSamples];
    int32_t length[kInputPoolSlots];
    std::atomic<int32_t> writeIndex{0};
    std::atomic<int32_t> readIndex{0};
};

InputBlockPool pool;
// The length of a slot that holds no samples but input the air did without:
// its first sample is the count of input frames (EncoderThreadQueueSkip).
constexpr int32_t kSkipSlot = -1;
// Posted by the producer after each block it adds and by EncoderThreadStop;
// the encoder thread waits on it while the pool is empty. Its count may run
// ahead of the pool (a wake finds the block already taken): the thread then
// looks once more and waits again.
sem_t wake;
// Made once by the GUI thread; a pacing's push may post from any thread.
std::atomic<bool> wakeMade{false};
std::atomic<Sender*> poolSender{nullptr};
std::atomic<const EncoderThreadPacing*> pacing{nullptr};
std::atomic<bool> runFlag{false};
std::atomic<uint32_t> droppedBlocks{0};
pthread_t encoderThread;
bool threadStarted = false; // GUI thread only

// The producer's slot to fill next; -1 when the pool is full (the block is
// dropped, and counted).
int32_t FreeInputSlot()
{
    const int32_t write = pool.writeIndex.load(std::memory_order_relaxed);
    if ((write + 1) % kInputPoolSlots == pool.readIndex.load(std::memory_order_acquire)) {
        droppedBlocks.fetch_add(1, std::memory_order_relaxed);
        return -1;
    }
    return write;
}

// Hands the filled slot to the encoder thread and wakes it.
void PublishInputSlot(int32_t write)
{
    pool.writeIndex.store((write + 1) % kInputPoolSlots, std::memory_order_release);
    sem_post(&wake);
}

// Until a post, or until `deadlineNs` on the monotonic clock (0: none).
void WaitForWork(int64_t deadlineNs)
{
    if (deadlineNs <= 0) {
        while (sem_wait(&wake) != 0 && errno == EINTR) {
        }
        return;
    }
    timespec until{};
    until.tv_sec = time_t(deadlineNs / 1000000000);
    until.tv_nsec = long(deadlineNs % 1000000000);
    // A post, the deadline or a signal: the loop looks again either way.
    sem_clockwait(&wake, CLOCK_MONOTONIC, &until);
}

void* EncoderThreadBody(void*)
{
    // A frame that waits here for a core is a frame late on the wire.
    FavourAudioThread("encoder");
    const EncoderThreadPacing* hosted = nullptr;
    while (runFlag.load(std::memory_order_acquire)) {
        // The pacer's step first: what falls due now is queued, then encoded
        // below in the same wake.
        int64_t nextStepNs = 0;
        if (!hosted && (hosted = pacing.load(std::memory_order_acquire)) != nullptr)
            hosted->host(hosted->context, true);
        if (hosted)
            nextStepNs = hosted->step(hosted->context);
        int32_t read = pool.readIndex.load(std::memory_order_relaxed);
        while (read != pool.writeIndex.load(std::memory_order_acquire)) {
            if (!runFlag.load(std::memory_order_acquire))
                break;
            Sender* sender = poolSender.load(std::memory_order_acquire);
            if (!sender)
                break;
            if (pool.length[read] == kSkipSlot)
                SenderSkipInput(sender, pool.samples[read][0]);
            else if (pool.length[read] == sender->frameSize * sender->channels)
                EncodeFrame(sender, pool.samples[read]);
            read = (read + 1) % kInputPoolSlots;
            pool.readIndex.store(read, std::memory_order_release);
        }
        if (runFlag.load(std::memory_order_acquire))
            WaitForWork(nextStepNs);
    }
    if (hosted)
        hosted->host(hosted->context, false);
    return nullptr;
}

void JoinThread()
{
    runFlag.store(false, std::memory_order_release);
    if (threadStarted) {
        sem_post(&wake);
        pthread_join(encoderThread, nullptr);
        threadStarted = false;
    }
}

void EmptyPool()
{
    pool.writeIndex.store(0, std::memory_order_relaxed);
    pool.readIndex.store(0, std::memory_order_relaxed);
}

} // namespace

bool EncoderThreadStart(Sender* sender, const EngineSettings* settings)
{
    if (!CodecUsesEncoderThread(settings->codec)) {
        poolSender.store(nullptr, std::memory_order_release);
        JoinThread();
        EmptyPool();
        return false;
    }
    if (threadStarted) {
        // A running thread is joined before its indices are touched.
        JoinThread();
    }
    if (!wakeMade.load(std::memory_order_acquire)) {
        if (sem_init(&wake, 0, 0) != 0) {
            TraceLog(1, "encoder thread could not be started: no wake semaphore");
            return false;
        }
        wakeMade.store(true, std::memory_order_release);
    }
    EmptyPool();
    poolSender.store(sender, std::memory_order_release);
    runFlag.store(true, std::memory_order_release);
    if (pthread_create(&encoderThread, nullptr, EncoderThreadBody, nullptr) != 0) {
        runFlag.store(false, std::memory_order_release);
        poolSender.store(nullptr, std::memory_order_release);
        TraceLog(1, "encoder thread could not be started");
        return false;
    }
    pthread_setname_np(encoderThread, "zuvo-encoder");
    threadStarted = true;
    return true;
}

void EncoderThreadStop()
{
    poolSender.store(nullptr, std::memory_order_release);
    JoinThread();
    EmptyPool();
}

bool EncoderThreadRunning()
{
    return runFlag.load(std::memory_order_acquire);
}

bool EncoderThreadQueue(const int32_t* samples, int32_t count)
{
    if (!runFlag.load(std::memory_order_acquire) || count <= 0 || count > kInputSlotSamples)
        return false;
    const int32_t write = FreeInputSlot();
    if (write < 0)
        return false;
    memcpy(pool.samples[write], samples, size_t(count) * sizeof(int32_t));
    pool.length[write] = count;
    PublishInputSlot(write);
    return true;
}

bool EncoderThreadQueueSkip(int32_t inputFrames)
{
    if (!runFlag.load(std::memory_order_acquire) || inputFrames <= 0)
        return false;
    const int32_t write = FreeInputSlot();
    if (write < 0)
        return false;
    pool.samples[write][0] = inputFrames;
    pool.length[write] = kSkipSlot;
    PublishInputSlot(write);
    return true;
}

void EncoderThreadSetPacing(const EncoderThreadPacing* set)
{
    pacing.store(set, std::memory_order_release);
    if (threadStarted)
        sem_post(&wake);
}

void EncoderThreadWake()
{
    if (wakeMade.load(std::memory_order_acquire))
        sem_post(&wake);
}

uint32_t EncoderThreadDroppedBlocks()
{
    return droppedBlocks.load(std::memory_order_relaxed);
}

int32_t EncoderThreadPending()
{
    int32_t write = pool.writeIndex.load(std::memory_order_acquire);
    int32_t read = pool.readIndex.load(std::memory_order_acquire);
    return (write - read + kInputPoolSlots) % kInputPoolSlots;
}
