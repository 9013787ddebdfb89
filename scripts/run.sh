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
  cat >&2 <<'EOF'
No display: start this from a desktop session (DISPLAY or WAYLAND_DISPLAY is not set).
Without a display, an engine runs headless over UDP on loopback (a tone or a
WAV file in, a WAV file of what arrives out); --help lists every option with
the protocol and codec names:
  build/tests/netbench/zuvo_netdriver --help
A receiver, and a sender in a second terminal:
  build/tests/netbench/zuvo_netdriver --receive-only --listen 5004 --out received.wav --seconds 10
  build/tests/netbench/zuvo_netdriver --to 127.0.0.1:5004 --codec "Opus Audio" --seconds 5
EOF
  exit 1
fi
exec build/app/zuvolive "$@"
