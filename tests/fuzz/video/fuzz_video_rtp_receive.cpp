// Fuzzes what the video decoder host's receive thread does with datagrams
// (VideoDecoder::ReceiveRtp hands each to its H264RtpReceiver): the reorder
// store, the header walk (CSRCs, extension, padding), the FU-A
// reassembly and the STAP-A split.
//
// Input: datagrams as [length high, length low, bytes...]; each is copied
// into a buffer of exactly its length, so a read past it is caught.
#include "host/video/rtp/h264rtpreceiver.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {

size_t unitBytes = 0;

void CountUnit(void*, const uint8_t* unit, size_t length, int64_t, bool pictureEnd)
{
    // Touch every byte handed on.
    for (size_t i = 0; i < length; ++i)
        unitBytes += unit[i];
    unitBytes += pictureEnd;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    H264RtpReceiver receiver(CountUnit, nullptr);
    size_t at = 0;
    while (at + 2 <= size) {
        const size_t length = size_t(data[at]) << 8 | data[at + 1];
        at += 2;
        const size_t take = length < size - at ? length : size - at;
        std::unique_ptr<uint8_t[]> datagram(new uint8_t[take ? take : 1]);
        if (take)
            std::memcpy(datagram.get(), data + at, take);
        receiver.Receive(datagram.get(), take);
        at += take;
    }
    return 0;
}
