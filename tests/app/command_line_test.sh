#!/usr/bin/env bash
# The program's --version, --help and -h: each prints on standard output,
# nothing on standard error, and exits with 0, without a display (a window
# system asked for would end the program with an error here).
#   tests/app/command_line_test.sh PROGRAM VERSION
set -euo pipefail
program=$1 version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "command line test: $*" >&2; exit 1; }

run() {
  local status=0
  env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$program" "$@" \
    >"$work/out" 2>"$work/err" </dev/null || status=$?
  ((status == 0)) || fail "$* exited with $status: $(cat "$work/err")"
  [[ ! -s $work/err ]] || fail "$* wrote on standard error: $(cat "$work/err")"
}

run --version
[[ $(cat "$work/out") == "$version" ]] || fail "--version printed '$(cat "$work/out")'"
for option in --help -h; do
  run "$option"
  head -n1 "$work/out" | grep -qx 'Usage: parvello-converter \[PATH\.\.\.\]' ||
    fail "$option printed no usage: $(cat "$work/out")"
  for line in '--extract-here ARCHIVE' '--open-archive' '--convert PATH...' '--version' 'varn --help'; do
    grep -qF -- "$line" "$work/out" || fail "$option does not mention $line"
  done
done
# Which means something only where no window can start: the same program
# given a path, with no display, fails.
status=$( (env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$program" --versions \
  >/dev/null 2>&1 </dev/null && echo 0 || echo $?) 2>/dev/null)
((status != 0)) || fail "--versions started without a display"
echo "command line: --version, --help and -h print and exit with 0"
