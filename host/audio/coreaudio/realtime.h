// Real-time scheduling for the calling thread where the system permits it.
#pragma once

namespace coreaudio {

// Asks for first-in-first-out real-time scheduling at a modest priority (held
// below the process's real-time limit when one is set). False when the
// system refuses; the thread then keeps its normal scheduling.
bool RequestRealtimeScheduling();

} // namespace coreaudio
