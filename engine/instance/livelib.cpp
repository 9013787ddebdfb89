// The engine instance: start, apply, restart, reinit, end, the audio gate,
// and the hand-overs between the audio threads, the encoder and the
// SendAudio decode thread.
#include "engine/livelib.h"

#include "engine/base/clock.h"
#include "engine/base/engineparam.h"
#include "engine/base/enginesettings.h"
#include "engine/base/protocolcode.h"
#include "engine/base/threadpriority.h"
#include "engine/base/sentformat.h"
#include "engine/base/trace.h"
#include "engine/dsp/limiter.h"
#include "engine/dsp/meters.h"
#include "engine/instance/livelib_internal.h"
#include "engine/instance/livelib_links.h"
#include "engine/instance/livelib_player.h"
#include "engine/phonebook/stationprofile.h"
#include "engine/rtp/encoderthread.h"
#include "engine/rtp/sender.h"

#include <cmath>
#include <cstring>
#include <new>
#include <strings.h>

namespace {

// --- Audio gate -----------------------------------------------------------
// paused is set while no engine exists and during every rebuild; inside
// counts the entry points between EnterAudio and LeaveAudio. Both are
// sequentially consistent: an entry point either sees paused or is seen in
// inside by the rebuild that waits for it.
std::atomic<int32_t> gatePaused{1};
std::atomic<int32_t> gateInside{0};
// One engine per process: the process-wide pools and threads serve one instance.
LiveLib* runningEngine = nullptr; // GUI thread

constexpr int kQuiesceTraceMs = 2000;
constexpr int kSendAudioSleepMs = 2;

// --- SendAudio decode thread ------------------------------------------------
void* SendAudioBody(void* argument)
{
    LiveLib* lib = static_cast<LiveLib*>(argument);
    // It decodes what the output plays next: held off its core, the output
    // runs dry.
    FavourAudioThread("decoder");
    while (lib->sendAudioRun.load(std::memory_order_acquire)) {
        if (EnterAudioGate()) {
            // The receiver is read anew on every loop: apply replaces it.
            // It plays nothing itself: it services and pumps without an output
            // period (the output's period stays on the output thread).
            Receiver* receiver = lib->receiver;
            if (receiver && lib->handOverOn.load(std::memory_order_acquire)) {
                if (lib->pumpRequested.load(std::memory_order_acquire)) {
                    int32_t count = DecodePump(receiver, lib->handOver);
                    lib->handOver[count] = nullptr;
                    lib->handOverCount = count;
                    TraceLog(3, "SendAudio,size=%d", count);
                    lib->pumpRequested.store(0, std::memory_order_release);
                } else {
                    ReceiverService(receiver);
                }
            }
            LeaveAudio();
        }
        SleepMs(kSendAudioSleepMs);
    }
    return nullptr;
}

void StopSendAudio(LiveLib* lib)
{
    lib->sendAudioRun.store(0, std::memory_order_release);
    if (lib->sendAudioStarted) {
        pthread_join(lib->sendAudioThread, nullptr);
        lib->sendAudioStarted = false;
    }
}

// --- Building blocks of the rebuilds (GUI thread, gate closed) ---------------
void EmptyHandOver(LiveLib* lib)
{
    lib->handOver[0] = nullptr;
    lib->handOverCount = 0;
    lib->pumpRequested.store(0, std::memory_order_release);
}

void EmptyBlockRing(LiveLib* lib)
{
    for (DecodedBlock*& block : lib->blockRing)
        block = nullptr;
    lib->blockWrite = 0;
    lib->blockRead = 0;
    lib->blockOffset = 0;
}

// The processed block is left alone: it belongs to the input thread, which
// writes it whole on every call, and the host may still be reading the block
// the last LiveLibAudioIn returned.
void ZeroSendRings(LiveLib* lib)
{
    memset(lib->monitorRing, 0, sizeof(int32_t) * kRingSamples);
    memset(lib->avDelayRing, 0, sizeof(int32_t) * kAvDelaySamples);
    lib->avDelayWrite = 0;
}

int32_t BoundedAvDelay(int32_t frames, int32_t channels)
{
    // The ring holds kAvDelaySamples samples: 131071 frames of one channel,
    // 65535 of two.
    const int32_t limit = kAvDelaySamples / (channels == 2 ? 2 : 1) - 1;
    if (frames < 1 || frames > 131071)
        return 0;
    return frames > limit ? limit : frames;
}

void NewInputBlock(LiveLib* lib)
{
    EngineSettings* s = lib->settings;
    const int32_t channels = s->channels == 2 ? 2 : 1;
    int32_t samples = s->frameSize * channels;
    if (samples < 0 || samples > kInputSlotSamples)
        samples = 0; // the sender refused the frame size: nothing is collected
    delete[] lib->inputBlock;
    lib->inputBlock = new int32_t[samples > 0 ? samples : 1]();
    lib->inputBlockSamples = samples;
    lib->inputChannels = channels;
    lib->inputFill = 0;
    lib->avDelayFrames.store(BoundedAvDelay(lib->avDelayFrames.load(), channels));
}

void SetUpMeters(LiveLib* lib)
{
    EngineSettings* s = lib->settings;
    SetMeterWindows(&lib->sendMeter, s->inputRate, s->meterAttackMs, s->meterReleaseMs);
}

void SetUpReceiveMeters(LiveLib* lib)
{
    EngineSettings* s = lib->settings;
    SetMeterWindows(&lib->receiveMeter, s->outputRate, s->meterAttackMs, s->meterReleaseMs);
}

// Points the sender at the link parts the instance holds now (GUI thread,
// before any block reaches the sender's encoder after the change).
void SetSenderLinks(LiveLib* lib)
{
    if (!lib->sender)
        return;
    LinkStreamSenderHooks(lib->streamClient, &lib->sender->stream);
    LinkSipSenderHooks(lib->sip, &lib->sender->sip);
}

// Replays the stored sender parameters and sets the sender up on the record;
// then starts the encoder thread when the codec uses it.
void InitSender(LiveLib* lib)
{
    EngineSettings* s = lib->settings;
    if (!lib->sender)
        lib->sender = SenderCreate();
    else
        SenderReset(lib->sender);
    Sender* sender = lib->sender;
    sender->receiver = lib->receiver;
    SetSenderLinks(lib);
    SenderSetParam(sender, ParamOpusOptions, lib->senderOpusOptions);
    SenderSetParam(sender, ParamStatisticsExtension, lib->sipParams[ParamClearMode] ? 0 : lib->senderStatisticsOn);
    SenderSetParam(sender, ParamDuplicateDelayMs, lib->senderDuplicateDelayMs);
    SenderInit(sender, s);
    lib->encoderThreadUsed = EncoderThreadStart(sender, s) ? 1 : 0;
}

void FreeStreamClient(LiveLib* lib)
{
    if (lib->streamClient) {
        LinkStreamStop(lib->streamClient);
        LinkStreamDestroy(lib->streamClient);
        lib->streamClient = nullptr;
    }
    SetSenderLinks(lib);
}

void FreeSip(LiveLib* lib)
{
    if (lib->sip) {
        LinkSipDestroy(lib->sip);
        lib->sip = nullptr;
    }
    SetSenderLinks(lib);
    // The peer's address came from the context that is gone.
    if (lib->settings) {
        lib->settings->remoteAddress[0] = '\0';
        lib->settings->remoteSignalAddress[0] = '\0';
    }
}

// While settings apply: the station's fields into the record.
void CopyProfile(EngineSettings* s)
{
    const StationProfile* p = s->profile;
    if (p) {
        SentFormat station;
        station.codec = p->codec;
        station.bitrate = p->bitrate;
        station.sampleRate = p->sampleRate;
        station.channels = (p->channels & 0x80) ? 1 : p->channels;
        WriteSentFormat(*s, station, SentAllFields);
        s->protocol = p->protocol;
        s->server = p->server;
        s->stunServer = p->stunServer;
        const bool defaultUser = strcasecmp(p->user, "Default user") == 0;
        if (!defaultUser) {
            s->user = p->user;
            s->password = p->password;
            s->displayName = nullptr;
        }
        s->mount = p->mount;
        s->description = p->description;
        s->streamTitle = p->streamTitle[0] ? p->streamTitle : p->name;
        s->compMode = p->compMode;
        s->compCodec = p->compCodec;
        s->compBitrate = p->compBitrate;
        s->jitterMs = int32_t(StationJitterWord(*p));
        s->qos = p->qos;
        s->frames = p->frames;
        s->sdpAttributes = p->sdpAttributes;
        s->ptime = p->ptime;
        s->opusCbr = p->opusCbr;
        s->netInputRate = p->reqSampleRate;
        s->netInputBitrate = p->reqBitrate;
        s->netInputChannels = p->reqChannels;
    }
    s->netInputCodec = -1;
    const SentFormat copied = ReadSentFormat(*s);
    WriteSentFormatChanges(*s, copied, SentFormatWithDefaults(copied));
}

void ResetReturnPositions(LiveLib* lib)
{
    const int32_t inputRate = lib->settings->inputRate;
    lib->monitorWrite.store(-1);
    lib->monitorRead.store(0);
    lib->returnDelay = inputRate / 20;
    lib->returnWrite.store(-1);
    lib->returnRead.store(0);
}

void FreeInstance(LiveLib* lib)
{
    delete[] lib->inputBlock;
    delete[] lib->avDelayRing;
    delete[] lib->monitorRing;
    delete[] lib->processedBlock;
    delete[] lib->returnRing;
    delete[] lib->localPlayBlock;
    DecodedPoolDestroy(lib->decodedPool);
    delete lib;
}

} // namespace

// --- Gate ---------------------------------------------------------------------

LiveLib* EnterAudio(LiveLib** cell)
{
    if (!EnterAudioGate())
        return nullptr;
    LiveLib* lib = Instance(cell);
    if (!lib)
        LeaveAudio();
    return lib;
}

bool EnterAudioGate()
{
    gateInside.fetch_add(1, std::memory_order_seq_cst);
    if (gatePaused.load(std::memory_order_seq_cst)) {
        gateInside.fetch_sub(1, std::memory_order_seq_cst);
        return false;
    }
    return true;
}

void LeaveAudio()
{
    gateInside.fetch_sub(1, std::memory_order_seq_cst);
}

void QuiesceAudio()
{
    gatePaused.store(1, std::memory_order_seq_cst);
    // No deadline: a rebuild that went on would free what a callback still
    // inside is using. An entry point never blocks, so it leaves; only a
    // loaded machine can hold it back, and that is worth a trace line.
    const int64_t start = MonotonicMs();
    bool traced = false;
    while (gateInside.load(std::memory_order_seq_cst) != 0) {
        if (!traced && MonotonicMs() - start > kQuiesceTraceMs) {
            TraceLog(1, "audio callbacks still inside the engine after %d ms, waiting", kQuiesceTraceMs);
            traced = true;
        }
        SleepMs(1);
    }
}

void ResumeAudio()
{
    gatePaused.store(0, std::memory_order_seq_cst);
}

int32_t GainQ24(double db)
{
    const double q24 = std::pow(10.0, db / 20.0) * double(kQ24One);
    if (!(q24 < 2147483647.0))
        return q24 != q24 ? 0 : 2147483647; // NaN gives silence, overflow the largest gain
    return int32_t(q24);
}

// --- Lifecycle -------------------------------------------------------------------

LiveLib** LiveLibStart(LiveLib** cell)
{
    if (!cell)
        return cell;
    *cell = nullptr;
    if (runningEngine) {
        TraceLog(1, "Start livelib refused: an engine already runs");
        return cell;
    }
    TraceLog(2, "Start livelib");
    LiveLib* lib = new (std::nothrow) LiveLib();
    if (!lib)
        return cell;
    lib->senderStatisticsOn = 1;
    lib->sipParams[ParamSipDnsCache] = 1;
    lib->sipParams[ParamSipAcceptReinvite] = 1;
    lib->outputGain.store(kQ24One);
    lib->headphoneGainLeft.store(kQ24One);
    lib->headphoneGainRight.store(kQ24One);
    lib->returnGainLeft.store(kQ24One);
    lib->returnGainRight.store(kQ24One);
    lib->monitorWrite.store(-1);
    lib->returnWrite.store(-1);
    SetMeterWindows(&lib->sendMeter, 0, 0, 0);
    SetMeterWindows(&lib->receiveMeter, 0, 0, 0);
    BuildLimiterTable();
    lib->decodedPool = DecodedPoolCreate();
    lib->avDelayRing = new (std::nothrow) int32_t[kAvDelaySamples]();
    lib->monitorRing = new (std::nothrow) int32_t[kRingSamples]();
    lib->processedBlock = new (std::nothrow) int32_t[kRingSamples]();
    lib->returnRing = new (std::nothrow) int32_t[kRingSamples]();
    lib->localPlayBlock = new (std::nothrow) int32_t[2 * kOutputChunkFrames]();
    if (!lib->decodedPool || !lib->avDelayRing || !lib->monitorRing || !lib->processedBlock || !lib->returnRing ||
        !lib->localPlayBlock) {
        TraceLog(1, "Start livelib: out of memory");
        FreeInstance(lib);
        return cell;
    }
    // The pool comes initialised from DecodedPoolCreate: clearing its 4 MB
    // again would only lengthen every start.
    runningEngine = lib;
    *cell = lib;
    ResumeAudio();
    return cell;
}

void LiveLibEnd(LiveLib** cell)
{
    LiveLib* lib = Instance(cell);
    if (!lib)
        return;
    QuiesceAudio();
    // Every thread that touches the instance ends before anything is freed.
    StopSendAudio(lib);
    EncoderThreadStop();
    FreePlayer(lib);
    if (lib->receiver) {
        ReceiverDestroy(lib->receiver);
        lib->receiver = nullptr;
    }
    if (lib->sender) {
        SenderReset(lib->sender);
        SenderDestroy(lib->sender);
        lib->sender = nullptr;
    }
    FreeStreamClient(lib);
    FreeSip(lib);
    if (lib->settings) {
        lib->settings->ascText = nullptr;
        lib->settings->remoteAddress[0] = '\0';
        lib->settings->remoteSignalAddress[0] = '\0';
    }
    *cell = nullptr;
    runningEngine = nullptr;
    FreeInstance(lib);
    // The gate stays closed until the next start.
    TraceLog(2, "End livelib");
}

int32_t LiveLibApplySettings(LiveLib** cell, EngineSettings* settings)
{
    LiveLib* lib = Instance(cell);
    if (!lib || !settings)
        return 0;
    QuiesceAudio();
    // The encoder thread may still be encoding queued blocks with the sender
    // that is about to be reset.
    EncoderThreadStop();

    lib->settings = settings;
    EmptyHandOver(lib);
    settings->linkState = LinkWaiting;
    lib->ascText[0] = '\0';
    settings->ascText = lib->ascText;
    CopyProfile(settings);

    if (lib->receiver)
        ReceiverDestroy(lib->receiver);
    DecodedPoolInit(lib->decodedPool);
    lib->receiver = ReceiverCreate(settings, lib->decodedPool);

    FreePlayer(lib);
    FreeStreamClient(lib);
    FreeSip(lib);

    InitSender(lib);
    NewInputBlock(lib);
    ZeroSendRings(lib);
    memset(lib->returnRing, 0, sizeof(int32_t) * kRingSamples);
    lib->monitorDelay.store(settings->latencyMs != 0 ? settings->inputRate / 20 : 0);
    ResetReturnPositions(lib);
    EmptyBlockRing(lib);
    SetUpMeters(lib);
    SetUpReceiveMeters(lib);
    lib->decodedLimiter = Limiter{};
    lib->outputLimiter = Limiter{};
    lib->outputGain.store(kQ24One);
    lib->headphoneGainLeft.store(kQ24One);
    lib->headphoneGainRight.store(kQ24One);
    lib->returnGainLeft.store(kQ24One);
    lib->returnGainRight.store(kQ24One);

    if (IsStreamProtocol(settings->protocol) && !lib->streamClient) {
        lib->streamClient = LinkStreamCreate(settings);
    }
    if (IsSipProtocol(settings->protocol)) {
        if (!lib->sip)
            lib->sip = LinkSipCreate(settings);
        if (lib->sip) {
            static const int32_t replayed[] = {
                ParamSipTransport, ParamSipIpv6, ParamSipOwnDomain, ParamSipDscp, ParamSipDnsSrv,
                ParamSipSessionExpires, ParamSipDnsCache, ParamSipAcceptReinvite, ParamClearMode,
                ParamSipTlsAnyCertificate, ParamSipKeepAliveSeconds, ParamSipRegisterSeconds,
                ParamSipRefuseDirectCalls};
            for (int32_t code : replayed)
                LinkSipSetParam(lib->sip, code, lib->sipParams[code]);
            const bool symmetric = !settings->profile || settings->profile->answerMode != kStationAnswerOwnFormat;
            LinkSipSetParam(lib->sip, ParamSipAnswerMode, symmetric ? kAnswerSymmetric : kAnswerForceOwn);
        }
    }
    SetSenderLinks(lib);
    SenderUpdateSipPayloadType(lib->sender);
    if (lib->receiver) {
        ReceiverSipHooks hooks;
        LinkSipReceiverHooks(lib->sip, &hooks);
        ReceiverSetSip(lib->receiver, lib->sip ? &hooks : nullptr);
    }
    settings->linkState = LinkWaiting;
    lib->noReturnFrames = 0;
    ResumeAudio();
    return 0;
}

void LiveLibRestart(LiveLib** cell)
{
    LiveLib* lib = Instance(cell);
    if (!lib || !lib->settings)
        return;
    QuiesceAudio();
    EncoderThreadStop();
    EmptyHandOver(lib);
    FreePlayer(lib);
    FreeStreamClient(lib);
    ZeroSendRings(lib);
    InitSender(lib);
    NewInputBlock(lib);
    lib->monitorWrite.store(-1);
    lib->monitorRead.store(0);
    EmptyBlockRing(lib);
    SetUpMeters(lib);
    if (lib->receiver)
        ResetReceiver(lib->receiver);
    if (lib->sip)
        LinkSipBuildRemoteUri(lib->sip);
    DecodedPoolInit(lib->decodedPool);
    lib->settings->linkState = LinkWaiting;
    lib->noReturnFrames = 0;
    ResumeAudio();
}

void LiveLibReinit(LiveLib** cell)
{
    LiveLib* lib = Instance(cell);
    if (!lib || !lib->settings)
        return;
    QuiesceAudio();
    EncoderThreadStop();
    EmptyHandOver(lib);
    ZeroSendRings(lib);
    InitSender(lib);
    NewInputBlock(lib);
    SetUpMeters(lib);
    ResumeAudio();
}

// --- Send hand-over ------------------------------------------------------------

namespace {

// One codec frame at the network rate: encoded here, or handed to the
// encoder thread.
int32_t EncodeInputBlock(LiveLib* lib, int32_t* block)
{
    if (!lib->encoderThreadUsed)
        return EncodeFrame(lib->sender, block);
    // The producer never waits: a block the pool cannot take is dropped.
    EncoderThreadQueue(block, lib->inputBlockSamples);
    return 1;
}

int32_t TakeConvertedFrame(void* context, int32_t* frame)
{
    return EncodeInputBlock(static_cast<LiveLib*>(context), frame);
}

} // namespace

int32_t QueueInputBlock(LiveLib* lib, const int32_t* samples, int32_t frames)
{
    TraceLog(3, "enter receive audio,size=%d", frames);
    if (!lib->sender || lib->inputBlockSamples <= 0 || frames <= 0)
        return 0;
    int32_t total = 0;
    if (lib->sender->resamplerOn) {
        // The converter takes the input as it comes, a codec frame at most
        // at a time, here on the input thread also for the codecs encoded
        // on the encoder thread: a frame is encoded or handed over as soon
        // as the input it needs is there, not when a whole frame of input
        // has been collected on top of the converter's own look-ahead.
        const int32_t frameSize = lib->inputBlockSamples / lib->inputChannels;
        for (int32_t done = 0; done < frames; done += frameSize) {
            const int32_t n = frames - done < frameSize ? frames - done : frameSize;
            total += ConvertInput(lib->sender, samples + done * lib->inputChannels, n, TakeConvertedFrame, lib);
        }
        return total;
    }
    int32_t remaining = frames * lib->inputChannels;
    while (remaining > 0) {
        const int32_t room = lib->inputBlockSamples - lib->inputFill;
        const int32_t n = remaining < room ? remaining : room;
        memcpy(lib->inputBlock + lib->inputFill, samples, sizeof(int32_t) * size_t(n));
        samples += n;
        remaining -= n;
        lib->inputFill += n;
        if (lib->inputFill == lib->inputBlockSamples) {
            total += EncodeInputBlock(lib, lib->inputBlock);
            lib->inputFill = 0;
        }
    }
    return total;
}

// --- Decode hand-over -------------------------------------------------------------

int32_t TakeDecodedBlocks(LiveLib* lib, DecodedBlock** out, OutputPeriod* period, PumpKind kind)
{
    if (!lib->receiver)
        return 0;
    if (!lib->handOverOn.load(std::memory_order_acquire)) {
        const int32_t count = DecodePump(lib->receiver, out, kind, period);
        TraceLog(3, "SendAudio,size=%d", count);
        return count;
    }
    if (lib->pumpRequested.load(std::memory_order_acquire))
        return 0;
    int32_t count = 0;
    while (count < lib->handOverCount && lib->handOver[count]) {
        out[count] = lib->handOver[count];
        ++count;
    }
    lib->handOver[0] = nullptr;
    lib->handOverCount = 0;
    lib->pumpRequested.store(1, std::memory_order_release);
    return count;
}

void ServiceReceiver(LiveLib* lib, OutputPeriod* period)
{
    if (lib->receiver && !lib->handOverOn.load(std::memory_order_acquire))
        ReceiverService(lib->receiver, period);
}

// Parameter 10 (from livelib_control.cpp): hands decoding to the SendAudio
// thread or takes it back, with the gate closed so only one consumer runs.
void SetHandOver(LiveLib* lib, int32_t value)
{
    QuiesceAudio();
    lib->handOverOn.store(value != 0 ? 1 : 0, std::memory_order_release);
    EmptyHandOver(lib);
    if (value != 0 && !lib->sendAudioStarted) {
        lib->sendAudioRun.store(1, std::memory_order_release);
        if (pthread_create(&lib->sendAudioThread, nullptr, SendAudioBody, lib) == 0) {
            pthread_setname_np(lib->sendAudioThread, "zuvo-sendaudio");
            lib->sendAudioStarted = true;
        } else {
            lib->sendAudioRun.store(0, std::memory_order_release);
            lib->handOverOn.store(0, std::memory_order_release);
            TraceLog(1, "SendAudio thread could not be started");
        }
    }
    ResumeAudio();
}
