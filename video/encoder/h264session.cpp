/*
 * Drives one libx264 encoder for the whole process through a single static Session that every
 * function shares. EncoderSetPreset and EncoderSetOption shape the parameters first. EncoderOpen
 * then adds rate control, opens the buffer input to check the picture format, copies the input's
 * description into the parameters, fits references to the level, opens the callback output and
 * starts the encoder. Each EncoderEncodeFrame points the input at the caller's buffer, encodes one
 * picture and passes any output on. EncoderFlush drains and closes the encoder and the output, and
 * a sticky failure flag records any failed step.
 */
#include "video/encoder/h264session.h"

#include "video/encoder/bufferinput.h"
#include "video/encoder/encoderlog.h"

#include <chrono>
#include <cmath>
#include <cstring>

namespace {

// State kept between calls. The three dts fields feed the duration computed at flush, and failure
// is reset only by EncoderStart.
struct Session {
    x264_param_t parameters;
    x264_t* encoder = nullptr;
    const InputModule* input = nullptr;
    InputHandle inputHandle = nullptr;
    InputPicture picture;
    const OutputModule* output = nullptr;
    OutputHandle outputHandle = nullptr;
    int framesRead = 0;
    int framesWritten = 0;
    int64_t bytesWritten = 0;
    int64_t lastDts = 0, firstDts = 0, previousDts = 0;
    int failure = 0;
    int logLevel = -1;
    std::chrono::steady_clock::time_point startTime, endTime;
    double durationSeconds = 0;
};

Session session;

// Euclid's algorithm: 50 and 30 step through 30,20 and 20,10 to 10,0 and answer 10; with b 0 it
// answers a unchanged.
uint32_t GreatestCommonDivisor(uint32_t a, uint32_t b)
{
    while (b) {
        uint32_t rest = a % b;
        a = b;
        b = rest;
    }
    return a;
}

void ReduceFraction(uint32_t* numerator, uint32_t* denominator)
{
    uint32_t divisor = GreatestCommonDivisor(*numerator, *denominator);
    // A divisor of 0 (both parts zero) or 1 leaves the fraction as it is; 1250/100 becomes 25/2.
    if (divisor > 1) {
        *numerator /= divisor;
        *denominator /= divisor;
    }
}

void ForgetOutput()
{
    // The handle decides, not the module: the module is set even when its open failed.
    if (session.outputHandle)
        session.output->close(session.outputHandle);
    session.outputHandle = nullptr;
}

void ForgetInput()
{
    if (session.input) {
        // pictureClean runs whenever a module is set, even when no handle exists, so the picture
        // is cleared either way.
        session.input->pictureClean(&session.picture, session.inputHandle);
        if (session.inputHandle)
            session.input->close(session.inputHandle);
    }
    session.inputHandle = nullptr;
}

// Hands one result of the encoder to the output; sets the failure flag when
// it was not taken.
void WriteEncoded(const x264_nal_t* nals, int size, const x264_picture_t* out)
{
    // previousDts takes the old value before the write, so after several units it holds the
    // second-to-last dts.
    session.previousDts = session.lastDts;
    session.lastDts = out->i_dts;
    int written = session.output->writeFrame(session.outputHandle, nals[0].p_payload, size, out);
    if (written < 0) {
        session.failure = -1;
        return;
    }
    // On the first accepted unit, all three dts fields start from its dts, giving the duration
    // formula one common base.
    if (session.framesWritten == 0)
        session.firstDts = session.previousDts = session.lastDts;
    session.bytesWritten += written;
    ++session.framesWritten;
}

// Frame rate, keyframe distance and rate control as the camera path asks for
// them; a zero keeps what the preset and options set.
void SetRateControl(x264_param_t& p, float framesPerSecond, int bitrateKbit, int keyframeMs, int vbvKbit)
{
    if (framesPerSecond != 0) {
        // Rates within 0.01 of a whole number become n/1, so 25.004 gives 25/1. Others are scaled
        // to hundredths: 12.5 gives 1250/100, which is reduced to 25/2 once the input opens.
        float whole = std::trunc(framesPerSecond);
        if (std::fabs(framesPerSecond - whole) < 0.01f) {
            p.i_fps_num = uint32_t(whole);
            p.i_fps_den = 1;
        } else {
            p.i_fps_num = uint32_t(framesPerSecond * 100);
            p.i_fps_den = 100;
        }
    }
    if (keyframeMs != 0)
        p.i_keyint_max = int(float(keyframeMs) * framesPerSecond / 1000.0f);
    if (bitrateKbit != 0) {
        p.rc.i_bitrate = bitrateKbit;
        p.rc.i_rc_method = X264_RC_ABR;
    } else {
        // Without a bitrate, rate factor 20 replaces whatever rate control the preset chose.
        p.rc.i_rc_method = X264_RC_CRF;
        p.rc.f_rf_constant = 20.0f;
    }
    if (vbvKbit != 0)
        p.rc.i_vbv_buffer_size = vbvKbit;
}

// Opens the session's input for the pictures and their picture; on failure the
// session is marked failed and holds no input. info comes back as the
// input describes the stream, fractions in lowest terms.
bool OpenInput(const x264_param_t& p, VideoInfo& info, int width, int height, int colourSpace)
{
    // Eight bits per sample, always: the camera path hands in 8-bit pictures.
    InputOptions options;
    options.bitDepth = 8;
    info.csp = colourSpace;
    info.fpsNum = p.i_fps_num;
    info.fpsDen = p.i_fps_den;
    info.fullRange = 1;
    info.width = width;
    info.height = height;
    info.interlaced = p.b_interlaced;
    info.frameCount = 0;
    // The sample aspect ratio is copied only when both parts are positive; otherwise the info
    // keeps 0 and 0.
    if (p.vui.i_sar_width > 0 && p.vui.i_sar_height > 0) {
        info.sarWidth = uint32_t(p.vui.i_sar_width);
        info.sarHeight = uint32_t(p.vui.i_sar_height);
    }
    info.topFieldFirst = p.b_tff;
    info.threadSafe = 1;
    // The timebase is set to the frame period only when the parameters do not mark the input as
    // variable-rate; otherwise it stays 0.
    if (!p.b_vfr_input) {
        info.timebaseNum = info.fpsDen;
        info.timebaseDen = info.fpsNum;
    }
    info.variableFrameRate = 0;

    // The input checks size, colour space and depth here and logs its own reason for a refusal.
    if (session.input->open(nullptr, &session.inputHandle, &info, &options) != 0) {
        session.inputHandle = nullptr;
        session.failure = -1;
        return false;
    }
    // The fractions go back into the parameters in lowest terms, so a 1250/100 rate becomes 25/2.
    if (info.sarWidth && info.sarHeight)
        ReduceFraction(&info.sarWidth, &info.sarHeight);
    if (info.fpsNum && info.fpsDen)
        ReduceFraction(&info.fpsNum, &info.fpsDen);
    // Here a handle exists, so ForgetInput closes it; the failure path above had none to close.
    if (session.input->pictureAlloc(&session.picture, session.inputHandle, info.csp, info.width, info.height) != 0) {
        EncoderLog("buffer", 0, "need colorspace \n");
        ForgetInput();
        session.failure = -1;
        return false;
    }
    return true;
}

// The stream's parameters as the input describes it.
void TakeInputInfo(x264_param_t& p, const VideoInfo& info)
{
    p.b_vfr_input = info.variableFrameRate;
    p.i_fps_num = info.fpsNum;
    p.i_fps_den = info.fpsDen;
    p.i_timebase_num = info.timebaseNum;
    p.i_timebase_den = info.timebaseDen;
    p.vui.i_sar_width = int(info.sarWidth);
    p.vui.i_sar_height = int(info.sarHeight);
    p.i_height = info.height;
    p.i_width = info.width;
    // The stream's colour space carries no flags; the flip travels with each picture.
    p.i_csp = info.csp & X264_CSP_MASK;
    // Only an unset range (-1) is decided here. RGB layouts are full range, and the others take
    // the info's value, which OpenInput set to 1.
    if (p.vui.b_fullrange == -1) {
        int base = info.csp & X264_CSP_MASK;
        bool rgb = base == X264_CSP_BGR || base == X264_CSP_BGRA || base == X264_CSP_RGB;
        p.vui.b_fullrange = rgb ? 1 : info.fullRange;
    }
    p.i_frame_total = 0;
}

// A level asked for bounds the reference pictures by its picture buffer.
void FitReferencesToLevel(x264_param_t& p)
{
    if (p.i_level_idc <= 0)
        return;
    // The picture size in 16x16 macroblocks, rounded up: 1920x1080 gives 120*68 = 8160.
    int macroblocks = ((p.i_width + 15) / 16) * ((p.i_height + 15) / 16);
    for (const x264_level_t* level = x264_levels; level->level_idc; ++level) {
        if (level->level_idc != p.i_level_idc)
            continue;
        // References drop one at a time until their product with the macroblock count fits the
        // level's dpb, never below 1. A level missing from the zero-ended table changes nothing.
        while (macroblocks * p.i_frame_reference > level->dpb && p.i_frame_reference > 1)
            --p.i_frame_reference;
        break;
    }
}

// Opens the callback output; on failure the session is marked failed and
// holds neither output nor input.
bool OpenOutput(x264_param_t& p, EncodedVideoCallback output)
{
    // SPS and PPS travel in front of every keyframe, behind lengths: no
    // separate header unit is ever written.
    p.b_repeat_headers = 1;
    // Units behind lengths, with no Annex B start codes, match the callback's format.
    p.b_annexb = 0;
    if (session.output->open(output, &session.outputHandle) != 0) {
        EncoderLog("x264", 0, "no output callback\n");
        session.outputHandle = nullptr;
        ForgetInput();
        session.failure = -1;
        return false;
    }
    // The output copies the timebase from p, so this call must follow TakeInputInfo.
    if (session.output->setParameters(session.outputHandle, &p) != 0) {
        EncoderLog("x264", 0, "can't set outfile param\n");
        ForgetOutput();
        ForgetInput();
        session.failure = -1;
        return false;
    }
    return true;
}

} // namespace

int EncoderSetPreset(const char* preset, const char* tune)
{
    // libx264 needs no threading set-up of its own on this platform.
    x264_param_cleanup(&session.parameters);
    // Any negative libx264 result becomes -1, for example an unknown preset or tune name.
    return x264_param_default_preset(&session.parameters, preset, tune) < 0 ? -1 : 0;
}

int EncoderSetOption(const char* name, const char* value)
{
    return x264_param_parse(&session.parameters, name, value);
}

int EncoderOpen(float framesPerSecond, int width, int height, int colourSpace, int bitrateKbit, int keyframeMs,
                int vbvKbit, int logLevel, EncodedVideoCallback output)
{
    x264_param_t& p = session.parameters;
    p.i_log_level = logLevel;
    session.logLevel = logLevel;
    // The threshold is set before the input opens, so the input's messages already follow
    // logLevel.
    EncoderSetLogThreshold(logLevel);
    SetRateControl(p, framesPerSecond, bitrateKbit, keyframeMs, vbvKbit);
    p.i_bitdepth = 8;
    session.input = &kBufferInput;
    session.output = &kCallbackOutput;
    VideoInfo info;
    // The order matters. The input fills info before TakeInputInfo copies it, FitReferencesToLevel
    // needs the size that copy sets, and the output records the final timebase.
    if (!OpenInput(p, info, width, height, colourSpace))
        return -1;
    TakeInputInfo(p, info);
    FitReferencesToLevel(p);
    if (!OpenOutput(p, output))
        return -1;
    // EncoderStart has already cleaned up its own encoder, so only the input and output opened
    // here need undoing.
    if (EncoderStart() != 0) {
        ForgetOutput();
        ForgetInput();
        return -1;
    }
    return 0;
}

int EncoderStart()
{
    // Counters and the flag restart on every start, so a failure from an earlier stream does not
    // carry over.
    session.framesRead = 0;
    session.framesWritten = 0;
    session.bytesWritten = 0;
    session.lastDts = session.firstDts = session.previousDts = 0;
    session.failure = 0;
    session.encoder = x264_encoder_open(&session.parameters);
    if (!session.encoder) {
        EncoderLog("x264", 0, "x264_encoder_open failed\n");
        session.failure = -1;
        return -1;
    }
    x264_param_t effective;
    x264_encoder_parameters(session.encoder, &effective);
    session.startTime = std::chrono::steady_clock::now();
    long long ticksPerFrame = 0;
    // Ticks per frame are timebase_den*fps_den/timebase_num/fps_num in integer division. At 25/1
    // fps with timebase 1/25 this gives 25*1/1/25 = 1; a result below 1 closes the encoder again.
    if (effective.i_timebase_num && effective.i_fps_num)
        ticksPerFrame = (long long)effective.i_timebase_den * effective.i_fps_den / effective.i_timebase_num
                        / effective.i_fps_num;
    if (ticksPerFrame < 1) {
        EncoderLog("x264", 0, "ticks_per_frame invalid: %lld\n", ticksPerFrame);
        x264_encoder_close(session.encoder);
        session.encoder = nullptr;
        session.failure = -1;
        return -1;
    }
    return session.failure;
}

int EncoderEncodeFrame(const uint8_t* buffer, int64_t ptsMicroseconds)
{
    if (!session.encoder) {
        session.failure = -1;
        return 1;
    }
    // Without info, open only records the buffer. It must come before readFrame, which fails when
    // no buffer is recorded.
    session.input->open(buffer, nullptr, nullptr, nullptr);
    // Picture numbers start at 1 and count attempts, including one whose read fails.
    ++session.framesRead;
    if (session.input->readFrame(&session.picture, session.inputHandle, session.framesRead) != 0) {
        session.failure = -1;
        return 1;
    }
    x264_picture_t in, out;
    x264_picture_init(&in);
    in.img.i_csp = session.picture.csp;
    in.img.i_plane = session.picture.planeCount;
    // All four slots are copied; slots past planeCount stay null and zero from PictureAlloc's
    // reset.
    for (int i = 0; i < 4; ++i) {
        in.img.plane[i] = session.picture.plane[i];
        in.img.i_stride[i] = session.picture.stride[i];
    }
    in.i_pts = ptsMicroseconds;

    x264_nal_t* nals = nullptr;
    int nalCount = 0;
    // A size of zero means the encoder held the picture back; its units come out in a later call
    // or at flush.
    int size = x264_encoder_encode(session.encoder, &nals, &nalCount, &in, &out);
    if (size < 0) {
        EncoderLog("x264", 0, "x264_encoder_encode failed\n");
        session.failure = -1;
    } else if (size > 0) {
        WriteEncoded(nals, size, &out);
    }
    // Release runs even after a failed encode, so the plane pointers never outlive this call.
    if (session.input->releaseFrame(&session.picture, session.inputHandle) != 0)
        session.failure = -1;
    // The answer follows the sticky flag: a picture encoded without trouble still answers 1 after
    // an earlier failure.
    return session.failure ? 1 : 0;
}

int EncoderFlush()
{
    if (!session.encoder)
        return session.failure;
    if (!session.failure) {
        // With no input picture, libx264 gives back buffered output. The loop ends when nothing is
        // delayed or when an encode fails.
        while (x264_encoder_delayed_frames(session.encoder) > 0) {
            x264_nal_t* nals = nullptr;
            int nalCount = 0;
            x264_picture_t out;
            int size = x264_encoder_encode(session.encoder, &nals, &nalCount, nullptr, &out);
            if (size < 0) {
                EncoderLog("x264", 0, "x264_encoder_encode failed\n");
                session.failure = -1;
                break;
            }
            if (size > 0)
                WriteEncoded(nals, size, &out);
        }
    }
    // The pictures' times are microseconds; the last picture lasts as long
    // as the one before it.
    const x264_param_t& p = session.parameters;
    // The formula adds one more frame length: dts 0, 40000 and 80000 give 2*80000-40000-0 = 120000
    // us, which is 0.12 s. With one unit or none, the duration is one frame period taken from fps.
    if (session.framesWritten > 1)
        session.durationSeconds = double(2 * session.lastDts - session.previousDts - session.firstDts) / 1e6;
    else
        session.durationSeconds = p.i_fps_num ? double(p.i_fps_den) / p.i_fps_num : 0;
    session.endTime = std::chrono::steady_clock::now();
    x264_encoder_close(session.encoder);
    session.encoder = nullptr;
    ForgetOutput();
    if (session.framesWritten) {
        double wall = std::chrono::duration<double>(session.endTime - session.startTime).count();
        // A zero duration is replaced by 1e-9 s, so the bitrate never divides by zero.
        double duration = session.durationSeconds > 0 ? session.durationSeconds : 1e-9;
        // Level 1 prints only when the threshold is 1 or higher; the camera path's -1 keeps it
        // silent.
        EncoderLog("x264", 1, "encoded %d frames in %.6f s, %.2f fps, %.2f kb/s\n", session.framesWritten,
                   session.durationSeconds, wall > 0 ? session.framesWritten / wall : 0.0,
                   double(session.bytesWritten) * 8 / duration / 1000);
    }
    return session.failure;
}

void EncoderClose()
{
    // Flush closes the encoder and the output; the input stays open until ForgetInput.
    EncoderFlush();
    ForgetInput();
    // Frees what option parsing allocated; the next open starts from a preset.
    x264_param_cleanup(&session.parameters);
    memset(&session.parameters, 0, sizeof session.parameters);
}

EncoderCounters EncoderGetCounters()
{
    EncoderCounters counters;
    counters.framesRead = session.framesRead;
    counters.framesWritten = session.framesWritten;
    counters.bytesWritten = session.bytesWritten;
    counters.failure = session.failure;
    return counters;
}

bool EncoderGetParameters(x264_param_t* parameters)
{
    // Only an open encoder can answer; otherwise the caller's parameters are left untouched.
    if (!session.encoder)
        return false;
    x264_encoder_parameters(session.encoder, parameters);
    return true;
}

int EncoderDelayedFrames()
{
    return session.encoder ? x264_encoder_delayed_frames(session.encoder) : 0;
}
