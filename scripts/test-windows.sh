#!/usr/bin/env bash
# Installs what is missing and cross-builds everything for 64-bit Windows with MinGW-w64 into
# build-windows/. These machines run no 32-bit programs, so the tests run on this build, under
# Wine in a fresh prefix in build-windows/ with an invisible display for the window's tests (the
# 32-bit programs, the program's home, are built and checked by scripts/package-windows.sh).
# Then checks that Setup.exe imports only Windows' own DLLs, and installs a distribution
# unattended with marrowgate.exe, checking that the install stamps reached the (Wine) registry.
set -euo pipefail
# A step that fails says which it was: many of them fail without a word of their own.
trap 'echo "test-windows.sh: line $LINENO failed (status $?): $BASH_COMMAND" >&2' ERR
cd "$(dirname "$0")/.."

scripts/deps.sh windows
cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DMARROWGATE_GUI=OFF -DMARROWGATE_WERROR=ON
cmake --build build-windows
scripts/check-windows-imports.sh build-windows/src/forms-win32/Setup.exe

# Wine's desktop and the window's tests need a display: an invisible one where there is none,
# for the tests alone.
[ -n "${DISPLAY:-}" ] || exec xvfb-run -a "$0" "$@"
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
# No Mono or Gecko: nothing here needs them, and their installers would ask.
export WINEPREFIX="$PWD/build-windows/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
staging=$(mktemp -d)
trap '"$wineserver" -k 2> /dev/null || true; rm -rf "$staging"' EXIT

mkdir -p "$WINEPREFIX"
# One Wine server for every test rather than one each, holding none of this script's output.
"$wineserver" -p < /dev/null > /dev/null 2>&1
# Start the prefix (making it the first time) with its background services' output going
# nowhere: a service started by a test would hold the test's output open and stall CTest.
"$wine" wineboot --init > /dev/null 2>&1

# Each test process keeps its registry under a key of its own, so they may run side by side.
# Now and then Wine ends a test program at once, before its first line of output: a test that
# fails is run once more, and fails the run only when it fails again.
ctest --test-dir build-windows --output-on-failure --timeout 300 -j "$(nproc)" \
  --repeat until-pass:2

windows_path() { echo "Z:${1//\//\\}"; }
# A first install: the prefix's own user starts without the program's keys.
"$wine" reg delete 'HKCU\Software\Brindlewick' /f > /dev/null 2>&1 || true
"$wine" build-windows/src/cli/marrowgate.exe install "$(windows_path "$PWD/demo")" \
  "$(windows_path "$staging")" > /dev/null
echo "Unattended install under Wine, as the registry now shows it:"
"$wine" reg query 'HKCU\Software\Brindlewick\Marrowgate\Packages' | tr -d '\r' | tee "$staging/reg.txt"
grep -q 'MathLib' "$staging/reg.txt"
[ -f "$staging/mlcore.89p" ]
# The author's check reads the demo's calculator files alike on Windows.
"$wine" build-windows/src/cli/marrowgate.exe check "$(windows_path "$PWD/demo")" | tr -d '\r' |
  tee "$staging/check.txt"
grep -q ': 0 errors, 0 warnings, 0 notes$' "$staging/check.txt"

# marrowgate.exe hands the staged files to the link program, here the stand-in, which records
# its arguments and exits as told: all 13 files through the chosen cable, and exit 4 on failure.
stand_in=$(windows_path "$PWD/build-windows/tests/stand-in")
send() {  # send EXIT_STATUS_OF_THE_LINK_PROGRAM
  rm -f "$staging/record.txt"
  WINEPATH="$stand_in" STAND_IN_RECORD="$(windows_path "$staging/record.txt")" STAND_IN_EXIT="$1" \
    "$wine" build-windows/src/cli/marrowgate.exe send "$(windows_path "$staging")" \
    --cable TiEmu --port 2 > /dev/null 2>&1
}
send 0
tr -d '\r' < "$staging/record.txt" | grep -c '\.89.$' | grep -qx 13
tr -d '\r' < "$staging/record.txt" | grep -x -- '--cable=TiEmu' > /dev/null
status=0
send 255 || status=$?
[ "$status" -eq 4 ] || { echo "a failed send exited with $status, not 4" >&2; exit 1; }
echo "Sending through a stand-in link program: 13 files handed over; a failure exits with 4."

# Names outside any code page, a path beyond 260 characters and device names, end to end: every
# file staged, real stamps recorded, and the check ends.
names="$staging/names"
long=$(printf 'l%.0s' $(seq 110))
for package in "Пакет" "計算" "$long/$long/$long" "Dots." "Devices"; do
  mkdir -p "$names/Additional Packages/$package"
  cp demo/Required\ Packages/MathLib/mlcore.89p "$names/Additional Packages/$package/"
done
for device in aux com1 nul; do
  cp demo/Required\ Packages/MathLib/mlcore.89p "$names/Additional Packages/Devices/$device.89p"
done
touch "$names/Readme.txt"
mkdir -p "$staging/names-staged"
"$wine" build-windows/src/cli/marrowgate.exe install "$(windows_path "$names")" \
  "$(windows_path "$staging/names-staged")" > /dev/null
ls "$staging/names-staged" | sort | tr '\n' ' ' | grep -qx 'aux.89p com1.89p mlcore.89p nul.89p '
# Each staged file reaches the link program by a name that opens that very file, not a device.
rm -f "$staging/opened.txt"
WINEPATH="$stand_in" STAND_IN_OPENED="$(windows_path "$staging/opened.txt")" \
  "$wine" build-windows/src/cli/marrowgate.exe send "$(windows_path "$staging/names-staged")" \
  --cable TiEmu --port 2 > /dev/null 2>&1
size=$(stat -c %s demo/Required\ Packages/MathLib/mlcore.89p)
[ "$(tr -d '\r' < "$staging/opened.txt" | cut -f2 | grep -cx "$size")" -eq 4 ] ||
  { echo "the link program could not open every staged file:" >&2; cat "$staging/opened.txt" >&2; exit 1; }
# Exported, as the console would show these names in its code page.
"$wine" regedit /e "$(windows_path "$staging/names.reg")" \
  'HKEY_CURRENT_USER\Software\Brindlewick\Marrowgate\Packages'
iconv -f UTF-16 -t UTF-8 "$staging/names.reg" | tr -d '\r' > "$staging/names.txt"
for package in "Пакет" "計算" "$long\\\\$long\\\\$long" "Dots."; do
  grep -F "\"$package\"=\"4" "$staging/names.txt" > /dev/null ||
    { echo "no stamp recorded for $package" >&2; exit 1; }
done
"$wine" build-windows/src/cli/marrowgate.exe scan "$(windows_path "$names")" --json \
  > "$staging/names.json"
grep -q '"name": "計算",' "$staging/names.json"
timeout 120 "$wine" build-windows/src/cli/marrowgate.exe check "$(windows_path "$names")" |
  tr -d '\r' > "$staging/check.txt" || true
grep -q 'aux.89p: warning: .*\[windows-name\]' "$staging/check.txt"
echo "Names of every script, long paths and device names: staged, recorded and checked."

# A real peer for the store file of other systems: Wine's registry editor imports what the Linux
# build writes, and its export reads back as the same folders and stamps.
marrowgate=build/src/cli/marrowgate
if [ ! -x "$marrowgate" ]; then
  cmake -S . -B build-peer -G Ninja -DMARROWGATE_GUI=OFF -DMARROWGATE_TESTS=OFF
  cmake --build build-peer --target marrowgate
  marrowgate=build-peer/src/cli/marrowgate
fi
peer="$staging/peer"
mkdir -p "$peer/ours" "$peer/theirs/Brindlewick" "$peer/dst"
XDG_CONFIG_HOME="$peer/ours" "$marrowgate" install demo "$peer/dst" > /dev/null
"$wine" reg delete 'HKCU\Software\Brindlewick' /f > /dev/null 2>&1 || true
"$wine" regedit /s "$(windows_path "$peer/ours/Brindlewick/Marrowgate.reg")"
"$wine" regedit /e "$(windows_path "$peer/theirs/Brindlewick/Marrowgate.reg")" \
  'HKEY_CURRENT_USER\Software\Brindlewick\Marrowgate'
values() { iconv -f "$1" -t UTF-8 "$2" | tr -d '\r' | grep '^"' | sort; }
diff <(values UTF-8 "$peer/ours/Brindlewick/Marrowgate.reg") \
  <(values UTF-16 "$peer/theirs/Brindlewick/Marrowgate.reg")
for side in ours theirs; do
  XDG_CONFIG_HOME="$peer/$side" "$marrowgate" scan demo --json > "$peer/$side.json"
done
cmp "$peer/ours.json" "$peer/theirs.json"
grep -q '"installed": true' "$peer/theirs.json"
echo "Store file: Wine's regedit imports it, and its export reads back the same."
echo "Windows build: tests and unattended install passed under Wine."
