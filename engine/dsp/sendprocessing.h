// Send processing of every captured block before it is encoded: overload
// detection, DC removal, the low-cut band filters, the microphone gains and a
// peak limiter per channel. One SendProcessor per sender; no state is shared
// between senders.
//
// Threads: SendProcessorSetup, SetSendFilters and SetMicGains run on the
// control (GUI) thread; ProcessSendBlock and SelectInputChannel on the capture
// thread. The control thread publishes a complete parameter set through a
// triple buffer; the capture thread takes the newest one at the start of a
// block, so a block never sees half of an update. The overload counters are
// atomics read by the meter readers.
#pragma once
#include <atomic>
#include <cstdint>

constexpr int32_t kSendBands = 3;
// Magnitudes above this (about -0.93 dB below full scale) light the overload.
constexpr int64_t kOverloadLevel = 0x72FF0000;

// The audio parameters the host sets (LiveLibSetAudioParams), fields in order.
struct AudioParams {
    uint16_t bandFrequency[kSendBands] = {}; // centre or corner frequency, Hz
    int16_t bandGain[kSendBands] = {};       // tenths of a dB
    uint16_t bandQ[kSendBands] = {};         // tenths
    int32_t bandType[kSendBands] = {};       // 0 off, 1..10 (kBand*)
    int32_t gainOffset = 0;                  // dB added to both mic gains while bandsOn
    uint8_t bandsOn = 0;                     // run the band filters and apply gainOffset
    uint8_t processingOn = 0;                // run the send processing without the bands
};

enum BandType : int32_t {
    kBandOff = 0,
    kBandPeaking = 1,
    kBandLowShelf1 = 2,
    kBandLowShelf2 = 3,
    kBandHighShelf1 = 4,
    kBandHighShelf2 = 5,
    kBandLowPass1 = 6,
    kBandLowPass2 = 7,
    kBandHighPass1 = 8,
    kBandHighPass2 = 9,
    kBandLowCut = 10, // state-variable high-pass: the only type the send processing applies
};

// One band's coefficients (Q28, 2^28 = 1.0).
struct SendBand {
    int32_t type = 0;
    // Bilinear section in the order a2, b1, b2, a1, a0 for
    // y = a0·x + a1·x1 + a2·x2 + b1·y1 + b2·y2 (type 0: pass-through).
    int32_t section[5] = {0, 0, 0, 0, 1 << 28};
    int32_t damping = 0;   // type 10: D
    int32_t frequency = 0; // type 10: F
};

// A complete, consistent parameter set as the capture thread uses it.
struct SendParams {
    uint8_t bandsOn = 0;
    uint8_t processingOn = 0;
    int32_t gainOffset = 0;
    int32_t rate = 0;              // input rate: overload hold and filter coefficients
    int32_t gain[2] = {0, 0};      // Q10, 1024 = 0 dB
    SendBand band[kSendBands];
    uint32_t clearSerial = 0;      // a new value clears filter, DC and limiter states
};

struct SendProcessor {
    // Control thread only.
    AudioParams audio;
    double gainDb[2] = {0.0, 0.0}; // as last set
    bool gainsLive = false;        // set by SendProcessorSetup
    SendParams pending;
    int32_t backSlot = 2;

    // Hand-over control thread → capture thread: three slots; `middle` holds
    // the slot index last published, with kFreshSlot while the reader has not
    // taken it.
    SendParams slot[3];
    std::atomic<int32_t> middle{1};

    // Capture thread only.
    int32_t frontSlot = 0;
    uint32_t clearSeen = 0;
    int64_t dcAccumulator[2] = {0, 0};
    int32_t envelope[2] = {0, 0};
    int32_t bandState[kSendBands][2][2] = {}; // [band][channel][b, l]

    // Capture thread → meter readers: frames left of the one-second overload hold.
    std::atomic<int32_t> overload[2] = {{0}, {0}};
};

SendProcessor* SendProcessorCreate();
void SendProcessorDestroy(SendProcessor* processor);

// The sender's set-up: input rate for the overload hold and the filters,
// overload counters cleared, gains live at 0 dB, states cleared.
void SendProcessorSetup(SendProcessor* processor, int32_t inputRate);

// Copies bandsOn, processingOn and gainOffset, clears all filter, DC-removal
// and limiter states, sets the mic gains and computes each band's coefficients.
void SetSendFilters(SendProcessor* processor, const AudioParams& params, double leftDb,
                    double rightDb);
// Each gain: 0 at -60 dB or lower (tested before the offset) or before set-up,
// else trunc(10^((dB + offset) / 20) × 1024), offset = gainOffset while bandsOn.
void SetMicGains(SendProcessor* processor, double leftDb, double rightDb);

// One captured block of `channels` (1 or 2) interleaved channels into out:
// overload hold, then (with bandsOn or processingOn) DC removal, the low-cut
// bands while bandsOn, gain and limiter. Without either flag out is a copy.
void ProcessSendBlock(SendProcessor* processor, const int32_t* in, int32_t frames,
                      int32_t channels, int32_t* out);

// The block to encode from the processed block: a copy (frames × channels
// samples) when monoInputSelect is 0 or the stream has two channels; else in
// has two channels and out one: 1 left, 2 right, 3 left + right (saturated).
void SelectInputChannel(SendProcessor* processor, const int32_t* in, int32_t frames,
                        int32_t channels, int32_t monoInputSelect, int32_t* out);

// Frames left of a channel's overload hold (0 = no overload in the last second).
int32_t SendOverloadFrames(const SendProcessor* processor, int32_t channel);

// The Q10 microphone gain for a level in dB as SetMicGains computes it.
int32_t MicGainQ10(double db, double offsetDb, bool live);

// Coefficients of a band (types 0..9 as bilinear sections, 10 as the
// state-variable high-pass; types above 10 count as 1) at the given rate.
SendBand ComputeSendBand(int32_t type, uint16_t frequency, int16_t gainTenths, uint16_t qTenths,
                         int32_t rate);
