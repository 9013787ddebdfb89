// Filters replies from the network: no read or write outside a buffer, and a
// list that ends with an empty record and holds texts of at most 255 bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/phonebook/phonebookfilters.h"

namespace {

void Check(bool condition)
{
    if (!condition)
        abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    PhonebookFilter* list = nullptr;
    const int32_t count = ParsePhonebookFilters(reinterpret_cast<const char*>(data), int32_t(size), &list);
    Check(count >= 0);
    Check((count == 0) == (list == nullptr));
    if (count > 0) {
        Check(list[count].filterName[0] == 0 && list[count].optionCount == 0);
        for (int32_t i = 0; i < count; ++i) {
            Check(strnlen(list[i].filterName, 256) < 256);
            for (int32_t k = 0; k < list[i].optionCount; ++k)
                Check(strlen(list[i].options[k]) < 256);
        }
    }
    FreePhonebookFilters();
    return 0;
}
