#include "host/links/trafficclass.h"

#include "host/links/linksocket.h"

namespace {
// DSCP code points of the classes.
constexpr int kDscpAudioVideo = 0x28; // class 64, and every class but 128
constexpr int kDscpVoice = 0x38;      // class 128
constexpr uint8_t kQosClassVoice = 128;
} // namespace

int DscpForQosClass(uint8_t qosClass)
{
    if (qosClass == 0)
        return 0;
    if (qosClass == kQosClassVoice)
        return kDscpVoice;
    return kDscpAudioVideo; // class 64 audio/video, and every other nonzero class
}

bool MarkSocket(LinkSocket& socket, uint8_t qosClass)
{
    return socket.SetTrafficClass(TrafficClassByte(DscpForQosClass(qosClass)));
}
