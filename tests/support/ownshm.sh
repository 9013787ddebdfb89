#!/bin/sh
# ownshm.sh PROGRAM ARGS...: runs a test program with a /dev/shm of its own,
# a fresh tmpfs in a mount namespace of its own, which the JACK servers it
# starts share with it. JACK keeps there all a server shares with its clients
# (its socket, semaphores and shared memory) and the registry of the user's
# servers on the machine: eight places and 256 shared memory segments for all
# of them, which a server killed before it could leave keeps for ever. With a
# folder of its own a test's servers are the only ones its clients find, and
# no other test's servers, running or dead, take their places. Where no
# namespace can be made (no right to), the program runs as it is, with
# ZUVO_SHARED_SHM=1 in its environment.
if unshare -m --propagation private true 2>/dev/null; then
  exec unshare -m --propagation private sh -c \
    'mount -t tmpfs -o mode=1777 zuvo-test-shm /dev/shm && exec "$0" "$@"' "$@"
fi
ZUVO_SHARED_SHM=1
export ZUVO_SHARED_SHM
exec "$@"
