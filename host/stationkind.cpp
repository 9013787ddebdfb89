/*
 * Ties the host's station kinds to the engine's protocol codes: the static_assert stops the build
 * if any pair differs, so a phonebook number can be handed to engine calls unchanged. IsSipStation
 * forwards to the engine's IsSipProtocol.
 */
#include "host/stationkind.h"

#include "engine/base/protocolcode.h"

// The phonebook stores these numbers: the host's names are the engine's codes.
static_assert(StationIcecast == ProtocolIcecast && StationShoutcast == ProtocolShoutcast && StationRtp == ProtocolRtp
                  && StationUdp == ProtocolUdp && StationSip == ProtocolSip && StationMcReceive == ProtocolMcReceive
                  && StationMcSend == ProtocolMcSend && StationRelay == ProtocolRelay
                  && StationScRtp == ProtocolScRtp && StationAvSip == ProtocolAvSip
                  && StationAvRtp == ProtocolAvRtp && StationScAvRtp == ProtocolScAvRtp
                  && StationSrtTx == ProtocolSrtTx && StationSrtRx == ProtocolSrtRx,
              "the host's station kinds are the engine's protocol codes");

bool IsSipStation(int32_t protocol)
{
    return IsSipProtocol(protocol);
}
