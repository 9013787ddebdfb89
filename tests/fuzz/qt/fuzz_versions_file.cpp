// The update check's versions file as any server could answer: whatever it
// holds, the reader keeps no more of each text than the notice shows, and
// the version order takes whatever version it read.
#include "stations/versionsfile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// Qt keeps a few objects of its own for the whole process: not the
// reader's allocations.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libQt5Core.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray body(reinterpret_cast<const char*>(data), int(size));
    const QString running = QStringLiteral("4.2.1");
    const VersionsFile file = ReadVersionsFile(body, running);
    if (file.history.size() > kMaxHistoryChars || file.version.size() > kMaxValueChars ||
        file.download.size() > kMaxValueChars || file.instructions.size() > kMaxValueChars)
        std::abort();
    const int order = CompareVersions(file.version, running);
    if (order != -CompareVersions(running, file.version))
        std::abort();
    return 0;
}
