#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer into build-fuzz/ and runs each for a while,
# seeded from the project's test data. An input that finds a fault is kept in
# fuzz/regressions/TARGET/, where the ordinary tests replay it, and the script fails.
# Usage: scripts/fuzz.sh [SECONDS]   (each target's time; 30 when not given)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}

scripts/deps.sh fuzz
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DMARROWGATE_FUZZ=ON -DMARROWGATE_GUI=OFF -DMARROWGATE_TESTS=OFF \
  > /dev/null
cmake --build build-fuzz --target CalculatorFileFuzz NoArchiveFuzz DocumentTextFuzz \
  StoreFileFuzz LinkOutputFuzz ZipReaderFuzz

declare -A seeds=(
  [CalculatorFileFuzz]="demo tests/data"
  [NoArchiveFuzz]="demo/NoArchive.txt tests/data/broken-distribution/NoArchive.txt"
  [DocumentTextFuzz]="demo"
  [StoreFileFuzz]="fuzz/seeds/StoreFileFuzz"
  [LinkOutputFuzz]="fuzz/seeds/LinkOutputFuzz"
  [ZipReaderFuzz]="fuzz/seeds/ZipReaderFuzz"
)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
for target in CalculatorFileFuzz NoArchiveFuzz DocumentTextFuzz StoreFileFuzz LinkOutputFuzz \
  ZipReaderFuzz; do
  corpus="$work/$target"
  mkdir -p "$corpus" "$work/$target-found"
  # shellcheck disable=SC2086
  { find ${seeds[$target]} -type f; find "fuzz/regressions/$target" -type f 2>/dev/null || true; } |
    while IFS= read -r seed; do cp "$seed" "$corpus/$(printf '%s' "$seed" | md5sum | cut -c1-16)"; done
  if ! "build-fuzz/fuzz/$target" -max_total_time="$seconds" -max_len=65536 -timeout=10 \
      -rss_limit_mb=1024 -artifact_prefix="$work/$target-found/" "$corpus" \
      > "$work/$target.log" 2>&1; then
    mkdir -p "fuzz/regressions/$target"
    cp "$work/$target-found/"* "fuzz/regressions/$target/" 2>/dev/null || true
    tail -n 30 "$work/$target.log" >&2
    echo "$target found a fault: its input is kept in fuzz/regressions/$target/" >&2
    failed=1
  else
    echo "$target: $(grep -o 'Done [0-9]* runs' "$work/$target.log" | tail -n 1) in ${seconds} s, no fault"
  fi
done
exit $failed
