#include "host/meterhost.h"

#include "engine/dsp/meters.h"

// The windows read the meter's indexes by the host's names for its scale.
static_assert(kLevelSilent == kMeterSilent && kLevelOverloadBit == kMeterOverloadBit,
              "the host's meter scale is the engine's");
