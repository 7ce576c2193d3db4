#!/usr/bin/env bash
# varn reading an archive from a pipe whose writer has stalled (it keeps the
# pipe open and writes nothing more): SIGINT ends `extract -`, `list -` and
# `cat -` at once, saying "cancelled", with status 130, while the writer
# still stalls.
#   tests/stalled_pipe_test.sh VARN
set -euo pipefail
varn=$(realpath "$1")
work=$(mktemp -d)
writer=
cleanup() {
  [[ -n $writer ]] && kill "$writer" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/src"
for i in 1 2 3; do head -c 300000 /dev/urandom >"$work/src/f$i.bin"; done
"$varn" -q create "$work/src" "$work/a.varn"

failed=0
for cmd in "list -" "extract - $work/out" "cat - f3.bin"; do
  rm -rf "$work/out" "$work/fifo"
  mkfifo "$work/fifo"
  # shellcheck disable=SC2086
  "$varn" -q $cmd <"$work/fifo" >/dev/null 2>"$work/err" &
  pid=$!
  # The first record and a little of the second, then nothing more while the
  # pipe stays open.
  { head -c 400000 "$work/a.varn"; exec sleep 600; } >"$work/fifo" &
  writer=$!
  # varn waits for the rest; the signal comes whenever it is there.
  sleep 0.5
  kill -INT "$pid"
  for ((t = 0; t < 200; t++)); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  if kill -0 "$pid" 2>/dev/null; then
    echo "varn $cmd: SIGINT did not end it while the writer stalled" >&2
    kill -KILL "$pid"
    failed=1
  fi
  rc=0
  wait "$pid" || rc=$?
  kill "$writer" 2>/dev/null || true
  wait "$writer" 2>/dev/null || true
  writer=
  if ((rc != 130)) || ! grep -q 'cancelled' "$work/err"; then
    echo "varn $cmd: exit status $rc, said: $(cat "$work/err")" >&2
    failed=1
  fi
done
((failed == 0)) || exit 1
echo "stalled pipe: list, extract and cat ended by SIGINT with status 130"
