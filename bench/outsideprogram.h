// What the benchmarks that measure the built program from outside share:
// finding tools, reading /proc files, running themselves again on a virtual
// X display of their own, and the list of programs to measure.
#pragma once

#include "tests/support/childprocess.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace benchsupport {

inline bool OnPath(const char* name)
{
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':'))
        if (!dir.empty() && access((dir + "/" + name).c_str(), X_OK) == 0)
            return true;
    return false;
}

inline std::string ReadAll(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The number after `key` in a /proc status text; 0 when it is not there.
inline long long FieldAfter(const std::string& text, const char* key)
{
    const size_t at = text.find(key);
    return at == std::string::npos ? 0 : std::atoll(text.c_str() + at + std::strlen(key));
}

// Runs this benchmark once more, with the same arguments, under
// xdisplayScript (tests/support/xdisplay.sh, which starts Xvfb on a display
// number it picks itself), unless the environment variable `marker` says it
// runs there already or Xvfb is missing. Returns only when it does not run
// again: false when the run could not start.
inline bool RunOnOwnDisplay(int argc, char** argv, const char* marker, const char* xdisplayScript)
{
    if (std::getenv(marker) || !OnPath("Xvfb"))
        return true;
    const std::string self = testsupport::ThisProgram();
    std::vector<const char*> again = {"bash", xdisplayScript, "1280x900x24", self.c_str()};
    again.insert(again.end(), argv + 1, argv + argc);
    again.push_back(nullptr);
    setenv(marker, "1", 1);
    execvp("bash", const_cast<char* const*>(again.data()));
    std::perror("bash");
    return false;
}

// The programs to measure: the paths in the environment variable
// (separated by ':'), or else the built one.
inline std::vector<std::string> ProgramsToMeasure(const char* variable, const std::string& built)
{
    std::vector<std::string> programs;
    const char* listed = std::getenv(variable);
    std::stringstream list(listed ? listed : "");
    std::string program;
    while (std::getline(list, program, ':'))
        if (!program.empty())
            programs.push_back(program);
    if (programs.empty())
        programs.push_back(built);
    return programs;
}

} // namespace benchsupport
