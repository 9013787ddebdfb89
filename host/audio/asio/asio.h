// The ASIO-shaped driver interface of this program, backed by JACK.
//
// The ASIO host talks to one audio driver at a time through the calls below:
// the driver list (load a driver by name, remove the current one, list the
// names), then ASIOInit ... ASIOExit on the loaded driver. On this platform
// the drivers are the reachable JACK servers (see jackasiodriver.h); tests may
// put drivers of their own in the list (asiodriver.h).
//
// Threads
// - GUI thread: every call of this header. Only one driver is loaded at a
//   time, process-wide; the calls are not meant to be made from two threads.
// - The driver's audio thread (JACK's process thread): the callbacks of
//   ASIOCallbacks, from ASIOStart until ASIOStop returns. The driver's
//   notification thread may call asioMessage too.
#pragma once
#include <cstdint>

using ASIOBool = long;
constexpr ASIOBool kAsioFalse = 0;
constexpr ASIOBool kAsioTrue = 1;

using ASIOSampleRate = double;
using ASIOSamples = int64_t;   // frames
using ASIOTimeStamp = int64_t; // nanoseconds on the system's monotonic clock

// Results of the calls: 0 is success; the rest are this layer's own codes.
using ASIOError = long;
constexpr ASIOError kAsioOk = 0;
constexpr ASIOError kAsioNotPresent = -1;       // no driver loaded, or the call is not supported
constexpr ASIOError kAsioServerFailure = -2;    // the server cannot be reached or has gone
constexpr ASIOError kAsioInvalidParameter = -3; // a channel, count or size the driver does not have
constexpr ASIOError kAsioInvalidMode = -4;      // a call out of order (start before buffers, ...)
constexpr ASIOError kAsioNoClock = -5;          // a sample rate the driver cannot run at
constexpr ASIOError kAsioNoMemory = -6;

// Sample types of a channel's buffers. MSB = big-endian, LSB = little-endian;
// the Int32xx16..24 types hold a 16..24-bit value in the low bits of a 32-bit word.
using ASIOSampleType = long;
constexpr ASIOSampleType ASIOSTInt16MSB = 0;
constexpr ASIOSampleType ASIOSTInt24MSB = 1; // packed, 3 bytes a sample
constexpr ASIOSampleType ASIOSTInt32MSB = 2;
constexpr ASIOSampleType ASIOSTFloat32MSB = 3;
constexpr ASIOSampleType ASIOSTFloat64MSB = 4;
constexpr ASIOSampleType ASIOSTInt32MSB16 = 8;
constexpr ASIOSampleType ASIOSTInt32MSB18 = 9;
constexpr ASIOSampleType ASIOSTInt32MSB20 = 10;
constexpr ASIOSampleType ASIOSTInt32MSB24 = 11;
constexpr ASIOSampleType ASIOSTInt16LSB = 16;
constexpr ASIOSampleType ASIOSTInt24LSB = 17; // packed, 3 bytes a sample
constexpr ASIOSampleType ASIOSTInt32LSB = 18;
constexpr ASIOSampleType ASIOSTFloat32LSB = 19;
constexpr ASIOSampleType ASIOSTFloat64LSB = 20;
constexpr ASIOSampleType ASIOSTInt32LSB16 = 24;
constexpr ASIOSampleType ASIOSTInt32LSB18 = 25;
constexpr ASIOSampleType ASIOSTInt32LSB20 = 26;
constexpr ASIOSampleType ASIOSTInt32LSB24 = 27;

// Bytes one sample of the type takes in a buffer; 0 for the codes no type is
// assigned to (5-7, 12-15, 21-23, above 27).
int AsioSampleBytes(ASIOSampleType type);

// Selectors of asioMessage: the driver asks the host what it supports and
// tells it about changes.
constexpr long kAsioSelectorSupported = 1;   // value: a selector; answer 1 when the host knows it
constexpr long kAsioEngineVersion = 2;       // answer: the host's interface version
constexpr long kAsioResetRequest = 3;        // the driver needs the host to stop, release and reopen it
constexpr long kAsioResyncRequest = 5;
constexpr long kAsioLatenciesChanged = 6;
constexpr long kAsioSupportsTimeInfo = 7;    // answer 1: the driver calls bufferSwitchTimeInfo
constexpr long kAsioSupportsTimeCode = 8;
constexpr long kAsioSupportsInputMonitor = 10;

constexpr int kAsioNameLength = 32; // channel and driver names, with their terminating zero

struct ASIODriverInfo {
    long asioVersion = 2;  // asked for by the host
    long driverVersion = 0;
    char name[kAsioNameLength] = {};
    char errorMessage[124] = {};
    void* sysRef = nullptr; // no system handle on this platform
};

struct ASIOChannelInfo {
    long channel = 0;          // asked for: the driver's channel number
    ASIOBool isInput = kAsioFalse; // asked for
    ASIOBool isActive = kAsioFalse; // a buffer is created for it
    long channelGroup = 0;
    ASIOSampleType type = ASIOSTInt32LSB;
    char name[kAsioNameLength] = {};
};

// One used channel: the host fills isInput and channelNum, ASIOCreateBuffers
// the two halves. The driver fills one half while the host works on the other.
struct ASIOBufferInfo {
    ASIOBool isInput = kAsioFalse;
    long channelNum = 0;
    void* buffers[2] = {nullptr, nullptr};
};

// Time of the block handed to bufferSwitchTimeInfo.
struct ASIOTime {
    ASIOSamples samplePosition = 0; // frames delivered since ASIOStart, before this block
    ASIOTimeStamp systemTime = 0;   // when the block's first frame was captured
    ASIOSampleRate sampleRate = 0;
    unsigned long flags = 0;        // kAsioTime... bits below
};
constexpr unsigned long kAsioTimeSamplePositionValid = 1;
constexpr unsigned long kAsioTimeSystemTimeValid = 2;
constexpr unsigned long kAsioTimeSampleRateValid = 4;

struct ASIOCallbacks {
    void (*bufferSwitch)(long doubleBufferIndex, ASIOBool directProcess) = nullptr;
    void (*sampleRateDidChange)(ASIOSampleRate rate) = nullptr;
    long (*asioMessage)(long selector, long value, void* message, double* opt) = nullptr;
    ASIOTime* (*bufferSwitchTimeInfo)(ASIOTime* params, long doubleBufferIndex, ASIOBool directProcess) = nullptr;
};

// The driver list. Names are as shown to the user ("JACK", "JACK (name)").
// Fills up to maxNames names of at most nameLength bytes (with the zero);
// returns how many drivers there are in all.
long asioGetDriverNames(char** names, long maxNames, long nameLength);
// Loads a driver by name (removing the current one first); false when there
// is no such driver. A name cut for display (asioDisplayName) loads the one
// driver it was cut from.
bool asioLoadDriver(const char* name);
// Removes the current driver (stopping, disposing and closing what is open).
void asioRemoveCurrentDriver();
// A driver name of kAsioNameLength characters or more as a list shows it: its
// first 28 characters and "...".
void asioDisplayName(const char* name, char out[kAsioNameLength]);

// The calls on the loaded driver; without one they return kAsioNotPresent.
ASIOError ASIOInit(ASIODriverInfo* info);
ASIOError ASIOExit();
ASIOError ASIOStart();
ASIOError ASIOStop();
ASIOError ASIOGetChannels(long* numInputChannels, long* numOutputChannels);
ASIOError ASIOGetLatencies(long* inputLatency, long* outputLatency);
ASIOError ASIOGetBufferSize(long* minSize, long* maxSize, long* preferredSize, long* granularity);
ASIOError ASIOCanSampleRate(ASIOSampleRate sampleRate);
ASIOError ASIOGetSampleRate(ASIOSampleRate* currentRate);
ASIOError ASIOSetSampleRate(ASIOSampleRate sampleRate);
ASIOError ASIOGetChannelInfo(ASIOChannelInfo* info);
ASIOError ASIOCreateBuffers(ASIOBufferInfo* bufferInfos, long numChannels, long bufferSize,
                            const ASIOCallbacks* callbacks);
ASIOError ASIODisposeBuffers();
ASIOError ASIOOutputReady();
