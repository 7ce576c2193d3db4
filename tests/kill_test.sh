#!/usr/bin/env bash
# Kills `varn create` with SIGKILL at random moments while it replaces an
# existing archive (or, with MODE add, `varn add` while it changes one);
# every time the archive must be the old one or the whole new one, and
# nothing else may be left in its folder but the hidden temporary of the
# killed run (a kill between naming the new archive and its rename over the
# old one), which the next run must remove.
#   tests/kill_test.sh VARN [KILLS] [MIB] [MODE]
set -euo pipefail
varn=$1
kills=${2:-200}
mib=${3:-300}
mode=${4:-create}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A source of MIB MiB in 4 MiB files, plus a few small ones.
mkdir -p "$work/src/small" "$work/out"
for ((i = 0; i < mib / 4; i++)); do
  head -c $((4 << 20)) /dev/urandom >"$work/src/part$i.bin"
done
for ((i = 0; i < 200; i++)); do echo "small $i" >"$work/src/small/$i.txt"; done

# One run that makes the archive $1 anew.
if [[ $mode == add ]]; then
  "$varn" -q create "$work/src" "$work/old.varn"
  echo "added" >"$work/aa-added.txt"
  step() { "$varn" -q add "$1" "$work/aa-added.txt"; }
else
  echo "old archive" >"$work/old.varn"
  step() { "$varn" -q create "$work/src" "$1"; }
fi
cp "$work/old.varn" "$work/new.varn"
step "$work/new.varn"
old_sum=$(sha256sum <"$work/old.varn")
new_sum=$(sha256sum <"$work/new.varn")

# How long a whole run takes, to spread the kills over it.
start=$(date +%s%N)
cp "$work/old.varn" "$work/out/a.varn"
step "$work/out/a.varn"
span_us=$((($(date +%s%N) - start) / 1000))

olds=0 news=0 temps=0
for ((k = 0; k < kills; k++)); do
  cp "$work/old.varn" "$work/out/a.varn"
  step "$work/out/a.varn" &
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
    echo "kill $k: the archive is neither the old nor the new one" >&2
    exit 1
  fi
  for f in "$work/out"/.[!.]* "$work/out"/*; do
    [[ -e $f ]] || continue
    name=${f##*/}
    [[ $name == a.varn ]] && continue
    # A killed run's (this one's, or an earlier one's killed before it
    # could remove it).
    if [[ $name == .a.varn.*-*.tmp ]]; then
      [[ $name != .a.varn.$pid-*.tmp ]] || temps=$((temps + 1))
      continue
    fi
    # The lock that held a killed run's temporary.
    [[ $name == .varn-*-*.lock ]] && continue
    echo "kill $k: left behind: $name" >&2
    exit 1
  done
done
# The next whole run removes what killed ones left.
cp "$work/old.varn" "$work/out/a.varn"
step "$work/out/a.varn"
left=$(ls -A "$work/out")
if [[ $left != "a.varn" ]]; then
  echo "after the kills, a whole run left behind: $left" >&2
  exit 1
fi
echo "$mode kills: $kills over ${span_us} us runs of $mib MiB; old archive $olds times, new archive $news times, a killed run's temporary $temps times (removed by the next run), nothing else left"
