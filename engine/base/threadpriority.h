// Favour a time-critical thread of the audio path (encoding, the datagrams
// of a live link, the device's own thread) over the rest of a busy desktop,
// as far as an ordinary desktop program may: a lower nice value for the
// calling thread alone (Linux keeps one per thread). It is granted to a
// privileged program, or down to the floor the user's RLIMIT_NICE allows;
// refused, the thread runs on as it was, and the first refusal in the
// process is traced once.
// Threads: called by the thread that is to be favoured, on any thread.
#pragma once

// The nice value asked: -10 weighs a thread about nine times a nice-0 one,
// well within what desktop audio is usually granted (down to -15), and
// leaves the sound server's own threads (-11 and real-time) above it.
constexpr int kAudioThreadNice = -10;

// Returns the calling thread's nice value afterwards. `role` names the
// thread in the trace.
int FavourAudioThread(const char* role);
