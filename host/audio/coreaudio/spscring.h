// A fixed-capacity single-producer single-consumer ring. The producer calls
// write/writable only, the consumer read/readable/discardAll only; indices are
// published with release and read with acquire, so whatever an element holds
// crosses with it. No allocation after construction.
#pragma once
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <utility>
#include <vector>

namespace coreaudio {

template <typename T>
class SpscRing {
public:
    explicit SpscRing(size_t capacity) : slots_(capacity + 1) {}

    size_t capacity() const { return slots_.size() - 1; }

    // Producer: how many elements fit now.
    size_t writable() const
    {
        const size_t w = write_.load(std::memory_order_relaxed);
        const size_t r = read_.load(std::memory_order_acquire);
        return capacity() - used(w, r);
    }
    // Producer: copies up to n elements in; returns how many went in.
    size_t write(const T* items, size_t n)
    {
        const size_t w = write_.load(std::memory_order_relaxed);
        const size_t r = read_.load(std::memory_order_acquire);
        n = std::min(n, capacity() - used(w, r));
        const size_t first = std::min(n, slots_.size() - w);
        std::copy(items, items + first, slots_.begin() + static_cast<std::ptrdiff_t>(w));
        std::copy(items + first, items + n, slots_.begin());
        write_.store((w + n) % slots_.size(), std::memory_order_release);
        return n;
    }

    // Consumer: how many elements wait.
    size_t readable() const
    {
        const size_t r = read_.load(std::memory_order_relaxed);
        const size_t w = write_.load(std::memory_order_acquire);
        return used(w, r);
    }
    // Consumer: moves up to n elements out; returns how many came.
    size_t read(T* items, size_t n)
    {
        const size_t r = read_.load(std::memory_order_relaxed);
        const size_t w = write_.load(std::memory_order_acquire);
        n = std::min(n, used(w, r));
        size_t pos = r;
        for (size_t i = 0; i < n; ++i) {
            items[i] = std::move(slots_[pos]);
            pos = next(pos);
        }
        read_.store(pos, std::memory_order_release);
        return n;
    }
    // Consumer: drops everything that waits now.
    void discardAll() { read_.store(write_.load(std::memory_order_acquire), std::memory_order_release); }

private:
    size_t used(size_t w, size_t r) const { return (w + slots_.size() - r) % slots_.size(); }
    size_t next(size_t i) const { return i + 1 == slots_.size() ? 0 : i + 1; }

    std::vector<T> slots_;
    std::atomic<size_t> write_{0};
    std::atomic<size_t> read_{0};
};

} // namespace coreaudio
