// The engine session's gate in front of the engine. The audio slots (device threads),
// the datagram loop's read and the video encoder's output hook enter it
// before they touch the engine handle or the settings record; the GUI thread
// closes it and waits until nobody is inside before it makes, rebuilds or
// ends the engine, and opens it again afterwards while an engine runs.
//
// An entrant never waits: a closed gate means "no engine" for it (silence,
// dropped input, dropped datagram). Only the GUI thread waits, and only for
// entrants already inside, whose engine calls are short and never block.
//
// Threads: Enter/Leave on any thread; Close/Reopen on the GUI thread only.
#pragma once
#include <atomic>
#include <cstdint>

class EngineGate {
public:
    // True when the gate is open; then Leave must follow.
    bool Enter()
    {
        // Sequentially consistent on both sides: either the closer sees this
        // entrant in inFlight_, or the entrant sees the gate closed.
        inFlight_.fetch_add(1, std::memory_order_seq_cst);
        if (open_.load(std::memory_order_seq_cst))
            return true;
        inFlight_.fetch_sub(1, std::memory_order_seq_cst);
        return false;
    }
    void Leave() { inFlight_.fetch_sub(1, std::memory_order_seq_cst); }

    // GUI thread. Closes and drains; closes nest (a rebuild inside a rebuild),
    // and only the outermost Reopen opens again.
    void Close();
    // GUI thread. Ends one Close; the gate opens when it was the outermost
    // and `engineRuns` says there is an engine to let the entrants into.
    void Reopen(bool engineRuns);

    bool IsOpen() const { return open_.load(std::memory_order_seq_cst) != 0; }
    // GUI thread: nonzero while a Close is in force.
    int CloseDepth() const { return closeDepth_; }

private:
    std::atomic<int32_t> open_{0};
    std::atomic<int32_t> inFlight_{0};
    int closeDepth_ = 0; // GUI thread only
};

// One pass of an entrant: Enter in the constructor, Leave at the end of scope.
class EngineGateScope {
public:
    explicit EngineGateScope(EngineGate& gate) : gate_(gate), inside_(gate.Enter()) {}
    ~EngineGateScope()
    {
        if (inside_)
            gate_.Leave();
    }
    EngineGateScope(const EngineGateScope&) = delete;
    EngineGateScope& operator=(const EngineGateScope&) = delete;
    explicit operator bool() const { return inside_; }

private:
    EngineGate& gate_;
    bool inside_;
};

// GUI thread: the gate stays closed for the lifetime of this object, and
// opens at its end when the engine cell then holds an engine.
template <typename Cell>
class EngineGateClosed {
public:
    EngineGateClosed(EngineGate& gate, Cell* const& engine) : gate_(gate), engine_(engine) { gate_.Close(); }
    ~EngineGateClosed() { gate_.Reopen(engine_ != nullptr); }
    EngineGateClosed(const EngineGateClosed&) = delete;
    EngineGateClosed& operator=(const EngineGateClosed&) = delete;

private:
    EngineGate& gate_;
    Cell* const& engine_;
};
