// The ASIO host: lists the ASIO drivers and a driver's channels for the
// device lists, opens the chosen driver with one or two input channels and
// one or two output channels at the station's rate, and in the driver's
// buffer switch converts the driver's input buffers into the engine's
// interleaved 32-bit work block, hands it to the host's input slot, fills it
// from the output slot and converts it into the driver's output buffers.
//
// Only one driver is loaded at a time, so the state is process-wide (as the
// driver layer's, host/audio/asio/asio.h).
//
// Threads
// - GUI thread: AsioDriverNames, AsioDriverChannels, AsioDeviceList,
//   AsioOpen, AsioCreateBuffers, AsioStartAudio, AsioStop, AsioRelease.
// - The driver's audio thread: AsioBufferSwitch, AsioBufferSwitchTimeInfo and
//   AsioMessage, from the driver's start until AsioStop returns. They are the
//   only users of the work block and the sample position; everything else
//   they read is set by AsioOpen before the driver starts.
#pragma once
#include "host/audio/asio/asio.h"
#include "host/audio/audioslots.h"

#include <string>
#include <vector>

// One channel of a chosen device: the driver's channel number and its name.
struct AsioChannelChoice {
    int index = 0;
    std::string name;
};
using AsioDeviceChannels = std::vector<AsioChannelChoice>;

// An entry of a device list: named after the driver, with one channel (per
// channel) or a pair of channels.
struct AsioDeviceEntry {
    std::string name;
    AsioDeviceChannels channels;
};

constexpr int kAsioMaxChannels = 256;     // of each direction, read from a driver
constexpr int kAsioMaxDrivers = 32;       // names in the driver list
constexpr int kAsioRateTries = 4;         // sample-rate changes asked for before giving up
constexpr int kAsioRateSettleMs = 500;    // a driver's time to settle at a new rate

// Results of AsioOpen.
constexpr int kAsioOpened = 0;
constexpr int kAsioOpenFailed = 1;        // the driver was loaded but a later step failed
constexpr int kAsioDriverUnavailable = 2; // it would not load or initialise, or lacks inputs or outputs

// The installed drivers, at most 32, each name of 32 characters or more cut
// to its first 28 and "...".
std::vector<std::string> AsioDriverNames();

// The driver's channel counts (each at most 256) and names; the names stay
// valid until the next call. 0 on success, 1 on failure. The driver is
// removed again before the call returns; while a driver is open only that
// driver can be listed (from what its open read).
int AsioDriverChannels(const char* driverName, int* inputs, int* outputs, char** inputNames, char** outputNames);

// The device list of one direction of a driver: with perChannel one entry a
// channel, else one entry a pair of consecutive channels (an odd last channel
// makes an entry of its own). Empty when the driver cannot be listed.
std::vector<AsioDeviceEntry> AsioDeviceList(const std::string& driverName, bool output, bool perChannel);

// Opens the driver with the devices' channels (mapped to the driver's
// channels by name) at `rate`; the buffer switch then calls `slots`, which
// must outlive the open driver. Returns kAsioOpened, kAsioOpenFailed or
// kAsioDriverUnavailable. A driver that cannot run at `rate` fails the open.
int AsioOpen(const std::string& driverName, AsioDeviceChannels inputDevice, AsioDeviceChannels outputDevice,
             int rate, AudioSlots* slots);
// Creates the buffers of the (mapped) devices' channels; called by AsioOpen.
ASIOError AsioCreateBuffers(const AsioDeviceChannels& inputDevice, const AsioDeviceChannels& outputDevice);
// Opens and starts the driver: 0 when it runs, 1 when it failed (nothing is
// left open then).
int AsioStartAudio(const std::string& driverName, const AsioDeviceChannels& inputDevice,
                   const AsioDeviceChannels& outputDevice, int rate, AudioSlots* slots);
// Stops the driver and releases it; returns 0.
int AsioStop();
// When a driver is open: disposes its buffers, ends and removes it.
void AsioRelease();
// GUI thread: whether the open driver has lost its server or device (it
// answers kAsioServerFailure): the audio no longer runs, though the driver
// still stops and releases. False when no driver is open.
bool AsioDriverLost();

// The driver's callbacks.
void AsioBufferSwitch(long index, ASIOBool directProcess);
ASIOTime* AsioBufferSwitchTimeInfo(ASIOTime* params, long index, ASIOBool directProcess);
long AsioMessage(long selector, long value, void* message, double* opt);

// What an open reported, for the host and the tests.
struct AsioOpenState {
    bool loaded = false;
    long bufferFrames = 0;
    long minSize = 0, maxSize = 0, preferredSize = 0, granularity = 0;
    double driverRate = 0;
    bool postOutput = false;
    long inputLatency = 0, outputLatency = 0;
    int usedInputs = 0, usedOutputs = 0;
    long inputBufferCount = 0, outputBufferCount = 0;
    long outputBufferBytes = 0;
    size_t workBlockSamples = 0;
};
AsioOpenState AsioState();

// Replaces the wait while a driver settles at a new rate (tests).
void AsioSetRateSettleWait(void (*wait)(int milliseconds));
