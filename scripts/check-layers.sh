#!/usr/bin/env bash
# Fails when the layers of src/ are crossed: an #include that points up the layers (or sideways,
# between the command line and the windows), a toolkit header below the windows, Windows' own
# headers outside the platform layer and the Win32 window, a folder that is no known layer, or
# a folder's sources compiled by another folder's target.
# Usage: scripts/check-layers.sh [SRC]
set -euo pipefail
src=${1:-"$(dirname "$0")/../src"}

declare -A rank=([platform]=0 [utils]=1 [catalogue]=2 [link]=3 [wizard]=4 [cli]=5 [forms]=5
                 [forms-win32]=5)
problems=0
fail() {
  echo "$1" >&2
  problems=$((problems + 1))
}

for folder in "$src"/*/; do
  layer=$(basename "$folder")
  [ -n "${rank[$layer]:-}" ] || { fail "src/$layer: a folder that is no layer"; continue; }
  while IFS= read -r file; do
    name=src/$layer/${file#"$folder"}
    while IFS=: read -r line header; do
      case "$header" in
        \"*/*\")
          target=${header#\"}
          target=${target%%/*}
          if [ -z "${rank[$target]:-}" ]; then
            fail "$name:$line: includes $header from no layer"
          elif [ "$target" != "$layer" ] && [ "${rank[$target]}" -ge "${rank[$layer]}" ]; then
            fail "$name:$line: $layer includes $header, which lies above it or beside it"
          fi
          ;;
        \<Q*) [ "$layer" = forms ] || fail "$name:$line: a Qt header below the windows: $header" ;;
        \<commctrl.h\> | \<windowsx.h\> | \<shlobj.h\> | \<commdlg.h\>)
          [ "$layer" = forms-win32 ] || fail "$name:$line: a Win32 window header: $header" ;;
        \<windows.h\> | \<shellapi.h\>)
          case "$layer" in platform | forms-win32) ;;
            *) fail "$name:$line: Windows is reached through platform/, not $header" ;;
          esac ;;
      esac
    done < <(grep -n -o -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*("[^"]*"|<[^>]*>)' "$file" |
             sed -E 's/^([0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*/\1:/')
  done < <(find "$folder" -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.inc' \))

  # Each folder's sources are compiled by its own target, named without a path.
  if [ -f "$folder/CMakeLists.txt" ] &&
     grep -n -E '(^|[[:space:]"(])[^[:space:]"()$]*/[^[:space:]"()]*\.(cpp|h)([[:space:]")]|$)' \
       "$folder/CMakeLists.txt" | grep -v 'CMAKE_CURRENT_BINARY_DIR' > /dev/null; then
    fail "src/$layer/CMakeLists.txt: compiles a file of another folder"
  fi
done
if grep -n -E '\.(cpp|c)\b' "$src/CMakeLists.txt" > /dev/null; then
  fail "src/CMakeLists.txt: compiles a file itself; each folder compiles its own"
fi

[ "$problems" -eq 0 ] && echo "The layers of src/ hold." && exit 0
exit 1
