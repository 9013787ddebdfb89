/*
 * Sits between the producer's NAL units and a decoding layer. PutNal gathers slices into whole
 * pictures and SPS and PPS into one joined unit, then copies each into the next slot of a ring
 * guarded by ringMutex_. DecodeThread leaves delaySlots_ units waiting and decodes older ones with
 * the mutex released. DecodeSlot hands each picture to the DeckLink output and the preview sink.
 * StreamHeaderDecoded runs first whenever the picture size changes.
 */
#include "host/video/decoder/mfxdecoder.h"

#include "engine/base/trace.h"
#include "host/video/decoder/decoderpreview.h"

#include <chrono>
#include <cstring>

namespace {

constexpr uint8_t kNalTypeMask = 0x1F;
constexpr uint8_t kNalSlice = 1;
constexpr uint8_t kNalIdr = 5;
constexpr uint8_t kNalSps = 7;
constexpr uint8_t kNalPps = 8;
constexpr uint8_t kStartCode[] = {0, 0, 0, 1};
constexpr uint8_t kShortStartCode[] = {0, 0, 1};
// The decoder thread looks at the ring at least this often.
constexpr auto kPollInterval = std::chrono::milliseconds(10);
// One picture at 30 frames per second, in milliseconds, and the pictures
// the fixed part of the delay already covers.
constexpr int kPictureMs = 33;
constexpr int kBaseDelayPictures = 7;
// The frame rate a DeckLink output opens with.
constexpr int kPlayoutRate = 30;
const char kDeckLinkDriver[] = "Blackmagic";

// first_mb_in_slice is 0 (ue(v) 0: the first bit after the header is 1):
// the slice begins a new picture.
bool BeginsPicture(const uint8_t* slice, size_t length)
{
    // slice[1] is the first byte after the one-byte NAL header, and ue(v) 0 is coded as the single
    // bit 1, so its top bit set means first_mb_in_slice is 0.
    return length > 1 && (slice[1] & 0x80) != 0;
}

bool ContainsShortStartCode(const uint8_t* data, size_t length)
{
    // An SPS unit that already contains 00 00 01 carries its PPS behind it, so PutNal counts the
    // PPS as seen too.
    for (size_t i = 0; i + 3 <= length; ++i) {
        if (data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 1)
            return true;
    }
    return false;
}

} // namespace

MfxDecoder* MfxDecoder::Create(int type, const std::string& outputDevice, const PlayoutOutput* playout)
{
    if (type != kTypeH264)
        return nullptr;
    // A decoder without a layer is deleted before Start, so no thread exists yet and plain delete
    // is enough.
    MfxDecoder* decoder = new MfxDecoder(outputDevice, playout ? playout : CurrentPlayoutOutput());
    if (!decoder->layer_) {
        TraceLog(1, "video decoder: no H.264 decoder could be opened");
        delete decoder;
        return nullptr;
    }
    decoder->Start();
    return decoder;
}

void MfxDecoder::Destroy(MfxDecoder* decoder)
{
    if (!decoder)
        return;
    // The destructor does not join, and destroying a joinable std::thread terminates the program,
    // so Stop must come first.
    decoder->Stop();
    delete decoder;
}

MfxDecoder::MfxDecoder(const std::string& outputDevice, const PlayoutOutput* playout)
    : outputDevice_(outputDevice), playout_(playout)
{
    // The start code is written once here; QueueLocked only resizes and writes past it, so every
    // slot keeps its prefix.
    for (NalSlot& slot : slots_)
        slot.bytes.assign(kStartCode, kStartCode + kStartCodeBytes);
    layer_ = OpenMediaSdkLayer(&mediaSdkStatus_);
    if (!layer_)
        layer_ = OpenLibAvCodecLayer();
    if (layer_)
        layerKind_ = layer_->Which();
}

MfxDecoder::~MfxDecoder()
{
    if (playoutOpen_)
        playout_->close();
}

void MfxDecoder::Start()
{
    // Set before the thread starts, so its first check of running_ cannot see false and return at
    // once.
    running_.store(true);
    thread_ = std::thread(&MfxDecoder::DecodeThread, this);
}

void MfxDecoder::Stop()
{
    {
        std::lock_guard<std::mutex> lock(ringMutex_);
        // running_ and hold_ change under ringMutex_, so the thread cannot check its predicate,
        // miss the change and then sleep through the notify.
        running_.store(false);
        hold_ = false;
    }
    wake_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

bool MfxDecoder::PutNal(const uint8_t* data, int length, int64_t time, bool pictureEnd)
{
    if (!running_.load())
        return false;
    if (!data || length <= 0)
        return true;
    const uint8_t type = data[0] & kNalTypeMask;
    const size_t size = size_t(length);
    const bool slice = type == kNalSlice || type == kNalIdr;
    {
        std::lock_guard<std::mutex> lock(ringMutex_);
        // Where a new access unit begins, the one before has ended.
        if (!slice || time != heldTime_ || BeginsPicture(data, size)) {
            QueueHeldPictureLocked();
            droppingPicture_ = false;
        }
        // A slice that ends its picture with nothing held and nothing being dropped skips holding
        // and falls through to the final QueueLocked.
        if (slice && (!pictureEnd || !heldPicture_.empty() || droppingPicture_)) {
            HoldSliceLocked(data, size, time, pictureEnd);
        } else if (type == kNalSps || type == kNalPps) {
            // The parameter sets travel as one unit "SPS 00 00 01 PPS"; the
            // RTP sender's parameter-set packet already is one.
            if (type == kNalSps) {
                heldParameterSets_.assign(data, data + size);
                spsSeen_ = true;
                ppsSeen_ = ContainsShortStartCode(data, size);
            } else {
                // A PPS with no SPS before it is discarded, since the joined unit must begin with
                // the SPS.
                if (!spsSeen_)
                    return true;
                heldParameterSets_.insert(heldParameterSets_.end(), kShortStartCode, kShortStartCode + 3);
                heldParameterSets_.insert(heldParameterSets_.end(), data, data + size);
                ppsSeen_ = true;
            }
            if (heldParameterSets_.size() + kStartCodeBytes > kSlotMaxBytes) {
                TraceLog(1, "video decoder: dropped parameter sets of %zu bytes", heldParameterSets_.size());
                heldParameterSets_.clear();
                spsSeen_ = ppsSeen_ = false;
                unitsDropped_.fetch_add(1);
                return true;
            }
            if (!spsSeen_ || !ppsSeen_)
                return true;
            spsSeen_ = ppsSeen_ = false;
            QueueLocked(heldParameterSets_.data(), heldParameterSets_.size(), time);
            heldParameterSets_.clear();
        } else {
            QueueLocked(data, size, time);
        }
    }
    // Other units wake nobody; the decoder thread finds them at its next 10 ms poll.
    if (type == kNalSlice || type == kNalIdr || type == kNalSps || type == kNalPps)
        wake_.notify_one();
    return true;
}

void MfxDecoder::HoldSliceLocked(const uint8_t* data, size_t length, int64_t time, bool pictureEnd)
{
    if (droppingPicture_) {
        unitsDropped_.fetch_add(1);
        if (pictureEnd)
            droppingPicture_ = false;
        return;
    }
    // Example: 600000 bytes held and a 400000-byte slice join to 1000004, plus the queued start
    // code 1000008, which is over kSlotMaxBytes, so the whole picture goes.
    const size_t joined = heldPicture_.empty() ? length : heldPicture_.size() + kStartCodeBytes + length;
    if (joined + kStartCodeBytes > kSlotMaxBytes) {
        TraceLog(1, "video decoder: dropped a picture of more than %zu bytes", joined);
        unitsDropped_.fetch_add(1);
        heldPicture_.clear();
        heldTime_ = time;
        // Later slices of the same picture are dropped until one ends it or a new access unit
        // begins.
        droppingPicture_ = !pictureEnd;
        return;
    }
    if (!heldPicture_.empty())
        heldPicture_.insert(heldPicture_.end(), kStartCode, kStartCode + kStartCodeBytes);
    heldPicture_.insert(heldPicture_.end(), data, data + length);
    heldTime_ = time;
    if (pictureEnd)
        QueueHeldPictureLocked();
}

void MfxDecoder::QueueHeldPictureLocked()
{
    if (heldPicture_.empty())
        return;
    QueueLocked(heldPicture_.data(), heldPicture_.size(), heldTime_);
    heldPicture_.clear();
}

bool MfxDecoder::QueueLocked(const uint8_t* data, size_t length, int64_t time)
{
    if (length + kStartCodeBytes > kSlotMaxBytes) {
        TraceLog(1, "video decoder: dropped a unit of %zu bytes", length);
        unitsDropped_.fetch_add(1);
        return false;
    }
    const int next = (writeIndex_ + 1) % kSlotCount;
    // One slot always stays empty, so at most 63 units wait; without this, a full ring would look
    // empty.
    if (next == readIndex_) {
        // Full: the new unit goes, the slot being decoded stays untouched.
        TraceLog(2, "video decoder: ring full, dropped a unit");
        unitsDropped_.fetch_add(1);
        return false;
    }
    // The write slot lies outside the range from read to write index, so it is never the slot
    // being decoded.
    NalSlot& slot = slots_[writeIndex_];
    slot.bytes.resize(kStartCodeBytes + length);
    std::memcpy(slot.bytes.data() + kStartCodeBytes, data, length);
    slot.length = kStartCodeBytes + length;
    slot.time = time;
    writeIndex_ = next;
    return true;
}

void MfxDecoder::SetPreview(DecoderPreviewIF* sink)
{
    std::lock_guard<std::mutex> lock(sinkMutex_);
    // A new sink gets pictures only after a stream header was decoded while
    // it was set, so it always learns the frame size first.
    sinkReady_ = sink == nullptr || (sink == sink_ && sinkReady_);
    sink_ = sink;
}

int MfxDecoder::SetDelay(int ms)
{
    // Example: 300 ms gives (300 + 16) / 33 = 9 pictures, minus 7 gives 2 slots, answering 300.
    // 100 ms gives 0 slots, answering 231. 5000 ms is capped at 62 slots, answering (62 + 7) * 33
    // = 2277.
    int slots = (ms + kPictureMs / 2) / kPictureMs - kBaseDelayPictures;
    int answer = ms;
    if (slots < 0) {
        slots = 0;
        answer = kBaseDelayMs;
    } else if (slots > kSlotCount - 2) {
        // A reserve as deep as the ring would never decode.
        slots = kSlotCount - 2;
        answer = (slots + kBaseDelayPictures) * kPictureMs;
    }
    delaySlots_.store(slots);
    wake_.notify_one();
    return answer;
}

std::vector<uint8_t> MfxDecoder::WaitingUnit(int index) const
{
    std::lock_guard<std::mutex> lock(ringMutex_);
    // The + kSlotCount keeps the count non-negative after the write index wraps past the read
    // index.
    const int waiting = (writeIndex_ - readIndex_ + kSlotCount) % kSlotCount;
    if (index < 0 || index >= waiting)
        return {};
    const NalSlot& slot = slots_[(readIndex_ + index) % kSlotCount];
    return std::vector<uint8_t>(slot.bytes.begin(), slot.bytes.begin() + ptrdiff_t(slot.length));
}

void MfxDecoder::HoldForTests(bool hold)
{
    {
        std::lock_guard<std::mutex> lock(ringMutex_);
        hold_ = hold;
    }
    wake_.notify_one();
}

void MfxDecoder::DecodeThread()
{
    std::unique_lock<std::mutex> lock(ringMutex_);
    while (running_.load()) {
        auto ready = [this] {
            const int waiting = (writeIndex_ - readIndex_ + kSlotCount) % kSlotCount;
            return !running_.load() || (!hold_ && waiting > delaySlots_.load());
        };
        // The predicate is checked under the lock; the timeout also makes the thread look again
        // without a notify.
        wake_.wait_for(lock, kPollInterval, ready);
        while (running_.load() && !hold_ &&
               (writeIndex_ - readIndex_ + kSlotCount) % kSlotCount > delaySlots_.load()) {
            const int index = readIndex_;
            // The slot stays the thread's until the read index passes it.
            lock.unlock();
            DecodeSlot(index);
            lock.lock();
            readIndex_ = (readIndex_ + 1) % kSlotCount;
        }
    }
}

void MfxDecoder::DecodeSlot(int index)
{
    const NalSlot& slot = slots_[index];
    slotsDecoded_.fetch_add(1);
    // A failed decode still counts as a slot decoded, but not as a picture.
    if (!layer_->Decode(slot.bytes.data(), slot.length, slot.time, &picture_))
        return;
    picturesDecoded_.fetch_add(1);
    if (picture_.width != width_.load() || picture_.height != height_.load())
        StreamHeaderDecoded(picture_.width, picture_.height);
    if (playoutOpen_)
        playout_->put(picture_.width, picture_.height, picture_.Luma(), picture_.time * 1000 / 9, picture_.Chroma());
    std::lock_guard<std::mutex> lock(sinkMutex_);
    if (sink_ && sinkReady_)
        sink_->ShowNV12Frame(picture_.Luma(), picture_.Chroma(), picture_.time);
}

void MfxDecoder::StreamHeaderDecoded(int width, int height)
{
    width_.store(width);
    height_.store(height);
    {
        std::lock_guard<std::mutex> lock(sinkMutex_);
        if (sink_)
            sink_->SetFrameSize(width, height);
        // Readiness is set even with no sink, so a sink set later with this same pointer keeps
        // getting pictures.
        sinkReady_ = true;
    }
    const size_t at = outputDevice_.find('@');
    // Only "Blackmagic@<name>" opens playout. For "Blackmagic@Out 1" the device is "Out 1"; any
    // other driver, or no '@', leaves the output closed.
    if (at == std::string::npos || outputDevice_.compare(0, at, kDeckLinkDriver) != 0)
        return;
    // A size change closes the old output and reopens it at the new size.
    if (playoutOpen_)
        playout_->close();
    const std::string device = outputDevice_.substr(at + 1);
    playoutOpen_ = playout_->open(width, height, kPlayoutRate, device.c_str());
}
