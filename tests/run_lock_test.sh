#!/usr/bin/env bash
# Two runs of varn into one folder that cannot see each other's processes
# (each PID namespace numbers its processes afresh, as containers on a shared
# volume and machines on a share do), on a FAT file system, where every file
# waits under a hidden temporary name until it is whole:
#   - a second run while the first is stopped mid-file leaves the first's
#     temporary, and the first then ends whole;
#   - after a run killed in its own namespace (its number, 1, is the next
#     run's own), the next run removes what it left.
# Needs root (PID namespaces), /dev/fuse and fusefat.
#   tests/run_lock_test.sh VARN
set -euo pipefail
varn=$(realpath "$1")
work=$(mktemp -d)
mnt=$work/mnt
cleanup() {
  [[ -n ${stopped:-} ]] && kill -CONT "$stopped" 2>/dev/null
  mountpoint -q "$mnt" && fusermount -u "$mnt" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
unavailable() {
  if [[ ${VARN_REQUIRE_ALL:-} == 1 ]]; then
    echo "run_lock_test: missing here, and VARN_REQUIRE_ALL=1 requires every test to run: $1" >&2
    exit 1
  fi
  echo "run_lock_test: $1" >&2
  exit 77
}

unshare -p -f true 2>/dev/null || unavailable "cannot make a PID namespace here (needs root)"
mkdir -p "$mnt" "$work/src/big" "$work/src/small"
truncate -s 256M "$work/fat.img"
mkfs.vfat "$work/fat.img" >/dev/null 2>&1 || unavailable "no mkfs.vfat"
fusefat -o rw+,use_ino "$work/fat.img" "$mnt" >/dev/null 2>&1 || unavailable "fusefat cannot mount here"
mkdir "$mnt/d"

head -c $((96 << 20)) /dev/urandom >"$work/src/big/big.bin"
echo small >"$work/src/small/small.txt"
"$varn" -q create "$work/src/big/big.bin" "$work/big.varn"
"$varn" -q create "$work/src/small/small.txt" "$work/small.varn"

temps() { compgen -G "$mnt/d/.varn-*.tmp" || true; }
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

# A live run this side; the other run in a namespace of its own, where the
# first's number names no process.
"$varn" -q extract "$work/big.varn" "$mnt/d" &
first=$!
temp=$(await_temp "$first")
kill -STOP "$first"
stopped=$first
unshare -p -f "$varn" -q extract "$work/small.varn" "$mnt/d"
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
cmp -s "$mnt/d/big.bin" "$work/src/big/big.bin" || {
  echo "the first run's file is not whole" >&2
  exit 1
}
[[ -z $(temps) ]] || {
  echo "left behind: $(temps)" >&2
  exit 1
}

# A run killed in a namespace of its own, as process 1; the next one is
# process 1 too.
rm -f "$mnt/d/big.bin"
unshare -p -f "$varn" -q extract "$work/big.varn" "$mnt/d" &
outer=$!
await_temp "$outer" >/dev/null
pkill -KILL -P "$outer" || true
wait "$outer" 2>/dev/null || true
[[ -n $(temps) ]] || {
  echo "the killed run left no temporary: nothing was tested" >&2
  exit 1
}
unshare -p -f "$varn" -q extract "$work/small.varn" "$mnt/d" --skip-old-files
left=$(ls -A "$mnt/d" | grep '^\.varn-' || true)
[[ -z $left ]] || {
  echo "the next run left the killed one's: $left" >&2
  exit 1
}
echo "run locks: a live run's temporary survived another namespace's run; a killed run's went with the next run"
