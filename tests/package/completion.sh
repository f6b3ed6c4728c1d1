#!/usr/bin/env bash
# The generated bash completion of quorvane-cli, driven the way bash drives it:
# every command of --help is offered, each command its own options, --target
# the installed definitions, file options file names and free values nothing.
#   completion.sh COMPLETION_FILE QUORVANE_CLI
set -euo pipefail
completion=$(realpath "$1")
cli=$2
fail() { echo "FAIL: $*"; exit 1; }
[ -f /usr/share/bash-completion/bash_completion ] || fail "bash-completion is not installed"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export QUORVANE_CONFIG_DIR="$tmp/cfg" QUORVANE_USER_DATA_DIR="$tmp/data"
mkdir -p "$tmp/bin" "$tmp/work"
ln -s "$(realpath "$cli")" "$tmp/bin/quorvane-cli"
export PATH="$tmp/bin:$PATH"
touch "$tmp/work/model.qvm" "$tmp/work/picture.png"
cd "$tmp/work"

# shellcheck disable=SC1091
source /usr/share/bash-completion/bash_completion
# shellcheck disable=SC1090
source "$completion"
func=$(complete -p quorvane-cli | sed -n 's/.*-F \([^ ]*\) .*/\1/p')
[ -n "$func" ] || fail "no completion registered for quorvane-cli"

# offered WORD...: what completing the last word of the line offers, sorted.
offered() {
  COMP_WORDS=("$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE="$*"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  "$func" quorvane-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | sort
}

commands=$(quorvane-cli --help | awk '/^Commands:$/ {on=1; next} /^$/ {on=0} on {print $1}' | sort)
[ "$(echo "$commands" | wc -l)" -ge 8 ] || fail "too few commands in --help: $commands"
got=$(offered quorvane-cli "" | grep -v '^-')
[ "$got" = "$commands" ] || fail "commands offered: $got; in --help: $commands"
[ "$(offered quorvane-cli gen)" = "generate" ] || fail "gen does not complete to generate"
offered quorvane-cli --v | grep -qx -- --version || fail "--version not offered"

got=$(offered quorvane-cli generate m.qvm --)
for option in --drop --option --without; do
  grep -qx -- "$option" <<< "$got" || fail "generate does not offer $option: $got"
done
! grep -qx -- --target <<< "$got" || fail "generate offers --target of another command"
[ "$(offered quorvane-cli convert in.qvm --r)" = "--report" ] || fail "convert --report not offered"

got=$(offered quorvane-cli new --target POSTGRESQL)
[ "$got" = "$(printf 'POSTGRESQL7\nPOSTGRESQL8\nPOSTGRESQL9')" ] || fail "targets offered: $got"

[ "$(offered quorvane-cli render model.qvm -o pic)" = "picture.png" ] || fail "-o does not offer files"
[ "$(offered quorvane-cli check mo)" = "model.qvm" ] || fail "a model file is not offered"
for free in "render model.qvm --zoom" "render model.qvm --page" "generate model.qvm --without" "generate model.qvm --option"; do
  # shellcheck disable=SC2086
  [ -z "$(offered quorvane-cli $free "")" ] || fail "$free offers a completion"
done
[ -z "$(offered quorvane-cli frobnicate "")" ] || fail "an unknown command offers something"
echo "completion offers the commands, options and values of quorvane-cli"
