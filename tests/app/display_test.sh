#!/usr/bin/env bash
# The converter's window taken away under a conversion, on a real X server:
#   xvfb-run -a tests/app/display_test.sh HARNESS
# - closed: the window destroyed from outside (xdotool windowclose, which
#   sends no close event) cancels the conversion and ends the program;
# - lost: the X server killed under the program, whose X connection then ends
#   it (Qt's xcb calls exit()), the conversion cancelled first.
# Each runs over an old archive on the temporary folder, which must stay as
# it was with nothing beside it, and, where fusefat can mount, into an empty
# folder on FAT, which must stay empty: FAT has no unnamed files, so a worker
# left running would leave its hidden temporary there.
# "lost" kills X servers of its own: killing xvfb-run's makes xvfb-run fail.
set -euo pipefail
harness=$1
# The X server is the point: whatever platform the other tests run on
# (scripts/test runs them offscreen), this one runs on xcb.
export QT_QPA_PLATFORM=xcb
work=$(mktemp -d)
fat=
xvfb=
cleanup() {
  [[ -n $xvfb ]] && kill "$xvfb" 2>/dev/null
  if [[ -n $fat ]]; then fusermount -u "$fat" 2>/dev/null || umount -l "$fat" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "display test: $*" >&2; exit 1; }

# Sparse files: reading them costs no disk, and packing their 8 GiB lasts
# seconds even where reading zeros is fast, so the window is taken away while
# the conversion still writes (it is cancelled within a second of starting).
mkdir -p "$work/src"
for i in $(seq 100 227); do truncate -s 64M "$work/src/f$i.bin"; done
outs=("$work/out")
truncate -s 256M "$work/fat.img"
if mkfs.fat "$work/fat.img" >/dev/null 2>&1 && mkdir -p "$work/fat" &&
  fusefat -o rw+,use_ino "$work/fat.img" "$work/fat" >/dev/null 2>&1; then
  fat=$work/fat
  outs+=("$fat/out")
else
  # Where every test must run (VARN_REQUIRE_ALL=1, as in CI), a missing
  # FAT is a failure.
  if [[ ${VARN_REQUIRE_ALL:-} == 1 ]]; then
    echo "FAT: missing here, and VARN_REQUIRE_ALL=1 requires every test to run: fusefat cannot mount here" >&2
    exit 1
  fi
  echo "FAT: skipped, fusefat cannot mount here"
fi

# Whether harness process $1 writes into folder $2 yet: a hidden temporary
# there, or an unnamed file open there.
writing() {
  ls -A "$2" | grep '^\.' >/dev/null || ls -l "/proc/$1/fd" 2>/dev/null | grep -F "$2/" >/dev/null
}

# Starts an X server of its own, on the first free display, as $xvfb; prints
# the display.
start_xvfb() {
  rm -f "$work/display"
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  exec 3>&-
  for _ in $(seq 200); do
    [[ -s $work/display ]] && break
    sleep 0.05
  done
  [[ -s $work/display ]] || fail "Xvfb did not start"
}

# Runs the harness into folder $2, takes its window away by $1 ("closed" or
# "lost") once it writes, and checks what it left.
run() {
  local how=$1 out=$2 display=${DISPLAY:-} pid status wid= old=
  rm -rf "$out"
  mkdir -p "$out"
  if [[ $out != "$fat"/* || -z $fat ]]; then
    old=yes
    printf 'the old archive' >"$work/old"
    cp "$work/old" "$out/archive.varn"
  fi
  if [[ $how == lost ]]; then
    start_xvfb
    display=:$(head -n1 "$work/display")
  fi
  DISPLAY=$display "$harness" convert "$work/src" "$out" >"$work/$how.log" 2>&1 &
  pid=$!
  local started=
  for _ in $(seq 400); do
    if writing "$pid" "$out"; then
      started=yes
      break
    fi
    kill -0 "$pid" 2>/dev/null || { cat "$work/$how.log" >&2; fail "$how: the harness ended early"; }
    sleep 0.05
  done
  [[ -n $started ]] || fail "$how: the conversion never started writing"
  if [[ $how == closed ]]; then
    wid=$(DISPLAY=$display xdotool search --pid "$pid" --name '^Parvello Converter$' | head -n1)
    [[ -n $wid ]] || fail "closed: no window titled Parvello Converter"
    DISPLAY=$display xdotool windowclose "$wid"
  else
    kill "$xvfb"
    wait "$xvfb" 2>/dev/null || true
    xvfb=
  fi
  # The program ends by itself; a minute is far more than cancelling takes.
  for _ in $(seq 1200); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill -9 "$pid"
    fail "$how: the program kept running without its window"
  fi
  status=0
  wait "$pid" || status=$?
  # Closed as the person closes it (0); Qt ends a lost connection with 1.
  local expected=0
  [[ $how == lost ]] && expected=1
  [[ $status == "$expected" ]] || { cat "$work/$how.log" >&2; fail "$how: exit status $status"; }
  local left
  left=$(ls -A "$out")
  if [[ -n $old ]]; then
    cmp -s "$work/old" "$out/archive.varn" || fail "$how: the old archive changed"
    [[ $left == archive.varn ]] || fail "$how: left in $out: $left"
  else
    [[ -z $left ]] || fail "$how: left in $out: $left"
  fi
  echo "$how, into $out: cancelled, nothing left${old:+, the old archive kept}"
}

[[ -n ${DISPLAY:-} ]] || fail "no display: run under xvfb-run"
for out in "${outs[@]}"; do
  run closed "$out"
  run lost "$out"
done
