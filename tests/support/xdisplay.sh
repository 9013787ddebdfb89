#!/usr/bin/env bash
# Runs a command on a virtual X display of its own: starts Xvfb with
# -displayfd, so the server itself picks a free display number and holds it
# (no two tests can take the same one), exports DISPLAY for the command, and
# stops the server by its process id when the command ends. The command's
# exit status is this script's.
# Usage: xdisplay.sh <width>x<height>x<depth> <command> [arguments...]
set -euo pipefail
if [ $# -lt 2 ]; then
    echo "usage: $0 <width>x<height>x<depth> <command> [arguments...]" >&2
    exit 2
fi
screen=$1
shift

folder=$(mktemp -d)
xvfb=
stop() {
    if [ -n "$xvfb" ]; then
        kill "$xvfb" 2>/dev/null || true
        wait "$xvfb" 2>/dev/null || true
    fi
    rm -rf "$folder"
}
trap stop EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# Xvfb writes the display number to the file once it accepts clients.
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$folder/display" \
    >"$folder/xvfb.log" 2>&1 &
xvfb=$!
display=
for _ in $(seq 600); do
    # A whole line: the number and its newline.
    if [ "$(tail -c 1 "$folder/display" | wc -l)" = 1 ]; then
        display=$(head -n 1 "$folder/display")
        break
    fi
    if ! kill -0 "$xvfb" 2>/dev/null; then
        echo "Xvfb ended before it took a display:" >&2
        cat "$folder/xvfb.log" >&2
        exit 1
    fi
    sleep 0.1
done
if [ -z "$display" ]; then
    echo "Xvfb took no display within 60 s:" >&2
    cat "$folder/xvfb.log" >&2
    exit 1
fi
export DISPLAY=:$display
unset WAYLAND_DISPLAY XAUTHORITY

status=0
"$@" || status=$?
exit "$status"
