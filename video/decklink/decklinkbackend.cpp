/*
 * Holds the installed backend in an atomic pointer; when none is installed, a static backend that
 * fails every CreateInstance is answered instead.
 */
#include "video/decklink/decklinkbackend.h"

#include <atomic>

namespace {

// No driver on this machine: no class can be made.
class NoDeckLinkBackend : public DeckLinkBackend {
public:
    decklink::HResult CreateInstance(const decklink::Guid&, const decklink::Guid&, void** out) override
    {
        if (out)
            *out = nullptr;
        return decklink::kFail;
    }
};

NoDeckLinkBackend noBackend;
std::atomic<DeckLinkBackend*> installed{nullptr};

} // namespace

DeckLinkBackend& CurrentDeckLinkBackend()
{
    // Acquire pairs with the release store below, so a backend installed on another thread is seen
    // fully built.
    DeckLinkBackend* backend = installed.load(std::memory_order_acquire);
    return backend ? *backend : noBackend;
}

void SetDeckLinkBackend(DeckLinkBackend* backend)
{
    installed.store(backend, std::memory_order_release);
}
