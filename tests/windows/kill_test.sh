#!/usr/bin/env bash
# Ends a running `varn.exe create` under wine at random moments, half the
# time with SIGKILL to its process and half the time with TerminateProcess
# (taskkill /F). The temporary archive is marked to be deleted when its last
# handle closes, so every time the folder must then hold the old archive or
# the whole new one, and nothing else.
#   tests/windows/kill_test.sh VARN_EXE [KILLS] [MIB]
# Needs WINEPREFIX set up (scripts/test windows does that).
set -euo pipefail
exe=$1
kills=${2:-8}
mib=${3:-48}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
win() { printf 'Z:%s' "${1//\//\\}"; }

mkdir -p "$work/src" "$work/out"
for ((i = 0; i < mib / 4; i++)); do
  head -c $((4 << 20)) /dev/urandom >"$work/src/part$i.bin"
done
echo "old archive" >"$work/old.varn"
wine "$exe" -q create "$(win "$work/src")" "$(win "$work/new.varn")"
old_sum=$(sha256sum <"$work/old.varn")
new_sum=$(sha256sum <"$work/new.varn")

temp_left() { compgen -G "$work/out/.varn-*" >/dev/null; }

mid=0
for ((k = 0; k < kills; k++)); do
  rm -rf "$work/out" && mkdir "$work/out"
  if ((k % 2)); then cp "$work/old.varn" "$work/out/a.varn"; fi  # replace an archive
  wine "$exe" -q create "$(win "$work/src")" "$(win "$work/out/a.varn")" &
  pid=$!
  for ((t = 0; t < 1000; t++)); do  # until the temporary file is there
    temp_left && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.01
  done
  sleep "$(awk -v r=$RANDOM 'BEGIN { printf "%.3f", r / 32768 * 0.2 }')"
  if temp_left; then mid=$((mid + 1)); fi
  if ((k % 4 < 2)); then
    kill -9 "$pid" 2>/dev/null || true
  else
    wine taskkill /F /IM varn.exe >/dev/null 2>&1 || true
  fi
  wait "$pid" 2>/dev/null || true
  # wineserver closes the dead process's handles on its own time.
  for ((t = 0; t < 500; t++)); do temp_left || break; sleep 0.01; done
  left=$(ls -A "$work/out")
  if [[ -n $left && $left != "a.varn" ]]; then
    echo "kill $k: left behind: $left" >&2
    exit 1
  fi
  if [[ -n $left ]]; then
    sum=$(sha256sum <"$work/out/a.varn")
    if [[ $sum != "$old_sum" && $sum != "$new_sum" ]]; then
      echo "kill $k: the archive is neither the old nor the new one" >&2
      exit 1
    fi
  elif ((k % 2)); then
    echo "kill $k: the old archive is gone" >&2
    exit 1
  fi
done
if ((mid == 0)); then
  echo "no kill came while the temporary archive existed: nothing was tested" >&2
  exit 1
fi
echo "windows kills: $kills ($mid while the temporary archive existed); nothing else left"
