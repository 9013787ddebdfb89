#include "host/video/videodecoder.h"

VideoDecoder::VideoDecoder(int port, const QString& outputDevice) : port_(port), outputDevice_(outputDevice) {}

VideoDecoder::~VideoDecoder() = default;

void VideoDecoder::Control(int what, int* value)
{
    if (!value)
        return;
    if (what == 0)
        delayMs_.store(*value); // nothing decodes yet, so the delay takes effect as asked
    else if (what == 1)
        stored_.store(*value);
}

void VideoDecoder::SetPreview(DecoderPreviewIF* sink)
{
    preview_.store(sink);
}
