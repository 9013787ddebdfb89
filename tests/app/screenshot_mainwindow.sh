#!/usr/bin/env bash
# Starts the program on a virtual X display (Xvfb) with HOME and the XDG
# folders of its own, waits until its main window is mapped, and keeps a
# screenshot of the display in the output folder. Fails when the window never
# appears or the picture is blank.
# Usage: screenshot_mainwindow.sh <program> <output folder>
set -euo pipefail
program=$1
out=$2
mkdir -p "$out"
source "$(dirname "$0")/scratchhome.sh"

bash "$(dirname "$0")/../support/xdisplay.sh" 640x560x24 bash -c '
  program=$1; shot=$2
  "$program" & pid=$!
  # Up to 30 s for the window to be mapped, then a moment for it to paint.
  for _ in $(seq 300); do
    if xwininfo -root -tree 2>/dev/null | grep -q "\"ZUVO LIVE SE\""; then mapped=1; break; fi
    kill -0 $pid 2>/dev/null || { echo "program ended early"; exit 1; }
    sleep 0.1
  done
  [ "${mapped:-0}" = 1 ] || { echo "main window never mapped"; kill $pid; exit 1; }
  id=$(xwininfo -root -tree | grep "\"ZUVO LIVE SE\"" | head -n1 | awk "{print \$1}")
  # Looks again until the window has painted its menu bar over the dark
  # display (up to 30 s).
  for _ in $(seq 300); do
    import -window root "$shot"
    spread=$(convert "$shot" -format "%[fx:standard_deviation]" info:)
    awk -v s="$spread" "BEGIN { exit !(s > 0.01) }" && break
    sleep 0.1
  done
  xwininfo -id "$id" | grep -E "Width|Height"
  kill $pid
  wait $pid || true
' bash "$program" "$out/mainwindow.png"

size=$(identify -format "%w x %h" "$out/mainwindow.png")
spread=$(convert "$out/mainwindow.png" -format "%[fx:standard_deviation]" info:)
echo "screenshot $out/mainwindow.png: $size, spread $spread"
awk -v s="$spread" 'BEGIN { exit !(s > 0.01) }' || { echo "the screenshot is blank"; exit 1; }
