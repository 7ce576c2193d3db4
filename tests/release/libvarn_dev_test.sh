#!/usr/bin/env bash
# Installs the Debian package libvarn-dev with apt-get, builds the example in
# examples/ against it through find_package and through pkg-config, checks
# that each packs the worked example and lists it, and removes the package.
#   tests/release/libvarn_dev_test.sh dist/libvarn-dev_<version>_amd64.deb
# Needs root (or sudo), lintian, cmake, ninja and a C++ compiler.
set -euo pipefail
deb=$(realpath "$1")
src=$(cd "$(dirname "$0")/../.." && pwd)
sudo=()
[[ $(id -u) -ne 0 ]] && sudo=(sudo)
apt=("${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -y -qq -o DPkg::Lock::Timeout=300)
fail() { echo "libvarn-dev test: $*" >&2; exit 1; }

lintian --fail-on error,warning "$deb" || fail "lintian found errors or warnings"

work=$(mktemp -d)
"${apt[@]}" purge libvarn-dev >/dev/null 2>&1 || true
"${apt[@]}" install "$deb" >/dev/null
trap '"${apt[@]}" purge libvarn-dev >/dev/null 2>&1 || true; rm -rf "$work"' EXIT

multiarch=$(gcc -print-multiarch)
for f in include/varn/varn.hpp include/varn/reader.hpp lib/$multiarch/libvarn.a \
         lib/$multiarch/cmake/Varn/VarnConfig.cmake lib/$multiarch/pkgconfig/varn.pc \
         share/doc/libvarn-dev/copyright; do
  [[ -s /usr/$f ]] || fail "no /usr/$f"
done
[[ $(pkg-config --modversion varn) == "$(dpkg-deb -f "$deb" Version)" ]] ||
  fail "pkg-config says version $(pkg-config --modversion varn)"

mkdir -p "$work/tree/sub"
printf abc >"$work/tree/a.txt"
: >"$work/tree/sub/b.bin"
printf '3\ta.txt\n0\tsub/b.bin\n' >"$work/want.list"
check() {  # check HOW PROGRAM
  "$2" "$work/tree" "$work/$1.varn" >"$work/$1.list" || fail "the $1 build failed to run"
  cmp -s "$work/$1.list" "$work/want.list" || fail "the $1 build listed: $(cat "$work/$1.list")"
  cmp -s "$work/$1.varn" "$src/conformance/archives/worked-example.varn" ||
    fail "the $1 build packed another archive than the worked example"
}
cmake -S "$src/examples" -B "$work/cmake-build" -G Ninja >/dev/null
cmake --build "$work/cmake-build" >/dev/null
check find_package "$work/cmake-build/pack_and_list"
# shellcheck disable=SC2046
c++ -o "$work/pkg-config-build" "$src/examples/pack_and_list.cpp" $(pkg-config --cflags --libs varn)
check pkg-config "$work/pkg-config-build"
echo "libvarn-dev: installed, the example built both ways; libvarn.a is $(stat -c %s "/usr/lib/$multiarch/libvarn.a") bytes"
