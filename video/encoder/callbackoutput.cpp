/*
 * Turns the encoder's output calls into calls of one caller-given function. Open keeps the
 * callback in a new handle and SetParameters copies the timebase into it. Each write passes bytes
 * on and turns the callback's zero into -1, and CloseOutput frees the handle.
 */
#include "video/encoder/callbackoutput.h"

namespace {

struct CallbackHandle {
    int timebaseNum = 0;
    int timebaseDen = 0;
    EncodedVideoCallback callback = nullptr;
};

int Open(EncodedVideoCallback callback, OutputHandle* handle)
{
    // A null callback is refused here, so the writes never check it.
    if (!callback)
        return -1;
    CallbackHandle* h = new CallbackHandle;
    h->callback = callback;
    *handle = h;
    return 0;
}

int SetParameters(OutputHandle handle, const x264_param_t* parameters)
{
    CallbackHandle* h = static_cast<CallbackHandle*>(handle);
    h->timebaseNum = int(parameters->i_timebase_num);
    h->timebaseDen = int(parameters->i_timebase_den);
    return 0;
}

int WriteHeaders(OutputHandle handle, const x264_nal_t* nals)
{
    CallbackHandle* h = static_cast<CallbackHandle*>(handle);
    // SPS, PPS and SEI lie one after another in the encoder's buffer.
    int size = nals[0].i_payload + nals[1].i_payload + nals[2].i_payload;
    return h->callback(nals[0].p_payload, size, 0) ? size : -1;
}

int WriteFrame(OutputHandle handle, const uint8_t* payload, int size, const x264_picture_t* picture)
{
    CallbackHandle* h = static_cast<CallbackHandle*>(handle);
    // The picture's pts is the time the session handed in, in microseconds, so it reaches the
    // callback unchanged.
    return h->callback(payload, size, picture->i_pts) ? size : -1;
}

int CloseOutput(OutputHandle handle)
{
    delete static_cast<CallbackHandle*>(handle);
    return 0;
}

} // namespace

const OutputModule kCallbackOutput = {Open, SetParameters, WriteHeaders, WriteFrame, CloseOutput};
