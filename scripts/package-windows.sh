#!/usr/bin/env bash
# Installs what is missing, builds the release Setup.exe and marrowgate.exe for 32-bit Windows
# into build-windows32-release/, strips them, and zips them with the demo distribution and a
# short text on how to ship them: build-windows32-release/marrowgate-VERSION-windows.zip.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh windows
folder=build-windows32-release
cmake -S . -B "$folder" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake \
  -DCMAKE_BUILD_TYPE=MinSizeRel -DMARROWGATE_GUI=OFF -DMARROWGATE_TESTS=OFF
cmake --build "$folder" --target Setup marrowgate

version=$(sed -n 's/^project(Marrowgate VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
kit="$folder/kit/marrowgate-$version"
rm -rf "$folder/kit"
mkdir -p "$kit"
i686-w64-mingw32-strip -o "$kit/Setup.exe" "$folder/src/forms-win32/Setup.exe"
i686-w64-mingw32-strip -o "$kit/marrowgate.exe" "$folder/src/cli/marrowgate.exe"
scripts/check-windows-imports.sh "$kit/Setup.exe" "$kit/marrowgate.exe"
size=$(stat -c %s "$kit/Setup.exe")
if [ "$size" -gt $((1536 * 1024)) ]; then
  echo "Setup.exe is $size bytes: more than the 1.5 MB a setup program may take." >&2
  exit 1
fi
cp -r demo "$kit/demo"
# Notepad's line ends, for the text an author reads first.
sed 's/$/\r/' packaging/windows/Shipping.txt > "$kit/How to ship.txt"

zip_file="$PWD/$folder/marrowgate-$version-windows.zip"
rm -f "$zip_file"
(cd "$folder/kit" && zip -q -r -X "$zip_file" "marrowgate-$version")
echo "Setup.exe: $size bytes. Kit: $zip_file"
