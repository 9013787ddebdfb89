/*
 * Encodes made-up pictures with libx264 into access units, each kept three ways: the encoder's
 * Annex B bytes, the NAL units split from them, and those units again with 4-byte big-endian
 * length prefixes. SplitAnnexB finds start codes and trims padding, LengthPrefixed rebuilds the
 * prefixed form, and EncodeX264 sets up the encoder, feeds it generated pictures, drains frames it
 * still holds and gathers every result through one lambda.
 */
#include "x264units.h"

#include <cstring>

extern "C" {
#include <x264.h>
}

namespace mp4test {

std::vector<std::vector<uint8_t>> SplitAnnexB(const uint8_t* data, size_t length)
{
    std::vector<std::vector<uint8_t>> nals;
    size_t at = 0;
    // Gives the length of a start code at i (3 or 4 bytes) or 0; the 4-byte form fails the 3-byte
    // test at its first byte, so its full length is found.
    auto startCodeAt = [&](size_t i) -> size_t {
        if (i + 3 <= length && data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 1)
            return 3;
        if (i + 4 <= length && data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 0 && data[i + 3] == 1)
            return 4;
        return 0;
    };
    // Bytes before the first start code are skipped.
    while (at < length && startCodeAt(at) == 0)
        ++at;
    while (at < length) {
        at += startCodeAt(at);
        size_t end = at;
        while (end < length && startCodeAt(end) == 0)
            ++end;
        // Trailing zero bytes before the next start code belong to no unit.
        size_t last = end;
        // Zeros are trimmed only when another start code follows; the last unit keeps its trailing
        // bytes, and a unit of zeros alone is dropped.
        while (last > at && data[last - 1] == 0 && end < length)
            --last;
        if (last > at)
            nals.emplace_back(data + at, data + last);
        at = end;
    }
    return nals;
}

std::vector<uint8_t> LengthPrefixed(const std::vector<std::vector<uint8_t>>& nals)
{
    std::vector<uint8_t> out;
    for (const std::vector<uint8_t>& nal : nals) {
        uint32_t n = uint32_t(nal.size());
        // Sizes are written as 32-bit big-endian lengths.
        uint8_t length[4] = {uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)};
        out.insert(out.end(), length, length + 4);
        out.insert(out.end(), nal.begin(), nal.end());
    }
    return out;
}

std::vector<AccessUnit> EncodeX264(const EncodeSettings& s)
{
    std::vector<AccessUnit> units;
    x264_param_t param;
    if (x264_param_default_preset(&param, "ultrafast", "zerolatency") < 0)
        return units;
    param.i_threads = 1;             // one slice per picture
    param.b_sliced_threads = 0;
    param.i_width = s.width;
    param.i_height = s.height;
    param.i_csp = X264_CSP_I420;
    param.i_fps_num = uint32_t(s.framesPerSecond);
    param.i_fps_den = 1;
    // Equal minimum and maximum fix the IDR spacing: 25 at 25 fps gives one each second.
    param.i_keyint_max = s.keyframeInterval;
    param.i_keyint_min = s.keyframeInterval;
    param.i_scenecut_threshold = 0;  // IDR pictures only where the interval says
    // Repeated headers put parameter sets before every keyframe, and Annex B output gives the
    // start codes SplitAnnexB looks for.
    param.b_repeat_headers = 1;
    param.b_annexb = 1;
    param.i_log_level = X264_LOG_NONE;
    // A constant quantizer keeps the output the same from run to run.
    param.rc.i_rc_method = X264_RC_CQP;
    param.rc.i_qp_constant = s.quantizer;
    if (x264_param_apply_profile(&param, "baseline") < 0)
        return units;
    x264_t* encoder = x264_encoder_open(&param);
    if (!encoder)
        return units;
    x264_picture_t picture;
    if (x264_picture_alloc(&picture, X264_CSP_I420, s.width, s.height) < 0) {
        x264_encoder_close(encoder);
        return units;
    }
    x264_picture_t out;
    // A fixed seed makes the noise pictures the same on every run.
    uint32_t seed = 12345;
    // A call that returns no NAL units adds no access unit; the keyframe flag comes from the
    // output picture, not the input.
    auto collect = [&](x264_nal_t* nal, int count, const x264_picture_t& result) {
        if (count <= 0)
            return;
        AccessUnit unit;
        unit.keyframe = result.b_keyframe != 0;
        for (int i = 0; i < count; ++i) {
            const uint8_t* p = nal[i].p_payload;
            size_t n = size_t(nal[i].i_payload);
            unit.annexB.insert(unit.annexB.end(), p, p + n);
            for (std::vector<uint8_t>& one : SplitAnnexB(p, n))
                unit.nals.push_back(std::move(one));
        }
        unit.bytes = LengthPrefixed(unit.nals);
        units.push_back(std::move(unit));
    };
    for (int frame = 0; frame < s.frames; ++frame) {
        // A diagonal gradient that moves, so every picture differs.
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x)
                picture.img.plane[0][y * picture.img.i_stride[0] + x] =
                    s.noise ? uint8_t((seed = seed * 1664525u + 1013904223u) >> 24) : uint8_t(x + y + frame * 3);
        for (int plane = 1; plane < 3; ++plane)
            for (int y = 0; y < s.height / 2; ++y)
                std::memset(picture.img.plane[plane] + y * picture.img.i_stride[plane], 128 + plane * 10 + frame % 7,
                            size_t(s.width / 2));
        picture.i_pts = frame;
        x264_nal_t* nal = nullptr;
        int count = 0;
        // An encode error stops feeding; the units gathered so far are still returned, so callers
        // check the count.
        if (x264_encoder_encode(encoder, &nal, &count, &picture, &out) < 0)
            break;
        collect(nal, count, out);
    }
    // A null picture asks the encoder for frames it still holds, until none are left.
    while (x264_encoder_delayed_frames(encoder) > 0) {
        x264_nal_t* nal = nullptr;
        int count = 0;
        if (x264_encoder_encode(encoder, &nal, &count, nullptr, &out) < 0)
            break;
        collect(nal, count, out);
    }
    x264_picture_clean(&picture);
    x264_encoder_close(encoder);
    return units;
}

} // namespace mp4test
