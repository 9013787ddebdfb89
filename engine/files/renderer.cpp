/*
 * Renders the chosen items of a playlist request into one output stream. RenderOpen reads every
 * item's file, plans the frames that play, picks output channels, rate and codec, builds the
 * fades, opens the encoder and sizes the buffers. RenderHeader positions the reader and returns
 * the file header. After that, RenderNextBlock is called repeatedly and moves once through
 * Reading, Flushing, Padding and Done. Read blocks are faded, measured for levels, and either
 * returned raw or pushed through the rate converter into an accumulation that is encoded a whole
 * codec frame at a time. The header announces the length up front: encoding stops at it and
 * padding fills up to it.
 */
#include "engine/files/renderer.h"

#include "engine/base/clock.h"
#include "engine/base/codectable.h"
#include "engine/base/trace.h"
#include "engine/dsp/resampler.h"
#include "engine/files/bwfheader.h"
#include "engine/files/levelruns.h"
#include "engine/files/renderencoder.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Used to round the announced length up to whole Layer II frames.
constexpr int32_t kMpegFrame = 1152;
// A fade longer than this shares one table entry among 2^shift frames.
constexpr int32_t kFadeTableMax = 65535;   // table steps; longer fades use a shift
// AAC announces no length; Pad encodes this many silent frames so the encoder's held-back output
// reaches the file.
constexpr int32_t kAacFlushFrames = 4;     // silent frames that push the encoder's delay out
// A read slot holds 32-bit words, and encoded output is written back into the same slot.
constexpr int32_t kSlotBytes = kChunkSlotSamples * 4;
// Pad stops once less than this is free, and SizeBuffers keeps this much of a slot unused.
constexpr int32_t kCodecFrameReserveBytes = 8192;  // one more coded frame than the average bound

// RenderNextBlock only ever moves forward through these.
enum class Phase { Reading, Flushing, Padding, Done };

// The stretch of one item that plays, in frames of its file.
struct Stretch {
    // First frame that plays.
    int32_t start;
    // One past the last frame that plays; PlanItem keeps only stretches with end > start.
    int32_t end;
};

struct ItemPlan {
    std::vector<Stretch> stretches;
    int32_t rate = 0;
    // Counted in frames of the item's own rate.
    int64_t frames = 0;  // sum of the stretches
};

struct Fade {
    int64_t length = 0;
    // Frame g of the fade reads table entry g >> shift.
    int32_t shift = 0;
    std::vector<int32_t> table;  // entry k: the curve at the last frame of step k
};

} // namespace

struct Renderer {
    // A copy of the caller's request. Its items pointer still refers to the caller's array, so
    // ReadItem fills the caller's items.
    RenderRequest request;
    ChunkFile* file = nullptr;
    std::vector<ItemPlan> plans;
    // Inclusive range of rendered items; last -1 with first 0 renders none.
    int32_t first = 0, last = -1;
    // Stays true when no rendered item has a frame, and every public call then returns nothing.
    bool empty = true;
    bool probeOnly = false;
    bool canOutput = false;
    // Set once StartReading has opened the first stretch; it keeps that step from repeating.
    bool positioned = false;
    Phase phase = Phase::Reading;

    int32_t channels = 1;
    int32_t outRate = 0;
    int32_t codec = kRenderNoEncoding;
    // A negative mode probes the files only.
    int32_t mode = 0;
    int32_t channelMode = ChunkChannelsToMono;

    // Reading position.
    int32_t item = 0;
    // Index into the current item's stretches; stretchEnd is where reading of it stops, clamped to
    // the file's length.
    int32_t stretch = 0;
    int32_t stretchEnd = 0;
    // Frames of all rendered items at their own rates, capped at INT32_MAX in RenderOpen.
    int64_t total = 0;
    // Source frames read so far; it is the position fades and fadeOutStart are measured in.
    int64_t delivered = 0;
    // Relaxed stores, because RenderProgress only copies them out for display.
    std::atomic<int32_t> progressItem{0};
    std::atomic<int32_t> progressPart{0};
    std::atomic<int32_t> progressPartPosition{0};
    std::atomic<int32_t> progressPartLength{0};
    std::atomic<int64_t> progressDelivered{0};
    // Stored with release and read with acquire by RenderFinished.
    std::atomic<bool> finished{false};

    // Encoding: frames at the item's rate go through the converter (when the
    // rates differ) into the accumulation at the output rate; whole codec
    // frames leave it encoded.
    RenderEncoder encoder;
    SrcState* converter = nullptr;
    // Also what tells Flush whether the converter holds input to drain.
    int32_t converterInRate = 0;   // 0 = not converting
    std::vector<int32_t> convertInput;
    int32_t convertFill = 0;       // frames
    std::vector<int32_t> accumulation;
    int32_t accumulationFill = 0;  // frames
    // Frames per read, chosen by SizeBuffers so their encoded result fits a read slot.
    int32_t maxReadFrames = 0;
    // Flush and Pad have no read block to write into, so their output goes here.
    RenderBlock tail;              // flush and padding output
    std::vector<int32_t> silence;  // one codec frame of zeros

    // What the header announces, and what has been written.
    bool exactBytes = false;       // linear PCM: data bytes as announced
    // Set only for Layer II, whose header counts coded frames.
    bool exactFrames = false;      // MPEG: frames as announced
    uint64_t announcedBytes = 0;
    int64_t announcedFrames = 0;
    uint64_t writtenBytes = 0;
    int64_t encodedFrames = 0;
    // Silent AAC frames still to encode in Pad.
    int32_t aacFlushLeft = 0;
    // Sized for the Broadcast Wave fixed part plus coding history; the WAV header is also built
    // here.
    uint8_t header[kMpegBwfFixedBytes + kCodingHistoryMax] = {};
    char codingHistory[kCodingHistoryMax] = {};

    Fade fadeIn, fadeOut;
    // INT64_MAX means no fade-out.
    int64_t fadeOutStart = INT64_MAX;

    // Peak envelope: 128-byte header, then channels x levelCount values.
    std::vector<uint8_t> levels;
    // Level values per channel, one for each whole kLevelBlockFrames of the total.
    int32_t levelCount = 0;
    int32_t levelsWritten = 0;
    LevelRuns levelRuns;
    // Set by the first CollectLevels call; RenderLevelChunk returns nothing before that.
    bool levelsCollected = false;
};

namespace {

// Keeps the 64-bit frame count within the request's 32-bit progress field.
int32_t ClampInt32(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// Gain at frame j of a fade of length frames, on a scale of 0 to length. Linear gives j, quadratic
// j²/length, and logarithmic runs from -60 dB at j = 0 to 0 dB at j = length. For example, length
// 1000 and j 500 give 250 quadratic and 31 logarithmic.
int64_t CurveValue(uint32_t curve, int64_t j, int64_t length)
{
    switch (curve) {
    case FadeQuadratic:
        return int64_t(double(j) * double(j) / double(length));
    case FadeLogarithmic:
        return int64_t(double(length) * std::pow(10.0, (60.0 * double(j) / double(length) - 60.0) / 20.0));
    default:
        return j;
    }
}

// Length in frames of a fade word at rate, its table shift and table.
void BuildFade(Fade* fade, uint32_t word, int32_t rate)
{
    // The low bits hold milliseconds and the bits from kFadeCurveShift up hold the curve.
    int64_t ms = word & kFadeLengthMask;
    // For example, 500 ms at 48000 Hz gives 24000 frames. The product is taken in double so long
    // fades cannot overflow it.
    fade->length = std::min<int64_t>(int64_t(double(ms) * double(rate)) / 1000, INT32_MAX);
    fade->table.clear();
    fade->shift = 0;
    if (fade->length <= 0)
        return;
    // For example, length 200000 needs shift 2 (200000 >> 2 = 50000), which gives (199999 >> 2) +
    // 1 = 50000 table steps.
    while ((fade->length >> fade->shift) > kFadeTableMax)
        ++fade->shift;
    const uint32_t curve = word >> kFadeCurveShift;
    const int64_t steps = ((fade->length - 1) >> fade->shift) + 1;
    fade->table.resize(size_t(steps));
    for (int64_t k = 0; k < steps; ++k) {
        // Entry k holds the curve at the last frame its step covers, and the final step stops at
        // the fade's last frame. The clamp keeps every gain between 0 and length, so Scale never
        // amplifies.
        int64_t lastFrame = std::min(((k + 1) << fade->shift) - 1, fade->length - 1);
        fade->table[size_t(k)] = int32_t(std::clamp<int64_t>(CurveValue(curve, lastFrame, fade->length), 0, fade->length));
    }
}

// The product is taken in 64 bits, so a full-scale sample times a gain up to INT32_MAX cannot
// wrap.
inline int32_t Scale(int32_t sample, int64_t gain, int64_t length) { return int32_t(int64_t(sample) * gain / length); }

// Fade positions count delivered source frames, at the item's rate rather than the output rate.
void ApplyFades(Renderer* r, int32_t* samples, int32_t frames)
{
    const int32_t ch = r->channels;
    const int64_t firstFrame = r->delivered;
    const int64_t endFrame = firstFrame + frames;
    // The fade-in covers frames 0 to length - 1, and its gain rises with g.
    if (r->fadeIn.length > 0 && firstFrame < r->fadeIn.length) {
        int64_t stop = std::min(endFrame, r->fadeIn.length);
        for (int64_t g = firstFrame; g < stop; ++g) {
            int64_t gain = r->fadeIn.table[size_t(g >> r->fadeIn.shift)];
            int32_t* s = samples + (g - firstFrame) * ch;
            for (int32_t c = 0; c < ch; ++c)
                s[c] = Scale(s[c], gain, r->fadeIn.length);
        }
    }
    // k counts the frames left to the fade's end, so the fade-out plays the same curve backwards.
    // For example, with start 1000 and length 100, frame 1000 gets k 99 and frame 1099 gets k 0.
    // Frames after that keep the gain of entry 0.
    if (r->fadeOut.length > 0 && endFrame > r->fadeOutStart) {
        for (int64_t g = std::max(firstFrame, r->fadeOutStart); g < endFrame; ++g) {
            int64_t k = std::max<int64_t>(r->fadeOutStart + r->fadeOut.length - 1 - g, 0);
            int64_t gain = r->fadeOut.table[size_t(k >> r->fadeOut.shift)];
            int32_t* s = samples + (g - firstFrame) * ch;
            for (int32_t c = 0; c < ch; ++c)
                s[c] = Scale(s[c], gain, r->fadeOut.length);
        }
    }
}

// Peak of each channel over runs of 256 frames of the rendered whole.
void CollectLevels(Renderer* r, const int32_t* samples, int32_t frames)
{
    // Set even when there are no levels to collect, because it only records that collection ran.
    r->levelsCollected = true;
    if (r->levelCount <= 0)
        return;
    // Values go after the 128-byte level header; levelsWritten carries the position from one block
    // to the next.
    AddLevelRuns(&r->levelRuns, samples, frames, r->channels, r->levels.data() + kLevelHeaderBytes, r->levelCount,
                 &r->levelsWritten);
}

// Frames a stretch list of item holds after clamping to the file's frames.
void PlanItem(ItemPlan* plan, const PlaylistItem& item, int32_t fileFrames, bool isFirst, int32_t startMs)
{
    // An item with no frames leaves an empty plan, so reading skips it.
    plan->stretches.clear();
    plan->frames = 0;
    plan->rate = item.sampleRate;
    if (fileFrames <= 0)
        return;
    // Clamps both ends to the file and swaps reversed bounds, then drops empty ranges. For
    // example, in a 1000-frame file, part (1200, 800) becomes (800, 1000).
    auto add = [plan, fileFrames](int64_t start, int64_t end) {
        start = std::clamp<int64_t>(start, 0, fileFrames);
        end = std::clamp<int64_t>(end, 0, fileFrames);
        if (end < start)
            std::swap(start, end);
        if (end > start) {
            plan->stretches.push_back({int32_t(start), int32_t(end)});
            plan->frames += end - start;
        }
    };
    const bool hasParts = item.parts && item.partCount > 0;
    // The start position applies only to the first item and only when it has parts; without parts
    // the whole file plays. For example, 1500 ms at 44100 Hz gives s = 66150. The first part whose
    // clamped end is not below s plays from s, even when s lies before that part's start.
    if (isFirst && startMs >= 0 && hasParts) {
        int64_t s = std::min<int64_t>(int64_t(startMs) * item.sampleRate / 1000, fileFrames);
        int32_t k = 0;
        while (k < item.partCount && std::min<int64_t>(item.parts[k].end, fileFrames) < s)
            ++k;
        // When s lies past every part, the item plays from s to the end of the file.
        if (k == item.partCount) {
            add(s, fileFrames);
            return;
        }
        add(s, item.parts[k].end);
        for (++k; k < item.partCount; ++k)
            add(item.parts[k].start, item.parts[k].end);
    } else if (hasParts) {
        for (int32_t k = 0; k < item.partCount; ++k)
            add(item.parts[k].start, item.parts[k].end);
    } else {
        add(0, fileFrames);
    }
}

void SetStretch(Renderer* r)
{
    // Seeks to the stretch start. The end is clamped to the length of the file as it reads now.
    const Stretch& s = r->plans[size_t(r->item)].stretches[size_t(r->stretch)];
    r->stretchEnd = std::min(s.end, r->file->totalFrames);
    ChunkFileSeek(r->file, s.start);
    r->progressPart.store(r->stretch, std::memory_order_relaxed);
    r->progressPartPosition.store(0, std::memory_order_relaxed);
    r->progressPartLength.store(std::max(r->stretchEnd - s.start, 0), std::memory_order_relaxed);
}

// Moves to the next stretch with frames, opening the next item's file when
// the item is done. False after the last item.
bool NextStretch(Renderer* r, bool advance)
{
    // StartReading passes false so the search starts at stretch 0.
    if (advance)
        ++r->stretch;
    for (;;) {
        const ItemPlan& plan = r->plans[size_t(r->item)];
        // A null file handle means the item's file could not be opened or rewound. That item, like
        // one with no stretches, is skipped.
        if (r->file->file && r->stretch < int32_t(plan.stretches.size())) {
            SetStretch(r);
            return true;
        }
        if (r->item >= r->last)
            return false;
        ++r->item;
        r->stretch = 0;
        r->progressItem.store(r->item, std::memory_order_relaxed);
        const char* path = r->request.items[r->item].path;
        TraceLog(3, "switching to next file:%s", path);
        ChunkFileParse(r->file, path);
        // An empty or unrewindable file is closed, so the next loop turn moves past it.
        if (r->file->totalFrames <= 0 || !ChunkFileRewind(r->file, false))
            ChunkFileClose(r->file);
    }
}

void StartReading(Renderer* r)
{
    // Both RenderHeader and RenderNextBlock call this, and only the first call has any effect.
    if (r->positioned)
        return;
    r->positioned = true;
    r->item = r->first;
    r->stretch = 0;
    r->progressItem.store(r->item, std::memory_order_relaxed);
    const char* path = r->request.items[r->first].path;
    // ReadItems runs from the last index down, so the ChunkFile usually still holds the first
    // item. It is parsed again only when that is not so.
    if (std::strcmp(r->file->path, path) != 0 || r->file->totalFrames <= 0)
        ChunkFileParse(r->file, path);
    if (r->file->totalFrames <= 0 || !ChunkFileRewind(r->file, false))
        ChunkFileClose(r->file);
    // No rendered item has a readable stretch, so reading ends at once.
    if (!NextStretch(r, false))
        r->phase = Phase::Flushing;
}

void AppendToAccumulation(Renderer* r, const int32_t* samples, int32_t frames)
{
    const int32_t ch = r->channels;
    // Frames beyond the free room are not copied; SizeBuffers sizes the accumulation to hold a
    // whole read.
    int32_t room = int32_t(r->accumulation.size()) / ch - r->accumulationFill;
    frames = std::min(frames, room);
    std::memcpy(r->accumulation.data() + size_t(r->accumulationFill) * ch, samples, size_t(frames) * ch * 4);
    r->accumulationFill += frames;
}

void ConvertPending(Renderer* r)
{
    const int32_t ch = r->channels;
    int32_t room = int32_t(r->accumulation.size()) / ch - r->accumulationFill;
    int32_t produced = 0;
    int32_t* out = r->accumulation.data() + size_t(r->accumulationFill) * ch;
    // The drain consumes up to convertFill input frames and produces up to room output frames.
    int32_t consumed = ch == 1 ? SrcDrainMono(r->convertInput.data(), out, r->convertFill, room, &produced, r->converter)
                               : SrcDrainStereo(r->convertInput.data(), out, r->convertFill, room, &produced, r->converter);
    r->accumulationFill += produced;
    // The clamp keeps the memmove inside the filled input.
    consumed = std::clamp(consumed, 0, r->convertFill);
    // Input the converter did not take moves to the front for the next call.
    std::memmove(r->convertInput.data(), r->convertInput.data() + size_t(consumed) * ch,
                 size_t(r->convertFill - consumed) * ch * 4);
    r->convertFill -= consumed;
}

// Source frames of an item at rate into the accumulation at the output rate.
void PushFrames(Renderer* r, const int32_t* samples, int32_t frames, int32_t rate)
{
    const int32_t ch = r->channels;
    // Matching or unknown rates are copied straight in. Any input pending for an earlier rate is
    // dropped, and Flush then skips the converter.
    if (rate == r->outRate || rate <= 0) {
        r->converterInRate = 0;
        r->convertFill = 0;
        AppendToAccumulation(r, samples, frames);
        return;
    }
    // A rate change resets the converter and drops input pending at the old rate.
    if (r->converterInRate != rate) {
        SrcSetup(r->converter, rate, r->outRate);
        r->converterInRate = rate;
        r->convertFill = 0;
    }
    int32_t room = int32_t(r->convertInput.size()) / ch - r->convertFill;
    frames = std::min(frames, room);
    std::memcpy(r->convertInput.data() + size_t(r->convertFill) * ch, samples, size_t(frames) * ch * 4);
    r->convertFill += frames;
    ConvertPending(r);
}

// Encodes the whole codec frames of the accumulation into out; keeps the
// rest. Never goes beyond what the header announces.
int32_t EncodeAccumulation(Renderer* r, uint8_t* out, int32_t capacity)
{
    const int32_t ch = r->channels;
    const int32_t frameSize = r->encoder.frameSize;
    // Whole codec frames only. For example, a fill of 3000 with frameSize 1152 encodes 2304 frames
    // and keeps 696.
    int32_t frames = r->accumulationFill - r->accumulationFill % frameSize;
    if (r->exactFrames)
        frames = int32_t(std::min<int64_t>(frames, (r->announcedFrames - r->encodedFrames) * frameSize));
    if (r->exactBytes) {
        int64_t bytesPerFrame = int64_t(ch) * r->encoder.bytesPerSample;
        int64_t left = int64_t(r->announcedBytes - std::min(r->writtenBytes, r->announcedBytes));
        // For linear PCM, the count never passes the announced bytes. For example, 10 bytes left
        // at 4 bytes a frame allows 2 frames.
        frames = int32_t(std::min<int64_t>(frames, left / bytesPerFrame));
    }
    int32_t bytes = frames > 0 ? RenderEncode(&r->encoder, r->accumulation.data(), frames, out, capacity) : 0;
    if (bytes < 0) {
        // A block too small for the output yields no bytes.
        TraceLog(1, "render output of %d frames does not fit its block", frames);
        bytes = 0;
    }
    // encodedFrames counts codec frames, while writtenBytes counts bytes.
    r->encodedFrames += frames / frameSize;
    r->writtenBytes += uint64_t(bytes);
    int32_t consumed = frames;
    // Frames beyond the announced length are dropped.
    if ((r->exactFrames && r->encodedFrames >= r->announcedFrames) ||
        (r->exactBytes && r->writtenBytes >= r->announcedBytes))
        consumed = r->accumulationFill;
    // The frames not consumed move to the front.
    std::memmove(r->accumulation.data(), r->accumulation.data() + size_t(consumed) * ch,
                 size_t(r->accumulationFill - consumed) * ch * 4);
    r->accumulationFill -= consumed;
    return bytes;
}

// The end of the audio: the converter's pending input and the last partial
// codec frame, completed with silence.
int32_t Flush(Renderer* r, uint8_t* out, int32_t capacity)
{
    const int32_t ch = r->channels;
    if (r->converterInRate != 0) {
        // Feeds the converter zeros for its reserve plus two frames, so the input it holds back
        // comes out. The zeros are limited to the free input room.
        int32_t zeros = std::min(SrcReserveFrames(r->converter) + 2, int32_t(r->convertInput.size()) / ch - r->convertFill);
        std::memset(r->convertInput.data() + size_t(r->convertFill) * ch, 0, size_t(zeros) * ch * 4);
        r->convertFill += zeros;
        ConvertPending(r);
    }
    const int32_t frameSize = r->encoder.frameSize;
    // For example, a fill of 700 with frameSize 1152 gets 452 silent frames. Linear PCM has
    // frameSize 1, so it never adds any.
    int32_t partial = r->accumulationFill % frameSize;
    if (partial != 0)
        AppendToAccumulation(r, r->silence.data(), frameSize - partial);
    TraceLog(3, "Left over samples p1,bytestowrite=%d", r->accumulationFill * ch);
    return EncodeAccumulation(r, out, capacity);
}

// Silence after the flush until the output is as long as announced (and,
// for AAC, until the encoder's delay is out).
int32_t Pad(Renderer* r, uint8_t* out, int32_t capacity)
{
    // Linear PCM writes zero bytes up to the announced size, at most one block per call. A 0
    // return ends Padding in RenderNextBlock.
    if (r->exactBytes) {
        uint64_t left = r->announcedBytes - std::min(r->writtenBytes, r->announcedBytes);
        int32_t bytes = int32_t(std::min<uint64_t>(left, uint64_t(capacity)));
        std::memset(out, 0, size_t(bytes));
        r->writtenBytes += uint64_t(bytes);
        return bytes;
    }
    const int32_t frameSize = r->encoder.frameSize;
    int32_t written = 0;
    for (;;) {
        // Layer II pads until the announced frame count and AAC until its countdown ends; other
        // codecs write nothing here. A codec frame is encoded only while kCodecFrameReserveBytes
        // are still free.
        bool more = r->exactFrames ? r->encodedFrames < r->announcedFrames : r->aacFlushLeft > 0;
        if (!more || capacity - written < kCodecFrameReserveBytes)
            break;
        int32_t bytes = RenderEncode(&r->encoder, r->silence.data(), frameSize, out + written, capacity - written);
        written += std::max(bytes, 0);
        ++r->encodedFrames;
        r->writtenBytes += uint64_t(std::max(bytes, 0));
        if (!r->exactFrames)
            --r->aacFlushLeft;
    }
    return written;
}

void PrepareMpegHeader(Renderer* r, int32_t fileRate)
{
    const RenderRequest& q = r->request;
    const char* fileLayout = r->channels == 2 ? "stereo" : "mono";
    snprintf(r->codingHistory, sizeof r->codingHistory,
             "A=PCM,F=%d,W=16,M=%s\r\nA=PCM,F=%d,W=16,M=%s,T=Zuvo by Morvansquellith \r\n", fileRate, fileLayout,
             r->outRate, fileLayout);
    BextFields f;
    f.description = q.description;
    f.originator = q.originator;
    f.countryCode = q.countryCode;
    f.organisationCode = q.organisationCode;
    std::memcpy(f.serialNumber, q.serialNumber, sizeof f.serialNumber);
    // The request stores the year as an offset from 2000.
    f.year = 2000 + q.originYear;
    f.month = q.originMonth;
    f.day = q.originDay;
    f.hour = q.originHour;
    f.minute = q.originMinute;
    f.second = q.originSecond;
    f.channels = r->channels;
    // Only the low 16 bits of the millisecond clock are kept.
    f.clockCount = uint16_t(MonotonicMs());
    f.codingHistory = r->codingHistory;
    MpegBwfFormat format;
    format.channels = r->channels;
    format.sampleRate = r->outRate;
    format.bitrate = r->encoder.mp2 ? q.bitrate : 0;
    // The format's frame count is 32 bits, so the count is capped there.
    format.frames = uint32_t(std::min<int64_t>(r->announcedFrames, UINT32_MAX));
    BuildMpegBwfHeader(r->header, f, format);
}

// What an item's file says of itself: its length, rate and channels (none
// if it cannot be read), and its levels and parts unless the item brings
// its own.
void ReadItem(ChunkFile* cf, PlaylistItem& item)
{
    // An unreadable file gives length, rate and channels of 0, so PlanItem gives the item no
    // stretches.
    ChunkFileParse(cf, item.path);
    const bool usable = cf->error == ChunkFileOk && cf->totalFrames > 0;
    item.totalSamples = usable ? cf->totalFrames : 0;
    item.sampleRate = usable ? cf->sampleRate : 0;
    item.channels = usable ? cf->channels : 0;
    // Levels and parts are taken from the file only when the item brings none. They are allocated
    // with new[], so the item's holder frees them.
    if (usable && !item.levelData && cf->peakBytes > 0) {
        item.levelData = new uint8_t[size_t(cf->peakBytes)];
        std::memcpy(item.levelData, cf->peaks, size_t(cf->peakBytes));
        item.levelBytes = cf->peakBytes;
    }
    if (usable && (!item.parts || item.partCount <= 0) && cf->partCount > 0) {
        TraceLog(3, "Found %d parts in file", cf->partCount);
        delete[] item.parts;
        item.parts = new FilePart[size_t(cf->partCount)];
        std::memcpy(item.parts, cf->parts, sizeof(FilePart) * size_t(cf->partCount));
        item.partCount = cf->partCount;
    }
    // A part of no length plays a frame; one at the largest position a
    // file can name lies beyond every file's audio and stays as it is.
    if (item.parts)
        for (int32_t k = 0; k < item.partCount; ++k)
            if (item.parts[k].start == item.parts[k].end && item.parts[k].end < INT32_MAX)
                item.parts[k].end = item.parts[k].start + 1;
}

// Reads every item from the first rendered one on (the later ones are
// probed too) and plans those rendered; gives the most channels among them.
int32_t ReadItems(Renderer* r, int32_t count)
{
    // Runs from the last index down so the ChunkFile ends on the first rendered item, which
    // StartReading then reuses. Items past last are only read for their details, and only rendered
    // items count towards channels and total.
    RenderRequest& q = r->request;
    int32_t mostChannels = 0;
    for (int32_t i = count - 1; i >= r->first; --i) {
        PlaylistItem& item = q.items[i];
        ReadItem(r->file, item);
        if (i <= r->last) {
            mostChannels = std::max(mostChannels, item.channels);
            // Only the first rendered item gets the start position.
            PlanItem(&r->plans[size_t(i)], item, item.totalSamples, i == r->first, q.startMs);
            r->total += r->plans[size_t(i)].frames;
        }
    }
    return mostChannels;
}

// The output's mode, channels and rate, from what was asked, the codec's
// row and the items.
void ChooseOutput(Renderer* r, int32_t mostChannels, int32_t fileRate)
{
    const RenderRequest& q = r->request;
    r->mode = q.mode;
    r->codec = q.codec;
    if (r->mode == RenderModeMpegBwf && !CodecWritesBroadcastWave(r->codec))
        r->mode = RenderModePlain;  // the Broadcast Wave header describes Layer II only
    // The request's channel count, or else the most among the items, kept to 1 or 2. For example,
    // mono and stereo items with a request of 0 give 2.
    r->channels = std::clamp(q.channels > 0 ? q.channels : mostChannels, 1, 2);
    // Only a rendering mode (0 or more) lets the codec change the count.
    if (r->mode >= 0)
        r->channels = RenderCodecChannels(r->codec, r->channels);
    r->channelMode = r->channels == 1 ? ChunkChannelsToMono : ChunkChannelsToStereo;
    // An asked output rate counts only when encoding; raw output keeps the first item's rate.
    r->outRate = q.outputRate > 0 && r->codec != kRenderNoEncoding ? q.outputRate : fileRate;
    if (r->mode >= 0) {
        r->outRate = RenderCodecRate(r->codec, r->outRate);
        // A Layer II rate such as 44100 is not a multiple of 8000 and becomes 48000.
        if (r->mode == RenderModeMpegBwf && r->outRate % 8000 != 0)
            r->outRate = 48000;  // rates whose frames vary in length would not match the header
    }
}

void PlanFades(Renderer* r, int32_t fileRate)
{
    const RenderRequest& q = r->request;
    BuildFade(&r->fadeIn, q.fadeIn, fileRate);
    BuildFade(&r->fadeOut, q.fadeOut, fileRate);
    if (r->fadeOut.length > 0) {
        const int64_t codecDelay = RenderCodecFadeLead(r->codec);
        // A fade-out starts no earlier than the end of the fade-in.
        r->fadeOutStart = std::max(r->total - r->fadeOut.length - codecDelay, r->fadeIn.length);
    }
}

// Output length: every item's frames converted to the output rate.
int64_t OutputFrames(const Renderer* r)
{
    // Raw output keeps every item at its own rate, so the length is the source total.
    if (r->codec == kRenderNoEncoding)
        return r->total;
    int64_t outFrames = 0;
    for (int32_t i = r->first; i <= r->last; ++i) {
        const ItemPlan& plan = r->plans[size_t(i)];
        if (plan.rate > 0)
            outFrames += plan.frames * r->outRate / plan.rate;
    }
    return outFrames;
}

// The level envelope and the working buffers, once the encoder is open.
void SizeBuffers(Renderer* r)
{
    // Levels: one value per channel for each 256 frames of the whole.
    r->levelCount = int32_t(r->total / kLevelBlockFrames);
    if (r->levelCount > 0)
        r->levels.assign(size_t(kLevelHeaderBytes) + size_t(r->levelCount) * size_t(r->channels), 127);

    // Blocks are read small enough that their encoded output (after a rate
    // conversion up to the largest ratio of the list) fits a read slot.
    int32_t lowestRate = r->outRate;
    for (int32_t i = r->first; i <= r->last; ++i)
        if (r->plans[size_t(i)].rate > 0)
            lowestRate = std::min(lowestRate, r->plans[size_t(i)].rate);
    // Rates are compared in hundreds of Hz. For example, 48000 out and 8000 lowest give a ratio of
    // 6.
    const double ratio = std::max(1.0, double(r->outRate / 100) / double(std::max(lowestRate / 100, 1)));
    // For example, 48000 Hz gives 7680 / 480 + 4 = 20.
    const int32_t reserve = 7680 / std::max(r->outRate / 100, 1) + 4;
    const int32_t frameSize = r->encoder.frameSize;
    const int32_t bytesPerFrame = RenderCodecMaxBytesPerFrame(r->codec, r->channels);
    // Frames whose worst-case encoding fits a slot after the reserved codec frame.
    const int32_t framesPerSlot = (kSlotBytes - kCodecFrameReserveBytes) / bytesPerFrame;
    // Divides by the ratio so converted output still fits, then takes off one codec frame and the
    // converter reserves. The result is kept between 64 and one read block.
    int64_t readFrames = int64_t(double(framesPerSlot - frameSize - 8) / ratio) - 2 * reserve;
    r->maxReadFrames = int32_t(std::clamp<int64_t>(readFrames, 64, kChunkBlockSamples / r->channels));
    // Room for one read plus what the converter holds back.
    r->convertInput.assign(size_t(r->maxReadFrames + 2 * reserve + 16) * size_t(r->channels), 0);
    // Room for one converted read plus up to two codec frames left over from earlier calls.
    const int64_t accumulationFrames = int64_t(double(r->maxReadFrames + 3 * reserve + 16) * ratio) + 2 * frameSize + 16;
    r->accumulation.assign(size_t(accumulationFrames) * size_t(r->channels), 0);
    r->silence.assign(size_t(frameSize) * size_t(r->channels), 0);
    r->converter = SrcCreate();
    // The same size as a read slot, so Flush and Pad get the same capacity as a read block.
    r->tail.data = new int32_t[kChunkSlotSamples];
    r->tail.capacity = kChunkSlotSamples;
}

} // namespace

// Whenever a request is given, *handle gets a renderer even when nothing can be rendered, so the
// caller still closes it.
void RenderOpen(Renderer** handle, RenderRequest* request)
{
    *handle = nullptr;
    if (!request)
        return;
    Renderer* r = new Renderer;
    *handle = r;
    // Results go both into this copy and back into the caller's request.
    r->request = *request;
    RenderRequest& q = r->request;
    const int32_t count = q.items ? std::max(q.itemCount, 0) : 0;
    // A currentItem of 0 or more renders only that item, and an index past the list leaves first >
    // last. A negative currentItem renders every item.
    r->first = std::max(q.currentItem, 0);
    r->last = q.currentItem >= 0 ? std::min(r->first, count - 1) : count - 1;
    r->plans.resize(size_t(std::max(count, 0)));
    r->file = ChunkFileCreate(nullptr);
    const int32_t mostChannels = ReadItems(r, count);

    // Nothing to render: the file is released and the renderer is marked finished.
    if (r->total <= 0 || r->first > r->last) {
        TraceLog(2, "No samples in list");
        request->totalSamples = 0;
        r->total = 0;
        ChunkFileDestroy(r->file);
        r->file = nullptr;
        r->finished.store(true);
        return;
    }
    r->empty = false;
    r->total = std::min<int64_t>(r->total, INT32_MAX);
    request->totalSamples = int32_t(r->total);
    TraceLog(3, "iip.totalsamples=%d", request->totalSamples);
    // The first rendered item's rate is used for fades, coding history and raw output.
    const int32_t fileRate = q.items[r->first].sampleRate;
    q.fileRate = fileRate;
    q.totalSamples = request->totalSamples;

    ChooseOutput(r, mostChannels, fileRate);
    request->fileRate = r->outRate;
    request->channels = r->channels;
    q.channels = r->channels;
    PlanFades(r, fileRate);

    const int64_t outFrames = OutputFrames(r);
    // For example, 48000 frames in 16-bit stereo announce 48000 × 2 × 2 = 192000 bytes.
    const int32_t pcmBytes = CodecFamilyOf(r->codec) == CodecFamilyL24 ? 3 : 2;
    r->announcedBytes = uint64_t(outFrames) * uint64_t(r->channels) * uint64_t(pcmBytes);
    const ItemPlan& firstPlan = r->plans[size_t(r->first)];
    r->progressPartLength.store(firstPlan.stretches.empty() ? 0 : firstPlan.stretches[0].end - firstPlan.stretches[0].start);
    TraceLog(3, "End of parsing headers");
    // Probe mode stops after the files were read; RenderWriteParts relies on this.
    if (r->mode < 0) {
        r->probeOnly = true;
        r->phase = Phase::Done;
        r->finished.store(true);
        return;
    }

    // Failure leaves canOutput false, so RenderHeader and RenderNextBlock return nothing for an
    // encoding codec.
    if (!RenderCodecSupported(r->codec) ||
        !RenderEncoderOpen(&r->encoder, r->codec, r->outRate, r->channels, q.bitrate)) {
        TraceLog(1, "codec %d cannot be rendered to a file at %d Hz, %d channels, %d bit/s", r->codec, r->outRate,
                 r->channels, q.bitrate);
        r->phase = Phase::Done;
        r->finished.store(true);
        return;
    }
    r->canOutput = true;
    // What the file holds follows the file encoder the codec's row opened.
    r->exactBytes = r->encoder.bytesPerSample > 0;
    r->exactFrames = r->encoder.mp2 != nullptr;
    // Rounds up to whole Layer II frames; for example, 48000 frames give 42. Only Layer II reads
    // it.
    r->announcedFrames = (outFrames + kMpegFrame - 1) / kMpegFrame;
    r->aacFlushLeft = r->encoder.aac ? kAacFlushFrames : 0;
    if (r->exactFrames)
        TraceLog(3, "Frames to publish:%lld", static_cast<long long>(r->announcedFrames));
    // A PCM header is built later, in RenderHeader, where the choice about levels is known.
    if (r->mode == RenderModeMpegBwf)
        PrepareMpegHeader(r, fileRate);
    // Runs after the encoder opens, because the buffers depend on its frameSize.
    SizeBuffers(r);
}

void RenderClose(Renderer** handle)
{
    // Frees everything RenderOpen may have made, whatever phase the renderer reached.
    Renderer* r = handle ? *handle : nullptr;
    if (!r)
        return;
    TraceLog(3, "Stopping publish");
    if (r->file)
        ChunkFileDestroy(r->file);
    RenderEncoderClose(&r->encoder);
    SrcDestroy(r->converter);
    delete[] r->tail.data;
    delete r;
    *handle = nullptr;
}

// extension must hold 5 bytes, which covers the four letters and the NUL. Layer II and AAC output
// get length 0, yet the header buffer is still returned.
const uint8_t* RenderHeader(Renderer** handle, int32_t* length, char* extension, bool writeLevels)
{
    if (length)
        *length = 0;
    if (extension)
        extension[0] = 0;
    Renderer* r = handle ? *handle : nullptr;
    if (!r || r->empty || !r->canOutput)
        return nullptr;
    StartReading(r);
    const char* ext = ".wav";
    int32_t bytes = 0;
    if (r->mode == RenderModeMpegBwf) {
        ext = ".bwf";
        // The coding history length is rounded down to even; for example, 75 characters count as
        // 74.
        bytes = kMpegBwfFixedBytes + (int32_t(strnlen(r->codingHistory, kCodingHistoryMax - 2)) & ~1);
    } else if (r->encoder.mp2) {
        ext = ".mp2";
    } else if (r->encoder.aac) {
        ext = ".aac";
    } else {
        // The WAV header announces the level chunk's size only when levels are wanted and some
        // exist.
        uint64_t levelBytes = writeLevels && r->levelCount > 0 ? uint64_t(r->levels.size()) : 0;
        WritePcmWavHeader(r->header, r->channels, r->outRate, r->encoder.bytesPerSample == 3 ? 24 : 16, r->announcedBytes,
                          levelBytes);
        bytes = kWavHeaderBytes;
    }
    if (extension)
        std::memcpy(extension, ext, 5);
    if (length)
        *length = bytes;
    return r->header;
}

RenderBlock* RenderNextBlock(Renderer** handle, bool computeLevels)
{
    Renderer* r = handle ? *handle : nullptr;
    // Returns nothing for an empty list, a probe, or an encoder that failed to open.
    if (!r || r->empty || r->probeOnly || (!r->canOutput && r->codec != kRenderNoEncoding))
        return nullptr;
    if (!r->positioned)
        StartReading(r);
    const bool encoding = r->codec != kRenderNoEncoding;
    for (;;) {
        if (r->phase == Phase::Reading) {
            // Frames left in the current stretch.
            int32_t wanted = r->stretchEnd - r->file->readFrame;
            if (wanted <= 0) {
                if (!NextStretch(r, true))
                    r->phase = Phase::Flushing;
                continue;
            }
            // Never reads past the stretch. When maxReadFrames is 0, only the stretch limits the
            // read.
            RenderBlock* block = ChunkFileReadBlock(r->file, r->channelMode, std::min(wanted, r->maxReadFrames > 0 ? r->maxReadFrames : wanted));
            if (!block)
                return nullptr;
            int32_t frames = std::min(block->size, wanted);
            if (frames <= 0) {
                // The file ended before the part did: go on with the next part.
                block->inUse.store(0, std::memory_order_release);
                if (!NextStretch(r, true))
                    r->phase = Phase::Flushing;
                continue;
            }
            // Fades come before levels, so the envelope measures the faded audio.
            ApplyFades(r, block->data, frames);
            if (computeLevels)
                CollectLevels(r, block->data, frames);
            // Advanced after the fades, because they use delivered as the block's first frame.
            r->delivered += frames;
            r->progressDelivered.store(r->delivered, std::memory_order_relaxed);
            r->progressPartPosition.fetch_add(frames, std::memory_order_relaxed);
            block->inUse.store(0, std::memory_order_release);
            // Raw output returns the block with its size in frames.
            if (!encoding) {
                block->size = frames;
                return block;
            }
            PushFrames(r, block->data, frames, r->plans[size_t(r->item)].rate);
            // Encoded bytes go back into the block's own data, and its size becomes a byte count.
            block->size = EncodeAccumulation(r, reinterpret_cast<uint8_t*>(block->data), block->capacity * 4);
            if (block->size > 0)
                return block;
            // Less than a codec frame is waiting, so the loop reads more.
            continue;
        }
        if (r->phase == Phase::Flushing) {
            // Flushing runs once, then moves on to Padding, or to Done for raw output.
            r->phase = encoding ? Phase::Padding : Phase::Done;
            if (!encoding)
                continue;
            r->tail.size = Flush(r, reinterpret_cast<uint8_t*>(r->tail.data), r->tail.capacity * 4);
            if (r->tail.size > 0)
                return &r->tail;
            continue;
        }
        if (r->phase == Phase::Padding) {
            // Pad is called again on each visit until it writes nothing.
            r->tail.size = Pad(r, reinterpret_cast<uint8_t*>(r->tail.data), r->tail.capacity * 4);
            if (r->tail.size > 0)
                return &r->tail;
            r->phase = Phase::Done;
            continue;
        }
        TraceLog(3, "nrb=%lld,framecnt=%lld", static_cast<long long>(r->writtenBytes),
                 static_cast<long long>(r->encodedFrames));
        // Each later call returns here at once.
        r->finished.store(true, std::memory_order_release);
        return nullptr;
    }
}

const uint8_t* RenderLevelChunk(Renderer** handle, int32_t* length)
{
    if (length)
        *length = 0;
    Renderer* r = handle ? *handle : nullptr;
    if (!r || r->levelCount <= 0 || !r->levelsCollected)
        return nullptr;
    // The header is written at call time, after the values, with the channel and value counts.
    LevelHeader header;
    header.channels = uint32_t(r->channels);
    header.count = uint32_t(r->levelCount);
    WriteLevelHeader(r->levels.data(), header);
    if (length)
        *length = int32_t(r->levels.size());
    return r->levels.data();
}

RenderRequest* RenderProgress(Renderer** handle)
{
    Renderer* r = handle ? *handle : nullptr;
    if (!r)
        return nullptr;
    RenderRequest& q = r->request;
    // Copies progress into the renderer's own request, so the returned pointer holds until
    // RenderClose.
    q.samplesDone = ClampInt32(r->progressDelivered.load(std::memory_order_relaxed));
    q.currentItem = r->progressItem.load(std::memory_order_relaxed);
    q.currentPart = r->progressPart.load(std::memory_order_relaxed);
    q.partPosition = r->progressPartPosition.load(std::memory_order_relaxed);
    q.partLength = r->progressPartLength.load(std::memory_order_relaxed);
    return &q;
}

bool RenderFinished(Renderer** handle)
{
    Renderer* r = handle ? *handle : nullptr;
    // A missing renderer counts as finished.
    return !r || r->finished.load(std::memory_order_acquire);
}

void RenderWriteParts(Renderer** handle, PlaylistItem* items, int32_t count)
{
    // Closes any renderer the handle holds before probing.
    RenderClose(handle);
    if (!items || count <= 0)
        return;
    TraceLog(2, "Writing new parts");
    // Only the paths are copied, so ReadItem gives each copy the parts stored in its file and not
    // the wanted ones.
    PlaylistItem* copies = new PlaylistItem[size_t(count)];
    for (int32_t i = 0; i < count; ++i) {
        std::memcpy(copies[i].path, items[i].path, sizeof copies[i].path);
        copies[i].path[kItemPathSize - 1] = 0;
    }
    RenderRequest probe;
    probe.mode = RenderModeProbe;
    // -1 probes every item and applies no start position.
    probe.currentItem = -1;
    probe.startMs = -1;
    probe.itemCount = count;
    probe.items = copies;
    Renderer* reader = nullptr;
    RenderOpen(&reader, &probe);
    RenderClose(&reader);

    ChunkFile* writer = ChunkFileCreate(nullptr);
    for (int32_t i = 0; i < count; ++i) {
        const PlaylistItem& wanted = items[i];
        // Skips items that bring no parts or whose file could not be read.
        if (!wanted.parts || wanted.partCount <= 0 || copies[i].totalSamples <= 0)
            continue;
        bool differ = wanted.partCount != copies[i].partCount;
        for (int32_t k = 0; !differ && k < wanted.partCount; ++k)
            differ = wanted.parts[k].start != copies[i].parts[k].start || wanted.parts[k].end != copies[i].parts[k].end;
        if (!differ)
            continue;
        TraceLog(2, "found diff");
        // Only items whose part list differs from their file's are rewritten.
        if (!ChunkFileWriteParts(writer, &wanted))
            TraceLog(1, "could not write the parts of %s", wanted.path);
    }
    ChunkFileDestroy(writer);
    // ReadItem allocated the copies' parts and levels, so they are freed here.
    for (int32_t i = 0; i < count; ++i)
        PlaylistItemClear(&copies[i]);
    delete[] copies;
}
