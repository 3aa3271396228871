#!/bin/sh
# Fails unless the man page names every command and option that `marrowgate --help` does, so
# that the two cannot drift apart. Usage: check-manpage.sh MARROWGATE MANPAGE
set -eu
help=$("$1" --help)
page=$(sed 's/\\-/-/g' "$2")
missing=0
for word in $(printf '%s\n' "$help" | sed -n 's/^Commands: //p') \
    $(printf '%s\n' "$help" | grep -o -- '--[a-z-]*' | sort -u); do
  if ! printf '%s\n' "$page" | grep -q -- "$word"; then
    echo "the man page does not mention $word" >&2
    missing=1
  fi
done
for status in 0 1 2 3 4; do
  printf '%s\n' "$page" | grep -q "^\.B $status\$" || { echo "no exit status $status" >&2; missing=1; }
done
[ $missing -eq 0 ] && echo "The man page names every command, option and exit status of --help."
