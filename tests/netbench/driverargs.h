// The command line of the driver program (zuvo_netdriver): every option read
// into a driver set-up and checked before anything runs, so a value the
// driver cannot use is refused with a message that names it.
#pragma once
#include "netbench/enginedriver.h"
#include "netbench/wavio.h"

#include <string>
#include <vector>

namespace netbench {

struct DriverArgs {
    DriverConfig config;
    WavAudio file;        // a WAV input, repeated or cut to the run's length
    std::string out;      // where the played audio goes ("" nowhere)
    bool help = false;
};

// Reads argv into *args. False with *error naming the option and the value
// that cannot be used; args->help when --help was asked for (nothing else is
// checked then). Reads a WAV input; resolves the destination.
bool ParseDriverArgs(int argc, char** argv, DriverArgs* args, std::string* error);

// The --help text: every option, the link kinds and the codecs by number
// and name.
std::string DriverUsage(const char* program);

} // namespace netbench
