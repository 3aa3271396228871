#!/usr/bin/env bash
# Fails when the layers are crossed, in src/ and in tests/: an #include that points up the
# layers (or sideways, between the command line and the windows), in quotes or in angle
# brackets; a toolkit header below the windows; a system header above platform/ but for the
# windows' own (Qt in forms/, Win32 in forms-win32/); a folder that is no known layer; or a
# folder's sources compiled by another folder's target. A test of a layer may include its own
# layer and those below it, and the test support.
# Usage: scripts/check-layers.sh [ROOT]   (the project's folder, holding src/ and tests/)
set -euo pipefail
root=${1:-"$(dirname "$0")/.."}

declare -A rank=([platform]=0 [utils]=1 [catalogue]=2 [link]=3 [wizard]=4 [cli]=5 [forms]=5
                 [forms-win32]=5)
problems=0
fail() {
  echo "$1" >&2
  problems=$((problems + 1))
}

# check_file NAME FILE LAYER KIND: KIND is "src", or "test" for a test of LAYER.
check_file() {
  local name=$1 file=$2 layer=$3 kind=$4 line header target
  while IFS=: read -r line header; do
    target=${header:1}
    target=${target%%/*}
    case "$header" in
      \"support/*\" | \<support/*\>)
        [ "$kind" = test ] || fail "$name:$line: includes the test support: $header" ;;
      \"*/*\" | \<*/*\>)
        if [ -n "${rank[$target]:-}" ]; then
          if [ "$target" != "$layer" ] && [ "${rank[$target]}" -ge "${rank[$layer]}" ]; then
            fail "$name:$line: $layer includes $header, which lies above it or beside it"
          fi
        elif [ "${header:0:1}" = '"' ]; then
          fail "$name:$line: includes $header from no layer"
        fi
        ;;&
      \<Q*)
        [ "$layer" = forms ] || fail "$name:$line: a Qt header below the windows: $header" ;;
      \<*.h\>)
        # What the system offers is reached through platform/; the windows use their toolkit.
        if [ -n "${rank[$target]:-}" ]; then
          :  # a layer's header, in angle brackets: judged as such above
        elif [ "$kind" = src ]; then
          case "$layer" in
            platform | forms-win32) ;;
            *) fail "$name:$line: a system header above platform/: $header" ;;
          esac
        else
          case "$header" in
            \<windows.h\> | \<shellapi.h\> | \<shlwapi.h\> | \<shlobj.h\> | \<commctrl.h\> | \
              \<windowsx.h\> | \<commdlg.h\> | \<oleacc.h\> | \<objbase.h\>)
              case "$layer" in platform | forms-win32) ;;
                *) fail "$name:$line: a Windows header in a test of $layer: $header" ;;
              esac ;;
          esac
        fi
        ;;
    esac
  done < <(grep -n -o -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*("[^"]*"|<[^>]*>)' "$file" |
           sed -E 's/^([0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*/\1:/')
}

for folder in "$root"/src/*/; do
  layer=$(basename "$folder")
  [ -n "${rank[$layer]:-}" ] || { fail "src/$layer: a folder that is no layer"; continue; }
  while IFS= read -r file; do
    check_file "src/$layer/${file#"$folder"}" "$file" "$layer" src
  done < <(find "$folder" -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.inc' \))

  # Each folder's sources are compiled by its own target, named without a path.
  if [ -f "$folder/CMakeLists.txt" ] &&
     grep -n -E '(^|[[:space:]"(])[^[:space:]"()$]*/[^[:space:]"()]*\.(cpp|h)([[:space:]")]|$)' \
       "$folder/CMakeLists.txt" | grep -v 'CMAKE_CURRENT_BINARY_DIR' > /dev/null; then
    fail "src/$layer/CMakeLists.txt: compiles a file of another folder"
  fi
done
if grep -n -E '\.(cpp|c)\b' "$root/src/CMakeLists.txt" > /dev/null; then
  fail "src/CMakeLists.txt: compiles a file itself; each folder compiles its own"
fi

# The tests of each layer, as the layer's own code.
for folder in "$root"/tests/*/; do
  layer=$(basename "$folder")
  [ -n "${rank[$layer]:-}" ] || continue  # the support, the data, the bench's own
  while IFS= read -r file; do
    check_file "tests/$layer/${file#"$folder"}" "$file" "$layer" test
  done < <(find "$folder" -type f \( -name '*.h' -o -name '*.cpp' \))
done

[ "$problems" -eq 0 ] && echo "The layers of src/ and tests/ hold." && exit 0
exit 1
