#!/usr/bin/env bash
# Two runs of varn.exe into one folder from two wine prefixes. Each prefix
# has a wineserver of its own, which numbers its processes afresh, so that
# neither run can see the other's process, as two machines writing to one
# network share cannot:
#   - a second run while the first is stopped mid-file leaves the first's
#     temporary, and the first then ends whole;
#   - after a run killed in one prefix, the next run, from the other, removes
#     what it left (its number may well be the dead run's: both count alike).
# The second prefix shares the first's drive C: and copies its registry.
#   tests/windows/run_lock.sh VARN_EXE
# Needs WINEPREFIX set up (scripts/test windows does that).
set -euo pipefail
exe=$1
work=$(mktemp -d)
second=$work/prefix
cleanup() {
  [[ -n ${stopped:-} ]] && kill -CONT "$stopped" 2>/dev/null
  WINEPREFIX=$second wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
win() { printf 'Z:%s' "${1//\//\\}"; }

mkdir -p "$second" "$work/src/big" "$work/src/small" "$work/d"
ln -s "$WINEPREFIX/drive_c" "$second/drive_c"
cp -a "$WINEPREFIX/dosdevices" "$WINEPREFIX"/*.reg "$second/"
[[ -f $WINEPREFIX/.update-timestamp ]] && cp -a "$WINEPREFIX/.update-timestamp" "$second/"

head -c $((64 << 20)) /dev/urandom >"$work/src/big/big.bin"
echo small >"$work/src/small/small.txt"
wine "$exe" -q create "$(win "$work/src/big/big.bin")" "$(win "$work/big.varn")"
wine "$exe" -q create "$(win "$work/src/small/small.txt")" "$(win "$work/small.varn")"

temps() { compgen -G "$work/d/.varn-*.tmp" || true; }
hidden() { ls -A "$work/d" | grep '^\.varn-' || true; }
# Waits until the run `pid` has a temporary in the folder; prints its name.
await_temp() {
  local pid=$1 t
  for ((t = 0; t < 3000; t++)); do
    if [[ -n $(temps) ]]; then
      temps
      return 0
    fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.01
  done
  echo "the first run made no temporary" >&2
  exit 1
}

# A live run in the first prefix, stopped mid-file; a run in the second.
wine "$exe" -q extract "$(win "$work/big.varn")" "$(win "$work/d")" &
first=$!
temp=$(await_temp "$first")
kill -STOP "$first"
stopped=$first
WINEPREFIX=$second wine "$exe" -q extract "$(win "$work/small.varn")" "$(win "$work/d")"
[[ -e $temp ]] || {
  echo "the second run removed the live first run's temporary $temp" >&2
  exit 1
}
kill -CONT "$first"
stopped=
wait "$first" || {
  echo "the first run failed after the second" >&2
  exit 1
}
cmp -s "$work/d/big.bin" "$work/src/big/big.bin" || {
  echo "the first run's file is not whole" >&2
  exit 1
}
[[ -z $(hidden) ]] || {
  echo "left behind: $(hidden)" >&2
  exit 1
}

# A run killed in the first prefix; its wineserver, once it has ended, holds
# nothing of it. The next run comes from the second prefix.
rm -f "$work/d/big.bin"
wine "$exe" -q extract "$(win "$work/big.varn")" "$(win "$work/d")" &
first=$!
await_temp "$first" >/dev/null
kill -KILL "$first"
wait "$first" 2>/dev/null || true
wineserver -w
[[ -n $(temps) ]] || {
  echo "the killed run left no temporary: nothing was tested" >&2
  exit 1
}
WINEPREFIX=$second wine "$exe" -q extract --skip-old-files "$(win "$work/small.varn")" "$(win "$work/d")"
[[ -z $(hidden) ]] || {
  echo "the next run left the killed one's: $(hidden)" >&2
  exit 1
}
echo "windows run locks: a live run's temporary survived another prefix's run; a killed run's went with the next run"
