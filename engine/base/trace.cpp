/*
 * Keeps the trace level and the log path in atomics and appends each message at or under the level
 * to the file as one line: a monotonic millisecond stamp, a space, the formatted text and a
 * newline. The file is opened and closed for every line, so a path set by SetTraceFile takes
 * effect at the next message.
 */
#include "engine/base/trace.h"

#include "engine/base/clock.h"

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

std::atomic<int> traceLevel{0};
// Replaced whole by SetTraceFile; read by any thread that traces.
std::atomic<const char*> tracePath{"libtrace.txt"};

} // namespace

void SetTraceLevel(int level) { traceLevel.store(level, std::memory_order_relaxed); }
int TraceLevel() { return traceLevel.load(std::memory_order_relaxed); }

void SetTraceFile(const char* path)
{
    static char stored[4096];
    if (!path) {
        tracePath.store("libtrace.txt");
        return;
    }
    // The path is copied into a function-static buffer, so the caller's string need not outlive
    // the call; a path over 4095 characters is cut.
    snprintf(stored, sizeof stored, "%s", path);
    tracePath.store(stored);
}

void TraceLog(int level, const char* format, ...)
{
    if (level > TraceLevel())
        return;
    char line[2048];
    int head = snprintf(line, sizeof line, "%lld ", static_cast<long long>(MonotonicMs()));
    va_list args;
    va_start(args, format);
    int body = vsnprintf(line + head, sizeof line - size_t(head) - 1, format, args);
    va_end(args);
    // vsnprintf returns the length it would have written, so the body is clamped to what was
    // stored: with a 20-byte stamp, a 5000-character message keeps 2026 characters and the newline
    // lands at index 2046.
    size_t length = size_t(head) + (body < 0 ? 0 : std::min<size_t>(size_t(body), sizeof line - size_t(head) - 2));
    line[length++] = '\n';
    // One append-mode write per line keeps lines from several threads whole.
    int fd = open(tracePath.load(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    ssize_t written = write(fd, line, length);
    (void)written;
    close(fd);
}
