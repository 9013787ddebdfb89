// MfxDecoder: the H.264 decoder of video playback. NAL units go in one at
// a time (PutNal) into a ring of 64 slots, each behind the start code
// 00 00 00 01; the decoder thread keeps `delay` of them in reserve and
// decodes the rest into packed NV12 pictures, which go to the DeckLink
// output and to the preview sink.
//
// A picture is all the slices of one access unit, and takes one slot: a
// slice that does not end its picture (PutNal's pictureEnd false) is held,
// and the slices after it join it, until one ends it. A picture still held
// also ends where the next access unit begins: at a slice of another time
// or with first_mb_in_slice 0, or at any other unit (parameter sets, SEI,
// delimiters), so a lost end mark costs no picture. A picture larger than a
// slot is dropped whole, with the rest of its slices.
//
// Decoding goes through the Media SDK dispatcher when it finds an
// implementation, else through our own libavcodec layer (decodelayer.h).
// The "stream header decoded" step (the sink's SetFrameSize, the sink made
// ready, the DeckLink output opened) runs when the first picture comes out,
// before it is shown, and again whenever the picture size changes.
//
// Owner: the video decoder host (host/video/videodecoder.h), which makes
// one per reset with Create and ends it with Destroy.
// Threads: PutNal from any one producer at a time (the player's or the
// receive thread), SetPreview and SetDelay from the owner's thread; the
// decoder thread decodes and calls the sink. The ring's indices and the
// held parameter sets are guarded by ringMutex; a slot between the read and
// write index belongs to the decoder thread alone, so the producer never
// writes the slot being decoded. The sink is called under sinkMutex, which
// SetPreview also takes: once SetPreview(null) returns, no picture reaches
// the old sink.
#pragma once
#include "host/video/decoder/decodelayer.h"
#include "host/video/decoder/playoutoutput.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class DecoderPreviewIF;

class MfxDecoder {
public:
    static constexpr int kSlotCount = 64;
    // A slot holds the start code and the unit. Slots grow on demand up to
    // this: an IDR slice at a high bitrate passes 256 KiB, and 1,000,000
    // bytes covers the largest our own encoder makes. Larger units are
    // dropped with a trace.
    static constexpr size_t kSlotMaxBytes = 1000000;
    static constexpr size_t kStartCodeBytes = 4;
    // The decoder type of Create that makes a decoder.
    static constexpr int kTypeH264 = 1;
    // The fixed part of the decode delay (milliseconds) that SetDelay
    // answers when the asked delay gives no slots in reserve.
    static constexpr int kBaseDelayMs = 231;

    // type kTypeH264 makes a decoder (its thread running); any other type
    // answers null. outputDevice: "<driver>@<output>"; "Blackmagic@<name>"
    // plays out on that DeckLink output. playout: null for the program's
    // (CurrentPlayoutOutput).
    static MfxDecoder* Create(int type, const std::string& outputDevice, const PlayoutOutput* playout = nullptr);
    // Stops and joins the thread, then deletes the decoder. Null is fine.
    static void Destroy(MfxDecoder* decoder);

    // One NAL unit without start code, its time in 90 kHz units, and
    // whether it is the last of its access unit (slices only; other units
    // take a slot of their own). False only when the decoder is not
    // running; a unit it cannot keep is dropped.
    bool PutNal(const uint8_t* data, int length, int64_t time, bool pictureEnd = true);
    void SetPreview(DecoderPreviewIF* sink);
    // The delay in effect, in milliseconds.
    int SetDelay(int ms);

    // Which layer decodes, and what MFXInit answered.
    H264DecodeLayer::Kind LayerKind() const { return layerKind_; }
    int MediaSdkStatus() const { return mediaSdkStatus_; }
    int DelaySlots() const { return delaySlots_.load(); }
    // The stream's size once a picture came out (0 before).
    int Width() const { return width_.load(); }
    int Height() const { return height_.load(); }
    // Counters for the owner's trace and the tests.
    long PicturesDecoded() const { return picturesDecoded_.load(); }
    long SlotsDecoded() const { return slotsDecoded_.load(); }
    long UnitsDropped() const { return unitsDropped_.load(); }
    // Test view of the ring: the unit waiting at `index` places behind the
    // read index (start code included); empty when none waits there.
    std::vector<uint8_t> WaitingUnit(int index) const;
    // Holds the decoder thread before its next slot (tests fill the ring).
    void HoldForTests(bool hold);

private:
    MfxDecoder(const std::string& outputDevice, const PlayoutOutput* playout);
    ~MfxDecoder();
    void Start();
    void Stop();
    void DecodeThread();
    void DecodeSlot(int index);
    void StreamHeaderDecoded(int width, int height);
    // Under ringMutex: queues one unit (with its start code); false when dropped.
    bool QueueLocked(const uint8_t* data, size_t length, int64_t time);
    // Under ringMutex: a slice into the picture being held; queues the
    // picture when the slice ends it.
    void HoldSliceLocked(const uint8_t* data, size_t length, int64_t time, bool pictureEnd);
    // Under ringMutex: queues the held picture, if any.
    void QueueHeldPictureLocked();

    struct NalSlot {
        std::vector<uint8_t> bytes; // 00 00 00 01, then the unit
        size_t length = 0;          // with the start code
        int64_t time = 0;
    };

    std::string outputDevice_;
    const PlayoutOutput* playout_;
    std::unique_ptr<H264DecodeLayer> layer_; // the decoder thread's alone once it runs
    H264DecodeLayer::Kind layerKind_ = H264DecodeLayer::LibAvCodec;
    int mediaSdkStatus_ = 0;
    Nv12Picture picture_;                    // the decoder thread's

    // Producer: PutNal; consumer: the decoder thread.
    mutable std::mutex ringMutex_;
    std::condition_variable wake_;
    NalSlot slots_[kSlotCount];
    int writeIndex_ = 0;
    int readIndex_ = 0;
    bool hold_ = false;
    // The parameter sets waiting to be joined: SPS 00 00 01 PPS.
    std::vector<uint8_t> heldParameterSets_;
    bool spsSeen_ = false;
    bool ppsSeen_ = false;
    // The slices of a picture not yet ended, joined by start codes (the
    // first one's is added when it is queued), and its time.
    std::vector<uint8_t> heldPicture_;
    int64_t heldTime_ = 0;
    // The held picture grew past a slot: its further slices are dropped.
    bool droppingPicture_ = false;

    std::mutex sinkMutex_;
    DecoderPreviewIF* sink_ = nullptr;
    bool sinkReady_ = true;
    bool playoutOpen_ = false;               // the decoder thread's

    std::atomic<int> delaySlots_{0};
    std::atomic<int> width_{0};
    std::atomic<int> height_{0};
    std::atomic<bool> running_{false};
    std::atomic<long> picturesDecoded_{0};
    std::atomic<long> slotsDecoded_{0};
    std::atomic<long> unitsDropped_{0};
    std::thread thread_;
};
