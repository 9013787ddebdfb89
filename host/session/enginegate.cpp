#include "host/session/enginegate.h"

#include <chrono>
#include <thread>

void EngineGate::Close()
{
    if (closeDepth_++ > 0)
        return;
    open_.store(0, std::memory_order_seq_cst);
    // Entrants inside finish one short engine call (a device block, one
    // datagram, one encoded picture); none of them waits on this thread.
    for (int spins = 0; inFlight_.load(std::memory_order_seq_cst) != 0; ++spins) {
        if (spins < 1000)
            std::this_thread::yield();
        else
            std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
}

void EngineGate::Reopen(bool engineRuns)
{
    if (closeDepth_ > 0 && --closeDepth_ > 0)
        return;
    open_.store(engineRuns ? 1 : 0, std::memory_order_seq_cst);
}
