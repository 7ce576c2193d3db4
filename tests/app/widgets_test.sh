#!/usr/bin/env bash
# The window driven through its widgets by app_harness, each mode in a
# process of its own, on fixtures made here:
#   tests/app/widgets_test.sh HARNESS VARN extract|conflict|cancel [wine]
# - extract: the archive window extracts into an empty folder an archive that
#   VARN made of a small tree (a sub-folder, an empty file, a name outside
#   ASCII), and the folder then equals the tree;
# - conflict: the same archive extracted again into that folder after a file
#   there changed: the window asks, Skip is pressed, and the change stays
#   while the rest is whole;
# - cancel: the converter, cancelled at its first file's report while packing
#   a tree of 2,048 files (48 MiB), is ready again and leaves the output
#   folder empty.
# With "wine", HARNESS is the Windows program, run under wine with Windows
# paths (the caller provides the display and the wine prefix).
set -euo pipefail
harness=$1 varn=$2 mode=$3 runner=${4:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The path as the harness takes it: under wine, Z: is /.
arg() {
  if [[ $runner == wine ]]; then
    local p=${1//\//\\}
    echo "Z:$p"
  else
    echo "$1"
  fi
}
harness() {
  if [[ $runner == wine ]]; then wine "$harness" "$@"; else "$harness" "$@"; fi
}

tree=$work/tree out=$work/out
mkdir -p "$tree" "$out"
case "$mode" in
  extract)
    mkdir -p "$tree/sub/deeper"
    printf 'hello\n' >"$tree/a.txt"
    head -c 300000 /dev/urandom >"$tree/sub/b.bin"
    : >"$tree/sub/deeper/empty.dat"
    printf 'caf\xc3\xa9\n' >"$tree/sub/caf"$'\xc3\xa9'".txt"
    "$varn" create "$tree" "$work/tree.varn"
    harness extract "$(arg "$work/tree.varn")" "$(arg "$out")"
    diff -r "$tree" "$out" || { echo "widgets: the extracted folder differs from the tree" >&2; exit 1; }
    echo "widgets: extract: the archive window extracted $(find "$out" -type f | wc -l) files whole" >&2 ;;
  conflict)
    mkdir -p "$tree/sub"
    printf 'hello\n' >"$tree/a.txt"
    head -c 300000 /dev/urandom >"$tree/sub/b.bin"
    "$varn" create "$tree" "$work/tree.varn"
    "$varn" -q extract "$work/tree.varn" "$out"
    printf 'HELLO\n' >"$out/a.txt"  # the same size, other bytes
    harness extract-over "$(arg "$work/tree.varn")" "$(arg "$out")" Skip
    [[ $(cat "$out/a.txt") == HELLO ]] || { echo "widgets: Skip replaced the changed file" >&2; exit 1; }
    cmp -s "$tree/sub/b.bin" "$out/sub/b.bin" || { echo "widgets: sub/b.bin is not whole" >&2; exit 1; }
    echo "widgets: conflict: the archive window asked, and Skip kept the changed file" >&2 ;;
  cancel)
    # Many files, each a moment's work for a busy wine, so that the press
    # comes long before the end.
    head -c 48M /dev/zero | split -b 24K -a 4 - "$tree/part-"
    harness cancel "$(arg "$tree")" "$(arg "$out")"
    echo "widgets: cancel: the window is ready again and left nothing in the output folder" >&2 ;;
  *)
    echo "usage: tests/app/widgets_test.sh HARNESS VARN extract|conflict|cancel [wine]" >&2
    exit 2 ;;
esac
