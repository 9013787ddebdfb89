// The story service's account list from the network: any bytes, with or
// without others before the first "{", give a list whose numbers keep to
// their ranges (the chunk size sizes every chunk read).
#include "upload/story/accountlist.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

namespace {

void Check(bool condition)
{
    if (!condition)
        abort();
}

} // namespace

// Qt keeps a few objects of its own for the whole process (made on first use
// and never freed): not the reader's allocations.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libQt5Core.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    const AccountList list = ReadAccountList(QByteArray(reinterpret_cast<const char*>(data), int(size)));
    Check(list.chunkSize > 0 && list.chunkSize <= kMaxStoryChunkSize);
    Check(list.maxTotalSizeGb >= 0);
    Check(list.expirationDays >= 0);
    Check(list.valid || (list.accounts.isEmpty() && list.targets.isEmpty()));
    const QStringList offered = TargetsFor(list, QStringLiteral("radio"));
    int total = 0;
    for (const StoryTargets& targets : list.targets)
        total += targets.targets.size();
    Check(offered.size() <= total);
    return 0;
}
