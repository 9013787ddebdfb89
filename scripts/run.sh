#!/usr/bin/env bash
# Installs what is missing, builds everything, and starts the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
GEN=()
command -v ninja >/dev/null && GEN=(-G Ninja)
cmake -S . -B build "${GEN[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)"
if [ -x build/app/zuvolive ]; then
  exec build/app/zuvolive "$@"
fi
echo "Built the media engine and its tests. The program's window is not built yet, so there is nothing to start."
