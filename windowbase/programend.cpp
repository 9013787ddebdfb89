#include "windowbase/programend.h"

#include <cstdio>
#include <unistd.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZUVO_LEAK_CHECK_AT_END 1
#endif
#elif defined(__SANITIZE_ADDRESS__)
#define ZUVO_LEAK_CHECK_AT_END 1
#endif

#ifdef ZUVO_LEAK_CHECK_AT_END
#include <sanitizer/lsan_interface.h>
#endif

void EndProgram(int status)
{
    std::fflush(nullptr);
#ifdef ZUVO_LEAK_CHECK_AT_END
    // Reports and ends the process with the sanitizer's status on a leak;
    // what global objects still hold is reachable, not leaked.
    __lsan_do_leak_check();
#endif
    _exit(status);
}
