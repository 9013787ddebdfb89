// Message lines of the encoder session and its modules. The session sets
// the threshold when it opens; the camera path opens with -1, so nothing is
// printed there and outcomes travel only through results.
#pragma once

// libx264's levels: 0 error, 1 warning, 2 info, 3 debug.
void EncoderSetLogThreshold(int level);
int EncoderLogThreshold();
// "<module> [<level word>]: <message>" on standard error, flushed; nothing
// when the level is above the threshold.
void EncoderLog(const char* module, int level, const char* format, ...) __attribute__((format(printf, 3, 4)));
