// Our own decoding layer over libavcodec, used when the Media SDK dispatcher
// finds no implementation. Low delay and one thread, so each picture comes
// out of the call that brought its unit, as the Media SDK's complete-frame
// decoding gives it. Parameter sets alone give no picture but libavcodec
// keeps them for the slices that follow. Pictures leave packed as NV12;
// anything but 8-bit 4:2:0 is dropped with a trace.
#include "video/decoder/decodelayer.h"

#include "engine/base/trace.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
#include <libavutil/pixdesc.h>
}

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

// libavcodec's messages go to the trace: its errors as connection-level
// events, the rest as per-packet detail.
void LogToTrace(void*, int level, const char* format, va_list args)
{
    if (level > AV_LOG_INFO)
        return;
    char line[512];
    vsnprintf(line, sizeof line, format, args);
    TraceLog(level <= AV_LOG_ERROR ? 2 : 3, "libavcodec: %s", line);
}

class AvCodecLayer : public H264DecodeLayer {
public:
    AvCodecLayer(AVCodecContext* context, AVPacket* packet, AVFrame* frame)
        : context_(context), packet_(packet), frame_(frame)
    {
    }
    ~AvCodecLayer() override
    {
        av_frame_free(&frame_);
        av_packet_free(&packet_);
        avcodec_free_context(&context_);
    }
    Kind Which() const override { return LibAvCodec; }

    bool Decode(const uint8_t* annexB, size_t length, int64_t time, Nv12Picture* out) override
    {
        if (length == 0 || length > size_t(INT32_MAX) - AV_INPUT_BUFFER_PADDING_SIZE)
            return false;
        // libavcodec reads up to the padding past a packet's end.
        padded_.resize(length + AV_INPUT_BUFFER_PADDING_SIZE);
        std::memcpy(padded_.data(), annexB, length);
        std::memset(padded_.data() + length, 0, AV_INPUT_BUFFER_PADDING_SIZE);
        packet_->data = padded_.data();
        packet_->size = int(length);
        packet_->pts = time;
        packet_->dts = time;
        const int sent = avcodec_send_packet(context_, packet_);
        av_packet_unref(packet_);
        if (sent < 0 && sent != AVERROR(EAGAIN))
            return false;
        bool got = false;
        // One picture per unit at low delay; any further one replaces it.
        while (avcodec_receive_frame(context_, frame_) == 0) {
            got = Pack(time, out) || got;
            av_frame_unref(frame_);
        }
        return got;
    }

private:
    bool Pack(int64_t unitTime, Nv12Picture* out)
    {
        const AVPixelFormat format = AVPixelFormat(frame_->format);
        if (format != AV_PIX_FMT_YUV420P && format != AV_PIX_FMT_YUVJ420P) {
            const char* name = av_get_pix_fmt_name(format);
            TraceLog(1, "video decoder: dropped a picture in %s (only 8-bit 4:2:0 is shown)", name ? name : "?");
            return false;
        }
        const int width = frame_->width;
        const int height = frame_->height;
        if (width <= 0 || height <= 0)
            return false;
        out->width = width;
        out->height = height;
        out->time = frame_->pts != AV_NOPTS_VALUE ? frame_->pts : unitTime;
        out->bytes.resize(Nv12Picture::SizeFor(width, height));
        uint8_t* to = out->bytes.data();
        for (int row = 0; row < height; ++row, to += width)
            std::memcpy(to, frame_->data[0] + ptrdiff_t(row) * frame_->linesize[0], size_t(width));
        const int chromaWidth = (width + 1) / 2;
        for (int row = 0; row < (height + 1) / 2; ++row) {
            const uint8_t* u = frame_->data[1] + ptrdiff_t(row) * frame_->linesize[1];
            const uint8_t* v = frame_->data[2] + ptrdiff_t(row) * frame_->linesize[2];
            for (int x = 0; x < chromaWidth; ++x) {
                *to++ = u[x];
                *to++ = v[x];
            }
        }
        return true;
    }

    AVCodecContext* context_;
    AVPacket* packet_;
    AVFrame* frame_;
    std::vector<uint8_t> padded_;
};

} // namespace

std::unique_ptr<H264DecodeLayer> OpenLibAvCodecLayer()
{
    static std::once_flag logOnce;
    std::call_once(logOnce, [] { av_log_set_callback(LogToTrace); });
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
    if (!codec)
        return nullptr;
    AVCodecContext* context = avcodec_alloc_context3(codec);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    if (context) {
        context->thread_count = 1;
        context->flags |= AV_CODEC_FLAG_LOW_DELAY;
    }
    if (!context || !packet || !frame || avcodec_open2(context, codec, nullptr) < 0) {
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&context);
        return nullptr;
    }
    return std::unique_ptr<H264DecodeLayer>(new AvCodecLayer(context, packet, frame));
}
