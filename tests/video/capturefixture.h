// A capture surface with its preview and a test camera, and what reaches
// the encoder thread and the encoder's output hook: the pieces the capture,
// viewfinder and thread tests share.
#pragma once
#include "h264decode.h"
#include "testcamera.h"
#include "video/videorenderprobe.h"
#include "video/videoview.h"

#include "windowbase/processvalues.h"

#include <QSettings>
#include <QTemporaryDir>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace videotest {

// Access units from the encoder's output hook (any thread).
struct HookUnits {
    static std::mutex mutex;
    static std::vector<AccessUnit> units;
    static int Take(const uint8_t* data, int length, int64_t pts)
    {
        std::lock_guard<std::mutex> lock(mutex);
        units.push_back({std::vector<uint8_t>(data, data + length), pts});
        return length;
    }
    static std::vector<AccessUnit> Copy()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return units;
    }
    static void Clear()
    {
        std::lock_guard<std::mutex> lock(mutex);
        units.clear();
    }
};

// Pictures as the encoder thread received them, in place of the encoder.
struct QueuedPictures {
    std::mutex mutex;
    std::vector<std::pair<std::vector<uint8_t>, int64_t>> pictures;
    static int Record(void* context, const uint8_t* picture, int length, int64_t time)
    {
        auto* self = static_cast<QueuedPictures*>(context);
        std::lock_guard<std::mutex> lock(self->mutex);
        self->pictures.emplace_back(std::vector<uint8_t>(picture, picture + length), time);
        return 0;
    }
    size_t Count()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return pictures.size();
    }
};

// The settings store in a scratch file for the time of a test, its video
// input driver the test camera's ("Test").
struct ScratchSettings {
    QTemporaryDir folder;
    QSettings store{folder.filePath("settings.ini"), QSettings::IniFormat};
    ScratchSettings()
    {
        store.setValue("Video/InputDriver", "Test");
    }
    ScratchSettings(const ScratchSettings&) = delete;
    ScratchSettings& operator=(const ScratchSettings&) = delete;
};

// Waits for a condition, letting the GUI thread's events run.
template <typename Condition>
bool WaitUntil(Condition condition, int timeoutMs = 20000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

} // namespace videotest
