#!/usr/bin/env bash
# libvarn as another program uses it: installed from the build folder BUILD
# (its libvarn-dev component) into a temporary prefix, the example in
# examples/ built against it through find_package and through pkg-config,
# and each build packing and listing a small tree as `varn list` lists it.
#   tests/library_test.sh BUILD VARN
set -euo pipefail
build=$1 varn=$2
src=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
cmake --install "$build" --component libvarn-dev --prefix "$prefix" >/dev/null
mkdir -p "$work/tree/sub"
printf abc >"$work/tree/a.txt"
: >"$work/tree/sub/b.bin"
printf 'x\n' >"$work/tree/sub.txt"

check() {  # check HOW PROGRAM
  "$2" "$work/tree" "$work/$1.varn" >"$work/$1.list"
  "$varn" list "$work/$1.varn" >"$work/want.list"
  if ! cmp -s "$work/$1.list" "$work/want.list"; then
    echo "library_test: the example built through $1 lists:" >&2
    cat "$work/$1.list" >&2
    echo "where varn lists:" >&2
    cat "$work/want.list" >&2
    exit 1
  fi
  echo "$1: packed and listed $(wc -l <"$work/$1.list") records"
}

cmake -S "$src/examples" -B "$work/cmake-build" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/cmake-build" >/dev/null
check find_package "$work/cmake-build/pack_and_list"

# shellcheck disable=SC2046
c++ -o "$work/pkg-config-build" "$src/examples/pack_and_list.cpp" \
  $(PKG_CONFIG_PATH=$prefix/lib/pkgconfig:$prefix/lib/$(gcc -print-multiarch)/pkgconfig \
    pkg-config --cflags --libs varn)
check pkg-config "$work/pkg-config-build"
echo "installed library: $(find "$prefix" -name 'libvarn.*' -printf '%f %s bytes\n')"
