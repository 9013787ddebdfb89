// The engine's trace log captured by a test: a fresh file under /tmp takes
// every line at the given level until Finish() (or the end of the scope,
// also when an assertion ends the test early), then the log is back to its
// default file at level 0 and the capture file is removed.
#pragma once
#include "engine/base/trace.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace testsupport {

class TraceCapture {
public:
    explicit TraceCapture(int level)
    {
        char pattern[] = "/tmp/zuvo-trace-XXXXXX";
        const int fd = mkstemp(pattern);
        if (fd < 0)
            return;
        close(fd);
        path_ = pattern;
        SetTraceFile(path_.c_str());
        SetTraceLevel(level);
    }
    ~TraceCapture()
    {
        Stop();
        if (!path_.empty())
            unlink(path_.c_str());
    }
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;

    bool ok() const { return !path_.empty(); }

    // Ends the capture; returns every line written while it ran.
    std::string Finish()
    {
        Stop();
        std::ifstream file(path_);
        return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    }

private:
    void Stop()
    {
        if (!ok() || stopped_)
            return;
        SetTraceLevel(0);
        SetTraceFile(nullptr);
        stopped_ = true;
    }

    std::string path_;
    bool stopped_ = false;
};

} // namespace testsupport
