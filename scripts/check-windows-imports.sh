#!/usr/bin/env bash
# Fails unless each Windows program given imports only DLLs that every Windows has: a setup
# program must run as one file, with no run-time DLLs beside it.
set -euo pipefail
allowed='^(advapi32|cfgmgr32|comctl32|comdlg32|gdi32|kernel32|msvcrt|ole32|oleacc|oleaut32|setupapi|shell32|user32)\.dll$'
for program in "$@"; do
  imports=$(x86_64-w64-mingw32-objdump -p "$program" | sed -n 's/^\s*DLL Name: //p')
  unexpected=$(echo "$imports" | tr 'A-Z' 'a-z' | grep -Ev "$allowed" || true)
  if [ -n "$unexpected" ]; then
    echo "$program imports DLLs that Windows does not have: $unexpected" >&2
    exit 1
  fi
  echo "$program imports only Windows' own DLLs: $(echo $imports)"
done
