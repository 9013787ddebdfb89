#include "host/video/playvideo.h"

#include "host/video/decoder/mfxdecoder.h"
#include "host/video/videodecoder.h"

#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

// The player looks at the audio clock this often while it waits for audio.
constexpr int kAudioWaitMs = 10;
// 90 kHz units per millisecond.
constexpr int64_t kTicksPerMs = 90;
constexpr int kLeastStepSleepMs = 10;

const char kCannotRead[] = "Cannot read mp4v file";
const char kNoDecoder[] = "VideoDecoder not set";
const char kCannotStart[] = "Cannot Start mp4v file, wrong format ??";

// The pictures a seek passes to a fresh decoder at most: its ring less the
// slot of the parameter sets and the one that always stays free. A target
// further from its IDR picture is shown as the last of these.
constexpr size_t kSeekPictures = size_t(MfxDecoder::kSlotCount - 2);

bool IsSlice(uint8_t type)
{
    return type >= 1 && type <= Mp4File::kNalIdr;
}

// The units the decoder is given: slices and parameter sets. SEI,
// delimiters and the like are left out, as the receive half leaves them.
bool Passed(uint8_t type)
{
    return IsSlice(type) || type == Mp4File::kNalSps || type == Mp4File::kNalPps;
}

bool HasType(const std::vector<std::vector<uint8_t>>& units, uint8_t type)
{
    for (const std::vector<uint8_t>& unit : units) {
        if ((unit[0] & Mp4File::kNalTypeMask) == type)
            return true;
    }
    return false;
}

} // namespace

PlayVideo::PlayVideo(const std::atomic<int64_t>* audioClock, QObject* parent) : QThread(parent), audioClock_(audioClock)
{
    setObjectName(QStringLiteral("video player"));
}

PlayVideo::~PlayVideo()
{
    Stop();
}

QString PlayVideo::CompanionPath(const QString& audioPath)
{
    const QFileInfo audio(audioPath);
    return audio.absolutePath() + QLatin1Char('/') + audio.completeBaseName() + QStringLiteral(".mp4");
}

int PlayVideo::StepSleepMs(int64_t duration)
{
    const int64_t ms = duration / kTicksPerMs;
    return ms < 1 ? kLeastStepSleepMs : int(std::min<int64_t>(ms, INT32_MAX));
}

bool PlayVideo::Open(const QString& audioPath)
{
    std::unique_lock<std::mutex> locker(mutex_);
    errorText_.clear();
    const QString companion = CompanionPath(audioPath);
    if (!QFileInfo::exists(companion))
        return false;
    fileOpen_ = reader_.Open(companion.toStdString());
    if (!fileOpen_)
        errorText_ = QString::fromLatin1(kCannotRead);
    return fileOpen_;
}

bool PlayVideo::Play(bool on, int positionMs)
{
    if (!on) {
        Stop();
        std::unique_lock<std::mutex> locker(mutex_);
        reader_.CloseRead();
        return errorText_.isEmpty();
    }
    std::unique_lock<std::mutex> locker(mutex_);
    if (!decoder_) {
        errorText_ = QString::fromLatin1(kNoDecoder);
        return false;
    }
    if (fileOpen_ && reader_.OpenRead()) {
        runningTime_ = 0;
        seekPositionMs_ = std::max(positionMs, 0);
        resetPending_ = false;
        ++generation_;
        playing_.store(true);
        StartLocked();
    } else {
        errorText_ = QString::fromLatin1(kCannotStart);
    }
    return errorText_.isEmpty();
}

bool PlayVideo::ShowAt(int positionMs)
{
    std::unique_lock<std::mutex> locker(mutex_);
    if (playing_.load())
        return true;
    if (!decoder_) {
        errorText_ = QString::fromLatin1(kNoDecoder);
        return false;
    }
    if (fileOpen_ && reader_.OpenRead()) {
        runningTime_ = 0;
        seekPositionMs_ = std::max(positionMs, kLeastShowMs);
        resetPending_ = true;
        ++generation_;
        StartLocked();
    } else {
        errorText_ = QString::fromLatin1(kCannotStart);
    }
    return errorText_.isEmpty();
}

void PlayVideo::StartLocked()
{
    if (running_.load())
        return; // the running thread takes the new request
    // A thread that has just finished its last request leaves without the
    // mutex; it is joined before it starts again.
    end_.Join(*this);
    end_.Starting();
    running_.store(true);
    start();
}

void PlayVideo::Stop()
{
    {
        std::unique_lock<std::mutex> locker(mutex_);
        running_.store(false);
        playing_.store(false);
        ++generation_;
        stopped_.notify_all();
    }
    end_.Join(*this);
}

void PlayVideo::SetDecoder(VideoDecoder* decoder)
{
    std::unique_lock<std::mutex> locker(mutex_);
    decoder_ = decoder;
}

VideoDecoder* PlayVideo::TakeDecoder()
{
    std::unique_lock<std::mutex> locker(mutex_);
    VideoDecoder* decoder = decoder_;
    decoder_ = nullptr;
    return decoder;
}

QString PlayVideo::ErrorText() const
{
    std::unique_lock<std::mutex> locker(mutex_);
    return errorText_;
}

void PlayVideo::SleepMs(int ms)
{
    SleepUntil(std::chrono::steady_clock::now() + std::chrono::milliseconds(ms));
}

void PlayVideo::SleepUntil(std::chrono::steady_clock::time_point until)
{
    std::unique_lock<std::mutex> locker(mutex_);
    if (running_.load())
        stopped_.wait_until(locker, until);
}

bool PlayVideo::WaitForAudioClock()
{
    while (running_.load()) {
        if (!audioClock_ || audioClock_->load() >= 0) {
            waitingForAudio_.store(false);
            return true;
        }
        waitingForAudio_.store(true);
        SleepMs(kAudioWaitMs);
    }
    waitingForAudio_.store(false);
    return false;
}

void PlayVideo::run()
{
    const ThreadEnd::Mark ended(end_);
    // Each unit's sleep is measured from where playback started, not from
    // the end of the last sleep, so the time spent per step never adds up
    // to a drift against the samples' durations.
    std::chrono::steady_clock::time_point paceStart;
    int64_t pacedTicks = 0;
    bool pacing = false;
    while (running_.load()) {
        uint64_t generation = 0;
        bool seek = false;
        {
            std::unique_lock<std::mutex> locker(mutex_);
            if (!playing_.load() && seekPositionMs_ == 0) {
                // A seek is done and nothing plays: the thread ends.
                running_.store(false);
                reader_.CloseRead();
                return;
            }
            generation = generation_;
            seek = seekPositionMs_ > 0;
            if (resetPending_ && decoder_) {
                resetPending_ = false;
                decoder_->Reset();
            }
        }
        if (seek) {
            SeekTo(generation);
            pacing = false;
            continue;
        }
        if (!WaitForAudioClock())
            break;
        if (!pacing) {
            paceStart = std::chrono::steady_clock::now();
            pacedTicks = 0;
            pacing = true;
        }
        const int sleepMs = Step();
        if (sleepMs <= 0)
            continue;
        pacedTicks += int64_t(sleepMs) * kTicksPerMs;
        if (lastDuration_ >= kTicksPerMs)
            pacedTicks += lastDuration_ - int64_t(sleepMs) * kTicksPerMs; // the part below a millisecond
        SleepUntil(paceStart + std::chrono::microseconds(pacedTicks * 1000 / kTicksPerMs));
    }
}

bool PlayVideo::ReadSampleLocked(Sample* sample)
{
    sample->units.clear();
    for (;;) {
        std::vector<uint8_t> nal = reader_.ReadNal();
        if (nal.empty())
            return !sample->units.empty();
        if (Passed(nal[0] & Mp4File::kNalTypeMask))
            sample->units.push_back(std::move(nal));
        if (reader_.SampleEnded())
            return true;
    }
}

void PlayVideo::PutSampleLocked(const Sample& sample)
{
    if (!decoder_)
        return;
    // An IDR picture gets the track's parameter sets in front, unless it
    // brings its own.
    if (HasType(sample.units, Mp4File::kNalIdr) && !HasType(sample.units, Mp4File::kNalSps)) {
        const std::vector<uint8_t> sps = reader_.Sps();
        const std::vector<uint8_t> pps = reader_.Pps();
        decoder_->PutNal(sps.data(), int(sps.size()), sample.time);
        decoder_->PutNal(pps.data(), int(pps.size()), sample.time);
    }
    // The sample is one picture: its last slice ends it.
    size_t lastSlice = sample.units.size();
    for (size_t k = 0; k < sample.units.size(); ++k) {
        if (IsSlice(sample.units[k][0] & Mp4File::kNalTypeMask))
            lastSlice = k;
    }
    for (size_t k = 0; k < sample.units.size(); ++k)
        decoder_->PutNal(sample.units[k].data(), int(sample.units[k].size()), sample.time, k == lastSlice);
}

int PlayVideo::Step()
{
    std::unique_lock<std::mutex> locker(mutex_);
    if (!running_.load() || !playing_.load())
        return 0;
    Sample sample;
    sample.time = runningTime_;
    if (!ReadSampleLocked(&sample)) {
        // The end of the track: the audio plays on alone.
        playing_.store(false);
        return 0;
    }
    PutSampleLocked(sample);
    const int64_t duration = reader_.FrameDuration();
    runningTime_ += duration;
    lastDuration_ = duration;
    return StepSleepMs(duration);
}

bool PlayVideo::SeekTo(uint64_t generation)
{
    // The pictures from the last IDR picture up to the target.
    std::vector<Sample> samples;
    for (;;) {
        std::unique_lock<std::mutex> locker(mutex_);
        if (!running_.load() || generation != generation_)
            return false; // superseded: the newer request starts over
        Sample sample;
        sample.time = runningTime_;
        if (!ReadSampleLocked(&sample)) {
            // Past the end: nothing to show, and nothing more to play.
            seekPositionMs_ = 0;
            playing_.store(false);
            return false;
        }
        if (HasType(sample.units, Mp4File::kNalIdr))
            samples.clear();
        // Only as many as the decoder's slots hold are kept.
        if (!sample.units.empty() && samples.size() < kSeekPictures)
            samples.push_back(std::move(sample));
        runningTime_ += reader_.FrameDuration();
        if (runningTime_ / kTicksPerMs < seekPositionMs_)
            continue;
        if (decoder_ && !samples.empty()) {
            // The preview skips the pictures before the one shown.
            decoder_->SetPreviewStartTime(samples.size() >= 2 ? samples[samples.size() - 2].time : samples.back().time);
            for (const Sample& kept : samples)
                PutSampleLocked(kept);
        }
        seekPositionMs_ = 0;
        return true;
    }
}
