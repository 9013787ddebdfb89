#!/bin/sh
# ownnetwork.sh PROGRAM ARGS...: runs a test program in a network namespace
# of its own with only its loopback up, so that the fixed ports it and its
# peers use (the relay's) are its own while another copy of the tests runs on
# the machine. Where no namespace can be made (no right to), the program runs
# as it is.
if unshare -n true 2>/dev/null; then
  exec unshare -n sh -c 'ip link set lo up && exec "$0" "$@"' "$@"
fi
exec "$@"
