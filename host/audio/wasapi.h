// Wasapi: the program's device client for shared and exclusive mode. It
// lists the capture and render endpoints with their mix formats and a format
// each takes in exclusive mode, opens one capture and one render endpoint by
// friendly name, and runs a thread that waits on the capture stream's event,
// hands every captured packet to the input slot with a timestamp from the
// device clock and tops the render stream up from the output slot by what
// the output has played. The render side keeps its own clock: without
// capture packets the thread still wakes often enough to keep it playing.
// Every failure leaves a text named after the failing step.
//
// Threads
// - GUI thread: every operation; it owns the device lists, the clients and
//   the host's two formats it adjusts.
// - The Wasapi thread (run): the capture and render services and the two
//   slots, from StartWasapi until stopThread has joined it. It reports only
//   through the atomic run fault, which error() reads, and by finished(),
//   emitted as its last act (queued to receivers on the GUI thread).
// stopThread sets a stop event beside the capture event, so the thread ends
// within one pass and is joined; it is never terminated. The thread is a
// plain joinable thread rather than a QThread: Qt 5 runs a QThread detached
// and ends it through its own wait condition after run() has returned, so
// wait() is no join and deleting the object right after it frees that wait
// condition under the finishing thread as far as the race detector can tell.
#pragma once
#include "host/audio/audioslots.h"
#include "host/audio/coreaudio/coreaudio.h"

#include <QAudioFormat>
#include <QList>
#include <QString>
#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

// One endpoint as the device lists show it.
struct WasapiDeviceInfo {
    int32_t index = 0; // position in its collection of active endpoints
    QString friendlyName;
    coreaudio::WaveFormat mixFormat;
    coreaudio::WaveFormat exclusiveFormat; // empty when the endpoint has no hardware of its own
    // Exclusive mode opens only the ALSA hardware paired with the endpoint:
    // the server's virtual devices have none and are not offered there.
    bool hasExclusiveMode() const { return exclusiveFormat.channels != 0; }
};

class Wasapi : public QObject {
    Q_OBJECT
public:
    using EnumeratorFactory = std::function<std::unique_ptr<coreaudio::DeviceEnumerator>()>;

    // `audioSlots` must outlive the object. Without a factory the enumerator is
    // the layer's own (the PulseAudio server).
    explicit Wasapi(AudioSlots* audioSlots, EnumeratorFactory factory = {}, QObject* parent = nullptr);
    ~Wasapi() override;

    // The host's formats, read and adjusted by the set-up.
    void setFormats(QAudioFormat* inputFormat, QAudioFormat* outputFormat);

    void getDeviceInfo();
    bool initDevices(QString inputName, QString outputName, int wlatency, bool exclusive);
    bool initCaptureDevice(QString name);
    bool initRenderDevice(QString name);
    bool StartWasapi();
    void stopThread();
    void releaseClients();

    // Empty while all is well, else the message of the last failure.
    QString error() const;
    // From StartWasapi until the thread's body has ended.
    bool isRunning() const { return threadRunning_.load(std::memory_order_acquire); }
    const QList<WasapiDeviceInfo>& captureDevices() const { return captureDevices_; }
    const QList<WasapiDeviceInfo>& renderDevices() const { return renderDevices_; }
    uint32_t captureFrames() const { return captureFrames_; }
    uint32_t renderFrames() const { return renderFrames_; }
    // Whether the thread got real-time scheduling on its last start.
    bool realtimeScheduled() const { return realtime_.load(std::memory_order_acquire); }
    // How the thread asks for real-time scheduling (a seam for tests).
    void setSchedulingRequest(std::function<bool()> request) { schedulingRequest_ = std::move(request); }

    // The set-up's pieces, on their own.
    // The first format of the exclusive-mode probe the client takes; empty
    // when the endpoint has no exclusive mode at all.
    static void findExclusiveFormat(coreaudio::AudioClient& client, coreaudio::WaveFormat* format);
    static bool monoSupported(const coreaudio::WaveFormat& exclusiveFormat, coreaudio::AudioClient& client);
    static bool toWaveFormat(QAudioFormat& format, coreaudio::WaveFormat* wave);
    static bool toAudioFormat(coreaudio::WaveFormat* wave, QAudioFormat* format);
    static coreaudio::RefTime bufferDuration(int wlatency, coreaudio::RefTime defaultPeriod,
                                             coreaudio::RefTime minimumPeriod, uint32_t rate);

Q_SIGNALS:
    // The thread has ended, by stopThread or by a failure (error() says which).
    void finished();
    void finishedThread();

public Q_SLOTS:
    void threadFinished();

private:
    // The thread body.
    void run();
    // Fills what the render stream has played since the last pass; false
    // after a failure that ends the thread.
    bool renderPass();
    void joinThread();

    enum class RunFault : int {
        None,
        CaptureGetBuffer,
        CaptureUnderrun,
        CaptureRelease,
        RenderGetBuffer,
        RenderUnderrun,
        RenderRelease,
    };
    struct Side; // what differs between capture and render set-up
    bool initDevice(const Side& side, const QString& name);
    void setRunFault(RunFault fault, uint32_t frames);

    AudioSlots* slots_;
    // The events outlive the clients, which hold the capture event.
    coreaudio::Event captureEvent_;
    coreaudio::Event stopEvent_;
    std::unique_ptr<coreaudio::DeviceEnumerator> enumerator_;
    std::unique_ptr<coreaudio::EndpointCollection> captureCollection_;
    std::unique_ptr<coreaudio::EndpointCollection> renderCollection_;
    std::unique_ptr<coreaudio::AudioClient> captureClient_;
    std::unique_ptr<coreaudio::AudioClient> renderClient_;
    coreaudio::CaptureClient* captureService_ = nullptr;
    coreaudio::RenderClient* renderService_ = nullptr;
    uint32_t captureFrames_ = 0;
    uint32_t renderFrames_ = 0;
    bool exclusive_ = false;
    int wlatency_ = -1;
    QAudioFormat* inputFormat_ = nullptr;
    QAudioFormat* outputFormat_ = nullptr;
    QList<WasapiDeviceInfo> captureDevices_;
    QList<WasapiDeviceInfo> renderDevices_;
    coreaudio::WaveFormat captureWave_;
    coreaudio::WaveFormat renderWave_;
    QString error_; // the set-up's text (GUI thread)
    std::atomic<int> runFault_{0};
    std::atomic<uint32_t> runFaultFrames_{0};
    std::atomic<bool> running_{false};
    std::atomic<bool> realtime_{false};
    std::atomic<bool> threadRunning_{false};
    std::thread thread_;
    std::function<bool()> schedulingRequest_;
};
