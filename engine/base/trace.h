// The engine's trace log "libtrace.txt" in the current directory. A message is
// written only when its level (1 connection events and errors, 2 start, end
// and receiver resets, 3 per-packet detail) does not exceed the trace level,
// which is 0 unless the program sets it, so by default nothing is written.
// Messages never carry passwords or keys: callers leave them out.
#pragma once

void SetTraceLevel(int level);
int TraceLevel();
void SetTraceFile(const char* path); // tests point the log elsewhere; null = "libtrace.txt"
void TraceLog(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
