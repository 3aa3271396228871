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
if [ "$size" -ge 850000 ]; then
  echo "Setup.exe is $size bytes: a setup program takes less than 850,000 bytes." >&2
  exit 1
fi
# Reproducible: linked again from the same objects, both programs are the same bytes.
sums=$(sha256sum "$folder/src/forms-win32/Setup.exe" "$folder/src/cli/marrowgate.exe")
rm "$folder/src/forms-win32/Setup.exe" "$folder/src/cli/marrowgate.exe"
cmake --build "$folder" --target Setup marrowgate > /dev/null
[ "$(sha256sum "$folder/src/forms-win32/Setup.exe" "$folder/src/cli/marrowgate.exe")" = "$sums" ] ||
  { echo "Setup.exe or marrowgate.exe differs when linked again" >&2; exit 1; }
cp -r demo "$kit/demo"
# Notepad's line ends, for every text an author or a user reads (CR LF once, whatever was there).
crlf() { sed 's/\r*$/\r/' "$1" > "$2"; }
find "$kit/demo" -name '*.txt' -print0 | while IFS= read -r -d '' text; do
  crlf "$text" "$text.tmp" && mv "$text.tmp" "$text"
done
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
{
  echo "Setup.exe and marrowgate.exe contain the zlib library, which packs and unpacks zips,"
  echo "used under these terms (as Debian ships them):"
  echo
  cat /usr/share/doc/libz-mingw-w64-dev/copyright
} > "$kit/Licences/zlib.tmp"
crlf "$kit/Licences/zlib.tmp" "$kit/Licences/zlib.txt"
rm "$kit/Licences/"*.tmp
# For those who verify a kit, and for an author who signs the programs (signing changes the
# files, not what they do): the checksums of the unsigned programs.
(cd "$kit" && sha256sum Setup.exe marrowgate.exe) | sed 's/$/\r/' > "$kit/SHA256SUMS.txt"
cat "$kit/SHA256SUMS.txt"

zip_file="$PWD/$folder/marrowgate-$version-windows.zip"
rm -f "$zip_file"
(cd "$folder/kit" && zip -q -r -X "$zip_file" "marrowgate-$version")
echo "Setup.exe: $size bytes. Kit: $zip_file"
