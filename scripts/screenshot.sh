#!/usr/bin/env bash
# Takes a screenshot of the wizard's package page, opened on the demo distribution as a second
# run opens it: scripts/screenshot.sh WIZARD OUTPUT.png. Needs a display (xvfb-run gives one),
# xdotool and ImageMagick; uses a store of its own, never the user's.
set -euo pipefail
cd "$(dirname "$0")/.."
wizard=$(realpath "$1")
output=$(realpath -m "$2")
work=$(mktemp -d)
trap 'kill "$pid" 2> /dev/null || true; rm -rf "$work"' EXIT
mkdir -p "$work/config/Brindlewick" "$work/staging"
printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Brindlewick\\Marrowgate]\r\n"Source Folder"="%s"\r\n"Destination Folder"="%s"\r\n\r\n' \
  "$PWD/demo" "$work/staging" > "$work/config/Brindlewick/Marrowgate.reg"
XDG_CONFIG_HOME="$work/config" "$wizard" &
pid=$!
window=$(timeout 30 xdotool search --sync --name '^Select Packages' | head -1)
sleep 1  # let it paint
mkdir -p "$(dirname "$output")"
import -window "$window" "$output"
echo "Screenshot of the package page: $output"
