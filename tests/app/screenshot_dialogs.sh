#!/usr/bin/env bash
# Runs the dialog picture tests on a virtual X display (Xvfb) with HOME and
# the XDG folders of their own; the pictures stay in the output folder.
# Usage: screenshot_dialogs.sh <test program> <output folder>
set -euo pipefail
program=$1
out=$2
mkdir -p "$out"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export HOME=$scratch XDG_CONFIG_HOME=$scratch/.config XDG_DATA_HOME=$scratch/.local/share \
       XDG_CACHE_HOME=$scratch/.cache XDG_RUNTIME_DIR=$scratch/run ZUVO_SCREENSHOT_DIR=$out
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb
xvfb-run -a -s "-screen 0 1024x768x24" "$program" --gtest_filter='DialogPictures.*'
