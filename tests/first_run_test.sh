#!/usr/bin/env bash
# scripts/run installs only what building and starting the window needs: on
# a machine with nothing installed, what apt-get would install for its set
# (simulated, with -s, against an empty package status) holds no Windows
# build, wine, clang, packaging check or benchmark tool. Those are in the
# set that scripts/test installs, where the same check would find them.
#   tests/first_run_test.sh SOURCE_DIR
# Exits with 77 (skipped) when apt-get knows no packages (no lists).
set -euo pipefail
cd "$1"
fail() { echo "first run test: $*" >&2; exit 1; }

grep -qx 'scripts/bootstrap app' scripts/run || fail "scripts/run does not install the app set"
mapfile -t app < <(scripts/bootstrap --list app)
mapfile -t full < <(scripts/bootstrap --list)
# Package names that only the tests, the Windows build or the releases need.
# clang the compiler, its tools and runtimes; not libclang-cpp, the library
# lupdate reads C++ with (the window's translations are built with Qt's tools).
not_for_run='^(.*wine.*|.*mingw.*|clang.*|libclang-(rt|common|[0-9]).*|lintian|hyperfine|linux-perf.*)$'
printf '%s\n' "${full[@]}" | grep -Eq "$not_for_run" ||
  fail "the pattern matches nothing in scripts/test's set: it checks nothing"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
: >"$work/status"
if ! apt-get -s -o Dir::State::status="$work/status" -o Debug::NoLocking=1 \
     install --no-install-recommends "${app[@]}" >"$work/plan" 2>"$work/err"; then
  if grep -q 'Unable to locate package' "$work/err"; then
    if [[ ${VARN_REQUIRE_ALL:-} == 1 ]]; then
      echo "first run test: apt-get knows no packages (run apt-get update), and VARN_REQUIRE_ALL=1 requires every test to run" >&2
      exit 1
    fi
    echo "first run test: skipped, apt-get knows no packages (run apt-get update)" >&2
    exit 77
  fi
  cat "$work/err" >&2
  fail "apt-get cannot install scripts/run's set"
fi
installed=$(sed -n 's/^Inst \([^ ]*\) .*/\1/p' "$work/plan")
[[ -n $installed ]] || fail "apt-get would install nothing: $(cat "$work/plan")"
for p in "${app[@]}"; do
  grep -qx -- "$p" <<<"$installed" || fail "apt-get would not install $p"
done
unwanted=$(grep -E "$not_for_run" <<<"$installed" || true)
[[ -z $unwanted ]] || fail "scripts/run would install $(tr '\n' ' ' <<<"$unwanted")"
echo "first run: scripts/run installs $(wc -l <<<"$installed") packages on an empty machine, none of wine, mingw, clang, lintian, hyperfine, linux-perf"
