// The host's side of recording: the recorder for the next file, starting and
// stopping a recording, the record timer's flush and the input slot's feed.
//
// Stopping keeps this order, so nothing the recorder touches goes under a
// thread still inside it: `recording` is cleared, the record gate closes and
// waits until the audio thread has left Write and the timer has left Flush,
// the record heartbeat is stopped and its thread joined, and only then
// Finish runs, under the record mutex the encoder hook takes around its MP4
// write. A recorder is replaced only while no recording runs.
#include "host/recording/hostrecorder.h"

#include "host/audio/slotblocks.h"
#include "host/recordfile/recordfile.h"
#include "host/session/enginesession.h"
#include "host/settings/settingkeys.h"

#include <QSize>

namespace {

// The record heartbeat's flush period.
constexpr int kRecordTimerMs = 100;
// The engine's record mix that carries the own signal left and the received
// signal right: always a stereo recording.
constexpr int32_t kRecordMixOwnAndReturn = 4;
// A station video size word that means "the camera's own resolution".
constexpr uint32_t kVideoSizeFromSettings = 0x10001;

RecordFormat FormatFor(const EngineSettings& settings, const StationProfile& station, int32_t recordMix,
                       const QSettings* store)
{
    RecordFormat format;
    format.channels = (recordMix == kRecordMixOwnAndReturn || settings.channels == 2) ? 2 : 1;
    format.sampleRate = settings.inputRate;
    const uint32_t sizeWord = StationVideoSizeWord(station);
    if (sizeWord != 0) {
        format.videoWidth = station.videoWidth;
        format.videoHeight = station.videoHeight;
        if (sizeWord == kVideoSizeFromSettings) {
            const QSize size = StoredSetting(store, Row(VideoKey::InputResolution)).toSize();
            format.videoWidth = uint16_t(qBound(0, size.width(), 0xFFFF));
            format.videoHeight = uint16_t(qBound(0, size.height(), 0xFFFF));
        }
        const int rate = station.videoFrameRate != 0 ? station.videoFrameRate
                                                     : StoredSetting(store, Row(VideoKey::InputFramerate)).toInt();
        format.videoRate = uint32_t(qMax(rate, 0));
    }
    return format;
}

} // namespace

HostRecorder::HostRecorder(HostServices& hostServices, RecorderHost& recorderHost, EngineSession& engineSession)
    : services(hostServices), host(recorderHost), session(engineSession)
{
    flushBeat.setObjectName(QStringLiteral("recordHeartbeat"));
    QObject::connect(&flushBeat, &TimerThread::timeout, &flushBeat, [this] { Flush(); }, Qt::DirectConnection);
}

HostRecorder::~HostRecorder()
{
    // The host ended a running recording (CloseRecorder) while it was whole;
    // no tick may reach the recorder as it goes.
    flushBeat.stop();
    delete recorder;
}

void HostRecorder::ResetRecordDisplay()
{
    recordedFrames.store(0, std::memory_order_relaxed);
    recordMinutes.store(0, std::memory_order_relaxed);
    recordSeconds.store(0, std::memory_order_relaxed);
}

int HostRecorder::OpenRecorder(QString folder, QString baseName, int number, QString nameTemplate)
{
    if (recording.load(std::memory_order_acquire))
        return 1;
    ResetRecordDisplay();
    auto* made = new RecordFile(folder, baseName, number, nameTemplate);
    if (made->NameTaken()) {
        delete made;
        return 1;
    }
    recordFolder = folder;
    recordBaseName = baseName;
    recordTemplate = nameTemplate;
    recordNumber = made->Number();
    std::lock_guard<std::mutex> lock(recordMutex);
    delete recorder;
    recorder = made;
    return 0;
}

int HostRecorder::StartStopRecord(bool on)
{
    if (!recorder)
        return RecordNoRecorder;
    if (on) {
        if (recording.load(std::memory_order_acquire))
            return RecordOk;
        const bool engineStarted = !session.engine;
        if (!session.engine)
            services.StartsEngine(EngineStartMake);
        const EngineSettings& settings = session.settings;
        const StationProfile& station = settings.profile ? *settings.profile : session.stationProfile;
        const RecordFormat format = FormatFor(settings, station, host.RecorderReturnStream(), services.SettingsStore());
        host.RecorderVideoSends(StationVideoSizeWord(station) != 0);
        bool started;
        {
            std::lock_guard<std::mutex> lock(recordMutex);
            started = recorder->Start(format);
        }
        if (!started) {
            if (engineStarted)
                host.RecorderFreesEngine();
            recordProblem = recorder->ErrorText();
            services.StatusSaid(recordProblem);
            return RecordCannotStart;
        }
        recordProblem.clear();
        recordDiskFullSaid.store(false, std::memory_order_relaxed);
        ResetRecordDisplay();
        services.ResetsAvTimes();
        recording.store(true, std::memory_order_release);
        recordGate.Reopen(true);
        flushBeat.start(kRecordTimerMs);
        services.TimerSaid(RecordTimerStart, kRecordTimerMs);
        return RecordOk;
    }

    const bool wasRecording = recording.exchange(false, std::memory_order_acq_rel);
    if (wasRecording)
        recordGate.Close(); // the audio thread has left Write, the heartbeat Flush
    flushBeat.stop();
    services.TimerSaid(RecordTimerStop, 0);
    // The engine goes only when nothing else needs it.
    host.RecorderFreesEngine();
    int kept;
    {
        std::lock_guard<std::mutex> lock(recordMutex);
        kept = recorder->Finish();
    }
    recordProblem = recorder->ErrorText();
    if (kept) {
        host.RecorderKept(recorder->FileName());
        // After a split the recording ended in a later number.
        recordNumber = recorder->Number() + 1;
        OpenRecorder(recordFolder, recordBaseName, recordNumber, recordTemplate);
    } else {
        ResetRecordDisplay();
    }
    host.RecorderNumber(recordNumber);
    if (!recordProblem.isEmpty()) {
        services.StatusSaid(recordProblem);
        return RecordEndedWithProblems;
    }
    return RecordOk;
}

void HostRecorder::CloseRecorder()
{
    if (recording.load(std::memory_order_acquire))
        StartStopRecord(false);
    std::lock_guard<std::mutex> lock(recordMutex);
    delete recorder;
    recorder = nullptr;
}

void HostRecorder::Flush()
{
    std::lock_guard<std::mutex> flushing(flushMutex);
    EngineGateScope inside(recordGate);
    if (!inside || !recorder)
        return;
    recorder->Flush();
    // A full disk ends the recording now, not at the stop: the panel stops
    // it and says why.
    if (recorder->DiskFull() && !recordDiskFullSaid.exchange(true, std::memory_order_relaxed))
        host.RecorderDiskFull();
}

void HostRecorder::RecordBlock(int32_t* block, int frames)
{
    EngineGateScope inside(recordGate);
    if (!inside || !recording.load(std::memory_order_acquire) || !recorder || !block || frames <= 0)
        return;
    const int64_t recorded = recordedFrames.fetch_add(frames, std::memory_order_relaxed) + frames;
    const int64_t seconds = recorded / std::max(recorder->SampleRate(), int32_t(1));
    recordMinutes.store(int32_t(seconds / 60), std::memory_order_relaxed);
    if (recordSeconds.exchange(int32_t(seconds % 60), std::memory_order_relaxed) != int32_t(seconds % 60))
        host.RecorderRedraw();
    if (recorder->Channels() == 1)
        PackLeft(block, frames);
    recorder->Write(block, frames);
}

void HostRecorder::WriteVideo(const uint8_t* data, int length, int64_t ptsMicroseconds)
{
    // The unit goes to the recording unchanged; stopping finishes the MP4
    // under the same mutex, so no unit lands in a finished or freed file.
    std::lock_guard<std::mutex> lock(recordMutex);
    if (recorder && recording.load(std::memory_order_acquire))
        recorder->Video().WriteAccessUnit(data, length, ptsMicroseconds);
}

QString HostRecorder::RecordingFileName() const
{
    return recorder ? recorder->FileName() : QString();
}
