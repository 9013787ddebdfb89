// The program's end as the tests see it: ends through EndProgram with
// teardown left for exit to run (a global object's destructor, an exit
// handler, output still in stdio's buffer). With "leak" it first drops a
// block it allocated, for the sanitizer build's leak check.
#include "windowbase/programend.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

void Say(const char* text)
{
    const ssize_t written = write(STDOUT_FILENO, text, std::strlen(text));
    (void)written;
}

struct Teardown {
    ~Teardown() { Say("global destructor ran\n"); }
} teardown;

void* volatile held = nullptr;

} // namespace

int main(int argc, char** argv)
{
    std::atexit([] { Say("exit handler ran\n"); });
    if (argc > 1 && std::strcmp(argv[1], "leak") == 0) {
        held = std::malloc(4096);
        held = nullptr;
    }
    // A pipe makes stdout fully buffered: this stays in the buffer until a flush.
    std::printf("written before the end\n");
    EndProgram(7);
}
