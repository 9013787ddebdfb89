// Our own decoding layer over libavcodec, used when the Media SDK dispatcher
// finds no implementation. Low delay and one thread, so each picture comes
// out of the call that brought its unit, as the Media SDK's complete-frame
// decoding gives it. Parameter sets alone give no picture but libavcodec
// keeps them for the slices that follow. Pictures leave packed as NV12;
// anything but 8-bit 4:2:0 is dropped with a trace.
//
// libavcodec is loaded when the first decoder is made, not with the
// program: its dependencies (GLib's object and I/O libraries among them)
// made the program abort now and then at exit, in GLib's thread keys,
// although no video was ever played.
#include "host/video/decoder/decodelayer.h"

#include "engine/base/trace.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
#include <libavutil/pixdesc.h>
#include <libavutil/version.h>
}

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <mutex>
#include <string>

namespace {

// The libavcodec and libavutil calls of the layer, looked up once.
struct AvCalls {
    const AVCodec* (*findDecoder)(enum AVCodecID);
    AVCodecContext* (*allocContext)(const AVCodec*);
    int (*open)(AVCodecContext*, const AVCodec*, AVDictionary**);
    void (*freeContext)(AVCodecContext**);
    int (*sendPacket)(AVCodecContext*, const AVPacket*);
    int (*receiveFrame)(AVCodecContext*, AVFrame*);
    AVPacket* (*packetAlloc)();
    void (*packetFree)(AVPacket**);
    void (*packetUnref)(AVPacket*);
    AVFrame* (*frameAlloc)();
    void (*frameFree)(AVFrame**);
    void (*frameUnref)(AVFrame*);
    void (*logSetCallback)(void (*)(void*, int, const char*, va_list));
    const char* (*pixelFormatName)(enum AVPixelFormat);
};

template <typename Function>
bool Find(void* library, const char* name, Function* function)
{
    *function = reinterpret_cast<Function>(dlsym(library, name));
    return *function != nullptr;
}

// Null when either library or a call is missing. The libraries stay loaded
// for the life of the process.
const AvCalls* LoadAvCalls()
{
    static AvCalls calls;
    static bool loaded = false;
    static std::once_flag once;
    std::call_once(once, [] {
        const std::string codecName = "libavcodec.so." + std::to_string(LIBAVCODEC_VERSION_MAJOR);
        const std::string utilName = "libavutil.so." + std::to_string(LIBAVUTIL_VERSION_MAJOR);
        void* util = dlopen(utilName.c_str(), RTLD_NOW | RTLD_LOCAL);
        void* codec = util ? dlopen(codecName.c_str(), RTLD_NOW | RTLD_LOCAL) : nullptr;
        if (!codec) {
            TraceLog(1, "video decoder: cannot load %s", codecName.c_str());
            return;
        }
        loaded = Find(codec, "avcodec_find_decoder", &calls.findDecoder) &&
                 Find(codec, "avcodec_alloc_context3", &calls.allocContext) &&
                 Find(codec, "avcodec_open2", &calls.open) &&
                 Find(codec, "avcodec_free_context", &calls.freeContext) &&
                 Find(codec, "avcodec_send_packet", &calls.sendPacket) &&
                 Find(codec, "avcodec_receive_frame", &calls.receiveFrame) &&
                 Find(codec, "av_packet_alloc", &calls.packetAlloc) &&
                 Find(codec, "av_packet_free", &calls.packetFree) &&
                 Find(codec, "av_packet_unref", &calls.packetUnref) &&
                 Find(util, "av_frame_alloc", &calls.frameAlloc) && Find(util, "av_frame_free", &calls.frameFree) &&
                 Find(util, "av_frame_unref", &calls.frameUnref) &&
                 Find(util, "av_log_set_callback", &calls.logSetCallback) &&
                 Find(util, "av_get_pix_fmt_name", &calls.pixelFormatName);
    });
    return loaded ? &calls : nullptr;
}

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
    AvCodecLayer(const AvCalls* av, AVCodecContext* context, AVPacket* packet, AVFrame* frame)
        : av_(av), context_(context), packet_(packet), frame_(frame)
    {
    }
    ~AvCodecLayer() override
    {
        av_->frameFree(&frame_);
        av_->packetFree(&packet_);
        av_->freeContext(&context_);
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
        const int sent = av_->sendPacket(context_, packet_);
        av_->packetUnref(packet_);
        if (sent < 0 && sent != AVERROR(EAGAIN))
            return false;
        bool got = false;
        // One picture per unit at low delay; any further one replaces it.
        while (av_->receiveFrame(context_, frame_) == 0) {
            got = Pack(time, out) || got;
            av_->frameUnref(frame_);
        }
        return got;
    }

private:
    bool Pack(int64_t unitTime, Nv12Picture* out)
    {
        const AVPixelFormat format = AVPixelFormat(frame_->format);
        if (format != AV_PIX_FMT_YUV420P && format != AV_PIX_FMT_YUVJ420P) {
            const char* name = av_->pixelFormatName(format);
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
        for (int row = 0; row < (height + 1) / 2; ++row, to += 2 * chromaWidth) {
            const uint8_t* __restrict u = frame_->data[1] + ptrdiff_t(row) * frame_->linesize[1];
            const uint8_t* __restrict v = frame_->data[2] + ptrdiff_t(row) * frame_->linesize[2];
            uint8_t* __restrict pair = to;
            for (int x = 0; x < chromaWidth; ++x) {
                pair[2 * x] = u[x];
                pair[2 * x + 1] = v[x];
            }
        }
        return true;
    }

    const AvCalls* av_;
    AVCodecContext* context_;
    AVPacket* packet_;
    AVFrame* frame_;
    std::vector<uint8_t> padded_;
};

} // namespace

std::unique_ptr<H264DecodeLayer> OpenLibAvCodecLayer()
{
    const AvCalls* av = LoadAvCalls();
    if (!av)
        return nullptr;
    static std::once_flag logOnce;
    std::call_once(logOnce, [av] { av->logSetCallback(LogToTrace); });
    const AVCodec* codec = av->findDecoder(AV_CODEC_ID_H264);
    if (!codec)
        return nullptr;
    AVCodecContext* context = av->allocContext(codec);
    AVPacket* packet = av->packetAlloc();
    AVFrame* frame = av->frameAlloc();
    if (context) {
        context->thread_count = 1;
        context->flags |= AV_CODEC_FLAG_LOW_DELAY;
    }
    if (!context || !packet || !frame || av->open(context, codec, nullptr) < 0) {
        av->frameFree(&frame);
        av->packetFree(&packet);
        av->freeContext(&context);
        return nullptr;
    }
    return std::unique_ptr<H264DecodeLayer>(new AvCodecLayer(av, context, packet, frame));
}
