#!/usr/bin/env bash
# Installs what is missing, builds the release Setup.exe and marrowgate.exe for 32-bit Windows
# into build-windows32-release/, strips them, and zips them with the demo distribution, a short
# text on how to ship them and the licences of what they are made of:
# build-windows32-release/marrowgate-VERSION-windows.zip.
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
# Both say what they are and which version, in Explorer's properties.
for program in Setup marrowgate; do
  strings -el -n 3 "$kit/$program.exe" | grep -x "$version" > /dev/null ||
    { echo "$program.exe has no version resource" >&2; exit 1; }
done
size=$(stat -c %s "$kit/Setup.exe")
# It travels beside every distribution: no locale or stream machinery, nothing unused.
if i686-w64-mingw32-nm -C "$folder/src/forms-win32/Setup.exe" |
  grep -E 'std::(locale|ios_base|basic_ios|basic_[io]stream)' > /dev/null; then
  echo "Setup.exe links the C++ streams or locales." >&2
  exit 1
fi
if [ "$size" -ge 800000 ]; then
  echo "Setup.exe is $size bytes: a setup program takes less than 0.8 MB." >&2
  exit 1
fi
cp -r demo "$kit/demo"
# Notepad's line ends, for the texts an author reads.
crlf() { sed 's/$/\r/' "$1" > "$2"; }
crlf packaging/windows/Shipping.txt "$kit/How to ship.txt"
# The licences of what the programs are made of: ours, and what they link statically.
mkdir -p "$kit/Licences"
crlf LICENSE "$kit/Licences/Marrowgate.txt"
{
  echo "Setup.exe and marrowgate.exe contain the winpthreads library of the mingw-w64 project,"
  echo "used under these terms (the mingw-w64 sources' copyright notices, as Debian ships them):"
  echo
  cat /usr/share/doc/mingw-w64-common/copyright
} > "$kit/Licences/mingw-w64.tmp"
crlf "$kit/Licences/mingw-w64.tmp" "$kit/Licences/mingw-w64 (winpthreads).txt"
rm "$kit/Licences/"*.tmp

zip_file="$PWD/$folder/marrowgate-$version-windows.zip"
rm -f "$zip_file"
(cd "$folder/kit" && zip -q -r -X "$zip_file" "marrowgate-$version")
echo "Setup.exe: $size bytes. Kit: $zip_file"
