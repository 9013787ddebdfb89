// Where the card layer's objects come from. A backend makes the device
// iterator for a class and interface id, as the card's driver would.
//
// Two backends exist: "none", the default, which finds no driver (every
// machine without one, and this program's only backend for now); and the
// virtual card of decklinkvirtual.h, which only tests and benchmarks link
// and install with SetDeckLinkBackend. No setting or window reaches it.
//
// Threads: SetDeckLinkBackend before any card object exists; the rest on
// any thread.
#pragma once
#include "video/decklink/decklinkapi.h"

class DeckLinkBackend {
public:
    virtual ~DeckLinkBackend() = default;
    // kOk with the object in *out, or a failure code with *out null.
    virtual decklink::HResult CreateInstance(const decklink::Guid& classId, const decklink::Guid& interfaceId,
                                             void** out) = 0;
};

// The installed backend ("none" unless a test installed another).
DeckLinkBackend& CurrentDeckLinkBackend();
// Installs a backend (not owned; it outlives every card object it made);
// null restores "none".
void SetDeckLinkBackend(DeckLinkBackend* backend);
