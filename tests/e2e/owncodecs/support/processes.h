// Programs and ports for the end-to-end tests of the engine's own codecs:
// the shared peer support under the names these tests use.
#pragma once
#include "peerprocess.h"
#include "tests/support/loopbackports.h"

#include <cstdint>

namespace owncodecs {

using ScratchFolder = e2e::ScratchDir;
using ChildProgram = e2e::Child;
using e2e::FileText;
using testsupport::FreeRtpPort;
using testsupport::FreeUdpPort;
using testsupport::UdpPortHold;

// True when some process has a UDP socket bound to the port now.
inline bool UdpPortBound(uint16_t port)
{
    return testsupport::WaitUdpPortBound(port, 0);
}

} // namespace owncodecs
