// The ASIO host (see asiohost.h).
#include "host/audio/asiohost.h"

#include "host/audio/asiosamples.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

// A driver reporting a larger buffer than this (frames) is not believed:
// the work block is sized from it.
constexpr long kLargestBuffer = 1 << 16;
// Rates a driver may report; outside them it is set to the fallback.
constexpr double kHighestRate = 192000;
constexpr double kFallbackRate = 44100;
// Room for the used channels: two inputs and two outputs.
constexpr int kUsedChannelRoom = 2;

// The settle wait used unless AsioSetRateSettleWait replaces it.
void sleepMs(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// A rate change the driver reports while running is ignored.
void rateDidChange(ASIOSampleRate) {}

// Process-wide, as there is one driver. GUI thread, except where marked.
struct AsioHost {
    // Set only when AsioOpen has fully succeeded, and cleared by AsioRelease; AsioRelease and
    // AsioDriverChannels go by it.
    bool asioLoaded = false;
    std::string loadedDriver;
    ASIODriverInfo driverInfo;
    long driverInputs = 0, driverOutputs = 0;
    long minSize = 0, maxSize = 0, preferredSize = 0, granularity = 0;
    double driverRate = 0;
    bool postOutput = false;
    long inputBufferCount = 0, outputBufferCount = 0;
    // Used inputs first, then used outputs; channelInfos holds the same channels at the same
    // positions.
    std::array<ASIOBufferInfo, 2 * kUsedChannelRoom> bufferInfos;
    std::array<ASIOChannelInfo, 2 * kUsedChannelRoom> channelInfos;
    // Filled by readDriverChannels; the names AsioDriverChannels hands out point into these
    // arrays.
    std::array<ASIOChannelInfo, kAsioMaxChannels> driverInputInfos;
    std::array<ASIOChannelInfo, kAsioMaxChannels> driverOutputInfos;
    long inputLatency = 0, outputLatency = 0;
    long bufferFrames = 0;
    int usedInputs = 0, usedOutputs = 0;
    // Bytes of one output half, cleared before each conversion in AsioBufferSwitch.
    long outputBufferBytes = 0;
    int rate = 0; // the station's input rate: timestamps of input blocks
    AudioSlots* slots = nullptr;
    ASIOCallbacks callbacks;
    void (*settleWait)(int) = sleepMs;

    // Audio thread while running (sized on the GUI thread at open).
    std::vector<int32_t> workBlock;
    // Frames delivered since the open, counted at the end of each block.
    int64_t samplePosition = 0;
    ASIOTime time;
};

AsioHost host;

// Reads the driver's channel counts (limited) and every channel's
// information; false on any failure or a driver without inputs or outputs.
bool readDriverChannels(long* inputs, long* outputs)
{
    // Counts above the info arrays' size are cut to it, so the loops below never index past them.
    if (ASIOGetChannels(inputs, outputs) != kAsioOk) {
        return false;
    }
    *inputs = std::clamp(*inputs, 0L, long(kAsioMaxChannels));
    *outputs = std::clamp(*outputs, 0L, long(kAsioMaxChannels));
    for (int direction = 0; direction < 2; ++direction) {
        const bool isInput = direction == 0;
        const long count = isInput ? *inputs : *outputs;
        auto& infos = isInput ? host.driverInputInfos : host.driverOutputInfos;
        for (long i = 0; i < count; ++i) {
            ASIOChannelInfo& info = infos[size_t(i)];
            // Each record is reset, so nothing from an earlier driver remains; the driver fills it
            // from channel and isInput.
            info = ASIOChannelInfo();
            info.channel = i;
            info.isInput = isInput ? kAsioTrue : kAsioFalse;
            if (ASIOGetChannelInfo(&info) != kAsioOk) {
                return false;
            }
            // Forced to end inside the array, so mapChannels can compare it and callers can use it
            // as a C string even if the driver fills every byte.
            info.name[kAsioNameLength - 1] = '\0';
        }
    }
    return true;
}

// Each channel first gets its list position, then the first driver channel of its name.
void mapChannels(AsioDeviceChannels* device, const ASIOChannelInfo* infos, long count)
{
    // Example: a device whose first channel is named "In 3", on a driver whose channel 2 has that
    // name, gets index 2; with no name match it keeps index 0, its list position.
    for (size_t i = 0; i < device->size(); ++i) {
        AsioChannelChoice& channel = (*device)[i];
        channel.index = int(i);
        for (long c = 0; c < count; ++c) {
            if (channel.name == infos[c].name) {
                channel.index = int(c);
                break;
            }
        }
    }
}

void unloadDriver()
{
    // Clearing the name leaves no driver for AsioDriverChannels to answer from after the unload.
    ASIOExit();
    asioRemoveCurrentDriver();
    host.loadedDriver.clear();
}

} // namespace

void AsioSetRateSettleWait(void (*wait)(int milliseconds))
{
    // Passing null restores the real sleep.
    host.settleWait = wait ? wait : sleepMs;
}

AsioOpenState AsioState()
{
    AsioOpenState state;
    state.loaded = host.asioLoaded;
    state.bufferFrames = host.bufferFrames;
    state.minSize = host.minSize;
    state.maxSize = host.maxSize;
    state.preferredSize = host.preferredSize;
    state.granularity = host.granularity;
    state.driverRate = host.driverRate;
    state.postOutput = host.postOutput;
    state.inputLatency = host.inputLatency;
    state.outputLatency = host.outputLatency;
    state.usedInputs = host.usedInputs;
    state.usedOutputs = host.usedOutputs;
    state.inputBufferCount = host.inputBufferCount;
    state.outputBufferCount = host.outputBufferCount;
    state.outputBufferBytes = host.outputBufferBytes;
    state.workBlockSamples = host.workBlock.size();
    return state;
}

std::vector<std::string> AsioDriverNames()
{
    // Whole names first (long enough for any server name), then cut for display.
    constexpr long kWholeName = 256;
    // One block of 256 bytes per driver slot, so the driver list can write whole names before they
    // are cut.
    std::vector<char> storage(size_t(kAsioMaxDrivers * kWholeName));
    std::array<char*, kAsioMaxDrivers> names{};
    for (size_t i = 0; i < names.size(); ++i) {
        names[i] = storage.data() + i * kWholeName;
    }
    // A count above the slots is capped, so the loop never reads a slot that was not set up.
    const long count = std::min(asioGetDriverNames(names.data(), kAsioMaxDrivers, kWholeName), long(kAsioMaxDrivers));
    std::vector<std::string> shown;
    for (long i = 0; i < count; ++i) {
        char cut[kAsioNameLength];
        asioDisplayName(names[size_t(i)], cut);
        shown.push_back(cut);
    }
    return shown;
}

int AsioDriverChannels(const char* driverName, int* inputs, int* outputs, char** inputNames, char** outputNames)
{
    long driverInputs = 0, driverOutputs = 0;
    if (host.asioLoaded) {
        // Loading a driver would remove the running one: answer from what
        // its open read, and for no other driver.
        if (host.loadedDriver != driverName) {
            // Callers get 1 here, the same as for a driver that cannot be loaded.
            return 1;
        }
        driverInputs = host.driverInputs;
        driverOutputs = host.driverOutputs;
    } else {
        if (!asioLoadDriver(driverName)) {
            return 1;
        }
        ASIODriverInfo info;
        const bool read = ASIOInit(&info) == kAsioOk && readDriverChannels(&driverInputs, &driverOutputs);
        // The probe driver is removed whether or not the reads succeeded, so nothing stays loaded
        // after this query.
        asioRemoveCurrentDriver();
        if (!read) {
            return 1;
        }
    }
    *inputs = int(driverInputs);
    *outputs = int(driverOutputs);
    // The names point into the host's info arrays, so they change when another driver's channels
    // are read.
    for (long i = 0; i < driverInputs; ++i) {
        inputNames[i] = host.driverInputInfos[size_t(i)].name;
    }
    for (long i = 0; i < driverOutputs; ++i) {
        outputNames[i] = host.driverOutputInfos[size_t(i)].name;
    }
    return 0;
}

std::vector<AsioDeviceEntry> AsioDeviceList(const std::string& driverName, bool output, bool perChannel)
{
    int inputs = 0, outputs = 0;
    std::array<char*, kAsioMaxChannels> inputNames{}, outputNames{};
    std::vector<AsioDeviceEntry> list;
    if (AsioDriverChannels(driverName.c_str(), &inputs, &outputs, inputNames.data(), outputNames.data()) != 0) {
        return list;
    }
    const int count = output ? outputs : inputs;
    char** names = output ? outputNames.data() : inputNames.data();
    // Example: with 5 channels and pairs, the entries are channels {0,1}, {2,3} and {4}.
    const int step = perChannel ? 1 : 2;
    for (int first = 0; first < count; first += step) {
        AsioDeviceEntry entry;
        entry.name = driverName;
        for (int c = first; c < std::min(first + step, count); ++c) {
            entry.channels.push_back({c, names[c]});
        }
        list.push_back(entry);
    }
    return list;
}

int AsioOpen(const std::string& driverName, AsioDeviceChannels inputDevice, AsioDeviceChannels outputDevice, int rate,
             AudioSlots* slots)
{
    // A second open first releases the running driver, as there is room for one.
    if (host.asioLoaded) {
        AsioRelease();
    }
    // Devices have one or two channels; the work block has room for two.
    host.usedOutputs = std::min(int(outputDevice.size()), kUsedChannelRoom);
    host.usedInputs = std::min(int(inputDevice.size()), kUsedChannelRoom);
    // Holds 256 until AsioCreateBuffers sets it to the driver's preferred size.
    host.bufferFrames = 256;
    host.samplePosition = 0;
    host.rate = rate;
    host.slots = slots;

    host.driverInfo = ASIODriverInfo();
    long inputs = 0, outputs = 0;
    if (!asioLoadDriver(driverName.c_str())) {
        return kAsioDriverUnavailable;
    }
    host.loadedDriver = driverName;
    // A driver with no input or no output channel is refused.
    if (ASIOInit(&host.driverInfo) != kAsioOk || !readDriverChannels(&inputs, &outputs) || inputs == 0 ||
        outputs == 0) {
        unloadDriver();
        return kAsioDriverUnavailable;
    }
    mapChannels(&inputDevice, host.driverInputInfos.data(), inputs);
    mapChannels(&outputDevice, host.driverOutputInfos.data(), outputs);

    // A driver that says it can do the rate is asked a few times to move
    // there; one that cannot, or does not move, fails the open: at another
    // rate the station would play at the wrong pitch.
    ASIOSampleRate current = 0;
    ASIOGetSampleRate(&current);
    if (ASIOCanSampleRate(rate) == kAsioOk) {
        // At most kAsioRateTries rounds of set, wait kAsioRateSettleMs and read back; it stops
        // once the rate matches or the driver no longer claims it. Whether the rate moved is
        // checked below.
        for (int tries = 0; current != rate && tries < kAsioRateTries; ++tries) {
            ASIOSetSampleRate(rate);
            host.settleWait(kAsioRateSettleMs);
            ASIOGetSampleRate(&current);
            if (ASIOCanSampleRate(rate) != kAsioOk) {
                break;
            }
        }
    }

    // Counts, sizes and rate are read after the rate change, and these are the values the rest of
    // the open and the audio callback use.
    if (ASIOGetChannels(&host.driverInputs, &host.driverOutputs) != kAsioOk ||
        ASIOGetBufferSize(&host.minSize, &host.maxSize, &host.preferredSize, &host.granularity) != kAsioOk ||
        ASIOGetSampleRate(&host.driverRate) != kAsioOk) {
        unloadDriver();
        return kAsioOpenFailed;
    }
    // Example: a driver reporting 0 Hz is set to 44100; with 48000 requested, the rate test below
    // then fails the open.
    if (host.driverRate <= 0 || host.driverRate > kHighestRate) {
        ASIOSetSampleRate(kFallbackRate);
        if (ASIOGetSampleRate(&host.driverRate) != kAsioOk) {
            unloadDriver();
            return kAsioOpenFailed;
        }
    }
    // The preferred size must lie in 1..kLargestBuffer and the largest size must not exceed it, as
    // the work block is sized from them.
    if (host.driverRate != rate || host.preferredSize <= 0 || host.preferredSize > kLargestBuffer ||
        host.maxSize > kLargestBuffer) {
        unloadDriver();
        return kAsioOpenFailed;
    }
    // The work block holds two channels of the largest buffer the driver may
    // use; made here, never on the audio thread.
    const long largest = std::max(host.maxSize, host.preferredSize);
    // Example: maxSize 1024 and preferredSize 512 give 2048 samples, two channels of 1024 frames.
    host.workBlock.assign(size_t(largest) * 2, 0);

    // The result is kept so that AsioBufferSwitch calls ASIOOutputReady only on a driver that
    // accepted it here.
    host.postOutput = ASIOOutputReady() == kAsioOk;
    host.callbacks.bufferSwitch = AsioBufferSwitch;
    host.callbacks.sampleRateDidChange = rateDidChange;
    host.callbacks.asioMessage = AsioMessage;
    host.callbacks.bufferSwitchTimeInfo = AsioBufferSwitchTimeInfo;

    if (AsioCreateBuffers(inputDevice, outputDevice) != kAsioOk) {
        // AsioCreateBuffers can fail after the driver made its buffers (at channel info or
        // latencies), so they are disposed before the driver is unloaded.
        ASIODisposeBuffers();
        unloadDriver();
        return kAsioOpenFailed;
    }
    // Set only here, so after any failed open AsioRelease does nothing.
    host.asioLoaded = true;
    return kAsioOpened;
}

ASIOError AsioCreateBuffers(const AsioDeviceChannels& inputDevice, const AsioDeviceChannels& outputDevice)
{
    // Each direction is limited by the device, the driver's channel count and the room for two.
    // Example: a stereo input device on a one-input driver gives one input buffer.
    host.inputBufferCount = std::min({long(inputDevice.size()), host.driverInputs, long(kUsedChannelRoom)});
    host.outputBufferCount = std::min({long(outputDevice.size()), host.driverOutputs, long(kUsedChannelRoom)});
    const long count = host.inputBufferCount + host.outputBufferCount;
    for (long i = 0; i < count; ++i) {
        const bool isInput = i < host.inputBufferCount;
        ASIOBufferInfo& info = host.bufferInfos[size_t(i)];
        info = ASIOBufferInfo();
        info.isInput = isInput ? kAsioTrue : kAsioFalse;
        // Output buffers follow the inputs, so the output at position inputBufferCount takes the
        // device's first channel.
        info.channelNum = isInput ? inputDevice[size_t(i)].index : outputDevice[size_t(i - host.inputBufferCount)].index;
    }
    host.bufferFrames = host.preferredSize;
    // A size from an earlier driver must not clear this one's buffers.
    host.outputBufferBytes = 0;
    ASIOError result = ASIOCreateBuffers(host.bufferInfos.data(), count, host.bufferFrames, &host.callbacks);
    if (result != kAsioOk) {
        return result;
    }
    for (long i = 0; i < count; ++i) {
        ASIOChannelInfo& info = host.channelInfos[size_t(i)];
        info = ASIOChannelInfo();
        info.channel = host.bufferInfos[size_t(i)].channelNum;
        info.isInput = host.bufferInfos[size_t(i)].isInput;
        result = ASIOGetChannelInfo(&info);
        if (result != kAsioOk) {
            return result;
        }
        if (info.isInput == kAsioFalse) {
            // Folded over the output channels: each call gets the value from the channel before
            // it, starting from 0.
            host.outputBufferBytes = AsioOutputBufferBytes(info.type, host.bufferFrames, host.outputBufferBytes);
        }
    }
    // The latencies are read last, and their result is the result of the whole creation.
    return ASIOGetLatencies(&host.inputLatency, &host.outputLatency);
}

int AsioStartAudio(const std::string& driverName, const AsioDeviceChannels& inputDevice,
                   const AsioDeviceChannels& outputDevice, int rate, AudioSlots* slots)
{
    if (AsioOpen(driverName, inputDevice, outputDevice, rate, slots) != kAsioOpened) {
        return 1;
    }
    // A driver that opened but will not start is released, so nothing stays loaded.
    if (ASIOStart() != kAsioOk) {
        AsioRelease();
        return 1;
    }
    return 0;
}

int AsioStop()
{
    // The stop's result is not checked; the release runs anyway and the call always reports
    // success.
    ASIOStop();
    AsioRelease();
    return 0;
}

void AsioRelease()
{
    if (!host.asioLoaded) {
        return;
    }
    // Buffers are disposed before ASIOExit and the driver's removal.
    ASIODisposeBuffers();
    unloadDriver();
    host.asioLoaded = false;
}

bool AsioDriverLost()
{
    if (!host.asioLoaded) {
        return false;
    }
    ASIOSampleRate rate = 0;
    // Only a server failure counts as lost; any other error from the rate read does not.
    return ASIOGetSampleRate(&rate) == kAsioServerFailure;
}

void AsioBufferSwitch(long index, ASIOBool)
{
    const void* inputs[kUsedChannelRoom] = {};
    void* outputs[kUsedChannelRoom] = {};
    int inputCount = 0, outputCount = 0;
    ASIOSampleType inputType = ASIOSTInt32LSB, outputType = ASIOSTInt32LSB;
    // Only the low bit of the driver's index picks the half.
    const long half = index & 1;
    for (long i = 0; i < host.inputBufferCount + host.outputBufferCount; ++i) {
        const ASIOBufferInfo& info = host.bufferInfos[size_t(i)];
        if (info.isInput != kAsioFalse) {
            inputs[inputCount++] = info.buffers[half];
            // Each direction uses one sample type: the type of its last channel is used for all
            // its channels.
            inputType = host.channelInfos[size_t(i)].type;
        } else {
            outputs[outputCount++] = info.buffers[half];
            outputType = host.channelInfos[size_t(i)].type;
        }
    }
    const long frames = host.bufferFrames;
    int32_t* work = host.workBlock.data();
    // Counted before the timestamp, so each timestamp marks the end of its block.
    host.samplePosition += frames;

    if (inputCount > 0) {
        // A second input buffer is passed only when two inputs are used and the driver gave two;
        // otherwise only the first is converted.
        const void* right = host.usedInputs == 2 && inputCount == 2 ? inputs[1] : nullptr;
        AsioInputToWork(inputType, inputs[0], right, host.usedInputs, work, frames);
    }
    // Microseconds at the station's rate. Example: after 256 frames at 48000 Hz, 256 * 1000000 /
    // 48000 gives 5333.
    const int64_t timestamp = host.rate > 0 ? host.samplePosition * 1000000 / host.rate : 0;
    // Byte count at 4 bytes per sample. Example: 256 frames of 2 inputs is 2048 bytes.
    host.slots->AudioInputBuffer(work, int(frames * host.usedInputs * 4), timestamp);

    const int wanted = int(frames * host.usedOutputs * 4);
    // A negative return counts as nothing filled and one above wanted as all filled, which keeps
    // the memset below inside the wanted bytes.
    const int filled = std::clamp(host.slots->AudioOutputBuffer(work, wanted), 0, wanted);
    // What the host did not fill is silence, never the input still in the block.
    std::memset(reinterpret_cast<char*>(work) + filled, 0, size_t(wanted - filled));

    if (outputCount > 0) {
        void* right = host.usedOutputs == 2 && outputCount == 2 ? outputs[1] : nullptr;
        // Each output half is cleared in full first, so any bytes the conversion does not write
        // are silence.
        std::memset(outputs[0], 0, size_t(host.outputBufferBytes));
        if (right) {
            std::memset(right, 0, size_t(host.outputBufferBytes));
        }
        AsioWorkToOutput(outputType, work, std::max(host.usedOutputs, 1), outputs[0], right, frames);
    }
    // Tells the driver the outputs are written, only when it accepted the call at open.
    if (host.postOutput) {
        ASIOOutputReady();
    }
}

ASIOTime* AsioBufferSwitchTimeInfo(ASIOTime* params, long index, ASIOBool directProcess)
{
    if (params) {
        // The driver's time information is kept and handed back; with null params the last one
        // kept is returned.
        host.time = *params;
    }
    AsioBufferSwitch(index, directProcess);
    return &host.time;
}

long AsioMessage(long selector, long value, void*, double*)
{
    switch (selector) {
    // Answers which selectors this host handles: the listed ones give 1, any other 0.
    case kAsioSelectorSupported:
        switch (value) {
        case kAsioEngineVersion: case kAsioResetRequest: case kAsioResyncRequest: case kAsioLatenciesChanged:
        case kAsioSupportsTimeInfo: case kAsioSupportsTimeCode: case kAsioSupportsInputMonitor:
            return 1;
        default:
            return 0;
        }
    case kAsioEngineVersion:
        // The host reports engine version 2.
        return 2;
    case kAsioResetRequest:   // answered; the audio runs on until it is stopped
    case kAsioResyncRequest:
    case kAsioLatenciesChanged:
    case kAsioSupportsTimeInfo:
        return 1;
    default:
        return 0;
    }
}
