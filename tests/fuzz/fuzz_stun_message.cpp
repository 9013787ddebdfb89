// STUN answers as a server (or anyone on the path) may send them: each
// datagram is read, and a message the reader accepts is written again and
// must read back.
#include "engine/signalling/stunmessage.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > size_t(kStunMaxMessageSize))
        return 0;
    StunMessage message;
    if (!StunReadMessage(data, int(size), &message))
        return 0;
    StunAddress mapped;
    StunMappedAddressOf(&message, &mapped);
    uint8_t wire[kStunMaxMessageSize];
    const int written = StunWriteMessage(&message, wire, int(sizeof wire), "password");
    StunMessage back;
    if (written > 0 && !StunReadMessage(wire, written, &back))
        std::abort();
    return 0;
}
