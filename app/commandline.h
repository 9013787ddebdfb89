// What the command line asks before any window opens, and whether a window
// can open at all: "--help" and "--version" print their text and end the
// start with status 0; a start without a display to show the window on ends
// with one plain sentence and status 1 instead of the toolkit's abort.
// Everything else on the command line (a "zuvo:" link, the toolkit's own
// options) is left to the start as before.
//
// Threads: main's, before the application object exists.
#pragma once
#include <string>

enum class CommandLineRequest { Run, Help, Version };

// The first of "--help"/"-h" and "--version"/"-v" among the arguments after
// the program's path, or Run.
CommandLineRequest ReadCommandLine(int argc, const char* const argv[]);

// The texts printed for a request, each ending in a line break.
std::string HelpText(const char* programPath);
std::string VersionText();

// Why the window cannot be shown, as a sentence for the terminal (ending in
// a line break), or empty when it can: the toolkit's platform (the
// "-platform" argument, else QT_QPA_PLATFORM, else X11) needs a display
// server, and none answers at the address it would use.
std::string MissingDisplay(int argc, const char* const argv[]);
