#!/usr/bin/env bash
# Times varn.exe under wine on chains of single folders, d/d/.../d/f.txt, at
# each depth given: create, then extract into a new folder. Beside them,
# the floor (bench/depth_probe.cpp): one open per level relative to the
# parent's handle, and nothing else, measured in the same run. Wine's own
# server resolves the whole path of every file it opens, so even the floor
# grows faster than the depth.
#   bench/run windows-depth [LEVELS ...]      (default 200 800 3000)
# VARN_EXE=path times another varn.exe; LIMIT=seconds caps each step (1800).
# Results: bench/results/windows-depth.md (-NAME.md for VARN_EXE=.../NAME.exe).
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/windows
if [[ -z ${VARN_EXE:-} ]]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
    -DCMAKE_EXE_LINKER_FLAGS=-static -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARN_BUILD_APP=OFF >/dev/null
  cmake --build "$build" --target varn >/dev/null
fi
exe=${VARN_EXE:-$build/bin/varn.exe}
probe=$build/depth_probe.exe
x86_64-w64-mingw32-g++ -std=c++20 -O2 -static -o "$probe" bench/depth_probe.cpp -lntdll

export WINEPREFIX=$PWD/$build/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
if [[ ! -f $WINEPREFIX/system.reg ]]; then
  wine wineboot --init >/dev/null 2>&1
  wineserver -w
fi
wineserver -p 60  # one server for all the runs, started outside the timings
win() { printf 'Z:%s' "${1//\//\\}"; }

levels=("$@"); ((${#levels[@]})) || levels=(200 800 3000)
data=$PWD/bench/data/depth
res=$PWD/bench/results
mkdir -p "$data" "$res"
limit=${LIMIT:-1800}

# Seconds taken by a command, or "> LIMIT" when it ran out of time.
seconds() {
  local t0 t1 rc=0
  t0=$(date +%s.%N)
  timeout --kill-after=10 "$limit" "$@" >/dev/null 2>"$data/err" || rc=$?
  t1=$(date +%s.%N)
  if ((rc == 124 || rc == 137)); then
    echo "> $limit"
    return
  fi
  if ((rc != 0)); then
    echo "failed ($rc): $(head -c 300 "$data/err" | tr '\n|' '  ')"
    return
  fi
  echo "$t1 - $t0" | bc | xargs printf '%.1f'
}

out=$res/windows-depth${VARN_EXE:+-$(basename "$VARN_EXE" .exe)}.md
wine "$probe" "$(win "$data")" 0  # warms the prefix up: its services start with the first program
{
  echo "$exe under wine ($(wine --version)), chains of single folders; $(date -u +%F), $(nproc) cores shared"
  echo "a program that opens nothing: $(seconds wine "$probe" "$(win "$data")" 0) s"
  echo
  echo "| levels | floor: one open per level (s) | create (s) | extract (s) |"
  echo "|---:|---:|---:|---:|"
} | tee "$out"
for n in "${levels[@]}"; do
  tree=$data/chain-$n
  # Made relative to each folder, as the depth passes the host's path limit.
  python3 - "$tree" "$n" <<'PY'
import os, sys
root, n = sys.argv[1], int(sys.argv[2])
os.makedirs(root, exist_ok=True)
fd = os.open(root, os.O_RDONLY | os.O_DIRECTORY)
for _ in range(n):
    try:
        os.mkdir("d", dir_fd=fd)
    except FileExistsError:
        pass
    child = os.open("d", os.O_RDONLY | os.O_DIRECTORY, dir_fd=fd)
    os.close(fd)
    fd = child
with open(os.open("f.txt", os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644, dir_fd=fd), "w") as f:
    f.write("bottom\n")
os.close(fd)
PY
  rm -rf "$data/out-$n" "$data/chain-$n.varn"
  floor=$(seconds wine "$probe" "$(win "$tree")" "$n")
  create=$(seconds wine "$exe" -q create "$(win "$tree")" "$(win "$data/chain-$n.varn")")
  extract=$(seconds wine "$exe" -q extract "$(win "$data/chain-$n.varn")" "$(win "$data/out-$n")")
  echo "| $n | $floor | $create | $extract |" | tee -a "$out"
  rm -rf "$data/out-$n" "$data/chain-$n.varn"
done
wineserver -k 2>/dev/null || true
