// The two buffer slots through which an audio device hands captured blocks to
// the host and takes playback blocks from it. The engine host implements
// them; a device module holds only this interface, so it can run against a
// test's stand-in. Both are called on the device's audio thread, input before
// output, and never block.
#pragma once

class AudioSlots {
public:
    virtual ~AudioSlots() = default;
    // A captured block of `size` bytes; `timestamp` is its capture time in
    // microseconds on the device's clock, or 0. Returns the bytes taken.
    virtual int AudioInputBuffer(int* buff, int size, long long timestamp) = 0;
    // Fills up to `size` bytes of a playback block; returns the bytes filled.
    virtual int AudioOutputBuffer(int* buff, int size) = 0;
};
