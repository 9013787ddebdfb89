/*
 * Keeps the accepted pixel formats as a bitmask built at compile time from the enum values, and
 * tests a format by its bit.
 */
#include "video/acceptedformats.h"

#include <cstdint>

namespace {
// One bit per QVideoFrame::PixelFormat value 0 ... 31.
constexpr uint32_t Bit(QVideoFrame::PixelFormat format)
{
    return uint32_t(1) << unsigned(format);
}
constexpr uint32_t kAccepted = Bit(QVideoFrame::Format_Invalid) | Bit(QVideoFrame::Format_ARGB32) |
                               Bit(QVideoFrame::Format_RGB32) | Bit(QVideoFrame::Format_YUV420P) |
                               Bit(QVideoFrame::Format_UYVY) | Bit(QVideoFrame::Format_YUYV) |
                               Bit(QVideoFrame::Format_NV12) | Bit(QVideoFrame::Format_NV21) |
                               Bit(QVideoFrame::Format_Jpeg);
} // namespace

bool isAcceptedPixelFormat(QVideoFrame::PixelFormat format)
{
    const int value = int(format);
    // The range check runs before the shift, so a negative value or one past the range is refused
    // instead of being shifted.
    return value >= 0 && value <= 30 && (kAccepted & (uint32_t(1) << value)) != 0;
}
