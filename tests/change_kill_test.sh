#!/usr/bin/env bash
# Kills `varn add` with SIGKILL at random moments while it changes an
# archive; every time the archive must be the old one or the whole changed
# one, and nothing else may be left in its folder but what a killed run
# holds (its hidden temporary and the lock on it), which the next run must
# remove.
#   tests/change_kill_test.sh VARN [KILLS] [MIB]
set -euo pipefail
varn=$1
kills=${2:-100}
mib=${3:-200}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/src/small" "$work/out"
for ((i = 0; i < mib / 4; i++)); do
  head -c $((4 << 20)) /dev/urandom >"$work/src/part$i.bin"
done
for ((i = 0; i < 200; i++)); do echo "small $i" >"$work/src/small/$i.txt"; done
echo "added" >"$work/aa-added.txt"

"$varn" -q create "$work/src" "$work/old.varn"
cp "$work/old.varn" "$work/new.varn"
"$varn" -q add "$work/new.varn" "$work/aa-added.txt"
old_sum=$(sha256sum <"$work/old.varn")
new_sum=$(sha256sum <"$work/new.varn")
[[ $old_sum != "$new_sum" ]] || { echo "the change changed nothing" >&2; exit 1; }

start=$(date +%s%N)
cp "$work/old.varn" "$work/out/a.varn"
"$varn" -q add "$work/out/a.varn" "$work/aa-added.txt"
span_us=$((($(date +%s%N) - start) / 1000))

olds=0 news=0
for ((k = 0; k < kills; k++)); do
  cp "$work/old.varn" "$work/out/a.varn"
  "$varn" -q add "$work/out/a.varn" "$work/aa-added.txt" &
  pid=$!
  sleep "$(awk -v r=$RANDOM -v s=$span_us 'BEGIN { printf "%.6f", r / 32768 * s * 1.1 / 1e6 }')"
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  sum=$(sha256sum <"$work/out/a.varn")
  if [[ $sum == "$old_sum" ]]; then
    olds=$((olds + 1))
  elif [[ $sum == "$new_sum" ]]; then
    news=$((news + 1))
  else
    echo "kill $k: the archive is neither the old nor the changed one" >&2
    exit 1
  fi
  for f in "$work/out"/.[!.]* "$work/out"/*; do
    [[ -e $f ]] || continue
    name=${f##*/}
    [[ $name == a.varn || $name == .a.varn.*-*.tmp || $name == .varn-*-*.lock ]] && continue
    echo "kill $k: left behind: $name" >&2
    exit 1
  done
done
# The next whole run removes what killed ones left.
cp "$work/old.varn" "$work/out/a.varn"
"$varn" -q add "$work/out/a.varn" "$work/aa-added.txt"
left=$(ls -A "$work/out")
if [[ $left != "a.varn" ]]; then
  echo "after the kills, a whole run left behind: $left" >&2
  exit 1
fi
echo "kills: $kills over ${span_us} us runs of $mib MiB; old archive $olds times, changed archive $news times, nothing else left"
