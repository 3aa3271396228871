#!/usr/bin/env bash
# Fails unless the bash completion offers what it should: commands, options, and the package
# names of a distribution for --select and --deselect, each as the user types it.
# Usage: check-completion.sh MARROWGATE COMPLETION DISTRIBUTION
set -euo pipefail
marrowgate=$1 completion=$2 distribution=$3
PATH="$(dirname "$marrowgate"):$PATH"
XDG_CONFIG_HOME=$(mktemp -d)
export XDG_CONFIG_HOME
trap 'rm -rf "$XDG_CONFIG_HOME"' EXIT
# shellcheck source=/dev/null
source "$completion"

failed=0
expect() {  # expect "WORDS..." "OFFERED..."
  read -r -a COMP_WORDS <<< "$1"
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _marrowgate || true  # a completion function may end on a false test
  local offered="${COMPREPLY[*]}"
  if [ "$offered" != "$2" ]; then
    echo "after \"$1\": offered \"$offered\", not \"$2\"" >&2
    failed=1
  fi
}

expect "marrowgate li" "lists"
expect "marrowgate help i" "install init"
expect "marrowgate pack $distribution out.zip --k" "--kit"
expect "marrowgate init /tmp --r" "--required"
expect "marrowgate install $distribution /tmp --dr" "--dry-run"
expect "marrowgate se" "send"
expect "marrowgate l" "lists log"
expect "marrowgate send /tmp --cable Ti" "TiEmu"
expect "marrowgate install $distribution /tmp --send --model ti89" "ti89 ti89t"
expect "marrowgate scan $distribution --model t" "ti89 ti89t ti92+"
expect "marrowgate lists $distribution --m" "--model"
expect "marrowgate lists $distribution --q" "--quiet"
expect "marrowgate send /tmp --v" "--verbose --version"
expect "marrowgate scan $distribution --s" ""
expect "marrowgate install $distribution /tmp --deselect Ga" "Games/Blocks Games/Snake"
expect "marrowgate lists $distribution --select Games/S" "Games/Snake"
expect "marrowgate lists $distribution --select Un" "Units"
[ $failed -eq 0 ] || exit 1
echo "The completion offers commands, options and package names."
