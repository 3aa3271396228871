#!/usr/bin/env bash
# Installs what is missing, builds everything in build/, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh gui
cmake -S . -B build -G Ninja -DMARROWGATE_GUI=ON -DMARROWGATE_WERROR=ON
cmake --build build
ctest --test-dir build --output-on-failure --timeout 120 -j "$(nproc)"
