#!/usr/bin/env bash
# Runs the dialog picture tests on a virtual X display (Xvfb) with HOME and
# the XDG folders of their own; the pictures stay in the output folder.
# Usage: screenshot_dialogs.sh <test program> <output folder>
set -euo pipefail
program=$1
out=$2
mkdir -p "$out"
source "$(dirname "$0")/scratchhome.sh"
export ZUVO_SCREENSHOT_DIR=$out
export QT_QPA_PLATFORM=xcb
bash "$(dirname "$0")/../support/xdisplay.sh" 1024x768x24 "$program" --gtest_filter='DialogPictures.*'
