#!/usr/bin/env bash
# Installs the package that scripts/package-deb.sh made, checks what a user would (the command,
# its man page, the menu entry, the wizard's window) and removes it again.
set -euo pipefail
cd "$(dirname "$0")/.."
package=$(realpath build-deb/marrowgate_*.deb)
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
# What it depends on is there already: the build needed the same libraries.
$sudo dpkg -i "$package" > /dev/null
trap '$sudo dpkg -r marrowgate > /dev/null' EXIT
/usr/bin/marrowgate --version
man -w marrowgate
[ -f /usr/share/applications/org.brindlewick.Marrowgate.desktop ]
# The wizard, as the menu starts it, until its window shows, titled exactly as designed in the
# title the window system shows (_NET_WM_NAME: Qt must append nothing to it).
xvfb-run -a sh -c '
  cd /tmp && marrowgate-setup &
  window=$(timeout 30 xdotool search --sync --name Brindlewick | head -1)
  xprop -id "$window" _NET_WM_NAME | grep -qx "_NET_WM_NAME(UTF8_STRING) = \"Brindlewick Marrowgate\""
  status=$?
  kill $! 2> /dev/null
  exit $status'
echo "The package installs, shows its window and man page, and is removed again."
