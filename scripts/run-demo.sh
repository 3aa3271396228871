#!/usr/bin/env bash
# Installs what is missing, builds the wizard, and starts it in the bundled demo distribution.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh gui
cmake -S . -B build -G Ninja -DMARROWGATE_GUI=ON
# Only what it starts: the wizard, not the tests and tools the rest of the build holds.
cmake --build build --target marrowgate-setup
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: run it as 'xvfb-run -a scripts/run-demo.sh' on a machine without one." >&2
  exit 1
fi
cd demo && exec ../build/src/marrowgate-setup
