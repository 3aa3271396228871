#!/usr/bin/env bash
# Installs what is missing, cross-builds the core, marrowgate.exe and the core's tests for 64-bit
# Windows with MinGW-w64 into build-windows/, runs the tests under Wine (a fresh Wine prefix in
# that folder, no display needed), then installs a distribution unattended with marrowgate.exe
# and checks that the install stamps reached the (Wine) registry.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh windows
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
# No Mono or Gecko: nothing here needs them, and their installers would ask.
export WINEPREFIX="$PWD/build-windows/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
staging=$(mktemp -d)
trap '"$wineserver" -k 2> /dev/null || true; rm -rf "$staging"' EXIT

cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DMARROWGATE_GUI=OFF
cmake --build build-windows
mkdir -p "$WINEPREFIX"
# One Wine server for every test rather than one each, holding none of this script's output.
"$wineserver" -p < /dev/null > /dev/null 2>&1
# Start the prefix (making it the first time) with its background services' output going
# nowhere: a service started by a test would hold the test's output open and stall CTest.
"$wine" wineboot --init > /dev/null 2>&1

# One test at a time: the tests share the registry of the Wine prefix's user.
ctest --test-dir build-windows --output-on-failure --timeout 300

windows_path() { echo "Z:${1//\//\\}"; }
"$wine" build-windows/src/cli/marrowgate.exe install "$(windows_path "$PWD/demo")" \
  "$(windows_path "$staging")" > /dev/null
echo "Unattended install under Wine, as the registry now shows it:"
"$wine" reg query 'HKCU\Software\Brindlewick\Marrowgate\Packages' | tr -d '\r' | tee "$staging/reg.txt"
grep -q 'MathLib' "$staging/reg.txt"
[ -f "$staging/mlcore.89p" ]
echo "Windows build: tests and unattended install passed under Wine."
