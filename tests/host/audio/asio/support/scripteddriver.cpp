/*
 * Each call answers from the driver's own copy of a DriverScript and counts itself in a DriverLog
 * that the catalog owns, so a test can check both what the driver saw and what it said back.
 * createBuffers gives every requested channel one zeroed block split into two halves and copies
 * their pointers into the log, where the test reads and writes them. start only succeeds once such
 * buffers exist, and disposeBuffers drops them. ScriptedCatalog makes a fresh driver per load from
 * the script stored under that name.
 */
#include "scripteddriver.h"

#include <cmath>
#include <cstring>

namespace asiotest {

ScriptedDriver::~ScriptedDriver() = default;

bool ScriptedDriver::init(ASIODriverInfo* info)
{
    ++log_->inits;
    std::strcpy(info->name, "Scripted");
    // The init is counted even when the script makes it fail.
    return !script_.initFails;
}

ASIOError ScriptedDriver::exit()
{
    ++log_->exits;
    return kAsioOk;
}

ASIOError ScriptedDriver::start()
{
    ++log_->starts;
    // Fails until a createBuffers has succeeded for at least one channel; disposeBuffers or a
    // failed createBuffers makes it fail again.
    return buffers_.empty() ? kAsioInvalidMode : kAsioOk;
}

ASIOError ScriptedDriver::stop()
{
    ++log_->stops;
    return kAsioOk;
}

ASIOError ScriptedDriver::getChannels(long* inputs, long* outputs)
{
    *inputs = long(script_.inputs.size());
    *outputs = long(script_.outputs.size());
    return kAsioOk;
}

ASIOError ScriptedDriver::getLatencies(long* inputLatency, long* outputLatency)
{
    *inputLatency = script_.inputLatency;
    *outputLatency = script_.outputLatency;
    return kAsioOk;
}

ASIOError ScriptedDriver::getBufferSize(long* minSize, long* maxSize, long* preferredSize, long* granularity)
{
    *minSize = script_.minSize;
    *maxSize = script_.maxSize;
    *preferredSize = script_.preferredSize;
    *granularity = -1;
    return kAsioOk;
}

ASIOError ScriptedDriver::canSampleRate(ASIOSampleRate rate)
{
    for (double r : script_.rates) {
        // Half a hertz of tolerance: 48000.2 is accepted as 48000.
        if (std::fabs(r - rate) < 0.5) {
            return kAsioOk;
        }
    }
    return kAsioNoClock;
}

ASIOError ScriptedDriver::getSampleRate(ASIOSampleRate* rate)
{
    *rate = script_.rate;
    return kAsioOk;
}

ASIOError ScriptedDriver::setSampleRate(ASIOSampleRate rate)
{
    ++log_->setRates;
    // The call is counted even when the rate is refused; with rateSticks it reports success while
    // getSampleRate keeps returning the old rate.
    if (canSampleRate(rate) != kAsioOk) {
        return kAsioNoClock;
    }
    if (!script_.rateSticks) {
        script_.rate = rate;
    }
    return kAsioOk;
}

ASIOError ScriptedDriver::getChannelInfo(ASIOChannelInfo* info)
{
    const std::vector<ScriptedChannel>& channels = info->isInput ? script_.inputs : script_.outputs;
    if (info->channel < 0 || info->channel >= long(channels.size())) {
        return kAsioInvalidParameter;
    }
    const ScriptedChannel& channel = channels[size_t(info->channel)];
    info->type = channel.type;
    info->channelGroup = 0;
    // Names longer than the field are cut to one byte less than its size and always terminated.
    std::strncpy(info->name, channel.name.c_str(), sizeof info->name - 1);
    info->name[sizeof info->name - 1] = '\0';
    return kAsioOk;
}

ASIOError ScriptedDriver::createBuffers(ASIOBufferInfo* infos, long count, long bufferSize,
                                        const ASIOCallbacks* callbacks)
{
    // The log keeps the requests as received, before any check, so it still holds them after a
    // rejected channel clears the buffers.
    log_->created.assign(infos, infos + count);
    log_->createdSize = bufferSize;
    log_->callbacks = *callbacks;
    buffers_.clear();
    for (long i = 0; i < count; ++i) {
        const std::vector<ScriptedChannel>& channels = infos[i].isInput ? script_.inputs : script_.outputs;
        if (infos[i].channelNum < 0 || infos[i].channelNum >= long(channels.size())) {
            buffers_.clear();
            return kAsioInvalidParameter;
        }
        const int bytes = AsioSampleBytes(channels[size_t(infos[i].channelNum)].type);
        // A type AsioSampleBytes gives 0 for is sized as 4 bytes; 256 frames of Int32 give
        // 1024-byte halves in a 2048-byte block.
        const size_t half = size_t(bufferSize) * size_t(bytes == 0 ? 4 : bytes);
        buffers_.emplace_back(half * 2, 0);
        infos[i].buffers[0] = buffers_.back().data();
        infos[i].buffers[1] = buffers_.back().data() + half;
        // Growing buffers_ moves the inner vectors but not their storage, so these pointers stay
        // valid until the next clear.
        log_->created[size_t(i)].buffers[0] = infos[i].buffers[0];
        log_->created[size_t(i)].buffers[1] = infos[i].buffers[1];
    }
    return kAsioOk;
}

ASIOError ScriptedDriver::disposeBuffers()
{
    ++log_->disposes;
    buffers_.clear();
    log_->created.clear();
    return kAsioOk;
}

ASIOError ScriptedDriver::outputReady()
{
    // Without script support the call returns kAsioNotPresent and is not counted.
    if (!script_.outputReady) {
        return kAsioNotPresent;
    }
    ++log_->outputReadies;
    return kAsioOk;
}

std::unique_ptr<AsioDriver> ScriptedCatalog::makeDriver(const std::string& name)
{
    auto script = scripts_.find(name);
    if (script == scripts_.end()) {
        return nullptr;
    }
    // logs_[name] creates the log on first load; map entries never move, so the pointer stays good
    // after the driver is destroyed.
    return std::make_unique<ScriptedDriver>(script->second, &logs_[name]);
}

} // namespace asiotest
