/*
 * Turns encoded access units back into pictures with libavcodec. Each unit's 4-byte
 * length-prefixed NAL units are split, rewritten as Annex B with 4-byte start codes, and sent as a
 * single packet that carries the unit's pts. Collect takes every frame the decoder has ready and
 * copies its three planes without row padding. After the last unit a null packet drains the frames
 * still held.
 */
#include "h264decode.h"

#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
}

namespace videotest {

bool SplitLengthPrefixed(const std::vector<uint8_t>& unit, std::vector<std::vector<uint8_t>>* nals)
{
    nals->clear();
    size_t at = 0;
    // One to three bytes left at the end stop the loop, and the final check then returns false.
    while (at + 4 <= unit.size()) {
        size_t length = (size_t(unit[at]) << 24) | (size_t(unit[at + 1]) << 16) | (size_t(unit[at + 2]) << 8)
                        | unit[at + 3];
        at += 4;
        // Comparing against the bytes that remain, rather than computing at + length, keeps a huge
        // length from overflowing.
        if (length > unit.size() - at)
            return false;
        nals->emplace_back(unit.begin() + at, unit.begin() + at + length);
        at += length;
    }
    // An empty unit gives true with no NAL units.
    return at == unit.size();
}

namespace {

void Collect(AVCodecContext* context, AVFrame* frame, std::vector<DecodedPicture>* pictures)
{
    // Keeps receiving until the decoder has no frame ready or has reached the end.
    while (avcodec_receive_frame(context, frame) == 0) {
        DecodedPicture d;
        d.pts = frame->pts;
        PlanarPicture& p = d.picture;
        p.width = frame->width;
        p.height = frame->height;
        // Copies w bytes from each row and drops the linesize padding, so the output rows are
        // tightly packed.
        auto copy = [](std::vector<uint8_t>& out, const uint8_t* plane, int stride, int w, int h) {
            out.resize(size_t(w) * h);
            for (int r = 0; r < h; ++r)
                memcpy(out.data() + size_t(r) * w, plane + size_t(r) * stride, size_t(w));
        };
        copy(p.y, frame->data[0], frame->linesize[0], p.width, p.height);
        // Chroma is taken at half the width and height, rounded down. A width of 5 gives 2 bytes a
        // row.
        copy(p.u, frame->data[1], frame->linesize[1], p.width / 2, p.height / 2);
        copy(p.v, frame->data[2], frame->linesize[2], p.width / 2, p.height / 2);
        pictures->push_back(std::move(d));
        // Unreferencing lets the same AVFrame be reused by the next receive.
        av_frame_unref(frame);
    }
}

} // namespace

bool DecodeH264(const std::vector<AccessUnit>& units, std::vector<DecodedPicture>* pictures)
{
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
    if (!codec)
        return false;
    AVCodecContext* context = avcodec_alloc_context3(codec);
    context->thread_count = 1;
    if (avcodec_open2(context, codec, nullptr) < 0) {
        avcodec_free_context(&context);
        return false;
    }
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    bool ok = true;
    for (const AccessUnit& unit : units) {
        std::vector<std::vector<uint8_t>> nals;
        if (!SplitLengthPrefixed(unit.bytes, &nals)) {
            ok = false;
            break;
        }
        std::vector<uint8_t> annexB;
        for (const std::vector<uint8_t>& nal : nals) {
            static const uint8_t kStart[4] = {0, 0, 0, 1};
            annexB.insert(annexB.end(), kStart, kStart + 4);
            annexB.insert(annexB.end(), nal.begin(), nal.end());
        }
        // av_new_packet allocates the payload together with libavcodec's input padding.
        if (av_new_packet(packet, int(annexB.size())) < 0) {
            ok = false;
            break;
        }
        memcpy(packet->data, annexB.data(), annexB.size());
        // The pts is passed through the decoder and comes back as the frame's pts.
        packet->pts = unit.pts;
        int sent = avcodec_send_packet(context, packet);
        // The packet is unreferenced once it has been sent, so the same AVPacket serves the next
        // unit.
        av_packet_unref(packet);
        if (sent < 0) {
            ok = false;
            break;
        }
        Collect(context, frame, pictures);
    }
    // Runs even after a failure, so frames already buffered are still returned, along with false.
    avcodec_send_packet(context, nullptr);
    Collect(context, frame, pictures);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&context);
    return ok;
}

} // namespace videotest
