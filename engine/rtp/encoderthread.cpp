#include "engine/rtp/encoderthread.h"

#include "engine/base/codectable.h"
#include "engine/base/enginesettings.h"
#include "engine/base/trace.h"
#include "engine/rtp/sender.h"

#include <atomic>
#include <cerrno>
#include <cstring>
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
// Posted by the producer after each block it adds and by EncoderThreadStop;
// the encoder thread waits on it while the pool is empty. Its count may run
// ahead of the pool (a wake finds the block already taken): the thread then
// looks once more and waits again.
sem_t wake;
bool wakeMade = false; // GUI thread only
std::atomic<Sender*> poolSender{nullptr};
std::atomic<bool> runFlag{false};
std::atomic<uint32_t> droppedBlocks{0};
pthread_t encoderThread;
bool threadStarted = false; // GUI thread only

void* EncoderThreadBody(void*)
{
    while (runFlag.load(std::memory_order_acquire)) {
        int32_t read = pool.readIndex.load(std::memory_order_relaxed);
        while (read != pool.writeIndex.load(std::memory_order_acquire)) {
            if (!runFlag.load(std::memory_order_acquire))
                return nullptr;
            Sender* sender = poolSender.load(std::memory_order_acquire);
            if (!sender)
                break;
            if (pool.length[read] == sender->frameSize * sender->channels)
                EncodeFrame(sender, pool.samples[read]);
            read = (read + 1) % kInputPoolSlots;
            pool.readIndex.store(read, std::memory_order_release);
        }
        while (sem_wait(&wake) != 0 && errno == EINTR) {
        }
    }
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
    if (!wakeMade) {
        if (sem_init(&wake, 0, 0) != 0) {
            TraceLog(1, "encoder thread could not be started: no wake semaphore");
            return false;
        }
        wakeMade = true;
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
    const int32_t write = pool.writeIndex.load(std::memory_order_relaxed);
    const int32_t next = (write + 1) % kInputPoolSlots;
    if (next == pool.readIndex.load(std::memory_order_acquire)) {
        droppedBlocks.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    memcpy(pool.samples[write], samples, size_t(count) * sizeof(int32_t));
    pool.length[write] = count;
    pool.writeIndex.store(next, std::memory_order_release);
    sem_post(&wake);
    return true;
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
