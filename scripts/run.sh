#!/usr/bin/env bash
# Installs what is missing, builds everything, and starts the program on the
# user's display (arguments go to the program, such as a "zuvo:" link).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
GEN=()
command -v ninja >/dev/null && GEN=(-G Ninja)
cmake -S . -B build "${GEN[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: start this from a desktop session (DISPLAY or WAYLAND_DISPLAY is not set)." >&2
  exit 1
fi
exec build/app/zuvolive "$@"
