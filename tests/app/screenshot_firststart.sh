#!/usr/bin/env bash
# A first start as a new user makes it: an empty HOME, the program started on
# a virtual X display, then started a second time with a station link. Keeps
# pictures of the main window and of the ask-to-call offer the link brings,
# and fails when the offer never appears, the program ends, or a picture is
# blank.
# Usage: screenshot_firststart.sh <program> <output folder>
set -euo pipefail
program=$1
out=$2
mkdir -p "$out"
source "$(dirname "$0")/scratchhome.sh"

bash "$(dirname "$0")/../support/xdisplay.sh" 1024x768x24 bash -c '
  set -u
  program=$1; out=$2
  windows() { xwininfo -root -tree 2>/dev/null | grep -c "\"ZUVO LIVE SE\"" || true; }
  shoot() {
    for _ in $(seq 300); do
      import -window root "$1"
      spread=$(convert "$1" -format "%[fx:standard_deviation]" info:)
      awk -v s="$spread" "BEGIN { exit !(s > 0.01) }" && return 0
      sleep 0.1
    done
    echo "blank picture $1"; return 1
  }
  "$program" & pid=$!
  for _ in $(seq 300); do
    [ "$(windows)" -ge 1 ] && break
    kill -0 $pid 2>/dev/null || { echo "program ended early"; exit 1; }
    sleep 0.1
  done
  [ "$(windows)" -ge 1 ] || { echo "main window never mapped"; kill $pid; exit 1; }
  shoot "$out/firststart-mainwindow.png" || { kill $pid; exit 1; }
  # A second start with a link hands it over and ends; the first offers a call.
  "$program" "zuvo:studio.example:5004?Name=Studio%20K%C3%B6ln" || { echo "second start failed"; kill $pid; exit 1; }
  for _ in $(seq 300); do
    [ "$(windows)" -ge 2 ] && break
    sleep 0.1
  done
  [ "$(windows)" -ge 2 ] || { echo "the ask-to-call offer never appeared"; kill $pid; exit 1; }
  shoot "$out/firststart-asktocall.png" || { kill $pid; exit 1; }
  kill -0 $pid || { echo "program ended"; exit 1; }
  kill $pid
  wait $pid || true
' bash "$program" "$out"
ls "$out"/firststart-*.png
