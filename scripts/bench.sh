#!/usr/bin/env bash
# Installs what is missing, builds in Release mode into build-release/, and measures the project
# against baselines doing the same work on the same generated distributions. Takes a few
# minutes and about 1 GB of temporary disk space. Not part of the tests: nothing fails on a time.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh gui
missing=()
for package in libbenchmark-dev time findutils mawk; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
    missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DMARROWGATE_TESTS=OFF -DMARROWGATE_BENCH=ON
cmake --build build-release
build-release/bench/marrowgate_bench build-release/src/cli/marrowgate "$@"
