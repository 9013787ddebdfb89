// The program's end, once main's own work is done: its windows closed, its
// settings written, its files flushed and closed. The process ends there with
// the status main would have returned, without the teardown that exit runs
// afterwards (the libraries' global destructors and exit handlers). The
// toolkit's sound-server client frees its connection in such a destructor
// without holding its event loop's lock while that loop's thread still runs,
// and about one end in a hundred aborted inside the sound library (or crashed)
// after everything of ours had ended well.
//
// C stdio is flushed first. A sanitizer build checks for leaks first, as its
// exit handler would have.
//
// Threads: the thread that ran main, with no window or engine left running.
#pragma once

[[noreturn]] void EndProgram(int status);
